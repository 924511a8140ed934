// The runner's test form and its handlers.
#include "tests/scenario_runner/TestForm.h"

#include "services/Session.h"
#include "services/net/CheckResultServ.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/DateTime.h"
#include "vcl/Dialogs.h"
#include "vcl/data/Packet.h"
#include "wire/ChangeSet.h"

namespace flx_test {
namespace {
// Builds a form wholly in code and wires its controls to short handlers. The constructor creates
// the controls first, then fills and publishes the tables, and connects the events last. Carregar
// brings client rows from the server into cdsClientes, which reaches its grid through dtsClientes.
// Enviar takes the opposite way with the changes recorded in cdsItens. Both share netTeste, and
// several handlers leave their outcome as text in edtNome, where a scenario can read it.
const vcl::SearchList kCores{"Cores", {"Código", "Nome"}, {{"1", "Azul"}, {"2", "Verde"}}};
}  // namespace

// The form owns the new control and frees it, whatever its parent is. Every control starts with
// the same small bounds, so a caller that needs room for a page or grid sets them again
// afterwards. An empty text leaves the control's text alone.
template <class T>
T* TfrmTeste::Add(vcl::WinControl* parent, const std::string& name, const std::string& text) {
    auto* control = new T(this);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(0, 0, 80, 21);
    if (!text.empty()) control->SetText(text);
    return control;
}

TfrmTeste::TfrmTeste(vcl::Component* owner, bool withReport) : vcl::Form(owner), withReport_(withReport) {
    SetName("frmTeste");
    SetCaption("Teste");
    SetFormStyle(vcl::fsMDIChild);
    SetBounds(0, 0, 600, 400);
    // caFree destroys the form on closing, so pointers to it or to its controls are dead
    // afterwards.
    OnClose = [](vcl::Form&, vcl::CloseAction& action) { action = vcl::caFree; };

    edtNome = Add<vcl::Edit>(this, "edtNome");
    edtNome->SetTabStop(true);
    medCodigo = Add<vcl::MaskEdit>(this, "medCodigo");
    // The 1 keeps the slash in the edit's text, and the underscore marks positions not yet filled.
    medCodigo->SetEditMask("99/99;1;_");
    medCodigo->SetTabStop(true);
    btnCarregar = Add<vcl::Button>(this, "btnCarregar", "Carregar");
    btnPerguntar = Add<vcl::Button>(this, "btnPerguntar", "Perguntar");
    btnBuscar = Add<vcl::Button>(this, "btnBuscar", "Buscar");
    btnListar = Add<vcl::Button>(this, "btnListar", "Listar");
    btnEnviar = Add<vcl::Button>(this, "btnEnviar", "Enviar");
    btnHoje = Add<vcl::Button>(this, "btnHoje", "Hoje");
    btnTravar = Add<vcl::Button>(this, "btnTravar", "Travar");
    btnAnimar = Add<vcl::Button>(this, "btnAnimar", "Animar");
    lblHoje = Add<vcl::Label>(this, "lblHoje");
    rbtA = Add<vcl::RadioButton>(this, "rbtA", "A");
    rbtB = Add<vcl::RadioButton>(this, "rbtB", "B");
    rbtA->SetChecked(true);
    sbtImprimir = Add<vcl::SpeedButton>(this, "sbtImprimir");

    pgcPaginas = Add<vcl::PageControl>(this, "pgcPaginas");
    pgcPaginas->SetBounds(0, 100, 500, 250);
    tshUm = Add<vcl::TabSheet>(pgcPaginas, "tshUm", "Um");
    tshUm->SetPageControl(pgcPaginas);
    tshDois = Add<vcl::TabSheet>(pgcPaginas, "tshDois", "Dois");
    tshDois->SetPageControl(pgcPaginas);
    // Comes after both sheets have been given to the page control, because only one of its own
    // pages can be active.
    pgcPaginas->SetActivePage(tshUm);

    dbgClientes = Add<vcl::DBGrid>(tshUm, "dbgClientes");
    dbgClientes->SetBounds(0, 0, 400, 100);
    dbgClientes->SetDataSource(&dtsClientes);
    dbgClientes->Columns().Add("NRINSJURCLIE").SetButtonStyle(vcl::cbsEllipsis);
    dbgClientes->Columns().Add("NMRAZSOCCLIE").SetReadOnly(true);
    dbgClientes->OnEditButtonClick = [this](vcl::Control&) { edtNome->SetText("reticências"); };

    cdsItens.AddField("CODIGO", vcl::FieldType::String, 5);
    cdsItens.AddField("VALOR", vcl::FieldType::Float).SetDisplayFormat("#,##0.00");
    cdsItens.FieldByName("CODIGO").SetReadOnly(true);
    // The packet takes its layout from the fields added above, so they must exist first and each
    // row must follow their order: the second row is CODIGO B with VALOR 2000.
    cdsItens.LoadFromPacket(vcl::DataPacket{cdsItens.FieldDefs(), {{"A", 1.5}, {"B", 2000.0}}});
    dbgItens = Add<vcl::DBGrid>(tshDois, "dbgItens");
    dbgItens->SetBounds(0, 0, 400, 100);
    dbgItens->SetDataSource(&dtsItens);
    dbgItens->Columns().Add("CODIGO");
    dbgItens->Columns().Add("VALOR");

    mnuMenu = new vcl::MainMenu(this);
    mnuMenu->SetName("mnuMenu");
    SetMenu(mnuMenu);
    mnuMarcar = new vcl::MenuItem(this);
    mnuMarcar->SetName("mnuMarcar");
    mnuMarcar->SetCaption("&Marcar");
    mnuMarcar->OnClick = [](vcl::MenuItem& item) { item.SetChecked(!item.Checked()); };
    mnuMenu->Items().Add(mnuMarcar);
    mnuDesligado = new vcl::MenuItem(this);
    mnuDesligado->SetName("mnuDesligado");
    mnuDesligado->SetEnabled(false);
    // The item is disabled, so this text in edtNome would reveal that its handler ran all the
    // same.
    mnuDesligado->OnClick = [this](vcl::MenuItem&) { edtNome->SetText("desligado"); };
    mnuMenu->Items().Add(mnuDesligado);

    Published().Add("cdsClientes", cdsClientes);
    Published().Add("cdsItens", cdsItens);

    netTeste.ThrowException = false;
    // The address is read from the session when a connection is about to open, so a port changed
    // after the form was built still takes effect.
    netTeste.BeforeConnect = [](services::TNetConnection& net) {
        net.Host = services::Session().WebURL;
        net.Port = services::Session().WebPort;
    };

    btnCarregar->OnClick = [this](vcl::Control&) { Carregar(); };
    btnEnviar->OnClick = [this](vcl::Control&) { Enviar(); };
    btnPerguntar->OnClick = [](vcl::Control&) {
        // The question is answered before the message appears, and every answer other than mrYes
        // counts as "Não".
        vcl::Dialogs().ShowMessage(vcl::Dialogs().Confirm("Continua?") == vcl::mrYes ? "Sim" : "Não");
    };
    btnBuscar->OnClick = [this](vcl::Control&) {
        const auto row = vcl::SearchDialogs().PickOne(kCores);
        // The pick is a row index, not a code: index 1 is the row of code 2 and gives "Verde".
        edtNome->SetText(row ? kCores.rows[*row][1] : "cancelado");
    };
    btnListar->OnClick = [this](vcl::Control&) {
        const auto rows = vcl::SearchDialogs().PickMany(kCores, {});
        std::string names = rows ? "" : "cancelado";
        // After a cancelled search the loop runs over an empty vector and "cancelado" stays. Rows
        // 0 and 1 give "Azul,Verde", while a confirmed list with nothing marked gives an empty
        // text.
        for (int row : rows.value_or(std::vector<int>{}))
            names += (names.empty() ? "" : ",") + kCores.rows[row][1];
        edtNome->SetText(names);
    };
    btnHoje->OnClick = [this](vcl::Control&) { lblHoje->SetCaption(vcl::DateToStr(vcl::Date())); };
    btnTravar->OnClick = [](vcl::Control&) { vcl::Screen().LockPainting(); };
    btnAnimar->OnClick = [](vcl::Control&) { vcl::BusyIndicator().Show(1); };
    sbtImprimir->OnClick = [this](vcl::Control&) { Imprimir(); };
}

void TfrmTeste::Carregar() {
    // Lives until the method returns or throws, so it spans both the request and the load.
    const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
    // Dates travel as day numbers counted from 30 December 1899, so 46174 is 1 June 2026 and
    // 46203, 29 days later, is 30 June.
    const double jun01 = 46174, jun30 = 46203;
    cdsClientes.LoadFromPacket(services::CheckPacketServ(
        netTeste.AppServerText("GetClienteCliente", {std::string("01"), jun01, jun30})));
}

void TfrmTeste::Enviar() {
    services::CheckResultServ(netTeste.AppServer("SetDataCliente", {wire::write_change_set(cdsItens.Delta())}));
    // Runs only once the result check has returned. Merging empties the change log, so the next
    // send doesn't repeat these rows; if the check throws, the changes stay in the log.
    cdsItens.MergeChangeLog();
}

// The report screen: a modal form with an edit; when it closes, edtNome says so.
void TfrmTeste::Imprimir() {
    if (!withReport_) return;
    // The report lives on the stack and owns its edit, so both go when the method ends and neither
    // may be deleted by hand.
    vcl::Form report(this);
    report.SetName("frmRelatorio");
    auto* edit = new vcl::Edit(&report);
    edit->SetName("edtPeriodo");
    edit->SetParent(&report);
    edit->SetBounds(0, 0, 80, 21);
    edit->SetTabStop(true);
    report.ShowModal();
    edtNome->SetText("relatório fechado");
}

}  // namespace flx_test
