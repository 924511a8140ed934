// "Importar...": a spreadsheet file in the report's CSV form checked row by row with the entry
// screen's rules, then stored through the server once the user agrees.
#include <fstream>

#include "Cli_FLX00902/ResumoPrev.h"
#include "services/import/ForecastImport.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/FileDialogs.h"

namespace Cli_FLX00902 {

namespace {

// How many refused rows the message lists before it only counts the rest.
constexpr std::size_t kListedRefusals = 15;

std::string RefusalText(const services::ImportCheck& check) {
    std::string text = std::to_string(check.refused.size()) + " linha(s) recusada(s); nada foi importado.";
    for (std::size_t i = 0; i < check.refused.size() && i < kListedRefusals; ++i)
        text += "\nlinha " + std::to_string(check.refused[i].line) + ": " + check.refused[i].reason;
    if (check.refused.size() > kListedRefusals)
        text += "\n... e mais " + std::to_string(check.refused.size() - kListedRefusals) + ".";
    return text;
}

}  // namespace

void TfrmResumoPrev::btnImportarClick(vcl::Control&) {
    const auto path = vcl::FileDialogs().OpenFile("Importar previsões", "Planilhas CSV (*.csv);;Todos (*)");
    if (!path) return;
    std::ifstream file(*path, std::ios::binary);
    if (!file) services::MensErro("Não foi possível abrir o arquivo " + *path + ".", true);
    services::ImportCheck check;
    {
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 6);
        check = services::CheckImport(file, netResumo);
    }
    if (!check.Passed()) services::MensErro(RefusalText(check), true);
    if (vcl::Dialogs().Confirm("Todas as " + std::to_string(check.entries.size()) +
                               " linhas foram conferidas. Importar?") != vcl::mrYes)
        return;
    long long stored = 0;
    {
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 1);
        stored = services::StoreImport(check.entries, netResumo);
    }
    vcl::Dialogs().ShowMessage(std::to_string(stored) + " linha(s) importada(s).");
    if (!empresa_.empty()) Atualiza();
}

}  // namespace Cli_FLX00902
