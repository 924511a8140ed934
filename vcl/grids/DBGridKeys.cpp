// What the grid does with the keys, clicks and wheel turns the user gives it: moving between
// cells and rows, typing into cells, inserting, deleting, cancelling and the edit button.
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/controls/Utf8.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/grids/DBGrid.h"

namespace vcl {
namespace {

constexpr char32_t kBackspace = 8;

}  // namespace

bool DBGrid::WantsKey(Word key, ShiftState) const {
    if (key == VK_ESCAPE) return editor_.Visible() || TableEditing();  // Esc undoes the edit
    return key == VK_TAB && options_.Has(dgTabs);
}

void DBGrid::KeyDown(Word& key, ShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl);
    switch (key) {
    case VK_UP: RowUp(); break;
    case VK_DOWN: RowDown(); break;
    case VK_PRIOR: MoveRows(-VisibleRowCount()); break;
    case VK_NEXT: MoveRows(VisibleRowCount()); break;
    case VK_HOME: Home(ctrl); break;
    case VK_END: End(ctrl); break;
    case VK_LEFT:
        if (editor_.Visible() && editor_.Left()) EditorChanged();
        else MoveColumnBy(-1);
        break;
    case VK_RIGHT:
        if (editor_.Visible() && editor_.Right()) EditorChanged();
        else MoveColumnBy(1);
        break;
    case VK_TAB:
        if (!options_.Has(dgTabs)) break;
        if (shift.Contains(ssShift)) PriorCell();
        else NextCell();
        break;
    case VK_RETURN:
        if (ctrl) EditButton();
        else SetEditorMode(!EditorMode());
        break;
    case VK_F2: SetEditorMode(!EditorMode()); break;
    case VK_ESCAPE: PressEscape(); break;
    case VK_INSERT:
        if (shift.Empty() && CanModifyTable()) {
            WriteCell();
            DataSet()->Insert();
            CloseEditor();
        }
        break;
    case VK_DELETE:
        if (ctrl) {
            DeleteRow();
        } else if (editor_.Visible() && CanEditCell()) {
            EnsureEditing();
            if (editor_.Delete()) EditorChanged();
        }
        break;
    default: break;
    }
}

// Characters type into the cell; Enter, Tab, Esc and the other control characters are keys,
// handled on key-down.
void DBGrid::KeyPress(char32_t& key) {
    if (key < 0x20 && key != kBackspace) return;
    if (key == 0x7F || !CanEditCell()) return;
    EnsureEditing();  // a refused edit (a silent abort of the table) loses the character
    if (!editor_.Visible() && !OpenEditor(true)) return;
    const bool changed = key == kBackspace ? editor_.Backspace() : editor_.Type(utf8::Encode(key));
    if (changed) EditorChanged();
}

void DBGrid::PressEscape() {
    if (editor_.Modified()) {
        CloseEditor();  // first the typed text goes
        return;
    }
    CloseEditor();
    if (TableEditing()) DataSet()->Cancel();
}

// ---- rows ----------------------------------------------------------------------------------

// `distance` counts the rows as shown. The table posts the row it leaves, or drops a new row
// nobody typed in; the rows below a dropped one move up, so a move down is one row shorter.
void DBGrid::MoveRows(int distance) {
    if (!TableActive() || distance == 0) return;
    WriteCell();
    if (distance > 0 && UntouchedNewRow()) {
        CloseEditor();
        DataSet()->Cancel();
        --distance;
    }
    if (distance != 0) DataSet()->MoveBy(distance);
    CloseEditor();
    topRow_ = TopRow();
}

bool DBGrid::AtLastRow() const { return CurrentRow() >= RowCount() - 1; }

void DBGrid::RowUp() {
    // Up from a new row nobody typed in drops it and lands on the row above, the last one.
    if (UntouchedNewRow() && AtLastRow()) {
        CloseEditor();
        DataSet()->Cancel();
        return;
    }
    MoveRows(-1);
}

void DBGrid::RowDown() {
    if (!TableActive()) return;
    if (!AtLastRow()) {
        MoveRows(1);
        return;
    }
    if (CanModifyTable() && !UntouchedNewRow()) AppendRow();
}

void DBGrid::AppendRow() {
    WriteCell();
    DataSet()->Append();  // the table posts the row it leaves
    CloseEditor();
    topRow_ = TopRow();
}

void DBGrid::ToRow(int row) {
    if (CurrentRow() >= 0) MoveRows(row - CurrentRow());
}

// ---- cells ---------------------------------------------------------------------------------

void DBGrid::MoveColumnBy(int step) {
    const int column = NextVisibleColumn(selected_, step);
    if (column >= 0) ChangeColumn(column);
}

void DBGrid::Home(bool ctrl) {
    if (editor_.Visible()) {
        editor_.Home();
        EditorChanged();
    } else if (ctrl) {
        ToRow(0);
    } else {
        const int first = NextVisibleColumn(-1, 1);
        if (first >= 0) ChangeColumn(first);
    }
}

void DBGrid::End(bool ctrl) {
    if (editor_.Visible()) {
        editor_.End();
        EditorChanged();
    } else if (ctrl) {
        ToRow(RowCount() - 1);
    } else {
        const int last = NextVisibleColumn(columns_.Count(), -1);
        if (last >= 0) ChangeColumn(last);
    }
}

// Tab past the last column goes on at the first column of the next row, appending a row after
// the last one where the grid may. The column exit runs only when the column changes, so in a
// grid of one column this is a plain row move.
void DBGrid::NextCell() {
    const int next = NextVisibleColumn(selected_, 1);
    if (next >= 0) {
        ChangeColumn(next);
        return;
    }
    if (!TableActive()) return;
    const bool append = AtLastRow();
    if (append && (!CanModifyTable() || UntouchedNewRow())) return;
    const int first = NextVisibleColumn(-1, 1);
    WriteCell();
    if (first != selected_ && !RunColExit()) return;
    if (append) AppendRow();
    else MoveRows(1);
    if (first != selected_) EnterColumn(first);
}

void DBGrid::PriorCell() {
    const int prior = NextVisibleColumn(selected_, -1);
    if (prior >= 0) {
        ChangeColumn(prior);
        return;
    }
    if (CurrentRow() <= 0) return;
    const int last = NextVisibleColumn(columns_.Count(), -1);
    WriteCell();
    if (last != selected_ && !RunColExit()) return;
    RowUp();
    if (last != selected_) EnterColumn(last);
}

void DBGrid::EditButton() {
    if (selected_ < columns_.Count() && columns_[selected_].ShowsEditButton() && OnEditButtonClick)
        OnEditButtonClick(*this);
}

void DBGrid::DeleteRow() {
    if (!CanModifyTable()) return;
    ClientDataSet& table = *DataSet();
    if (table.IsEmpty() && table.State() != dsInsert) return;
    if (options_.Has(dgConfirmDelete) && Dialogs().Confirm("Excluir registro?") != mrYes) return;
    CloseEditor();
    table.Delete();
}

// ---- mouse ---------------------------------------------------------------------------------

// A click on a grid first gives it the focus; when the focus does not end here the click is lost.
bool DBGrid::TakeFocusForClick() {
    if (!EffectiveEnabled() || !Showing()) return false;
    if (!Focused()) SetFocus();
    return Focused();
}

void DBGrid::ClickCell(int row, int column) {
    Application().Run([&] {
        if (!TakeFocusForClick() || !TableActive()) return;
        const bool otherColumn = column >= 0 && column < columns_.Count() && column != selected_ &&
                                 columns_[column].Visible();
        const bool otherRow = row >= 0 && row < RowCount() && row != CurrentRow();
        WriteCell();
        if (otherColumn && !RunColExit()) return;
        if (otherRow) MoveRows(row - CurrentRow());
        if (otherColumn) EnterColumn(column);
        if (OnCellClick && column >= 0 && column < columns_.Count()) OnCellClick(columns_[column]);
    });
}

void DBGrid::ClickEditButton() {
    Application().Run([&] {
        if (TakeFocusForClick()) EditButton();
    });
}

void DBGrid::MouseWheel(int rows) {
    Application().Run([&] {
        if (EffectiveEnabled() && Showing()) MoveRows(rows);
    });
}

}  // namespace vcl
