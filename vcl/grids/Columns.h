// The columns of a data-aware grid: which field each shows, how wide, its title, whether it can
// be typed in and whether it shows an edit button.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

class ClientDataSet;
class Field;
class TDBGridColumns;

// cbsAuto shows a button only where the field offers a pick list, which none of our fields do;
// cbsEllipsis shows the "..." button that raises the grid's edit-button event.
enum ColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

class TColumn {
public:
    explicit TColumn(std::string fieldName = {}) : fieldName_(std::move(fieldName)) {}
    TColumn(const TColumn&) = delete;
    TColumn& operator=(const TColumn&) = delete;

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name);
    // The field of the open table this column shows; nullptr while the table is closed or has
    // no field of that name.
    Field* GetField() const { return field_; }

    // Pixels; a column without an explicit width takes one from its field's size and title.
    int Width() const;
    void SetWidth(int width);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    ColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(ColumnButtonStyle style);
    bool ShowsEditButton() const { return buttonStyle_ == cbsEllipsis; }

    // The field's display label unless a caption was set for the column.
    std::string TitleCaption() const;
    void SetTitleCaption(std::string caption);

private:
    friend class TDBGridColumns;
    void Changed() const;

    const TDBGridColumns* owner_ = nullptr;
    std::string fieldName_;
    Field* field_ = nullptr;
    int width_ = 0;
    bool readOnly_ = false;
    bool visible_ = true;
    ColumnButtonStyle buttonStyle_ = cbsAuto;
    std::string title_;
};

// The declared columns of a grid, or, when none are declared, one column for each visible
// field of the open table.
class TDBGridColumns {
public:
    TColumn& Add(const std::string& fieldName = {});
    void Clear();
    int Count() const { return static_cast<int>(columns_.size()); }
    TColumn& operator[](int index) const { return *columns_[index]; }
    // Columns built from the table's fields rather than declared.
    bool IsDefault() const { return default_; }
    // The index of the column bound to `field`, or -1.
    int IndexOf(const Field* field) const;

    // Binds the columns to the fields of `table` (nullptr or closed: unbinds them).
    void Bind(ClientDataSet* table);

    // Raised when a column is added, removed or changes a property, so the grid can repaint.
    std::function<void()> OnChange;

private:
    friend class TColumn;
    TColumn& Append(const std::string& fieldName);
    void Changed() const;

    std::vector<std::unique_ptr<TColumn>> columns_;
    bool default_ = false;
    ClientDataSet* table_ = nullptr;  // the open table the columns are bound to
};

}  // namespace vcl
