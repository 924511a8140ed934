// Putting a control of a screen's form in its place: its name and parent, and its bounds at
// 96 dpi where the form gives them. Returns the control, so that a member is set in one line.
#pragma once
#include <string>

#include "vcl/controls/Control.h"

namespace services {

template <class T>
T* Place(T* control, vcl::WinControl* parent, const std::string& name) {
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

template <class T>
T* Place(T* control, vcl::WinControl* parent, const std::string& name, int left, int top, int width,
         int height) {
    Place(control, parent, name);
    control->SetBounds(left, top, width, height);
    return control;
}

}  // namespace services
