// The masked edit: an edit whose typing follows an edit mask ("pattern;save-literals;blank").
// Text is the stored value (without literals when save-literals is 0); EditText is what the
// user sees, with literals and blank characters.
#pragma once
#include <string>

#include "vcl/MaskText.h"
#include "vcl/controls/Edit.h"

namespace vcl {

class MaskEdit : public Edit {
public:
    explicit MaskEdit(Component* owner = nullptr) : Edit(owner) {}

    const std::string& EditMask() const { return maskText_; }
    // Keeps the value: the stored text is shown again under the new mask.
    void SetEditMask(const std::string& mask);
    bool IsMasked() const { return !mask_.IsEmpty(); }

    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::string EditText() const { return WindowText(); }
    void SetEditText(const std::string& text);
    // No input position filled in (only blanks and literals).
    bool IsBlank() const;

protected:
    void KeyDown(Word& key, ShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DeleteSelection() override;
    // Types the text's characters one by one: what the mask refuses is left out.
    void InsertPasted(const std::string& text) override;

private:
    void Apply(const vcl::EditMask::Edit& edit);

    std::string maskText_;
    vcl::EditMask mask_;
};

}  // namespace vcl
