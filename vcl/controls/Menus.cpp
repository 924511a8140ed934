// Menu items: captions with access keys, enabled, checked and visible state, the item tree.
#include "vcl/controls/Menus.h"

#include <algorithm>

#include "vcl/Exceptions.h"
#include "vcl/controls/Utf8.h"

namespace vcl {

// Builds a tree of items linked both ways: items_ points down without owning, parent_ points up.
// Insert and Remove change both ends together, and the destructor unlinks both, so an item may die
// before or after its parent. A Menu owns just its root item, and GetParentMenu finds the menu by
// climbing to that root. The property setters return early on an unchanged value, so Changed runs
// for real changes only.
MenuItem::MenuItem(Component* owner) : Component(owner) {}

MenuItem::~MenuItem() {
    for (MenuItem* item : items_) item->parent_ = nullptr;
    if (parent_) parent_->Remove(this);
}

void MenuItem::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed(Change::Text);
}

// Searches decoded characters, so an accented key comes back whole; only A to Z are lowered.
// "A&&B&C" skips the pair and gives c, and a lone "&" at the end gives 0.
char32_t MenuItem::AccessKey() const {
    const std::u32string text = utf8::Decode(caption_);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != U'&') continue;
        if (text[i + 1] != U'&') {
            const char32_t key = text[i + 1];
            return key >= U'A' && key <= U'Z' ? key - U'A' + U'a' : key;
        }
        ++i;  // "&&" is a plain "&"
    }
    return 0;
}

// Works on bytes, since "&" cannot occur inside a multi-byte UTF-8 sequence. A trailing "&" stays
// in the text.
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            if (caption[i + 1] == '&') out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

void MenuItem::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(Change::Enabled);
}

bool MenuItem::EffectiveEnabled() const { return enabled_ && (!parent_ || parent_->EffectiveEnabled()); }

void MenuItem::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed(Change::State);
}

void MenuItem::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(Change::Visible);
}

vcl::Menu* MenuItem::GetParentMenu() const {
    const MenuItem* item = this;
    while (item->parent_) item = item->parent_;
    return item->menu_;
}

int MenuItem::IndexOf(const MenuItem* item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void MenuItem::Add(MenuItem* item) { Insert(Count(), item); }

void MenuItem::Insert(int index, MenuItem* item) {
    if (!item || item->parent_) throw Exception("O item de menu já foi inserido.");
    // An index out of range goes to the nearest end: -1 inserts first.
    const auto position = static_cast<size_t>(std::clamp(index, 0, Count()));
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), item);
    item->parent_ = this;
    Changed(Change::Children);
}

void MenuItem::Remove(MenuItem* item) {
    // An item that is not a child here keeps its parent_.
    if (std::erase(items_, item) == 0) return;
    item->parent_ = nullptr;
    Changed(Change::Children);
}

void MenuItem::Click() {
    if (OnClick) OnClick(*this);
}

Menu::Menu(Component* owner) : Component(owner), root_(std::make_unique<MenuItem>()) { root_->menu_ = this; }

}  // namespace vcl
