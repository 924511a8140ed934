// Data sources and the links of the controls that follow a table through them.
#include "vcl/data/DataSource.h"

#include <algorithm>

#include "vcl/data/ClientDataSet.h"

namespace vcl {

DataLink::~DataLink() {
    if (source_) source_->RemoveLink(this);
}

void DataLink::SetDataSource(DataSource* source) {
    if (source == source_) return;
    if (source_) source_->RemoveLink(this);
    source_ = source;
    if (source_) source_->AddLink(this);
    ActiveChanged();
}

ClientDataSet* DataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool DataLink::Active() const { return source_ && source_->State() != dsInactive; }

bool DataLink::Editing() const { return source_ && IsEditing(source_->State()); }

DataSource::DataSource(ClientDataSet* dataSet) { SetDataSet(dataSet); }

// Every link is let go and hears that its table is gone, so it drops what it took from it.
DataSource::~DataSource() {
    if (dataSet_) dataSet_->DetachSource(this);
    const std::vector<DataLink*> links = std::move(links_);
    links_.clear();
    for (DataLink* link : links) link->source_ = nullptr;
    for (DataLink* link : links) link->ActiveChanged();
}

void DataSource::SetDataSet(ClientDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->DetachSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AttachSource(this);
    Resync();
}

void DataSource::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Resync();
}

DataSetState DataSource::State() const { return dataSet_ && enabled_ ? dataSet_->State() : dsInactive; }

void DataSource::AddLink(DataLink* link) { links_.push_back(link); }

void DataSource::RemoveLink(DataLink* link) { std::erase(links_, link); }

// Links may attach or detach while being told; the index walk survives that.
template <class Call>
void DataSource::ForEachLink(Call call) {
    for (std::size_t i = 0; i < links_.size(); ++i) call(*links_[i]);
}

void DataSource::StateChanged() {
    const DataSetState now = State();
    if (now == reported_) return;
    const DataSetState before = reported_;
    reported_ = now;
    const bool activeChanged = (before == dsInactive) != (now == dsInactive);
    const bool editingChanged = IsEditing(before) != IsEditing(now);
    ForEachLink([&](DataLink& link) {
        if (activeChanged) link.ActiveChanged();
        else if (editingChanged) link.EditingChanged();
    });
    if (OnStateChange) OnStateChange(*this);
}

void DataSource::Resync() {
    StateChanged();
    DataSetChanged();
}

void DataSource::DataSetChanged() {
    if (State() == dsInactive) return;
    ForEachLink([](DataLink& link) { link.DataSetChanged(); });
    if (OnDataChange) OnDataChange(*this);
}

void DataSource::RecordChanged(Field* field) {
    if (State() == dsInactive) return;
    ForEachLink([field](DataLink& link) { link.RecordChanged(field); });
    if (OnDataChange) OnDataChange(*this);
}

void DataSource::Scrolled(int distance) {
    if (State() == dsInactive) return;
    ForEachLink([distance](DataLink& link) { link.DataSetScrolled(distance); });
    if (OnDataChange) OnDataChange(*this);
}

void DataSource::UpdateData() {
    if (State() == dsInactive) return;
    ForEachLink([](DataLink& link) { link.UpdateData(); });
}

// The table goes away: the links hear that it closed and drop its fields. OnStateChange is not
// raised, since the table's owner is being destroyed with it.
void DataSource::TableDestroyed() {
    dataSet_ = nullptr;
    const bool wasActive = reported_ != dsInactive;
    reported_ = dsInactive;
    if (wasActive) ForEachLink([](DataLink& link) { link.ActiveChanged(); });
}

}  // namespace vcl
