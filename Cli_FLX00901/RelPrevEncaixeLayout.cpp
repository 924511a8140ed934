// The report screen's form description: the client and date group boxes, the client query, the
// message table, the published members and the binding of the events.
#include "Cli_FLX00901/RelPrevEncaixe.h"

#include "services/Text.h"
#include "services/forms/Place.h"
#include "vcl/DateTime.h"

namespace Cli_FLX00901 {
namespace {

using services::Place;

// Builds the report screen in code: the client query with its fields, the message table, the
// client and date groups, and last the events. The builders store what they create in the screen's
// members, and BindEvents dereferences those pointers, so it has to follow them. Values set while
// building, such as the first dates, therefore do not reach the screen's handlers. The query's
// fields share the settings made by TextField, and a hidden field stays readable by code.
vcl::Field& TextField(vcl::ClientDataSet& table, const std::string& name, int size, const std::string& label,
                      bool visible = true) {
    vcl::Field& field = table.AddField(name, vcl::FieldType::String, size);
    field.SetDisplayLabel(label);
    field.SetRequired(true);
    field.SetVisible(visible);
    return field;
}

}  // namespace

TfrmRelPrevEncaixe::TfrmRelPrevEncaixe(vcl::Component* owner) : TfrmDadosGerRel(owner) {
    SetName("frmRelPrevEncaixe");
    SetCaption("Previsão de Entrada");
    SetBounds(0, 0, 420, 214);
    SetHelpContext(10200901);
    SetHelpFile("FlxHelp.hlp");
    lblCodTela->SetCaption("FLX00901");
    lblCodRel->SetCaption("FLX009");

    BuildQuery();
    BuildMessages();
    BuildClientChoice();
    BuildDates();
    BindEvents();
}

void TfrmRelPrevEncaixe::BuildClientChoice() {
    grbEmpresa = Place(new vcl::GroupBox(this), this, "grbEmpresa", 8, 36, 396, 52);
    grbEmpresa->SetCaption("Cliente");
    grbEmpresa->SetTabOrder(0);
    rbtEmpTodos = Place(new vcl::RadioButton(this), grbEmpresa, "rbtEmpTodos", 12, 20, 70, 17);
    rbtEmpTodos->SetCaption("Todos");
    // Agrees with the disabled list button below and with the empty client list that FormCreate
    // leaves; the three have to start out consistent.
    rbtEmpTodos->SetChecked(true);
    rbtEmpLista = Place(new vcl::RadioButton(this), grbEmpresa, "rbtEmpLista", 100, 20, 60, 17);
    rbtEmpLista->SetCaption("Lista");
    btpEmpLista = Place(new services::TBtnPesquisa(this), grbEmpresa, "btpEmpLista", 164, 18, 21, 21);
    btpEmpLista->SetNumGlyphs(2);
    btpEmpLista->Associate = rbtEmpLista;
    // The same source that btpEmpListaClick hands to the list search.
    btpEmpLista->DataSource = &dtsEmpresa__;
    btpEmpLista->SetEnabled(false);
}

void TfrmRelPrevEncaixe::BuildDates() {
    grbData = Place(new vcl::GroupBox(this), this, "grbData", 8, 96, 396, 80);
    grbData->SetCaption("Data");
    grbData->SetTabOrder(1);
    // Builds one row of the date group and stores its controls in the members passed by reference.
    // The suffix "Inicial" gives the names lblDtInicial and depDtInicial; the week-day box gets
    // its whole name, as it follows another pattern. With top 20 the label sits at 24, beside the
    // taller edit.
    const auto dateRow = [this](const std::string& suffix, const std::string& caption, const std::string& box,
                                int top, vcl::Label*& label, services::TDateEditPlus*& edit, vcl::Edit*& day) {
        label = Place(new vcl::Label(this), grbData, "lblDt" + suffix, 12, top + 4, 44, 13);
        label->SetCaption(caption);
        edit = Place(new services::TDateEditPlus(this), grbData, "depDt" + suffix, 60, top, 88, 21);
        edit->SetWeekDayNames({"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"});
        edit->SetValidDateColor(vcl::clBlue);
        edit->SetKeepTime(false);
        day = Place(new vcl::Edit(this), grbData, box, 156, top, 90, 21);
        // Only ShowWeekDay writes to this box; the user can neither type in it nor focus it.
        day->SetReadOnly(true);
        day->SetEnabled(false);
    };
    dateRow("Inicial", "Inicial", "edtDia1", 20, lblDtInicial, depDtInicial, edtDia1);
    dateRow("Final", "Final", "edtDia2", 48, lblDtFinal, depDtFinal, edtDia2);
    // The month in course, which is what the forecast is usually printed for.
    depDtInicial->SetDate(vcl::FirstDayOfMonth(vcl::Date()));
    // Opened on 10 April, the screen proposes 1 to 30 April, a range that already meets the checks
    // of the print commands.
    depDtFinal->SetDate(vcl::LastDayOfMonth(vcl::Date()));
}

void TfrmRelPrevEncaixe::BuildQuery() {
    // The columns selected here and the fields added below must keep the same names, so a change
    // to one list needs the same change in the other.
    for (const char* line : {"SELECT ", "  NRINSJURCLIE,", "  NMRAZSOCCLIE,", "  NMFANTCLIE,", "  IDTPIJURCLIE,",
                             "  CDCLIENTE", "FROM", "  CLIENTE", "ORDER BY ", "  NRINSJURCLIE"})
        qryCliente.SQL.Add(line);
    qryCliente1NRINSJURCLIE = &TextField(qryCliente, "NRINSJURCLIE", 20, "Inscrição");
    qryCliente1NMRAZSOCCLIE = &TextField(qryCliente, "NMRAZSOCCLIE", 50, "Razão Social");
    qryCliente1NMFANTCLIE = &TextField(qryCliente, "NMFANTCLIE", 50, "Nome Fantasia");
    // Hidden from the user, but read for each row when the registration number is masked.
    qryCliente1IDTPIJURCLIE = &TextField(qryCliente, "IDTPIJURCLIE", 1, {}, false);
    // Also hidden, yet this is the column that btpEmpListaClick names as the key of the list
    // search.
    qryCliente1CDCLIENTE = &TextField(qryCliente, "CDCLIENTE", 21, {}, false);
    qryCliente.DataSource = &dtsEmpresa__;
    dtsEmpresa__.SetDataSet(&qryCliente);

    vcl::PublishedMembers& published = Published();
    published.Add(qryCliente.Name(), qryCliente);
    // Runs after the fields were added, since it walks those that exist. The published name is the
    // query's name followed by the column, with no "1" between them as in the members:
    // qryClienteCDCLIENTE, for example.
    for (vcl::Field& field : qryCliente.Fields()) published.Add(qryCliente.Name() + field.FieldName(), field);
    published.Add("dtsEmpresa__", dtsEmpresa__);
    published.Add("msgPadrao", msgPadrao);
}

void TfrmRelPrevEncaixe::BuildMessages() {
    // Each item is a key, a bar and the text; the checks ask for a text by its key, so a renamed
    // key must change there too. Data_Inv starts in lower case because InvalidDateText puts the
    // quoted input before it, as in '31/02/2024' não é uma data válida.
    msgPadrao.Items = {
        "Arq_Rel_Err|O arquivo contendo a definição do relatório de código '%s' não foi encontrado no diretório '%s'.",
        "NovoCaption|Título do relatório",
        "NovoPrompt|Informe o título do relatório:",
        "CLIENTE|Cliente",
        "LisEmp|Cliente deve ser informado.",
        "INI_VAZIO|Data inicial deve ser informada.",
        "INI_MAIOR|Data inicial deve ser menor ou igual a data final.",
        "FIN_VAZIO|Data final deve ser informada.",
        "Data_Inv|não é uma data válida.",
    };
}

// The handlers capture the bare screen pointer, which holds because the controls are created with
// this screen as owner and the query is its member.
void TfrmRelPrevEncaixe::BindEvents() {
    rbtEmpTodos->OnClick = [this](vcl::Control& sender) { rbtEmpTodosClick(sender); };
    rbtEmpLista->OnClick = [this](vcl::Control& sender) { rbtEmpListaClick(sender); };
    btpEmpLista->OnClick = [this](vcl::Control& sender) { btpEmpListaClick(sender); };
    depDtInicial->OnExit = [this](vcl::Control& sender) { depDtInicialExit(sender); };
    depDtFinal->OnExit = [this](vcl::Control& sender) { depDtFinalExit(sender); };
    depDtInicial->OnDateChange = [this](vcl::Control& sender) { depDtInicialDateChange(sender); };
    depDtFinal->OnDateChange = [this](vcl::Control& sender) { depDtFinalDateChange(sender); };
    // The text parameter is a reference: what the handler assigns to it is what the field shows,
    // while the stored value stays unmasked.
    qryCliente1NRINSJURCLIE->OnGetText = [this](vcl::Field& field, std::string& text, bool display) {
        qryCliente1NRINSJURCLIEGetText(field, text, display);
    };
}

}  // namespace Cli_FLX00901
