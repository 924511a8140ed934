// The root of every control, menu and form: a name, an owner that destroys what it owns, and
// change observers through which a drawing backend learns that something must be repainted.
#pragma once
#include <functional>
#include <new>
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
    Destroying,  // the component is being freed: the last change an observer hears
};

// Destruction order. `delete` on a component first runs Destroying while the whole object,
// members included, is still alive: the owned components are freed there, newest first, and the
// observers hear Change::Destroying; only then do the destructors run. So a form's tables and
// data sources (plain members) outlive its controls, and every link a control holds is let go
// while what it points at still exists. A component that is not freed by `delete` (one on the
// stack) runs the same step from its own destructor, after the derived members are gone.
class Component {
public:
    // A component created with an owner is destroyed by that owner (newest first), so create
    // owned components with `new`; one destroyed earlier leaves its owner's list by itself.
    explicit Component(Component* owner = nullptr);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // The one way a component created with `new` is freed: Destroying, then the destructors.
    static void operator delete(Component* component, std::destroying_delete_t);
    // The allocation that pairs with it; the plain delete frees a component whose constructor threw.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory);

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
    // The first step of freeing. The base frees the owned components newest first, then tells
    // the observers Change::Destroying and forgets them. An override lets go of what the
    // component holds elsewhere and then calls the base.
    virtual void Destroying();
    // From the first step of freeing on.
    bool IsDestroying() const { return destroying_; }

private:
    // The last change, told once to every observer, which is then forgotten.
    void TellDestroying();

    std::string name_;
    Component* owner_ = nullptr;
    std::vector<Component*> owned_;
    std::vector<std::pair<int, ChangeObserver>> observers_;
    int nextObserverId_ = 1;
    bool destroying_ = false;
};

}  // namespace vcl
