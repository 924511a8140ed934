// The main form's menus.
#include "host/MainForm.h"

namespace host {

// Builds the menu tree before any action is bound: the entries receive addresses of the form's
// std::function members, still empty here, which the suite assigns after construction.
TfrmPrincipal::TfrmPrincipal(vcl::Component* owner) : vcl::Form(owner) {
    SetName("frmPrincipal");
    SetFormStyle(vcl::fsMDIForm);
    SetCaption("FLX - Gestão Empresarial");
    SetBounds(0, 0, 1024, 720);
    mnuPrincipal = new vcl::MainMenu(this);
    mnuPrincipal->SetName("mnuPrincipal");
    vcl::MenuItem& root = mnuPrincipal->Items();
    mnuArquivo = AddItem(root, "mnuArquivo", "&Arquivo", nullptr);
    mnuSair = AddItem(*mnuArquivo, "mnuSair", "Sai&r", nullptr);
    // Set directly because closing is the form's own job and needs no binding from the suite.
    mnuSair->OnClick = [this](vcl::MenuItem&) { Close(); };
    mnuTesouraria = AddItem(root, "mnuTesouraria", "&Tesouraria", nullptr);
    mnuPrevEntrada = AddItem(*mnuTesouraria, "mnuPrevEntrada", "&Previsão de Entrada", &OpenForecast);
    mnuResumoPrev = AddItem(*mnuTesouraria, "mnuResumoPrev", "&Resumo da Previsão", &OpenOverview);
    // Must stay the third root item: kMenuMergeIndex is 2, so screen menus merge after Arquivo (0)
    // and Tesouraria (1). Adding a root item before this one means changing that constant.
    mnuJanela = AddItem(root, "mnuJanela", "&Janela", nullptr);
    mnuCascata = AddItem(*mnuJanela, "mnuCascata", "&Cascata", &Cascade);
    mnuLadoALado = AddItem(*mnuJanela, "mnuLadoALado", "&Lado a lado", &Tile);
    // The keys of multiple-document windows on the desktop the suite comes from.
    mnuMaximizar = AddItem(*mnuJanela, "mnuMaximizar", "&Maximizar\tCtrl+F10", &Maximize);
    mnuRestaurar = AddItem(*mnuJanela, "mnuRestaurar", "&Restaurar\tCtrl+F5", &Restore);
    mnuAjuda = AddItem(root, "mnuAjuda", "Aj&uda", nullptr);
    // The key after the tab is only caption text here; Suite::ShowMainWindow registers the
    // shortcut itself, so change both together.
    mnuTopicos = AddItem(*mnuAjuda, "mnuTopicos", "&Ajuda da tela ativa\tF1", &ShowHelp);
    SetMenu(mnuPrincipal);
}

vcl::MenuItem* TfrmPrincipal::AddItem(vcl::MenuItem& parent, const char* name, const char* caption,
                                      std::function<void()>* action) {
    auto* item = new vcl::MenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    // Captures the pointer, not a copy of the function, so a later assignment takes effect at the
    // next click. A null action leaves OnClick unset, as for the submenu parents.
    if (action) item->OnClick = [action](vcl::MenuItem&) {
        // Calling an empty std::function throws, so an unbound entry does nothing instead.
        if (*action) (*action)();
    };
    parent.Add(item);
    return item;
}

}  // namespace host
