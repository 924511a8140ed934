// Helpers over controls that the screens use to keep commands and columns in step with their
// tables: the column of a grid bound to a field, and enabling the controls of a container.
#pragma once
#include <string>

namespace vcl {
class DBGrid;
class WinControl;
}  // namespace vcl

namespace services {

// The index among the grid's columns of the one bound to the field of that name (letter case
// ignored), or -1.
int IndiceCol(const vcl::DBGrid& grid, const std::string& fieldName);

// Disables (false) or enables again (true) the controls placed directly in `container`.
// Enabling gives back only what this routine disabled: a control that was already disabled
// (a display-only edit, say) stays disabled.
void SetChildEnabled(vcl::WinControl& container, bool enabled);

}  // namespace services
