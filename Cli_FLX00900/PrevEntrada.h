// The forecast entry screen "Previsão de Entrada" (FLX00900): one company and one month of
// expected receipts, by client and by date, kept through the application server.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "services/Query.h"
#include "services/components/BtnPesquisa.h"
#include "services/components/DateEditPlus.h"
#include "services/forms/Padrao.h"
#include "services/net/TNetConnection.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/grids/DBGrid.h"

namespace Cli_FLX00900 {

class TfrmPrevEntrada : public services::TfrmPadrao {
public:
    // Builds the whole screen; services::CreateScreen then runs FormCreate.
    explicit TfrmPrevEntrada(vcl::Component* owner = nullptr);
    ~TfrmPrevEntrada() override;

    vcl::Panel* panFiltro;
    vcl::Label* lblEmpresa;
    vcl::MaskEdit* medCdEmpresa;
    services::TBtnPesquisa* btpEmpresa;
    vcl::Edit* edtNmEmpresa;
    vcl::DBGrid* dbgDataData;
    vcl::Label* Label1;
    vcl::DataSource dtsDataData;
    vcl::DataSource dtsDataCliente;
    vcl::DataSource dtsClienteData;
    vcl::DataSource dtsEmpresa;
    services::TDateEditPlus* depMes;
    vcl::Splitter* Splitter1;
    vcl::DBGrid* dbgClienteData;
    vcl::DBGrid* dbgDataCliente;
    vcl::Splitter* Splitter2;
    vcl::DataSource dtsCliente;
    services::TADOIBQuery qryEmpresa{"qryEmpresa"};
    services::TADOIBQuery qryCliente{"qryCliente"};
    vcl::Field* qryEmpresaCDEMPRESA;
    vcl::Field* qryEmpresaNMEMPRESA;
    vcl::Field* qryClienteNRINSJURCLIE;
    vcl::Field* qryClienteNMRAZSOCCLIE;
    vcl::Field* qryClienteCDCLIENTE;
    vcl::Field* qryClienteIDTPIJURCLIE;
    vcl::ClientDataSet cdsClienteCliente{"cdsClienteCliente"};
    vcl::ClientDataSet cdsDataData{"cdsDataData"};
    vcl::ClientDataSet cdsClienteData{"cdsClienteData"};
    vcl::ClientDataSet cdsDataCliente{"cdsDataCliente"};
    vcl::ClientDataSet cdsClienteMes{"cdsClienteMes"};
    vcl::ClientDataSet cdsDataAux{"cdsDataAux"};
    vcl::ClientDataSet cdsDataMes{"cdsDataMes"};
    vcl::Field* cdsClienteClienteNRINSJURCLIE;
    vcl::Field* cdsClienteClienteNMRAZSOCCLIE;
    vcl::Field* cdsClienteClienteCDCLIENTE;
    vcl::Field* cdsClienteClienteIDTPIJURCLIE;
    vcl::Field* cdsClienteClienteCDEMPRESA;
    vcl::Field* cdsClienteMesCTCLIENTE;
    vcl::Field* cdsDataAuxDTPREVENTR;
    services::TNetConnection netPrevEntrada;
    services::TADOIBQuery qryClienteAux{"qryClienteAux"};
    vcl::DataSource cdsClienteAux;
    vcl::Field* qryClienteAuxNRINSJURCLIE;
    vcl::Field* qryClienteAuxNMRAZSOCCLIE;
    vcl::Field* qryClienteAuxCDCLIENTE;
    vcl::Field* qryClienteAuxIDTPIJURCLIE;
    vcl::Field* cdsClienteDataCDEMPRESA;
    vcl::Field* cdsClienteDataCDCLIENTE;
    vcl::Field* cdsClienteDataDTPREVENTR;
    vcl::Field* cdsClienteDataVRPREVENTR;
    vcl::Field* cdsDataDataCDEMPRESA;
    vcl::Field* cdsDataDataDTPREVENTR;
    vcl::Field* cdsDataMesCTDATA;
    vcl::Field* cdsDataClienteCDEMPRESA;
    vcl::Field* cdsDataClienteCDCLIENTE;
    vcl::Field* cdsDataClienteVRPREVENTR;
    vcl::Field* cdsDataClienteDTPREVENTR;
    vcl::Field* cdsDataClienteNRINSJURCLIE;
    vcl::Field* cdsDataClienteNMRAZSOCCLIE;
    vcl::Field* cdsDataClienteIDTPIJURCLIE;

    // Lifecycle.
    void FormCreate(vcl::Component& Sender) override;
    void FormActivate(vcl::Component& Sender) override;
    void FormClose(vcl::Component& Sender, vcl::CloseAction& Action) override;
    void netPrevEntradaBeforeConnect(services::TNetConnection& Sender);
    void mnuFolhaDadosClick(vcl::Component& Sender) override;
    void mnuFormularioClick(vcl::Component& Sender) override;

    // The company and month filter.
    void panFiltroEnter(vcl::Control& Sender);
    void panFiltroExit(vcl::Control& Sender);
    void medCdEmpresaChange(vcl::Control& Sender);
    void medCdEmpresaExit(vcl::Control& Sender);
    void btpEmpresaBeforePesq(services::TBtnPesquisa& Sender, bool& Search);
    void btpEmpresaAfterPesq(services::TBtnPesquisa& Sender);
    void depMesExit(vcl::Control& Sender);
    // The company check: with `required`, an empty code is refused too.
    void Vd_Empresa(bool required);

    // The two views.
    void pgcPadraoChange(vcl::Component& Sender) override;
    // Reloads the master of the active view and goes back to the remembered row.
    void Atualiza_Grid();
    void cdsClienteClienteAfterScroll(vcl::ClientDataSet& DataSet);
    void cdsDataDataAfterScroll(vcl::ClientDataSet& DataSet);
    void sbtProcurarClick(vcl::Component& Sender) override;
    // The print command opens the report screen.
    void sbtImprimirClick(vcl::Component& Sender) override;

    // Display and entry of the inscription and date fields.
    void qryClienteNRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text, bool DisplayText);
    void cdsClienteClienteNRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text, bool DisplayText);
    void cdsDataClienteNRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text, bool DisplayText);
    void cdsClienteDataDTPREVENTRSetText(vcl::Field& Sender, const std::string& Text);
    void cdsDataDataDTPREVENTRSetText(vcl::Field& Sender, const std::string& Text);

    // Command availability.
    void Controla_Botoes(const vcl::ClientDataSet& DataSet, bool Allow);
    void dtsPadraoStateChange(vcl::DataSource& Sender) override;
    void dtsClienteDataStateChange(vcl::DataSource& Sender);
    void dtsDataDataStateChange(vcl::DataSource& Sender);
    void dtsDataClienteStateChange(vcl::DataSource& Sender);

    // Entry checks of typed clients, dates and values: with `required` an empty value is refused
    // too; a value that is present is always checked in full.
    void Vd_Cliente(bool required);
    void Vd_DataCliente(bool required);
    void Vd_DataData(bool required);
    void Vd_ClienteData(bool required);
    void Vd_Valor(bool required);
    void Vd_ValorData(bool required);
    // The table events that run the checks, refuse what the views do not allow and complete a
    // detail row before it is posted.
    void cdsClienteClienteBeforeEdit(vcl::ClientDataSet& DataSet);
    void cdsClienteClienteBeforeInsert(vcl::ClientDataSet& DataSet);
    void cdsClienteClienteBeforePost(vcl::ClientDataSet& DataSet);
    void cdsClienteDataBeforeInsert(vcl::ClientDataSet& DataSet);
    void cdsClienteDataBeforePost(vcl::ClientDataSet& DataSet);
    void cdsDataDataBeforePost(vcl::ClientDataSet& DataSet);
    void cdsDataClienteBeforeInsert(vcl::ClientDataSet& DataSet);
    void cdsDataClienteBeforePost(vcl::ClientDataSet& DataSet);

    // The grids' keyboard, the columns locked on stored rows, the client search and the checks
    // run when a column is left.
    void dbgPadraoKeyDown(vcl::Component& Sender, vcl::Word& Key, vcl::ShiftState Shift) override;
    void dbgPadraoKeyPress(vcl::Control& Sender, char32_t& Key);
    void DisableColumnGrid();
    void dbgClienteDataEnter(vcl::Control& Sender);
    void dbgDataClienteEnter(vcl::Control& Sender);
    void dbgPadraoEditButtonClick(vcl::Control& Sender);
    void dbgDataClienteEditButtonClick(vcl::Control& Sender);
    void dbgPadraoColExit(vcl::Control& Sender);
    void dbgClienteDataColExit(vcl::Control& Sender);
    void dbgDataDataColExit(vcl::Control& Sender);
    void dbgDataClienteColExit(vcl::Control& Sender);

    // Editing commands; every posted or deleted detail row is sent to the server at once.
    void sbtIncluirClick(vcl::Component& Sender) override;
    void sbtAlterarClick(vcl::Component& Sender) override;
    void sbtConfirmarClick(vcl::Component& Sender) override;
    void sbtCancelarClick(vcl::Component& Sender) override;
    void sbtVerificarClick(vcl::Component& Sender) override;
    void cdsClienteDataAfterEdit(vcl::ClientDataSet& DataSet);
    void cdsDataClienteAfterEdit(vcl::ClientDataSet& DataSet);
    void cdsClienteClienteAfterCancel(vcl::ClientDataSet& DataSet);
    void cdsClienteDataAfterCancel(vcl::ClientDataSet& DataSet);
    void cdsDataDataAfterCancel(vcl::ClientDataSet& DataSet);
    void cdsDataClienteAfterCancel(vcl::ClientDataSet& DataSet);
    // The save handling: the table's change set goes to the server, is merged, and after the
    // first row of a new client or date the master is reloaded onto it.
    void cdsClienteDataAfterPost(vcl::ClientDataSet& DataSet);
    void cdsDataClienteAfterDelete(vcl::ClientDataSet& DataSet);
    void cdsDataDataAfterDelete(vcl::ClientDataSet& DataSet);
    void cdsClienteClienteAfterDelete(vcl::ClientDataSet& DataSet);
    // Deletion: one entry, or a whole client or date of the month.
    void sbtExcluirClick(vcl::Component& Sender) override;
    // Deletes the current row of the source's table, through its after-delete handling.
    void DeleteQuery(vcl::DataSource& Source);

private:
    // Form description.
    void BuildData();
    void BuildQueries();
    void BuildMessages();
    void PublishData();
    void BuildFilter();
    void BuildViews();
    // A grid of this screen's own: borderless, in the info colour, with the shared options.
    void BuildGrid(vcl::DBGrid& grid, vcl::DataSource& source, vcl::Align align,
                   vcl::GridOption own);
    void BindEvents();

    // Server calls: the reply checked, its packet loaded into `table`.
    void Load(vcl::ClientDataSet& table, const std::string& method,
              const std::vector<services::TNetArg>& args);
    void LoadClienteCliente();
    void LoadDataData();
    // The company code and the month of the filter, read at each call.
    std::string CdEmpresa() const;
    // Fails with the message of `key` from msgPadrao.
    [[noreturn]] void Fail(const std::string& key) const;
    // The month check of the panel's exit and of the tab change.
    void Vd_Mes();

    // A state change of a view table: the other tab, the client column's search button, the
    // filter, the commands and the navigator follow it.
    void FollowState(vcl::DataSource& source, vcl::TabSheet& otherTab, vcl::MenuItem& otherMenu,
                     vcl::DBGrid* clientGrid);

    // The shared steps of the entry checks. A date must be given (when required), lie in the
    // chosen month and not be saved yet (`saved` asks the server); a value is rounded to cents
    // and must stay above zero. A failure puts the focus on the column in `grid`.
    void CheckDate(vcl::Field& date, bool required, const std::string& savedKey,
                   const std::function<bool()>& saved, vcl::DBGrid& grid);
    void CheckValue(vcl::Field& value, bool required, vcl::DBGrid& grid);
    // The focus to `grid`, on the column of `fieldName`.
    void FocusColumn(vcl::DBGrid& grid, const std::string& fieldName);
    // The client search of an inscription column, copying the client chosen into `target`.
    void PesquisaCliente(vcl::DBGrid& grid, vcl::ClientDataSet& target);

    // Editing and saving.
    void EnableMasterGrids();
    // Sends the table's unsent changes with `method` and merges them; a failed send undoes them.
    void SendChanges(vcl::ClientDataSet& table, const std::string& method);
    // A rule refusal of `changes`: whether an entry it inserts has been saved by someone else.
    bool InsertSavedMeanwhile(const vcl::ChangeSet& changes);
    // After a detail row was saved: the master reloaded onto a new client or date, the master
    // grids enabled again.
    void AfterDetailSaved();
    // The kinds of deletion: one entry of the detail table of `detail`, a whole client, a whole date.
    void DeleteEntry(vcl::DataSource& detail, void (TfrmPrevEntrada::*loadMaster)());
    void DeleteWholeCliente();
    void DeleteWholeData();

    // The code has passed the lookup and the access check since it last changed, so the
    // panel's exit need not check it again.
    bool empresaConferida_ = false;
};

// Opens the screen: creates it once, then shows it again in its normal size.
void CriaPrevEntrada();

// The one screen of the module, and whether a created screen is open. The pointer is cleared
// when the screen goes away, so it never points at a disposed screen.
extern TfrmPrevEntrada* frmPrevEntrada;
extern bool boidCriado;
// Published for the suite; the module neither sets nor reads them.
extern bool boEnterInsc;
extern std::string stTipoIncr;

}  // namespace Cli_FLX00900

// The host's plain entry: opens the forecast entry screen. An error while opening passes on.
extern "C" void IniProc();
