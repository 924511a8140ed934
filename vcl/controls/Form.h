// Forms: the window that owns a screen's controls, keeps its focused control and runs the focus
// moves with their exit and enter handlers; showing, activating, closing and modal use.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "vcl/controls/Control.h"
#include "vcl/controls/PublishedMembers.h"

namespace vcl {

class MainMenu;

enum FormStyle { fsNormal, fsMDIChild, fsMDIForm };
enum WindowState { wsNormal, wsMinimized, wsMaximized };
enum CloseAction { caNone, caHide, caFree, caMinimize };

class Form : public WinControl {
public:
    // A form starts hidden. Frame sizes: Width = ClientWidth + 8, Height = ClientHeight + 27.
    explicit Form(Component* owner = nullptr);
    ~Form() override;

    // The focused control, or nullptr. During a focus move it is already the target while the
    // exit handlers of the controls being left run.
    WinControl* ActiveControl() const { return activeControl_; }
    // On a shown form a focus move; on a hidden one the control to focus when it is shown.
    void SetActiveControl(WinControl* control);

    // The focus move (what SetFocus does). Raises vcl::Exception with kCannotFocus when the
    // target cannot take the focus (disabled or invisible). Exit handlers of the controls
    // and containers being left run innermost first, then enter handlers of those being
    // entered, outermost first. A handler that moves the focus ends this move. An exception
    // from a handler ends it too and passes on; if the focus is then still on this move's
    // target, it goes back to where it was.
    void FocusControl(WinControl& target);
    // Tab and Shift+Tab: the next (or previous) control in Tab order that has a tab stop and
    // can take the focus, wrapping round.
    void SelectNext(bool forward);
    // Focuses the first such control inside `container` (the form itself by default).
    void SelectFirst(WinControl* container = nullptr);

    bool Showing() const override { return Visible(); }
    Rect ClientRect() const override;
    void SetClientWidth(int width) { SetWidth(width + kFrameWidth); }
    void SetClientHeight(int height) { SetHeight(height + kFrameHeight); }

    vcl::FormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(vcl::FormStyle style) { formStyle_ = style; }
    vcl::WindowState WindowState() const { return windowState_; }
    void SetWindowState(vcl::WindowState state);
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(std::string file) { helpFile_ = std::move(file); }
    // The form sees keys before its focused control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview) { keyPreview_ = preview; }
    MainMenu* Menu() const { return menu_; }
    void SetMenu(MainMenu* menu) { menu_ = menu; }

    // Shows the form, brings it to the front and activates it.
    void Show();
    void BringToFront() { Changed(Change::State); }
    // Makes this the application's active form: the focus goes to ActiveControl (or the first
    // control in Tab order), then OnActivate runs.
    void Activate();
    // Asks OnCloseQuery, then runs OnClose with the default action (MDI child: minimize;
    // others: hide) and carries out the action; caFree destroys the form once the running user
    // action is over. On a modal form, Close only ends the modal run with mrCancel.
    void Close();
    // Shows the form modally through the application's modal loop and returns ModalResult.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    // Setting a result other than mrNone ends a modal run.
    void SetModalResult(int result);
    bool Modal() const { return modal_; }

    // The members that are not components, by name (FindComponent finds the components).
    PublishedMembers& Published() { return published_; }
    const PublishedMembers& Published() const { return published_; }

    std::function<void(Form&)> OnShow;
    std::function<void(Form&)> OnActivate;
    std::function<void(Form&, bool& canClose)> OnCloseQuery;
    std::function<void(Form&, CloseAction& action)> OnClose;

    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 27;

protected:
    void VisibleChanged() override;

private:
    friend class Control;
    friend class WinControl;
    // A control inside the form is going away: the focus and the entered chain forget it.
    void ControlRemoved(WinControl& control);
    void SetActive(WinControl* control);
    bool CloseQuery();
    void CarryOut(CloseAction action);

    WinControl* activeControl_ = nullptr;
    // Innermost control whose enter handler ran and whose exit has not finished.
    WinControl* entered_ = nullptr;
    std::uint64_t focusMoves_ = 0;
    vcl::FormStyle formStyle_ = fsNormal;
    vcl::WindowState windowState_ = wsNormal;
    std::string helpFile_;
    bool keyPreview_ = false;
    MainMenu* menu_ = nullptr;
    bool modal_ = false;
    int modalResult_ = mrNone;
    PublishedMembers published_;
};

}  // namespace vcl
