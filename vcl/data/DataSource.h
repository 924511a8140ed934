// Ties an in-memory table to the controls that show it: state-change and data-change events for
// the screen, and the link interface through which controls follow the table.
#pragma once
#include <functional>
#include <vector>

#include "vcl/data/DataSetState.h"

namespace vcl {

class ClientDataSet;
class DataSource;
class Field;

// What a control implements to follow a table through a data source.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* GetDataSource() const { return source_; }
    void SetDataSource(DataSource* source);
    // The table behind the data source, or nullptr.
    ClientDataSet* DataSet() const;
    // The table is open (and the data source enabled).
    bool Active() const;
    // The table is in edit or insert state.
    bool Editing() const;

    // The table was opened or closed, or it or the data source went away: show everything again.
    virtual void ActiveChanged() {}
    // Rows or their contents changed (load, insert, post, cancel, delete, undo, resume).
    virtual void DataSetChanged() {}
    // A field of the current row changed (nullptr: the whole row).
    virtual void RecordChanged(Field* field) {}
    // The table entered or left edit/insert state.
    virtual void EditingChanged() {}
    // Called before every post: write into the field what the control still holds.
    virtual void UpdateData() {}
    // The current row moved by `distance` rows (0 when the distance is unknown, as on Locate).
    virtual void DataSetScrolled(int distance) {}

private:
    friend class DataSource;
    DataSource* source_ = nullptr;
};

class DataSource {
public:
    explicit DataSource(ClientDataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    ClientDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(ClientDataSet* dataSet);
    // A disabled data source tells its controls nothing and shows the table as closed.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The table's state, or inactive without an (enabled) table.
    DataSetState State() const;

    // Raised on every change of the table's state (open, close, edit, insert, post, cancel), not
    // on a move; after controls are resumed, only when the state differs from the last one raised.
    std::function<void(DataSource&)> OnStateChange;
    // Raised when the current row moved or the rows or current row's values changed.
    std::function<void(DataSource&)> OnDataChange;

private:
    friend class DataLink;
    friend class ClientDataSet;

    void AddLink(DataLink* link);
    void RemoveLink(DataLink* link);
    // Brings the links and the reported state up to date with the table.
    void Resync();
    void StateChanged();
    void DataSetChanged();
    void RecordChanged(Field* field);
    void Scrolled(int distance);
    void UpdateData();
    void TableDestroyed();
    template <class Call> void ForEachLink(Call call);

    ClientDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    DataSetState reported_ = dsInactive;  // the state the links and OnStateChange last saw
    std::vector<DataLink*> links_;
};

}  // namespace vcl
