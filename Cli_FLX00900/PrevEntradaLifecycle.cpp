// Opening, activating and closing the screen, its connection to the application server, the
// tab menu entries, and the module variables that keep the one screen and the remembered row.
#include "Cli_FLX00900/PrevEntrada.h"
#include "Cli_FLX00900/RememberedRow.h"
#include "services/Dates.h"
#include "services/access/OperatorAccess.h"
#include "services/forms/CreateScreen.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"

namespace Cli_FLX00900 {

TfrmPrevEntrada* frmPrevEntrada = nullptr;
bool boidCriado = false;
bool boEnterInsc = false;
std::string stTipoIncr;

std::string stCdEmpresa;
std::string stCdCliente;
std::string stDtPrevEntr;

void CriaPrevEntrada() {
    const vcl::CursorGuard wait(vcl::Cursor::Wait);
    if (!boidCriado) {
        frmPrevEntrada = services::CreateScreen<TfrmPrevEntrada>(vcl::Application().MainForm());
        boidCriado = true;
    }
    frmPrevEntrada->Show();
    frmPrevEntrada->SetWindowState(vcl::wsNormal);
}

// The base close handling disposes of the screen: the module variables must not point at it.
TfrmPrevEntrada::~TfrmPrevEntrada() {
    if (frmPrevEntrada == this) {
        frmPrevEntrada = nullptr;
        boidCriado = false;
    }
}

void TfrmPrevEntrada::FormCreate(vcl::Component& Sender) {
    TfrmPadrao::FormCreate(Sender);
    pgcPadrao->SetActivePage(tshFolhaDados);
    netPrevEntrada.SetConnected(true);
}

void TfrmPrevEntrada::FormActivate(vcl::Component&) {
    Repaint();
    cdsDataDataDTPREVENTR->SetEditMask(services::DateMask());
    cdsClienteDataDTPREVENTR->SetEditMask(services::DateMask());
}

void TfrmPrevEntrada::FormClose(vcl::Component& Sender, vcl::CloseAction& Action) {
    boidCriado = false;
    netPrevEntrada.SetConnected(false);
    TfrmPadrao::FormClose(Sender, Action);
}

void TfrmPrevEntrada::netPrevEntradaBeforeConnect(services::TNetConnection& Sender) {
    Sender.Host = services::WebURL();
    Sender.Port = services::WebPort();
}

void TfrmPrevEntrada::mnuFolhaDadosClick(vcl::Component& Sender) {
    if (pgcPadrao->ActivePage() != tshFolhaDados) TfrmPadrao::mnuFolhaDadosClick(Sender);
}

void TfrmPrevEntrada::mnuFormularioClick(vcl::Component& Sender) {
    if (pgcPadrao->ActivePage() != tshFormulario) TfrmPadrao::mnuFormularioClick(Sender);
}

}  // namespace Cli_FLX00900

void IniProc() { Cli_FLX00900::CriaPrevEntrada(); }
