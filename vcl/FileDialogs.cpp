// The file dialog in force and its headless form.
#include "vcl/FileDialogs.h"

#include "vcl/Dialogs.h"

namespace vcl {
namespace {

// Keeps the file dialogs behind one shared slot, filled with a headless implementation on first
// use and replaceable afterwards; callers reach it by reference.
std::shared_ptr<IFileDialogs>& Current() {
    static std::shared_ptr<IFileDialogs> current = std::make_shared<HeadlessFileDialogs>();
    return current;
}

}  // namespace

std::optional<std::string> HeadlessFileDialogs::OpenFile(const std::string& title, const std::string&) {
    if (answers_.empty()) throw EUnscripted("no file scripted for \"" + title + "\"");
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::optional<std::string> HeadlessFileDialogs::SaveFile(const std::string& title, const std::string& filter) {
    // Delegates so that both dialogs draw from the same queue; on an empty queue the exception
    // therefore carries the title of the save dialog.
    return OpenFile(title, filter);
}

IFileDialogs& FileDialogs() { return *Current(); }

void SetFileDialogs(std::shared_ptr<IFileDialogs> dialogs) { Current() = std::move(dialogs); }

}  // namespace vcl
