// flx-db operator add, passwd, grant, revoke, remove and list.
#pragma once
#include "tools/flxdb/Command.h"

namespace flxdb {

void operator_command(const Command& cmd);

}  // namespace flxdb
