// Choosing a file to read or to write, behind an interface like the other dialogs: the desktop
// installs the Qt one, tests script the headless one with the path the user would pick.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace vcl {

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The file the user chose, or nothing when cancelled. `filter` reads "Planilhas (*.csv)".
    virtual std::optional<std::string> OpenFile(const std::string& title, const std::string& filter) = 0;
    // The file to write, or nothing when cancelled; a name typed without an extension gets the
    // one of the chosen kind ("Documento PDF (*.pdf);;Planilha CSV (*.csv)").
    virtual std::optional<std::string> SaveFile(const std::string& title, const std::string& filter) = 0;
};

// Gives the scripted answers in order, to whichever dialog asks; asked with none left, raises
// EUnscripted.
class HeadlessFileDialogs : public IFileDialogs {
public:
    std::optional<std::string> OpenFile(const std::string& title, const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& filter) override;
    void ScriptOpen(std::string path) { answers_.emplace_back(std::move(path)); }
    void ScriptSave(std::string path) { answers_.emplace_back(std::move(path)); }
    void ScriptCancel() { answers_.emplace_back(std::nullopt); }
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }

private:
    std::deque<std::optional<std::string>> answers_;
};

// The implementation in force; a headless one at first.
IFileDialogs& FileDialogs();
void SetFileDialogs(std::shared_ptr<IFileDialogs> dialogs);

}  // namespace vcl
