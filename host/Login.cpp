// Checking an operator's password and the login dialog.
#include "host/Login.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "services/Session.h"
#include "services/access/OperatorAccess.h"
#include "services/net/TNetConnection.h"
#include "vcl/Exceptions.h"

namespace host {

namespace {

constexpr const char* kRefused = "Operador ou senha inválidos.";

}  // namespace

// The server checks the credentials of every call; one that answers who the operator is proves
// them. Only the server reads the operators' password hashes.
bool LogIn(const std::string& code, const std::string& password) {
    if (code.empty() || password.empty()) return false;
    services::TSession& session = services::Session();
    session.OperatorCode = code;
    session.OperatorPassword = password;
    services::TNetConnection server;
    server.Host = services::WebURL();
    server.Port = services::WebPort();
    nlohmann::json reply;
    try {
        reply = server.AppServer("GetOperador");
    } catch (...) {
        session.Logout();
        throw;
    }
    if (!reply.contains("error")) return true;
    session.Logout();
    const std::string message = reply["error"].value("message", std::string());
    if (message == kRefused) return false;
    throw vcl::Exception(message);
}

LoginDialog::LoginDialog(const std::string& code, QWidget* parent) : QDialog(parent) {
    setObjectName("flxLogin");
    setWindowTitle("FLX - Entrada no sistema");
    auto* layout = new QFormLayout(this);
    code_ = new QLineEdit(QString::fromStdString(code), this);
    code_->setObjectName("operator");
    code_->setMaxLength(20);
    password_ = new QLineEdit(this);
    password_->setObjectName("password");
    password_->setEchoMode(QLineEdit::Password);
    message_ = new QLabel(this);
    message_->setObjectName("message");
    message_->setStyleSheet("color: #b00000");
    layout->addRow("Operador", code_);
    layout->addRow("Senha", password_);
    layout->addRow(message_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Entrar", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("Cancelar", QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { TryLogin(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    (code.empty() ? code_ : password_)->setFocus();
}

void LoginDialog::TryLogin() {
    const std::string code = code_->text().trimmed().toStdString();
    std::string password = password_->text().toStdString();
    std::string failure = kRefused;
    bool ok = false;
    try {
        ok = LogIn(code, password);
    } catch (const std::exception& e) {
        failure = e.what();  // the server could not be reached or refused otherwise
    }
    std::fill(password.begin(), password.end(), '\0');
    password_->clear();
    if (ok) {
        accept();
        return;
    }
    message_->setText(QString::fromStdString(failure));
    password_->setFocus();
}

}  // namespace host
