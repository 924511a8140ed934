// Command availability: the command buttons and their menu entries, the tabs, the filter and the
// navigator follow the state of the view table whose state changed last.
#include "Cli_FLX00900/PrevEntrada.h"
#include "services/ControlUtils.h"

namespace Cli_FLX00900 {

void TfrmPrevEntrada::Controla_Botoes(const vcl::ClientDataSet& DataSet, bool Allow) {
    UpdateCommands(&DataSet, Allow);
}

// One flag, taken from the table's state, drives everything here. A row being inserted or edited
// shuts the other tab, its menu entry, the filter and the navigator; back in browse the same lines
// open them again. clientGrid may be null, for a table whose grid has no client column to search
// from.
void TfrmPrevEntrada::FollowState(vcl::DataSource& source, vcl::TabSheet& otherTab,
                                  vcl::MenuItem& otherMenu, vcl::DBGrid* clientGrid) {
    const vcl::ClientDataSet& table = *source.DataSet();
    const bool editing = vcl::IsEditing(table.State());
    otherTab.SetEnabled(!editing);
    otherMenu.SetEnabled(otherTab.Enabled());
    if (clientGrid) {
        const int column = services::IndiceCol(*clientGrid, "NRINSJURCLIE");
        if (column >= 0)
            clientGrid->Columns()[column].SetButtonStyle(
                table.State() == vcl::dsInsert ? vcl::cbsEllipsis : vcl::cbsNone);
    }
    services::SetChildEnabled(*panFiltro, !editing);
    Controla_Botoes(table, true);
    dbnPadrao->SetEnabled(!vcl::IsEditing(source.State()));
}

void TfrmPrevEntrada::dtsPadraoStateChange(vcl::DataSource& Sender) {
    if (pgcPadrao->ActivePage() != tshFolhaDados) return;
    FollowState(Sender, *tshFormulario, *mnuFormulario, dbgPadrao);
}

void TfrmPrevEntrada::dtsClienteDataStateChange(vcl::DataSource& Sender) {
    // While a new client row is still open, its dates table may already return to browse.
    // Following that change would compute "not editing" and reopen the other tab and the filter
    // over the unsaved client, so the master's state wins.
    if (pgcPadrao->ActivePage() != tshFolhaDados || vcl::IsEditing(cdsClienteCliente.State())) return;
    FollowState(Sender, *tshFormulario, *mnuFormulario, nullptr);
}

void TfrmPrevEntrada::dtsDataDataStateChange(vcl::DataSource& Sender) {
    if (pgcPadrao->ActivePage() != tshFormulario) return;
    FollowState(Sender, *tshFolhaDados, *mnuFolhaDados, nullptr);
}

void TfrmPrevEntrada::dtsDataClienteStateChange(vcl::DataSource& Sender) {
    // A change counts only with the focus in dbgDataCliente; sbtIncluirClick moves the focus there
    // before it calls Insert.
    if (pgcPadrao->ActivePage() != tshFormulario || ActiveControl() != dbgDataCliente) return;
    FollowState(Sender, *tshFolhaDados, *mnuFolhaDados, dbgDataCliente);
}

}  // namespace Cli_FLX00900
