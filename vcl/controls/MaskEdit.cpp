// The masked edit: typing, Backspace and Delete through the edit mask engine.
#include "vcl/controls/MaskEdit.h"

#include <algorithm>

#include "vcl/controls/Utf8.h"

namespace vcl {

// Typing, pasting and deleting in a masked edit run through mask_, which takes the shown text and
// returns a new text with a cursor; Apply hands both to the base edit. Without a mask the calls go
// to Edit unchanged. Text and SetText convert between the stored and the shown form, so the
// editing calls pass WindowText, not Text. SetEditMask reads the stored value before replacing
// mask_, because Text would otherwise read the old display with the new mask.
void MaskEdit::SetEditMask(const std::string& mask) {
    const std::string stored = Text();
    maskText_ = mask;
    mask_ = vcl::EditMask(mask);
    Edit::SetText(IsMasked() ? mask_.EditTextFor(stored) : stored);
}

std::string MaskEdit::Text() const { return IsMasked() ? mask_.StoredText(WindowText()) : WindowText(); }

void MaskEdit::SetText(const std::string& text) { Edit::SetText(IsMasked() ? mask_.EditTextFor(text) : text); }

// An empty text shows the mask's blank positions, as an edit cleared by the user does.
void MaskEdit::SetEditText(const std::string& text) {
    Edit::SetText(IsMasked() && text.empty() ? mask_.EditTextFor("") : text);
}

bool MaskEdit::IsBlank() const { return IsMasked() ? mask_.IsUnfilled(WindowText()) : WindowText().empty(); }

void MaskEdit::Apply(const vcl::EditMask::Edit& edit) { ReplaceText(edit.text, edit.cursor); }

void MaskEdit::DeleteSelection() {
    if (!IsMasked()) return Edit::DeleteSelection();
    if (SelLength() > 0) Apply(mask_.Delete(WindowText(), SelStart(), SelLength()));
}

void MaskEdit::InsertPasted(const std::string& text) {
    if (!IsMasked()) return Edit::InsertPasted(text);
    // The deletion and the typed characters build up in now, each Type starting from the cursor
    // the last accepted one returned, and reach the control in one Apply.
    vcl::EditMask::Edit now{WindowText(), SelStart()};
    if (SelLength() > 0) now = mask_.Delete(WindowText(), SelStart(), SelLength());
    for (const char32_t ch : utf8::Decode(text))
        if (const auto typed = mask_.Type(now.text, now.cursor, utf8::Encode(ch))) now = *typed;
    Apply(now);
}

void MaskEdit::KeyDown(Word& key, ShiftState shift) {
    if (ClipboardKey(key, shift)) {
        key = 0;
        return;
    }
    if (!IsMasked() || key != VK_DELETE) {
        Edit::KeyDown(key, shift);
        return;
    }
    // With no selection the length is 0, which max turns into one position; with three selected it
    // stays 3.
    if (!ReadOnly()) Apply(mask_.Delete(WindowText(), SelStart(), std::max(1, SelLength())));
}

void MaskEdit::KeyPress(char32_t& key) {
    if (!IsMasked()) {
        Edit::KeyPress(key);
        return;
    }
    if (ReadOnly()) return;
    if (key == 8) {
        Apply(SelLength() > 0 ? mask_.Delete(WindowText(), SelStart(), SelLength())
                              : mask_.Backspace(WindowText(), SelStart()));
        return;
    }
    // 8 was handled above; the other control characters, such as Enter's 13, do not reach the
    // mask.
    if (key < 32 || key == 127) return;
    // Typing over a selection clears it first; a character the mask refuses changes nothing.
    vcl::EditMask::Edit cleared{WindowText(), SelStart()};
    if (SelLength() > 0) cleared = mask_.Delete(WindowText(), SelStart(), SelLength());
    if (const auto typed = mask_.Type(cleared.text, cleared.cursor, utf8::Encode(key))) Apply(*typed);
}

}  // namespace vcl
