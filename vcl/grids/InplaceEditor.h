// The text editor a grid shows over its current cell: the cell's edit text, a cursor, the
// field's edit mask, and whether the user has changed the text since it was shown.
#pragma once
#include <string>

#include "vcl/MaskText.h"

namespace vcl {

class InplaceEditor {
public:
    // Shows the editor on `fieldText` (the field's edit text). With `replaceAll` the whole text
    // counts as selected, so the next character typed replaces it; otherwise the cursor is at
    // the end. Without a mask, typing stops at `maxLength` characters (0: no limit).
    void Show(const std::string& fieldText, const std::string& editMask, bool replaceAll,
              int maxLength = 0);
    void Hide();
    // Shows the field's text again, keeping the editor open: what the field now holds wins.
    void Reload(const std::string& fieldText);

    bool Visible() const { return visible_; }
    bool Modified() const { return modified_; }
    // The text has reached its field; it counts as unchanged from now on.
    void MarkWritten() { modified_ = false; }

    // What the user sees, with the mask's literals and blanks.
    const std::string& Text() const { return text_; }
    int Cursor() const { return cursor_; }
    // What goes into the field: the mask's stored form, and empty when nothing is filled in.
    std::string FieldText() const;

    // Editing keys; each returns whether the text changed.
    bool Type(const std::string& ch);
    bool Backspace();
    bool Delete();

    // Cursor keys; Left and Right return false when the cursor is already at that edge, which is
    // where the grid takes over and moves to the next column.
    bool Left();
    bool Right();
    void Home();
    void End();

private:
    int Length() const;
    bool ClearSelection();
    bool Apply(const EditMask::Edit& edit);

    EditMask mask_;
    int maxLength_ = 0;
    std::string text_;
    int cursor_ = 0;
    bool replaceAll_ = false;
    bool visible_ = false;
    bool modified_ = false;
};

}  // namespace vcl
