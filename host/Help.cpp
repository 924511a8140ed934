// The help window and the lookup of the active help context.
#include "host/Help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "vcl/Exceptions.h"
#include "vcl/controls/Form.h"
#include "vcl/qt/Backend.h"
#include "vcl/qt/Looks.h"

namespace host {

namespace {

QPointer<QTextBrowser>& Browser() {
    static QPointer<QTextBrowser> browser;
    return browser;
}

}  // namespace

int ActiveHelpContext(const vcl::Form& form) {
    for (const vcl::Control* c = form.ActiveControl(); c; c = c->Parent())
        if (c->HelpContext() != 0) return c->HelpContext();
    return form.HelpContext();
}

std::string DefaultHelpFolder() {
    return QDir(QCoreApplication::applicationDirPath() + "/../share/flx-suite/help").absolutePath().toStdString();
}

Help::Help(std::string folder) : folder_(std::move(folder)) {}

QTextBrowser* Help::Window() const { return Browser(); }

void Help::ShowTopic(int context) {
    // Context 0 (the main window, a screen without help) opens the index of the topics.
    const QString name = context > 0 ? QString::number(context) : QString("index");
    const QString page = QString::fromStdString(folder_) + "/" + name + ".html";
    if (!QFileInfo::exists(page))
        throw vcl::Exception("Não há ajuda para esta tela (contexto " + std::to_string(context) + ").");
    QPointer<QTextBrowser>& browser = Browser();
    if (!browser) {
        // A window of its own, over the window the user works in (a modal one included).
        browser = new QTextBrowser(vcl::qt::MainWindow());
        browser->setWindowFlag(Qt::Window);
        browser->setObjectName("flxHelp");
        browser->setOpenLinks(true);
        browser->resize(vcl::qt::Scaled(640), vcl::qt::Scaled(480));
        // Its title names the page shown, also after a link or Back.
        QTextBrowser* shown = browser;
        QObject::connect(browser, &QTextBrowser::sourceChanged, browser,
                         [shown] { shown->setWindowTitle("Ajuda - " + shown->documentTitle()); });
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto* close = new QShortcut(keys, browser);
            close->setContext(Qt::WindowShortcut);
            QObject::connect(close, &QShortcut::activated, browser, &QWidget::close);
        }
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && browser->parentWidget() != modal) {
        browser->setParent(modal, Qt::Window);
    }
    browser->setSearchPaths({QString::fromStdString(folder_)});
    browser->setSource(QUrl::fromLocalFile(page));
    browser->show();
    browser->raise();
    browser->activateWindow();
}

}  // namespace host
