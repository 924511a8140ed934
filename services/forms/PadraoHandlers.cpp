// The base data screen's handlers: creation and close, tabs, and the commands on dtsPadrao.
#include "services/forms/Padrao.h"

#include "services/search/Search.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"
#include "vcl/data/ClientDataSet.h"

namespace services {

// Gives the base screen its behaviour: commands act on the table bound to dtsPadrao, and the
// table's state in turn decides which commands are enabled. Creation sets the tab, the menu marks
// and the commands once; after that dtsPadraoStateChange refreshes the commands. Command handlers
// reach the table through PadraoTable, which raises when there is none, while UpdateCommands
// accepts a missing table and turns the commands off.
void TfrmPadrao::FormCreate(vcl::Component&) {
    pgcPadrao->SetActivePage(tshFolhaDados);
    MarkActiveTab();
    // The first setting is made here, for a table that was bound or opened before any state change
    // reached the screen.
    UpdateCommands(dtsPadrao.DataSet(), true);
}

void TfrmPadrao::FormActivate(vcl::Component&) {}

void TfrmPadrao::FormClose(vcl::Component&, vcl::CloseAction& Action) { Action = vcl::caFree; }

// The menu marks are the screen's to set once its own tab-change checks have passed: a tab change
// that a screen refuses leaves them as they were.
void TfrmPadrao::pgcPadraoChange(vcl::Component&) {}

void TfrmPadrao::mnuFolhaDadosClick(vcl::Component&) { pgcPadrao->UserSelectTab(*tshFolhaDados); }

void TfrmPadrao::mnuFormularioClick(vcl::Component&) { pgcPadrao->UserSelectTab(*tshFormulario); }

void TfrmPadrao::dbgPadraoKeyDown(vcl::Component&, vcl::Word&, vcl::ShiftState) {}

void TfrmPadrao::dtsPadraoStateChange(vcl::DataSource& Sender) { UpdateCommands(Sender.DataSet(), true); }

void TfrmPadrao::sbtIncluirClick(vcl::Component&) {
    PadraoTable().Insert();
    // The focus is asked for only when the grid can take it, for example not while the other tab
    // hides it.
    if (dbgPadrao->CanFocus()) dbgPadrao->SetFocus();
}

void TfrmPadrao::sbtAlterarClick(vcl::Component&) {
    PadraoTable().Edit();
    if (dbgPadrao->CanFocus()) dbgPadrao->SetFocus();
}

void TfrmPadrao::sbtExcluirClick(vcl::Component&) {
    // The table is fetched before the question, so a screen without one raises at once instead of
    // after the user has confirmed.
    vcl::ClientDataSet& table = PadraoTable();
    if (msgMensagensPadroes.ShowMsg("Excl", mtConfirmation, mbYes | mbNo) == vcl::mrYes) table.Delete();
}

void TfrmPadrao::sbtConfirmarClick(vcl::Component&) { PadraoTable().Post(); }

void TfrmPadrao::sbtCancelarClick(vcl::Component&) {
    vcl::ClientDataSet& table = PadraoTable();
    if (msgMensagensPadroes.ShowMsg("Canc", mtConfirmation, mbYes | mbNo) == vcl::mrYes) table.Cancel();
}

void TfrmPadrao::sbtProcurarClick(vcl::Component&) { Procura(PadraoTable()); }

void TfrmPadrao::sbtVerificarClick(vcl::Component&) {}

void TfrmPadrao::sbtImprimirClick(vcl::Component&) {}

void TfrmPadrao::UpdateCommands(const vcl::ClientDataSet* table, bool allow) {
    // A missing table or a refusal by allow counts as inactive. Browsing is then false, and the
    // test for rows below stops before it touches a null table.
    const vcl::DataSetState state = allow && table ? table->State() : vcl::dsInactive;
    const bool browsing = state == vcl::dsBrowse;
    const bool withRows = browsing && !table->IsEmpty();
    const bool editing = vcl::IsEditing(state);
    // An open table without rows, for example, leaves Incluir as the one command enabled.
    const struct { vcl::SpeedButton* button; vcl::MenuItem* item; bool on; } commands[] = {
        {sbtIncluir, mnuIncluir, browsing},     {sbtAlterar, mnuAlterar, withRows},
        {sbtExcluir, mnuExcluir, withRows},     {sbtProcurar, mnuProcurar, withRows},
        {sbtVerificar, mnuVerificar, withRows}, {sbtConfirmar, mnuConfirmar, editing},
        {sbtCancelar, mnuCancelar, editing},
    };
    for (const auto& command : commands) {
        command.button->SetEnabled(command.on);
        // The entry copies what the button reports after the change, so the two agree.
        command.item->SetEnabled(command.button->Enabled());
    }
}

void TfrmPadrao::MarkActiveTab() {
    mnuFolhaDados->SetChecked(pgcPadrao->ActivePage() == tshFolhaDados);
    mnuFormulario->SetChecked(pgcPadrao->ActivePage() == tshFormulario);
}

vcl::ClientDataSet& TfrmPadrao::PadraoTable() const {
    vcl::ClientDataSet* table = dtsPadrao.DataSet();
    if (!table) throw vcl::Exception("A tela não tem tabela ligada a dtsPadrao.");
    return *table;
}

}  // namespace services
