// The report screen's lifecycle, client choice, date handling, checks, commands and report
// parameters, and the module variables that keep the one screen and the client list.
#include "Cli_FLX00901/RelPrevEncaixe.h"

#include "services/Dates.h"
#include "services/Messages.h"
#include "services/Text.h"
#include "services/forms/CreateScreen.h"
#include "services/search/Search.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"

namespace Cli_FLX00901 {

// Runs the report screen from its opening to the parameters of its report. CriaRelPrevEncaixe
// creates the screen when boIdCriado is false and shows it modally. The user's choice is held in
// stClie and the two date edits: the command handlers check both before they call the base
// command, and rpddPadraoBeforeGetQueryParams then copies them into the report. As stClie belongs
// to the module and outlives a screen, FormCreate empties it.
TfrmRelPrevEncaixe* frmRelPrevEncaixe = nullptr;
bool boIdCriado = false;
std::string stClie;

namespace {

// The default cursor again on every way out of the modal screen, errors included.
struct DefaultCursorAtEnd {
    ~DefaultCursorAtEnd() { vcl::Screen().SetCursor(vcl::Cursor::Default); }
};

}  // namespace

void CriaRelPrevEncaixe() {
    // Declared ahead of the creation, so that its destructor also runs when CreateScreen throws.
    // It sets the default cursor, not the one that was there before.
    const DefaultCursorAtEnd restore;
    vcl::Screen().SetCursor(vcl::Cursor::Wait);
    if (!boIdCriado) {
        frmRelPrevEncaixe = services::CreateScreen<TfrmRelPrevEncaixe>(vcl::Application().MainForm());
        // Set only after CreateScreen has returned: a failed creation leaves it false and the next
        // call tries again.
        boIdCriado = true;
    }
    frmRelPrevEncaixe->ShowModal();
}

// The close frees the screen; the module variable must not be left pointing at it.
TfrmRelPrevEncaixe::~TfrmRelPrevEncaixe() {
    // Without this comparison, a late destruction of an old screen would wipe the pointer to a
    // newer one, and a screen that failed before the assignment would reset variables it never
    // set.
    if (frmRelPrevEncaixe == this) {
        frmRelPrevEncaixe = nullptr;
        boIdCriado = false;
    }
}

void TfrmRelPrevEncaixe::FormCreate(vcl::Component& Sender) {
    TfrmDadosGerRel::FormCreate(Sender);
    stClie.clear();
}

void TfrmRelPrevEncaixe::FormActivate(vcl::Component& Sender) {
    TfrmDadosGerRel::FormActivate(Sender);
    Repaint();
    // The constructor sets the dates before the events are bound, so the week-day boxes are filled
    // here by direct calls.
    depDtInicialDateChange(*depDtInicial);
    depDtFinalDateChange(*depDtFinal);
}

void TfrmRelPrevEncaixe::FormClose(vcl::Component& Sender, vcl::CloseAction& Action) {
    TfrmDadosGerRel::FormClose(Sender, Action);
    // Reset already at the close, so that an opening before the destructor has run creates a new
    // screen instead of showing the one being freed.
    boIdCriado = false;
    Action = vcl::caFree;
}

void TfrmRelPrevEncaixe::rbtEmpTodosClick(vcl::Control&) {
    btpEmpLista->SetEnabled(rbtEmpLista->Checked());
    // An empty list is what makes the parameter handler ask for all clients, so codes picked
    // earlier must not survive this choice.
    stClie.clear();
}

void TfrmRelPrevEncaixe::rbtEmpListaClick(vcl::Control&) { btpEmpLista->SetEnabled(rbtEmpLista->Checked()); }

void TfrmRelPrevEncaixe::btpEmpListaClick(vcl::Control&) {
    // Closing first makes Open run the query again, so the search lists the clients as they are
    // now.
    qryCliente.Close();
    qryCliente.Open();
    services::PesquisaLista(dtsEmpresa__, "CDCLIENTE", msgPadrao.Msg("CLIENTE"), false, stClie);
}

void TfrmRelPrevEncaixe::ShowWeekDay(const services::TDateEditPlus& edit, vcl::Edit& box) {
    box.SetText(services::EmptyString(edit.Text()) ? std::string() : services::NomeSemana(edit.GetDate()));
}

void TfrmRelPrevEncaixe::depDtInicialDateChange(vcl::Control&) { ShowWeekDay(*depDtInicial, *edtDia1); }

void TfrmRelPrevEncaixe::depDtFinalDateChange(vcl::Control&) { ShowWeekDay(*depDtFinal, *edtDia2); }

std::string TfrmRelPrevEncaixe::InvalidDateText(const services::TDateEditPlus& edit) const {
    return "'" + edit.EditText() + "' " + msgPadrao.Msg("Data_Inv");
}

void TfrmRelPrevEncaixe::CheckDateOnExit(services::TDateEditPlus& edit) {
    // A negative date stands for text that is no date, as in vd_Data. The focus moves before the
    // message because MensErro does not return.
    if (edit.GetDate() < 0) {
        edit.SetFocus();
        services::MensErro(InvalidDateText(edit));
    }
    edit.CheckValidDate();
}

void TfrmRelPrevEncaixe::depDtInicialExit(vcl::Control&) { CheckDateOnExit(*depDtInicial); }

void TfrmRelPrevEncaixe::depDtFinalExit(vcl::Control&) { CheckDateOnExit(*depDtFinal); }

void TfrmRelPrevEncaixe::FailOn(vcl::WinControl& control, const std::string& text) {
    // MensErro leaves by an exception, so the focus can only be moved in the handler; rethrowing
    // is what stops the calling command.
    try {
        services::MensErro(text);
    } catch (...) {
        control.SetFocus();
        throw;
    }
    vcl::Abort();  // MensErro always ends the command; this only tells the compiler so
}

void TfrmRelPrevEncaixe::Vd_Cliente(bool required) {
    // An empty list is refused only while the list option is checked; with all clients chosen it
    // is the normal state. Without `required` this method checks nothing.
    if (required && stClie.empty() && rbtEmpLista->Checked()) FailOn(*rbtEmpLista, msgPadrao.Msg("LisEmp"));
}

void TfrmRelPrevEncaixe::vd_Data(bool required) {
    depDtInicial->CheckValidDate();
    depDtFinal->CheckValidDate();
    if (required) {
        if (services::EmptyString(depDtInicial->Text())) FailOn(*depDtInicial, msgPadrao.Msg("INI_VAZIO"));
        if (services::EmptyString(depDtFinal->Text())) FailOn(*depDtFinal, msgPadrao.Msg("FIN_VAZIO"));
    }
    // Equal dates pass, so a single day is a valid range: 10 to 10 is accepted, 11 to 10 is
    // refused with the focus on the initial date.
    if (depDtFinal->GetDate() < depDtInicial->GetDate()) FailOn(*depDtInicial, msgPadrao.Msg("INI_MAIOR"));
    if (depDtInicial->GetDate() < 0) FailOn(*depDtInicial, InvalidDateText(*depDtInicial));
    if (depDtFinal->GetDate() < 0) FailOn(*depDtFinal, InvalidDateText(*depDtFinal));
}

void TfrmRelPrevEncaixe::sbtReportEditClick(vcl::Component& Sender) {
    // Editing the definition needs no complete choice, so a missing list or date is let through,
    // but the order and validity of the dates are still checked.
    Vd_Cliente(false);
    vd_Data(false);
    TfrmDadosGerRel::sbtReportEditClick(Sender);
}

void TfrmRelPrevEncaixe::sbtPrintClick(vcl::Component& Sender) {
    Vd_Cliente(true);
    vd_Data(true);
    TfrmDadosGerRel::sbtPrintClick(Sender);
}

void TfrmRelPrevEncaixe::sbtPreviewClick(vcl::Component& Sender) {
    Vd_Cliente(true);
    vd_Data(true);
    TfrmDadosGerRel::sbtPreviewClick(Sender);
}

void TfrmRelPrevEncaixe::sbtSalvarComoClick(vcl::Component& Sender) {
    Vd_Cliente(true);
    vd_Data(true);
    TfrmDadosGerRel::sbtSalvarComoClick(Sender);
}

void TfrmRelPrevEncaixe::sbtConfigImprClick(vcl::Component& Sender) {
    Vd_Cliente(true);
    vd_Data(true);
    TfrmDadosGerRel::sbtConfigImprClick(Sender);
}

void TfrmRelPrevEncaixe::rpddPadraoBeforeGetQueryParams(services::TReportParams& Params, bool&) {
    using services::ExistParam;
    // A definition may have only some of these parameters, so each date is tested for first.
    // P_DATAINI and P_DATAFIN carry the text as shown in the edits, P_DTINI and P_DTFIM the date
    // values.
    if (ExistParam(Params, "P_DATAINI")) Params.ParamByName("P_DATAINI").SetAsString(depDtInicial->EditText());
    if (ExistParam(Params, "P_DATAFIN")) Params.ParamByName("P_DATAFIN").SetAsString(depDtFinal->EditText());
    if (ExistParam(Params, "P_DTINI")) Params.ParamByName("P_DTINI").SetAsDateTime(depDtInicial->GetDate());
    if (ExistParam(Params, "P_DTFIM")) Params.ParamByName("P_DTFIM").SetAsDateTime(depDtFinal->GetDate());
    if (ExistParam(Params, "P_CDCLIENTE")) {
        // The client list goes on as it is; the report's query binds each of its codes as a value.
        Params.ParamByName("P_CDCLIENTE").SetAsString(stClie);
        // Goes together with P_CDCLIENTE: "T" when no list was chosen, empty when the list holds
        // codes.
        Params.ParamByName("P_TCDCLIENTE").SetAsString(stClie.empty() ? "T" : "");
    }
}

void TfrmRelPrevEncaixe::qryCliente1NRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text, bool) {
    const vcl::ClientDataSet& table = Sender.DataSet();
    // The mask depends on the type code of the same row, so the query must keep selecting
    // IDTPIJURCLIE although that field is hidden.
    Text = services::InscricaoMascarada(Sender.AsString(), table.FieldByName("IDTPIJURCLIE").AsString());
}

}  // namespace Cli_FLX00901
