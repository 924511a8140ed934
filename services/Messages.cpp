// Message-table lookup and the error message that ends a user action.
#include "services/Messages.h"

#include "services/Text.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"

namespace services {

// Splits at the first bar, so "K|a|b" gives "a|b" for K. Lines without a bar are passed over, and
// the first of two equal keys wins.
std::string TMessages::Msg(const std::string& key) const {
    for (const std::string& line : Items) {
        const size_t bar = line.find('|');
        if (bar != std::string::npos && SameText(std::string_view(line).substr(0, bar), key))
            return line.substr(bar + 1);
    }
    throw vcl::Exception("Mensagem '" + key + "' não cadastrada.");
}

int TMessages::ShowMsg(const std::string& key, TMsgDlgType kind, TMsgDlgButtons, int) const {
    // Looked up before any dialog opens, so an unknown key raises without showing a box.
    const std::string text = Msg(key);
    switch (kind) {
    case mtConfirmation: return vcl::Dialogs().Confirm(text);
    case mtError: vcl::Dialogs().ShowError(text); return vcl::mrOk;
    default: vcl::Dialogs().ShowMessage(text); return vcl::mrOk;
    }
}

// With `abort` true this does not return: Abort raises, and the caller's remaining statements are
// skipped.
void MensErro(const std::string& text, bool abort) {
    vcl::Dialogs().ShowError(text);
    if (abort) vcl::Abort();
}

}  // namespace services
