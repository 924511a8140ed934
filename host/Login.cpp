// Checking an operator's password and the login dialog.
#include "host/Login.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <utility>

#include "services/Session.h"
#include "services/access/OperatorAccess.h"
#include "services/net/TNetConnection.h"
#include "vcl/Exceptions.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/QtDialogs.h"
#include "wire/RefusedCredentials.h"

namespace host {

namespace {

constexpr const char* kAgain = "O servidor não aceitou mais a senha deste operador. Informe a senha atual para continuar.";

// Overwrites a password before its text is released.
void Wipe(std::string& password) {
    // clear() alone only sets the length to zero and would leave the characters in the buffer, so
    // they are overwritten first.
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

// A field the user reads but cannot change: read-only, and drawn on the window's colour so that
// it does not pass for one to type into (the style draws read-only fields like editable ones).
void ShowReadOnly(QLineEdit& field) {
    field.setReadOnly(true);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field.setPalette(palette);
}

}  // namespace

// The server checks the credentials of every call; one that answers who the operator is proves
// them. Only the server reads the operators' password hashes.
bool LogIn(const std::string& code, const std::string& password) {
    // An incomplete pair is refused without a server call and before the session is touched.
    if (code.empty() || password.empty()) return false;
    services::TSession& session = services::Session();
    // The pair under check stands in the session; the one before comes back unless it checks.
    std::string codeBefore = std::exchange(session.OperatorCode, code);
    std::string passwordBefore = std::exchange(session.OperatorPassword, password);
    // Logout comes first, so that the earlier pair is what stands in the session at the end,
    // whatever Logout does to the two fields. The saved strings are moved out, so this may run
    // only once per check.
    const auto putBack = [&] {
        session.Logout();
        session.OperatorCode = std::move(codeBefore);
        session.OperatorPassword = std::move(passwordBefore);
    };
    services::TNetConnection server;
    server.Host = services::WebURL();
    server.Port = services::WebPort();
    // A refusal here must come back as a reply. With the offer left on, it could open the login
    // dialog again from inside the check that the dialog itself started.
    server.OfferLoginAgain = false;
    nlohmann::json reply;
    try {
        reply = server.AppServer("GetOperador");
    } catch (...) {
        // The call can fail without any reply; the session gets its earlier pair back before the
        // exception goes on to the caller.
        putBack();
        throw;
    }
    if (!reply.contains("error")) {
        Wipe(passwordBefore);
        return true;
    }
    // Restored before the two cases part, so that a refused pair (false) and another server error
    // (exception) both leave the session as it was.
    putBack();
    if (services::TNetConnection::RefusedCredentials(reply)) return false;
    throw vcl::Exception(reply["error"].value("message", std::string()));
}

bool LogInAgain() {
    // A copy, since LogIn exchanges the session's code while it checks the pair.
    const std::string code = services::Session().OperatorCode;
    QCoreApplication* app = QCoreApplication::instance();
    // The order matters: app is tested before its thread is asked for. In each of these cases the
    // answer is false and no dialog opens.
    if (code.empty() || !app || QThread::currentThread() != app->thread() || vcl::qt::UserActionsAreHeld())
        return false;
    LoginDialog dialog(code, vcl::qt::DialogParent(), LoginDialog::Purpose::Again);
    return vcl::qt::ExecModal(dialog) == QDialog::Accepted;
}

LoginDialog::LoginDialog(const std::string& code, QWidget* parent, Purpose purpose) : QDialog(parent) {
    setObjectName("flxLogin");
    setWindowTitle("FLX - Entrada no sistema");
    auto* layout = new QFormLayout(this);
    if (purpose == Purpose::Again) {
        auto* why = new QLabel(kAgain, this);
        why->setObjectName("why");
        why->setWordWrap(true);
        layout->addRow(why);
    }
    code_ = new QLineEdit(QString::fromStdString(code), this);
    code_->setObjectName("operator");
    code_->setMaxLength(20);
    if (purpose == Purpose::Again) ShowReadOnly(*code_);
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
    // The code loses surrounding spaces, but the password is taken exactly as typed.
    const std::string code = code_->text().trimmed().toStdString();
    std::string password = password_->text().toStdString();
    // Stands when LogIn returns false; an exception replaces it with its own text.
    std::string failure = wire::refused_credentials_text;
    bool ok = false;
    try {
        ok = LogIn(code, password);
    } catch (const std::exception& e) {
        failure = e.what();  // the server could not be reached or refused otherwise
    }
    // Reached after success and failure alike. On success the session already holds its own copy
    // of the password.
    Wipe(password);
    password_->clear();
    if (ok) {
        accept();
        return;
    }
    message_->setText(QString::fromStdString(failure));
    password_->setFocus();
}

}  // namespace host
