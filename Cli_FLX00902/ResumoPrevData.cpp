// The overview's checks and loads: the company and the months, then the three views from the
// server (each one grouped query there), the chart built from the days.
#include "Cli_FLX00902/ResumoPrev.h"
#include "Cli_FLX00900/PrevEntradaNaData.h"
#include "Cli_FLX00902/Historico.h"
#include "Cli_FLX00902/Parcelas.h"
#include "services/Dates.h"
#include "services/Text.h"
#include "services/access/OperatorAccess.h"
#include "services/net/CheckResultServ.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"

namespace Cli_FLX00902 {

namespace {

// The longest range the server's overview methods answer, in months.
constexpr int kMaxMonths = 24;

// Validates the filter, loads the overview for it and answers the chart, grid and history
// commands. Atualiza is the centre: it checks company and months, keeps them in empresa_,
// primeiro_ and ultimo_, loads the three tables and then builds the chart. The double click and
// the history work on those kept values, not on the filter boxes, so editing the filter has no
// effect on them until the next load. historicoDe_ and ultimoDia_ remember what the user last
// pointed at.
int MonthIndex(vcl::TDateTime date) {
    const vcl::DateParts d = vcl::DecodeDate(date);
    return d.year * 12 + d.month - 1;
}

std::string Money(double value) { return vcl::FormatFloat("#,##0.00", value); }

}  // namespace

void TfrmResumoPrev::Fail(const std::string& key, vcl::WinControl* focus) const {
    if (focus && focus->CanFocus()) focus->SetFocus();
    services::MensErro(msgPadrao.Msg(key), true);
    vcl::Abort();
}

void TfrmResumoPrev::medCdEmpresaChange(vcl::Control&) { edtNmEmpresa->SetText(""); }

void TfrmResumoPrev::medCdEmpresaExit(vcl::Control&) { Vd_Empresa(false); }

void TfrmResumoPrev::Vd_Empresa(bool required) {
    // The adjusted code is written back before it is read, so the query, the access check and
    // later readers of the box use the same form.
    medCdEmpresa->SetText(services::Ajusta(medCdEmpresa->Text(), 2));
    const std::string code = medCdEmpresa->Text();
    if (services::EmptyString(code)) {
        if (required) Fail("Empr_ni", medCdEmpresa);
        return;
    }
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetAsString(code);
    qryEmpresa.ParamByName("P_TCDEMPRESA").SetAsString("");
    qryEmpresa.Open();
    if (qryEmpresa.IsEmpty()) Fail("Empr_nc", medCdEmpresa);
    edtNmEmpresa->SetText(qryEmpresa.FieldByName("NMEMPRESA").AsString());
    // Existing is not enough: the operator must also be related to the company.
    if (!services::AcessoOperEmpresa(services::Operador(), code)) Fail("Emp_Nr", medCdEmpresa);
}

void TfrmResumoPrev::btpEmpresaBeforePesq(services::TBtnPesquisa&, bool&) {
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetAsString("");
    qryEmpresa.ParamByName("P_TCDEMPRESA").SetAsString("T");
    qryEmpresa.Open();
}

void TfrmResumoPrev::btpEmpresaAfterPesq(services::TBtnPesquisa&) {
    // The code goes first, because its OnChange clears the name. Access is not checked here but in
    // Vd_Empresa, which runs again before a load or the instalment dialog.
    medCdEmpresa->SetText(qryEmpresa.FieldByName("CDEMPRESA").AsString());
    edtNmEmpresa->SetText(qryEmpresa.FieldByName("NMEMPRESA").AsString());
}

void TfrmResumoPrev::Vd_Meses() {
    depMesIni->CheckValidDate();
    depMesFim->CheckValidDate();
    if (depMesIni->GetDate() <= 0) Fail("MesIni_Inf", depMesIni);
    if (depMesFim->GetDate() <= 0) Fail("MesFim_Inf", depMesFim);
    // The distance in calendar months, whatever the days: November to February of the next year is
    // 3.
    const int months = MonthIndex(depMesFim->GetDate()) - MonthIndex(depMesIni->GetDate());
    if (months < 0) Fail("Mes_Ordem", depMesIni);
    // The distance is one less than the months covered: 23 covers 24 months and passes, 24 would
    // cover 25.
    if (months >= kMaxMonths) Fail("Mes_Max", depMesFim);
}

void TfrmResumoPrev::btnAtualizarClick(vcl::Control&) { Atualiza(); }

void TfrmResumoPrev::btnParcelarClick(vcl::Control&) {
    Vd_Empresa(true);
    TfrmParcelas dialog(nullptr, medCdEmpresa->Text(), netResumo);
    // Without an earlier load there is nothing on screen to refresh.
    if (dialog.ShowModal() == vcl::mrOk && !empresa_.empty()) Atualiza();
}

void TfrmResumoPrev::Atualiza() {
    // Both checks raise on failure, so they come before the kept company and range are replaced.
    Vd_Empresa(true);
    Vd_Meses();
    empresa_ = medCdEmpresa->Text();
    primeiro_ = depMesIni->GetPrimDia();
    ultimo_ = depMesFim->GetUltDia();
    const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
    Load(cdsDias, "GetResumoDia");
    Load(cdsMeses, "GetResumoMes");
    Load(cdsClientes, "GetResumoCliente");
    FillChart();
}

void TfrmResumoPrev::Load(vcl::ClientDataSet& table, const std::string& method) {
    table.LoadFromPacket(services::CheckPacketServ(netResumo.AppServerText(method, {empresa_, primeiro_, ultimo_})));
}

// A bar per day with entries; its label the day and month (and year, when the range passes
// into another year), its text the week day, the date, the sum and how many entries.
void TfrmResumoPrev::FillChart() {
    const bool years = vcl::DecodeDate(primeiro_).year != vcl::DecodeDate(ultimo_).year;
    std::vector<vcl::ChartBar> bars;
    double total = 0;
    for (cdsDias.First(); !cdsDias.Eof(); cdsDias.Next()) {
        const vcl::TDateTime day = cdsDias.FieldByName("DTPREVENTR").AsDateTime();
        const double sum = cdsDias.FieldByName("VRPREVENTR").AsFloat();
        const int entries = cdsDias.FieldByName("CTCLIENTE").AsInteger();
        const std::string date = vcl::DateToStr(day);
        total += sum;
        // Cuts a dd/mm/yyyy date to dd/mm/yy, or to dd/mm within one year. Each row adds exactly
        // one bar, in table order; DiaDaBarra depends on that.
        bars.push_back({years ? date.substr(0, 6) + date.substr(8) : date.substr(0, 5), sum,
                        services::NomeSemana(day) + ", " + date + ": " + Money(sum) + " (" +
                            std::to_string(entries) + (entries == 1 ? " cliente)" : " clientes)")});
    }
    chtDias->SetBars(std::move(bars));
    // A bar index from the previous load could point to another day now, so the choice returns to
    // the period.
    historicoDe_ = HistoricoDe::Periodo;
    ultimoDia_ = -1;
    lblDia->SetCaption("");
    lblTotal->SetCaption("Total do período: " + Money(total));
}

void TfrmResumoPrev::chtDiasHover(vcl::BarChart& Sender, int Index) {
    lblDia->SetCaption(Index < 0 ? "" : Sender.Bars()[static_cast<std::size_t>(Index)].hint);
    // Leaving a bar clears the label but keeps the last day, so the pointer can travel to the
    // history button without losing it.
    if (Index < 0) return;
    ultimoDia_ = Index;
    historicoDe_ = HistoricoDe::Dia;
}

void TfrmResumoPrev::dbgClientesEnter(vcl::Control&) { historicoDe_ = HistoricoDe::Cliente; }

// Bar index and row offset are the same, as FillChart adds the bars in row order. This moves the
// table's cursor.
vcl::TDateTime TfrmResumoPrev::DiaDaBarra(int index) {
    cdsDias.First();
    cdsDias.MoveBy(index);
    return cdsDias.FieldByName("DTPREVENTR").AsDateTime();
}

void TfrmResumoPrev::chtDiasBarDblClick(vcl::BarChart&, int Index) {
    Cli_FLX00900::AbrePrevEntradaNaData(empresa_, DiaDaBarra(Index));
}

void TfrmResumoPrev::btnHistoricoClick(vcl::Control&) {
    if (empresa_.empty()) Fail("Sem_Resumo", btnAtualizar);
    std::string client, caption = "Histórico do período";
    vcl::TDateTime first = primeiro_, last = ultimo_;
    // With an empty client grid neither branch applies, and the history covers the whole period
    // with no client set.
    if (historicoDe_ == HistoricoDe::Cliente && !cdsClientes.IsEmpty()) {
        client = cdsClientes.FieldByName("CDCLIENTE").AsString();
        caption = "Histórico de " + cdsClientes.FieldByName("NMRAZSOCCLIE").AsString();
    } else if (historicoDe_ == HistoricoDe::Dia && ultimoDia_ >= 0) {
        first = last = DiaDaBarra(ultimoDia_);
        caption = "Histórico do dia " + vcl::DateToStr(first);
    }
    TfrmHistorico list(nullptr, caption,
                       services::CheckPacketServ(netResumo.AppServerText("GetHistorico", {empresa_, client, first, last})));
    list.ShowModal();
}

}  // namespace Cli_FLX00902
