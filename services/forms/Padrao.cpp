// The base data screen: its controls, their places and the binding of their events.
#include "services/forms/Padrao.h"

#include "services/forms/CommandBar.h"
#include "services/forms/Place.h"

namespace services {

// Builds the whole screen in code and ties its events to virtual handlers. The constructor makes
// the command bar, pages, navigator and menus in that order, because later steps use controls made
// by earlier ones. A command button and its menu entry end in the same handler, and the grid, the
// name text and the navigator share the data source dtsPadrao. The controls are created with the
// screen as owner, and the events of the form, the tabs, the grid and the data source are bound
// last.
TfrmPadrao::TfrmPadrao(vcl::Component* owner)
    : vcl::Form(owner),
      msgMensagensPadroes({"Canc|Confirma o cancelamento?", "Excl|Confirma a exclusão?"}) {
    SetName("frmPadrao");
    SetFormStyle(vcl::fsMDIChild);
    SetBounds(0, 0, 594, 353);
    // The menus come last of the four: their entries capture the buttons of the command bar, and
    // the pop-up is attached to the grid made by BuildPages.
    BuildCommandBar();
    BuildPages();
    BuildNavigator();
    BuildMenus();
    prdImprimir = new vcl::PrintDialog(this);
    prdImprimir->SetName("prdImprimir");
    psdConfigurar = new vcl::PrinterSetupDialog(this);
    psdConfigurar->SetName("psdConfigurar");

    // These lambdas call the handlers when an event arrives, after construction is over, so the
    // override of a derived screen answers. A direct virtual call from this constructor would
    // reach the base version.
    OnActivate = [this](vcl::Form&) { FormActivate(*this); };
    OnClose = [this](vcl::Form&, vcl::CloseAction& action) { FormClose(*this, action); };
    // Bound after BuildPages has chosen the first tab, so that choice does not run the handler.
    pgcPadrao->OnChange = [this](vcl::Control& sender) { pgcPadraoChange(sender); };
    dbgPadrao->OnKeyDown = [this](vcl::Control& sender, vcl::Word& key, vcl::ShiftState shift) {
        dbgPadraoKeyDown(sender, key, shift);
    };
    dtsPadrao.OnStateChange = [this](vcl::DataSource& sender) { dtsPadraoStateChange(sender); };
}

void TfrmPadrao::BuildCommandBar() {
    // 586 is also the width given to the page control and the navigator bar.
    panMenu = AddCommandBar(*this, 586);

    sbtIncluir = AddCommand("sbtIncluir", "Incluir", 0, &TfrmPadrao::sbtIncluirClick);
    sbtAlterar = AddCommand("sbtAlterar", "Alterar", 1, &TfrmPadrao::sbtAlterarClick);
    sbtExcluir = AddCommand("sbtExcluir", "Excluir", 2, &TfrmPadrao::sbtExcluirClick);
    sbtConfirmar = AddCommand("sbtConfirmar", "Confirmar", 3, &TfrmPadrao::sbtConfirmarClick);
    sbtCancelar = AddCommand("sbtCancelar", "Cancelar", 4, &TfrmPadrao::sbtCancelarClick);
    sbtProcurar = AddCommand("sbtProcurar", "Procurar", 5, &TfrmPadrao::sbtProcurarClick);
    sbtVerificar = AddCommand("sbtVerificar", "Verificar", 6, &TfrmPadrao::sbtVerificarClick);
    sbtImprimir = AddCommand("sbtImprimir", "Imprimir", 7, &TfrmPadrao::sbtImprimirClick);

    lblCodTela = AddBarLabel(*this, *panMenu, "lblCodTela", 530);
}

vcl::SpeedButton* TfrmPadrao::AddCommand(const std::string& name, const std::string& hint,
                                         int index, void (TfrmPadrao::*handler)(vcl::Component&)) {
    // The handler comes as a pointer to a member. Calling it through this still dispatches
    // virtually, so one binding here serves a derived screen that overrides the click.
    vcl::SpeedButton* button = AddCommandButton(*this, *panMenu, name, hint, index);
    button->OnClick = [this, handler](vcl::Control& sender) { (this->*handler)(sender); };
    return button;
}

void TfrmPadrao::BuildPages() {
    pgcPadrao = Place(new vcl::PageControl(this), this, "pgcPadrao");
    // The heights fit together: the pages start at 28 and are 261 high, which ends them at 289,
    // where the navigator bar begins.
    pgcPadrao->SetBounds(0, 28, 586, 261);
    pgcPadrao->SetAlign(vcl::alClient);

    // The first three fields are references to the screen's own pointers, so the loop below fills
    // in the members themselves while it builds both tabs with the same steps.
    struct View {
        vcl::TabSheet*& tab;
        vcl::Panel*& panel;
        vcl::ScrollBox*& box;
        const char* names[3];
        const char* caption;
    };
    for (const View& view : {View{tshFolhaDados, panDbgPadrao, scbFolhaDados,
                                  {"tshFolhaDados", "panDbgPadrao", "scbFolhaDados"}, "Folha de Dados"},
                             View{tshFormulario, panFormulario, scbFormulario,
                                  {"tshFormulario", "panFormulario", "scbFormulario"}, "Formulário"}}) {
        view.tab = new vcl::TabSheet(this);
        view.tab->SetName(view.names[0]);
        // The tab joins the page control before its panel is placed on it, and the panel exists
        // before the scroll box goes inside: each parent is ready when its child arrives.
        view.tab->SetPageControl(pgcPadrao);
        view.tab->SetCaption(view.caption);
        view.panel = Place(new vcl::Panel(this), view.tab, view.names[1]);
        view.panel->SetBevelOuter(vcl::bvNone);
        view.panel->SetBorderWidth(3);
        view.panel->SetBounds(0, 0, 578, 172);
        view.panel->SetAlign(vcl::alClient);
        view.box = Place(new vcl::ScrollBox(this), view.panel, view.names[2]);
        view.box->SetBorderStyle(vcl::bsNone);
        // The box fills the panel inside its border of 3 on each side: 578 - 6 = 572 wide and 172
        // - 6 = 166 high.
        view.box->SetBounds(3, 3, 572, 166);
        view.box->SetAlign(vcl::alClient);
    }

    // The grid sits in the scroll box of the data sheet, so it can be placed only after the loop
    // has made that box.
    dbgPadrao = Place(new vcl::DBGrid(this), scbFolhaDados, "dbgPadrao");
    dbgPadrao->SetBounds(0, 0, 572, 166);
    dbgPadrao->SetAlign(vcl::alClient);
    dbgPadrao->SetDataSource(&dtsPadrao);
    pgcPadrao->SetActivePage(tshFolhaDados);
}

void TfrmPadrao::BuildNavigator() {
    panNavigator = Place(new vcl::Panel(this), this, "panNavigator");
    panNavigator->SetBounds(0, 289, 586, 37);
    panNavigator->SetAlign(vcl::alBottom);

    dbtNome = Place(new vcl::DBText(this), panNavigator, "dbtNome");
    dbtNome->SetBounds(8, 12, 320, 13);
    dbtNome->SetDataSource(&dtsPadrao);

    dbnPadrao = Place(new vcl::DBNavigator(this), panNavigator, "dbnPadrao");
    dbnPadrao->SetBounds(336, 6, 240, 25);
    // Without the left anchor the navigator keeps its width and follows the right edge when the
    // bar grows. It starts at 336 + 240 = 576, 10 short of the bar's 586.
    dbnPadrao->SetAnchors(vcl::akTop | vcl::akRight);
    dbnPadrao->SetDataSource(&dtsPadrao);
}

vcl::MenuItem* TfrmPadrao::AddMenuItem(vcl::MenuItem& parent, const std::string& name,
                                       const std::string& caption) {
    auto* item = new vcl::MenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    // Entries are added in the order of the calls, so reordering calls in BuildMenus reorders the
    // menu.
    parent.Add(item);
    return item;
}

vcl::MenuItem* TfrmPadrao::AddCommandItem(const std::string& name, const std::string& caption,
                                          vcl::SpeedButton* button,
                                          void (TfrmPadrao::*handler)(vcl::Component&)) {
    vcl::MenuItem* item = AddMenuItem(*mnuOperacao, name, caption);
    // The handler receives the button as its sender, not the menu entry, so it sees the same
    // sender whichever way the command was given. The button pointer is copied here and must
    // already be set.
    item->OnClick = [this, button, handler](vcl::MenuItem&) { (this->*handler)(*button); };
    return item;
}

void TfrmPadrao::BuildMenus() {
    mnuMenu = new vcl::MainMenu(this);
    mnuMenu->SetName("mnuMenu");
    SetMenu(mnuMenu);
    // The operations menu has to exist before the first AddCommandItem, which puts its entries
    // under it.
    mnuOperacao = AddMenuItem(mnuMenu->Items(), "mnuOperacao", "&Operação");
    mnuIncluir = AddCommandItem("mnuIncluir", "&Incluir", sbtIncluir, &TfrmPadrao::sbtIncluirClick);
    mnuAlterar = AddCommandItem("mnuAlterar", "&Alterar", sbtAlterar, &TfrmPadrao::sbtAlterarClick);
    mnuExcluir = AddCommandItem("mnuExcluir", "E&xcluir", sbtExcluir, &TfrmPadrao::sbtExcluirClick);
    mnuConfirmar = AddCommandItem("mnuConfirmar", "C&onfirmar", sbtConfirmar, &TfrmPadrao::sbtConfirmarClick);
    mnuCancelar = AddCommandItem("mnuCancelar", "&Cancelar", sbtCancelar, &TfrmPadrao::sbtCancelarClick);
    mnuProcurar = AddCommandItem("mnuProcurar", "&Procurar", sbtProcurar, &TfrmPadrao::sbtProcurarClick);
    mnuVerificar = AddCommandItem("mnuVerificar", "&Verificar", sbtVerificar, &TfrmPadrao::sbtVerificarClick);
    mnuImprimir = AddCommandItem("mnuImprimir", "I&mprimir", sbtImprimir, &TfrmPadrao::sbtImprimirClick);
    // The tab entries have no button behind them, so they are bound directly and pass themselves
    // as sender.
    mnuFolhaDados = AddMenuItem(*mnuOperacao, "mnuFolhaDados", "&Folha de Dados");
    mnuFolhaDados->OnClick = [this](vcl::MenuItem& sender) { mnuFolhaDadosClick(sender); };
    mnuFormulario = AddMenuItem(*mnuOperacao, "mnuFormulario", "Fo&rmulário");
    mnuFormulario->OnClick = [this](vcl::MenuItem& sender) { mnuFormularioClick(sender); };

    pmnNavegar = new vcl::PopupMenu(this);
    pmnNavegar->SetName("pmnNavegar");
    const struct { const char* name; const char* caption; vcl::NavigateBtn button; } moves[] = {
        {"mnuPrimeiro", "&Primeiro", vcl::nbFirst},
        {"mnuAnterior", "&Anterior", vcl::nbPrior},
        {"mnuProximo", "Pró&ximo", vcl::nbNext},
        {"mnuUltimo", "Ú&ltimo", vcl::nbLast},
    };
    for (const auto& move : moves) {
        vcl::MenuItem* item = AddMenuItem(pmnNavegar->Items(), move.name, move.caption);
        // The lambda needs its own copy of the button code, since the array of moves is gone once
        // this method returns.
        const vcl::NavigateBtn button = move.button;
        item->OnClick = [this, button](vcl::MenuItem&) {
            // Checked at the click, because these entries are not enabled and disabled with the
            // table: a move the navigator does not offer at that moment does nothing.
            if (dbnPadrao->ButtonEnabled(button)) dbnPadrao->BtnClick(button);
        };
    }
    dbgPadrao->SetPopupMenu(pmnNavegar);
}

}  // namespace services
