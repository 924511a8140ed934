// The history list: the time of each change, who made it, what it was, and the values.
#include "Cli_FLX00902/Historico.h"
#include "services/forms/Place.h"


namespace Cli_FLX00902 {

using services::Place;

namespace {

// "YYYY-MM-DD HH:MM:SS" as the workstation writes a moment: "dd/mm/yyyy HH:MM:SS".
std::string Moment(const std::string& stored) {
    // Text of any other length is shown as it came. The check also keeps the fixed positions below
    // inside the string, so an empty value does no harm.
    if (stored.size() != 19) return stored;
    // The tail from position 10 brings its own space and the time: "2024-03-05 14:07:09" becomes
    // "05/03/2024 14:07:09".
    return stored.substr(8, 2) + "/" + stored.substr(5, 2) + "/" + stored.substr(0, 4) + stored.substr(10);
}

}  // namespace

// Takes over the packet and builds the list from it alone; nothing is asked of the server from
// here.
TfrmHistorico::TfrmHistorico(vcl::Component* owner, const std::string& caption, vcl::CheckedPacket packet)
    : vcl::Form(owner) {
    SetName("frmHistorico");
    SetCaption(caption);
    SetBounds(160, 100, 720, 400);
    // The table gets its fields from the packet, so the load must come before the FieldByName
    // calls below.
    cdsHistorico.LoadFromPacket(std::move(packet));
    const std::pair<const char*, const char*> labels[] = {
        {"DTHISTORICO", "Quando (UTC)"}, {"CDOPERADOR", "Operador"}, {"DSOPERACAO", "Operação"},
        {"CDCLIENTE", "Cliente"}, {"NMRAZSOCCLIE", "Razão Social"}, {"DTPREVENTR", "Data"},
        {"VRANTERIOR", "Antes"}, {"VRPOSTERIOR", "Depois"}};
    for (const auto& [name, label] : labels) cdsHistorico.FieldByName(name).SetDisplayLabel(label);
    // Only the displayed text is rewritten; the field keeps the stored form.
    cdsHistorico.FieldByName("DTHISTORICO").OnGetText = [](vcl::Field& f, std::string& text, bool) {
        text = Moment(f.AsString());
    };
    for (const char* money : {"VRANTERIOR", "VRPOSTERIOR"}) cdsHistorico.FieldByName(money).SetDisplayFormat("#,##0.00");
    dtsHistorico.SetDataSet(&cdsHistorico);

    dbgHistorico = Place(new vcl::DBGrid(this), this, "dbgHistorico", 0, 0, 712, 330);
    dbgHistorico->SetAlign(vcl::alTop);
    dbgHistorico->SetDataSource(&dtsHistorico);
    dbgHistorico->SetOptions({vcl::dgTitles, vcl::dgColumnResize, vcl::dgColLines, vcl::dgRowLines,
                              vcl::dgAlwaysShowSelection});
    // The client code has a label above but no column here: the list shows the client by name.
    const std::pair<const char*, int> columns[] = {{"DTHISTORICO", 125}, {"CDOPERADOR", 70}, {"DSOPERACAO", 150},
                                                   {"NMRAZSOCCLIE", 130}, {"DTPREVENTR", 75}, {"VRANTERIOR", 70},
                                                   {"VRPOSTERIOR", 70}};
    for (const auto& [field, width] : columns) dbgHistorico->Columns().Add(field).SetWidth(width);
    dbgHistorico->SetTabStop(true);

    btnFechar = Place(new vcl::Button(this), this, "btnFechar", 616, 338, 90, 25);
    btnFechar->SetCaption("&Fechar");
    btnFechar->SetCancel(true);
    btnFechar->SetTabStop(true);
    // Setting a modal result is what ends a form shown modally; Esc arrives here too, through
    // SetCancel.
    btnFechar->OnClick = [this](vcl::Control&) { SetModalResult(vcl::mrOk); };
}

}  // namespace Cli_FLX00902
