// Column binding and the default column widths of data-aware grids.
#include "vcl/grids/Columns.h"

#include <algorithm>

#include "vcl/controls/Utf8.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/Field.h"

namespace vcl {
namespace {

// Pixel sizes of the grid's default font ("MS Sans Serif", 8 points) at 96 dpi.
constexpr int kCharWidth = 6;
constexpr int kCellPadding = 4;
// Used when a column has neither a width of its own nor a bound field.
constexpr int kFallbackWidth = 64;

// How many characters a field's values take on screen.
int DisplayChars(const Field& field) {
    switch (field.DataType()) {
    // A String field without a size counts as one character, which leaves the title to decide the
    // width.
    case FieldType::String: return std::max(field.Size(), 1);
    case FieldType::Float: return 10;
    case FieldType::DateTime: return 18;
    }
    return 10;
}

}  // namespace

// A positive set width wins. Otherwise the longer of values and title counts: a Float field titled
// "Valor" gives max(10, 5) * 6 + 4 = 64 pixels.
int TColumn::Width() const {
    if (width_ > 0) return width_;
    if (!field_) return kFallbackWidth;
    const int chars = std::max(DisplayChars(*field_), utf8::Length(TitleCaption()));
    return chars * kCharWidth + kCellPadding;
}

void TColumn::Changed() const {
    if (owner_) owner_->Changed();
}

void TColumn::SetFieldName(std::string name) {
    fieldName_ = std::move(name);
    // Without an open table the new name waits for Bind to look it up.
    if (owner_ && owner_->table_) field_ = owner_->table_->FindField(fieldName_);
    Changed();
}

void TColumn::SetWidth(int width) {
    width_ = width;
    Changed();
}

void TColumn::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Changed();
}

void TColumn::SetVisible(bool visible) {
    visible_ = visible;
    Changed();
}

void TColumn::SetButtonStyle(ColumnButtonStyle style) {
    if (style == buttonStyle_) return;
    buttonStyle_ = style;
    Changed();
}

void TColumn::SetTitleCaption(std::string caption) {
    title_ = std::move(caption);
    Changed();
}

std::string TColumn::TitleCaption() const {
    if (!title_.empty()) return title_;
    return field_ ? field_->DisplayLabel() : fieldName_;
}

void TDBGridColumns::Changed() const {
    if (OnChange) OnChange();
}

// Raises no change and leaves default_ alone, so Bind can build the default columns with it. The
// reference survives later appends because each column has its own allocation, but not a Clear.
TColumn& TDBGridColumns::Append(const std::string& fieldName) {
    columns_.push_back(std::make_unique<TColumn>(fieldName));
    TColumn& column = *columns_.back();
    column.owner_ = this;
    if (table_) column.field_ = table_->FindField(fieldName);
    return column;
}

// Declaring a column replaces the columns made from the fields.
TColumn& TDBGridColumns::Add(const std::string& fieldName) {
    if (default_) Clear();
    TColumn& column = Append(fieldName);
    Changed();
    return column;
}

void TDBGridColumns::Clear() {
    columns_.clear();
    // Columns added after this count as declared, so Bind keeps them.
    default_ = false;
    Changed();
}

int TDBGridColumns::IndexOf(const Field* field) const {
    // Unbound columns hold a null field_, so a null argument would otherwise match the first of
    // them.
    if (!field) return -1;
    for (int i = 0; i < Count(); ++i)
        if (columns_[i]->field_ == field) return i;
    return -1;
}

// A closed table is treated like none. Default columns are rebuilt from the visible fields on each
// call, while declared columns stay and are only bound again. OnChange is not raised here.
void TDBGridColumns::Bind(ClientDataSet* table) {
    const bool open = table && table->Active();
    table_ = open ? table : nullptr;
    if (default_ || columns_.empty()) {
        columns_.clear();
        if (open)
            for (Field& field : table->Fields())
                if (field.Visible()) Append(field.FieldName());
        default_ = open;
    }
    // Declared columns need this pass to find their fields by name, or to drop the pointers when
    // the table closes.
    for (auto& column : columns_) column->field_ = table_ ? table_->FindField(column->fieldName_) : nullptr;
}

}  // namespace vcl
