// The forecast report screen (FLX00901, report FLX009): the client choice (all, or a list picked
// from the client table) and the date range, checked before each report command and handed to
// the report engine as the report's query parameters.
#pragma once
#include <string>

#include "services/Query.h"
#include "services/components/BtnPesquisa.h"
#include "services/components/DateEditPlus.h"
#include "services/forms/DadosGerRel.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/DataSource.h"

namespace Cli_FLX00901 {

class TfrmRelPrevEncaixe : public services::TfrmDadosGerRel {
public:
    // Builds the whole screen; services::CreateScreen then runs FormCreate.
    explicit TfrmRelPrevEncaixe(vcl::Component* owner = nullptr);
    ~TfrmRelPrevEncaixe() override;

    vcl::GroupBox* grbEmpresa;
    vcl::RadioButton* rbtEmpTodos;
    vcl::RadioButton* rbtEmpLista;
    services::TBtnPesquisa* btpEmpLista;
    vcl::GroupBox* grbData;
    vcl::Label* lblDtInicial;
    vcl::Label* lblDtFinal;
    services::TDateEditPlus* depDtInicial;
    services::TDateEditPlus* depDtFinal;
    vcl::Edit* edtDia1;
    vcl::Edit* edtDia2;
    vcl::DataSource dtsEmpresa__;
    services::TADOIBQuery qryCliente{"qryCliente"};
    vcl::Field* qryCliente1NRINSJURCLIE;
    vcl::Field* qryCliente1NMRAZSOCCLIE;
    vcl::Field* qryCliente1NMFANTCLIE;
    vcl::Field* qryCliente1IDTPIJURCLIE;
    vcl::Field* qryCliente1CDCLIENTE;

    void FormCreate(vcl::Component& Sender) override;
    void FormActivate(vcl::Component& Sender) override;
    void FormClose(vcl::Component& Sender, vcl::CloseAction& Action) override;

    // The client choice.
    void rbtEmpTodosClick(vcl::Control& Sender);
    void rbtEmpListaClick(vcl::Control& Sender);
    void btpEmpListaClick(vcl::Control& Sender);

    // The dates.
    void depDtInicialExit(vcl::Control& Sender);
    void depDtFinalExit(vcl::Control& Sender);
    void depDtInicialDateChange(vcl::Control& Sender);
    void depDtFinalDateChange(vcl::Control& Sender);

    // Each command runs its checks, then the base command.
    void sbtReportEditClick(vcl::Component& Sender) override;
    void sbtPrintClick(vcl::Component& Sender) override;
    void sbtPreviewClick(vcl::Component& Sender) override;
    void sbtSalvarComoClick(vcl::Component& Sender) override;
    void sbtConfigImprClick(vcl::Component& Sender) override;

    // Sets the six parameters the definition has, from the dates and the client choice.
    void rpddPadraoBeforeGetQueryParams(services::TReportParams& Params, bool& Flag) override;

    void qryCliente1NRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text, bool DisplayText);

    // The checks: with `required`, a missing list or date is refused too.
    void Vd_Cliente(bool required);
    void vd_Data(bool required);

private:
    void BuildClientChoice();
    void BuildDates();
    void BuildQuery();
    void BuildMessages();
    void BindEvents();

    // The week-day box of a date edit: the name of its date, empty for an empty edit.
    static void ShowWeekDay(const services::TDateEditPlus& edit, vcl::Edit& box);
    // The leaving of a date edit: a text that is no date is refused and the focus stays there.
    void CheckDateOnExit(services::TDateEditPlus& edit);
    // "'<text as shown>' não é uma data válida."
    std::string InvalidDateText(const services::TDateEditPlus& edit) const;
    // Shows the message of `text` and ends the command; the focus then goes to `control`.
    [[noreturn]] void FailOn(vcl::WinControl& control, const std::string& text);
};

// Opens the report screen modally, creating it first when it does not exist.
void CriaRelPrevEncaixe();

// The screen once created, cleared when it is destroyed; true while the screen exists; the
// client list chosen with the list search (empty: no list).
extern TfrmRelPrevEncaixe* frmRelPrevEncaixe;
extern bool boIdCriado;
extern std::string stClie;

}  // namespace Cli_FLX00901
