// Qt implementations of the platform's dialogs: messages, Yes/No questions ("Sim"/"Não"), the error
// report, the search lists, the find dialog, the busy animation, the painting lock and the cursor.
#pragma once
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>

#include "vcl/Dialogs.h"

namespace vcl::qt {

class QtDialogs : public vcl::IDialogs {
public:
    void ShowMessage(const std::string& text) override;
    int Confirm(const std::string& text) override;
    void ShowError(const std::string& text) override;
};

// The list dialogs have a filter box: only rows with a cell holding the typed text (letter case
// ignored) stay listed.
class QtSearchDialogs : public vcl::ISearchDialogs {
public:
    std::optional<int> PickOne(const vcl::SearchList& list) override;
    std::optional<std::vector<int>> PickMany(const vcl::SearchList& list, const std::vector<int>& marked) override;
    std::optional<vcl::FindRequest> Find(const vcl::SearchList& list) override;

private:
    // The column last chosen in the find dialog of each screen's window, while it lives.
    std::map<const QWidget*, std::pair<QPointer<QWidget>, int>> findColumns_;
};

// The busy animation's box: a turning arc and what is being done. Its timer turns the arc while
// it is shown, which goes on during a server call (see AwaitInBackground).
class BusyBox : public QWidget {
public:
    explicit BusyBox(QWidget* parent);
    void SetKind(int kind);
    // The frames the arc has turned since the box was last shown.
    int Frames() const { return frames_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer timer_;
    int frames_ = 0;
    QString text_ = "Aguarde...";
};

// Shown at once over the main window with the wait cursor; nested shows keep it up until the
// last hide. It stays above the window's painting lock, which holds only the screens' area.
class QtBusyIndicator : public vcl::IBusyIndicator {
public:
    ~QtBusyIndicator() override;
    void Show(int kind) override;
    void Hide() override;

private:
    QPointer<BusyBox> widget_;
    int depth_ = 0;
};

class QtScreen : public vcl::IScreen {
public:
    void LockPainting() override;
    void UnlockPainting() override;
    void SetCursor(vcl::Cursor cursor) override;
    vcl::Cursor GetCursor() const override { return cursor_; }

private:
    QPointer<QWidget> locked_;
    int depth_ = 0;
    vcl::Cursor cursor_ = vcl::Cursor::Default;
};

void InstallQtDialogs();

// The window dialogs are shown over: the active window, else the main window.
QWidget* DialogParent();

// Runs a dialog modally, with the normal cursor also while the busy animation runs; afterwards
// the window that was active before is active again, so the focus the model keeps there is Qt's
// focus too, with or without a window manager.
int ExecModal(QDialog& dialog);

}  // namespace vcl::qt
