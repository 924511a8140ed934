// TfrmDadosGerRel, the suite's base report screen: screen and report code labels, the five
// report commands and the report designer dialog. A derived screen adds its parameter controls,
// checks them in its command handlers before calling the base one, and fills the query
// parameters in rpddPadraoBeforeGetQueryParams.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "services/Messages.h"
#include "services/forms/ReportEngine.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"

namespace services {

// Create it through CreateScreen. Its message table msgPadrao must hold "Arq_Rel_Err", the text
// shown when the report definition is missing (report code and directory in its two "%s"), and
// "NovoCaption" and "NovoPrompt", which ask the title of a new one.
class TfrmDadosGerRel : public vcl::Form {
public:
    explicit TfrmDadosGerRel(vcl::Component* owner = nullptr);

    vcl::Panel* panMenu;
    // Edit the report definition, print, preview, save as, printer setup.
    vcl::SpeedButton* sbtReportEdit;
    vcl::SpeedButton* sbtPrint;
    vcl::SpeedButton* sbtPreview;
    vcl::SpeedButton* sbtSalvarComo;
    vcl::SpeedButton* sbtConfigImpr;
    vcl::Label* lblCodTela;
    // The code of the report definition the commands run.
    vcl::Label* lblCodRel;

    TReportDesignerDialog rpddPadrao;
    TMessages msgPadrao;

    // Creation: the designer dialog takes the report code of lblCodRel.
    virtual void FormCreate(vcl::Component& Sender);
    virtual void FormActivate(vcl::Component& Sender);
    // Sets the close action to free the screen.
    virtual void FormClose(vcl::Component& Sender, vcl::CloseAction& Action);

    // Each runs its report command on the engine in force.
    virtual void sbtReportEditClick(vcl::Component& Sender);
    virtual void sbtPrintClick(vcl::Component& Sender);
    virtual void sbtPreviewClick(vcl::Component& Sender);
    virtual void sbtSalvarComoClick(vcl::Component& Sender);
    virtual void sbtConfigImprClick(vcl::Component& Sender);

    // The engine asks for the query parameters; the base sets none and leaves the flag.
    virtual void rpddPadraoBeforeGetQueryParams(TReportParams& Params, bool& Flag);

protected:
    // Looks the definition up in the session's report folder (read at each command) and runs
    // the command with the wait cursor; a missing definition is refused with "Arq_Rel_Err",
    // except by the edit command, which asks the title of a new one ("NovoCaption",
    // "NovoPrompt") and edits that.
    void RunReport(TReportCommand command);

private:
    struct CommandKeyDef {
        vcl::Word key;
        vcl::ShiftState shift;
        std::string label;  // as the hint names it: "Ctrl+P"
    };
    vcl::SpeedButton* AddCommand(const std::string& name, const std::string& hint, const CommandKeyDef& key,
                                 int index, void (TfrmDadosGerRel::*handler)(vcl::Component&));
    void CommandKey(vcl::Word& key, vcl::ShiftState shift);
    std::vector<std::pair<CommandKeyDef, vcl::SpeedButton*>> commandKeys_;
};

}  // namespace services
