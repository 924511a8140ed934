// A small form for the runner's own tests: edits, buttons, radio buttons, tabs, a menu, two grids
// (one loaded from the server, one sending its change set), dialogs and a modal report screen.
#pragma once
#include "services/net/TNetConnection.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace flx_test {

class TfrmTeste : public vcl::Form {
public:
    // With `withReport` false the print command opens nothing, as before the report screen exists.
    TfrmTeste(vcl::Component* owner, bool withReport);

    vcl::Edit* edtNome;
    vcl::MaskEdit* medCodigo;
    vcl::Button* btnCarregar;  // loads the clients of company 01 in June 2026 (busy kind 6)
    vcl::Button* btnPerguntar; // asks "Continua?" and shows "Sim" or "Não"
    vcl::Button* btnBuscar;    // a search list of colours; the pick goes into edtNome
    vcl::Button* btnListar;    // the same list to mark several colours; their names go into edtNome
    vcl::Button* btnEnviar;    // sends the items' change set with SetDataCliente
    vcl::Button* btnHoje;      // shows today in lblHoje
    vcl::Button* btnTravar;    // suspends painting and never resumes it
    vcl::Button* btnAnimar;    // shows a busy animation of kind 1 and never hides it
    vcl::Label* lblHoje;
    vcl::RadioButton* rbtA;
    vcl::RadioButton* rbtB;
    vcl::SpeedButton* sbtImprimir;
    vcl::PageControl* pgcPaginas;
    vcl::TabSheet* tshUm;
    vcl::TabSheet* tshDois;
    vcl::DBGrid* dbgClientes;
    vcl::DBGrid* dbgItens;
    vcl::MainMenu* mnuMenu;
    vcl::MenuItem* mnuMarcar;     // toggles its check mark
    vcl::MenuItem* mnuDesligado;  // disabled
    vcl::ClientDataSet cdsClientes{"cdsClientes"};
    vcl::ClientDataSet cdsItens{"cdsItens"};
    vcl::DataSource dtsClientes{&cdsClientes};
    vcl::DataSource dtsItens{&cdsItens};
    services::TNetConnection netTeste;

private:
    template <class T>
    T* Add(vcl::WinControl* parent, const std::string& name, const std::string& text = {});
    void Carregar();
    void Enviar();
    void Imprimir();

    bool withReport_;
};

}  // namespace flx_test
