// The filter panel's shared pieces, placed where both screens always had them.
#include "services/forms/FilterPanel.h"

#include "services/forms/Place.h"

namespace services {

vcl::Label* AddBoldLabel(vcl::Form& form, vcl::WinControl* parent, const std::string& name,
                         const std::string& text, int left, int top, int width, int height) {
    auto* label = Place(new vcl::Label(&form), parent, name, left, top, width, height);
    label->SetCaption(text);
    // Starts from a default font, not the form's, so only the bold style is chosen here.
    vcl::Font bold;
    bold.Bold = true;
    label->SetFont(bold);
    label->SetAutoSize(false);
    return label;
}

CompanyFilter AddCompanyFilter(vcl::Form& form, vcl::WinControl* panel, vcl::DataSource& companies,
                               int labelHeight) {
    auto* label = AddBoldLabel(form, panel, "lblEmpresa", "Empresa", 6, 11, 62, labelHeight);

    auto* code = Place(new vcl::MaskEdit(&form), panel, "medCdEmpresa", 68, 8, 25, 21);
    // Each "9" takes an optional digit, so a one-digit code can be typed. The last field makes the
    // blank character a space instead of "_".
    code->SetEditMask("99;0; ");
    code->SetMaxLength(2);
    code->SetColor(vcl::clInfoBk);

    auto* search = Place(new TBtnPesquisa(&form), panel, "btpEmpresa", 98, 8, 21, 21);
    search->SetNumGlyphs(2);
    // The code edit must be created before the button so that it can be linked here; a pick then
    // moves the focus to it.
    search->Associate = code;
    search->Title = "Empresa";
    // Only the address is kept, so the data source must outlive the button's last search.
    search->DataSource = &companies;
    search->EmptyListMessage = "Não há empresa cadastrada.";

    auto* name = Place(new vcl::Edit(&form), panel, "edtNmEmpresa", 124, 8, 364, 21);
    // Disabled, so the user can neither type in it nor tab to it.
    name->SetEnabled(false);
    name->SetColor(vcl::clBtnFace);
    return {label, code, search, name};
}

TDateEditPlus* AddMonthEdit(vcl::Form& form, vcl::WinControl* panel, const std::string& name, int left, int width) {
    auto* edit = Place(new TDateEditPlus(&form), panel, name, left, 32, width, 21);
    edit->SetEditStyle(esUpDown);
    // Switches to the month mask while the edit is still empty, so no date has to be converted. Up
    // and Down then step by months.
    edit->SetDayShown(false);
    edit->SetKeepTime(false);
    // Blue marks a complete, valid month; unfilled or half-typed text keeps the window-text
    // colour.
    edit->SetValidDateColor(vcl::clBlue);
    edit->SetColor(vcl::clInfoBk);
    return edit;
}

}  // namespace services
