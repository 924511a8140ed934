// The two master/detail views: loading from the server, the tab change, the reload that goes
// back to the remembered row, each detail following its master, and the search command.
#include "Cli_FLX00900/PrevEntrada.h"
#include "Cli_FLX00900/RememberedRow.h"
#include "services/Text.h"
#include "services/net/CheckResultServ.h"
#include "services/progress/ShowAvi.h"
#include "services/search/Search.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

namespace Cli_FLX00900 {

// Fills the two master tables and their detail tables from the server and keeps the shared
// controls on the view in use. A tab change checks company and month, rebinds navigator and title,
// then loads the master of the active page. The scroll handlers load a detail with the key of the
// master's current row. Atualiza_Grid reloads the active master and finds its row again through
// the module's remembered keys, so a caller sets those first.
std::string TfrmPrevEntrada::CdEmpresa() const { return medCdEmpresa->Text(); }

void TfrmPrevEntrada::Load(vcl::ClientDataSet& table, const std::string& method,
                           const std::vector<services::TNetArg>& args) {
    // The reply goes through CheckPacketServ before the table receives it, so a check that throws
    // leaves the table's present rows untouched.
    table.LoadFromPacket(services::CheckPacketServ(netPrevEntrada.AppServerText(method, args)));
}

void TfrmPrevEntrada::LoadClienteCliente() {
    Load(cdsClienteCliente, "GetClienteCliente",
         {CdEmpresa(), depMes->GetPrimDia(), depMes->GetUltDia()});
}

void TfrmPrevEntrada::LoadDataData() {
    Load(cdsDataData, "GetDataData", {CdEmpresa(), depMes->GetPrimDia(), depMes->GetUltDia()});
}

void TfrmPrevEntrada::cdsClienteClienteAfterScroll(vcl::ClientDataSet&) {
    // The values travel as an unnamed list, so their order is part of the call: the last day comes
    // before the first here, the reverse of LoadClienteCliente.
    Load(cdsClienteData, "GetClienteData",
         {CdEmpresa(), cdsClienteClienteCDCLIENTE->AsString(), depMes->GetUltDia(),
          depMes->GetPrimDia()});
}

void TfrmPrevEntrada::cdsDataDataAfterScroll(vcl::ClientDataSet&) {
    Load(cdsDataCliente, "GetDataCliente", {CdEmpresa(), cdsDataDataDTPREVENTR->AsDateTime()});
}

void TfrmPrevEntrada::pgcPadraoChange(vcl::Component& Sender) {
    TfrmPadrao::pgcPadraoChange(Sender);
    const vcl::PaintLock paint;
    pgcPadrao->SetFocus();
    // Both checks come before the rebinding and the load, so an exception from either stops the
    // change before those steps.
    Vd_Empresa(true);
    Vd_Mes();
    if (pgcPadrao->ActivePage() == tshFolhaDados) {
        Controla_Botoes(cdsClienteCliente, true);
        dbnPadrao->SetDataSource(&dtsPadrao);
        // The field name is emptied before the source changes, so that the other view's field is
        // not looked up in the new table.
        dbtNome->SetDataField("");
        dbtNome->SetDataSource(&dtsPadrao);
        dbtNome->SetDataField("NMRAZSOCCLIE");
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
        LoadClienteCliente();
    } else if (pgcPadrao->ActivePage() == tshFormulario) {
        Controla_Botoes(cdsDataData, true);
        dbnPadrao->SetDataSource(&dtsDataData);
        dbtNome->SetDataField("");
        dbtNome->SetDataSource(&dtsDataData);
        dbtNome->SetDataField("DTPREVENTR");
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
        LoadDataData();
    }
    mnuFolhaDados->SetChecked(pgcPadrao->ActivePage() == tshFolhaDados);
    mnuFormulario->SetChecked(pgcPadrao->ActivePage() == tshFormulario);
    mnuFolhaDados->SetEnabled(tshFolhaDados->Enabled());
    mnuFormulario->SetEnabled(tshFormulario->Enabled());
}

void TfrmPrevEntrada::Atualiza_Grid() {
    if (pgcPadrao->ActivePage() == tshFolhaDados) {
        cdsClienteCliente.Close();
        {
            // The inner block ends the guard right after the load; Locate then runs without it.
            const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
            LoadClienteCliente();
        }
        // The key names and the values pair up by position. The result is not looked at, so a row
        // that the reload no longer brings is not an error.
        cdsClienteCliente.Locate("CDEMPRESA;CDCLIENTE", {stCdEmpresa, stCdCliente},
                                 {vcl::loCaseInsensitive});
    } else {
        {
            const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
            LoadDataData();
        }
        if (!services::EmptyString(stDtPrevEntr))
            cdsDataData.Locate("CDEMPRESA;DTPREVENTR", {stCdEmpresa, stDtPrevEntr},
                               {vcl::loCaseInsensitive});
    }
}

void TfrmPrevEntrada::sbtProcurarClick(vcl::Component&) {
    if (pgcPadrao->ActivePage() == tshFolhaDados)
        services::Procura(cdsClienteCliente);
    else if (pgcPadrao->ActivePage() == tshFormulario)
        services::Procura(cdsDataData);
}

}  // namespace Cli_FLX00900
