// Finding what a scenario names on the screen the user works in: controls and menu items (the
// form's components), tables (its published members) and grid columns (by field name).
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl {
class ClientDataSet;
class Component;
class DBGrid;
class Form;
}  // namespace vcl

namespace scenario {

// A name the screen does not have, or no screen at all.
class NotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The form's name for messages ("frmPrevEntrada"), or its caption when it has none.
std::string FormName(const vcl::Form& form);

// The active form unless it is the host's main window; raises NotFound when no screen is open.
vcl::Form& ActiveScreen();

// The component of that name owned by the form or by anything it owns (letter case ignored).
vcl::Component* FindNamed(const vcl::Form& form, std::string_view name);

template <class T>
T& Require(const vcl::Form& form, std::string_view name, std::string_view what) {
    auto* found = dynamic_cast<T*>(FindNamed(form, name));
    if (!found)
        throw NotFound("no " + std::string(what) + " named \"" + std::string(name) + "\" on " +
                       FormName(form));
    return *found;
}

vcl::ClientDataSet& RequireTable(const vcl::Form& form, std::string_view name);
// The index of the grid's column that shows the field.
int RequireColumn(const vcl::DBGrid& grid, std::string_view field);
// The index of a row as a script names it: a number from 1 as the grid shows it, or "current".
int RequireRow(const vcl::DBGrid& grid, const std::string& row);

// Where the focus is: "medCdEmpresa", "dbgPadrao.NRINSJURCLIE" for a grid, "(none)".
std::string FocusName(const vcl::Form& form);

}  // namespace scenario
