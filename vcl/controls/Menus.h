// Menus: the main menu of a form, pop-up menus and their items. Items never take the focus: a
// click leaves it where it was.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Component.h"

namespace vcl {

class Menu;

class MenuItem : public Component {
public:
    explicit MenuItem(Component* owner = nullptr);
    ~MenuItem() override;

    // "&" marks the access key ("Cli&ente/Data": e); "&&" is a plain "&".
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The access key in lower case, or 0.
    char32_t AccessKey() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and every item above it enabled.
    bool EffectiveEnabled() const;
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    MenuItem* Parent() const { return parent_; }
    // The menu at the root of this item's tree, or nullptr.
    vcl::Menu* GetParentMenu() const;
    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    int IndexOf(const MenuItem* item) const;
    void Add(MenuItem* item);
    void Insert(int index, MenuItem* item);
    void Remove(MenuItem* item);

    // Runs OnClick; from code whatever the enabled state.
    virtual void Click();

    std::function<void(MenuItem&)> OnClick;

private:
    friend class Menu;
    std::string caption_;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
    MenuItem* parent_ = nullptr;
    vcl::Menu* menu_ = nullptr;  // set on the root item of a menu
    std::vector<MenuItem*> items_;
};

// The caption without its "&" marks.
std::string StripHotkey(const std::string& caption);

class Menu : public Component {
public:
    explicit Menu(Component* owner = nullptr);
    // The invisible root item whose children are the menu's top-level items.
    MenuItem& Items() { return *root_; }
    const MenuItem& Items() const { return *root_; }

private:
    std::unique_ptr<MenuItem> root_;
};

class MainMenu : public Menu {
public:
    using Menu::Menu;
};

class PopupMenu : public Menu {
public:
    using Menu::Menu;
};

}  // namespace vcl
