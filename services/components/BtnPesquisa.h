// The suite's search button: next to an edit, it lists the rows of a data source for the user to
// pick one. It never takes the focus.
#pragma once
#include <functional>
#include <string>

#include "vcl/controls/StdCtrls.h"

namespace vcl {
class DataSource;
}

namespace services {

class TBtnPesquisa : public vcl::SpeedButton {
public:
    // Shows the hint "Pesquisar" by its own setting, not its parent's.
    explicit TBtnPesquisa(vcl::Component* owner = nullptr);

    // The control the search belongs to: after a pick it gets the focus, so that leaving it runs
    // its checks on the picked value.
    vcl::WinControl* Associate = nullptr;
    vcl::DataSource* DataSource = nullptr;
    std::string Title;
    // Shown instead of the list when the table has no rows.
    std::string EmptyListMessage;

    // Before the list: a handler that clears the flag (it comes set) cancels the search; it is
    // where the table is (re)opened.
    std::function<void(TBtnPesquisa& sender, bool& search)> OnBeforePesq;
    // After the user picked a row, with the table on it.
    std::function<void(TBtnPesquisa& sender)> OnAfterPesq;

    // A click runs the search: before-search, the list (Pesquisar), after-search on a pick, then
    // the focus to the associate. A screen that attaches OnClick answers the click itself and
    // the search does not run.
    void Click() override;
    // The search alone; true when a row was picked.
    bool Search();
};

}  // namespace services
