// The suite's busy animation around long work (loads: kind 6; saves and deletions: kind 1),
// over the platform's busy indicator, and a guard that hides it on every way out.
#pragma once

namespace vcl {
class Form;
}

namespace services {

// Shows the animation of `kind` over the main window. The platform's indicator draws it where
// the application's main window is; the argument names that window as the callers see it.
void ActiveShowAvi(vcl::Form* mainWindow, int kind);
// Hides the animation shown last.
void DeactiveShowAvi();

// Shows the animation while the guard lives: the animation goes away also when the work throws.
class ShowAviGuard {
public:
    ShowAviGuard(vcl::Form* mainWindow, int kind) { ActiveShowAvi(mainWindow, kind); }
    ~ShowAviGuard() { DeactiveShowAvi(); }
    ShowAviGuard(const ShowAviGuard&) = delete;
    ShowAviGuard& operator=(const ShowAviGuard&) = delete;
};

}  // namespace services
