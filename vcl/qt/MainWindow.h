// The window of the MDI main form: its menu bar, with the active child's menus merged in, and the
// MDI area that holds the child forms.
#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <map>
#include <memory>

#include "vcl/controls/Form.h"
#include "vcl/qt/MenuPeer.h"
#include "vcl/qt/Observation.h"

namespace vcl::qt {

class MainWindowPeer : public QMainWindow {
public:
    explicit MainWindowPeer(vcl::Form& mainForm);
    ~MainWindowPeer() override;

    vcl::Form* Form() const { return form_; }
    QMdiArea* Area() const { return area_; }
    // How many of the main menu's top-level items come before the active child's items.
    void SetMenuMergeIndex(int index);
    // Shows the menu of `child` (an MDI child form; nullptr for none) merged into the main menu.
    void MergeMenu(vcl::Form* child);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Apply(vcl::Change what);
    void FillMenuBar();
    MenuPeer* PeerOfMenu(vcl::MainMenu* menu);

    vcl::Form* form_;
    QMdiArea* area_;
    int mergeIndex_ = 0;
    vcl::Form* child_ = nullptr;
    // The menus shown, taken when the forms were alive: a form being destroyed is asked nothing.
    MenuPeer* mainMenu_ = nullptr;
    MenuPeer* childMenu_ = nullptr;
    std::unique_ptr<Observation> childObservation_;
    std::map<vcl::MainMenu*, std::unique_ptr<MenuPeer>> menus_;
    std::unique_ptr<Observation> observation_;
};

}  // namespace vcl::qt
