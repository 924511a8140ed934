// The in-memory table: rows loaded from a data packet and changed by the user, with browse, edit
// and insert states, events, locate, and a change log that becomes the change set sent back.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Value.h"
#include "vcl/data/ChangeLog.h"
#include "vcl/data/DataSetState.h"
#include "vcl/data/Field.h"
#include "vcl/data/Packet.h"

namespace vcl {

class DataSource;

enum LocateOption { loCaseInsensitive };

class LocateOptions {
public:
    LocateOptions() = default;
    LocateOptions(std::initializer_list<LocateOption> options);
    bool Has(LocateOption option) const { return (bits_ & (1u << option)) != 0; }

private:
    unsigned bits_ = 0;
};

// Event rules:
// - after-scroll follows every change of the current row: opening with rows (not an empty
//   open), a move that lands on another row (First on the first row raises nothing), a found
//   Locate (even on the row already current), Insert/Append, Delete (also when the table becomes
//   empty) and the Cancel of an insert. Before-scroll precedes it, except on Cancel and open.
// - A before-event that throws stops its operation; the table stays in the state it had.
// - Leaving a row in edit or insert state (a move, a Locate, an Insert) posts it when a field was
//   written and cancels it otherwise.
// - Edit on an empty table starts an insert instead; Post in browse state is an error, Cancel in
//   browse state does nothing; Delete in insert state cancels the insert.
class ClientDataSet {
public:
    using Event = std::function<void(ClientDataSet&)>;

    explicit ClientDataSet(std::string name = {});
    virtual ~ClientDataSet();  // queries build on the table
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    const std::string& Name() const { return name_; }

    // Declared fields, added while the table is closed. A table without declared fields takes
    // them from the first packet it loads and keeps them from then on.
    Field& AddField(const std::string& name, FieldType type, int size = 0);
    // Names are matched without regard to letter case. FieldByName throws when there is none.
    Field& FieldByName(std::string_view name) const;
    Field* FindField(std::string_view name) const;
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    auto Fields() const {
        return fields_ | std::views::transform([](const std::unique_ptr<Field>& f) -> Field& { return *f; });
    }
    std::vector<FieldDef> FieldDefs() const;

    // Replaces the whole content: a table already open is closed first (after-close; a pending
    // edit is dropped without cancel events), then it opens on the first row. Closing and opening
    // again lets the data sources raise their state changes, so commands follow the new rows.
    // Packet fields are matched to the table's fields by name (extra packet fields are ignored);
    // a table field missing from the packet, a type that differs or a malformed row is an error,
    // and then the table is left as it was. Text sizes are not checked on load: the rows are the
    // server's, and only what is typed is held to the field size.
    void LoadFromPacket(const DataPacket& packet);
    void LoadFromPacket(DataPacket&& packet);
    // A packet checked already, by its reader, is loaded without a second check.
    void LoadFromPacket(CheckedPacket&& packet);
    // Opens empty (nothing when already open). Needs fields.
    void Open();
    // Drops the rows, the pending edit and the change log.
    void Close();
    bool Active() const { return state_ != dsInactive; }
    DataSetState State() const { return state_; }

    // Posted rows; a new row not yet posted is not counted (nor by IsEmpty).
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1-based position of the current row; 0 when there is none.
    int RecNo() const { return cursor_ + 1; }

    void First();
    void Last();
    void Next();
    void Prior();
    // Moves up to `distance` rows; returns how many it moved (negative backwards).
    int MoveBy(int distance);
    // True after trying to move past the last (first) row, after Last (First), or when empty.
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // The first row whose listed fields ("F1;F2") equal the values, converted to each field's type;
    // on success it becomes current, otherwise the cursor stays.
    bool Locate(std::string_view keyFields, const std::vector<Value>& values, LocateOptions options = {});

    // A new row before the current one (Insert) or after the last one (Append).
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // A field of the row in edit or insert state has been written.
    bool Modified() const { return modified_; }

    int ChangeCount() const { return changes_.Count(); }
    // The logged changes in the order they were first made, over the table's own fields.
    ChangeSet Delta() const;
    // Accepts the logged changes as the table's base data.
    void MergeChangeLog();
    // Undoes every logged change: inserted rows go, changed rows get their values back, deleted
    // rows come back in their places. A row in edit or insert state is cancelled first.
    void CancelUpdates();

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Rows as a grid shows them: the posted rows plus a new row in insert state, which stands at
    // RowIndex() while it is current.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int RowIndex() const { return cursor_; }
    // The display text of a field in the given row (0-based, of RowCount), without moving the
    // cursor: get-text handlers see that row through every field of the table.
    std::string DisplayTextAt(int row, const Field& field) const;

    Event BeforeInsert, AfterInsert;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;
    Event AfterOpen, AfterClose;

private:
    friend class Field;
    friend class DataSource;

    struct StoredRow {
        Row values;
        RowId id;
        std::size_t ordinal;  // position in the base data, which CancelUpdates restores
    };

    // Field access for Field.
    const Value& FieldValue(int index) const;
    void SetFieldValue(Field& field, Value value);

    [[noreturn]] void Fail(const std::string& message) const;
    void RequireActive() const;
    void Fire(const Event& event);
    void SetState(DataSetState state);
    std::vector<int> MapPacketFields(const std::vector<FieldDef>& defs) const;
    void InstallRows(std::vector<StoredRow> rows);
    void LeaveRow();
    void MoveTo(int row, bool eof, bool bof);
    void StartInsert(int position);
    void CheckRequiredFields() const;
    const Row& PostedValues(int row) const;

    // Telling the data sources (nothing while the controls are disabled).
    template <class Call> void Tell(Call call);
    void NotifyState();
    void NotifyDataSetChanged();
    void NotifyRecordChanged(Field& field);
    void NotifyScrolled(int distance);
    void NotifyUpdateData();
    void AttachSource(DataSource* source);
    void DetachSource(DataSource* source);

    std::string name_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<StoredRow> rows_;
    int cursor_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    DataSetState state_ = dsInactive;
    bool modified_ = false;
    Row editOriginal_;  // values of the row in edit state as they were posted
    ChangeLog changes_;
    RowId nextRowId_ = 1;
    int disableCount_ = 0;
    mutable int viewRow_ = -1;  // the row DisplayTextAt shows to fields and handlers
    std::vector<DataSource*> sources_;
};

}  // namespace vcl
