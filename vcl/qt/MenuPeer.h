// Menus as Qt actions: one action per menu item (a sub-menu for an item with items), following the
// item's caption, enabled, checked and visible state. A click runs the item as a user action.
#pragma once
#include <QAction>
#include <QMenu>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/controls/Menus.h"
#include "vcl/qt/Observation.h"

namespace vcl::qt {

class MenuItemPeer : public QObject {
public:
    MenuItemPeer(vcl::MenuItem& item, QObject* parent);
    ~MenuItemPeer() override;
    QAction* Action() const { return action_; }
    vcl::MenuItem* Item() const { return item_; }

private:
    void Apply();
    void RebuildItems();

    vcl::MenuItem* item_;
    QAction* action_;
    std::unique_ptr<QMenu> menu_;
    std::vector<MenuItemPeer*> items_;
    std::unique_ptr<Observation> observation_;
};

// The top-level items of a menu; `changed` runs when they are added or removed, so that a menu
// bar showing them can be filled again.
class MenuPeer : public QObject {
public:
    MenuPeer(vcl::Menu& menu, std::function<void()> changed, QObject* parent);
    ~MenuPeer() override;
    std::vector<QAction*> Actions() const;
    vcl::Menu* Menu() const { return menu_; }

private:
    void Rebuild();

    vcl::Menu* menu_;
    std::function<void()> changed_;
    std::vector<MenuItemPeer*> items_;
    std::unique_ptr<Observation> observation_;
    std::unique_ptr<Observation> menuObservation_;
};

// A pop-up menu shown at a screen position; its item clicks are user actions.
void PopupAt(vcl::PopupMenu& menu, const QPoint& globalPosition);

}  // namespace vcl::qt
