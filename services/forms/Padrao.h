// TfrmPadrao, the suite's base data screen: command bar, two-tab page control with the data
// grid, navigator bar, main menu and message tables. Every handler it binds is virtual, so a
// derived screen answers an event by overriding the handler of that name.
#pragma once
#include <string>

#include "services/Messages.h"
#include "vcl/controls/DBControls.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/PrintDialogs.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace vcl {
class ClientDataSet;
}

namespace services {

// Create it (or a derived screen) through CreateScreen, which runs FormCreate once the screen
// is built. The base close handling frees the screen: the application destroys it once the
// user action that closed it is over, so a closed screen must not be used again.
class TfrmPadrao : public vcl::Form {
public:
    explicit TfrmPadrao(vcl::Component* owner = nullptr);

    // The screen code shown on the command bar.
    vcl::Label* lblCodTela;

    // Command bar and its buttons; each button's click runs the handler named after it.
    vcl::Panel* panMenu;
    vcl::SpeedButton* sbtIncluir;
    vcl::SpeedButton* sbtAlterar;
    vcl::SpeedButton* sbtExcluir;
    vcl::SpeedButton* sbtConfirmar;
    vcl::SpeedButton* sbtCancelar;
    vcl::SpeedButton* sbtProcurar;
    vcl::SpeedButton* sbtVerificar;
    vcl::SpeedButton* sbtImprimir;

    // The two views.
    vcl::PageControl* pgcPadrao;
    vcl::TabSheet* tshFolhaDados;
    vcl::Panel* panDbgPadrao;
    vcl::ScrollBox* scbFolhaDados;
    vcl::DBGrid* dbgPadrao;
    vcl::TabSheet* tshFormulario;
    vcl::Panel* panFormulario;
    vcl::ScrollBox* scbFormulario;
    vcl::DataSource dtsPadrao;

    // Navigator bar: the name of the current row and the navigator.
    vcl::Panel* panNavigator;
    vcl::DBText* dbtNome;
    vcl::DBNavigator* dbnPadrao;

    // Main menu: the operations menu holds the commands (each runs its button's handler) and
    // the two tab entries.
    vcl::MainMenu* mnuMenu;
    vcl::MenuItem* mnuOperacao;
    vcl::MenuItem* mnuIncluir;
    vcl::MenuItem* mnuAlterar;
    vcl::MenuItem* mnuExcluir;
    vcl::MenuItem* mnuConfirmar;
    vcl::MenuItem* mnuCancelar;
    vcl::MenuItem* mnuProcurar;
    vcl::MenuItem* mnuVerificar;
    vcl::MenuItem* mnuImprimir;
    vcl::MenuItem* mnuFolhaDados;
    vcl::MenuItem* mnuFormulario;
    // Pop-up of the grid: moves through the table the navigator works on.
    vcl::PopupMenu* pmnNavegar;
    vcl::PrintDialog* prdImprimir;
    vcl::PrinterSetupDialog* psdConfigurar;

    // The derived screen's own messages, and the standard ones ("Canc", "Excl").
    TMessages msgPadrao;
    TMessages msgMensagensPadroes;

    // Creation: shows the first tab and marks its menu entry.
    virtual void FormCreate(vcl::Component& Sender);
    virtual void FormActivate(vcl::Component& Sender);
    // Sets the close action to free the screen.
    virtual void FormClose(vcl::Component& Sender, vcl::CloseAction& Action);
    // The active tab changed (a user's pick, or a tab menu entry): marks the menu entry of the
    // active tab.
    virtual void pgcPadraoChange(vcl::Component& Sender);
    // Shows the tab as a user's pick does, so that pgcPadraoChange runs; a disabled tab is not
    // shown, and the active one raises nothing.
    virtual void mnuFolhaDadosClick(vcl::Component& Sender);
    virtual void mnuFormularioClick(vcl::Component& Sender);
    // Runs before the grid's own key handling; the base leaves every key to the grid.
    virtual void dbgPadraoKeyDown(vcl::Component& Sender, vcl::Word& Key, vcl::ShiftState Shift);
    // Follows the state of dtsPadrao's table with the commands (UpdateCommands).
    virtual void dtsPadraoStateChange(vcl::DataSource& Sender);

    // Commands on dtsPadrao's table: insert, edit, delete after "Excl", post, cancel after
    // "Canc", the find dialog. Verificar and Imprimir have no base behaviour.
    virtual void sbtIncluirClick(vcl::Component& Sender);
    virtual void sbtAlterarClick(vcl::Component& Sender);
    virtual void sbtExcluirClick(vcl::Component& Sender);
    virtual void sbtConfirmarClick(vcl::Component& Sender);
    virtual void sbtCancelarClick(vcl::Component& Sender);
    virtual void sbtProcurarClick(vcl::Component& Sender);
    virtual void sbtVerificarClick(vcl::Component& Sender);
    virtual void sbtImprimirClick(vcl::Component& Sender);

protected:
    // The suite's rule for the seven data commands and their menu entries, from a table's state:
    // Incluir while browsing; Alterar, Excluir, Procurar and Verificar while browsing a table
    // with rows; Confirmar and Cancelar while editing or inserting; all off without `allow` or
    // with the table closed. Imprimir is left alone.
    void UpdateCommands(const vcl::ClientDataSet* table, bool allow);

private:
    void BuildCommandBar();
    void BuildPages();
    void BuildNavigator();
    void BuildMenus();
    vcl::SpeedButton* AddCommand(const std::string& name, const std::string& hint, int index,
                                 void (TfrmPadrao::*handler)(vcl::Component&));
    vcl::MenuItem* AddMenuItem(vcl::MenuItem& parent, const std::string& name,
                               const std::string& caption);
    vcl::MenuItem* AddCommandItem(const std::string& name, const std::string& caption,
                                  vcl::SpeedButton* button,
                                  void (TfrmPadrao::*handler)(vcl::Component&));
    void MarkActiveTab();
    // The table of dtsPadrao; raises when none is bound.
    vcl::ClientDataSet& PadraoTable() const;
};

}  // namespace services
