// Change sets as both sides write and read them: the layout, the trip through the codec, and
// the rules a reader holds them to.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "wire/ChangeSet.h"

namespace {

using nlohmann::json;
using wire::ChangeOp;
using wire::FieldType;

// Holds the change-set codec to its JSON form from two directions. The first test writes four
// sample changes over these three fields, reads the text back, compares the result, and then pins
// down single members of the JSON. The second feeds the reader broken texts and looks for a
// fragment of the expected reason in the PacketError it throws. The tests share no changing state,
// and the values of a row follow the order of the field list.
const wire::Fields kEntryFields = {
    {"CDEMPRESA", FieldType::String, 2}, {"DTPREVENTR", FieldType::DateTime, 0}, {"VRPREVENTR", FieldType::Float, 0}};

TEST(ChangeSet, SurvivesTheTripUnchangedInTheWireLayout) {
    // A change is given as operation, old row, new row: the insert leaves old empty and the delete
    // leaves new empty. Day numbers -693593 and 2958465 are 0001-01-01 and 9999-12-31, counted
    // from 1899-12-30 as day 0.
    const wire::ChangeSet changes{kEntryFields,
                                  {{ChangeOp::Insert, {}, {"01", 46388.0, 0.1 + 0.2}},
                                   {ChangeOp::Update, {"01", 46390.0, 20.0}, {"01", 46391.0, 1234.56}},
                                   {ChangeOp::Delete, {"02", 46392.5, std::monostate{}}, {}},
                                   {ChangeOp::Update, {"Ação é", -693593.0, -1e-7}, {std::monostate{}, 2958465.0, 1e300}}},
                                  wire::origin::import};
    const json written = wire::write_change_set(changes);
    // Going through dump and parse turns the values into text and back, so a double that lost
    // digits on the way would no longer equal the original.
    EXPECT_EQ(wire::read_change_set(json::parse(written.dump())), changes);

    EXPECT_EQ(written["fields"], json::parse(R"([{"name": "CDEMPRESA", "type": "string", "size": 2},
        {"name": "DTPREVENTR", "type": "datetime"}, {"name": "VRPREVENTR", "type": "float"}])"));
    // The keys come out sorted, which puts "new" ahead of "op". 46388.0 is written without a
    // fraction, while 0.1 + 0.2 keeps the 17 digits needed to read the same double back.
    EXPECT_EQ(written["changes"][0].dump(), R"({"new":["01",46388,0.30000000000000004],"op":"insert"})");
    EXPECT_EQ(written["changes"][2], json::parse(R"({"op": "delete", "old": ["02", 46392.5, null]})"));
    EXPECT_TRUE(written["changes"][1].contains("old") && written["changes"][1].contains("new"));
    EXPECT_EQ(written["origem"], "importacao");
    // An empty origin leaves the member out instead of writing an empty string.
    EXPECT_FALSE(wire::write_change_set({kEntryFields, {}, ""}).contains("origem"));  // typed rows
}

TEST(ChangeSet, MalformedOnesAreRefusedWithTheReason) {
    const std::string floatField = R"("fields": [{"name": "A", "type": "float"}])";
    // Wraps the changes in an otherwise valid set with one float field, so a right row is a single
    // number and [1, 2] gives "2 valores para 1".
    const auto set = [&](const std::string& changes) { return "{" + floatField + R"(, "changes": )" + changes + "}"; };
    struct Case { std::string json; const char* reason; };
    const Case cases[] = {
        {set(R"([{"op": "insert"}])"), "sem \"new\""},
        {set(R"([{"op": "insert", "new": [1], "old": [1]}])"), "membro desconhecido \"old\""},
        {set(R"([{"op": "update", "new": [1]}])"), "sem \"old\""},
        {set(R"([{"op": "delete", "old": [1, 2]}])"), "2 valores para 1"},
        {set(R"([{"op": "insert", "new": ["1"]}])"), "esperado número"},
        {set(R"([{"op": "insert", "new": [true]}])"), "tipo não aceito"},
        {set(R"([{"op": "upsert", "new": [1]}])"), "operação desconhecida"},
        {set(R"([{"op": 1, "new": [1]}])"), "operação desconhecida"},
        {set(R"([{"new": [1]}])"), "sem \"op\""},
        {set(R"({"op": "insert", "new": [1]})"), "\"changes\" não é uma lista"},
        {"{" + floatField + R"(, "changes": [], "origem": 1})", "\"origem\""},
        {"{" + floatField + R"(, "changes": [], "extra": 1})", "membro desconhecido \"extra\""},
        {"{" + floatField + "}", "sem \"changes\""},
        {R"({"changes": []})", "sem \"fields\""},
        {"[]", "não é um objeto"},
        // The field list follows the packets' rules: a name is one field whatever its letter case.
        {R"({"fields": [{"name": "A", "type": "float"}, {"name": "a", "type": "float"}], "changes": []})", "repetido"},
        {R"({"fields": [{"name": "A", "type": "string"}], "changes": []})", "sem \"size\""},
        {R"({"fields": [{"name": "A", "type": "float", "size": 3}], "changes": []})", "membro desconhecido \"size\""},
        {R"({"fields": [{"name": "A", "type": "string", "size": -1}], "changes": []})", "\"size\" não é um tamanho válido"},
        {R"({"fields": [{"name": "A", "type": "integer"}], "changes": []})", "tipo de campo desconhecido"},
        {R"({"fields": [{"type": "float"}], "changes": []})", "sem \"name\""},
    };
    for (const Case& c : cases) {
        // An exception of another type, such as a parse error from a mistyped case, is not caught
        // here and fails the test.
        try {
            wire::read_change_set(json::parse(c.json));
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const wire::PacketError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.json << " -> " << e.what();
        }
    }
    // Both rows have the one value the field list asks for, so what is refused is a delete that
    // carries a new row.
    EXPECT_THROW(wire::check_change_set({{{"A", FieldType::Float, 0}}, {{ChangeOp::Delete, {1.0}, {2.0}}}, ""}),
                 wire::PacketError);
}

}  // namespace
