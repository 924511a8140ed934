// The entry screen opened on a day of the overview.
#include "Cli_FLX00900/PrevEntradaNaData.h"
#include "Cli_FLX00900/PrevEntrada.h"

namespace Cli_FLX00900 {

void AbrePrevEntradaNaData(const std::string& company, vcl::TDateTime date) {
    CriaPrevEntrada();
    TfrmPrevEntrada& screen = *frmPrevEntrada;
    for (const vcl::ClientDataSet* table : {&screen.cdsClienteCliente, &screen.cdsClienteData,
                                            &screen.cdsDataData, &screen.cdsDataCliente})
        if (vcl::IsEditing(table->State())) return;

    // Entering the filter closes the four tables through panFiltroEnter, so the new company and
    // month are never shown beside rows loaded for the old ones.
    screen.medCdEmpresa->SetFocus();
    screen.medCdEmpresa->SetText(company);
    screen.depMes->SetDate(date);
    if (screen.pgcPadrao->ActivePage() != screen.tshFormulario)
        screen.mnuFormularioClick(*screen.mnuFormulario);
    // Leaving the filter runs its checks and loads the dates, so Locate must come after. DateOf
    // drops the time of day, which would otherwise prevent a match.
    screen.dbgDataData->SetFocus();
    screen.cdsDataData.Locate("DTPREVENTR", {vcl::DateOf(date)});
}

}  // namespace Cli_FLX00900
