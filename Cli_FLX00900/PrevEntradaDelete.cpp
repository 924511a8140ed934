// Excluir: one entry through the change set of its detail table, or a whole client or date of the
// month through one server call, the view and the focus deciding which.
#include "Cli_FLX00900/PrevEntrada.h"
#include "services/net/CheckResultServ.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

namespace Cli_FLX00900 {

namespace {

bool Confirmed(const services::TMessages& messages, const std::string& key) {
    return messages.ShowMsg(key, services::mtConfirmation, services::mbYes | services::mbNo, 0) ==
           vcl::mrYes;
}

// Removes the current row with the table's after-delete handling detached, so that no change set
// goes out for it; `own` is attached again on every way out.
void DeleteUnsent(vcl::ClientDataSet& table, vcl::ClientDataSet::Event own) {
    struct Reattach {
        vcl::ClientDataSet& table;
        vcl::ClientDataSet::Event handler;
        ~Reattach() { table.AfterDelete = std::move(handler); }
    } reattach{table, std::move(own)};
    table.AfterDelete = nullptr;
    table.Delete();
}

}  // namespace

void TfrmPrevEntrada::sbtExcluirClick(vcl::Component&) {
    const bool byClient = pgcPadrao->ActivePage() == tshFolhaDados;
    if (byClient && ActiveControl() == dbgClienteData)
        DeleteEntry(dtsClienteData, &TfrmPrevEntrada::LoadClienteCliente);
    else if (byClient)
        DeleteWholeCliente();
    else if (ActiveControl() == dbgDataCliente)
        DeleteEntry(dtsDataCliente, &TfrmPrevEntrada::LoadDataData);
    else
        DeleteWholeData();
}

void TfrmPrevEntrada::DeleteQuery(vcl::DataSource& Source) { Source.DataSet()->Delete(); }

// One entry, through its table's after-delete handling. A client (or date) left without entries
// leaves its list, which is loaded afresh on its first row.
void TfrmPrevEntrada::DeleteEntry(vcl::DataSource& detail, void (TfrmPrevEntrada::*loadMaster)()) {
    vcl::ClientDataSet& table = *detail.DataSet();
    if (table.State() != vcl::dsBrowse || !Confirmed(msgMensagensPadroes, "Excl")) return;
    DeleteQuery(detail);
    if (!table.IsEmpty()) return;
    const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
    (this->*loadMaster)();
}

void TfrmPrevEntrada::DeleteWholeCliente() {
    if (cdsClienteCliente.State() != vcl::dsBrowse || !Confirmed(msgPadrao, "Excl_Cliente")) return;
    {
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 1);
        services::CheckResultServ(
            netPrevEntrada.AppServer("DeletaDataCliente",
                                     {cdsClienteClienteCDEMPRESA->AsString(),
                                      cdsClienteClienteCDCLIENTE->AsString(), depMes->GetPrimDia(),
                                      depMes->GetUltDia()}),
            true, 0);
    }
    cdsClienteData.Close();
    DeleteUnsent(cdsClienteCliente, [this](vcl::ClientDataSet& d) { cdsClienteClienteAfterDelete(d); });
    // The other view's clients of its current date may have lost this client.
    const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
    cdsDataDataAfterScroll(cdsDataData);
}

void TfrmPrevEntrada::DeleteWholeData() {
    if (cdsDataData.State() != vcl::dsBrowse || !Confirmed(msgPadrao, "Excl_Data")) return;
    {
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 1);
        services::CheckResultServ(
            netPrevEntrada.AppServer("DeletaClienteData", {cdsDataDataCDEMPRESA->AsString(),
                                                           cdsDataDataDTPREVENTR->AsDateTime()}),
            true, 0);
    }
    cdsDataCliente.Close();
    DeleteUnsent(cdsDataData, [this](vcl::ClientDataSet& d) { cdsDataDataAfterDelete(d); });
    sbtVerificarClick(*sbtVerificar);
}

}  // namespace Cli_FLX00900
