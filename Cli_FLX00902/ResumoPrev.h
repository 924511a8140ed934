// The forecast overview "Resumo da Previsão" (FLX00902): for one company and a range of months,
// the expected receipts per day as a bar chart, per month beside the same months of the year
// before, and the ten clients with the largest sums. A double click on a day opens the entry
// screen on it.
#pragma once
#include <string>
#include <vector>

#include "services/Messages.h"
#include "services/Query.h"
#include "services/components/BtnPesquisa.h"
#include "services/components/DateEditPlus.h"
#include "services/net/TNetConnection.h"
#include "vcl/controls/Chart.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace Cli_FLX00902 {

class TfrmResumoPrev : public vcl::Form {
public:
    explicit TfrmResumoPrev(vcl::Component* owner = nullptr);
    ~TfrmResumoPrev() override;

    vcl::Label* lblCodTela;
    vcl::Panel* panFiltro;
    vcl::Label* lblEmpresa;
    vcl::MaskEdit* medCdEmpresa;
    services::TBtnPesquisa* btpEmpresa;
    vcl::Edit* edtNmEmpresa;
    vcl::Label* lblMesIni;
    services::TDateEditPlus* depMesIni;
    vcl::Label* lblMesFim;
    services::TDateEditPlus* depMesFim;
    vcl::Button* btnAtualizar;
    vcl::Button* btnParcelar;
    vcl::Button* btnImportar;
    vcl::Button* btnHistorico;
    vcl::BarChart* chtDias = nullptr;  // the layout asks for it before it is made
    vcl::Panel* panInfo = nullptr;
    vcl::Label* lblDia;
    vcl::Label* lblTotal;
    vcl::Panel* panGrades;
    vcl::DBGrid* dbgMeses;
    vcl::DBGrid* dbgClientes;

    vcl::DataSource dtsEmpresa;
    vcl::DataSource dtsMeses;
    vcl::DataSource dtsClientes;
    services::TADOIBQuery qryEmpresa{"qryEmpresa"};
    vcl::ClientDataSet cdsDias{"cdsDias"};
    vcl::ClientDataSet cdsMeses{"cdsMeses"};
    vcl::ClientDataSet cdsClientes{"cdsClientes"};
    services::TNetConnection netResumo;
    services::TMessages msgPadrao;

    void FormCreate(vcl::Component& Sender);
    void FormClose(vcl::Component& Sender, vcl::CloseAction& Action);

    void medCdEmpresaChange(vcl::Control& Sender);
    void medCdEmpresaExit(vcl::Control& Sender);
    void btpEmpresaBeforePesq(services::TBtnPesquisa& Sender, bool& Search);
    void btpEmpresaAfterPesq(services::TBtnPesquisa& Sender);
    void btnAtualizarClick(vcl::Control& Sender);
    // Instalments for the company of the filter; the overview is loaded again after a save.
    void btnParcelarClick(vcl::Control& Sender);
    // Entries from a spreadsheet file: every row checked first, the refused ones listed, and
    // nothing stored unless every row passes and the user agrees.
    void btnImportarClick(vcl::Control& Sender);
    // The history of the client last chosen in the client grid, or of the day last pointed at in
    // the chart, whichever came later; of the whole period before either.
    void btnHistoricoClick(vcl::Control& Sender);
    void dbgClientesEnter(vcl::Control& Sender);
    void chtDiasHover(vcl::BarChart& Sender, int Index);
    void chtDiasBarDblClick(vcl::BarChart& Sender, int Index);

    // The company check: with `required`, an empty code is refused too.
    void Vd_Empresa(bool required);
    // Both months given, in order, and at most the overview's longest range apart.
    void Vd_Meses();
    // Loads the three views for the filter as it stands (checked first).
    void Atualiza();

    // The company and the range of the last load, which the commands work on.
    const std::string& CdEmpresa() const { return empresa_; }
    vcl::TDateTime PrimeiroDia() const { return primeiro_; }
    vcl::TDateTime UltimoDia() const { return ultimo_; }

protected:
    // A window taller than designed grows the chart and the grids alike.
    void AlignControls() override;

private:
    void BuildData();
    void BuildFilter();
    void BuildViews();
    void BindEvents();
    void Load(vcl::ClientDataSet& table, const std::string& method);
    void FillChart();
    // The day of the chart's bar.
    vcl::TDateTime DiaDaBarra(int index);
    [[noreturn]] void Fail(const std::string& key, vcl::WinControl* focus) const;

    enum class HistoricoDe { Periodo, Cliente, Dia };
    HistoricoDe historicoDe_ = HistoricoDe::Periodo;
    int ultimoDia_ = -1;  // the chart's bar last pointed at
    std::string empresa_;
    vcl::TDateTime primeiro_ = 0, ultimo_ = 0;
};

// Opens the overview: creates it once, then shows it again in its normal size.
void CriaResumoPrev();

extern TfrmResumoPrev* frmResumoPrev;

}  // namespace Cli_FLX00902

// The host's plain entry for the overview.
extern "C" void IniProcResumo();
