// A running flx-appserver on a fresh database (SQLite, and PostgreSQL when available) holding a
// small forecast: two companies, three clients, entries in two months, two operators.
#pragma once
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDb.h"

namespace flx_test {

using nlohmann::json;

// OLE date numbers of the fixture's days.
namespace ole {
constexpr double jun01 = 46174, jun05 = 46178, jun06 = 46179, jun10 = 46183, jun20 = 46193,
                 jun30 = 46203, jul01 = 46204, jul03 = 46206, jul31 = 46234;
}

// Operator "ana" may use companies 01 and 02, "rui" only 01.
inline const std::string ana_password = "ana-S3nha!longa";
inline const std::string rui_password = "rui-0utra#senha";

struct Reply {
    int status = 0;
    std::string body;
    json message;  // the parsed body, null when it is not JSON

    const json& result() const { return message.at("result"); }
    bool ok() const { return status == 200 && message.contains("result"); }
    int error_code() const { return message.at("error").at("code").get<int>(); }
    std::string error_text() const { return message.at("error").at("message").get<std::string>(); }
};

// Posts a raw body to the server object with the given credentials (none when user is empty).
Reply post_raw(int port, const std::string& body, const std::string& user = "ana",
               const std::string& password = ana_password);
Reply call(int port, const std::string& method, const json& params,
           const std::string& user = "ana", const std::string& password = ana_password);

// A forecast entry as stored, for comparing the whole table before and after.
struct StoredEntry {
    std::string company, client, date;  // date as YYYY-MM-DD
    double value;
    bool operator==(const StoredEntry&) const = default;
};
std::vector<StoredEntry> all_entries(db::Connection& conn);

void seed_fixture(db::Connection& conn);

class AppServerTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int port() const { return server_->port(); }
    ServerProcess& server() { return *server_; }
    Reply call(const std::string& method, const json& params, const std::string& user = "ana",
               const std::string& password = ana_password) {
        return flx_test::call(port(), method, params, user, password);
    }
    // Starts the server again on the same database (after a stop or a kill).
    void restart_server();

private:
    std::unique_ptr<ServerProcess> server_;
};

// Change-set fields of the dates-of-a-client table, in its own order.
json cliente_data_fields();
json entry_row(const std::string& company, const std::string& client, double date, double value);

}  // namespace flx_test
