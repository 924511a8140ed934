// The data-aware grid: its link to the table, its columns and selection, the way the cell
// editor's text reaches the field, leaving the grid, and the rows it draws.
#include "vcl/grids/DBGrid.h"

#include <algorithm>

#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/data/Field.h"
#include "vcl/grids/ScopedFlag.h"

namespace vcl {

// How the grid follows its table.
class DBGrid::Link : public DataLink {
public:
    explicit Link(DBGrid& grid) : grid_(grid) {}
    void ActiveChanged() override { grid_.TableOpenedOrClosed(); }
    void DataSetChanged() override { grid_.RowsChanged(); }
    void RecordChanged(Field* field) override { grid_.FieldChanged(field); }
    void EditingChanged() override { grid_.EditingChanged(); }
    void UpdateData() override { grid_.WriteCell(); }
    void DataSetScrolled(int) override {
        grid_.CloseEditor();
        grid_.RowsChanged();
    }

private:
    DBGrid& grid_;
};

DBGrid::DBGrid(Component* owner)
    : WinControl(owner), link_(std::make_unique<Link>(*this)), self_(std::make_shared<DBGrid*>(this)) {
    columns_.OnChange = [this] {
        HookFields();
        Changed(Change::State);
    };
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetColor(clWindow);
}

// The link leaves its data source when it is destroyed, without telling the grid any more.
DBGrid::~DBGrid() { *self_ = nullptr; }

DataSource* DBGrid::GetDataSource() const { return link_->GetDataSource(); }

void DBGrid::SetDataSource(DataSource* source) { link_->SetDataSource(source); }

ClientDataSet* DBGrid::DataSet() const { return link_->DataSet(); }

void DBGrid::SetOptions(GridOptions options) {
    options_ = options;
    if (!options_.Has(dgEditing)) CloseEditor();
    Changed(Change::Appearance);
}

void DBGrid::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (readOnly_) CloseEditor();
    Changed(Change::State);
}

void DBGrid::SetTitleFont(const vcl::Font& font) {
    titleFont_ = font;
    Changed(Change::Appearance);
}

// ---- following the table -------------------------------------------------------------------

void DBGrid::TableOpenedOrClosed() {
    CloseEditor();
    columns_.Bind(TableActive() ? DataSet() : nullptr);
    HookFields();
    selected_ = std::clamp(selected_, 0, std::max(columns_.Count() - 1, 0));
    if (columns_.Count() > 0 && !columns_[selected_].Visible())
        selected_ = std::max(NextVisibleColumn(-1, 1), 0);
    topRow_ = TopRow();
    Changed(Change::State);
}

void DBGrid::RowsChanged() {
    if (!TableEditing()) CloseEditor();
    topRow_ = TopRow();
    Changed(Change::Repaint);
}

void DBGrid::FieldChanged(Field* field) {
    Field* selected = SelectedField();
    if (editor_.Visible() && !writing_ && selected && (!field || field == selected)) {
        // A value set from code (a search filling the row) replaces what the editor showed.
        editor_.Reload(selected->Text());
        Changed(Change::Text);
    }
    Changed(Change::Repaint);
}

void DBGrid::EditingChanged() {
    if (!TableEditing()) CloseEditor();
    Changed(Change::State);
}

// Focusing one of the grid's fields (a check that failed on it) focuses the grid on its column.
void DBGrid::HookFields() {
    for (int i = 0; i < columns_.Count(); ++i) {
        Field* field = columns_[i].GetField();
        if (!field) continue;
        field->FocusControlHook = [grid = self_](Field& f) {
            if (*grid) (*grid)->FocusField(f);
        };
    }
}

void DBGrid::FocusField(const Field& field) {
    if (!Focused() && CanFocus()) SetFocus();
    SetSelectedField(&field);
}

bool DBGrid::TableActive() const { return link_->Active(); }

bool DBGrid::TableEditing() const { return link_->Editing(); }

// ---- columns and selection -----------------------------------------------------------------

Field* DBGrid::ColumnField(int column) const {
    if (!TableActive() || column < 0 || column >= columns_.Count()) return nullptr;
    return columns_[column].GetField();
}

Field* DBGrid::SelectedField() const { return ColumnField(selected_); }

void DBGrid::SetSelectedField(const Field* field) {
    const int index = columns_.IndexOf(field);
    if (index >= 0) SetSelectedIndex(index);
}

void DBGrid::SetSelectedIndex(int index) {
    if (columns_.Count() == 0) {
        selected_ = std::max(index, 0);
        return;
    }
    ChangeColumn(std::clamp(index, 0, columns_.Count() - 1));
}

// The next visible column from `from` in the direction of `step`, or -1 at the edge.
int DBGrid::NextVisibleColumn(int from, int step) const {
    for (int c = from + step; c >= 0 && c < columns_.Count(); c += step)
        if (columns_[c].Visible()) return c;
    return -1;
}

// True when the selected column may be left; false when the handler chose another column.
bool DBGrid::RunColExit() {
    if (inColExit_ || !OnColExit) return true;
    const int before = selected_;
    {
        ScopedFlag running(inColExit_);
        OnColExit(*this);
    }
    return selected_ == before;
}

void DBGrid::EnterColumn(int column) {
    CloseEditor();
    selected_ = column;
    Changed(Change::State);
    if (OnColEnter) OnColEnter(*this);
}

void DBGrid::ChangeColumn(int column) {
    if (column == selected_) return;
    WriteCell();
    if (!RunColExit()) return;
    EnterColumn(column);
}

// ---- the cell editor -----------------------------------------------------------------------

bool DBGrid::CanModifyTable() const {
    return options_.Has(dgEditing) && !readOnly_ && TableActive();
}

bool DBGrid::CanEditCell() const {
    const Field* field = SelectedField();
    return CanModifyTable() && field && !field->ReadOnly() && !columns_[selected_].ReadOnly();
}

bool DBGrid::UntouchedNewRow() const {
    const ClientDataSet* table = DataSet();
    return TableActive() && table->State() == dsInsert && !table->Modified() && !editor_.Modified();
}

void DBGrid::EnsureEditing() {
    if (!TableEditing()) DataSet()->Edit();
}

bool DBGrid::OpenEditor(bool replaceAll) {
    if (!CanEditCell()) return false;
    const Field& field = *SelectedField();
    const int maxLength = field.DataType() == FieldType::String ? field.Size() : 0;
    editor_.Show(field.Text(), field.EditMask(), replaceAll, maxLength);
    Changed(Change::State);
    return true;
}

void DBGrid::CloseEditor() {
    if (!editor_.Visible()) return;
    editor_.Hide();
    Changed(Change::State);
}

void DBGrid::SetEditorMode(bool on) {
    if (on == editor_.Visible()) return;
    if (on) {
        OpenEditor(false);
        return;
    }
    WriteCell();
    CloseEditor();
}

// Only text the user changed is written, so that a cell merely passed through never runs the
// field's set-text handler nor marks the row as changed.
void DBGrid::WriteCell() {
    if (writing_ || !editor_.Visible() || !editor_.Modified()) return;
    Field* field = SelectedField();
    if (!field) return;
    ScopedFlag writing(writing_);
    field->SetText(editor_.FieldText());
    editor_.MarkWritten();
}

void DBGrid::EditorChanged() { Changed(Change::Text); }

// ---- leaving the grid ----------------------------------------------------------------------

void DBGrid::DoExit() {
    if (options_.Has(dgCancelOnExit) && UntouchedNewRow()) {
        CloseEditor();
        DataSet()->Cancel();
    } else {
        WriteCell();  // a text the field refuses keeps the focus here
    }
    CloseEditor();
    WinControl::DoExit();
}

// ---- drawing -------------------------------------------------------------------------------

int DBGrid::RowCount() const { return TableActive() ? DataSet()->RowCount() : 0; }

int DBGrid::CurrentRow() const { return RowCount() > 0 ? DataSet()->RowIndex() : -1; }

int DBGrid::VisibleRowCount() const {
    int height = Height();
    if (BorderStyle() == bsSingle) height -= 4;
    if (options_.Has(dgTitles)) height -= kRowHeight;
    return std::max(height / kRowHeight, 1);
}

int DBGrid::TopRow() const {
    const int visible = VisibleRowCount();
    int top = std::clamp(topRow_, 0, std::max(RowCount() - visible, 0));
    const int current = CurrentRow();
    if (current >= 0 && current < top) top = current;
    if (current >= top + visible) top = current - visible + 1;
    return top;
}

std::string DBGrid::CellText(int row, int column) const {
    const Field* field = ColumnField(column);
    if (!field || row < 0 || row >= RowCount()) return {};
    return DataSet()->DisplayTextAt(row, *field);
}

}  // namespace vcl
