// Creating a screen the way the desktop platform loads a form: build its controls, then run its
// creation handler, which may rely on the whole screen (a derived screen's controls included).
#pragma once
#include <memory>
#include <utility>

namespace vcl {
class Component;
}

namespace services {

// The screen is owned by `owner` (the main window or the application), which destroys it with
// itself unless it is freed earlier by its close. When the creation handler fails, the screen is
// destroyed and the error passes on.
template <class Screen, class... Args>
Screen* CreateScreen(vcl::Component* owner, Args&&... args) {
    std::unique_ptr<Screen> screen(new Screen(owner, std::forward<Args>(args)...));
    screen->FormCreate(*screen);
    return screen.release();
}

}  // namespace services
