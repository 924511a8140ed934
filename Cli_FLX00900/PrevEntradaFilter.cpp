// The company and month filter: while the focus is in it the views are closed; leaving it checks
// the company (lookup, operator access) and the month and loads the master of each view.
#include "Cli_FLX00900/PrevEntrada.h"
#include "services/Messages.h"
#include "services/Text.h"
#include "services/access/OperatorAccess.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Exceptions.h"
#include "vcl/Application.h"

namespace Cli_FLX00900 {

void TfrmPrevEntrada::panFiltroEnter(vcl::Control&) {
    for (vcl::ClientDataSet* table : {&cdsClienteCliente, &cdsClienteData, &cdsDataData, &cdsDataCliente})
        table->Close();
    Controla_Botoes(cdsClienteCliente, false);
    tshFolhaDados->SetEnabled(true);
    mnuFolhaDados->SetEnabled(tshFolhaDados->Enabled());
    tshFormulario->SetEnabled(tshFolhaDados->Enabled());
    mnuFormulario->SetEnabled(tshFolhaDados->Enabled());
}

void TfrmPrevEntrada::panFiltroExit(vcl::Control&) {
    Vd_Empresa(true);
    Vd_Mes();
    const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
    LoadClienteCliente();
    LoadDataData();
}

void TfrmPrevEntrada::medCdEmpresaChange(vcl::Control&) {
    edtNmEmpresa->SetText("");
    empresaConferida_ = false;
}

void TfrmPrevEntrada::medCdEmpresaExit(vcl::Control&) { Vd_Empresa(false); }

void TfrmPrevEntrada::Vd_Empresa(bool required) {
    try {
        medCdEmpresa->SetText(services::Ajusta(medCdEmpresa->Text(), 2));
        const std::string code = CdEmpresa();
        if (services::EmptyString(code)) {
            if (required) Fail("Empr_ni");
            return;
        }
        // The presence check of the panel's exit and of the tab change: the lookup belongs to
        // the code edit's own exit, unless the code changed without passing it (a pick in the
        // company search made while the focus stayed elsewhere).
        if (required && ActiveControl() != medCdEmpresa && empresaConferida_) return;

        qryEmpresa.Close();
        qryEmpresa.ParamByName("P_CDEMPRESA").SetAsString(code);
        qryEmpresa.ParamByName("P_TCDEMPRESA").SetAsString("");
        qryEmpresa.Open();
        if (qryEmpresa.IsEmpty()) Fail("Empr_nc");
        edtNmEmpresa->SetText(qryEmpresaNMEMPRESA->AsString());
        if (!services::AcessoOperEmpresa(services::Operador(), code)) Fail("Emp_Nr");
        empresaConferida_ = true;
    } catch (...) {
        if (medCdEmpresa->CanFocus()) medCdEmpresa->SetFocus();
        throw;
    }
}

void TfrmPrevEntrada::btpEmpresaBeforePesq(services::TBtnPesquisa&, bool&) {
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetAsString("");
    qryEmpresa.ParamByName("P_TCDEMPRESA").SetAsString("T");
    qryEmpresa.Open();
}

void TfrmPrevEntrada::btpEmpresaAfterPesq(services::TBtnPesquisa&) {
    medCdEmpresa->SetText(qryEmpresaCDEMPRESA->AsString());
    edtNmEmpresa->SetText(qryEmpresaNMEMPRESA->AsString());
}

void TfrmPrevEntrada::depMesExit(vcl::Control&) {
    if (depMes->GetDate() < 0) {
        depMes->SetFocus();
        services::MensErro('\'' + depMes->EditText() + "' " + msgPadrao.Msg("Data_Inv"), true);
    } else {
        depMes->CheckValidDate();
    }
}

void TfrmPrevEntrada::Vd_Mes() {
    if (services::EmptyString(depMes->Text())) {
        depMes->SetFocus();
        Fail("Mes_Inf");
    }
}

void TfrmPrevEntrada::Fail(const std::string& key) const {
    services::MensErro(msgPadrao.Msg(key), true);
    vcl::Abort();  // not reached: MensErro has ended the operation
}

}  // namespace Cli_FLX00900
