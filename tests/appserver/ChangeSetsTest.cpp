// Change sets: applied whole or not at all, read by field name, updates and deletions matched
// against the original entry, and many clients inserting one key at once.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

// Sends change sets through the server's set methods and checks both the reply and the rows then
// found in the database. Small builders make the JSON: insert, update and remove each give one
// change, set_of joins changes with a field list, and args wraps the set as the single parameter.
// Rows are plain arrays, so their values must stand in the order of the field list sent with them.
// The tests cover sets that apply, sets that fail and must leave no trace, conflicts over an
// original that is out of date, and tables that do not map one to one onto entries.
class ChangeSets : public AppServerTest {};

// Brace lists of one JSON value are ambiguous; vectors always make arrays.
json set_of(json fields, const std::vector<json>& changes) {
    json set = json::object();
    set["fields"] = std::move(fields);
    set["changes"] = changes;
    return set;
}
// Only for rows made by entry_row, whose order matches these fields. Tables with other columns
// pass their own list to set_of.
json change_set(const std::vector<json>& changes) { return set_of(cliente_data_fields(), changes); }
// The one argument of a set method.
json args(json set) { return json::array({std::move(set)}); }
// A brace list whose elements are all pairs starting with a string becomes a JSON object, so this
// gives {"op":"insert","new":[...]}. A row such as {"01", "C003"} holds no pairs and stays an
// array.
json insert(json row) { return {{"op", "insert"}, {"new", std::move(row)}}; }
// The old row is what the server compares with the stored entry; if they differ, the update is
// refused as a conflict.
json update(json old_row, json new_row) {
    return {{"op", "update"}, {"old", std::move(old_row)}, {"new", std::move(new_row)}};
}
json remove(json row) { return {{"op", "delete"}, {"old", std::move(row)}}; }

// Expected with code -32002, both when the original no longer matches and when the entry is gone.
// It is compared as a whole, so it must equal the server's text exactly.
const char* const conflict_text =
    "O registro foi alterado ou excluído por outro usuário. Atualize os dados.";

TEST_P(ChangeSets, InsertUpdateAndDeleteOfEntriesApplyTogether) {
    const Reply r = call("SetClienteData", args(change_set({
        insert(entry_row("01", "C003", ole::jun06, 12.345)),
        update(entry_row("01", "C001", ole::jun05, 100.5), entry_row("01", "C001", ole::jun05, 150)),
        remove(entry_row("01", "C001", ole::jun20, 200)),
    })));
    ASSERT_TRUE(r.ok()) << r.body;
    EXPECT_EQ(r.result(), json({{"applied", 3}}));
    const auto entries = all_entries(conn());
    // Vectors compare position by position, so the expected entries are listed by company, client
    // and date. The entries that the set does not name must come through unchanged.
    EXPECT_EQ(entries, (std::vector<StoredEntry>{
                           {"01", "C001", "2026-06-05", 150},
                           {"01", "C001", "2026-07-03", 300},
                           {"01", "C003", "2026-06-05", 50},
                           {"01", "C003", "2026-06-06", 12.35},  // rounded half away from zero
                           {"02", "C001", "2026-06-10", 999},
                           {"02", "C002", "2026-06-05", 75}}));
}

TEST_P(ChangeSets, RowsAreReadByFieldNameWhateverTheTablesFieldOrder) {
    // The clients-of-a-date table: other order, more fields.
    const json fields = json::parse(R"([
        {"name":"CDEMPRESA","type":"string","size":2}, {"name":"CDCLIENTE","type":"string","size":21},
        {"name":"VRPREVENTR","type":"float"}, {"name":"DTPREVENTR","type":"datetime"},
        {"name":"NRINSJURCLIE","type":"string","size":20}, {"name":"NMRAZSOCCLIE","type":"string","size":50},
        {"name":"IDTPIJURCLIE","type":"string","size":1}])");
    // The value stands before the date here, the reverse of the dates-of-a-client table. A server
    // that read by position would take 42.5 for the date.
    const json row = {"02", "C003", 42.5, ole::jun10, "00000000191", "José Lima", "F"};
    const Reply r = call("SetDataCliente", args(set_of(fields, {insert(row)})));
    ASSERT_TRUE(r.ok()) << r.body;
    EXPECT_EQ(call("GetDataCliente", {"02", ole::jun10}).result()["rows"][0],
              json({"02", "C003", 42.5, ole::jun10, "00000000191", "José Lima", "F"}));
}

TEST_P(ChangeSets, FieldNamesAreReadIgnoringLetterCaseAsTheTablesDo) {
    const json fields = json::parse(R"([
        {"name":"cdempresa","type":"string","size":2}, {"name":"CdCliente","type":"string","size":21},
        {"name":"dtpreventr","type":"datetime"}, {"name":"VrPrevEntr","type":"float"}])");
    ASSERT_TRUE(call("SetClienteData", args(set_of(fields, {insert({"02", "C003", ole::jun10, 7.5})}))).ok());
    // Index 2 is the value, because this table returns company, client, value, date and then the
    // client's details.
    EXPECT_EQ(call("GetDataCliente", {"02", ole::jun10}).result()["rows"][0][2], 7.5);

    // Names that differ only in letter case count as one field, so this list names the same field
    // twice and is refused. The row gives "01" for both, so the values do not disagree.
    const json twice = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
        {"name":"cdempresa","type":"string","size":2}])");
    EXPECT_EQ(call("SetClienteData", args(set_of(twice, {insert({"01", "01"})}))).error_code(), -32602);
}

TEST_P(ChangeSets, ASetWhoseLastRowFailsLeavesTheDatabaseAsItWas) {
    struct Case { const char* why; json last; int code; std::string text; };
    // Each case breaks one rule. 0.004 is above zero but rounds to 0.00 and is refused like zero.
    // The update to -3 carries the right original, 50, so it fails on its value; the next one
    // claims 51 where 50 is stored, so it fails as a conflict. The last removes an entry for a
    // date on which that client has none.
    const Case cases[] = {
        {"duplicate", insert(entry_row("01", "C001", ole::jun05, 1)), -32001,
         "Já existe previsão para esta empresa, cliente e data."},
        {"unknown client", insert(entry_row("01", "C999", ole::jun05, 1)), -32001,
         "Empresa ou cliente não cadastrado."},
        {"zero value", insert(entry_row("01", "C002", ole::jun05, 0)), -32001,
         "Valor deve ser maior que zero."},
        {"value rounding to zero", insert(entry_row("01", "C002", ole::jun05, 0.004)), -32001,
         "Valor deve ser maior que zero."},
        {"tiny value", insert(entry_row("01", "C002", ole::jun05, 1e-300)), -32001,
         "Valor deve ser maior que zero."},
        {"negative value", update(entry_row("01", "C003", ole::jun05, 50), entry_row("01", "C003", ole::jun05, -3)),
         -32001, "Valor deve ser maior que zero."},
        {"stale original", update(entry_row("01", "C003", ole::jun05, 51), entry_row("01", "C003", ole::jun05, 60)),
         -32002, conflict_text},
        {"already deleted", remove(entry_row("01", "C003", ole::jun06, 50)), -32002, conflict_text},
    };
    const auto before = all_entries(conn());
    // After other changes, and alone (a set of one change is written in one statement).
    for (const bool alone : {false, true})
        for (const auto& c : cases) {
            const std::string why = std::string(c.why) + (alone ? " alone" : " last");
            // The insert and the deletion placed first are valid and touch other entries than the
            // failing change. They can only vanish again if the whole set is undone.
            const Reply r = call("SetClienteData", args(change_set(
                alone ? std::vector<json>{c.last}
                      : std::vector<json>{insert(entry_row("01", "C002", ole::jun20, 10)),
                                          remove(entry_row("01", "C001", ole::jun20, 200)), c.last})));
            ASSERT_EQ(r.status, 200) << why;
            EXPECT_EQ(r.error_code(), c.code) << why;
            EXPECT_EQ(r.error_text(), c.text) << why;
            EXPECT_EQ(all_entries(conn()), before) << why;
            // Rows written to this table by the good changes must be undone together with the
            // entries.
            EXPECT_EQ(conn().query("SELECT * FROM HISTPREVENTRADA").rows.size(), 0u) << why;
        }
}

TEST_P(ChangeSets, TwoUpdatesFromTheSameOriginalLetOnlyTheFirstThrough) {
    const json original = entry_row("01", "C001", ole::jun05, 100.5);
    const Reply first = call("SetClienteData", args(change_set({update(original, entry_row("01", "C001", ole::jun05, 111))})));
    // Sent after the first update has stored 111, but still claiming 100.5 as the original.
    // Letting it through would silently overwrite the first user's change.
    const Reply second = call("SetClienteData", args(change_set({update(original, entry_row("01", "C001", ole::jun05, 222))})));
    ASSERT_TRUE(first.ok()) << first.body;
    EXPECT_EQ(second.error_code(), -32002);
    EXPECT_EQ(second.error_text(), conflict_text);
    // This reply is 1.0 whatever the amount, as the test with many clients also shows, so the
    // stored 111 is checked separately below.
    EXPECT_EQ(call("GetDataMes", {"C001", "01", ole::jun05}).result()["rows"], json::parse("[[1.0]]"));
    EXPECT_EQ(all_entries(conn())[0], (StoredEntry{"01", "C001", "2026-06-05", 111}));
}

TEST_P(ChangeSets, ManyClientsInsertingOneKeyAtOnceStoreItOnce) {
    constexpr int clients = 50;
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed.
    std::vector<Reply> replies(clients);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            // Each thread reports in and then waits until all 50 have done so. Without this, early
            // threads could finish their calls before later ones start, and the inserts would
            // hardly compete.
            ++ready;
            while (ready < clients) std::this_thread::yield();
            replies[i] = flx_test::call(port(), "SetClienteData",
                                        args(change_set({insert(entry_row("01", "C002", ole::jun06, 10 + i))})));
        });
    // The replies may be read only after every thread has ended. The assertions also stay on this
    // thread, because a failed ASSERT only leaves the function it stands in.
    for (auto& t : threads) t.join();
    int stored = 0;
    for (const auto& r : replies) {
        ASSERT_EQ(r.status, 200) << r.body;
        if (r.ok()) {
            ++stored;
        } else {
            // Losing the race is reported as a duplicate, -32001, and not as a conflict, since an
            // insert has no original to compare.
            EXPECT_EQ(r.error_code(), -32001) << r.body;
            EXPECT_EQ(r.error_text(), "Já existe previsão para esta empresa, cliente e data.");
        }
    }
    EXPECT_EQ(stored, 1) << server().output();
    EXPECT_EQ(call("GetDataMes", {"C002", "01", ole::jun06}).result()["rows"], json::parse("[[1.0]]"));
}

TEST_P(ChangeSets, ADateTableDeletionRemovesThatCompanysEntriesOnTheDate) {
    const json fields = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
                                        {"name":"DTPREVENTR","type":"datetime"}])");
    const json set = set_of(fields, {remove({"01", ole::jun05})});
    const Reply r = call("SetDataData", args(set));
    ASSERT_TRUE(r.ok()) << r.body;
    // One change gives a count of 2, because the reply counts entries removed: C001 and C003 both
    // had one on 5 June in company 01.
    EXPECT_EQ(r.result(), json({{"applied", 2}}));
    EXPECT_EQ(call("GetDataAux", {"01", "05/06/2026"}).result()["rows"], json::array());
    EXPECT_EQ(call("GetDataAux", {"02", "05/06/2026"}).result()["rows"].size(), 1u);
    // Someone else removed it meanwhile.
    EXPECT_EQ(call("SetDataData", args(set)).error_code(), -32002);
    // A new date row holds no entry yet: nothing to store.
    EXPECT_EQ(call("SetDataData", args(set_of(fields, {insert({"01", ole::jun30})}))).result(),
              json({{"applied", 0}}));
}

TEST_P(ChangeSets, AClientTableStoresNothingAndCannotDelete) {
    const json fields = json::parse(R"([
        {"name":"NRINSJURCLIE","type":"string","size":20}, {"name":"NMRAZSOCCLIE","type":"string","size":50},
        {"name":"CDCLIENTE","type":"string","size":21}, {"name":"IDTPIJURCLIE","type":"string","size":1},
        {"name":"CDEMPRESA","type":"string","size":2}])");
    const json client = {"04252011000110", "Lojas Gama Ltda", "C002", "J", "01"};
    const auto before = all_entries(conn());
    // This table has neither date nor value, so a new row has nothing to store. It is accepted
    // with a count of 0 instead of being refused.
    EXPECT_EQ(call("SetClienteCliente", args(set_of(fields, {insert(client)}))).result(),
              json({{"applied", 0}}));
    const Reply refused = call("SetClienteCliente",
        args(set_of(fields, {remove({"11144477735", "Maria Souza", "C001", "F", "01"})})));
    // Client C001 has entries in company 01, and the refusal must leave them in place. Only the
    // code is fixed here; the text just has to be there.
    EXPECT_EQ(refused.error_code(), -32001);
    EXPECT_FALSE(refused.error_text().empty());
    EXPECT_EQ(all_entries(conn()), before);
}

FLX_INSTANTIATE_BACKENDS(ChangeSets);

}  // namespace
}  // namespace flx_test
