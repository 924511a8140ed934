// The four grids' own keyboard (no row deletion by key, Alt+Page jumps between master and
// detail, characters that are never typed), the key columns locked on stored rows, the client
// search of the inscription columns and the checks run when the user leaves a column.
#include "Cli_FLX00900/PrevEntrada.h"
#include "services/Text.h"
#include "services/search/Search.h"

namespace Cli_FLX00900 {

namespace {

// The column the grid has selected shows the field of that name.
bool SelectedFieldIs(const vcl::DBGrid& grid, const char* fieldName) {
    const int index = grid.SelectedIndex();
    return index >= 0 && index < grid.Columns().Count() &&
           services::SameText(grid.Columns()[index].FieldName(), fieldName);
}

}  // namespace

void TfrmPrevEntrada::dbgPadraoKeyDown(vcl::Component& Sender, vcl::Word& Key, vcl::ShiftState Shift) {
    TfrmPadrao::dbgPadraoKeyDown(Sender, Key, Shift);
    // Rows go only through the delete command, never through the grid's own Ctrl+Delete.
    if (Shift.Contains(vcl::ssCtrl) && Key == vcl::VK_DELETE) Key = 0;
    if (Shift.Contains(vcl::ssAlt)) {
        const struct {
            vcl::DBGrid* from;
            vcl::DBGrid* to;
            vcl::Word key;
        } jumps[] = {{dbgPadrao, dbgClienteData, vcl::VK_NEXT},
                     {dbgClienteData, dbgPadrao, vcl::VK_PRIOR},
                     {dbgDataData, dbgDataCliente, vcl::VK_NEXT},
                     {dbgDataCliente, dbgDataData, vcl::VK_PRIOR}};
        // A jump zeroes the key, so no second one follows on the same key.
        for (const auto& jump : jumps) {
            if (ActiveControl() == jump.from && jump.to->Enabled() && Key == jump.key) {
                Key = 0;
                jump.to->SetFocus();
            }
        }
    }
    DisableColumnGrid();
}

// Inscriptions, dates and values are typed as digits (and a decimal comma): the masks supply
// the literals. A client's name comes from its inscription, never from the keyboard.
void TfrmPrevEntrada::dbgPadraoKeyPress(vcl::Control& Sender, char32_t& Key) {
    if (Key == U'-' || Key == U'/' || Key == U'.') {
        Key = 0;
        return;
    }
    if (const auto* grid = dynamic_cast<const vcl::DBGrid*>(&Sender);
        grid && SelectedFieldIs(*grid, "NMRAZSOCCLIE"))
        Key = 0;
}

// The key of a stored entry (its date by client, its client by date) is never changed; only a
// new row, or the first row of an empty table, takes one. The value is always writable.
void TfrmPrevEntrada::DisableColumnGrid() {
    if (pgcPadrao->ActivePage() == tshFolhaDados) {
        cdsClienteDataDTPREVENTR->SetReadOnly(cdsClienteData.State() != vcl::dsInsert &&
                                              !cdsClienteData.IsEmpty());
        cdsClienteDataVRPREVENTR->SetReadOnly(false);
    } else {
        const bool locked = cdsDataCliente.State() != vcl::dsInsert && !cdsDataCliente.IsEmpty();
        cdsDataClienteNRINSJURCLIE->SetReadOnly(locked);
        cdsDataClienteNMRAZSOCCLIE->SetReadOnly(locked);
        cdsDataClienteVRPREVENTR->SetReadOnly(false);
    }
}

void TfrmPrevEntrada::dbgClienteDataEnter(vcl::Control&) { DisableColumnGrid(); }

void TfrmPrevEntrada::dbgDataClienteEnter(vcl::Control&) { DisableColumnGrid(); }

// ---- the client search -----------------------------------------------------------------------

// The chosen client fills the row at once; its inscription is checked when the user leaves the
// column or the row is posted, and the cursor stays where it is.
void TfrmPrevEntrada::PesquisaCliente(vcl::DBGrid& grid, vcl::ClientDataSet& target) {
    if (!SelectedFieldIs(grid, "NRINSJURCLIE")) return;
    qryCliente.Close();
    qryCliente.ParamByName("P_CDCLIENTE").SetAsString("");
    qryCliente.ParamByName("P_TCDCLIENTE").SetAsString("T");
    qryCliente.Open();
    const std::string titles = msgPadrao.Msg("Cliente") + "|" + msgPadrao.Msg("N_h_Clie");
    if (!services::Pesquisar(dtsCliente, titles, false, true)) return;
    for (const char* name : {"IDTPIJURCLIE", "CDCLIENTE", "NRINSJURCLIE", "NMRAZSOCCLIE"})
        target.FieldByName(name).SetAsString(qryCliente.FieldByName(name).AsString());
}

void TfrmPrevEntrada::dbgPadraoEditButtonClick(vcl::Control&) {
    PesquisaCliente(*dbgPadrao, cdsClienteCliente);
}

void TfrmPrevEntrada::dbgDataClienteEditButtonClick(vcl::Control&) {
    PesquisaCliente(*dbgDataCliente, cdsDataCliente);
}

// ---- leaving a column ------------------------------------------------------------------------

// An empty cell passes here; an empty key is refused when its row is posted.
void TfrmPrevEntrada::dbgPadraoColExit(vcl::Control&) {
    if (SelectedFieldIs(*dbgPadrao, "NRINSJURCLIE")) Vd_Cliente(false);
}

void TfrmPrevEntrada::dbgClienteDataColExit(vcl::Control&) {
    if (SelectedFieldIs(*dbgClienteData, "DTPREVENTR") && cdsClienteData.State() == vcl::dsInsert)
        Vd_ClienteData(false);
    else if (SelectedFieldIs(*dbgClienteData, "VRPREVENTR") && vcl::IsEditing(cdsClienteData.State()))
        Vd_Valor(false);
}

void TfrmPrevEntrada::dbgDataDataColExit(vcl::Control&) {
    if (SelectedFieldIs(*dbgDataData, "DTPREVENTR")) Vd_DataData(false);
}

void TfrmPrevEntrada::dbgDataClienteColExit(vcl::Control&) {
    if (SelectedFieldIs(*dbgDataCliente, "NRINSJURCLIE")) {
        Vd_Cliente(false);
        Vd_DataCliente(false);
    } else if (SelectedFieldIs(*dbgDataCliente, "VRPREVENTR")) {
        Vd_ValorData(false);
    }
}

}  // namespace Cli_FLX00900
