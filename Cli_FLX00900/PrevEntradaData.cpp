// The screen's data: the view and check tables with their fields, the reference queries over
// the shared connection, the data sources, the message table and the field text handlers.
#include <string>

#include "Cli_FLX00900/PrevEntrada.h"
#include "services/ReferenceQueries.h"
#include "services/Dates.h"
#include "services/Text.h"
#include "vcl/MaskText.h"

namespace Cli_FLX00900 {

using vcl::FieldType;

namespace {

// The table creates the field and hands back a reference; callers keep its address in the form's
// members, so those pointers depend on the field staying in its table.
vcl::Field& TextField(vcl::ClientDataSet& table, const std::string& name, int size,
                      const std::string& label = {}) {
    vcl::Field& field = table.AddField(name, FieldType::String, size);
    field.SetDisplayLabel(label);
    return field;
}

// Returns the field it was given, as Required does, so the helpers nest:
// Hidden(Required(TextField(...))) creates, marks and hides one field in a single expression.
vcl::Field& Hidden(vcl::Field& field) {
    field.SetVisible(false);
    return field;
}

vcl::Field& Required(vcl::Field& field) {
    field.SetRequired(true);
    return field;
}

// The format affects display only: 1234.5 is shown with a thousands separator and two decimals,
// while the stored float keeps its full precision. Rounding to cents belongs to the entry checks.
vcl::Field& MoneyField(vcl::ClientDataSet& table, const std::string& name, const std::string& label) {
    vcl::Field& field = table.AddField(name, FieldType::Float);
    field.SetDisplayLabel(label);
    field.SetDisplayFormat("#,##0.00");
    return field;
}

vcl::Field& DateField(vcl::ClientDataSet& table, const std::string& name, const std::string& label = {}) {
    vcl::Field& field = table.AddField(name, FieldType::DateTime);
    field.SetDisplayLabel(label);
    return field;
}

// Clearing first makes a repeated call replace the statement instead of appending a second one to
// it.
void SetLines(services::TADOIBQuery& query, const std::vector<std::string>& lines) {
    query.SQL.Clear();
    for (const auto& line : lines) query.SQL.Add(line);
}

// The inscription number of the table's current row under the mask of its person type, as a
// masked edit shows a stored value.
std::string InscricaoFormatada(const vcl::ClientDataSet& table) {
    // Mask and number come from the same current row, so a table using this needs both
    // IDTPIJURCLIE and NRINSJURCLIE among its fields.
    const std::string mask = services::PictPess(table.FieldByName("IDTPIJURCLIE").AsString());
    return vcl::FormatMaskText(mask, table.FieldByName("NRINSJURCLIE").AsString());
}

}  // namespace

// Order matters here: fields exist before the data sources are attached, and PublishData comes
// last because it walks the field lists of the tables and of the queries that BuildQueries fills.
// A field added after it would not be found by name.
void TfrmPrevEntrada::BuildData() {
    cdsClienteClienteNRINSJURCLIE = &TextField(cdsClienteCliente, "NRINSJURCLIE", 20, "Inscrição");
    cdsClienteClienteNMRAZSOCCLIE = &TextField(cdsClienteCliente, "NMRAZSOCCLIE", 50, "Razão Social");
    // Hidden from the user but still needed: sbtConfirmarClick and sbtVerificarClick remember the
    // row by this code, and DeleteWholeCliente sends it to the server together with the row's own
    // CDEMPRESA.
    cdsClienteClienteCDCLIENTE = &Hidden(TextField(cdsClienteCliente, "CDCLIENTE", 21));
    cdsClienteClienteIDTPIJURCLIE = &Hidden(TextField(cdsClienteCliente, "IDTPIJURCLIE", 1));
    cdsClienteClienteCDEMPRESA = &Hidden(TextField(cdsClienteCliente, "CDEMPRESA", 2));

    cdsClienteDataCDEMPRESA = &TextField(cdsClienteData, "CDEMPRESA", 2);
    cdsClienteDataCDCLIENTE = &TextField(cdsClienteData, "CDCLIENTE", 21);
    cdsClienteDataDTPREVENTR = &DateField(cdsClienteData, "DTPREVENTR", "Data");
    cdsClienteDataVRPREVENTR = &MoneyField(cdsClienteData, "VRPREVENTR", "Valor");

    cdsDataDataCDEMPRESA = &Hidden(TextField(cdsDataData, "CDEMPRESA", 2));
    cdsDataDataDTPREVENTR = &DateField(cdsDataData, "DTPREVENTR", "Data");

    cdsDataClienteCDEMPRESA = &TextField(cdsDataCliente, "CDEMPRESA", 2);
    cdsDataClienteCDCLIENTE = &TextField(cdsDataCliente, "CDCLIENTE", 21);
    cdsDataClienteVRPREVENTR = &MoneyField(cdsDataCliente, "VRPREVENTR", "Valor");
    cdsDataClienteDTPREVENTR = &DateField(cdsDataCliente, "DTPREVENTR");
    // Each row here is a different client, so number, name and person type are held in the detail
    // itself. cdsClienteData has no such fields, since its client is the current row of
    // cdsClienteCliente.
    cdsDataClienteNRINSJURCLIE = &TextField(cdsDataCliente, "NRINSJURCLIE", 20, "Inscrição");
    cdsDataClienteNMRAZSOCCLIE = &TextField(cdsDataCliente, "NMRAZSOCCLIE", 50, "Razão Social");
    cdsDataClienteIDTPIJURCLIE = &TextField(cdsDataCliente, "IDTPIJURCLIE", 1);

    cdsClienteMesCTCLIENTE = &cdsClienteMes.AddField("CTCLIENTE", FieldType::Float);
    cdsDataMesCTDATA = &cdsDataMes.AddField("CTDATA", FieldType::Float);
    cdsDataAuxDTPREVENTR = &DateField(cdsDataAux, "DTPREVENTR");

    // The state handlers reach their table through the source and dereference it without a null
    // check, so each view source must have its table before its state events run.
    dtsPadrao.SetDataSet(&cdsClienteCliente);
    dtsClienteData.SetDataSet(&cdsClienteData);
    dtsDataData.SetDataSet(&cdsDataData);
    dtsDataCliente.SetDataSet(&cdsDataCliente);

    netPrevEntrada.ServerName = "FLX00900.rdmPrevEntrada";
    // Callers judge the reply themselves: the whole-client and whole-date deletions pass what
    // AppServer returns to CheckResultServ. A new call needs the same step, or a refusal may go
    // unnoticed.
    netPrevEntrada.ThrowException = false;

    BuildQueries();
    BuildMessages();
    PublishData();
}

// Tools find the tables, queries, fields (named table and field name), data sources and the
// connection by name, as they find the controls.
void TfrmPrevEntrada::PublishData() {
    vcl::PublishedMembers& published = Published();
    const auto publishTable = [&published](auto& table) {
        published.Add(table.Name(), table);
        // Joining table and field name gives the member's own name: "cdsClienteData" and
        // "VRPREVENTR" become "cdsClienteDataVRPREVENTR". Renaming a table or a field therefore
        // changes the name tools must look up.
        for (vcl::Field& field : table.Fields()) published.Add(table.Name() + field.FieldName(), field);
    };
    for (vcl::ClientDataSet* table : {&cdsClienteCliente, &cdsDataData, &cdsClienteData, &cdsDataCliente,
                                      &cdsClienteMes, &cdsDataAux, &cdsDataMes})
        publishTable(*table);
    for (services::TADOIBQuery* query : {&qryEmpresa, &qryCliente, &qryClienteAux}) publishTable(*query);
    // cdsClienteAux is listed here because it is a data source, despite the prefix it shares with
    // the tables.
    const std::pair<const char*, vcl::DataSource*> sources[] = {
        {"dtsPadrao", &dtsPadrao},   {"dtsDataData", &dtsDataData}, {"dtsDataCliente", &dtsDataCliente},
        {"dtsClienteData", &dtsClienteData}, {"dtsEmpresa", &dtsEmpresa}, {"dtsCliente", &dtsCliente},
        {"cdsClienteAux", &cdsClienteAux}};
    for (const auto& [name, source] : sources) published.Add(name, *source);
    published.Add("netPrevEntrada", netPrevEntrada);
    published.Add("msgPadrao", msgPadrao);
}

void TfrmPrevEntrada::BuildQueries() {
    // The statement text lives in reference_sql, while the fields are declared here; a column
    // renamed or widened there has to be followed in these declarations.
    SetLines(qryEmpresa, services::reference_sql::qryEmpresa);
    qryEmpresaCDEMPRESA = &Required(TextField(qryEmpresa, "CDEMPRESA", 2, "Código"));
    qryEmpresaNMEMPRESA = &TextField(qryEmpresa, "NMEMPRESA", 40, "Nome");
    qryEmpresa.DataSource = &dtsEmpresa;
    dtsEmpresa.SetDataSet(&qryEmpresa);

    SetLines(qryCliente, services::reference_sql::qryCliente);
    qryClienteNRINSJURCLIE = &Required(TextField(qryCliente, "NRINSJURCLIE", 20, "Inscrição"));
    qryClienteNMRAZSOCCLIE = &Required(TextField(qryCliente, "NMRAZSOCCLIE", 50, "Razão Social"));
    qryClienteCDCLIENTE = &Hidden(Required(TextField(qryCliente, "CDCLIENTE", 21, "Código")));
    qryClienteIDTPIJURCLIE = &Hidden(Required(TextField(qryCliente, "IDTPIJURCLIE", 1)));
    qryCliente.DataSource = &dtsCliente;
    dtsCliente.SetDataSet(&qryCliente);

    SetLines(qryClienteAux, services::reference_sql::qryClienteAux);
    qryClienteAuxNRINSJURCLIE = &TextField(qryClienteAux, "NRINSJURCLIE", 20);
    qryClienteAuxNMRAZSOCCLIE = &TextField(qryClienteAux, "NMRAZSOCCLIE", 50);
    qryClienteAuxCDCLIENTE = &TextField(qryClienteAux, "CDCLIENTE", 21);
    qryClienteAuxIDTPIJURCLIE = &TextField(qryClienteAux, "IDTPIJURCLIE", 1);
    qryClienteAux.DataSource = &cdsClienteAux;
    cdsClienteAux.SetDataSet(&qryClienteAux);
}

void TfrmPrevEntrada::BuildMessages() {
    // Each item is a key, a bar and the text shown. Code asks by key, as Fail("Data_Inf") does, so
    // a text may be reworded but a key must change together with its callers. The general "Excl"
    // and "Canc" questions come from msgMensagensPadroes instead. The last two items are adjacent
    // literals joined into one string; a comma between the halves would split off an item without
    // a key.
    msgPadrao.Items = {
        "Empr_ni|Empresa deve ser informada.",
        "Empr_nc|Empresa não cadastrada.",
        "Mes_Inf|Mês deve ser informado.",
        "Cliente|Cliente",
        "CLI_N_CAD|Cliente não cadastrado.",
        "Cli_Inf|Cliente deve ser informado.",
        "N_h_Clie|Não há cliente cadastrado.",
        "Cli_Cad|Cliente já cadastrado para empresa e mês informados.",
        "Cli_ja_cad|Cliente já cadastrado para empresa e data informados.",
        "Data_Inf|Data deve ser informada.",
        "Data_cad|Data já cadastrada para empresa e cliente informados.",
        "Data_Mes|Data deve estar dentro do mês informado.",
        "Data_ja_cad|Data já cadastrada para empresa e mês informados.",
        "Valor_inf|Valor deve ser informado.",
        "Valor_menor|Valor deve ser maior que zero.",
        "Excl_Data|Todos os clientes da data serão excluídos. Confirma exclusão?",
        "Excl_Cliente|Todas as datas do cliente serão excluídas. Confirma exclusão?",
        "Clie_Inf|Cliente deve ser informado.",
        "Data_Inv|não é uma data válida.\r\n",
        "Emp_Nr|Empresa não relacionada ao operador logado.",
        // Refusals of a save that another user's work caused meanwhile.
        "Prev_Outro|Outro usuário já gravou uma previsão para este cliente nesta data. A sua não "
        "foi gravada: clique em Verificar para ver a previsão gravada.",
        "Prev_Alterada|Esta previsão foi alterada ou excluída por outro usuário depois de carregada "
        "na tela. Nada foi gravado: clique em Verificar para ver os dados atuais.",
    };
}

// The display flag is ignored, so the masked number is produced for showing and for editing alike.
// The table is taken from the field, which lets the same helper serve all three inscription
// handlers.
void TfrmPrevEntrada::qryClienteNRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text, bool) {
    Text = InscricaoFormatada(Sender.DataSet());
}

void TfrmPrevEntrada::cdsClienteClienteNRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text,
                                                           bool) {
    Text = InscricaoFormatada(Sender.DataSet());
}

// The person type is read from the detail row, so clients with different types under one date each
// get their own mask.
void TfrmPrevEntrada::cdsDataClienteNRINSJURCLIEGetText(vcl::Field& Sender, std::string& Text,
                                                        bool) {
    Text = InscricaoFormatada(Sender.DataSet());
}

// Only the typed text is handled here, by the same routine as in the other view's date column.
// Whether the date lies in the chosen month or is already saved is left to CheckDate.
void TfrmPrevEntrada::cdsClienteDataDTPREVENTRSetText(vcl::Field& Sender, const std::string& Text) {
    services::DateSetText(Sender, Text);
}

void TfrmPrevEntrada::cdsDataDataDTPREVENTRSetText(vcl::Field& Sender, const std::string& Text) {
    services::DateSetText(Sender, Text);
}

}  // namespace Cli_FLX00900
