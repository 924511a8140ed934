// Named parameters: numbering, what the scanner must leave alone, and binding on both backends.
#include <gtest/gtest.h>
#include "db/NamedParams.h"
#include "tests/support/TestDb.h"

namespace {

using db::detail::number_parameters;

// The names stand in the order of their numbers: names[0] is the parameter written as $1.
struct NumberingCase {
    const char* sql;
    const char* numbered;
    std::vector<std::string> names;
};

TEST(ParameterNumbering, RewritesOnlyRealParameters) {
    // In the first case :a is :A again, since names ignore letter case, so it reuses $1 and the
    // list holds two names for three places. The others cover what looks like a parameter but is
    // not: quoted text with doubled quotes, :: casts, quoted identifiers and both kinds of
    // comment, nested ones included. An unclosed quote runs to the end of the text.
    const NumberingCase cases[] = {
        {"SELECT :A, :B, :a", "SELECT $1, $2, $1", {"A", "B"}},
        {"WHERE X = ':X' AND Y = :Y", "WHERE X = ':X' AND Y = $1", {"Y"}},
        {"WHERE X = 'it''s :X' AND Y = :Y", "WHERE X = 'it''s :X' AND Y = $1", {"Y"}},
        {"SELECT :V::text, '1'::int", "SELECT $1::text, '1'::int", {"V"}},
        {"SELECT \"odd:NAME\" FROM T WHERE A = :A", "SELECT \"odd:NAME\" FROM T WHERE A = $1", {"A"}},
        {"SELECT 1 -- :NOT\n, :YES", "SELECT 1 -- :NOT\n, $1", {"YES"}},
        {"SELECT /* :NOT /* nested */ :STILL */ :YES", "SELECT /* :NOT /* nested */ :STILL */ $1", {"YES"}},
        {"SELECT 'open :X", "SELECT 'open :X", {}},
        {"SELECT :P_1,:P_2", "SELECT $1,$2", {"P_1", "P_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto out = number_parameters(c.sql, "$");
        EXPECT_EQ(out.sql, c.numbered);
        EXPECT_EQ(out.names, c.names);
    }
}

TEST(ParameterNumbering, MissingOrUnknownValuesAreRefused) {
    const std::vector<std::string> names = {"A", "B"};
    // The first call lacks B and the second has a C that no statement uses; a surplus value is
    // refused just like a missing one.
    EXPECT_THROW(db::detail::order_values(names, {{"A", std::string("x")}}), db::Error);
    EXPECT_THROW(db::detail::order_values(names, {{"A", 1.0}, {"B", 2.0}, {"C", 3.0}}), db::Error);
    // Given in the other order, in lower case and once with the colon; the values must still come
    // out in the order of names.
    const db::Params given = {{":b", 2.0}, {"a", 1.0}};
    const auto values = db::detail::order_values(names, given);
    EXPECT_EQ(std::get<double>(*values[0]), 1.0);
    EXPECT_EQ(std::get<double>(*values[1]), 2.0);
}

class Parameters : public flx_test::BackendTest {};

TEST_P(Parameters, RepeatedNameAndLiteralsRunOnTheDatabase) {
    // One value serves both places of :X, while the quoted ':X' comes back as plain text.
    const auto r = conn().query("SELECT :X AS A, ':X' AS B, :X AS C, 'it''s' AS D", {{"X", std::string("v")}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], (std::vector<db::Value>{std::string("v"), std::string(":X"), std::string("v"),
                                                  std::string("it's")}));
}

TEST_P(Parameters, MissingValueIsAnErrorNotANull) {
    EXPECT_THROW(conn().query("SELECT :X AS A"), db::Error);
    EXPECT_THROW(conn().query("SELECT 1 AS A", {{"X", 1.0}}), db::Error);
}

TEST_P(Parameters, CastsAreLeftToPostgreSQL) {
    if (GetParam() != db::Backend::PostgreSQL) GTEST_SKIP() << ":: casts are PostgreSQL syntax";
    // The bound 2.5 becomes text through the cast, and the integer 5 is read back as a double,
    // like other numbers here.
    const auto r = conn().query("SELECT :N::text AS A, '5'::int AS B, ':N'::text AS C", {{"N", 2.5}});
    EXPECT_EQ(r.rows[0], (std::vector<db::Value>{std::string("2.5"), 5.0, std::string(":N")}));
}

TEST_P(Parameters, SeveralStatementsInOneTextAreRefused) {
    EXPECT_THROW(conn().execute("DELETE FROM EMPRESA; DROP TABLE CLIENTE"), db::Error);
    // The table in the second statement must still be there, so the refusal came before that part
    // could run.
    EXPECT_NO_THROW(conn().query("SELECT * FROM CLIENTE"));
}

// More distinct statements than a connection keeps prepared: the oldest must still run afterwards.
TEST_P(Parameters, StatementsRunAgainAfterThePreparedOnesWereDropped) {
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) {
            // The number is written into the text to make 300 different statements. The second
            // round returns to the early ones after later ones have pushed them out.
            const auto r = conn().query("SELECT :X AS A, " + std::to_string(i) + " AS B", {{"X", std::to_string(i)}});
            ASSERT_EQ(r.rows.at(0), (std::vector<db::Value>{std::to_string(i), double(i)}));
        }
}

FLX_INSTANTIATE_BACKENDS(Parameters);

}  // namespace
