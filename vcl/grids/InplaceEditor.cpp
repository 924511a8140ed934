// The grid's in-place editor: all text operations go through the edit-mask engine, which edits
// plainly when the field has no mask.
#include "vcl/grids/InplaceEditor.h"

#include "vcl/controls/Utf8.h"

namespace vcl {

void InplaceEditor::Show(const std::string& fieldText, const std::string& editMask,
                         bool replaceAll, int maxLength) {
    mask_ = EditMask(editMask);
    maxLength_ = maxLength;
    visible_ = true;
    Reload(fieldText);
    replaceAll_ = replaceAll;
}

void InplaceEditor::Hide() {
    visible_ = false;
    modified_ = false;
    replaceAll_ = false;
    text_.clear();
    cursor_ = 0;
}

void InplaceEditor::Reload(const std::string& fieldText) {
    text_ = mask_.EditTextFor(fieldText);
    cursor_ = Length();
    replaceAll_ = false;
    modified_ = false;
}

std::string InplaceEditor::FieldText() const {
    if (!mask_.IsEmpty() && mask_.IsUnfilled(text_)) return "";
    return mask_.StoredText(text_);
}

int InplaceEditor::Length() const { return mask_.IsEmpty() ? utf8::Length(text_) : mask_.Length(); }

bool InplaceEditor::Apply(const EditMask::Edit& edit) {
    const bool changed = edit.text != text_;
    text_ = edit.text;
    cursor_ = edit.cursor;
    modified_ = modified_ || changed;
    return changed;
}

// Deleting the selected whole text, the first step of any edit made while it is selected.
bool InplaceEditor::ClearSelection() {
    if (!replaceAll_) return false;
    replaceAll_ = false;
    return Apply(mask_.Delete(text_, 0, Length()));
}

bool InplaceEditor::Type(const std::string& ch) {
    // With the whole text selected the character replaces it; one the mask refuses changes
    // nothing, the selection included.
    std::string base = text_;
    int at = cursor_;
    if (replaceAll_) {
        base = mask_.Delete(text_, 0, Length()).text;
        at = 0;
    }
    const auto edit = mask_.Type(base, at, ch);
    if (!edit) return false;
    if (mask_.IsEmpty() && maxLength_ > 0 && utf8::Length(edit->text) > maxLength_) return false;
    replaceAll_ = false;
    return Apply(*edit);
}

bool InplaceEditor::Backspace() {
    if (ClearSelection()) return true;
    return Apply(mask_.Backspace(text_, cursor_));
}

bool InplaceEditor::Delete() {
    if (ClearSelection()) return true;
    return Apply(mask_.Delete(text_, cursor_, 1));
}

bool InplaceEditor::Left() {
    if (replaceAll_) {
        replaceAll_ = false;
        cursor_ = 0;
        return true;
    }
    if (cursor_ == 0) return false;
    --cursor_;
    return true;
}

bool InplaceEditor::Right() {
    if (replaceAll_) {
        replaceAll_ = false;
        cursor_ = Length();
        return true;
    }
    if (cursor_ >= Length()) return false;
    ++cursor_;
    return true;
}

void InplaceEditor::Home() {
    replaceAll_ = false;
    cursor_ = 0;
}

void InplaceEditor::End() {
    replaceAll_ = false;
    cursor_ = Length();
}

}  // namespace vcl
