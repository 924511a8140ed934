// Busy animation of the suite.
#include "services/progress/ShowAvi.h"

#include "vcl/Dialogs.h"

namespace services {

void ActiveShowAvi(vcl::Form* /*mainWindow*/, int kind) { vcl::BusyIndicator().Show(kind); }

void DeactiveShowAvi() { vcl::BusyIndicator().Hide(); }

}  // namespace services
