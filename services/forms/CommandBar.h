// The bar of command buttons along the top of the base screens: the panel, its flat buttons in
// slots from the left, and the code labels at its right.
#pragma once
#include <string>

#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"

namespace services {

// The panel "panMenu" across the top of the screen, `width` wide.
vcl::Panel* AddCommandBar(vcl::Form& screen, int width);
// A flat square button in slot `index` of the bar, its hint shown on hover.
vcl::SpeedButton* AddCommandButton(vcl::Form& screen, vcl::Panel& bar, const std::string& name,
                                   const std::string& hint, int index);
// A fixed-size label on the bar, `left` from its left edge.
vcl::Label* AddBarLabel(vcl::Form& screen, vcl::Panel& bar, const std::string& name, int left);

}  // namespace services
