// The data-aware grid: shows a table's rows through a data source, lets the user type into its
// cells and moves the table's cursor as the user moves between rows.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "vcl/controls/Control.h"
#include "vcl/grids/Columns.h"
#include "vcl/grids/InplaceEditor.h"

namespace vcl {

class ClientDataSet;
class DataSource;
class Field;

enum GridOption {
    dgEditing,              // cells can be typed in
    dgTitles,               // a title row over the columns
    dgIndicator,            // a narrow column that marks the current row
    dgColumnResize,         // the user may drag column widths
    dgColLines,
    dgRowLines,
    dgTabs,                 // Tab and Shift+Tab move between cells instead of leaving the grid
    dgAlwaysShowSelection,  // the current cell stays marked while the grid has no focus
    dgConfirmDelete,        // Ctrl+Delete asks before deleting the row
    dgCancelOnExit,         // leaving the grid drops a new row the user has not changed
};

class GridOptions {
public:
    constexpr GridOptions() = default;
    constexpr GridOptions(std::initializer_list<GridOption> options) {
        for (GridOption o : options) bits_ |= 1u << o;
    }
    constexpr bool Has(GridOption option) const { return (bits_ & (1u << option)) != 0; }
    constexpr GridOptions& Include(GridOption option) { bits_ |= 1u << option; return *this; }
    constexpr GridOptions& Exclude(GridOption option) { bits_ &= ~(1u << option); return *this; }
    friend constexpr bool operator==(GridOptions, GridOptions) = default;

private:
    unsigned bits_ = 0;
};

// Behaviour the user relies on:
// - A character typed in a cell puts the table into edit state (insert on an empty table) and
//   opens the cell editor on the field's edit text, which the character replaces. F2 and Enter
//   open the editor with the cursor at the end (the table enters edit state at the first
//   change) and close it again. Read-only columns or fields, a read-only grid or a grid without
//   dgEditing take no typing.
// - The editor's text goes into the field through Field::SetText, and only when the user changed
//   it: when the cell is left (another column, another row, leaving the grid) and whenever the
//   table posts (DataLink::UpdateData). A text the field refuses keeps the cursor where it is.
// - Column exit (OnColExit) runs whenever the selected column is about to change, by the user or
//   by setting SelectedIndex from code, after the cell has been written; an exception cancels the
//   change and passes on. A handler that changes SelectedIndex itself gets no second column exit
//   and its choice stands. A pure row move runs no column exit.
// - Moving to another row lets the table post the row left. Tab past the last column goes on at
//   the first column of the next row, appending a row after the last one where the grid may.
// - Leaving the grid writes the cell (a refused text keeps the focus here) or, with
//   dgCancelOnExit, drops a new row nobody has changed.
// - Esc first throws away the text being typed; pressed again (or with nothing typed) it cancels
//   the row.
class DBGrid : public WinControl {
public:
    explicit DBGrid(Component* owner = nullptr);
    ~DBGrid() override;

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* source);
    // The table behind the data source, or nullptr.
    ClientDataSet* DataSet() const;

    // Declared columns, or one per visible field while none are declared.
    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }

    GridOptions Options() const { return options_; }
    void SetOptions(GridOptions options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    const vcl::Font& TitleFont() const { return titleFont_; }
    void SetTitleFont(const vcl::Font& font);

    // The selected column (an index into Columns()); see the column-exit rule above.
    int SelectedIndex() const { return selected_; }
    void SetSelectedIndex(int index);
    // The field of the selected column, or nullptr.
    Field* SelectedField() const;
    // Selects the column bound to `field`, when there is one.
    void SetSelectedField(const Field* field);

    // The cell editor is open on the selected cell.
    bool EditorMode() const { return editor_.Visible(); }
    void SetEditorMode(bool on);
    // What the editor shows, for drawing it.
    const InplaceEditor& Editor() const { return editor_; }

    // Drawing: rows are the table's rows, 0-based (a new row in insert state among them).
    static constexpr int kRowHeight = 17;
    static constexpr int kIndicatorWidth = 11;
    int RowCount() const;
    // The table's current row, or -1.
    int CurrentRow() const;
    // The first row shown; the current row is always among the visible ones.
    int TopRow() const;
    // Whole rows that fit below the title row.
    int VisibleRowCount() const;
    // The display text of a cell, read without moving the table's cursor.
    std::string CellText(int row, int column) const;

    // User actions, each run through the application's user-action entry. A click focuses the
    // grid, then moves to the row (posting the one left) and the column (with column exit).
    void ClickCell(int row, int column);
    // The ellipsis button of the selected cell.
    void ClickEditButton();
    // The mouse wheel: moves the current row.
    void MouseWheel(int rows);

    bool WantsKey(Word key, ShiftState shift) const override;
    bool FocusOnClick() const override { return true; }

    NotifyEvent OnColEnter;
    NotifyEvent OnColExit;
    NotifyEvent OnEditButtonClick;
    std::function<void(TColumn& column)> OnCellClick;

protected:
    void KeyDown(Word& key, ShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DoExit() override;

private:
    class Link;
    friend class Link;

    // Data link reactions.
    void TableOpenedOrClosed();
    void RowsChanged();
    void FieldChanged(Field* field);
    void EditingChanged();
    void HookFields();
    void FocusField(const Field& field);

    // The table is open (and its data source enabled); it is in edit or insert state.
    bool TableActive() const;
    bool TableEditing() const;

    // Cells and the editor.
    Field* ColumnField(int column) const;
    bool CanEditCell() const;
    bool CanModifyTable() const;
    bool UntouchedNewRow() const;
    void EnsureEditing();
    bool OpenEditor(bool replaceAll);
    void CloseEditor();
    void WriteCell();
    void EditorChanged();

    // Moving.
    int NextVisibleColumn(int from, int step) const;
    bool RunColExit();
    void EnterColumn(int column);
    void ChangeColumn(int column);
    void MoveRows(int distance);
    bool AtLastRow() const;
    void AppendRow();
    void NextCell();
    void PriorCell();
    void RowUp();
    void RowDown();
    void ToRow(int row);
    void MoveColumnBy(int step);
    void Home(bool ctrl);
    void End(bool ctrl);
    void EditButton();
    void DeleteRow();
    void PressEscape();
    bool TakeFocusForClick();

    std::unique_ptr<Link> link_;
    TDBGridColumns columns_;
    InplaceEditor editor_;
    GridOptions options_{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                         dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
    bool readOnly_ = false;
    vcl::Font titleFont_;
    int selected_ = 0;
    int topRow_ = 0;
    bool inColExit_ = false;
    bool writing_ = false;
    // Shared with the focus hooks set on the fields, so that a hook outliving the grid does
    // nothing.
    std::shared_ptr<DBGrid*> self_;
};

}  // namespace vcl
