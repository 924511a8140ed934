// Message tables of the screens ("key|text" lines looked up by key) and MensErro, the way a
// check shows its refusal and ends the running user action.
#pragma once
#include <string>
#include <vector>

namespace services {

// Kinds of message and the buttons of a message box, as the screens pass them to ShowMsg.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1, mbNo = 2, mbOK = 4;

class TMessages {
public:
    TMessages() = default;
    explicit TMessages(std::vector<std::string> items) : Items(std::move(items)) {}

    // One entry per line: the key, "|", the text (which may hold "|" itself).
    std::vector<std::string> Items;

    // The text of the entry whose key matches, ignoring letter case. An unknown key is a
    // mistake in the calling code and raises vcl::Exception naming it.
    std::string Msg(const std::string& key) const;

    // Shows the entry's text. A confirmation asks Yes/No and gives vcl::mrYes or vcl::mrNo;
    // any other kind informs (errors through the error report) and gives vcl::mrOk.
    int ShowMsg(const std::string& key, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK,
                int helpContext = 0) const;
};

// Shows `text` to the user as an error; with `abort` true, then ends the running operation
// with the silent vcl::EAbort, so that the user sees the text once.
void MensErro(const std::string& text, bool abort = true);

}  // namespace services
