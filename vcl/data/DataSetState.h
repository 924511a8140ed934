// The states of an in-memory table.
#pragma once

namespace vcl {

enum DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

}  // namespace vcl
