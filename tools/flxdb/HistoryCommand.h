// flx-db history: prints the history of the forecast's changes, filtered by company, client and
// the day it starts from.
#pragma once
#include "tools/flxdb/Command.h"

namespace flxdb {

void history_command(const Command& cmd);

}  // namespace flxdb
