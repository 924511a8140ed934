// A small shown form for focus tests: panel P holding edits A and B, edit C on the form, panel
// Q holding edit D; every enter and exit is logged with the form's focused control at that time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"

class FocusForm : public ::testing::Test {
protected:
    FocusForm() {
        headless = vcl::InstallHeadless();
        P = Add<vcl::Panel>("P", &form);
        A = Add<vcl::Edit>("A", P);
        B = Add<vcl::Edit>("B", P);
        C = Add<vcl::Edit>("C", &form);
        Q = Add<vcl::Panel>("Q", &form);
        D = Add<vcl::Edit>("D", Q);
        form.Show();
        log.clear();
    }

    template <class T>
    T* Add(const char* name, vcl::WinControl* parent) {
        auto* control = new T(&form);
        control->SetName(name);
        control->SetParent(parent);
        control->OnEnter = [this](vcl::Control& c) { log.push_back("enter " + c.Name() + Focus()); };
        control->OnExit = [this](vcl::Control& c) { log.push_back("exit " + c.Name() + Focus()); };
        return control;
    }

    std::string Focus() const {
        return form.ActiveControl() ? " (focus " + form.ActiveControl()->Name() + ")" : " (no focus)";
    }

    // Wraps a control's exit handler so that `extra` runs after the logging one.
    void AfterExit(vcl::WinControl* control, std::function<void()> extra) {
        auto logging = control->OnExit;
        control->OnExit = [logging, extra](vcl::Control& c) {
            logging(c);
            extra();
        };
    }

    using Log = std::vector<std::string>;
    vcl::HeadlessSet headless;
    vcl::Form form;
    vcl::Panel* P;
    vcl::Edit* A;
    vcl::Edit* B;
    vcl::Edit* C;
    vcl::Panel* Q;
    vcl::Edit* D;
    Log log;
};
