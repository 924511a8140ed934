// Putting a control of the overview's forms in its place: name, parent and bounds at 96 dpi.
#pragma once
#include <string>

#include "vcl/controls/Control.h"

namespace Cli_FLX00902 {

template <class T>
T* Place(T* control, vcl::WinControl* parent, const std::string& name, int left, int top, int width,
         int height) {
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

}  // namespace Cli_FLX00902
