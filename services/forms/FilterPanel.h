// The pieces of a screen's filter panel that the screens lay out alike: bold captions, the
// company row (code, search button, name) and the month edits.
#pragma once
#include <string>
#include <tuple>

#include "services/components/BtnPesquisa.h"
#include "services/components/DateEditPlus.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/DataSource.h"

namespace services {

// A caption in bold, of a fixed size.
vcl::Label* AddBoldLabel(vcl::Form& form, vcl::WinControl* parent, const std::string& name,
                         const std::string& text, int left, int top, int width, int height);

// The company row at the top of a filter panel, created and given in this order: the caption
// `lblEmpresa` "Empresa" (`labelHeight` high), the two-digit code `medCdEmpresa`, its search
// button `btpEmpresa` over `companies`, and the company's name `edtNmEmpresa`, shown only.
using CompanyFilter = std::tuple<vcl::Label*, vcl::MaskEdit*, TBtnPesquisa*, vcl::Edit*>;
CompanyFilter AddCompanyFilter(vcl::Form& form, vcl::WinControl* panel, vcl::DataSource& companies,
                               int labelHeight);

// A month edit of the filter's second line: up-down arrows, no day shown, no time kept.
TDateEditPlus* AddMonthEdit(vcl::Form& form, vcl::WinControl* panel, const std::string& name, int left, int width);

}  // namespace services
