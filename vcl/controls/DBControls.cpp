// The navigator bar and the data label, following their table through a data link.
#include "vcl/controls/DBControls.h"

#include "vcl/Application.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"

namespace vcl {

// ---- DBNavigator ----

// Any change of the table may change which buttons can be used.
struct DBNavigator::Link : DataLink {
    explicit Link(DBNavigator& navigator) : navigator(navigator) {}
    void ActiveChanged() override { navigator.Changed(Change::State); }
    void DataSetChanged() override { navigator.Changed(Change::State); }
    void EditingChanged() override { navigator.Changed(Change::State); }
    // Moving to another row can flip Bof or Eof, which decide the four movement buttons in
    // ButtonEnabled. RecordChanged is not overridden, because no button depends on a field's
    // value.
    void DataSetScrolled(int) override { navigator.Changed(Change::State); }
    DBNavigator& navigator;
};

DBNavigator::DBNavigator(Component* owner) : WinControl(owner), link_(std::make_unique<Link>(*this)) {
    // The array has no initializer in the class, so its flags are indeterminate until this fill;
    // ButtonVisible reads them unchecked.
    visible_.fill(true);
}

// Defined here because Link is complete only in this file, and unique_ptr needs the complete type
// to delete it.
DBNavigator::~DBNavigator() = default;

DataSource* DBNavigator::GetDataSource() const { return link_->GetDataSource(); }

void DBNavigator::SetDataSource(DataSource* source) {
    link_->SetDataSource(source);
    Changed(Change::State);
}

void DBNavigator::SetButtonVisible(NavigateBtn button, bool visible) {
    visible_[button] = visible;
    Changed(Change::State);
}

void DBNavigator::SetHints(std::vector<std::string> hints) {
    hints_ = std::move(hints);
    Changed(Change::Appearance);
}

// The enum value is the index, counted from 0: with three hints nbNext (2) gets the last one and
// nbLast (3) gets an empty string.
std::string DBNavigator::ButtonHint(NavigateBtn button) const {
    return button < static_cast<int>(hints_.size()) ? hints_[static_cast<size_t>(button)] : std::string();
}

bool DBNavigator::ButtonEnabled(NavigateBtn button) const {
    // The Active test must stay ahead of the dereference below. With no active table every button
    // is off, whatever its own rule says.
    if (!EffectiveEnabled() || !link_->Active()) return false;
    const ClientDataSet& table = *link_->DataSet();
    const bool editing = link_->Editing();
    switch (button) {
        case nbFirst:
        case nbPrior: return !table.Bof();
        case nbNext:
        case nbLast: return !table.Eof();
        case nbInsert: return true;
        case nbDelete: return !table.IsEmpty();
        case nbEdit:
        // Refresh shares the rule of Edit: it is off while an edit is pending, as are neither Post
        // nor Cancel, which need one.
        case nbRefresh: return !editing;
        case nbPost:
        case nbCancel: return editing;
    }
    return false;
}

// The table operation comes first, so OnButtonClick sees its outcome, and an exception from the
// table keeps the event from running. Without an active table only the event runs.
void DBNavigator::BtnClick(NavigateBtn button) {
    if (link_->Active()) {
        ClientDataSet& table = *link_->DataSet();
        switch (button) {
            case nbFirst: table.First(); break;
            case nbPrior: table.Prior(); break;
            case nbNext: table.Next(); break;
            case nbLast: table.Last(); break;
            case nbInsert: table.Insert(); break;
            case nbDelete:
                // The dialog opens only when confirmation is on, and any answer but mrYes keeps
                // the row. OnButtonClick follows in either case.
                if (!confirmDelete_ || Dialogs().Confirm("Excluir registro?") == mrYes) table.Delete();
                break;
            case nbEdit: table.Edit(); break;
            case nbPost: table.Post(); break;
            case nbCancel: table.Cancel(); break;
            case nbRefresh: break;  // a table loaded from a packet is reloaded by its screen
        }
    }
    if (OnButtonClick) OnButtonClick(*this, button);
}

void DBNavigator::UserClick(NavigateBtn button) {
    // The tests sit inside the action, so they see the state at the moment it executes. BtnClick
    // makes none of them itself. The lambda captures by reference and is valid only while this
    // call lasts.
    Application().Run([&] {
        if (Showing() && ButtonVisible(button) && ButtonEnabled(button)) BtnClick(button);
    });
}

// ---- DBText ----

struct DBText::Link : DataLink {
    explicit Link(DBText& label) : label(label) {}
    void ActiveChanged() override { label.Refresh(); }
    void DataSetChanged() override { label.Refresh(); }
    // The changed field is ignored: Refresh looks its own field up again and rereads the text.
    void RecordChanged(Field*) override { label.Refresh(); }
    void DataSetScrolled(int) override { label.Refresh(); }
    DBText& label;
};

DBText::DBText(Component* owner) : Control(owner), link_(std::make_unique<Link>(*this)) {}

DBText::~DBText() = default;

DataSource* DBText::GetDataSource() const { return link_->GetDataSource(); }

void DBText::SetDataSource(DataSource* source) {
    link_->SetDataSource(source);
    Refresh();
}

void DBText::SetDataField(const std::string& field) {
    dataField_ = field;
    Refresh();
}

void DBText::Refresh() {
    // A closed table gives a null pointer here, which carries through the field lookup to an empty
    // text, so the last row's value does not linger.
    const ClientDataSet* table = link_->Active() ? link_->DataSet() : nullptr;
    const Field* field = table ? table->FindField(dataField_) : nullptr;
    SetWindowText(field ? field->DisplayText() : std::string());
}

}  // namespace vcl
