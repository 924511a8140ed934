// The help of the suite: one local HTML page per help context, shown in a browser window.
#pragma once
#include <string>

class QTextBrowser;

namespace vcl {
class Form;
}

namespace host {

// The help context of what the user works in: the focused control's, else that of the first
// container above it that has one, else the form's; 0 when none has one.
int ActiveHelpContext(const vcl::Form& form);

class Help {
public:
    // `folder` holds the pages, named <context>.html.
    explicit Help(std::string folder);
    // Shows the page of the context in the help window (0: the index of the topics), raising
    // vcl::Exception when there is none; the window is kept and reused.
    void ShowTopic(int context);
    QTextBrowser* Window() const;

private:
    std::string folder_;
};

// build/share/flx-suite/help next to the binary's folder.
std::string DefaultHelpFolder();

}  // namespace host
