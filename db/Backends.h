// The two backends' constructors, reached only through db::connect.
#pragma once
#include <memory>
#include <string>
#include "db/Database.h"

namespace db::detail {

std::unique_ptr<Connection> open_sqlite(const std::string& path, Open open);
std::unique_ptr<Connection> open_postgresql(const std::string& url);

}  // namespace db::detail
