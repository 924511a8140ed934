// Control helpers of the screens.
#include "services/ControlUtils.h"

#include <algorithm>
#include <vector>

#include "services/Text.h"
#include "vcl/grids/DBGrid.h"

namespace services {
namespace {

// The children SetChildEnabled disabled and has not yet enabled again. Owned by the container,
// so the record goes away with it.
class DisabledChildren : public vcl::Component {
public:
    // RecordOf finds the record by this name among the container's components, so no other
    // component there may take it.
    static constexpr const char* kName = "SetChildEnabledRecord";
    explicit DisabledChildren(vcl::Component* container) : vcl::Component(container) { SetName(kName); }
    std::vector<const vcl::Control*> controls;
};

DisabledChildren* RecordOf(vcl::WinControl& container) {
    return dynamic_cast<DisabledChildren*>(container.FindComponent(DisabledChildren::kName));
}

}  // namespace

// With two columns bound to the same field, the first one is returned.
int IndiceCol(const vcl::DBGrid& grid, const std::string& fieldName) {
    const vcl::TDBGridColumns& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (SameText(columns[i].FieldName(), fieldName)) return i;
    return -1;
}

// Disabling twice still keeps one record: the second call adds only children enabled in between,
// and a single enabling call gives them all back. With A enabled and B disabled, false records A
// alone, so true enables A and leaves B as it was.
void SetChildEnabled(vcl::WinControl& container, bool enabled) {
    DisabledChildren* record = RecordOf(container);
    if (!enabled) {
        if (!record) record = new DisabledChildren(&container);
        for (int i = 0; i < container.ControlCount(); ++i) {
            vcl::Control* child = container.Controls(i);
            if (!child->Enabled()) continue;
            child->SetEnabled(false);
            record->controls.push_back(child);
        }
        return;
    }
    if (!record) return;
    // The list is taken out before its owner is deleted; with the record gone, the next disabling
    // starts a new one.
    const std::vector<const vcl::Control*> mine = std::move(record->controls);
    delete record;
    // Walks the present children and only compares the recorded pointers, never following them, so
    // a control removed or destroyed in the meantime is skipped.
    for (int i = 0; i < container.ControlCount(); ++i) {
        vcl::Control* child = container.Controls(i);
        if (std::find(mine.begin(), mine.end(), child) != mine.end()) child->SetEnabled(true);
    }
}

}  // namespace services
