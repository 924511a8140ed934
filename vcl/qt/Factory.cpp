// Which peer draws which control: registered factories first, then the platform's own kinds.
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "vcl/grids/DBGrid.h"
#include "vcl/qt/ChartPeer.h"
#include "vcl/qt/Controls.h"
#include "vcl/qt/GridPeer.h"

namespace vcl::qt {

namespace {

std::vector<PeerFactory>& Factories() {
    static std::vector<PeerFactory> factories;
    return factories;
}

ControlPeer* BuiltInPeer(vcl::Control& control, ContainerPeer* parent) {
    if (auto* grid = dynamic_cast<vcl::DBGrid*>(&control)) return new GridPeer(*grid, parent);
    if (auto* chart = dynamic_cast<vcl::BarChart*>(&control)) return new ChartPeer(*chart, parent);
    if (auto* navigator = dynamic_cast<vcl::DBNavigator*>(&control)) return new NavigatorPeer(*navigator, parent);
    if (auto* edit = dynamic_cast<vcl::Edit*>(&control)) return new EditPeer(*edit, parent);
    if (auto* radio = dynamic_cast<vcl::RadioButton*>(&control)) return new RadioButtonPeer(*radio, parent);
    if (dynamic_cast<vcl::Button*>(&control) || dynamic_cast<vcl::SpeedButton*>(&control))
        return new ButtonPeer(control, parent);
    if (auto* pages = dynamic_cast<vcl::PageControl*>(&control)) return new PageControlPeer(*pages, parent);
    if (auto* sheet = dynamic_cast<vcl::TabSheet*>(&control)) return new TabSheetPeer(*sheet, parent);
    if (auto* splitter = dynamic_cast<vcl::Splitter*>(&control)) return new SplitterPeer(*splitter, parent);
    if (dynamic_cast<vcl::Label*>(&control) || dynamic_cast<vcl::DBText*>(&control))
        return new LabelPeer(control, parent);
    if (auto* container = dynamic_cast<vcl::WinControl*>(&control)) return new PanelPeer(*container, parent);
    // A blank stand-in would hide a screen's control without a word: a kind the backend cannot
    // draw is a fault of the program, told as soon as the control is to be shown.
    throw std::logic_error("no Qt peer draws control " + control.Name() + " (" + typeid(control).name() +
                           "); register a peer factory for its kind");
}

}  // namespace

void AddPeerFactory(PeerFactory factory) { Factories().push_back(std::move(factory)); }

ControlPeer* CreatePeer(vcl::Control& control, ContainerPeer* parent) {
    ControlPeer* peer = nullptr;
    for (const PeerFactory& factory : Factories())
        if ((peer = factory(control, parent))) break;
    if (!peer) peer = BuiltInPeer(control, parent);
    peer->Init();
    return peer;
}

}  // namespace vcl::qt
