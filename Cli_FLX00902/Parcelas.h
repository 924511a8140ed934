// Instalments ("Parcelar..."): one client's receipts split over months on the same day, shown
// before they are saved as one change set of the entries table.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "services/Messages.h"
#include "services/Query.h"
#include "services/components/BtnPesquisa.h"
#include "services/components/DateEditPlus.h"
#include "services/net/TNetConnection.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace Cli_FLX00902 {

struct Parcela {
    vcl::TDateTime date = 0;
    double value = 0;
};

constexpr int kMinParcelas = 2;
constexpr int kMaxParcelas = 60;

// `count` monthly dates from `first`, each on the first date's day or, in a month without it,
// on the month's last day. With `total`, `value` is split into cents and the remainder goes to
// the first; otherwise every instalment is `value` rounded to cents. Empty when a split leaves
// an instalment below one cent.
std::vector<Parcela> CalculaParcelas(vcl::TDateTime first, int count, double value, bool total);

// The dialog, modal over the overview, for the overview's company and connection.
class TfrmParcelas : public vcl::Form {
public:
    TfrmParcelas(vcl::Component* owner, std::string company, services::TNetConnection& net);

    vcl::Label* lblCliente;
    vcl::Edit* edtInscricao;
    services::TBtnPesquisa* btpCliente;
    vcl::Edit* edtNmCliente;
    vcl::Label* lblData;
    services::TDateEditPlus* depData;
    vcl::Label* lblQtde;
    vcl::Edit* edtQtde;
    vcl::RadioButton* rbtValorParcela;
    vcl::RadioButton* rbtTotal;
    vcl::Label* lblValor;
    vcl::Edit* edtValor;
    vcl::Button* btnVisualizar;
    vcl::DBGrid* dbgParcelas;
    vcl::Button* btnSalvar;
    vcl::Button* btnCancelar;
    vcl::DataSource dtsCliente;
    vcl::DataSource dtsParcelas;
    services::TADOIBQuery qryCliente{"qryCliente"};
    services::TADOIBQuery qryClienteAux{"qryClienteAux"};
    vcl::ClientDataSet cdsParcelas{"cdsParcelas"};
    services::TMessages msgPadrao;

    void edtInscricaoExit(vcl::Control& Sender);
    void btpClienteBeforePesq(services::TBtnPesquisa& Sender, bool& Search);
    void btpClienteAfterPesq(services::TBtnPesquisa& Sender);
    void btnVisualizarClick(vcl::Control& Sender);
    void btnSalvarClick(vcl::Control& Sender);
    void btnCancelarClick(vcl::Control& Sender);

    // The client code of the inscription typed or picked; empty before one is found.
    const std::string& CdCliente() const { return cliente_; }

private:
    void Build();
    void Vd_Cliente();
    void ShowCliente(services::TADOIBQuery& query);
    // Every input checked; the instalments they give, also put into the preview.
    std::vector<Parcela> Visualiza();
    // Refuses, naming them, the dates on which the client already has an entry.
    void Vd_Datas(const std::vector<Parcela>& parcelas);
    [[noreturn]] void Fail(const std::string& text, vcl::WinControl* focus) const;

    std::string company_;
    services::TNetConnection& net_;
    std::string cliente_;
};

}  // namespace Cli_FLX00902
