// Single-line edits: selection, typing, Backspace and Delete, counted in characters.
#include "vcl/controls/Edit.h"

#include <algorithm>

#include "vcl/Clipboard.h"
#include "vcl/controls/Utf8.h"

namespace vcl {

Edit::Edit(Component* owner) : WinControl(owner) {
    SetTabStop(true);
    SetBorderStyle(bsSingle);
}

// Goes straight to ReplaceText, past the read-only and length checks in SetSelText. The selection
// is reset even when the text is the same.
void Edit::SetText(const std::string& text) { ReplaceText(text, 0); }

void Edit::ReplaceText(const std::string& text, int cursor) {
    // Only the lower bound is enforced, so callers must pass a cursor within the new text. The
    // selection is set before the text because SetWindowText can run OnChange, whose handler
    // should find the new cursor.
    selStart_ = std::max(0, cursor);
    selLength_ = 0;
    SetWindowText(text);
    Changed(Change::State);
}

int Edit::TextLength() const { return utf8::Length(WindowText()); }

void Edit::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    Changed(Change::State);
}

void Edit::SetSelection(int start, int length) {
    const int total = TextLength();
    // The start is clamped first, since the room for the length depends on it: in a text of 5, (3,
    // 10) becomes (3, 2) and (-1, 0) becomes (0, 0). KeyDown relies on this at both ends of the
    // text.
    selStart_ = std::clamp(start, 0, total);
    selLength_ = std::clamp(length, 0, total - selStart_);
    Changed(Change::State);
}

void Edit::SetSelStart(int start) { SetSelection(start, 0); }

void Edit::SetSelLength(int length) { SetSelection(selStart_, length); }

void Edit::SelectAll() { SetSelection(0, TextLength()); }

std::string Edit::SelText() const {
    // Positions count characters while the stored text is UTF-8 bytes, so the cut is made on
    // decoded text: "ção" takes 5 bytes but has 3 characters.
    const std::u32string text = utf8::Decode(WindowText());
    return utf8::Encode(std::u32string_view(text).substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)));
}

void Edit::SetSelText(const std::string& inserted) {
    if (readOnly_) return;
    const std::u32string text = utf8::Decode(WindowText());
    std::u32string insert = utf8::Decode(inserted);
    if (maxLength_ > 0) {
        // The selected characters make room, as they are replaced: limit 10, text 9, selection 2
        // leaves 10 - (9 - 2) = 3. Text set from code may already exceed the limit, hence the
        // floor at 0.
        const int room = std::max(0, maxLength_ - (static_cast<int>(text.size()) - selLength_));
        if (static_cast<int>(insert.size()) > room) insert.resize(static_cast<size_t>(room));
    }
    // Nothing to insert or remove: leaving here avoids a needless change notice.
    if (insert.empty() && selLength_ == 0) return;
    const auto start = static_cast<size_t>(selStart_);
    const std::u32string result = text.substr(0, start) + insert + text.substr(start + static_cast<size_t>(selLength_));
    ReplaceText(utf8::Encode(result), selStart_ + static_cast<int>(insert.size()));
}

void Edit::CopyToClipboard() {
    if (selLength_ > 0) Clipboard().SetText(SelText());
}

void Edit::CutToClipboard() {
    if (readOnly_ || selLength_ == 0) return;
    // The copy must come first, because deleting clears the selection it reads.
    CopyToClipboard();
    DeleteSelection();
}

void Edit::PasteFromClipboard() {
    if (readOnly_) return;
    // One line: what follows a line break stays out, as a single-line edit shows it.
    std::string text = Clipboard().Text();
    // Without a line break find_first_of returns npos and the whole text stays; "ab\r\ncd" becomes
    // "ab".
    text = text.substr(0, text.find_first_of("\r\n"));
    InsertPasted(text);
}

bool Edit::ClipboardKey(Word key, ShiftState shift) {
    // The comparison is exact, so Ctrl+Shift+C is not taken as Ctrl+C. A recognized key returns
    // true even if its command did nothing, as a cut in a read-only edit.
    const bool ctrl = shift == ShiftState{ssCtrl};
    const bool onlyShift = shift == ShiftState{ssShift};
    if (ctrl && key == 'A') SelectAll();
    else if ((ctrl && key == 'C') || (ctrl && key == VK_INSERT)) CopyToClipboard();
    else if ((ctrl && key == 'X') || (onlyShift && key == VK_DELETE)) CutToClipboard();
    else if ((ctrl && key == 'V') || (onlyShift && key == VK_INSERT)) PasteFromClipboard();
    else return false;
    return true;
}

void Edit::KeyDown(Word& key, ShiftState shift) {
    if (ClipboardKey(key, shift)) {
        key = 0;
        return;
    }
    const int total = TextLength();
    switch (key) {
        case VK_DELETE:
            // SetSelText would refuse anyway, but the step below would already have selected a
            // character.
            if (readOnly_) break;
            // With no selection, the next character is selected so that one path removes both
            // cases. At the end of the text nothing is selected and SetSelText returns early.
            if (selLength_ == 0 && selStart_ < total) SetSelection(selStart_, 1);
            SetSelText("");
            break;
        // An existing selection collapses to its near edge instead of moving on: with start 2 and
        // length 3, Left goes to 2 and Right to 5.
        case VK_LEFT: SetSelStart(selLength_ > 0 ? selStart_ : selStart_ - 1); break;
        case VK_RIGHT: SetSelStart(selLength_ > 0 ? selStart_ + selLength_ : selStart_ + 1); break;
        case VK_HOME: SetSelStart(0); break;
        case VK_END: SetSelStart(total); break;
        default: break;
    }
}

void Edit::KeyPress(char32_t& key) {
    if (readOnly_) return;
    // Backspace arrives as a character, not through KeyDown. It selects the character before the
    // cursor and removes it; the other control characters are ignored.
    if (key == 8) {
        if (selLength_ == 0 && selStart_ > 0) SetSelection(selStart_ - 1, 1);
        SetSelText("");
    } else if (key >= 32 && key != 127) {
        SetSelText(utf8::Encode(key));
    }
}

void Edit::DoEnter() {
    // Selecting before the base class runs OnEnter lets that handler set a selection of its own.
    if (autoSelect_) SelectAll();
    WinControl::DoEnter();
}

void Edit::TextChanged() {
    if (OnChange) OnChange(*this);
}

}  // namespace vcl
