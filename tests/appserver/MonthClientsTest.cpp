// The month's clients, whether the server reads the whole client table in inscription order or
// probes it for the month's few clients: the same packet either way, on both backends, and one
// state of the database even when a change lands between the month's two reads.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "appserver/Methods.h"
#include "db/Operators.h"
#include "tests/support/RecordingConnection.h"
#include "tests/support/Seed.h"
#include "tests/support/TestDb.h"

namespace flx_test {
namespace {

using nlohmann::json;
using Codes = std::vector<std::string>;

constexpr double jun01 = 46174, jun30 = 46203;

class MonthClients : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        insert_companies(conn(), {{"01", "Empresa um"}, {"02", "Empresa dois"}});
        // B0 and B1 share an inscription, so the code decides; X is only in company 02's month,
        // N has no entry at all, O's entries fall just outside June.
        insert_clients(conn(), {{"B1", "200", "Cliente B1", "B1", "J"}, {"B0", "200", "Cliente B0", "B0", "J"},
                                {"A", "100", "Cliente A", "A", "F"}, {"X", "050", "Cliente X", "X", "J"},
                                {"N", "300", "Cliente N", "N", "F"}, {"O", "010", "Cliente O", "O", "J"}});
        insert_entries(conn(), {{"01", "B1", {2026, 6, 10}, 5}, {"01", "B0", {2026, 6, 1}, 5},
                                {"01", "B0", {2026, 6, 30}, 5}, {"01", "A", {2026, 6, 15}, 5},
                                {"02", "X", {2026, 6, 15}, 5}, {"01", "O", {2026, 5, 31}, 5},
                                {"01", "O", {2026, 7, 1}, 5}});
        conn().execute("INSERT INTO OPERADOR VALUES ('op', 'Operador', 'not a hash')");
        db::grant(conn(), "op", "01");
        conn().execute("ANALYZE");  // PostgreSQL's estimate of the table's size
        server_conn_ = database().connect();
    }

    // The month's packet as the method writes it, and whether it read the client table whole.
    struct Month {
        json packet;
        bool whole_table = false;
    };
    Month june(const std::function<void(const std::string&)>& between = {}) {
        RecordingConnection recorder(*server_conn_);
        recorder.after_each = between;
        const appserver::CallContext ctx(recorder, "op");
        Month month;
        month.packet = json::parse((*appserver::find_method("GetClienteCliente"))(json{"01", jun01, jun30}, ctx));
        for (const Statement& s : recorder.seen)
            month.whole_table = month.whole_table || s.sql.find("FROM CLIENTE C ORDER BY") != std::string::npos;
        return month;
    }

    // Clients without entries, enough to make the month's three a small share of the table.
    void add_clients_outside_the_month(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string code = "F" + std::to_string(100 + i);
            insert_clients(conn(), {{code, std::to_string(150 + i), "Cliente " + code, code, "J"}});
        }
        conn().execute("ANALYZE");  // PostgreSQL's estimate of the table's size
    }

    static Codes codes_of(const json& packet) {
        Codes codes;
        for (const auto& row : packet.at("rows")) codes.push_back(row.at(2).get<std::string>());
        return codes;
    }

private:
    std::unique_ptr<db::Connection> server_conn_;
};

TEST_P(MonthClients, BothWaysGiveTheSamePacket) {
    const Month whole = june();
    EXPECT_TRUE(whole.whole_table);
    EXPECT_EQ(codes_of(whole.packet), (Codes{"A", "B0", "B1"}));
    EXPECT_EQ(whole.packet.at("rows").at(0), json::parse(R"(["100", "Cliente A", "A", "F", "01"])"));

    add_clients_outside_the_month(40);
    const Month probed = june();
    EXPECT_FALSE(probed.whole_table);
    EXPECT_EQ(probed.packet, whole.packet);
}

// A change that lands between the month's codes and the client rows: a new client in the month
// and a renamed one. Without one snapshot the list would hold the new name but not the new
// client, which no moment of the database ever held.
TEST_P(MonthClients, BothReadsSeeOneStateOfTheDatabase) {
    for (const int filler : {0, 40}) {
        SCOPED_TRACE(filler);
        if (filler) add_clients_outside_the_month(filler);
        const json before = june().packet;
        bool changed = false;
        const Month month = june([&](const std::string& sql) {
            if (changed || sql.find("FROM PREVENTRADA P") == std::string::npos) return;
            changed = true;
            insert_clients(conn(), {{"Z" + std::to_string(filler), "000", "Cliente novo", "Z", "J"}});
            insert_entries(conn(), {{"01", "Z" + std::to_string(filler), {2026, 6, 2}, 5}});
            conn().execute("UPDATE CLIENTE SET NMRAZSOCCLIE = 'Outro nome' WHERE CDCLIENTE = 'A'");
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(month.packet, before);
        conn().execute("UPDATE CLIENTE SET NMRAZSOCCLIE = 'Cliente A' WHERE CDCLIENTE = 'A'");
    }
}

FLX_INSTANTIATE_BACKENDS(MonthClients);

}  // namespace
}  // namespace flx_test
