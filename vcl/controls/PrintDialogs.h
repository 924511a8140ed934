// The print dialog and the printer set-up dialog of a form: non-visual components that a screen
// printing by itself would run. The screens here print through the report engine and leave them
// unused; a base screen carries them because its form description lists them.
#pragma once
#include "vcl/controls/Component.h"

namespace vcl {

class PrintDialog : public Component {
public:
    using Component::Component;
};

class PrinterSetupDialog : public Component {
public:
    using Component::Component;
};

}  // namespace vcl
