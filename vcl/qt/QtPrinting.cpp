// The Qt print devices.
#include "vcl/qt/QtPrinting.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QInputDialog>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "vcl/Exceptions.h"
#include "vcl/qt/QtDialogs.h"

namespace vcl::qt {
namespace {

// All drawing ends in RenderDocument, which scales the document's points to the device and has
// RenderPage draw each page. Printing, preview and page set-up share the one QPrinter, so what is
// set in one is seen by the others, while WritePdf builds its own writer with the document's paper
// size. The two text questions are plain modal dialogs. A cancelled dialog gives false or nullopt,
// and a cancelled print draws nothing.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Gives the horizontal part only; RenderPage adds the vertical one.
Qt::Alignment AlignmentOf(vcl::TextAlign align) {
    switch (align) {
    case vcl::TextAlign::Right: return Qt::AlignRight;
    case vcl::TextAlign::Center: return Qt::AlignHCenter;
    case vcl::TextAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// The painter works in points; a font's pixel size is then its size in points.
void RenderPage(QPainter& painter, const vcl::PrintedPage& page) {
    QPen pen(Qt::black);
    // The width is in points like the coordinates, so the painter's scale makes it half a point on
    // paper at any resolution.
    pen.setWidthF(0.5);
    painter.setPen(pen);
    for (const vcl::PrintedRule& rule : page.rules) painter.drawLine(QLineF(rule.x1, rule.y1, rule.x2, rule.y2));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Hinting would fit the letters to whole units of the unscaled grid; without it their widths
    // scale evenly with the page.
    font.setHintingPreference(QFont::PreferNoHinting);
    for (const vcl::PrintedText& text : page.texts) {
        // Rounds to the nearest whole size, 9.5 to 10 and 9.4 to 9, and keeps at least 1, since Qt
        // refuses a pixel size of zero.
        font.setPixelSize(std::max(1, static_cast<int>(text.size + 0.5)));
        font.setBold(text.bold);
        painter.setFont(font);
        // Must follow setFont, as the metrics are those of the painter's current font. A text
        // wider than its field ends in an ellipsis; the width is cut to whole points, 80.9 to 80.
        const QString shown = painter.fontMetrics().elidedText(Q(text.text), Qt::ElideRight,
                                                               static_cast<int>(text.width));
        painter.drawText(QRectF(text.x, text.y, text.width, text.size * 1.5),
                         AlignmentOf(text.align) | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
}

}  // namespace

void RenderDocument(QPagedPaintDevice& device, const vcl::PrintDocument& document) {
    QPainter painter;
    if (!painter.begin(&device)) throw vcl::Exception("Não foi possível iniciar a impressão.");
    // The smaller ratio keeps the proportions and fits both sides. Paper of 595 by 842 points on a
    // device of 2480 by 3508 pixels gives 4.168 and 4.166, so 4.166 is used.
    const double scale = std::min(device.width() / document.paper.width, device.height() / document.paper.height);
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        // Beginning the painter has already opened the first page, so three pages need two calls.
        if (i > 0) device.newPage();
        // Save and restore undo the scale after each page; otherwise the second page would be
        // scaled twice.
        painter.save();
        painter.scale(scale, scale);
        RenderPage(painter, document.pages[i]);
        painter.restore();
    }
    painter.end();
}

QtPrintDevices::QtPrintDevices() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setPageSize(QPageSize(QPageSize::A4));
    // Puts the origin at the paper's corner instead of the printable area's, which is where the
    // document's coordinates start.
    printer_->setFullPage(true);
}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
QtPrintDevices::~QtPrintDevices() = default;

vcl::PaperSize QtPrintDevices::Paper() const {
    // The full rectangle includes the margins, and points are the unit the document is laid out
    // in.
    const QRectF paper = printer_->pageLayout().fullRect(QPageLayout::Point);
    return {paper.width(), paper.height()};
}

bool QtPrintDevices::Print(const vcl::PrintDocument& document) {
    QPrintDialog dialog(printer_.get(), DialogParent());
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    printer_->setDocName(Q(document.title));
    // The dialog has stored its choices in the printer by now. If other paper was picked there,
    // the scale fits the document to it.
    RenderDocument(*printer_, document);
    return true;
}

void QtPrintDevices::Preview(const vcl::PrintDocument& document) {
    QPrintPreviewDialog dialog(printer_.get(), DialogParent());
    dialog.setObjectName(QStringLiteral("flxPreview"));
    dialog.setWindowTitle(QStringLiteral("Visualizar - ") + Q(document.title));
    // The preview may ask for the pages more than once, so the handler draws the whole document
    // each time. Capturing it by reference holds because the dialog ends within this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* printer) { RenderDocument(*printer, document); });
    dialog.resize(900, 760);
    ExecModal(dialog);
}

bool QtPrintDevices::PageSetup() {
    QPageSetupDialog dialog(printer_.get(), DialogParent());
    dialog.setWindowTitle(QStringLiteral("Configurar impressora"));
    return ExecModal(dialog) == QDialog::Accepted;
}

void QtPrintDevices::WritePdf(const vcl::PrintDocument& document, const std::string& path) {
    const QString file = Q(path);
    {
        // Tries the path first, so that an unwritable file is reported by name. Opening creates or
        // empties the file, and the block closes it before the PDF writer opens it.
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw vcl::Exception("Não foi possível gravar o arquivo '" + path + "'.");
    }
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QSizeF(document.paper.width, document.paper.height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 300 dots per inch a point is 300 / 72, about 4.17 pixels; with no margins, that is the
    // scale RenderDocument arrives at.
    writer.setResolution(300);
    writer.setTitle(Q(document.title));
    writer.setCreator(QStringLiteral("Previsão de Entrada"));
    RenderDocument(writer, document);
}

std::optional<std::string> QtPrintDevices::AskText(const std::string& caption, const std::string& prompt) {
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Q(prompt));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    // An accepted empty answer is an empty string, distinct from the nullopt of a cancel.
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtPrintDevices::EditText(const std::string& title, const std::string& text) {
    QDialog dialog(DialogParent());
    dialog.setWindowTitle(Q(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setObjectName(QStringLiteral("definitionEditor"));
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setPlainText(Q(text));
    layout->addWidget(editor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    // Only the caption changes; the button keeps its role, so it still emits accepted.
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("Salvar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(760, 620);
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    // The editor is a child of the local dialog and so still alive after it closes.
    return editor->toPlainText().toStdString();
}

void InstallQtPrinting() { vcl::SetPrintDevices(std::make_shared<QtPrintDevices>()); }

}  // namespace vcl::qt
