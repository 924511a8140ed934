// Typed values both ways: text, float, numeric, date and null, as stored in the suite's tables.
#include <gtest/gtest.h>
#include <type_traits>
#include "tests/support/TestDb.h"

namespace {

// Writes values through bound parameters and reads them back with a query, on each backend that
// the instantiation at the end supplies. SetUp stores the company and the client whose codes
// insert_entry puts in its rows, so a test passes only a date and a value. Results are compared as
// db::Value, where the held type counts as well as the content: a null, an empty text and a zero
// are three different answers.
class Values : public flx_test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts would still run for the skipped backend.
        if (IsSkipped()) return;
        conn().execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'Empresa')");
        conn().execute("INSERT INTO CLIENTE VALUES ('C1', '52998224725', 'Cliente', 'Fantasia', 'F')");
    }
    void insert_entry(const db::Value& date, const db::Value& value) {
        conn().execute("INSERT INTO PREVENTRADA (CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR)"
                       " VALUES ('01', 'C1', :D, :V)",
                       {{"D", date}, {"V", value}});
    }
};

TEST_P(Values, TextRoundTripsUnchanged) {
    for (const std::string text : {"", "São Paulo – ação", "O'Brien \"quoted\"", "  padded  "}) {
        SCOPED_TRACE(text);
        // Each pass reuses the code X, so the row of the pass before must go for rows.at(0) to be
        // the text just written.
        conn().execute("DELETE FROM CLIENTE WHERE CDCLIENTE = 'X'");
        // :T stands twice in the statement but is supplied once, so one named value has to fill
        // both places.
        conn().execute("INSERT INTO CLIENTE VALUES ('X', '1', :T, :T, 'J')", {{"T", text}});
        const auto r = conn().query("SELECT NMRAZSOCCLIE FROM CLIENTE WHERE CDCLIENTE = 'X'");
        EXPECT_EQ(r.rows.at(0).at(0), db::Value(text));
    }
}

TEST_P(Values, DateAndNumericComeBackTyped) {
    insert_entry(db::Date{2024, 2, 29}, 1500.5);
    insert_entry(db::Date{2024, 12, 31}, 0.01);
    const auto r = conn().query(
        "SELECT DTPREVENTR, VRPREVENTR FROM PREVENTRADA WHERE DTPREVENTR >= :FROM ORDER BY DTPREVENTR",
        {{"FROM", db::Date{2024, 1, 1}}});
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0], db::Value(db::Date{2024, 2, 29}));
    EXPECT_EQ(r.rows[0][1], db::Value(1500.5));
    EXPECT_EQ(r.rows[1][0], db::Value(db::Date{2024, 12, 31}));
    EXPECT_EQ(r.rows[1][1], db::Value(0.01));
}

TEST_P(Values, NumericKeepsTwoDecimalPlacesAndCountsAreNumbers) {
    insert_entry(db::Date{2024, 3, 1}, 1234567890123.45);
    const auto r = conn().query("SELECT VRPREVENTR, COUNT(*) AS N FROM PREVENTRADA GROUP BY VRPREVENTR");
    // Near 1.2e12 neighbouring doubles lie about 0.0002 apart, so the cents survive and exact
    // equality is fair.
    EXPECT_EQ(r.rows.at(0).at(0), db::Value(1234567890123.45));
    EXPECT_EQ(r.rows.at(0).at(1), db::Value(1.0));
    // The alias is written N and looked up as n; 1 is its zero-based position, not the count.
    EXPECT_EQ(r.column("n"), 1);
}

TEST_P(Values, FloatsRoundTripExactly) {
    for (double v : {0.1, -2.5e-10, 1e300, 123456.789}) {
        // No table is involved, so no column type can round the value on its way.
        const auto r = conn().query("SELECT :V AS V", {{"V", v}});
        EXPECT_EQ(r.rows.at(0).at(0), db::Value(v));
    }
}

TEST_P(Values, NullBindsIntoAnyColumnAndReadsAsNull) {
    conn().execute("CREATE TABLE T (D DATE, N NUMERIC(15,2), S VARCHAR(10))");
    conn().execute("INSERT INTO T (D, N, S) VALUES (:D, :N, :S)",
                   {{"D", std::monostate{}}, {"N", std::monostate{}}, {"S", std::monostate{}}});
    const auto r = conn().query("SELECT D, N, S FROM T");
    EXPECT_EQ(r.rows.at(0), (std::vector<db::Value>{std::monostate{}, std::monostate{}, std::monostate{}}));
}

TEST_P(Values, ImpossibleDatesAreRefused) {
    EXPECT_THROW(insert_entry(db::Date{2023, 2, 29}, 1.0), db::Error);
    EXPECT_THROW(insert_entry(db::Date{2024, 13, 1}, 1.0), db::Error);
    // Text that bypasses the date type must not land in the table either.
    for (const std::string text : {"2024-02-30", "29/02/2024", "tomorrow", "2024-2-1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(insert_entry(text, 1.0), db::Error);
    }
    // A throw alone would not prove that nothing was stored.
    EXPECT_TRUE(conn().query("SELECT * FROM PREVENTRADA").rows.empty());
}

TEST_P(Values, FixedWidthCodesReadBackWithoutPadding) {
    conn().execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('7', 'Curta')");
    const auto r = conn().query("SELECT CDEMPRESA FROM EMPRESA WHERE NMEMPRESA = 'Curta'");
    EXPECT_EQ(r.rows.at(0).at(0), db::Value(std::string("7")));
}

// A row read in place, copied out so that it can be compared once the query is done.
std::vector<db::Value> held(const std::vector<db::CellView>& row) {
    std::vector<db::Value> cells;
    for (const auto& cell : row)
        cells.push_back(std::visit([](const auto& value) -> db::Value {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string_view>) return std::string(value);
            else return value;
        }, cell));
    return cells;
}

// The row handed over one at a time is read again into the same cells: a cell whose kind changes
// from one row to the next (text, null, a longer or shorter text, a date, a padded CHAR) reads as
// query() gives it, whether the row's texts are copied out or seen in place.
TEST_P(Values, RowsReadOneAtATimeAreTheRowsOfTheQuery) {
    conn().execute("INSERT INTO CLIENTE VALUES ('C2', '1', 'Um nome bem mais longo que o primeiro', 'F', 'J')");
    conn().execute("INSERT INTO CLIENTE VALUES ('C3', '2', 'C', 'F', 'J')");
    insert_entry(db::Date{2024, 5, 2}, 10.0);
    const std::string sql =
        "SELECT C.CDCLIENTE, C.NMRAZSOCCLIE, P.DTPREVENTR, P.VRPREVENTR, P.CDEMPRESA FROM CLIENTE C "
        "LEFT JOIN PREVENTRADA P ON P.CDCLIENTE = C.CDCLIENTE ORDER BY C.CDCLIENTE DESC";
    const auto rows = conn().query(sql).rows;
    std::vector<std::vector<db::Value>> each, viewed;
    EXPECT_EQ(conn().query_each(sql, {}, [&](const std::vector<db::Value>& row) { each.push_back(row); }), 3u);
    EXPECT_EQ(conn().query_each_view(sql, {}, [&](const std::vector<db::CellView>& row) { viewed.push_back(held(row)); }),
              3u);
    EXPECT_EQ(each, rows);
    EXPECT_EQ(viewed, rows);
    EXPECT_EQ(rows.at(2).at(2), db::Value(db::Date{2024, 5, 2}));
    EXPECT_EQ(rows.at(2).at(4), db::Value(std::string("01")));
}

// A reader that gives up half-way leaves no statement running: the table can be dropped at once.
TEST_P(Values, AReaderThatThrowsLeavesNothingOpen) {
    conn().execute("CREATE TABLE T_LIDAS (N INTEGER)");
    conn().execute("INSERT INTO T_LIDAS VALUES (1), (2), (3)");
    EXPECT_THROW(conn().query_each("SELECT N FROM T_LIDAS", {},
                                   [](const std::vector<db::Value>&) { throw std::runtime_error("enough"); }),
                 std::runtime_error);
    EXPECT_THROW(conn().query_each_view("SELECT N FROM T_LIDAS", {},
                                        [](const std::vector<db::CellView>&) { throw std::runtime_error("enough"); }),
                 std::runtime_error);
    EXPECT_NO_THROW(conn().execute("DROP TABLE T_LIDAS"));
}

FLX_INSTANTIATE_BACKENDS(Values);

}  // namespace
