// Which detail columns take typing: the key of a stored entry (its date by client, its client by
// date) stays as it is; only its value is changed. A new row, or an empty table, takes both.
#include "Cli_FLX00900/PrevEntrada.h"

namespace Cli_FLX00900 {

void TfrmPrevEntrada::DisableColumnGrid() {
    const bool byClient = pgcPadrao->ActivePage() == tshFolhaDados;
    vcl::ClientDataSet& table = byClient ? cdsClienteData : cdsDataCliente;
    const bool keyLocked = table.State() != vcl::dsInsert && !table.IsEmpty();
    if (byClient) {
        cdsClienteDataDTPREVENTR->SetReadOnly(keyLocked);
    } else {
        cdsDataClienteNRINSJURCLIE->SetReadOnly(keyLocked);
        cdsDataClienteNMRAZSOCCLIE->SetReadOnly(keyLocked);
    }
    table.FieldByName("VRPREVENTR").SetReadOnly(false);
}

}  // namespace Cli_FLX00900
