// The instalment dialog: its form, the checks of what is typed, the preview, the clash check
// against the client's stored entries and the one change set that saves them.
#include "Cli_FLX00902/Parcelas.h"
#include "services/forms/Place.h"

#include <cmath>

#include "services/ReferenceQueries.h"
#include "services/Rounding.h"
#include "services/Text.h"
#include "services/net/CheckResultServ.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "vcl/data/Packet.h"
#include "wire/ChangeSet.h"
#include "wire/EntryTables.h"

namespace Cli_FLX00902 {

using services::Place;

// Splits or repeats a value over monthly dates, starting at the first date. With a total, count is
// a divisor and must not be zero; Visualiza lets only whole numbers within its limits through. The
// result is empty when an instalment would be under one cent, and the caller must test for that.
std::vector<Parcela> CalculaParcelas(vcl::TDateTime first, int count, double value, bool total) {
    const vcl::DateParts start = vcl::DecodeDate(first);
    // The sums are done in whole cents so that none is lost to binary fractions. The product is
    // rounded, not cut: 0.29 * 100 comes out just under 29 as a double and would otherwise become
    // 28.
    const long long cents = std::llround(services::RoundDec(value, 2) * 100);
    // A total is divided with the remainder dropped here and given back below: 100.00 in 3 is
    // 10000 / 3 = 3333 cents, with 1 left over.
    const long long each = total ? cents / count : cents;
    if (each < 1) return {};
    std::vector<Parcela> out;
    for (int i = 0; i < count; ++i) {
        // Months are counted from zero so that division gives the year's carry. From November, the
        // third instalment has 11 - 1 + 2 = 12, which is one year on and month 0 + 1, January.
        const int months = start.month - 1 + i;
        const int year = start.year + months / 12, month = months % 12 + 1;
        // The day is cut to the month's length from the starting day each time, not from the
        // previous instalment, so a short month does not pull the later ones back: 31 January, 28
        // or 29 February, then 31 March.
        const int day = std::min(start.day, vcl::DaysInMonth(year, month));
        // The first instalment carries the leftover cents, so the shares add up to the total
        // exactly: 33.34, 33.33 and 33.33 for 100.00 in 3.
        const long long share = total && i == 0 ? each + cents % count : each;
        out.push_back({vcl::EncodeDate(year, month, day), static_cast<double>(share) / 100.0});
    }
    return out;
}

namespace {

vcl::Label* FieldLabel(vcl::Form& form, const std::string& name, const std::string& text, int left, int top) {
    auto* label = Place(new vcl::Label(&form), &form, name, left, top, 100, 15);
    label->SetCaption(text);
    label->SetAutoSize(false);
    return label;
}

// Returns the new field so that the caller can hide it or give it a display handler in the same
// statement.
vcl::Field& TextField(vcl::ClientDataSet& table, const std::string& name, int size, const std::string& label) {
    vcl::Field& field = table.AddField(name, vcl::FieldType::String, size);
    field.SetDisplayLabel(label);
    return field;
}

std::string Money(double value) { return vcl::FormatFloat("#,##0.00", value); }

}  // namespace

TfrmParcelas::TfrmParcelas(vcl::Component* owner, std::string company, services::TNetConnection& net)
    : vcl::Form(owner),
      msgPadrao({"Cliente|Cliente", "N_h_Clie|Não há cliente cadastrado.",
                 "Cli_Inf|Cliente deve ser informado.", "CLI_N_CAD|Cliente não cadastrado.",
                 "Data_Inf|Data deve ser informada.",
                 "Qtde|O número de parcelas deve estar entre 2 e 60.",
                 "Valor_inf|Valor deve ser informado.",
                 "Valor_menor|Valor deve ser maior que zero.",
                 "Centavo|O total deve dar ao menos um centavo a cada parcela."}),
      company_(std::move(company)),
      net_(net) {
    Build();
}

// Creates the controls, then the preview table and the client queries, and binds the handlers
// last, when everything they touch exists.
void TfrmParcelas::Build() {
    SetName("frmParcelas");
    SetCaption("Parcelar");
    SetBounds(200, 120, 460, 420);

    lblCliente = FieldLabel(*this, "lblCliente", "Cliente", 8, 12);
    edtInscricao = Place(new vcl::Edit(this), this, "edtInscricao", 110, 8, 140, 21);
    btpCliente = Place(new services::TBtnPesquisa(this), this, "btpCliente", 254, 8, 21, 21);
    btpCliente->SetNumGlyphs(2);
    btpCliente->Associate = edtInscricao;
    btpCliente->Title = msgPadrao.Msg("Cliente");
    btpCliente->DataSource = &dtsCliente;
    btpCliente->EmptyListMessage = msgPadrao.Msg("N_h_Clie");
    edtNmCliente = Place(new vcl::Edit(this), this, "edtNmCliente", 110, 32, 330, 21);
    // The name is never typed: ShowCliente fills it, and a change of the inscription empties it.
    edtNmCliente->SetEnabled(false);
    edtNmCliente->SetColor(vcl::clBtnFace);
    lblData = FieldLabel(*this, "lblData", "Primeira data", 8, 60);
    depData = Place(new services::TDateEditPlus(this), this, "depData", 110, 56, 90, 21);
    depData->SetKeepTime(false);
    depData->SetValidDateColor(vcl::clBlue);
    lblQtde = FieldLabel(*this, "lblQtde", "Parcelas", 8, 84);
    edtQtde = Place(new vcl::Edit(this), this, "edtQtde", 110, 80, 40, 21);
    rbtValorParcela = Place(new vcl::RadioButton(this), this, "rbtValorParcela", 110, 106, 160, 19);
    rbtValorParcela->SetCaption("Valor de cada parcela");
    rbtValorParcela->SetChecked(true);
    rbtTotal = Place(new vcl::RadioButton(this), this, "rbtTotal", 280, 106, 160, 19);
    rbtTotal->SetCaption("Total a dividir");
    lblValor = FieldLabel(*this, "lblValor", "Valor", 8, 132);
    edtValor = Place(new vcl::Edit(this), this, "edtValor", 110, 128, 100, 21);
    btnVisualizar = Place(new vcl::Button(this), this, "btnVisualizar", 220, 127, 90, 23);
    btnVisualizar->SetCaption("&Visualizar");

    // The preview's fields are declared before any data exists so that the grid can be bound now.
    // Visualiza loads packets with these same names and types, and the two must be changed
    // together.
    cdsParcelas.AddField("NRPARCELA", vcl::FieldType::Float).SetDisplayLabel("Parcela");
    cdsParcelas.FieldByName("NRPARCELA").SetDisplayFormat("0");
    cdsParcelas.AddField("DTPREVENTR", vcl::FieldType::DateTime).SetDisplayLabel("Data");
    vcl::Field& value = cdsParcelas.AddField("VRPREVENTR", vcl::FieldType::Float);
    value.SetDisplayLabel("Valor");
    value.SetDisplayFormat("#,##0.00");
    dtsParcelas.SetDataSet(&cdsParcelas);
    dbgParcelas = Place(new vcl::DBGrid(this), this, "dbgParcelas", 8, 158, 432, 190);
    dbgParcelas->SetDataSource(&dtsParcelas);
    dbgParcelas->SetOptions({vcl::dgTitles, vcl::dgColLines, vcl::dgRowLines});
    dbgParcelas->Columns().Add("NRPARCELA").SetWidth(60);
    dbgParcelas->Columns().Add("DTPREVENTR").SetWidth(110);
    dbgParcelas->Columns().Add("VRPREVENTR").SetWidth(120);

    btnSalvar = Place(new vcl::Button(this), this, "btnSalvar", 250, 356, 90, 25);
    btnSalvar->SetCaption("&Salvar");
    btnCancelar = Place(new vcl::Button(this), this, "btnCancelar", 350, 356, 90, 25);
    btnCancelar->SetCaption("&Cancelar");
    btnCancelar->SetCancel(true);
    int order = 0;
    // The order of this list is the tab order, from 0 for the inscription to 9 for the cancel
    // button. A new control that should be reached by Tab belongs in it at its place on the form.
    for (vcl::WinControl* c : std::initializer_list<vcl::WinControl*>{
             edtInscricao, depData, edtQtde, rbtValorParcela, rbtTotal, edtValor, btnVisualizar,
             dbgParcelas, btnSalvar, btnCancelar}) {
        c->SetTabStop(true);
        c->SetTabOrder(order++);
    }

    for (const std::string& line : services::reference_sql::qryCliente) qryCliente.SQL.Add(line);
    // The mask depends on the person type of the same row, so IDTPIJURCLIE must stay a field of
    // the query although it is hidden.
    TextField(qryCliente, "NRINSJURCLIE", 20, "Inscrição").OnGetText = [this](vcl::Field& f, std::string& t, bool) {
        t = services::InscricaoMascarada(f.AsString(), qryCliente.FieldByName("IDTPIJURCLIE").AsString());
    };
    TextField(qryCliente, "NMRAZSOCCLIE", 50, "Razão Social");
    // Hidden in the search list, but ShowCliente needs the code to set the client.
    TextField(qryCliente, "CDCLIENTE", 21, "Código").SetVisible(false);
    TextField(qryCliente, "IDTPIJURCLIE", 1, "").SetVisible(false);
    qryCliente.DataSource = &dtsCliente;
    dtsCliente.SetDataSet(&qryCliente);
    for (const std::string& line : services::reference_sql::qryClienteAux) qryClienteAux.SQL.Add(line);
    // The same four names as in qryCliente, so that ShowCliente can read its client from either
    // query.
    for (const char* name : {"NRINSJURCLIE", "NMRAZSOCCLIE", "CDCLIENTE", "IDTPIJURCLIE"})
        TextField(qryClienteAux, name, 50, "");

    edtInscricao->OnExit = [this](vcl::Control& s) { edtInscricaoExit(s); };
    // Any change of the inscription forgets the client at once. A code in cliente_ therefore
    // belongs to the text now shown, and an empty one tells Visualiza that the text still has to
    // be resolved.
    edtInscricao->OnChange = [this](vcl::Control&) {
        cliente_.clear();
        edtNmCliente->SetText("");
    };
    btpCliente->OnBeforePesq = [this](services::TBtnPesquisa& s, bool& search) { btpClienteBeforePesq(s, search); };
    btpCliente->OnAfterPesq = [this](services::TBtnPesquisa& s) { btpClienteAfterPesq(s); };
    btnVisualizar->OnClick = [this](vcl::Control& s) { btnVisualizarClick(s); };
    btnSalvar->OnClick = [this](vcl::Control& s) { btnSalvarClick(s); };
    btnCancelar->OnClick = [this](vcl::Control& s) { btnCancelarClick(s); };
}

// Never returns: Abort leaves by an exception, so the code after a failed check can rely on what
// was checked, such as reading a parsed number. The focus moves before the message, so the user is
// at the right control once it is closed. A null focus leaves it where it is.
void TfrmParcelas::Fail(const std::string& text, vcl::WinControl* focus) const {
    if (focus && focus->CanFocus()) focus->SetFocus();
    services::MensErro(text, true);
    vcl::Abort();
}

// An empty box may be left without a message, so the user can move about or cancel; Visualiza
// refuses it later.
void TfrmParcelas::edtInscricaoExit(vcl::Control&) {
    if (!services::EmptyString(edtInscricao->Text())) Vd_Cliente();
}

// The client by its inscription, typed with or without the mask's dots and dashes.
void TfrmParcelas::Vd_Cliente() {
    // Only digits reach the query, so "12.345-6" is searched as "123456". A text with no digit at
    // all counts as not informed, not as an unknown client.
    std::string digits;
    for (char c : edtInscricao->Text())
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) Fail(msgPadrao.Msg("Cli_Inf"), edtInscricao);
    qryClienteAux.Close();
    qryClienteAux.ParamByName("P_NRINSJURCLIE").SetAsString(digits);
    qryClienteAux.Open();
    if (qryClienteAux.IsEmpty()) Fail(msgPadrao.Msg("CLI_N_CAD"), edtInscricao);
    ShowCliente(qryClienteAux);
}

// The client found: its inscription shown under the mask of its person type, as the other
// screens show it, then its code and name (a new text clears them).
void TfrmParcelas::ShowCliente(services::TADOIBQuery& query) {
    edtInscricao->SetText(services::InscricaoMascarada(query.FieldByName("NRINSJURCLIE").AsString(),
                                                       query.FieldByName("IDTPIJURCLIE").AsString()));
    cliente_ = query.FieldByName("CDCLIENTE").AsString();
    edtNmCliente->SetText(query.FieldByName("NMRAZSOCCLIE").AsString());
}

// The query is closed and opened again for each search, so the list is read afresh. The search
// flag is left as it came.
void TfrmParcelas::btpClienteBeforePesq(services::TBtnPesquisa&, bool&) {
    qryCliente.Close();
    qryCliente.ParamByName("P_CDCLIENTE").SetAsString("");
    qryCliente.ParamByName("P_TCDCLIENTE").SetAsString("T");
    qryCliente.Open();
}

// The chosen row is the query's current one and already holds all four fields, so no second lookup
// by inscription is made.
void TfrmParcelas::btpClienteAfterPesq(services::TBtnPesquisa&) { ShowCliente(qryCliente); }

// Checks the entries, fills the preview and returns the same instalments, so that saving works on
// the list just shown. The checks follow the form from top to bottom and the first that fails ends
// the command through Fail. The preview is loaded only after all of them, so a refused entry
// leaves the earlier list in the grid.
std::vector<Parcela> TfrmParcelas::Visualiza() {
    // A client already resolved on leaving the box, or picked in the search, is not queried again.
    if (cliente_.empty()) Vd_Cliente();
    if (services::EmptyString(depData->Text())) Fail(msgPadrao.Msg("Data_Inf"), depData);
    depData->CheckValidDate();
    const auto count = vcl::ParseFloat(edtQtde->Text());
    // The number is parsed as a real one and must equal its floor, so 2.5 is refused instead of
    // being cut to 2. The range is tested before the conversion to int further down, which
    // therefore cannot overflow.
    if (!count || *count != std::floor(*count) || *count < kMinParcelas || *count > kMaxParcelas)
        Fail(msgPadrao.Msg("Qtde"), edtQtde);
    if (services::EmptyString(edtValor->Text())) Fail(msgPadrao.Msg("Valor_inf"), edtValor);
    const auto value = vcl::ParseFloat(edtValor->Text());
    if (!value) Fail("'" + edtValor->Text() + "' não é um valor válido.", edtValor);
    // Judged after the same rounding that CalculaParcelas applies: 0.004 becomes 0.00 and is
    // refused here.
    if (services::RoundDec(*value, 2) <= 0) Fail(msgPadrao.Msg("Valor_menor"), edtValor);
    const std::vector<Parcela> parcelas =
        CalculaParcelas(depData->GetDate(), static_cast<int>(*count), *value, rbtTotal->Checked());
    // Only a total can end here, since a value per instalment is at least one cent by now. A total
    // of 0.50 in 60 gives 50 / 60 = 0 cents each.
    if (parcelas.empty()) Fail(msgPadrao.Msg("Centavo"), edtValor);

    vcl::DataPacket preview{{{"NRPARCELA", vcl::FieldType::Float}, {"DTPREVENTR", vcl::FieldType::DateTime},
                             {"VRPREVENTR", vcl::FieldType::Float}},
                            {}};
    // The values are matched to the fields above by position: number, date, value. The number
    // shown starts at 1.
    for (std::size_t i = 0; i < parcelas.size(); ++i)
        preview.rows.push_back({static_cast<double>(i + 1), parcelas[i].date, parcelas[i].value});
    cdsParcelas.LoadFromPacket(vcl::CheckedPacket(std::move(preview)));
    return parcelas;
}

// Only the filled list matters here; the returned instalments are for saving.
void TfrmParcelas::btnVisualizarClick(vcl::Control&) { Visualiza(); }

void TfrmParcelas::Vd_Datas(const std::vector<Parcela>& parcelas) {
    const vcl::CheckedPacket stored = services::CheckPacketServ(net_.AppServerText(
        "GetClienteData", {company_, cliente_, parcelas.back().date, parcelas.front().date}));
    // The column is found by name, so its place in the reply may change. A reply without it is an
    // error, as it must not pass for one with no clashes.
    const auto date = wire::field_index(stored.Packet().fields, "DTPREVENTR");
    if (!date) throw vcl::EDatabaseError("Pacote de dados inválido: sem o campo 'DTPREVENTR'.");
    std::string clashes;
    // Matches are collected rather than refused one by one, so that a single message names all of
    // them, separated by commas.
    for (const Parcela& p : parcelas)
        for (const vcl::Row& row : stored.Packet().rows)
            if (row[*date] == vcl::Value(p.date))
                clashes += (clashes.empty() ? "" : ", ") + vcl::DateToStr(p.date);
    // Fail leaves btnSalvarClick too, before the change set is built, which is why the message can
    // say that nothing was saved.
    if (!clashes.empty())
        Fail("O cliente já tem previsão nesta empresa em: " + clashes + ". Nenhuma parcela foi gravada.",
             depData);
}

// The preview is refreshed from what is typed and shown before the question, so what is saved
// is what the user saw.
void TfrmParcelas::btnSalvarClick(vcl::Control&) {
    const std::vector<Parcela> parcelas = Visualiza();
    double total = 0;
    // Summed from the instalments, not read from the value box, which may hold the value of just
    // one: 3 of 50.00 are confirmed as 150.00.
    for (const Parcela& p : parcelas) total += p.value;
    // Any answer but yes leaves the dialog open with its entries and preview, and nothing has been
    // sent.
    if (vcl::Dialogs().Confirm("Gravar as " + std::to_string(parcelas.size()) +
                               " parcelas mostradas, no total de " + Money(total) + "?") != vcl::mrYes)
        return;
    // Created after the question, so the busy display does not run while the user decides. Its
    // scope ends with the handler, also when a check or the server call fails.
    const services::ShowAviGuard busy(vcl::Application().MainForm(), 1);
    Vd_Datas(parcelas);
    // The origin lets the server's history name the instalments.
    vcl::ChangeSet set{wire::tables::cliente_data, {}, wire::origin::instalments};
    // All instalments go in one change set and one call, not one call for each. The values are
    // positional: company, client, date, value; an insert has no old row, hence the empty braces
    // before them.
    for (const Parcela& p : parcelas)
        set.changes.push_back({vcl::ChangeOp::Insert, {}, {company_, cliente_, p.date, p.value}});
    services::CheckResultServ(net_.AppServer("SetClienteData", {wire::write_change_set(set)}));
    // Reached only when the server's reply passed its check, so mrOk tells the caller that the
    // instalments were saved. After a failure the dialog stays open with what was typed.
    SetModalResult(vcl::mrOk);
}

void TfrmParcelas::btnCancelarClick(vcl::Control&) { SetModalResult(vcl::mrCancel); }

}  // namespace Cli_FLX00902
