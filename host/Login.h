// The operator's login: code and password checked by the application server, which alone reads
// the operators. The password is kept only in memory, in the session, for the server calls.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace host {

// True when the server accepts the code and password; the session then holds both. False for
// refused credentials; a server that cannot be reached raises vcl::Exception with its text.
bool LogIn(const std::string& code, const std::string& password);

// Asks for the code and the password until a pair checks or the user gives up.
class LoginDialog : public QDialog {
public:
    explicit LoginDialog(const std::string& code, QWidget* parent = nullptr);

private:
    void TryLogin();
    QLineEdit* code_;
    QLineEdit* password_;
    QLabel* message_;
};

}  // namespace host
