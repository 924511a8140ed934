// The Qt file dialog, modal over the active window.
#include "vcl/qt/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

#include "vcl/qt/QtDialogs.h"

namespace vcl::qt {

std::optional<std::string> QtFileDialogs::OpenFile(const std::string& title, const std::string& filter) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                      QString(), QString::fromStdString(filter));
    // Cancelling gives an empty path, which the caller gets as no value rather than as an empty
    // name.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

namespace {

// "pdf" of "Documento PDF (*.pdf)".
QString ExtensionOf(const QString& filter) {
    // The first pattern in the brackets decides: "Imagens (*.png *.jpg)" gives "png". "(*.*)" has
    // no word character after the dot, so nothing matches and the suffix stays empty.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)")).match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::SaveFile(const std::string& title, const std::string& filter) {
    QFileDialog dialog(DialogParent(), QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt separates filters with ";;". Splitting even an empty string gives one entry, so front()
    // below has something to read.
    const QStringList filters = QString::fromStdString(filter).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ExtensionOf(filters.front()));
    // A name typed without an extension gets the default suffix, so the suffix has to follow the
    // filter the user picks.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) { dialog.setDefaultSuffix(ExtensionOf(chosen)); });
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace vcl::qt
