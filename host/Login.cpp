// Checking an operator's password and the login dialog.
#include "host/Login.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "db/Operators.h"
#include "services/DBGeral.h"
#include "services/Session.h"

namespace host {

bool LogIn(const std::string& code, const std::string& password) {
    if (code.empty() || password.empty()) return false;
    if (!db::authenticate(services::dtmDBGeral().adcGeral(), code, password)) return false;
    services::TSession& session = services::Session();
    session.OperatorCode = code;
    session.OperatorPassword = password;
    return true;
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
    const bool ok = LogIn(code, password);
    std::fill(password.begin(), password.end(), '\0');
    password_->clear();
    if (ok) {
        accept();
        return;
    }
    message_->setText("Operador ou senha inválidos.");
    password_->setFocus();
}

}  // namespace host
