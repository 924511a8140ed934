// The headless print devices, and the devices in force.
#include "vcl/Printing.h"

#include "vcl/Dialogs.h"

namespace vcl {
namespace {

// Keeps the process's one set of print devices and supplies a headless set that shows no windows
// and writes no files. Its printing and dialog calls are logged as events in call order, and a
// call that carries a document also replaces the copy kept as the last one. Text questions take
// their answers from a queue that must be filled beforehand.
std::shared_ptr<IPrintDevices>& Current() {
    static std::shared_ptr<IPrintDevices> devices = std::make_shared<HeadlessPrintDevices>();
    return devices;
}

// Throws on an empty queue, so a question the script did not foresee is not mistaken for a
// cancelled one; a scripted empty string is the cancel and returns no value.
std::optional<std::string> NextAnswer(std::deque<std::string>& answers, const std::string& dialog) {
    if (answers.empty()) throw EUnscripted("No answer scripted for the dialog \"" + dialog + "\"");
    std::string answer = std::move(answers.front());
    answers.pop_front();
    if (answer.empty()) return std::nullopt;
    return answer;
}

}  // namespace

void HeadlessPrintDevices::Record(Kind kind, std::string detail, const PrintDocument* document) {
    events_.push_back({kind, std::move(detail), document ? static_cast<int>(document->pages.size()) : 0});
    if (document) last_ = *document;
}

bool HeadlessPrintDevices::Print(const PrintDocument& document) {
    Record(Kind::Print, document.title, &document);
    return true;
}

void HeadlessPrintDevices::Preview(const PrintDocument& document) {
    Record(Kind::Preview, document.title, &document);
}

bool HeadlessPrintDevices::PageSetup() {
    Record(Kind::PageSetup, {});
    return true;
}

void HeadlessPrintDevices::WritePdf(const PrintDocument& document, const std::string& path) {
    Record(Kind::Pdf, path, &document);
}

std::optional<std::string> HeadlessPrintDevices::AskText(const std::string& caption, const std::string&) {
    // Recorded before the answer is taken, so the event is kept even when NextAnswer throws.
    Record(Kind::TextDialog, caption);
    return NextAnswer(texts_, caption);
}

std::optional<std::string> HeadlessPrintDevices::EditText(const std::string& title, const std::string&) {
    Record(Kind::Editor, title);
    return std::nullopt;
}

IPrintDevices& PrintDevices() { return *Current(); }

void SetPrintDevices(std::shared_ptr<IPrintDevices> devices) {
    // Null puts a fresh headless set in force. The previous set loses this owner here, so don't
    // hold a reference from PrintDevices across the call.
    Current() = devices ? std::move(devices) : std::make_shared<HeadlessPrintDevices>();
}

}  // namespace vcl
