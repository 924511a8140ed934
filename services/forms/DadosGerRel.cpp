// The base report screen: its controls and the report commands.
#include "services/forms/DadosGerRel.h"

#include "services/Session.h"
#include "services/forms/CommandBar.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Printing.h"

namespace services {
namespace {

// The text with each "%s" replaced by the next value, in order.
std::string FormatText(std::string text, const std::vector<std::string>& values) {
    std::size_t at = 0;
    for (const std::string& value : values) {
        at = text.find("%s", at);
        // Values left over once the markers run out are ignored; markers left over stay in the
        // text as "%s".
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        // Continues behind the inserted value, so a "%s" inside a report code or directory is not
        // taken for the next marker.
        at += value.size();
    }
    return text;
}

}  // namespace

TfrmDadosGerRel::TfrmDadosGerRel(vcl::Component* owner) : vcl::Form(owner) {
    SetName("frmDadosGerRel");
    SetBounds(0, 0, 420, 300);

    // The command buttons take no focus; each has a key, named in its hint, for the keyboard.
    using vcl::ssCtrl, vcl::ssShift;
    // The bar must exist before the first AddCommand, which places its buttons on it.
    panMenu = AddCommandBar(*this, 412);
    sbtReportEdit = AddCommand("sbtReportEdit", "Editar relatório", {'E', {ssCtrl}, "Ctrl+E"}, 0,
                               &TfrmDadosGerRel::sbtReportEditClick);
    sbtPrint = AddCommand("sbtPrint", "Imprimir", {'P', {ssCtrl}, "Ctrl+P"}, 1, &TfrmDadosGerRel::sbtPrintClick);
    sbtPreview = AddCommand("sbtPreview", "Visualizar", {'V', {ssCtrl, ssShift}, "Ctrl+Shift+V"}, 2,
                            &TfrmDadosGerRel::sbtPreviewClick);
    sbtSalvarComo = AddCommand("sbtSalvarComo", "Salvar como", {'S', {ssCtrl}, "Ctrl+S"}, 3,
                               &TfrmDadosGerRel::sbtSalvarComoClick);
    sbtConfigImpr = AddCommand("sbtConfigImpr", "Configurar impressora", {'P', {ssCtrl, ssShift}, "Ctrl+Shift+P"}, 4,
                               &TfrmDadosGerRel::sbtConfigImprClick);
    // Lets the form see a key before the focused control does; without it CommandKey would miss
    // keys typed in a parameter edit.
    SetKeyPreview(true);
    OnKeyDown = [this](vcl::Control&, vcl::Word& key, vcl::ShiftState shift) { CommandKey(key, shift); };

    lblCodTela = AddBarLabel(*this, *panMenu, "lblCodTela", 300);
    lblCodRel = AddBarLabel(*this, *panMenu, "lblCodRel", 356);

    // These handlers call virtual methods. They are attached in the base constructor but run
    // later, on the finished screen, so a derived screen's overrides are the ones called.
    OnActivate = [this](vcl::Form&) { FormActivate(*this); };
    OnClose = [this](vcl::Form&, vcl::CloseAction& action) { FormClose(*this, action); };
    rpddPadrao.OnBeforeGetQueryParams = [this](TReportParams& params, bool& flag) {
        rpddPadraoBeforeGetQueryParams(params, flag);
    };
}

vcl::SpeedButton* TfrmDadosGerRel::AddCommand(const std::string& name, const std::string& hint,
                                              const CommandKeyDef& key, int index,
                                              void (TfrmDadosGerRel::*handler)(vcl::Component&)) {
    vcl::SpeedButton* button = AddCommandButton(*this, *panMenu, name, hint + " (" + key.label + ")", index);
    // Calling through the member pointer still dispatches virtually: a derived sbtPrintClick runs
    // for the button although the base names its own method here.
    button->OnClick = [this, handler](vcl::Control& sender) { (this->*handler)(sender); };
    commandKeys_.emplace_back(key, button);
    return button;
}

// A command's key presses its button (which does nothing while disabled); Esc closes the screen.
void TfrmDadosGerRel::CommandKey(vcl::Word& key, vcl::ShiftState shift) {
    if (key == vcl::VK_ESCAPE && shift == vcl::ShiftState{}) {
        key = 0;
        Close();
        return;
    }
    for (const auto& [command, button] : commandKeys_) {
        // The shift state must match exactly, because 'P' serves two commands: Ctrl+P prints and
        // Ctrl+Shift+P opens the printer setup.
        if (command.key != key || command.shift != shift) continue;
        key = 0;
        // Goes through the button rather than calling the handler, so that key and mouse take the
        // same path, including the disabled state.
        vcl::Application().ClickControl(*button);
        return;
    }
}

// CreateScreen calls this after all constructors, so a caption set by a derived constructor is
// picked up. RunReport reads ReportCode, not the label: a caption changed later has no effect on
// the commands unless ReportCode is set too.
void TfrmDadosGerRel::FormCreate(vcl::Component&) { rpddPadrao.ReportCode = lblCodRel->Caption(); }

void TfrmDadosGerRel::FormActivate(vcl::Component&) {}

// The screen is destroyed after closing, so a pointer obtained from CreateScreen must not be used
// after that.
void TfrmDadosGerRel::FormClose(vcl::Component&, vcl::CloseAction& Action) { Action = vcl::caFree; }

void TfrmDadosGerRel::sbtReportEditClick(vcl::Component&) { RunReport(TReportCommand::Edit); }

void TfrmDadosGerRel::sbtPrintClick(vcl::Component&) { RunReport(TReportCommand::Print); }

void TfrmDadosGerRel::sbtPreviewClick(vcl::Component&) { RunReport(TReportCommand::Preview); }

void TfrmDadosGerRel::sbtSalvarComoClick(vcl::Component&) { RunReport(TReportCommand::SaveAs); }

void TfrmDadosGerRel::sbtConfigImprClick(vcl::Component&) { RunReport(TReportCommand::PrinterSetup); }

void TfrmDadosGerRel::rpddPadraoBeforeGetQueryParams(TReportParams&, bool&) {}

void TfrmDadosGerRel::RunReport(TReportCommand command) {
    rpddPadrao.ReportDirectory = Session().ReportFolder;
    IReportEngine& engine = ReportEngine();
    if (!engine.DefinitionExists(rpddPadrao.ReportCode, rpddPadrao.ReportDirectory)) {
        if (command != TReportCommand::Edit)
            MensErro(FormatText(msgPadrao.Msg("Arq_Rel_Err"), {rpddPadrao.ReportCode, rpddPadrao.ReportDirectory}));
        const std::optional<std::string> title =
            vcl::PrintDevices().AskText(msgPadrao.Msg("NovoCaption"), msgPadrao.Msg("NovoPrompt"));
        // Without a title nothing is created and the edit command ends here. With one, the new
        // definition is created and control goes on to Execute, which opens it for editing.
        if (!title) return;
        engine.NewDefinition(rpddPadrao.ReportCode, rpddPadrao.ReportDirectory, *title);
    }
    // Set only now, so the title question above is asked under the normal cursor.
    vcl::CursorGuard wait(vcl::Cursor::Wait);
    engine.Execute(command, rpddPadrao);
}

}  // namespace services
