// The root of every control, menu and form: a name, an owner that destroys what it owns, and
// change observers through which a drawing backend learns that something must be repainted.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl {

// What changed, for an observer that repaints or re-reads only what it must.
enum class Change {
    Bounds,      // position or size
    Text,        // caption or text
    Enabled,
    Visible,
    Appearance,  // colour, font, hint, cursor, border, glyph
    State,       // checked, active page, selection, read-only, button style and the like
    Children,    // a child or menu item added, removed or reordered
    Focus,       // the form's focused control
    Repaint,     // asked to repaint with nothing changed
};

class Component {
public:
    // A component created with an owner is destroyed by that owner (newest first), so create
    // owned components with `new`; one destroyed earlier leaves its owner's list by itself.
    explicit Component(Component* owner = nullptr);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Component* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(owned_.size()); }
    Component* Components(int index) const { return owned_.at(static_cast<size_t>(index)); }
    // The owned component of that name (letter case ignored), or nullptr.
    Component* FindComponent(std::string_view name) const;

    using ChangeObserver = std::function<void(Component&, Change)>;
    // Returns an id for RemoveObserver.
    int AddObserver(ChangeObserver observer);
    void RemoveObserver(int id);

protected:
    // Tells every observer; observers added or removed meanwhile take effect next time.
    void Changed(Change what);

private:
    std::string name_;
    Component* owner_ = nullptr;
    std::vector<Component*> owned_;
    std::vector<std::pair<int, ChangeObserver>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace vcl
