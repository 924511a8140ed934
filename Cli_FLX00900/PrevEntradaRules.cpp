// The checks of what the user types into the four grids (clients resolved by inscription number,
// dates inside the chosen month and not saved yet, values above zero) and the table events that
// run them before a post, refuse the edits the views do not allow and complete a detail row.
#include "Cli_FLX00900/PrevEntrada.h"
#include "services/ControlUtils.h"
#include "services/Rounding.h"
#include "services/Text.h"
#include "vcl/Exceptions.h"

namespace Cli_FLX00900 {

namespace {

bool Inserting(const vcl::ClientDataSet& table) { return table.State() == vcl::dsInsert; }

// Runs a check; when anything in it fails (its own message, a query, a server call), the focus
// goes where the user corrects the entry and the same failure goes on, so the user first reads
// the message and then finds the cell. A focus move that fails in its turn (a column exit that
// refuses) must not take the place of the check's failure, which may still be unshown.
template <class Check, class Focus>
void FocusOnFailure(Check check, Focus focus) {
    try {
        check();
    } catch (...) {
        try {
            focus();
        } catch (...) {
        }
        throw;
    }
}

}  // namespace

void TfrmPrevEntrada::FocusColumn(vcl::DBGrid& grid, const std::string& fieldName) {
    if (grid.CanFocus()) grid.SetFocus();
    grid.SetSelectedIndex(services::IndiceCol(grid, fieldName));
}

// ---- the six checks --------------------------------------------------------------------------

void TfrmPrevEntrada::Vd_Cliente(bool required) {
    const bool porData = pgcPadrao->ActivePage() == tshFormulario;
    vcl::ClientDataSet& row = porData ? cdsDataCliente : cdsClienteCliente;
    if (!vcl::IsEditing(row.State())) return;
    vcl::Field& inscricao = row.FieldByName("NRINSJURCLIE");
    FocusOnFailure(
        [&] {
            const std::string typed = inscricao.AsString();
            if (services::EmptyString(typed)) {
                if (required) Fail("Cli_inf");
                return;
            }
            qryClienteAux.Close();
            qryClienteAux.ParamByName("P_NRINSJURCLIE").SetAsString(typed);
            qryClienteAux.Open();
            if (qryClienteAux.IsEmpty()) Fail("CLI_N_CAD");

            qryCliente.Close();
            qryCliente.ParamByName("P_CDCLIENTE").SetAsString(qryClienteAuxCDCLIENTE->AsString());
            qryCliente.ParamByName("P_TCDCLIENTE").SetAsString("");
            qryCliente.Open();
            if (qryCliente.IsEmpty()) Fail("CLI_N_CAD");

            // By client a client is listed once per month; by date the check is per date.
            if (!porData) {
                Load(cdsClienteMes, "GetClienteMes",
                     {qryClienteCDCLIENTE->AsString(), CdEmpresa(), depMes->GetPrimDia(),
                      depMes->GetUltDia()});
                if (cdsClienteMesCTCLIENTE->AsInteger() > 0) Fail("CLI_CAD");
            }
            for (const char* name : {"CDCLIENTE", "IDTPIJURCLIE", "NMRAZSOCCLIE"})
                row.FieldByName(name).SetAsString(qryCliente.FieldByName(name).AsString());
        },
        [&] { inscricao.FocusControl(); });
}

void TfrmPrevEntrada::Vd_DataCliente(bool required) {
    if (!Inserting(cdsDataCliente)) return;
    FocusOnFailure(
        [&] {
            if (services::EmptyString(cdsDataClienteNRINSJURCLIE->AsString())) {
                if (required) Fail("Cli_inf");
                return;
            }
            Load(cdsDataMes, "GetDataMes",
                 {cdsDataClienteCDCLIENTE->AsString(), CdEmpresa(),
                  cdsDataDataDTPREVENTR->AsDateTime()});
            if (cdsDataMesCTDATA->AsInteger() > 0) Fail("CLI_ja_cad");
            cdsDataClienteNMRAZSOCCLIE->SetAsString(qryClienteNMRAZSOCCLIE->AsString());
        },
        [&] { cdsDataClienteNRINSJURCLIE->FocusControl(); });
}

void TfrmPrevEntrada::CheckDate(vcl::Field& date, bool required, const std::string& savedKey,
                                const std::function<bool()>& saved, vcl::DBGrid& grid) {
    FocusOnFailure(
        [&] {
            if (date.IsNull()) {
                if (required) Fail("Data_Inf");
                return;
            }
            const vcl::TDateTime day = date.AsDateTime();
            if (depMes->GetPrimDia() > day || !(depMes->GetUltDia() >= day)) Fail("Data_Mes");
            if (saved()) Fail(savedKey);
        },
        [&] { FocusColumn(grid, "DTPREVENTR"); });
}

void TfrmPrevEntrada::Vd_DataData(bool required) {
    if (!vcl::IsEditing(cdsDataData.State())) return;
    CheckDate(*cdsDataDataDTPREVENTR, required, "Data_ja_Cad", [this] {
        cdsDataAux.Close();
        Load(cdsDataAux, "GetDataAux", {CdEmpresa(), cdsDataDataDTPREVENTR->AsString()});
        return !cdsDataAux.IsEmpty();
    }, *dbgDataData);
}

void TfrmPrevEntrada::Vd_ClienteData(bool required) {
    if (!Inserting(cdsClienteData)) return;
    CheckDate(*cdsClienteDataDTPREVENTR, required, "Data_Cad", [this] {
        Load(cdsDataMes, "GetDataMes",
             {cdsClienteClienteCDCLIENTE->AsString(), CdEmpresa(),
              cdsClienteDataDTPREVENTR->AsDateTime()});
        return cdsDataMesCTDATA->AsInteger() > 0;
    }, *dbgClienteData);
}

// The rounded value stays in the field also when it is refused, so the user sees the 0,00 that
// was judged.
void TfrmPrevEntrada::CheckValue(vcl::Field& value, bool required, vcl::DBGrid& grid) {
    FocusOnFailure(
        [&] {
            if (value.IsNull()) {
                if (required) Fail("Valor_inf");
                return;
            }
            value.SetAsFloat(services::RoundDec(value.AsFloat(), 2));
            if (!(services::RoundDec(value.AsFloat(), 2) > 0.0)) Fail("Valor_Menor");
        },
        [&] { FocusColumn(grid, "VRPREVENTR"); });
}

void TfrmPrevEntrada::Vd_Valor(bool required) {
    if (vcl::IsEditing(cdsClienteData.State())) CheckValue(*cdsClienteDataVRPREVENTR, required, *dbgClienteData);
}

void TfrmPrevEntrada::Vd_ValorData(bool required) {
    if (vcl::IsEditing(cdsDataCliente.State())) CheckValue(*cdsDataClienteVRPREVENTR, required, *dbgDataCliente);
}

// ---- the table events ------------------------------------------------------------------------

// A stored client row is never changed: its dates and values are, in the dates grid.
void TfrmPrevEntrada::cdsClienteClienteBeforeEdit(vcl::ClientDataSet&) { vcl::Abort(); }

void TfrmPrevEntrada::cdsClienteClienteBeforeInsert(vcl::ClientDataSet&) {
    cdsClienteClienteNRINSJURCLIE->FocusControl();
}

// A new client is kept only with a first date and value.
void TfrmPrevEntrada::cdsClienteClienteBeforePost(vcl::ClientDataSet&) {
    Vd_Cliente(true);
    if (!Inserting(cdsClienteCliente)) return;
    if (cdsClienteDataDTPREVENTR->IsNull()) {
        FocusColumn(*dbgClienteData, "DTPREVENTR");
        Fail("Data_Inf");
    }
    if (cdsClienteDataVRPREVENTR->IsNull()) {
        FocusColumn(*dbgClienteData, "VRPREVENTR");
        Fail("Valor_inf");
    }
}

void TfrmPrevEntrada::cdsClienteDataBeforeInsert(vcl::ClientDataSet&) {
    if (services::EmptyString(cdsClienteClienteCDCLIENTE->AsString())) vcl::Abort();
    cdsClienteDataDTPREVENTR->FocusControl();
}

// The client code of a new client row is the one its inscription resolved to at its last check,
// and the inscription may have been typed over since (after a search, or without leaving the
// cell): it is resolved once more, so that the date is saved under the client shown.
void TfrmPrevEntrada::cdsClienteDataBeforePost(vcl::ClientDataSet&) {
    if (Inserting(cdsClienteCliente)) Vd_Cliente(true);
    const std::string cliente = cdsClienteClienteCDCLIENTE->AsString();
    if (services::EmptyString(cliente)) {
        cdsClienteClienteNRINSJURCLIE->FocusControl();
        Fail("Cli_inf");
    }
    cdsClienteDataCDEMPRESA->SetAsString(CdEmpresa());
    cdsClienteDataCDCLIENTE->SetAsString(cliente);
    Vd_ClienteData(true);
    Vd_Valor(true);
}

// A new date is kept only with a first client and value; without a client, a client row is
// opened for the user to type it in.
void TfrmPrevEntrada::cdsDataDataBeforePost(vcl::ClientDataSet&) {
    Vd_DataData(true);
    if (!Inserting(cdsDataData)) return;
    if (cdsDataClienteNRINSJURCLIE->IsNull()) {
        cdsDataCliente.Insert();
        FocusColumn(*dbgDataCliente, "NRINSJURCLIE");
        Fail("Cli_inf");
    }
    if (cdsDataClienteVRPREVENTR->IsNull()) {
        FocusColumn(*dbgDataCliente, "VRPREVENTR");
        Fail("Valor_inf");
    }
}

void TfrmPrevEntrada::cdsDataClienteBeforeInsert(vcl::ClientDataSet&) {
    if (services::EmptyString(cdsDataDataDTPREVENTR->AsString())) vcl::Abort();
    cdsDataClienteNRINSJURCLIE->FocusControl();
}

// A new client row carries the client of its last check or search, while the inscription shown
// may have been typed over since, or may have failed its check: it is resolved once more, so
// that the value is never saved under another client than the one shown, nor under none.
void TfrmPrevEntrada::cdsDataClienteBeforePost(vcl::ClientDataSet&) {
    if (services::EmptyString(cdsDataDataDTPREVENTR->AsString())) {
        cdsDataDataDTPREVENTR->FocusControl();
        Fail("Data_Inf");
    }
    cdsDataClienteCDEMPRESA->SetAsString(CdEmpresa());
    cdsDataClienteDTPREVENTR->SetValue(cdsDataDataDTPREVENTR->Value());
    if (Inserting(cdsDataCliente)) Vd_Cliente(true);
    Vd_DataCliente(true);
    Vd_ValorData(true);
}

}  // namespace Cli_FLX00900
