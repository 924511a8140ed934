// Ownership and change observers of components.
#include "vcl/controls/Component.h"

#include <algorithm>

#include "vcl/SameText.h"

namespace vcl {

Component::Component(Component* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

Component::~Component() {
    std::vector<Component*> owned = std::move(owned_);
    owned_.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        (*it)->owner_ = nullptr;
        delete *it;
    }
    if (owner_) std::erase(owner_->owned_, this);
}

Component* Component::FindComponent(std::string_view name) const {
    for (Component* c : owned_)
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

int Component::AddObserver(ChangeObserver observer) {
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void Component::RemoveObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Component::Changed(Change what) {
    if (observers_.empty()) return;
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) observer(*this, what);
}

}  // namespace vcl
