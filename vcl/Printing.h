// Printed documents and the devices that take them: a document is laid out as pages of placed
// texts and rules, in points, without any device; the print dialog, the preview, the page set-up,
// the PDF writer, the title question and the definition editor of the report commands sit behind
// one interface, headless in the tests and Qt on the desktop.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

enum class TextAlign { Left, Right, Center };

// A text in a box `width` points wide whose top-left corner is (x, y), from the page's top-left.
struct PrintedText {
    double x = 0, y = 0, width = 0;
    std::string text;
    double size = 9;  // points
    bool bold = false;
    TextAlign align = TextAlign::Left;
};

// A straight rule from (x1, y1) to (x2, y2), half a point thick.
struct PrintedRule {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PrintedPage {
    std::vector<PrintedText> texts;
    std::vector<PrintedRule> rules;
};

// The paper a document is laid out on, in points (1/72 inch).
struct PaperSize {
    double width = 595.28;   // A4 portrait
    double height = 841.89;
};

struct PrintDocument {
    std::string title;
    PaperSize paper;
    std::vector<PrintedPage> pages;
};

class IPrintDevices {
public:
    virtual ~IPrintDevices() = default;
    // The paper the next document is laid out on: the one the page set-up chose.
    virtual PaperSize Paper() const = 0;
    // The print dialog, then the pages to the chosen printer; false when the user cancelled.
    virtual bool Print(const PrintDocument& document) = 0;
    // The preview window, with page turning and zoom, until the user closes it.
    virtual void Preview(const PrintDocument& document) = 0;
    // The page set-up dialog; false when the user cancelled.
    virtual bool PageSetup() = 0;
    // Writes the pages as a PDF file; raises vcl::Exception when the file cannot be written.
    virtual void WritePdf(const PrintDocument& document, const std::string& path) = 0;
    // A line of text asked under a caption and a prompt; nothing when the user cancelled.
    virtual std::optional<std::string> AskText(const std::string& caption, const std::string& prompt) = 0;
    // An editor window over a text: the edited text when the user saved it, nothing otherwise.
    virtual std::optional<std::string> EditText(const std::string& title, const std::string& text) = 0;
};

// What the headless devices were given, in order; dialogs answer from a script.
class HeadlessPrintDevices : public IPrintDevices {
public:
    enum class Kind { Print, Preview, PageSetup, Pdf, TextDialog, Editor };
    struct Event {
        Kind kind;
        std::string detail;  // the file of a PDF, the title of a dialog or editor
        int pages = 0;       // the pages of a printed, previewed or written document
    };

    PaperSize Paper() const override { return {}; }
    bool Print(const PrintDocument& document) override;
    void Preview(const PrintDocument& document) override;
    bool PageSetup() override;
    // Writes nothing: records the file and the pages.
    void WritePdf(const PrintDocument& document, const std::string& path) override;
    // The next scripted text; none scripted raises EUnscripted.
    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt) override;
    // The editor is closed without saving.
    std::optional<std::string> EditText(const std::string& title, const std::string& text) override;

    // An empty answer cancels the dialog.
    void ScriptText(std::string text) { texts_.push_back(std::move(text)); }
    int PendingAnswers() const { return static_cast<int>(texts_.size()); }

    const std::vector<Event>& Events() const { return events_; }
    // The last document printed, previewed or written, if any.
    const PrintDocument* LastDocument() const { return last_ ? &*last_ : nullptr; }

private:
    void Record(Kind kind, std::string detail, const PrintDocument* document = nullptr);

    std::vector<Event> events_;
    std::optional<PrintDocument> last_;
    std::deque<std::string> texts_;
};

// The devices in force; they start as a headless set.
IPrintDevices& PrintDevices();
void SetPrintDevices(std::shared_ptr<IPrintDevices> devices);

}  // namespace vcl
