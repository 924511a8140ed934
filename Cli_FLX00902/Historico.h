// The history of a client or a day of the overview: every change the server applied to those
// entries, the latest first, in a modal list.
#pragma once
#include <string>

#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"
#include "vcl/data/Packet.h"
#include "vcl/grids/DBGrid.h"

namespace Cli_FLX00902 {

class TfrmHistorico : public vcl::Form {
public:
    // `packet`: what the server's GetHistorico gave.
    TfrmHistorico(vcl::Component* owner, const std::string& caption, vcl::CheckedPacket packet);

    vcl::DBGrid* dbgHistorico;
    vcl::Button* btnFechar;
    vcl::DataSource dtsHistorico;
    vcl::ClientDataSet cdsHistorico{"cdsHistorico"};
};

}  // namespace Cli_FLX00902
