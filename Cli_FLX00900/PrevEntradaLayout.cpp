// The screen's form description: the filter panel, the second grid of each tab, the captions,
// places and looks it gives the base screen's controls, and the binding of its events.
#include <array>

#include "Cli_FLX00900/PrevEntrada.h"
#include "services/forms/FilterPanel.h"
#include "services/forms/Place.h"

namespace Cli_FLX00900 {

namespace {

using services::Place;

// Options every grid of the screen has; each adds its own.
vcl::GridOptions GridOptionsWith(vcl::GridOption own) {
    // Returns a fresh set by value, so the option added for one grid never shows up in another.
    // The master grids pass dgAlwaysShowSelection, which keeps their current row marked while the
    // focus is in the detail; the detail grids pass dgCancelOnExit, which drops a new row left
    // without any entry.
    vcl::GridOptions options{vcl::dgEditing,  vcl::dgTitles, vcl::dgColumnResize, vcl::dgColLines,
                             vcl::dgRowLines, vcl::dgTabs,   vcl::dgConfirmDelete};
    return options.Include(own);
}

vcl::TColumn& AddColumn(vcl::DBGrid& grid, const std::string& field, int width = 0) {
    // Columns appear in the order they are added, and a width of 0 leaves the grid's default. The
    // field name must match exactly what the key and column-exit handlers look for, since they
    // recognise a column by its field and not by its position.
    vcl::TColumn& column = grid.Columns().Add(field);
    if (width > 0) column.SetWidth(width);
    return column;
}

}  // namespace

// The order of the four steps matters: BindEvents goes last because it dereferences the panel,
// edits, grids and field objects, and BuildViews attaches grids to the data sources. A control
// bound before it is built would be reached through a pointer not yet set.
TfrmPrevEntrada::TfrmPrevEntrada(vcl::Component* owner) : TfrmPadrao(owner) {
    SetName("frmPrevEntrada");
    SetCaption("Previsão de Entrada");
    SetBounds(232, 213, 594, 353);
    SetHelpContext(10200900);

    BuildData();
    BuildFilter();
    BuildViews();
    BindEvents();
}

void TfrmPrevEntrada::BuildFilter() {
    lblCodTela->SetCaption("FLX00900");
    lblCodTela->SetWidth(52);
    panMenu->SetWidth(586);

    panFiltro = Place(new vcl::Panel(this), this, "panFiltro", 0, 28, 586, 61);
    panFiltro->SetAlign(vcl::alTop);
    // The filter takes the first tab position, before the menu (1), the pages (2) and the
    // navigator (3), so tabbing forward out of it leads through its exit checks before the grids
    // are reached.
    panFiltro->SetTabOrder(0);
    panMenu->SetTabOrder(1);

    // The four members are assigned from the returned tuple by position, so their order here has
    // to follow the one AddCompanyFilter returns.
    std::tie(lblEmpresa, medCdEmpresa, btpEmpresa, edtNmEmpresa) =
        services::AddCompanyFilter(*this, panFiltro, dtsEmpresa, 12);

    Label1 = services::AddBoldLabel(*this, panFiltro, "Label1", "Mês", 6, 35, 62, 15);
    depMes = services::AddMonthEdit(*this, panFiltro, "depMes", 68, 100);
    depMes->SetWeekDayNames({"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"});

    medCdEmpresa->SetTabOrder(0);
    edtNmEmpresa->SetTabOrder(2);
    depMes->SetTabOrder(3);
}

void TfrmPrevEntrada::BuildGrid(vcl::DBGrid& grid, vcl::DataSource& source, vcl::Align align,
                                vcl::GridOption own) {
    // Serves the three grids created here; dbgPadrao is set up separately because this would
    // replace its colour and border. The source is handed over by address and must therefore live
    // as long as the grid, as the screen's own members do.
    grid.SetAlign(align);
    grid.SetDataSource(&source);
    grid.SetOptions(GridOptionsWith(own));
    grid.SetTitleFont(vcl::Font{});
    grid.SetBorderStyle(vcl::bsNone);
    grid.SetColor(vcl::clInfoBk);
}

void TfrmPrevEntrada::BuildViews() {
    // The bands stack without gaps: the filter starts at 28 and is 61 high, so the pages start at
    // 89; with a height of 200 they end at 289, where the navigator begins. Changing one height
    // means moving everything below it.
    pgcPadrao->SetBounds(pgcPadrao->Left(), 89, 586, 200);
    pgcPadrao->SetTabOrder(2);
    // Both inherited pages become grid views here. The checks and DisableColumnGrid compare
    // ActivePage with these two pages to choose the tables to work on, so the captions cannot be
    // swapped without swapping the grids too.
    tshFolhaDados->SetCaption("Cliente/Data");
    tshFormulario->SetCaption("Data/Cliente");

    // "Cliente/Data": the clients on the left (the base grid, in its base look), the current
    // client's dates on the right.
    dbgPadrao->SetWidth(371);
    dbgPadrao->SetOptions(GridOptionsWith(vcl::dgAlwaysShowSelection));
    dbgPadrao->SetTitleFont(vcl::Font{});
    AddColumn(*dbgPadrao, "NRINSJURCLIE", 120);
    // The lock is on the column and not on the field, because Vd_Cliente and PesquisaCliente still
    // have to write the name into the row.
    AddColumn(*dbgPadrao, "NMRAZSOCCLIE", 230).SetReadOnly(true);

    dbgClienteData = Place(new vcl::DBGrid(this), scbFolhaDados, "dbgClienteData", 374, 0, 198, 166);
    BuildGrid(*dbgClienteData, dtsClienteData, vcl::alRight, vcl::dgCancelOnExit);
    AddColumn(*dbgClienteData, "DTPREVENTR");
    AddColumn(*dbgClienteData, "VRPREVENTR");

    // A splitter resizes the neighbour on the side it is aligned to, so it shares the detail
    // grid's right alignment and must stand just left of it: 371 + 3 = 374, the grid's left edge.
    // The other tab follows the same pattern with 127 + 1 = 128.
    Splitter1 = Place(new vcl::Splitter(this), scbFolhaDados, "Splitter1", 371, 0, 3, 166);
    Splitter1->SetAlign(vcl::alRight);
    Splitter1->SetCursor(vcl::Cursor::HSplit);
    dbgPadrao->SetTabOrder(0);
    dbgClienteData->SetTabOrder(1);

    // "Data/Cliente": the dates on the left, the current date's clients on the right.
    dbgDataCliente = Place(new vcl::DBGrid(this), scbFormulario, "dbgDataCliente", 128, 0, 444, 166);
    BuildGrid(*dbgDataCliente, dtsDataCliente, vcl::alRight, vcl::dgCancelOnExit);
    AddColumn(*dbgDataCliente, "NRINSJURCLIE", 113);
    // Unlike in dbgPadrao, no column lock is set: DisableColumnGrid switches the field's own lock
    // by row state, and dbgPadraoKeyPress discards what is typed here.
    AddColumn(*dbgDataCliente, "NMRAZSOCCLIE", 200);
    AddColumn(*dbgDataCliente, "VRPREVENTR", 100);

    Splitter2 = Place(new vcl::Splitter(this), scbFormulario, "Splitter2", 127, 0, 1, 166);
    Splitter2->SetAlign(vcl::alRight);
    Splitter2->SetCursor(vcl::Cursor::HSplit);

    dbgDataData = Place(new vcl::DBGrid(this), scbFormulario, "dbgDataData", 0, 0, 127, 166);
    // Takes whatever width the right-aligned detail grid and splitter leave, so dragging the
    // splitter resizes both grids.
    BuildGrid(*dbgDataData, dtsDataData, vcl::alClient, vcl::dgAlwaysShowSelection);
    AddColumn(*dbgDataData, "DTPREVENTR");
    dbgDataData->SetTabOrder(0);
    dbgDataCliente->SetTabOrder(1);

    panNavigator->SetBounds(panNavigator->Left(), 289, 586, panNavigator->Height());
    panNavigator->SetTabOrder(3);
    dbtNome->SetDataField("NMRAZSOCCLIE");
    dbnPadrao->SetHints({});

    mnuFolhaDados->SetCaption("Cli&ente/Data");
    mnuFormulario->SetCaption("&Data/Cliente");
}

void TfrmPrevEntrada::BindEvents() {
    // Has to be bound before FormCreate sets the connection to connected, because this handler
    // supplies the host and port.
    netPrevEntrada.BeforeConnect = [this](services::TNetConnection& s) { netPrevEntradaBeforeConnect(s); };

    panFiltro->OnEnter = [this](vcl::Control& s) { panFiltroEnter(s); };
    panFiltro->OnExit = [this](vcl::Control& s) { panFiltroExit(s); };
    // A change of the code clears the company name and the checked flag, so code that fills both
    // edits must set the code first and the name second, as btpEmpresaAfterPesq does.
    medCdEmpresa->OnChange = [this](vcl::Control& s) { medCdEmpresaChange(s); };
    medCdEmpresa->OnExit = [this](vcl::Control& s) { medCdEmpresaExit(s); };
    btpEmpresa->OnBeforePesq = [this](services::TBtnPesquisa& s, bool& search) {
        btpEmpresaBeforePesq(s, search);
    };
    btpEmpresa->OnAfterPesq = [this](services::TBtnPesquisa& s) { btpEmpresaAfterPesq(s); };
    depMes->OnExit = [this](vcl::Control& s) { depMesExit(s); };

    cdsClienteCliente.AfterScroll = [this](vcl::ClientDataSet& d) { cdsClienteClienteAfterScroll(d); };
    cdsDataData.AfterScroll = [this](vcl::ClientDataSet& d) { cdsDataDataAfterScroll(d); };

    dtsClienteData.OnStateChange = [this](vcl::DataSource& s) { dtsClienteDataStateChange(s); };
    dtsDataData.OnStateChange = [this](vcl::DataSource& s) { dtsDataDataStateChange(s); };
    dtsDataCliente.OnStateChange = [this](vcl::DataSource& s) { dtsDataClienteStateChange(s); };

    // OnGetText shapes only the text displayed; the checks and the search read AsString, which
    // gives the stored inscription.
    qryClienteNRINSJURCLIE->OnGetText = [this](vcl::Field& f, std::string& t, bool d) {
        qryClienteNRINSJURCLIEGetText(f, t, d);
    };
    cdsClienteClienteNRINSJURCLIE->OnGetText = [this](vcl::Field& f, std::string& t, bool d) {
        cdsClienteClienteNRINSJURCLIEGetText(f, t, d);
    };
    cdsDataClienteNRINSJURCLIE->OnGetText = [this](vcl::Field& f, std::string& t, bool d) {
        cdsDataClienteNRINSJURCLIEGetText(f, t, d);
    };
    // With OnSetText bound, the field no longer converts typed text itself; storing the value is
    // left to the handler.
    cdsClienteDataDTPREVENTR->OnSetText = [this](vcl::Field& f, const std::string& t) {
        cdsClienteDataDTPREVENTRSetText(f, t);
    };
    cdsDataDataDTPREVENTR->OnSetText = [this](vcl::Field& f, const std::string& t) {
        cdsDataDataDTPREVENTRSetText(f, t);
    };

    // Entry checks and the grids' keyboard, columns and client search.
    cdsClienteCliente.BeforeEdit = [this](vcl::ClientDataSet& d) { cdsClienteClienteBeforeEdit(d); };
    // An exception leaving a Before handler stops the operation, which is how the checks hold back
    // a post and how Abort refuses an edit or insert.
    cdsClienteCliente.BeforeInsert = [this](vcl::ClientDataSet& d) { cdsClienteClienteBeforeInsert(d); };
    cdsClienteCliente.BeforePost = [this](vcl::ClientDataSet& d) { cdsClienteClienteBeforePost(d); };
    cdsClienteData.BeforeInsert = [this](vcl::ClientDataSet& d) { cdsClienteDataBeforeInsert(d); };
    cdsClienteData.BeforePost = [this](vcl::ClientDataSet& d) { cdsClienteDataBeforePost(d); };
    cdsDataData.BeforePost = [this](vcl::ClientDataSet& d) { cdsDataDataBeforePost(d); };
    cdsDataCliente.BeforeInsert = [this](vcl::ClientDataSet& d) { cdsDataClienteBeforeInsert(d); };
    cdsDataCliente.BeforePost = [this](vcl::ClientDataSet& d) { cdsDataClienteBeforePost(d); };
    // One handler serves these grids and tells them apart by ActiveControl: Alt+Page Down in
    // dbgDataData moves to dbgDataCliente, while in dbgClienteData it causes no jump.
    for (vcl::DBGrid* grid : {dbgClienteData, dbgDataData, dbgDataCliente})
        grid->OnKeyDown = [this](vcl::Control& s, vcl::Word& key, vcl::ShiftState shift) {
            dbgPadraoKeyDown(s, key, shift);
        };
    for (vcl::DBGrid* grid : {dbgPadrao, dbgClienteData, dbgDataCliente})
        grid->OnKeyPress = [this](vcl::Control& s, char32_t& key) { dbgPadraoKeyPress(s, key); };
    dbgPadrao->OnColExit = [this](vcl::Control& s) { dbgPadraoColExit(s); };
    dbgClienteData->OnColExit = [this](vcl::Control& s) { dbgClienteDataColExit(s); };
    dbgDataData->OnColExit = [this](vcl::Control& s) { dbgDataDataColExit(s); };
    dbgDataCliente->OnColExit = [this](vcl::Control& s) { dbgDataClienteColExit(s); };
    dbgPadrao->OnEditButtonClick = [this](vcl::Control& s) { dbgPadraoEditButtonClick(s); };
    dbgDataCliente->OnEditButtonClick = [this](vcl::Control& s) { dbgDataClienteEditButtonClick(s); };
    // The key columns are locked or freed again on entry, since the row state may have changed
    // while the focus was elsewhere.
    dbgClienteData->OnEnter = [this](vcl::Control& s) { dbgClienteDataEnter(s); };
    dbgDataCliente->OnEnter = [this](vcl::Control& s) { dbgDataClienteEnter(s); };
    // Editing and saving: the master grids locked while a detail row is edited, every cancel
    // undoing the unsent changes, every detail post or delete sent at once.
    cdsClienteData.AfterInsert = [this](vcl::ClientDataSet& d) { cdsClienteDataAfterEdit(d); };
    // Copies the handler bound just above, so the two lines must keep this order; rebinding
    // AfterInsert later would not change AfterEdit.
    cdsClienteData.AfterEdit = cdsClienteData.AfterInsert;
    cdsDataCliente.AfterInsert = [this](vcl::ClientDataSet& d) { cdsDataClienteAfterEdit(d); };
    cdsDataCliente.AfterEdit = cdsDataCliente.AfterInsert;
    cdsClienteCliente.AfterCancel = [this](vcl::ClientDataSet& d) { cdsClienteClienteAfterCancel(d); };
    cdsClienteData.AfterCancel = [this](vcl::ClientDataSet& d) { cdsClienteDataAfterCancel(d); };
    cdsDataData.AfterCancel = [this](vcl::ClientDataSet& d) { cdsDataDataAfterCancel(d); };
    cdsDataCliente.AfterCancel = [this](vcl::ClientDataSet& d) { cdsDataClienteAfterCancel(d); };
    cdsClienteData.AfterPost = [this](vcl::ClientDataSet& d) { cdsClienteDataAfterPost(d); };
    cdsClienteData.AfterDelete = cdsClienteData.AfterPost;
    cdsDataCliente.AfterPost = [this](vcl::ClientDataSet& d) { cdsDataClienteAfterDelete(d); };
    cdsDataCliente.AfterDelete = cdsDataCliente.AfterPost;
    cdsDataData.AfterDelete = [this](vcl::ClientDataSet& d) { cdsDataDataAfterDelete(d); };
    cdsClienteCliente.AfterDelete = [this](vcl::ClientDataSet& d) { cdsClienteClienteAfterDelete(d); };
}

}  // namespace Cli_FLX00900
