// Saving: every post or delete of a detail row sends that table's change set to the server at
// once. A refused send puts the table back as it was loaded; a refusal caused by another user's
// save in the meantime is told in plain words.
#include "Cli_FLX00900/PrevEntrada.h"
#include "Cli_FLX00900/RememberedRow.h"
#include "services/net/CheckResultServ.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/data/Packet.h"
#include "wire/ChangeSet.h"

namespace Cli_FLX00900 {

namespace {

// The server's refusals that another user's work explains: an entry that already exists for the
// key being inserted, and an entry changed or removed since the screen loaded it.
constexpr int kRefusedByRule = -32001;
constexpr int kChangedMeanwhile = -32002;

int ErrorCode(const nlohmann::json& reply) {
    if (!reply.is_object()) return 0;
    const auto error = reply.find("error");
    if (error == reply.end() || !error->is_object()) return 0;
    const auto code = error->find("code");
    return code != error->end() && code->is_number_integer() ? code->get<int>() : 0;
}

std::size_t FieldIndex(const vcl::ChangeSet& changes, const std::string& name) {
    if (const auto at = wire::field_index(changes.fields, name)) return *at;
    throw vcl::Exception("O conjunto de alterações não tem o campo " + name + ".");
}

}  // namespace

// The screen's checks found no saved entry for a new row before its post, so one saved now is
// another user's. Any failure of the question itself counts as no: the server's own refusal is
// then shown as it came.
bool TfrmPrevEntrada::InsertSavedMeanwhile(const vcl::ChangeSet& changes) {
    try {
        const std::size_t company = FieldIndex(changes, "CDEMPRESA"), client = FieldIndex(changes, "CDCLIENTE"),
                          date = FieldIndex(changes, "DTPREVENTR");
        for (const vcl::RowChange& change : changes.changes) {
            if (change.op != vcl::ChangeOp::Insert) continue;
            const vcl::Row& row = change.new_row;
            const vcl::CheckedPacket count = services::CheckPacketServ(
                netPrevEntrada.AppServerText("GetDataMes", {std::get<std::string>(row[client]),
                                                            std::get<std::string>(row[company]),
                                                            std::get<double>(row[date])}));
            const auto& rows = count.Packet().rows;
            if (!rows.empty() && !rows[0].empty() && std::get<double>(rows[0][0]) > 0) return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

void TfrmPrevEntrada::SendChanges(vcl::ClientDataSet& table, const std::string& method) {
    if (table.ChangeCount() <= 0) return;
    try {
        const services::ShowAviGuard busy(vcl::Application().MainForm(), 1);
        const vcl::ChangeSet changes = table.Delta();
        const nlohmann::json reply = netPrevEntrada.AppServer(method, {wire::write_change_set(changes)});
        const int code = ErrorCode(reply);
        if (code == kRefusedByRule && InsertSavedMeanwhile(changes))
            throw vcl::Exception(msgPadrao.Msg("Prev_Outro"));
        if (code == kChangedMeanwhile) throw vcl::Exception(msgPadrao.Msg("Prev_Alterada"));
        services::CheckResultServ(reply, true, 0);
        table.MergeChangeLog();
    } catch (...) {
        table.CancelUpdates();
        throw;
    }
}

void TfrmPrevEntrada::AfterDetailSaved() {
    if (cdsClienteCliente.State() == vcl::dsInsert) {
        stCdEmpresa = cdsClienteDataCDEMPRESA->AsString();
        stCdCliente = cdsClienteDataCDCLIENTE->AsString();
        Atualiza_Grid();
    }
    if (cdsDataData.State() == vcl::dsInsert) {
        stCdEmpresa = cdsDataClienteCDEMPRESA->AsString();
        stDtPrevEntr = cdsDataClienteDTPREVENTR->AsString();
        Atualiza_Grid();
    }
    EnableMasterGrids();
}

void TfrmPrevEntrada::cdsClienteDataAfterPost(vcl::ClientDataSet&) {
    SendChanges(cdsClienteData, "SetClienteData");
    AfterDetailSaved();
}

void TfrmPrevEntrada::cdsDataClienteAfterDelete(vcl::ClientDataSet&) {
    SendChanges(cdsDataCliente, "SetDataCliente");
    AfterDetailSaved();
}

void TfrmPrevEntrada::cdsDataDataAfterDelete(vcl::ClientDataSet&) { SendChanges(cdsDataData, "SetDataData"); }

void TfrmPrevEntrada::cdsClienteClienteAfterDelete(vcl::ClientDataSet&) {
    SendChanges(cdsClienteCliente, "SetClienteCliente");
}

}  // namespace Cli_FLX00900
