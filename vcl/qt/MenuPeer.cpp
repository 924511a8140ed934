// Menu items as Qt actions and sub-menus.
#include "vcl/qt/MenuPeer.h"

#include "vcl/Application.h"
#include "vcl/qt/Backend.h"

namespace vcl::qt {

// Mirrors a menu's tree of items as Qt actions and sub-menus. Each item peer owns its action and
// the peers of its sub-items, and watches its own item, so a change rebuilds or refreshes just
// that branch. MenuPeer holds the top level and tells its user when those actions have been
// replaced.
MenuItemPeer::MenuItemPeer(vcl::MenuItem& item, QObject* parent)
    : QObject(parent), item_(&item), action_(new QAction(this)) {
    QObject::connect(action_, &QAction::triggered, this, [this] {
        // The item is copied to a local, so the action doesn't depend on this peer.
        if (vcl::MenuItem* target = item_) UserAction([target] { vcl::Application().ClickMenuItem(*target); });
    });
    observation_ = std::make_unique<Observation>(
        item,
        [this](vcl::Change what) {
            if (what == vcl::Change::Children) RebuildItems();
            Apply();
        },
        [this] {
            item_ = nullptr;
            action_->setVisible(false);
        });
    RebuildItems();
    Apply();
}

MenuItemPeer::~MenuItemPeer() {
    observation_.reset();
    // Detaches the sub-menu while the action still exists; menu_ is destroyed before the QObject
    // children are.
    if (menu_) action_->setMenu(nullptr);
}

void MenuItemPeer::Apply() {
    if (!item_) return;
    const QString caption = QString::fromStdString(item_->Caption());
    action_->setSeparator(caption == "-");
    action_->setText(caption);
    action_->setEnabled(item_->Enabled());
    // Checkable just while checked, so a click on an unchecked item doesn't make Qt tick it.
    action_->setCheckable(item_->Checked());
    action_->setChecked(item_->Checked());
    action_->setVisible(item_->Visible());
}

void MenuItemPeer::RebuildItems() {
    // Deleting a peer deletes its action too, which takes it out of the menu showing it.
    for (MenuItemPeer* peer : items_) delete peer;
    items_.clear();
    if (!item_ || item_->Count() == 0) {
        if (menu_) {
            // Without sub-items the action becomes a plain, clickable entry again.
            action_->setMenu(nullptr);
            menu_.reset();
        }
        return;
    }
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        action_->setMenu(menu_.get());
    }
    menu_->clear();
    for (int i = 0; i < item_->Count(); ++i) {
        auto* peer = new MenuItemPeer(*item_->Items(i), this);
        items_.push_back(peer);
        menu_->addAction(peer->Action());
    }
}

MenuPeer::MenuPeer(vcl::Menu& menu, std::function<void()> changed, QObject* parent)
    : QObject(parent), menu_(&menu), changed_(std::move(changed)) {
    observation_ = std::make_unique<Observation>(
        menu.Items(),
        [this](vcl::Change what) {
            if (what != vcl::Change::Children) return;
            Rebuild();
            // Called after Rebuild, because the actions handed out earlier no longer exist.
            if (changed_) changed_();
        },
        [] {});
    menuObservation_ = std::make_unique<Observation>(menu, [](vcl::Change) {}, [this] {
        menu_ = nullptr;
        for (MenuItemPeer* peer : items_) peer->Action()->setVisible(false);
    });
    Rebuild();
}

MenuPeer::~MenuPeer() {
    observation_.reset();
    menuObservation_.reset();
}

void MenuPeer::Rebuild() {
    for (MenuItemPeer* peer : items_) delete peer;
    items_.clear();
    if (!menu_) return;
    vcl::MenuItem& root = menu_->Items();
    for (int i = 0; i < root.Count(); ++i) items_.push_back(new MenuItemPeer(*root.Items(i), this));
}

// The pointers stay owned by the item peers and hold until the next Rebuild.
std::vector<QAction*> MenuPeer::Actions() const {
    std::vector<QAction*> actions;
    for (MenuItemPeer* peer : items_) actions.push_back(peer->Action());
    return actions;
}

void PopupAt(vcl::PopupMenu& menu, const QPoint& globalPosition) {
    QMenu popup;
    // Declared after popup, so the actions are destroyed while the popup still exists. No callback
    // is needed for a menu shown once.
    MenuPeer peer(menu, nullptr, nullptr);
    for (QAction* action : peer.Actions()) popup.addAction(action);
    popup.exec(globalPosition);
}

}  // namespace vcl::qt
