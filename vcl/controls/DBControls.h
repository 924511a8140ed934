// Data-aware controls that follow a table through a data source: the navigator bar and the
// data label.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Control.h"

namespace vcl {

class DataSource;

enum NavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
constexpr int kNavigateButtonCount = nbRefresh + 1;

// The navigator bar: buttons that move through the table and start, post or cancel edits. Its
// buttons never take the focus. A button is enabled by the table's state and position.
class DBNavigator : public WinControl {
public:
    explicit DBNavigator(Component* owner = nullptr);
    ~DBNavigator() override;

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* source);

    bool ButtonVisible(NavigateBtn button) const { return visible_[button]; }
    void SetButtonVisible(NavigateBtn button, bool visible);
    // Whether the button can be used now: the navigator enabled and the table allowing it.
    bool ButtonEnabled(NavigateBtn button) const;
    // One hint per button in button order; missing ones are empty.
    const std::vector<std::string>& Hints() const { return hints_; }
    void SetHints(std::vector<std::string> hints);
    std::string ButtonHint(NavigateBtn button) const;
    // Delete asks Dialogs().Confirm first.
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool confirm) { confirmDelete_ = confirm; }

    // Runs the button's table operation, then OnButtonClick (from code whatever its state).
    void BtnClick(NavigateBtn button);
    // The user pressed the button, through the user-action entry: nothing when it is hidden or
    // not enabled.
    void UserClick(NavigateBtn button);

    std::function<void(DBNavigator&, NavigateBtn)> OnButtonClick;

private:
    struct Link;
    std::unique_ptr<Link> link_;
    std::array<bool, kNavigateButtonCount> visible_;
    std::vector<std::string> hints_;
    bool confirmDelete_ = true;
};

// A label showing a field of the current row (its display text); empty while the table is
// closed or the field is unknown.
class DBText : public Control {
public:
    explicit DBText(Component* owner = nullptr);
    ~DBText() override;

    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* source);
    const std::string& DataField() const { return dataField_; }
    void SetDataField(const std::string& field);

private:
    struct Link;
    friend struct Link;
    void Refresh();

    std::unique_ptr<Link> link_;
    std::string dataField_;
};

}  // namespace vcl
