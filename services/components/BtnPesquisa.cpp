// The suite's search button.
#include "services/components/BtnPesquisa.h"

#include "services/search/Search.h"
#include "vcl/Exceptions.h"

namespace services {

TBtnPesquisa::TBtnPesquisa(vcl::Component* owner) : vcl::SpeedButton(owner) {
    SetHint("Pesquisar");
    SetShowHint(true);
}

void TBtnPesquisa::Click() {
    // An attached OnClick replaces the search; such a handler can still call Search() itself.
    if (OnClick) {
        vcl::SpeedButton::Click();
        return;
    }
    Search();
}

bool TBtnPesquisa::Search() {
    bool search = true;
    if (OnBeforePesq) OnBeforePesq(*this, search);
    if (!search) return false;
    // Tested only after OnBeforePesq, so that handler may still assign the data source, and a
    // cancelled search raises nothing.
    if (!DataSource) throw vcl::Exception("O botão de pesquisa '" + Name() + "' não tem fonte de dados.");
    if (!Pesquisar(*DataSource, Title + "|" + EmptyListMessage, false, true)) return false;
    if (OnAfterPesq) OnAfterPesq(*this);
    // Comes after OnAfterPesq, so the handler's work on the picked row is done before the focus
    // moves.
    if (Associate && Associate->CanFocus() && !Associate->Focused()) Associate->SetFocus();
    return true;
}

}  // namespace services
