// flx-db import companies|clients FILE.csv: loads the reference data of a standalone
// installation, every line checked first and nothing stored unless all of them pass.
#pragma once
#include "tools/flxdb/Command.h"

namespace flxdb {

void import_command(const Command& cmd);

}  // namespace flxdb
