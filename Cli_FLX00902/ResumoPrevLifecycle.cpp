// Opening and closing the overview, its connection to the application server, and the module
// variable that keeps the one overview.
#include "Cli_FLX00902/ResumoPrev.h"
#include "services/forms/CreateScreen.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

namespace Cli_FLX00902 {

TfrmResumoPrev* frmResumoPrev = nullptr;

void CriaResumoPrev() {
    const vcl::CursorGuard wait(vcl::Cursor::Wait);
    if (!frmResumoPrev)
        frmResumoPrev = services::CreateScreen<TfrmResumoPrev>(vcl::Application().MainForm());
    frmResumoPrev->Show();
    frmResumoPrev->SetWindowState(vcl::wsNormal);
}

// Starts on the current month and the next five, the span treasury plans receipts over.
void TfrmResumoPrev::FormCreate(vcl::Component&) {
    const vcl::TDateTime today = vcl::Date();
    depMesIni->SetDate(today);
    depMesFim->SetDate(today);
    depMesFim->Step(5);
    netResumo.SetConnected(true);
}

void TfrmResumoPrev::FormClose(vcl::Component&, vcl::CloseAction& Action) {
    netResumo.SetConnected(false);
    Action = vcl::caFree;
}

}  // namespace Cli_FLX00902

void IniProcResumo() { Cli_FLX00902::CriaResumoPrev(); }
