// The MDI main window: title, size and visibility of the main form, the merged menu bar, and the
// activation of child windows by the user.
#include "vcl/qt/MainWindow.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "vcl/Application.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/FormPeer.h"
#include "vcl/qt/Looks.h"

namespace vcl::qt {

// Keeps a Qt main window in step with the main form and hands the user's actions back to it.
// Changes of the form arrive through an observation and go to Apply, while closing the window or
// activating a child runs as a UserAction on the form concerned. The menu bar is refilled from the
// main and the child menu whenever either menu, the child or the merge index changes.
bool Syncing();

MainWindowPeer::MainWindowPeer(vcl::Form& mainForm) : form_(&mainForm), area_(new QMdiArea(this)) {
    setObjectName(QString::fromStdString(mainForm.Name()));
    area_->setObjectName("mdiArea");
    area_->setBackground(QColor(171, 171, 171));
    setCentralWidget(area_);
    QObject::connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // Qt passes null when no child window is active. Activations that occur while Syncing()
        // holds are not passed on as the user's.
        if (!sub || Syncing()) return;
        auto* peer = dynamic_cast<FormPeer*>(PeerOfWidget(sub->widget()));
        vcl::Form* form = peer ? peer->Form() : nullptr;
        if (form && form != vcl::Application().ActiveForm()) UserAction([form] { form->Activate(); });
    });
    // When the form goes, form_ is cleared first so that Apply and closeEvent do nothing from then
    // on; deleteLater keeps the window alive until this callback has returned.
    observation_ = std::make_unique<Observation>(
        mainForm, [this](vcl::Change what) { Apply(what); }, [this] {
            form_ = nullptr;
            deleteLater();
        });
    Apply(vcl::Change::Bounds);
    Apply(vcl::Change::Text);
    mainMenu_ = PeerOfMenu(mainForm.Menu());
    FillMenuBar();
    // Comes last, so the window appears with its bounds, title and menu already set.
    Apply(vcl::Change::Visible);
}

// The observations go first, so no callback can reach members that are already destroyed.
MainWindowPeer::~MainWindowPeer() {
    childObservation_.reset();
    observation_.reset();
}

void MainWindowPeer::Apply(vcl::Change what) {
    if (!form_) return;
    switch (what) {
        case vcl::Change::Bounds: setGeometry(ScaledRect(form_->BoundsRect())); break;
        case vcl::Change::Text: setWindowTitle(QString::fromStdString(form_->Caption())); break;
        case vcl::Change::Visible: setVisible(form_->Visible()); break;
        case vcl::Change::State:
            if (form_->WindowState() == wsMaximized) showMaximized();
            mainMenu_ = PeerOfMenu(form_->Menu());  // a new main menu may have been set
            FillMenuBar();
            break;
        default: break;
    }
}

void MainWindowPeer::SetMenuMergeIndex(int index) {
    mergeIndex_ = index;
    FillMenuBar();
}

void MainWindowPeer::MergeMenu(vcl::Form* child) {
    if (child == child_) return;
    child_ = child;
    childMenu_ = child ? PeerOfMenu(child->Menu()) : nullptr;
    // Dropped before the new child is watched, so the end of the former child can't clear the new
    // one's menu.
    childObservation_.reset();
    if (child_)
        childObservation_ = std::make_unique<Observation>(*child_, [](vcl::Change) {}, [this] {
            child_ = nullptr;
            childMenu_ = nullptr;
            FillMenuBar();
        });
    FillMenuBar();
}

MenuPeer* MainWindowPeer::PeerOfMenu(vcl::MainMenu* menu) {
    if (!menu) return nullptr;
    std::unique_ptr<MenuPeer>& peer = menus_[menu];
    // One peer is kept per menu. A peer whose menu is gone is replaced, since a new menu may have
    // the same address.
    if (!peer || !peer->Menu()) peer = std::make_unique<MenuPeer>(*menu, [this] { FillMenuBar(); }, nullptr);
    return peer.get();
}

void MainWindowPeer::FillMenuBar() {
    QMenuBar* bar = menuBar();
    bar->clear();
    std::vector<QAction*> main;
    if (mainMenu_ && mainMenu_->Menu()) main = mainMenu_->Actions();
    std::vector<QAction*> child;
    if (childMenu_ && childMenu_->Menu()) child = childMenu_->Actions();
    // Clamps the index to the items there are: of 5 main items, index 2 puts the child's after the
    // second, -1 puts them first and 9 puts them last.
    const auto split = static_cast<std::ptrdiff_t>(std::min<size_t>(static_cast<size_t>(std::max(mergeIndex_, 0)), main.size()));
    for (auto it = main.begin(); it != main.begin() + split; ++it) bar->addAction(*it);
    for (QAction* action : child) bar->addAction(action);
    for (auto it = main.begin() + split; it != main.end(); ++it) bar->addAction(*it);
}

void MainWindowPeer::closeEvent(QCloseEvent* event) {
    // The window never closes by itself; the form decides, and its visibility comes back through
    // Apply.
    event->ignore();
    if (vcl::Form* form = form_) UserAction([form] { form->Close(); });
}

}  // namespace vcl::qt
