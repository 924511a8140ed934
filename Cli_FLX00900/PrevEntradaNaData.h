// Opening the entry screen on one day from elsewhere in the module (the overview's chart): the
// company and the day's month in the filter, the "Data/Cliente" view, the day as current row.
#pragma once
#include <string>

#include "vcl/DateTime.h"

namespace Cli_FLX00900 {

// Opens the screen as CriaPrevEntrada does, then loads it as the user would by typing the
// company and the month and picking the tab; the checks of the filter run as they would then.
// A screen with a row being edited is only brought to the front, so nothing typed is lost.
void AbrePrevEntradaNaData(const std::string& company, vcl::TDateTime date);

}  // namespace Cli_FLX00900
