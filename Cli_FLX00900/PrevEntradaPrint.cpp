// The entry screen's print command: the forecast report screen, opened modally.
#include "Cli_FLX00900/PrevEntrada.h"
#include "Cli_FLX00901/RelPrevEncaixe.h"

namespace Cli_FLX00900 {

void TfrmPrevEntrada::sbtImprimirClick(vcl::Component&) { Cli_FLX00901::CriaRelPrevEncaixe(); }

}  // namespace Cli_FLX00900
