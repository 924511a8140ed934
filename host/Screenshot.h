// A scripted look at the forecast screen: the first company the operator may use and the current
// month typed in with real key events, the filter left, the grids waited for, and a PNG of the
// main window saved.
#pragma once
#include <functional>
#include <string>

namespace host {

class Suite;

// The forecast screen must be open. Returns 0 when the picture was saved; otherwise prints why
// on standard error and returns 1.
int TakeScreenshot(Suite& suite, const std::string& file);

// Posts the key events of typing `text` ("\t" is Tab) to the widget that has Qt's focus, and
// lets the application handle them.
void TypeKeys(const std::string& text);

// Runs the event loop until `done` holds or the time is up; returns whether it held.
bool WaitUntil(const std::function<bool()>& done, int milliseconds);

}  // namespace host
