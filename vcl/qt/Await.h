// Waiting for blocking work, such as an exchange with the application server, without freezing
// the windows.
#pragma once
#include <functional>

namespace vcl::qt {

// Runs `work` on a worker thread and returns once it is done, throwing what it threw. Only one
// such work runs at a time. Meanwhile the user-interface thread goes on handling everything but
// the user's input, so that windows repaint and the busy animation turns, and no user action
// starts (see UserActionsHeld). Called off the user-interface thread, it runs `work` inline.
//
// Why this is safe while the program sits in the middle of a handler: what still arrives is
// painting and update requests, exposes, moves and resizes, window activation and focus changes
// that the window system makes, timers (the busy animation, the backend's deferred sync) and
// queued calls. These only draw the model or bring Qt in line with it, and the model stands
// still: everything that changes it runs on this thread and is suspended here, and a resize that
// would tell the model of a new size starts no user action meanwhile (UserActionsHeld). Keys,
// mouse buttons and moves, the wheel, touch, context menus and the window manager's close
// request stay queued and are delivered, in order, when the handler has run to its end.
void AwaitInBackground(const std::function<void()>& work);

}  // namespace vcl::qt
