// The reads that list clients by inscription give the same order on both backends, byte order,
// also on a PostgreSQL database whose default collation is a linguistic one (there "a" comes
// before "B", and a letter's case weighs only after the letters themselves).
#include <gtest/gtest.h>
#include "tests/appserver/AppServerFixture.h"
#include "tests/support/Seed.h"

namespace flx_test {
namespace {

class TextOrder : public AppServerTest {
protected:
    std::string pg_options() const override {
        return "TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'pt-BR' LOCALE 'C.UTF-8'";
    }
};

std::vector<std::string> codes_in(const Reply& r, std::size_t column) {
    EXPECT_TRUE(r.ok()) << r.body;
    std::vector<std::string> codes;
    if (r.ok())
        for (const auto& row : r.result().at("rows")) codes.push_back(row.at(column).get<std::string>());
    return codes;
}

TEST_P(TextOrder, ClientsComeInByteOrderWhateverTheDatabasesCollation) {
    // By bytes "5B" < "5a" and "K2" < "k0"; linguistically both the other way round.
    insert_clients(conn(), {{"K1", "5a", "Cliente K1", "K1", "F"},
                            {"K2", "5B", "Cliente K2", "K2", "F"},
                            {"k0", "5B", "Cliente k0", "k0", "F"}});
    insert_entries(conn(), {{"01", "K1", {2026, 6, 6}, 10}, {"01", "K2", {2026, 6, 6}, 10},
                            {"01", "k0", {2026, 6, 6}, 10}});
    using Codes = std::vector<std::string>;
    EXPECT_EQ(codes_in(call("GetClienteCliente", {"01", ole::jun01, ole::jun30}), 2),
              (Codes{"C003", "C001", "K2", "k0", "K1"}));
    EXPECT_EQ(codes_in(call("GetDataCliente", {"01", ole::jun06}), 1), (Codes{"K2", "k0", "K1"}));
    // The ranking of sums breaks ties the same way.
    EXPECT_EQ(codes_in(call("GetResumoCliente", {"01", ole::jun01, ole::jul31}), 0),
              (Codes{"C001", "C003", "K2", "k0", "K1"}));
}

FLX_INSTANTIATE_BACKENDS(TextOrder);

}  // namespace
}  // namespace flx_test
