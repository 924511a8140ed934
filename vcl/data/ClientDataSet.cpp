// The in-memory table: fields, loading, opening and closing, and what it tells its data sources.
#include "vcl/data/ClientDataSet.h"

#include <algorithm>

#include "vcl/Exceptions.h"
#include "vcl/SameText.h"
#include "vcl/data/DataSource.h"

namespace vcl {

LocateOptions::LocateOptions(std::initializer_list<LocateOption> options) {
    // The enum value is the bit position, the same mapping Has() tests; loCaseInsensitive is 0 and
    // sets bit 0.
    for (LocateOption option : options) bits_ |= 1u << option;
}

ClientDataSet::ClientDataSet(std::string name) : name_(std::move(name)) {}

ClientDataSet::~ClientDataSet() {
    for (DataSource* source : sources_) source->TableDestroyed();
}

void ClientDataSet::Fail(const std::string& message) const {
    throw EDatabaseError(name_.empty() ? message : name_ + ": " + message);
}

void ClientDataSet::RequireActive() const {
    if (!Active()) Fail("Operação não permitida: a tabela está fechada.");
}

void ClientDataSet::Fire(const Event& event) {
    if (!event) return;
    const Event handler = event;  // the handler may replace itself while it runs
    handler(*this);
}

void ClientDataSet::SetState(DataSetState state) {
    // Sources hear only of real changes of state. LoadFromPacket relies on this: it closes an open
    // table first, so that the step back to dsBrowse is announced.
    if (state == state_) return;
    state_ = state;
    NotifyState();
}

// ---- fields

Field& ClientDataSet::AddField(const std::string& name, FieldType type, int size) {
    // Stored rows hold one value per field, by field index, so the field list must not grow while
    // rows exist.
    if (Active()) Fail("Não é possível criar campos com a tabela aberta.");
    if (name.empty()) Fail("Um campo precisa de um nome.");
    if (FindField(name)) Fail("Campo '" + name + "' duplicado.");
    // FieldCount() is read before the new field is added, so a field's index equals its place in
    // fields_ and in each row's values.
    fields_.push_back(std::make_unique<Field>(*this, FieldCount(), name, type, size));
    return *fields_.back();
}

Field* ClientDataSet::FindField(std::string_view name) const {
    for (const auto& field : fields_)
        if (SameText(field->FieldName(), name)) return field.get();
    return nullptr;
}

Field& ClientDataSet::FieldByName(std::string_view name) const {
    if (Field* field = FindField(name)) return *field;
    Fail("Campo '" + std::string(name) + "' não encontrado.");
}

std::vector<FieldDef> ClientDataSet::FieldDefs() const {
    std::vector<FieldDef> defs;
    defs.reserve(fields_.size());
    for (const auto& field : fields_) defs.push_back({field->FieldName(), field->DataType(), field->Size()});
    return defs;
}

const Value& ClientDataSet::FieldValue(int index) const {
    static const Value kNull;
    // While DisplayTextAt runs, its row takes precedence over the cursor, which is how handlers
    // see that row through every field. With neither, the value is null; kNull is static because a
    // reference is returned.
    const int row = viewRow_ >= 0 ? viewRow_ : cursor_;
    return row < 0 ? kNull : rows_[row].values[index];
}

// ---- loading, opening, closing

std::vector<int> ClientDataSet::MapPacketFields(const std::vector<FieldDef>& defs) const {
    std::vector<int> map;
    map.reserve(fields_.size());
    for (const auto& field : fields_) {
        auto it = std::find_if(defs.begin(), defs.end(),
                               [&](const FieldDef& def) { return SameText(def.name, field->FieldName()); });
        if (it == defs.end()) Fail("O pacote de dados não traz o campo '" + field->FieldName() + "'.");
        if (it->type != field->DataType())
            Fail("O campo '" + field->FieldName() + "' chega como " + FieldTypeName(it->type) + " e a tabela o tem como " +
                 FieldTypeName(field->DataType()) + ".");
        // One entry per table field, holding its packet column: fields A, B against a packet with
        // B, X, A give {2, 0}, and X is ignored.
        map.push_back(static_cast<int>(it - defs.begin()));
    }
    return map;
}

void ClientDataSet::LoadFromPacket(const DataPacket& packet) { LoadFromPacket(DataPacket(packet)); }

void ClientDataSet::LoadFromPacket(DataPacket&& packet) { LoadFromPacket(CheckedPacket(std::move(packet))); }

// The mapping and the new rows are completed before Close(), so a missing field or a wrong type
// throws while the old content is still in place.
void ClientDataSet::LoadFromPacket(CheckedPacket&& checked) {
    DataPacket packet = std::move(checked).Release();
    if (fields_.empty())
        for (const FieldDef& def : packet.fields) AddField(def.name, def.type, def.size);
    const std::vector<int> map = MapPacketFields(packet.fields);
    // When the packet has the same fields in the same order, whole rows are moved; an extra column
    // or another order forces a rebuild of each row.
    bool sameOrder = map.size() == packet.fields.size();
    for (std::size_t i = 0; sameOrder && i < map.size(); ++i) sameOrder = map[i] == static_cast<int>(i);

    std::vector<StoredRow> rows;
    rows.reserve(packet.rows.size());
    for (Row& values : packet.rows) {
        if (!sameOrder) {
            Row ordered;
            ordered.reserve(map.size());
            // Moving is possible because field names are unique, so no packet column is taken
            // twice.
            for (int source : map) ordered.push_back(std::move(values[source]));
            values = std::move(ordered);
        }
        // The ordinal is the row's index in the new base data, as rows.size() is read before the
        // row goes in. Row ids continue from earlier loads and are not restarted.
        rows.push_back({std::move(values), nextRowId_++, rows.size()});
    }
    Close();
    InstallRows(std::move(rows));
}

void ClientDataSet::Open() {
    if (Active()) return;
    if (fields_.empty()) Fail("A tabela não tem campos.");
    InstallRows({});
}

// All cursor and edit members are set before the first notification, because sources and handlers
// may read the table as soon as they are told.
void ClientDataSet::InstallRows(std::vector<StoredRow> rows) {
    rows_ = std::move(rows);
    changes_.Clear();
    cursor_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    SetState(dsBrowse);
    NotifyDataSetChanged();
    Fire(AfterOpen);
    // Tested again here, since an after-open handler may have closed the table or changed its
    // rows.
    if (!rows_.empty()) Fire(AfterScroll);
}

void ClientDataSet::Close() {
    if (!Active()) return;
    // Runs no cancel events: a pending edit disappears with its row. clear() alone would keep the
    // capacity, hence the request to shrink.
    rows_.clear();
    rows_.shrink_to_fit();
    changes_.Clear();
    editOriginal_.clear();
    cursor_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    SetState(dsInactive);
    Fire(AfterClose);
}

// An unposted insert already stands in rows_: three posted rows plus a new one give RowCount() 4
// and RecordCount() 3.
int ClientDataSet::RecordCount() const { return RowCount() - (state_ == dsInsert ? 1 : 0); }

// ---- grids

std::string ClientDataSet::DisplayTextAt(int row, const Field& field) const {
    if (row < 0 || row >= RowCount()) Fail("Linha " + std::to_string(row) + " fora da tabela.");
    if (&field.DataSet() != this) Fail("O campo '" + field.FieldName() + "' é de outra tabela.");
    // The destructor puts the previous row back even when a get-text handler throws. Restoring the
    // earlier value, not -1, lets such a handler call DisplayTextAt itself.
    struct Restore {
        int& view;
        int before;
        ~Restore() { view = before; }
    } restore{viewRow_, viewRow_};
    viewRow_ = row;
    return field.DisplayText();
}

// ---- controls

void ClientDataSet::DisableControls() { ++disableCount_; }

void ClientDataSet::EnableControls() {
    // Calls nest: after two DisableControls, only the second EnableControls resyncs. A surplus
    // call is ignored, so the count stays at zero or above.
    if (disableCount_ == 0 || --disableCount_ > 0) return;
    // Notifications raised while disabled were dropped, not queued, so each source is brought up
    // to date as a whole.
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->Resync();
}

void ClientDataSet::AttachSource(DataSource* source) { sources_.push_back(source); }

void ClientDataSet::DetachSource(DataSource* source) { std::erase(sources_, source); }

// Data sources may be attached or detached by the handlers being told; the index walk survives that.
template <class Call>
void ClientDataSet::Tell(Call call) {
    if (ControlsDisabled()) return;
    for (std::size_t i = 0; i < sources_.size(); ++i) call(*sources_[i]);
}

void ClientDataSet::NotifyState() {
    Tell([](DataSource& source) { source.StateChanged(); });
}

void ClientDataSet::NotifyDataSetChanged() {
    Tell([](DataSource& source) { source.DataSetChanged(); });
}

void ClientDataSet::NotifyRecordChanged(Field& field) {
    Tell([&field](DataSource& source) { source.RecordChanged(&field); });
}

void ClientDataSet::NotifyScrolled(int distance) {
    Tell([distance](DataSource& source) { source.Scrolled(distance); });
}

void ClientDataSet::NotifyUpdateData() {
    // With the controls disabled no source is asked, so Post and LeaveRow then see only values
    // already written to the fields.
    Tell([](DataSource& source) { source.UpdateData(); });
}

}  // namespace vcl
