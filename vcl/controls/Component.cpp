// Ownership and change observers of components.
#include "vcl/controls/Component.h"

#include <algorithm>

#include "vcl/SameText.h"

namespace vcl {

// Links components into an ownership tree and carries change notices to observers. Deleting runs
// Destroying first, then the destructors, and destroying_ keeps that step from running twice.
// Observers are called from a list set apart beforehand, so they may add or remove entries during
// a call.
Component::Component(Component* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

Component::~Component() {
    // Reached with the flag unset when the component was not freed by delete; overrides of
    // Destroying no longer apply at this point, so only the base step runs.
    if (!destroying_) Destroying();
    else TellDestroying();  // observers that came after the step, while the destructors ran
    if (owner_) std::erase(owner_->owned_, this);
}

void Component::operator delete(Component* component, std::destroying_delete_t) {
    if (!component->destroying_) component->Destroying();
    // Gives the start of the most derived object, which is the address to free. It must be taken
    // before the destructor runs, while the dynamic type still exists.
    void* whole = dynamic_cast<void*>(component);
    component->~Component();
    ::operator delete(whole);
}

void* Component::operator new(std::size_t size) { return ::operator new(size); }

void Component::operator delete(void* memory) { ::operator delete(memory); }

void Component::Destroying() {
    destroying_ = true;
    // Components created while freeing (none should be) are freed too.
    while (!owned_.empty()) {
        Component* newest = owned_.back();
        // Unlinked on both sides before the delete, so the child's destructor leaves this list
        // alone and the loop can simply look at the back again.
        owned_.pop_back();
        newest->owner_ = nullptr;
        delete newest;
    }
    TellDestroying();
}

void Component::TellDestroying() {
    const auto observers = std::move(observers_);
    observers_.clear();
    for (const auto& [id, observer] : observers) observer(*this, Change::Destroying);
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
