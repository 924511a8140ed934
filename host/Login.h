// The operator's login: code and password checked by the application server, which alone reads
// the operators. The password is kept only in memory, in the session, for the server calls.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace host {

// True when the server accepts the code and password; the session then holds both. False for
// refused credentials; a server that cannot be reached raises vcl::Exception with its text. On
// either failure the session is left as it was.
bool LogIn(const std::string& code, const std::string& password);

// What the connection offers when the server refuses the session's credentials in the middle
// of a session: the login dialog again, modal, for the operator logged in (the screens and
// grants that are open are his). True once his new password checks. Never opened inside a wait
// for another call, where the program only paints, nor off the user-interface thread.
bool LogInAgain();

// Asks for the code and the password until a pair checks or the user gives up.
class LoginDialog : public QDialog {
public:
    // At the start any operator may log in; again, only the one logged in: his code is shown,
    // not editable, and the dialog says why it asks.
    enum class Purpose { Start, Again };
    explicit LoginDialog(const std::string& code, QWidget* parent = nullptr, Purpose purpose = Purpose::Start);

private:
    void TryLogin();
    QLineEdit* code_;
    QLineEdit* password_;
    QLabel* message_;
};

}  // namespace host
