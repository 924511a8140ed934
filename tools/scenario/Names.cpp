// Name lookups on the active screen.
#include "tools/scenario/Names.h"

#include "vcl/Application.h"
#include "vcl/SameText.h"
#include "vcl/controls/Form.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/grids/DBGrid.h"

namespace scenario {

namespace {

// Resolves the names a scenario uses to components, tables, columns and rows, and names the focus.
// ActiveScreen supplies the form, and the other lookups work on that form or on a grid found on
// it. A name that is not there raises NotFound with a text that says where it was sought, except
// in FindNamed and its recursive search, which return null and leave the error to the caller.
vcl::Component* FindOwned(const vcl::Component& owner, std::string_view name) {
    // Direct components win over nested ones; among the nested, the first branch that has the name
    // wins.
    if (vcl::Component* direct = owner.FindComponent(name)) return direct;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (vcl::Component* deeper = FindOwned(*owner.Components(i), name)) return deeper;
    return nullptr;
}

}  // namespace

std::string FormName(const vcl::Form& form) {
    return form.Name().empty() ? '"' + form.Caption() + '"' : form.Name();
}

vcl::Form& ActiveScreen() {
    vcl::Form* form = vcl::Application().ActiveForm();
    if (!form || form == vcl::Application().MainForm() || !form->Showing())
        throw NotFound("no screen is open");
    return *form;
}

vcl::Component* FindNamed(const vcl::Form& form, std::string_view name) {
    // The form itself can be named too; the search below covers only what it owns.
    if (vcl::SameText(form.Name(), name)) return const_cast<vcl::Form*>(&form);
    return FindOwned(form, name);
}

vcl::ClientDataSet& RequireTable(const vcl::Form& form, std::string_view name) {
    auto* table = form.Published().Find<vcl::ClientDataSet>(name);
    if (!table) throw NotFound("no table named \"" + std::string(name) + "\" on " + FormName(form));
    return *table;
}

int RequireColumn(const vcl::DBGrid& grid, std::string_view field) {
    const auto& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (vcl::SameText(columns[i].FieldName(), field)) return i;
    throw NotFound("the grid " + grid.Name() + " has no column of field \"" + std::string(field) + "\"");
}

int RequireRow(const vcl::DBGrid& grid, const std::string& row) {
    // Scripts count rows from 1: "3" is index 2, while "0" becomes -1 and is refused below, as is
    // a current row outside the grid.
    const int index = row == "current" ? grid.CurrentRow() : std::stoi(row) - 1;
    if (index < 0 || index >= grid.RowCount())
        throw NotFound("the grid " + grid.Name() + " shows " + std::to_string(grid.RowCount()) +
                       " row(s), no row " + row);
    return index;
}

std::string FocusName(const vcl::Form& form) {
    const vcl::WinControl* focused = form.ActiveControl();
    if (!focused) return "(none)";
    std::string name = focused->Name().empty() ? "(a control without a name)" : focused->Name();
    if (const auto* grid = dynamic_cast<const vcl::DBGrid*>(focused)) {
        const int column = grid->SelectedIndex();
        // Without a valid selected column the grid's name stands alone.
        if (column >= 0 && column < grid->Columns().Count())
            name += "." + grid->Columns()[column].FieldName();
    }
    return name;
}

}  // namespace scenario
