// Single-line text edits: text, maximum length, read-only, selection, and typing with
// Backspace and Delete. Entering an edit selects its whole text, so typing replaces it.
#pragma once
#include <string>

#include "vcl/controls/Control.h"

namespace vcl {

class Edit : public WinControl {
public:
    explicit Edit(Component* owner = nullptr);

    // Setting the text from code raises OnChange when it differs, and puts the cursor at the start.
    void SetText(const std::string& text) override;

    // In characters; 0 means no limit. Typing stops at the limit; text set from code is kept whole.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }

    // Selection and cursor, in characters: the cursor stands at SelStart + SelLength.
    int SelStart() const { return selStart_; }
    void SetSelStart(int start);
    int SelLength() const { return selLength_; }
    void SetSelLength(int length);
    std::string SelText() const;
    void SelectAll();
    // Replaces the selection with `text`, as typing or pasting does (read-only and length
    // limits apply); the cursor ends after it.
    void SetSelText(const std::string& text);
    // The clipboard commands, also on Ctrl+C, Ctrl+X, Ctrl+V (and Ctrl+Insert, Shift+Delete,
    // Shift+Insert); Ctrl+A selects all. Read-only edits copy only.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    bool FocusOnClick() const override { return true; }

    NotifyEvent OnChange;

protected:
    void KeyDown(Word& key, ShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void TextChanged() override;
    void SetSelection(int start, int length);
    // Handles the clipboard and select-all keys; false for any other key.
    bool ClipboardKey(Word key, ShiftState shift);
    // Removes the selection and inserts pasted text in its place (a masked edit keeps its mask).
    virtual void DeleteSelection() { SetSelText(""); }
    virtual void InsertPasted(const std::string& text) { SetSelText(text); }
    // Shows a new text with the cursor at `cursor` and nothing selected.
    void ReplaceText(const std::string& text, int cursor);
    int TextLength() const;

private:
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool autoSelect_ = true;
    int selStart_ = 0;
    int selLength_ = 0;
};

}  // namespace vcl
