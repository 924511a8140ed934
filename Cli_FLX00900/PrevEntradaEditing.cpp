// The editing commands Incluir, Alterar, Confirmar, Cancelar and Verificar, and the lock of the
// master grids while a detail row is being edited, lifted by every cancel and every detail save.
#include "Cli_FLX00900/PrevEntrada.h"
#include "Cli_FLX00900/RememberedRow.h"
#include "services/ControlUtils.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

namespace Cli_FLX00900 {

namespace {

// The table's controls stop following it while the guard lives, also when the work throws.
class ControlsSuspended {
public:
    explicit ControlsSuspended(vcl::ClientDataSet& table) : table_(table) { table_.DisableControls(); }
    ~ControlsSuspended() { table_.EnableControls(); }
    ControlsSuspended(const ControlsSuspended&) = delete;
    ControlsSuspended& operator=(const ControlsSuspended&) = delete;

private:
    vcl::ClientDataSet& table_;
};

}  // namespace

void TfrmPrevEntrada::EnableMasterGrids() {
    dbgPadrao->SetEnabled(true);
    dbgDataData->SetEnabled(true);
}

// A detail row in the dates grid needs a client; anywhere else Incluir starts a client (or, on
// the other view, a date) row. The focus moves first, so the grid is ready for the new row.
void TfrmPrevEntrada::sbtIncluirClick(vcl::Component&) {
    if (pgcPadrao->ActivePage() == tshFolhaDados) {
        if (ActiveControl() == dbgClienteData && !cdsClienteCliente.IsEmpty()) {
            cdsClienteDataDTPREVENTR->FocusControl();
            cdsClienteData.Insert();
        } else {
            cdsClienteClienteNRINSJURCLIE->FocusControl();
            cdsClienteCliente.Insert();
        }
    } else {
        if (ActiveControl() == dbgDataCliente && !cdsDataData.IsEmpty()) {
            cdsDataClienteNRINSJURCLIE->FocusControl();
            cdsDataCliente.Insert();
        } else {
            cdsDataDataDTPREVENTR->FocusControl();
            cdsDataData.Insert();
        }
    }
}

// Only the value of an entry is ever changed; its client and date stay.
void TfrmPrevEntrada::sbtAlterarClick(vcl::Component&) {
    const bool byClient = pgcPadrao->ActivePage() == tshFolhaDados;
    vcl::DBGrid& grid = byClient ? *dbgClienteData : *dbgDataCliente;
    vcl::ClientDataSet& table = byClient ? cdsClienteData : cdsDataCliente;
    vcl::TabSheet& otherTab = byClient ? *tshFormulario : *tshFolhaDados;
    vcl::MenuItem& otherMenu = byClient ? *mnuFormulario : *mnuFolhaDados;

    grid.SetFocus();
    grid.SetSelectedIndex(services::IndiceCol(grid, "VRPREVENTR"));
    table.Edit();
    otherTab.SetEnabled(false);
    otherMenu.SetEnabled(otherTab.Enabled());
    table.FieldByName("VRPREVENTR").FocusControl();
}

void TfrmPrevEntrada::sbtConfirmarClick(vcl::Component&) {
    if (pgcPadrao->ActivePage() == tshFolhaDados) {
        if (vcl::IsEditing(cdsClienteData.State())) {
            const bool newClient = cdsClienteCliente.State() == vcl::dsInsert;
            stCdEmpresa = CdEmpresa();
            stCdCliente = cdsClienteClienteCDCLIENTE->AsString();
            cdsClienteData.Post();
            if (newClient) Atualiza_Grid();
        } else if (vcl::IsEditing(cdsClienteCliente.State())) {
            try {
                Fail("Data_Inf");
            } catch (...) {
                cdsClienteDataDTPREVENTR->FocusControl();
                throw;
            }
        }
        return;
    }
    if (vcl::IsEditing(cdsDataCliente.State())) {
        const bool newDate = cdsDataData.State() == vcl::dsInsert;
        stCdEmpresa = CdEmpresa();
        stDtPrevEntr = cdsDataDataDTPREVENTR->AsString();
        cdsDataCliente.Post();
        if (newDate) Atualiza_Grid();
        return;
    }
    // A date without a client: the client row is started here, so the user can type it at once.
    try {
        if (vcl::IsEditing(cdsDataData.State())) cdsDataCliente.Insert();
        Fail("Clie_Inf");
    } catch (...) {
        cdsDataClienteNRINSJURCLIE->FocusControl();
        throw;
    }
}

void TfrmPrevEntrada::sbtCancelarClick(vcl::Component&) {
    if (msgMensagensPadroes.ShowMsg("Canc", services::mtConfirmation, services::mbYes | services::mbNo,
                                    0) != vcl::mrYes)
        return;
    Repaint();
    const bool byClient = pgcPadrao->ActivePage() == tshFolhaDados;
    vcl::ClientDataSet& master = byClient ? cdsClienteCliente : cdsDataData;
    vcl::ClientDataSet& detail = byClient ? cdsClienteData : cdsDataCliente;
    if (vcl::IsEditing(master.State())) master.Cancel();
    if (vcl::IsEditing(detail.State())) detail.Cancel();
    tshFolhaDados->SetEnabled(true);
    mnuFolhaDados->SetEnabled(tshFolhaDados->Enabled());
    tshFormulario->SetEnabled(tshFolhaDados->Enabled());
    mnuFormulario->SetEnabled(tshFolhaDados->Enabled());
    sbtVerificarClick(*sbtVerificar);
}

// Reloads the active view's master and comes back to its current row. On "Cliente/Data" it waits
// for the dates table to be browsing; on "Data/Cliente" only the dates table itself counts.
void TfrmPrevEntrada::sbtVerificarClick(vcl::Component&) {
    const bool byClient = pgcPadrao->ActivePage() == tshFolhaDados;
    vcl::ClientDataSet& master = byClient ? cdsClienteCliente : cdsDataData;
    if ((byClient ? cdsClienteData : cdsDataData).State() != vcl::dsBrowse) return;
    stCdEmpresa = CdEmpresa();
    if (byClient) stCdCliente = cdsClienteClienteCDCLIENTE->AsString();
    else stDtPrevEntr = cdsDataDataDTPREVENTR->AsString();
    {
        const ControlsSuspended suspended(master);
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
        if (byClient) LoadClienteCliente();
        else LoadDataData();
    }
    Atualiza_Grid();
}

void TfrmPrevEntrada::cdsClienteDataAfterEdit(vcl::ClientDataSet&) { dbgPadrao->SetEnabled(false); }

void TfrmPrevEntrada::cdsDataClienteAfterEdit(vcl::ClientDataSet&) {
    dbgDataData->SetEnabled(false);
    DisableColumnGrid();
}

void TfrmPrevEntrada::cdsClienteDataAfterCancel(vcl::ClientDataSet&) {
    cdsClienteData.CancelUpdates();
    EnableMasterGrids();
}

void TfrmPrevEntrada::cdsDataDataAfterCancel(vcl::ClientDataSet&) {
    cdsDataData.CancelUpdates();
    EnableMasterGrids();
}

void TfrmPrevEntrada::cdsDataClienteAfterCancel(vcl::ClientDataSet&) {
    cdsDataCliente.CancelUpdates();
    EnableMasterGrids();
    DisableColumnGrid();
}

// A dropped client row takes the unsent dates with it, and the dates of the client now current
// are loaded: through whatever handlers are attached at this moment.
void TfrmPrevEntrada::cdsClienteClienteAfterCancel(vcl::ClientDataSet&) {
    if (cdsClienteData.AfterCancel) cdsClienteData.AfterCancel(cdsClienteData);
    if (cdsClienteCliente.AfterScroll) cdsClienteCliente.AfterScroll(cdsClienteCliente);
}

}  // namespace Cli_FLX00900
