// A field of an in-memory table: its definition, display properties, handlers, and typed access
// to its value in the table's current row.
#pragma once
#include <functional>
#include <string>

#include "vcl/DateTime.h"
#include "vcl/Value.h"

namespace vcl {

class ClientDataSet;

class Field {
public:
    Field(ClientDataSet& dataSet, int index, std::string name, FieldType type, int size);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    ClientDataSet& DataSet() const { return dataSet_; }
    int Index() const { return index_; }
    const std::string& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }

    // The column title; the field name while no label is set.
    const std::string& DisplayLabel() const { return label_.empty() ? name_ : label_; }
    void SetDisplayLabel(std::string label) { label_ = std::move(label); }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // Read-only stops the controls from changing the field; code may still write it, as the
    // screens fill hidden and read-only columns themselves before a post.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // A required field must hold a value (a non-empty text) when its row is posted.
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // A FormatFloat picture for the display text of a number field, such as "#,##0.00".
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(std::string mask) { editMask_ = std::move(mask); }

    // Replaces the text shown (displayText true) or edited (false).
    std::function<void(Field& field, std::string& text, bool displayText)> OnGetText;
    // Stores typed text in place of the default conversion.
    std::function<void(Field& field, const std::string& text)> OnSetText;
    // Set by the control that shows the field; FocusControl calls it.
    std::function<void(Field& field)> FocusControlHook;

    // Moves the input focus to the control that shows the field (nothing when none is attached).
    void FocusControl();

    // Reading gives the value of the current row (null, "", 0 on an empty table).
    vcl::Value Value() const;
    bool IsNull() const;
    std::string AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    TDateTime AsDateTime() const;

    // Writing needs the table in edit or insert state. Values are converted to the field's type;
    // a text too long for the field, a non-number for a number field or a non-date for a date
    // field is an EDatabaseError. Empty text stores null in a number or date field.
    void SetValue(const vcl::Value& value);
    void SetAsString(const std::string& text);
    void SetAsFloat(double value);
    void SetAsDateTime(TDateTime value);
    void Clear();

    // What a control shows: the get-text handler's text, else the display format for numbers
    // ("1.234,56") and dd/mm/yyyy for dates.
    std::string DisplayText() const;
    // What a control edits: the get-text handler's text, else numbers without grouping ("1234,56").
    std::string Text() const;
    // Typed text: through the set-text handler when there is one, else as SetAsString.
    void SetText(const std::string& text);

private:
    ClientDataSet& dataSet_;
    int index_;
    std::string name_;
    FieldType type_;
    int size_;
    std::string label_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    std::string displayFormat_;
    std::string editMask_;
};

}  // namespace vcl
