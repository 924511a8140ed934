// Demo data: valid registration numbers, both person types, entries around the given day for
// every company, the same data for the same seed, and a second load that changes nothing.
#include <cmath>
#include <gtest/gtest.h>
#include "db/Demo.h"
#include "tests/support/TestDb.h"

namespace {

// The two validators of registration numbers are tried alone first, because the tests of the demo
// data then use them to judge each generated client. Those tests call load_demo with a seed and a
// fixed day and read the tables back with SQL. Its result tells whether it loaded: true on a fresh
// database, false on the second load.
TEST(CheckDigits, KnownNumbersAndTheirNearMisses) {
    // The last two digits are check digits. For 529982247 the weighted sum is 295, which leaves 9
    // when divided by 11, so the first is 11 - 9 = 2; with it the sum 347 leaves 6, giving 5. One
    // digit repeated eleven times passes that arithmetic and must still be refused, while
    // 00000000000191 must not be refused for its leading zeros.
    struct Case { const char* digits; bool cpf, cnpj; } cases[] = {
        {"52998224725", true, false},   {"52998224724", false, false}, {"11111111111", false, false},
        {"5299822472", false, false},   {"5299822472a", false, false}, {"11222333000181", false, true},
        {"11222333000182", false, false}, {"00000000000000", false, false}, {"11222333000191", false, false},
        {"00000000000191", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(db::valid_cpf(c.digits), c.cpf);
        EXPECT_EQ(db::valid_cnpj(c.digits), c.cnpj);
    }
}

class Demo : public flx_test::BackendTest {
protected:
    // Mid-January puts the previous month in another year, so the expected months run from 202412
    // to 202502.
    static constexpr db::Date day{2025, 1, 15};
    std::vector<std::vector<db::Value>> rows(db::Connection& c, const std::string& sql) { return c.query(sql).rows; }
};

TEST_P(Demo, ClientsHaveValidInscriptionsOfBothTypes) {
    ASSERT_TRUE(db::load_demo(conn(), 42, day));
    std::set<std::string> codes, inscriptions;
    int persons = 0, companies = 0;
    const auto clients = rows(conn(), "SELECT CDCLIENTE, NRINSJURCLIE, IDTPIJURCLIE, NMRAZSOCCLIE, NMFANTCLIE FROM CLIENTE");
    EXPECT_GE(clients.size(), 200u);
    for (const auto& row : clients) {
        const auto& inscription = std::get<std::string>(row[1]);
        const auto& type = std::get<std::string>(row[2]);
        SCOPED_TRACE(inscription);
        if (type == "F") { ++persons; EXPECT_TRUE(db::valid_cpf(inscription)); }
        else { ++companies; EXPECT_EQ(type, "J"); EXPECT_TRUE(db::valid_cnpj(inscription)); }
        EXPECT_FALSE(std::get<std::string>(row[3]).empty());
        EXPECT_FALSE(std::get<std::string>(row[4]).empty());
        codes.insert(std::get<std::string>(row[0]));
        inscriptions.insert(inscription);
    }
    EXPECT_GT(persons, 0);
    EXPECT_GT(companies, 0);
    // A set drops duplicates, so equal sizes mean that no two clients share an inscription.
    EXPECT_EQ(inscriptions.size(), clients.size());
    EXPECT_EQ(rows(conn(), "SELECT CDEMPRESA FROM EMPRESA ORDER BY CDEMPRESA"),
              (std::vector<std::vector<db::Value>>{{std::string("01")}, {std::string("02")}, {std::string("03")}}));
}

TEST_P(Demo, EveryCompanyHasEntriesInTheMonthAndItsNeighbours) {
    ASSERT_TRUE(db::load_demo(conn(), 42, day));
    const auto entries = rows(conn(), "SELECT CDEMPRESA, DTPREVENTR, VRPREVENTR FROM PREVENTRADA");
    std::set<std::pair<std::string, int>> company_months;
    for (const auto& row : entries) {
        const auto date = std::get<db::Date>(row[1]);
        company_months.insert({std::get<std::string>(row[0]), date.year * 100 + date.month});
        const double value = std::get<double>(row[2]);
        EXPECT_GT(value, 0);
        // Whole cents only. The comparison allows for rounding: 19.99 * 100 can come out a hair
        // under 1999.
        EXPECT_DOUBLE_EQ(value * 100, std::round(value * 100));
    }
    std::set<std::pair<std::string, int>> expected;
    for (const std::string company : {"01", "02", "03"})
        for (int month : {202412, 202501, 202502}) expected.insert({company, month});
    // Equality of the sets fails on an entry outside the three months as well as on a missing one.
    EXPECT_EQ(company_months, expected);
}

TEST_P(Demo, SameSeedSameDataAndSecondLoadChangesNothing) {
    ASSERT_TRUE(db::load_demo(conn(), 7, day));
    // The order is fixed by company, client and date, since the results are compared row by row.
    const std::string all = "SELECT P.CDEMPRESA, P.CDCLIENTE, P.DTPREVENTR, P.VRPREVENTR, C.NRINSJURCLIE, C.NMRAZSOCCLIE"
                            " FROM PREVENTRADA P JOIN CLIENTE C ON C.CDCLIENTE = P.CDCLIENTE"
                            " ORDER BY P.CDEMPRESA, P.CDCLIENTE, P.DTPREVENTR";
    const auto first = rows(conn(), all);
    // Another seed, so that a load that did replace the data would show in the rows.
    EXPECT_FALSE(db::load_demo(conn(), 8, day));
    EXPECT_EQ(rows(conn(), all), first);

    // A second database on the same backend, because the first one already holds data and would
    // refuse the load.
    flx_test::TestDb other(GetParam());
    ASSERT_TRUE(db::load_demo(other.conn(), 7, day));
    EXPECT_EQ(rows(other.conn(), all), first);
}

FLX_INSTANTIATE_BACKENDS(Demo);

}  // namespace
