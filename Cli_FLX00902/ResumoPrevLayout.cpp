// The overview's form description: command bar, filter, chart, the month and client grids, its
// tables and reference query, its messages, and the binding of its events.
#include "Cli_FLX00902/ResumoPrev.h"

#include <algorithm>

#include "services/forms/Place.h"
#include "services/ReferenceQueries.h"
#include "services/Text.h"
#include "services/access/OperatorAccess.h"
#include "services/forms/CommandBar.h"
#include "services/forms/FilterPanel.h"
#include "vcl/DateTime.h"

namespace Cli_FLX00902 {

using services::Place;

using vcl::FieldType;

namespace {

// The heights the chart and the grids are designed with; what a taller window adds is shared in
// the same proportion.
constexpr int kChartHeight = 250;
// The two heights are also the weights AlignControls uses, 250 to 172 out of 422, so changing
// either one moves the split at every window size above the designed one.
constexpr int kGridsHeight = 172;

// Returns the field itself so that a caller can go on setting it up, as with SetRequired or
// OnGetText in BuildData. A field with `visible` false stays in the table and can still be read by
// name.
vcl::Field& TextField(vcl::ClientDataSet& t, const std::string& name, int size, const std::string& label,
                 bool visible = true) {
    vcl::Field& f = t.AddField(name, FieldType::String, size);
    f.SetDisplayLabel(label);
    f.SetVisible(visible);
    return f;
}

// The value stays a Float at full precision; only its display is cut to two decimals, with
// thousands grouped.
vcl::Field& Money(vcl::ClientDataSet& t, const std::string& name, const std::string& label) {
    vcl::Field& f = t.AddField(name, FieldType::Float);
    f.SetDisplayLabel(label);
    f.SetDisplayFormat("#,##0.00");
    return f;
}

// The grid is read-only because the option set leaves out editing. The 340 by 150 bounds are only
// a start: with alLeft the width of 340 holds and the height follows the parent, with alClient
// both do. dgAlwaysShowSelection keeps the chosen row marked after the focus has moved to a
// button.
vcl::DBGrid* ReadOnlyGrid(vcl::Form& form, vcl::WinControl* parent, const std::string& name,
                          vcl::DataSource& source, vcl::Align align) {
    auto* grid = Place(new vcl::DBGrid(&form), parent, name, 0, 0, 340, 150);
    grid->SetAlign(align);
    grid->SetDataSource(&source);
    grid->SetOptions({vcl::dgTitles, vcl::dgColumnResize, vcl::dgColLines, vcl::dgRowLines,
                      vcl::dgAlwaysShowSelection});
    grid->SetTitleFont(vcl::Font{});
    return grid;
}

}  // namespace

// Each message is a key and its text, parted by a bar. The order of the four steps matters: the
// tables get their fields before the grids name them as columns, and BindEvents comes last because
// it dereferences controls that hold no valid pointer until BuildFilter and BuildViews have made
// them.
TfrmResumoPrev::TfrmResumoPrev(vcl::Component* owner)
    : vcl::Form(owner),
      msgPadrao({"Empr_ni|Empresa deve ser informada.", "Empr_nc|Empresa não cadastrada.",
                 "Emp_Nr|Empresa não relacionada ao operador logado.",
                 "MesIni_Inf|Mês inicial deve ser informado.",
                 "MesFim_Inf|Mês final deve ser informado.",
                 "Mes_Ordem|Mês inicial deve ser menor ou igual ao mês final.",
                 "Mes_Max|O período deve ter no máximo 24 meses.",
                 "Sem_Resumo|Atualize o resumo de uma empresa antes."}) {
    SetName("frmResumoPrev");
    SetFormStyle(vcl::fsMDIChild);
    SetCaption("Resumo da Previsão");
    SetBounds(120, 80, 780, 560);
    SetHelpContext(10200902);
    BuildData();
    BuildFilter();
    BuildViews();
    BindEvents();
}

// The controls went in the destruction order's first step; only the module variable is left.
TfrmResumoPrev::~TfrmResumoPrev() {
    // The comparison keeps the destruction of some other instance from clearing the variable. Once
    // it is null, CriaResumoPrev makes a new form instead of showing a freed one.
    if (frmResumoPrev == this) frmResumoPrev = nullptr;
}

// Defines the fields of the three result tables and of the company query, then links the data
// sources. cdsDias gets no data source, as no grid shows it. The connection is only named here;
// FormCreate opens it.
void TfrmResumoPrev::BuildData() {
    cdsDias.AddField("DTPREVENTR", FieldType::DateTime);
    cdsDias.AddField("VRPREVENTR", FieldType::Float);
    cdsDias.AddField("CTCLIENTE", FieldType::Float);

    vcl::Field& mes = cdsMeses.AddField("DTMES", FieldType::DateTime);
    mes.SetDisplayLabel("Mês");
    // Drops the day and its separator from the date text: with dates written dd/mm/yyyy,
    // 01/03/2024 shows as 03/2024. The null check has to come first, since substr(3) throws on a
    // text shorter than three characters.
    mes.OnGetText = [](vcl::Field& f, std::string& text, bool) {
        text = f.IsNull() ? "" : vcl::DateToStr(f.AsDateTime()).substr(3);
    };
    Money(cdsMeses, "VRPREVENTR", "Previsto");
    Money(cdsMeses, "VRANOANTERIOR", "Ano anterior");

    TextField(cdsClientes, "CDCLIENTE", 21, "Código", false);
    vcl::Field& inscricao = TextField(cdsClientes, "NRINSJURCLIE", 20, "Inscrição");
    // The mask depends on the kind of inscription, read from IDTPIJURCLIE in the same row. That
    // field is added further down, which is fine because the handler runs only when a text is
    // asked for. It must stay in the table though no grid column shows it.
    inscricao.OnGetText = [this](vcl::Field& f, std::string& text, bool) {
        text = services::InscricaoMascarada(f.AsString(), cdsClientes.FieldByName("IDTPIJURCLIE").AsString());
    };
    TextField(cdsClientes, "NMRAZSOCCLIE", 50, "Razão Social");
    TextField(cdsClientes, "IDTPIJURCLIE", 1, "", false);
    Money(cdsClientes, "VRPREVENTR", "Total");
    vcl::Field& datas = cdsClientes.AddField("CTDATA", FieldType::Float);
    // A count held as Float, hence the format without decimals.
    datas.SetDisplayLabel("Datas");
    datas.SetDisplayFormat("0");

    for (const std::string& line : services::reference_sql::qryEmpresa) qryEmpresa.SQL.Add(line);
    TextField(qryEmpresa, "CDEMPRESA", 2, "Código").SetRequired(true);
    TextField(qryEmpresa, "NMEMPRESA", 40, "Nome");
    qryEmpresa.DataSource = &dtsEmpresa;
    dtsEmpresa.SetDataSet(&qryEmpresa);
    dtsMeses.SetDataSet(&cdsMeses);
    dtsClientes.SetDataSet(&cdsClientes);

    netResumo.ServerName = "FLX00900.rdmPrevEntrada";
    netResumo.ThrowException = false;
}

// Lays the filter out in two rows, the company above and the months with their commands below. The
// panel starts at 28 and is 61 high, so it ends at 89, where BuildViews puts the chart.
void TfrmResumoPrev::BuildFilter() {
    vcl::Panel* bar = services::AddCommandBar(*this, 772);
    lblCodTela = services::AddBarLabel(*this, *bar, "lblCodTela", 716);
    lblCodTela->SetCaption("FLX00902");

    panFiltro = Place(new vcl::Panel(this), this, "panFiltro", 0, 28, 772, 61);
    panFiltro->SetAlign(vcl::alTop);
    // The tuple is unpacked by position, so these four members must stay in the order
    // AddCompanyFilter returns them.
    std::tie(lblEmpresa, medCdEmpresa, btpEmpresa, edtNmEmpresa) =
        services::AddCompanyFilter(*this, panFiltro, dtsEmpresa, 15);

    lblMesIni = services::AddBoldLabel(*this, panFiltro, "lblMesIni", "De", 6, 35, 62, 15);
    depMesIni = services::AddMonthEdit(*this, panFiltro, "depMesIni", 68, 80);
    lblMesFim = services::AddBoldLabel(*this, panFiltro, "lblMesFim", "Até", 156, 35, 30, 15);
    depMesFim = services::AddMonthEdit(*this, panFiltro, "depMesFim", 190, 80);
    btnAtualizar = Place(new vcl::Button(this), panFiltro, "btnAtualizar", 280, 31, 90, 23);
    btnAtualizar->SetCaption("Atua&lizar");
    btnParcelar = Place(new vcl::Button(this), panFiltro, "btnParcelar", 580, 31, 90, 23);
    btnParcelar->SetCaption("&Parcelar...");
    btnImportar = Place(new vcl::Button(this), panFiltro, "btnImportar", 676, 31, 90, 23);
    btnImportar->SetCaption("&Importar...");
    btnHistorico = Place(new vcl::Button(this), panFiltro, "btnHistorico", 676, 4, 90, 23);
    btnHistorico->SetCaption("&Histórico");
    // The commands stay at the right edge of a wider window, with the screen's code above them.
    for (vcl::Button* button : {btnParcelar, btnImportar, btnHistorico}) button->SetAnchors(vcl::akTop | vcl::akRight);
    // The list's type is spelled out because the pointers are of different classes and no common
    // type would be deduced.
    for (auto* control : std::initializer_list<vcl::WinControl*>{
             medCdEmpresa, depMesIni, depMesFim, btnAtualizar, btnParcelar, btnImportar, btnHistorico})
        control->SetTabStop(true);
    // Tab order follows the work, not the position: btnHistorico sits in the upper row but comes
    // last.
    medCdEmpresa->SetTabOrder(0);
    depMesIni->SetTabOrder(1);
    depMesFim->SetTabOrder(2);
    btnAtualizar->SetTabOrder(3);
    btnParcelar->SetTabOrder(4);
    btnImportar->SetTabOrder(5);
    btnHistorico->SetTabOrder(6);
}

// Stacks the views under the filter: chart from 89 to 339, info line to 361, grids below. The
// designed tops agree with the alTop order, and panGrades, as alClient, takes whatever height is
// left.
void TfrmResumoPrev::BuildViews() {
    chtDias = Place(new vcl::BarChart(this), this, "chtDias", 0, 89, 772, kChartHeight);
    chtDias->SetAlign(vcl::alTop);
    chtDias->SetCaption("Previsão por dia");

    panInfo = Place(new vcl::Panel(this), this, "panInfo", 0, 339, 772, 22);
    panInfo->SetAlign(vcl::alTop);
    lblDia = Place(new vcl::Label(this), panInfo, "lblDia", 6, 4, 440, 15);
    // Without automatic sizing both labels keep their bounds whatever text they get, so lblTotal
    // stays at the right edge.
    lblDia->SetAutoSize(false);
    lblTotal = Place(new vcl::Label(this), panInfo, "lblTotal", 450, 4, 316, 15);
    lblTotal->SetAutoSize(false);
    lblTotal->SetAnchors(vcl::akTop | vcl::akRight);

    panGrades = Place(new vcl::Panel(this), this, "panGrades", 0, 361, 772, kGridsHeight);
    panGrades->SetAlign(vcl::alClient);
    // The month grid keeps its width of 340, enough for its 310 of columns; the client grid fills
    // the other 432 of the designed width, for columns of 425.
    dbgMeses = ReadOnlyGrid(*this, panGrades, "dbgMeses", dtsMeses, vcl::alLeft);
    dbgMeses->Columns().Add("DTMES").SetWidth(70);
    dbgMeses->Columns().Add("VRPREVENTR").SetWidth(120);
    dbgMeses->Columns().Add("VRANOANTERIOR").SetWidth(120);
    dbgClientes = ReadOnlyGrid(*this, panGrades, "dbgClientes", dtsClientes, vcl::alClient);
    dbgClientes->Columns().Add("NRINSJURCLIE").SetWidth(120);
    dbgClientes->Columns().Add("NMRAZSOCCLIE").SetWidth(170);
    dbgClientes->Columns().Add("VRPREVENTR").SetWidth(90);
    dbgClientes->Columns().Add("CTDATA").SetWidth(45);
    // These orders rank the panels and the chart within the form, apart from the order inside
    // panFiltro.
    panFiltro->SetTabOrder(0);
    chtDias->SetTabOrder(1);
    panGrades->SetTabOrder(2);
}

// Sets the chart's height first and then lets the base class align the rest around it; the other
// way round the grids would be placed by the old height.
void TfrmResumoPrev::AlignControls() {
    if (chtDias && panInfo) {
        const int views = ClientHeight() - chtDias->Top() - panInfo->Height();
        // Multiplies before dividing, since 250 / 422 alone is 0 in integers. With 422 to share
        // the chart gets 250; with 522 it gets 130500 / 422 = 309 and the grids the remaining 213.
        // In a smaller window the chart stays at 250 and the grids give way.
        const int height = std::max(kChartHeight, views * kChartHeight / (kChartHeight + kGridsHeight));
        const vcl::Rect chart = chtDias->BoundsRect();
        PlaceChild(*chtDias, {chart.Left, chart.Top, chart.Right, chart.Top + height});
    }
    vcl::Form::AlignControls();
}

void TfrmResumoPrev::BindEvents() {
    OnClose = [this](vcl::Form&, vcl::CloseAction& action) { FormClose(*this, action); };
    // Host and port are read at each connect, not when the form is built.
    netResumo.BeforeConnect = [](services::TNetConnection& c) {
        c.Host = services::WebURL();
        c.Port = services::WebPort();
    };
    medCdEmpresa->OnChange = [this](vcl::Control& s) { medCdEmpresaChange(s); };
    medCdEmpresa->OnExit = [this](vcl::Control& s) { medCdEmpresaExit(s); };
    btpEmpresa->OnBeforePesq = [this](services::TBtnPesquisa& s, bool& search) { btpEmpresaBeforePesq(s, search); };
    btpEmpresa->OnAfterPesq = [this](services::TBtnPesquisa& s) { btpEmpresaAfterPesq(s); };
    btnAtualizar->OnClick = [this](vcl::Control& s) { btnAtualizarClick(s); };
    btnParcelar->OnClick = [this](vcl::Control& s) { btnParcelarClick(s); };
    btnImportar->OnClick = [this](vcl::Control& s) { btnImportarClick(s); };
    btnHistorico->OnClick = [this](vcl::Control& s) { btnHistoricoClick(s); };
    dbgClientes->OnEnter = [this](vcl::Control& s) { dbgClientesEnter(s); };
    chtDias->OnHover = [this](vcl::BarChart& s, int i) { chtDiasHover(s, i); };
    chtDias->OnBarDblClick = [this](vcl::BarChart& s, int i) { chtDiasBarDblClick(s, i); };
}

}  // namespace Cli_FLX00902
