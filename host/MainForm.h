// The suite's main form: the MDI frame of every screen, with the file, treasury, window and help
// menus. Its treasury entry "Previsão de Entrada" loads the forecast module and calls IniProc.
#pragma once
#include <functional>

#include "vcl/controls/Form.h"
#include "vcl/controls/Menus.h"

namespace host {

class TfrmPrincipal : public vcl::Form {
public:
    explicit TfrmPrincipal(vcl::Component* owner);

    vcl::MainMenu* mnuPrincipal;
    vcl::MenuItem* mnuArquivo;
    vcl::MenuItem* mnuSair;
    vcl::MenuItem* mnuTesouraria;
    vcl::MenuItem* mnuPrevEntrada;
    vcl::MenuItem* mnuResumoPrev;
    vcl::MenuItem* mnuJanela;
    vcl::MenuItem* mnuCascata;
    vcl::MenuItem* mnuLadoALado;
    vcl::MenuItem* mnuMaximizar;
    vcl::MenuItem* mnuRestaurar;
    vcl::MenuItem* mnuAjuda;
    vcl::MenuItem* mnuTopicos;

    // What the menu entries do; the suite binds them.
    std::function<void()> OpenForecast;
    std::function<void()> OpenOverview;
    std::function<void()> ShowHelp;
    std::function<void()> Cascade;
    std::function<void()> Tile;
    // The active screen's window maximized, or back to its normal size.
    std::function<void()> Maximize;
    std::function<void()> Restore;

    // The main menu's items before which a screen's menus are merged: file and treasury.
    static constexpr int kMenuMergeIndex = 2;

private:
    vcl::MenuItem* AddItem(vcl::MenuItem& parent, const char* name, const char* caption,
                           std::function<void()>* action);
};

}  // namespace host
