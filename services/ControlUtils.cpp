// Control helpers of the screens.
#include "services/ControlUtils.h"

#include <algorithm>
#include <map>
#include <vector>

#include "services/Text.h"
#include "vcl/grids/DBGrid.h"

namespace services {
namespace {

// Per container, the children SetChildEnabled disabled and has not yet enabled again. Only
// compared with the container's current children, never dereferenced on their own.
std::map<const vcl::WinControl*, std::vector<const vcl::Control*>>& DisabledByUs() {
    static std::map<const vcl::WinControl*, std::vector<const vcl::Control*>> held;
    return held;
}

}  // namespace

int IndiceCol(const vcl::DBGrid& grid, const std::string& fieldName) {
    const vcl::TDBGridColumns& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (SameText(columns[i].FieldName(), fieldName)) return i;
    return -1;
}

void SetChildEnabled(vcl::WinControl& container, bool enabled) {
    auto& held = DisabledByUs();
    if (!enabled) {
        std::vector<const vcl::Control*>& mine = held[&container];
        for (int i = 0; i < container.ControlCount(); ++i) {
            vcl::Control* child = container.Controls(i);
            if (!child->Enabled()) continue;
            child->SetEnabled(false);
            mine.push_back(child);
        }
        return;
    }
    const auto found = held.find(&container);
    if (found == held.end()) return;
    const std::vector<const vcl::Control*> mine = std::move(found->second);
    held.erase(found);
    for (int i = 0; i < container.ControlCount(); ++i) {
        vcl::Control* child = container.Controls(i);
        if (std::find(mine.begin(), mine.end(), child) != mine.end()) child->SetEnabled(true);
    }
}

}  // namespace services
