// The screen's fixed reference queries, run exactly as stored, with the parameter values the
// screen passes and with values that try to change the statement.
#include <gtest/gtest.h>
#include "services/ReferenceQueries.h"
#include "tests/support/TestDb.h"

namespace {

namespace sql = services::reference_sql;
// Pasted into a quoted literal, this would close it, make the condition true and comment out the
// rest. Bound as a value, it is a code that no row has.
const std::string injection = "' OR 1=1 --";

class ReferenceQueries : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        // Inserted out of order, so sorted results must come from the query itself. The row with
        // an empty code tells a match on the empty code apart from no match at all.
        for (const char* code : {"02", "01", ""})
            conn().execute("INSERT INTO EMPRESA VALUES (:C, :N)", {{"C", std::string(code)}, {"N", "Empresa " + std::string(code)}});
        const char* clients[][3] = {{"C2", "11222333000181", "J"}, {"C1", "52998224725", "F"}, {"", "00000000191", "F"}};
        for (const auto& c : clients)
            conn().execute("INSERT INTO CLIENTE VALUES (:C, :I, :N, :N, :T)",
                           {{"C", std::string(c[0])}, {"I", std::string(c[1])}, {"N", "Cliente " + std::string(c[0])},
                            {"T", std::string(c[2])}});
    }

    std::vector<std::string> column(const std::vector<std::string>& lines, const db::Params& params,
                                    const std::string& name) {
        const db::Result r = conn().query(sql::joined(lines), params);
        std::vector<std::string> out;
        // The column is found by name, so its place in the query does not matter. A value that is
        // not text, such as a NULL, would throw here.
        for (const auto& row : r.rows) out.push_back(std::get<std::string>(row.at(r.column(name))));
        return out;
    }
    std::vector<std::string> companies(const std::string& code, const std::string& flag) {
        return column(sql::qryEmpresa, {{"P_CDEMPRESA", code}, {"P_TCDEMPRESA", flag}}, "CDEMPRESA");
    }
    std::vector<std::string> clients(const std::string& code, const std::string& flag) {
        return column(sql::qryCliente, {{"P_CDCLIENTE", code}, {"P_TCDCLIENTE", flag}}, "CDCLIENTE");
    }
    double rows_in_tables() {
        // One figure over both tables, compared before and after the hostile values: a row deleted
        // from either would lower it.
        return std::get<double>(conn().query("SELECT (SELECT COUNT(*) FROM EMPRESA) + (SELECT COUNT(*) FROM CLIENTE) AS N")
                                    .rows.at(0).at(0));
    }
};

using Codes = std::vector<std::string>;

TEST_P(ReferenceQueries, CompanyFlagAndCode) {
    // The flag "T" lists every company whatever the code says. Other flags, "t" and "TT" among
    // them, leave the code to decide, and an empty code then finds just the company whose code is
    // empty.
    struct Case { std::string code, flag; Codes expected; } cases[] = {
        {"01", "", {"01"}},
        {"03", "", {}},
        {"", "T", {"", "01", "02"}},
        {"01", "T", {"", "01", "02"}},
        {"", "", {""}},
        {"01", "t", {"01"}},
        {"01", "TT", {"01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code '" + c.code + "' flag '" + c.flag + "'");
        EXPECT_EQ(companies(c.code, c.flag), c.expected);
    }
}

TEST_P(ReferenceQueries, ClientFlagAndCodeOrderedByInscription) {
    // The inscriptions sort as text: 00000000191, 11222333000181, 52998224725, which gives "", C2,
    // C1. Sorted as numbers, C1 with its 11 digits would come before C2 with 14.
    struct Case { std::string code, flag; Codes expected; } cases[] = {
        {"C1", "", {"C1"}},
        {"C9", "", {}},
        {"", "T", {"", "C2", "C1"}},
        {"C9", "T", {"", "C2", "C1"}},
        {"", "", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code '" + c.code + "' flag '" + c.flag + "'");
        EXPECT_EQ(clients(c.code, c.flag), c.expected);
    }
}

TEST_P(ReferenceQueries, ClientByInscriptionGivesAllFourColumns) {
    const db::Result r = conn().query(sql::joined(sql::qryClienteAux), {{"P_NRINSJURCLIE", std::string("11222333000181")}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns, (std::vector<std::string>{"NRINSJURCLIE", "NMRAZSOCCLIE", "CDCLIENTE", "IDTPIJURCLIE"}));
    EXPECT_EQ(r.rows[0], (std::vector<db::Value>{std::string("11222333000181"), std::string("Cliente C2"),
                                                  std::string("C2"), std::string("J")}));
    // The beginning of an existing inscription finds nothing; the match is on the whole value.
    EXPECT_TRUE(conn().query(sql::joined(sql::qryClienteAux), {{"P_NRINSJURCLIE", std::string("1122")}}).rows.empty());
}

TEST_P(ReferenceQueries, ParametersCannotChangeTheStatement) {
    const double before = rows_in_tables();
    EXPECT_EQ(companies(injection, ""), Codes{});
    // The hostile text goes into the flag here. It is not "T", so the code alone decides and 01 is
    // the one result.
    EXPECT_EQ(companies("01", injection), Codes{"01"});
    EXPECT_EQ(clients(injection, ""), Codes{});
    // Starts with T but is not equal to it, so it must not switch on the full list.
    EXPECT_EQ(clients("", "T' OR '1'='1"), Codes{""});
    EXPECT_TRUE(conn().query(sql::joined(sql::qryClienteAux), {{"P_NRINSJURCLIE", injection}}).rows.empty());
    EXPECT_TRUE(conn().query(sql::joined(sql::qryClienteAux),
                             {{"P_NRINSJURCLIE", std::string("x'); DELETE FROM CLIENTE; --")}}).rows.empty());
    EXPECT_EQ(rows_in_tables(), before);
}

TEST(ReferenceQueryText, JoinKeepsEveryLineIncludingBlankOnes) {
    // Line breaks go between the lines and not after the last: three lines give two breaks.
    EXPECT_EQ(sql::joined({"", "a", ""}), "\na\n");
    const std::string cliente = sql::joined(sql::qryCliente);
    // The last 17 characters are 3 spaces, the 12 of the column name, the line break and one
    // space: the query ends in a line holding a single space, which must survive.
    EXPECT_EQ(cliente.substr(cliente.size() - 17), "   NRINSJURCLIE\n ");
}

FLX_INSTANTIATE_BACKENDS(ReferenceQueries);

}  // namespace
