// The states of an in-memory table.
#pragma once

namespace vcl {

enum DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A row is being changed: edit or insert.
constexpr bool IsEditing(DataSetState state) { return state == dsEdit || state == dsInsert; }

}  // namespace vcl
