// Forms: the focus move with its exit and enter handlers, Tab order traversal, showing,
// activation, closing and modal runs.
#include "vcl/controls/Form.h"

#include <algorithm>

#include "vcl/Application.h"
#include "vcl/Exceptions.h"

namespace vcl {

namespace {

// Marks a control whose exit handler is running, for as long as it runs.
class ExitingScope {
public:
    explicit ExitingScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Runs on return and on exception alike, so a control that vetoes its exit can be left again
    // later.
    ~ExitingScope() { flag_ = false; }
    ExitingScope(const ExitingScope&) = delete;
    ExitingScope& operator=(const ExitingScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// A control's visible flag starts out true, so the form has to turn it off itself.
Form::Form(Component* owner) : WinControl(owner) { SetVisible(false); }

Form::~Form() { Application().FormDestroyed(*this); }

// Only records and announces the focused control; enter and exit handlers are the work of
// FocusControl.
void Form::SetActive(WinControl* control) {
    if (control == activeControl_) return;
    activeControl_ = control;
    Changed(Change::Focus);
}

void Form::SetActiveControl(WinControl* control) {
    if (Visible()) {
        FocusControl(control ? *control : *this);
        return;
    }
    // On a hidden form only membership is checked, since CanFocus needs a shown form. Activate
    // tests CanFocus later.
    if (control && control->ParentForm() != this) throw Exception(kCannotFocus);
    SetActive(control);
}

// Two pointers drive the move: activeControl_ jumps to the target at once, while entered_ climbs
// out and down one level per handler. From an edit in panel A to one in panel B, the first edit
// and A exit, then B and the second edit enter. Within one panel, the panel gets neither call.
void Form::FocusControl(WinControl& target) {
    if (target.ParentForm() != this || !target.CanFocus()) throw Exception(kCannotFocus);
    // Focusing the form itself leaves every control: no control keeps the focus.
    WinControl* const focused = &target == this ? nullptr : &target;
    WinControl* const previousActive = activeControl_;
    WinControl* const previousEntered = entered_;
    // A move made from a handler raises the counter, so this one finds its number outdated and
    // stops. A nested call refused by the check above does not count as a move.
    const std::uint64_t move = ++focusMoves_;
    SetActive(focused);
    try {
        // Leave, innermost first, what is entered and does not hold the target. A control whose
        // exit handler is already running (a move made from that handler) is not left twice.
        for (WinControl* c = entered_; c && c != this && !c->ContainsControl(&target);) {
            WinControl* const parent = c->Parent();
            if (!c->exiting_) {
                ExitingScope exiting(c->exiting_);
                c->DoExit();
                // The nested move has already set entered_ and activeControl_; going on would
                // overwrite its result.
                if (focusMoves_ != move) return;
            }
            // Climbs only after the exit handler finished. Null stands for the form itself, which
            // is never stored as entered.
            entered_ = parent == this ? nullptr : parent;
            c = parent;
        }
        // Enter, outermost first, what lies between the entered control and the target.
        std::vector<WinControl*> path;
        // By now entered_ is null or holds the target, so the walk up collects just the missing
        // levels. If the target is already entered, the path is empty and no handler runs.
        for (WinControl* p = focused; p && p != this && p != entered_; p = p->Parent()) path.push_back(p);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            // Set before the handler, so that a move made inside it also leaves this control.
            entered_ = *it;
            (*it)->DoEnter();
            if (focusMoves_ != move) return;
        }
    } catch (...) {
        // If a handler moved the focus elsewhere before the exception, that newer focus stands.
        // Otherwise both pointers go back without running any handler again.
        if (activeControl_ == focused) {
            entered_ = previousEntered;
            SetActive(previousActive);
        }
        throw;
    }
}

void Form::SelectNext(bool forward) {
    std::vector<WinControl*> list;
    GetTabOrderList(list);
    const int count = static_cast<int>(list.size());
    if (count == 0) return;
    const auto current = std::find(list.begin(), list.end(), activeControl_);
    // When the active control is not in the list, the start lies just outside it, so the first
    // step lands on index 0 going forward or on the last index going back.
    const int start = current != list.end() ? static_cast<int>(current - list.begin()) : (forward ? -1 : count);
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative in C++, hence the added count: back from
        // 0 in a list of 4 gives -1, then 3.
        const int index = ((forward ? start + step : start - step) % count + count) % count;
        WinControl* candidate = list[static_cast<size_t>(index)];
        if (candidate == activeControl_) continue;
        if (candidate->TabStop() && candidate->CanFocus()) {
            FocusControl(*candidate);
            return;
        }
    }
}

void Form::SelectFirst(WinControl* container) {
    std::vector<WinControl*> list;
    (container ? container : this)->GetTabOrderList(list);
    for (WinControl* candidate : list) {
        if (candidate->TabStop() && candidate->CanFocus()) {
            FocusControl(*candidate);
            return;
        }
    }
}

void Form::ControlRemoved(WinControl& control) {
    // Must run while the control still has its parent, which becomes the innermost entered
    // control. No exit handlers run here.
    WinControl* const parent = control.Parent() == this ? nullptr : control.Parent();
    if (control.ContainsControl(entered_)) entered_ = parent;
    if (control.ContainsControl(activeControl_)) SetActive(nullptr);
}

Rect Form::ClientRect() const {
    // A width of 408 leaves 400; one smaller than the frame gives 0, not a negative area.
    return {0, 0, std::max(0, Width() - kFrameWidth), std::max(0, Height() - kFrameHeight)};
}

void Form::SetWindowState(vcl::WindowState state) {
    if (state == windowState_) return;
    windowState_ = state;
    Changed(Change::State);
}

void Form::VisibleChanged() {
    if (!Visible()) Application().FormHidden(*this);
}

void Form::Show() {
    if (!Visible()) {
        // OnShow runs while the form is still hidden, so a SetActiveControl in it only records the
        // control, and Activate below moves the focus there.
        if (OnShow) OnShow(*this);
        SetVisible(true);
    }
    BringToFront();
    Activate();
}

void Form::Activate() {
    Application().FormActivated(*this);
    if (activeControl_ && activeControl_->CanFocus()) {
        // The two differ when the control was chosen on a hidden form: its enter handlers are
        // still due. When they match, activating again runs no handlers.
        if (entered_ != activeControl_) FocusControl(*activeControl_);
    } else {
        SelectFirst();
    }
    if (OnActivate) OnActivate(*this);
}

bool Form::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(*this, canClose);
    return canClose;
}

void Form::Close() {
    if (modal_) {
        // Only ends the modal run; ShowModal then calls OnClose itself, so calling it here too
        // would run it twice.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    CloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    if (OnClose) OnClose(*this, action);
    CarryOut(action);
}

void Form::CarryOut(CloseAction action) {
    // Must precede the main form test: caNone keeps the application running, while any other
    // action on the main form terminates it, even caMinimize.
    if (action == caNone) return;
    if (Application().MainForm() == this) Application().Terminate();
    switch (action) {
        case caHide: SetVisible(false); break;
        case caMinimize: SetWindowState(wsMinimized); break;
        case caFree:
            SetVisible(false);
            Application().Release(*this);  // may destroy the form: nothing may follow
            break;
        default: break;
    }
}

int Form::ShowModal() {
    if (modal_ || Visible()) throw Exception("Não é possível tornar modal uma janela já visível.");
    modal_ = true;
    // Clears the result of an earlier run, which would otherwise count as the end of this one.
    modalResult_ = mrNone;
    try {
        Application().RunModal(*this);
    } catch (...) {
        modal_ = false;
        SetVisible(false);
        throw;
    }
    modal_ = false;
    // A loop that ended without a result counts as cancelled, so callers do not get mrNone.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    // Copied because an OnClose handler may change the member, and caFree in CarryOut may destroy
    // the form before the return.
    const int result = modalResult_;
    CloseAction action = caHide;
    if (OnClose) OnClose(*this, action);
    if (action == caNone) action = caHide;  // the modal run is over either way
    CarryOut(action);
    return result;
}

void Form::SetModalResult(int result) {
    modalResult_ = result;
    Changed(Change::State);
}

}  // namespace vcl
