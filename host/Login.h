// The operator's login: code and password checked against the suite's operators through the
// shared connection. The password is kept only in memory, in the session, for the server calls.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace host {

// True when the operator exists and the password is his; the session then holds both.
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
