// Editing an in-memory table: insert, edit, post, cancel, delete, field writes and the change log.
#include <algorithm>
#include <unordered_map>

#include "vcl/Exceptions.h"
#include "vcl/data/ClientDataSet.h"

namespace vcl {

void ClientDataSet::SetFieldValue(Field& field, Value value) {
    if (viewRow_ >= 0) Fail("Não é possível alterar um campo enquanto outra linha é mostrada.");
    if (!IsEditing(state_)) Fail("A tabela não está em modo de edição ou inclusão.");
    rows_[cursor_].values[field.Index()] = std::move(value);
    modified_ = true;
    NotifyRecordChanged(field);
}

void ClientDataSet::LeaveRow() {
    if (!IsEditing(state_)) return;
    NotifyUpdateData();  // a value still held by a control counts as a change
    if (modified_) Post();
    else Cancel();
}

void ClientDataSet::Insert() {
    RequireActive();
    LeaveRow();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    StartInsert(std::max(cursor_, 0));
}

void ClientDataSet::Append() {
    RequireActive();
    LeaveRow();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    StartInsert(RowCount());
}

void ClientDataSet::StartInsert(int position) {
    rows_.insert(rows_.begin() + position, StoredRow{Row(fields_.size()), nextRowId_++, 0});
    cursor_ = position;
    eof_ = bof_ = false;
    modified_ = false;
    SetState(dsInsert);
    NotifyDataSetChanged();
    Fire(AfterInsert);
    Fire(AfterScroll);
}

// On an empty table there is no row to change, so editing starts a new one, as controls expect
// when the user types into an empty grid.
void ClientDataSet::Edit() {
    RequireActive();
    if (IsEditing(state_)) return;
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    editOriginal_ = rows_[cursor_].values;
    modified_ = false;
    SetState(dsEdit);
    Fire(AfterEdit);
}

void ClientDataSet::CheckRequiredFields() const {
    for (const auto& field : fields_) {
        if (!field->Required()) continue;
        const Value& value = rows_[cursor_].values[field->Index()];
        const auto* text = std::get_if<std::string>(&value);
        if (IsNullValue(value) || (text && text->empty()))
            throw EDatabaseError("O campo '" + field->DisplayLabel() + "' deve ser informado.");
    }
}

void ClientDataSet::Post() {
    if (!IsEditing(state_)) Fail("A tabela não está em modo de edição ou inclusão.");
    NotifyUpdateData();
    Fire(BeforePost);
    if (!IsEditing(state_)) return;  // a before-post handler ended the edit itself
    CheckRequiredFields();
    const StoredRow& row = rows_[cursor_];
    if (state_ == dsInsert) changes_.LogInsert(row.id);
    else if (row.values != editOriginal_) changes_.LogUpdate(row.id, editOriginal_);
    editOriginal_.clear();
    modified_ = false;
    SetState(dsBrowse);
    NotifyDataSetChanged();
    Fire(AfterPost);
}

void ClientDataSet::Cancel() {
    if (!IsEditing(state_)) return;
    Fire(BeforeCancel);
    const bool wasInsert = state_ == dsInsert;
    if (wasInsert) {
        rows_.erase(rows_.begin() + cursor_);
        cursor_ = std::min(cursor_, RowCount() - 1);
        eof_ = bof_ = rows_.empty();
    } else {
        rows_[cursor_].values = std::move(editOriginal_);
    }
    editOriginal_.clear();
    modified_ = false;
    SetState(dsBrowse);
    NotifyDataSetChanged();
    Fire(AfterCancel);
    if (wasInsert) Fire(AfterScroll);
}

void ClientDataSet::Delete() {
    RequireActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0) Fail("Não há registro para excluir: a tabela está vazia.");
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    if (state_ == dsEdit) rows_[cursor_].values = std::move(editOriginal_);  // delete the row as it was posted
    StoredRow removed = std::move(rows_[cursor_]);
    rows_.erase(rows_.begin() + cursor_);
    changes_.LogDelete(removed.id, std::move(removed.values), removed.ordinal);
    cursor_ = std::min(cursor_, RowCount() - 1);
    eof_ = bof_ = rows_.empty();
    editOriginal_.clear();
    modified_ = false;
    SetState(dsBrowse);
    NotifyDataSetChanged();
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// ---- change log

const Row& ClientDataSet::PostedValues(int row) const {
    return row == cursor_ && state_ == dsEdit ? editOriginal_ : rows_[row].values;
}

ChangeSet ClientDataSet::Delta() const {
    ChangeSet delta{FieldDefs(), {}, {}};
    std::unordered_map<RowId, int> liveRows;  // logged rows still in the table, by id
    for (const ChangeLog::Entry& entry : changes_.Entries())
        if (entry.op != ChangeOp::Delete) liveRows.emplace(entry.row, -1);
    for (int i = 0; i < RowCount() && !liveRows.empty(); ++i)
        if (auto it = liveRows.find(rows_[i].id); it != liveRows.end()) it->second = i;
    for (const ChangeLog::Entry& entry : changes_.Entries()) {
        switch (entry.op) {
            case ChangeOp::Insert: delta.changes.push_back({ChangeOp::Insert, {}, PostedValues(liveRows[entry.row])}); break;
            case ChangeOp::Update:
                delta.changes.push_back({ChangeOp::Update, entry.original, PostedValues(liveRows[entry.row])});
                break;
            case ChangeOp::Delete: delta.changes.push_back({ChangeOp::Delete, entry.original, {}}); break;
        }
    }
    return delta;
}

void ClientDataSet::MergeChangeLog() {
    changes_.Clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].ordinal = i;
}

void ClientDataSet::CancelUpdates() {
    if (!Active()) return;
    Cancel();
    if (changes_.Count() == 0) return;
    // Undoing a deletion puts the cursor back on the row that was deleted, so that the user sees
    // it again and a repeated command acts on it, not on the neighbour the deletion moved to.
    const ChangeLog::Entry& last = changes_.Entries().back();
    const RowId current = last.op == ChangeOp::Delete ? last.row : cursor_ >= 0 ? rows_[cursor_].id : 0;

    std::unordered_map<RowId, const ChangeLog::Entry*> logged;
    for (const ChangeLog::Entry& entry : changes_.Entries()) logged.emplace(entry.row, &entry);
    std::erase_if(rows_, [&](StoredRow& row) {
        auto it = logged.find(row.id);
        if (it == logged.end()) return false;
        if (it->second->op == ChangeOp::Update) row.values = it->second->original;
        return it->second->op == ChangeOp::Insert;
    });
    // What remains is base data in its base order; deleted rows go back into their places.
    for (const ChangeLog::Entry& entry : changes_.Entries()) {
        if (entry.op != ChangeOp::Delete) continue;
        auto at = std::lower_bound(rows_.begin(), rows_.end(), entry.ordinal,
                                   [](const StoredRow& row, std::size_t ordinal) { return row.ordinal < ordinal; });
        rows_.insert(at, StoredRow{entry.original, entry.row, entry.ordinal});
    }
    changes_.Clear();

    const auto stay = std::find_if(rows_.begin(), rows_.end(), [current](const StoredRow& row) { return row.id == current; });
    cursor_ = stay != rows_.end() ? static_cast<int>(stay - rows_.begin()) : std::min(cursor_, RowCount() - 1);
    if (cursor_ < 0 && !rows_.empty()) cursor_ = 0;
    eof_ = bof_ = rows_.empty();
    NotifyDataSetChanged();
}

}  // namespace vcl
