// Data packets on the wire: the layout, the trip through JSON, strict reading.
#include "vcl/data/Packet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "vcl/Exceptions.h"

namespace {

using nlohmann::json;
using vcl::FieldType;

// Fixes the JSON form of a data packet: a list of field definitions and a list of rows, each row
// holding its values in field order. One test compares writer and reader with a literal layout.
// The next feeds the reader malformed text and looks for the reason in the message. The last sends
// extreme numbers through PacketText and ParseDataPacket and expects an equal packet back.
const std::vector<vcl::FieldDef> kEntryFields = {
    {"CDEMPRESA", FieldType::String, 2}, {"DTPREVENTR", FieldType::DateTime, 0}, {"VRPREVENTR", FieldType::Float, 0}};

TEST(Packet, WritesTheWireLayout) {
    // std::monostate stands for null in a row and becomes JSON null.
    const vcl::DataPacket packet{kEntryFields, {{"01", 46388.0, 1500.5}, {"01", 46390.0, 20.0}, {std::monostate{}, 46390.25, std::monostate{}}}};
    // Only string fields carry a size on the wire, although the definitions of the other types
    // hold a 0.
    const json expected = json::parse(R"({
        "fields": [{"name": "CDEMPRESA", "type": "string", "size": 2},
                   {"name": "DTPREVENTR", "type": "datetime"},
                   {"name": "VRPREVENTR", "type": "float"}],
        "rows": [["01", 46388, 1500.5], ["01", 46390, 20], [null, 46390.25, null]]})");
    const std::string text = vcl::PacketText(packet);
    // Comparing parsed JSON ignores spacing and member order, but it also takes 46388 and 46388.0
    // as equal. That is why the next check looks at the raw text.
    EXPECT_EQ(json::parse(text), expected);
    EXPECT_EQ(text.find("46388.0"), std::string::npos);  // dates at midnight are whole
    EXPECT_EQ(vcl::ParseDataPacket(expected.dump()).Packet(), packet);
}

TEST(Packet, MalformedPacketsAreRefusedWithTheReason) {
    struct Case { const char* json; const char* reason; };
    // Values are not converted: "12" in a float field and 12 in a string field are both refused.
    // Members outside the layout are errors, even a size on a float field, and "A" beside "a" is a
    // repeated name. Rows are numbered from 1 in the messages.
    const Case cases[] = {
        {R"({"fields": [{"name": "A", "type": "string", "size": 2}], "rows": [["x", "y"]]})", "2 valores para 1"},
        {R"({"fields": [{"name": "A", "type": "string", "size": 2}], "rows": [[]]})", "0 valores para 1"},
        {R"({"fields": [{"name": "A", "type": "float"}], "rows": [["12"]]})", "esperado número"},
        {R"({"fields": [{"name": "A", "type": "string", "size": 2}], "rows": [[12]]})", "esperado texto"},
        {R"({"fields": [{"name": "A", "type": "float"}], "rows": [[true]]})", "tipo não aceito"},
        {R"({"fields": [{"name": "A", "type": "float"}], "rows": [[[1]]]})", "tipo não aceito"},
        {R"({"fields": [{"name": "A", "type": "float"}], "rows": [[1e999]]})", ""},
        {R"({"fields": [{"name": "A", "type": "integer"}], "rows": []})", "tipo de campo desconhecido 'integer'"},
        {R"({"fields": [{"name": "A", "type": "string"}], "rows": []})", "sem \"size\""},
        {R"({"fields": [{"name": "A", "type": "string", "size": -1}], "rows": []})", "\"size\""},
        {R"({"fields": [{"name": "A", "type": "float", "size": 3}], "rows": []})", "membro desconhecido"},
        {R"({"fields": [{"name": "", "type": "float"}], "rows": []})", "campo sem nome"},
        {R"({"fields": [{"name": "A", "type": "float"}, {"name": "a", "type": "float"}], "rows": []})", "repetido"},
        {R"({"fields": [], "rows": [], "extra": 1})", "membro desconhecido \"extra\""},
        {R"({"fields": []})", "sem \"rows\""},
        {R"({"fields": {}, "rows": []})", "não é uma lista"},
        {R"({"fields": [], "rows": [1]})", "linha 1 não é uma lista"},
        {R"([1, 2])", "não é um objeto"},
        {R"({"fields": [], "rows": [)", "ilegível"},
    };
    for (const Case& c : cases) {
        // Only EDatabaseError is caught, so a malformed text that lets another exception type out,
        // such as one from the JSON library, fails the test.
        try {
            vcl::ParseDataPacket(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const vcl::EDatabaseError& e) {
            // Looks for a fragment, so the wording around the reason may change.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

// Numbers of every size come back as they went: whole ones beyond the integers a double holds
// exactly, the largest and the smallest.
TEST(Packet, NumbersOfAnySizeSurviveTheTrip) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal already rounds to
    // 2^53. 18446744073709551616 is 2^64, one past the largest unsigned 64-bit integer. Both
    // values near 3.5e19 also lie outside the 64-bit range, so a reader that took whole numbers as
    // integers would fail on them.
    const double numbers[] = {35222222222222822220.0, -35222222222222822220.0, 9007199254740993.0, 18446744073709551616.0,
                              1.7976931348623157e308, 5e-324, -0.0, 0.1};
    for (const double number : numbers) {
        const vcl::DataPacket packet{{{"P", FieldType::String, 2}, {"R", FieldType::Float, 0}}, {{"", number}}};
        const std::string text = vcl::PacketText(packet);
        // Catching the refusal here reports the text that failed and lets the remaining numbers
        // run.
        try {
            EXPECT_EQ(vcl::ParseDataPacket(text).Packet(), packet) << text;
        } catch (const vcl::EDatabaseError& e) {
            ADD_FAILURE() << text << " -> " << e.what();
        }
    }
}

}  // namespace
