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
constexpr int kFallbackWidth = 64;

// How many characters a field's values take on screen.
int DisplayChars(const Field& field) {
    switch (field.DataType()) {
    case FieldType::String: return std::max(field.Size(), 1);
    case FieldType::Float: return 10;
    case FieldType::DateTime: return 18;
    }
    return 10;
}

}  // namespace

int TColumn::Width() const {
    if (width_ > 0) return width_;
    if (!field_) return kFallbackWidth;
    const int chars = std::max(DisplayChars(*field_), utf8::Length(TitleCaption()));
    return chars * kCharWidth + kCellPadding;
}

std::string TColumn::TitleCaption() const {
    if (!title_.empty()) return title_;
    return field_ ? field_->DisplayLabel() : fieldName_;
}

TColumn& TDBGridColumns::Add(const std::string& fieldName) {
    if (default_) Clear();
    columns_.push_back(std::make_unique<TColumn>(fieldName));
    return *columns_.back();
}

void TDBGridColumns::Clear() {
    columns_.clear();
    default_ = false;
}

int TDBGridColumns::IndexOf(const Field* field) const {
    if (!field) return -1;
    for (int i = 0; i < Count(); ++i)
        if (columns_[i]->field_ == field) return i;
    return -1;
}

void TDBGridColumns::Bind(ClientDataSet* table) {
    const bool open = table && table->Active();
    if (default_ || columns_.empty()) {
        columns_.clear();
        if (open)
            for (Field& field : table->Fields())
                if (field.Visible()) columns_.push_back(std::make_unique<TColumn>(field.FieldName()));
        default_ = open;
    }
    for (auto& column : columns_) column->field_ = open ? table->FindField(column->fieldName_) : nullptr;
}

}  // namespace vcl
