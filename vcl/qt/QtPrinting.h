// Qt's print devices: the print dialog, the print preview (page turning and zoom), the page
// set-up, the PDF writer, the title question and the definition editor.
#pragma once
#include <QPagedPaintDevice>
#include <memory>

#include "vcl/Printing.h"

class QPrinter;

namespace vcl::qt {

// Draws the document's pages on a paged device (a printer, a PDF writer), the paper's corner at
// the device's origin, scaled to its page; raises vcl::Exception when the device will not paint.
void RenderDocument(QPagedPaintDevice& device, const vcl::PrintDocument& document);

class QtPrintDevices : public vcl::IPrintDevices {
public:
    QtPrintDevices();
    ~QtPrintDevices() override;

    vcl::PaperSize Paper() const override;
    bool Print(const vcl::PrintDocument& document) override;
    void Preview(const vcl::PrintDocument& document) override;
    bool PageSetup() override;
    void WritePdf(const vcl::PrintDocument& document, const std::string& path) override;
    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt) override;
    std::optional<std::string> EditText(const std::string& title, const std::string& text) override;

private:
    // One printer for the session, so that the set-up holds for the next print and preview.
    std::unique_ptr<QPrinter> printer_;
};

// Installs QtPrintDevices as the print devices in force.
void InstallQtPrinting();

}  // namespace vcl::qt
