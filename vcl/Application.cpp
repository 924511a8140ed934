// The application object: the user-action entry, the user actions tests and the Qt backend
// drive, modal runs and the deferred destruction of closed forms.
#include "vcl/Application.h"

#include <algorithm>
#include <exception>

#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/Utf8.h"

namespace vcl {

// Never destroyed: forms still open at exit would reach back to a destroyed application.
App& Application() {
    static App* const app = new App;
    return *app;
}

Form* App::ActiveForm() const { return activeForm_ ? activeForm_ : mainForm_; }

void App::FormHidden(Form& form) {
    // Hiding a form in the background leaves the active one alone; once cleared, ActiveForm falls
    // back to the main form.
    if (activeForm_ == &form) activeForm_ = nullptr;
}

void App::FormDestroyed(Form& form) {
    if (mainForm_ == &form) mainForm_ = nullptr;
    if (activeForm_ == &form) activeForm_ = nullptr;
    // A form destroyed by other means while it waits here must leave the list, or the end of the
    // action would delete it again.
    std::erase(released_, &form);
    // Entries are blanked, not erased, because each modal run pops exactly one on its way out.
    std::replace(beforeModal_.begin(), beforeModal_.end(), &form, static_cast<Form*>(nullptr));
}

void App::ActivateFormOf(Control& control) {
    Form* form = control.ParentForm();
    if (form && form != ActiveForm() && form->Showing()) form->Activate();
}

void App::Release(Form& form) {
    if (depth_ == 0) {
        delete &form;
        return;
    }
    // Code of the form may still be on the call stack, so it only queues; closing it twice in one
    // action queues it once.
    if (std::find(released_.begin(), released_.end(), &form) == released_.end()) released_.push_back(&form);
}

void App::Run(const std::function<void()>& action) {
    ++depth_;
    struct Leave {
        App& app;
        ~Leave() {
            // Only the outermost run destroys: a form closed at depth 2, inside a modal run, lives
            // until the depth is back to 0. This comes after the handlers below, so an error is
            // shown before the forms go.
            if (--app.depth_ > 0) return;
            const std::vector<Form*> released = std::move(app.released_);
            app.released_.clear();
            for (Form* form : released) delete form;
        }
    } leave{*this};
    try {
        action();
    } catch (const EUnscripted&) {
        // Must come before the std::exception handler, which would otherwise show the script fault
        // as a program error.
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowError(e.what());
    } catch (...) {
        ShowError("Erro desconhecido.");
    }
}

void App::ShowError(const char* text) { Dialogs().ShowError(text); }

void App::RunModal(Form& form) {
    // Saved raw, so a null comes back as null and still means the main form. Nested modal runs
    // stack up here.
    beforeModal_.push_back(activeForm_);
    struct Back {
        App& app;
        ~Back() {
            app.activeForm_ = app.beforeModal_.back();
            app.beforeModal_.pop_back();
        }
    } back{*this};
    form.Show();
    if (modalLoop_) modalLoop_(form);
}

void App::ClickControl(Control& control) {
    Run([&] {
        if (!control.Showing() || !control.EffectiveEnabled()) return;
        ActivateFormOf(control);
        if (control.FocusOnClick()) {
            auto* target = dynamic_cast<WinControl*>(&control);
            Form* form = control.ParentForm();
            if (!target || !form || !target->CanFocus()) return;
            form->FocusControl(*target);
            if (form->ActiveControl() != target) return;  // a handler kept the focus elsewhere
        }
        control.Click();
    });
}

void App::ClickMenuItem(MenuItem& item) {
    Run([&] {
        for (const MenuItem* i = &item; i; i = i->Parent())
            if (!i->Visible()) return;
        // An item with children only opens a submenu, so it has no click of its own.
        if (!item.EffectiveEnabled() || item.Count() > 0) return;
        item.Click();
    });
}

void App::UserFocus(WinControl& control) {
    Run([&] {
        if (!control.CanFocus()) return;
        ActivateFormOf(control);
        control.ParentForm()->FocusControl(control);
    });
}

void App::SelectTab(TabSheet& page) {
    Run([&] {
        PageControl* control = page.PageControl();
        if (!control) return;
        ActivateFormOf(*control);
        control->UserSelectTab(page);
    });
}

void App::PressKey(Word key, ShiftState shift) {
    // Key-down and key-press share one run: an exception in the first also drops the character.
    Run([&] { DispatchKey(key, shift, CharOfKey(key, shift)); });
}

void App::TypeText(std::string_view text) {
    for (char32_t ch : utf8::Decode(text)) {
        const KeyStroke stroke = KeyOfChar(ch);
        // An error shown for one character does not stop the next, which goes to whatever form is
        // active by then.
        Run([&] { DispatchKey(stroke.key, stroke.shift, ch == U'\n' ? U'\r' : ch); });
    }
}

namespace {

// The form's Cancel button, when one can be pressed now.
Button* CancelButtonOf(const Form& form) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* button = dynamic_cast<Button*>(form.Components(i));
        if (button && button->Cancel() && button->Showing() && button->EffectiveEnabled()) return button;
    }
    return nullptr;
}

}  // namespace

void App::DispatchKey(Word key, ShiftState shift, char32_t ch) {
    Form* form = ActiveForm();
    if (!form || !form->Showing()) return;
    WinControl* receiver = form->ActiveControl();
    if (!receiver || !receiver->CanFocus()) receiver = form;
    const bool plainTab = key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    // Decided before the preview, so the form's OnKeyDown does not see a Tab that moves the focus.
    if (plainTab && !receiver->WantsKey(key, shift)) {
        form->SelectNext(!shift.Contains(ssShift));
        return;
    }
    const bool preview = form->KeyPreview() && receiver != form;
    Word code = key;
    // The handler may change the code or zero it. With Enter zeroed, the receiver gets no
    // key-down, yet '\r' still goes on to key-press.
    if (preview && form->OnKeyDown) form->OnKeyDown(*form, code, shift);
    // Pressed where it is: the focus stays, so no exit handler runs for a dialog dismissed.
    if (code == VK_ESCAPE && shift.Empty() && !receiver->WantsKey(code, shift))
        if (Button* cancel = CancelButtonOf(*form)) return cancel->Click();
    // The receiver was picked before the handlers ran; moving the focus in OnKeyDown does not
    // redirect this key.
    if (code != 0) receiver->HandleKeyDown(code, shift);
    if (ch == 0) return;
    char32_t typed = ch;
    if (preview && form->OnKeyPress) form->OnKeyPress(*form, typed);
    if (typed != 0) receiver->HandleKeyPress(typed);
}

}  // namespace vcl
