// The Qt file dialog, modal over the active window.
#include "vcl/qt/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace vcl::qt {

std::optional<std::string> QtFileDialogs::OpenFile(const std::string& title, const std::string& filter) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                      QString(), QString::fromStdString(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace vcl::qt
