// Data packets and change sets on the wire: the layout, the trip through JSON, strict reading.
#include "vcl/data/Packet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "vcl/Exceptions.h"

namespace {

using nlohmann::json;
using vcl::ChangeOp;
using vcl::FieldType;

const std::vector<vcl::FieldDef> kEntryFields = {
    {"CDEMPRESA", FieldType::String, 2}, {"DTPREVENTR", FieldType::DateTime, 0}, {"VRPREVENTR", FieldType::Float, 0}};

TEST(Packet, WritesTheWireLayout) {
    const vcl::DataPacket packet{kEntryFields, {{"01", 46388.0, 1500.5}, {"01", 46390.0, 20.0}, {std::monostate{}, 46390.25, std::monostate{}}}};
    const json expected = json::parse(R"({
        "fields": [{"name": "CDEMPRESA", "type": "string", "size": 2},
                   {"name": "DTPREVENTR", "type": "datetime"},
                   {"name": "VRPREVENTR", "type": "float"}],
        "rows": [["01", 46388, 1500.5], ["01", 46390, 20], [null, 46390.25, null]]})");
    const std::string text = vcl::PacketText(packet);
    EXPECT_EQ(json::parse(text), expected);
    EXPECT_EQ(text.find("46388.0"), std::string::npos);  // dates at midnight are whole
    EXPECT_EQ(vcl::ParseDataPacket(expected.dump()).Packet(), packet);
}

TEST(Packet, ChangeSetSurvivesTheTripUnchanged) {
    const vcl::ChangeSet changes{kEntryFields,
                                 {{ChangeOp::Insert, {}, {"01", 46388.0, 0.1 + 0.2}},
                                  {ChangeOp::Update, {"01", 46390.0, 20.0}, {"01", 46391.0, 1234.56}},
                                  {ChangeOp::Delete, {"02", 46392.5, std::monostate{}}, {}},
                                  {ChangeOp::Update, {"Ação é", -693593.0, -1e-7}, {std::monostate{}, 2958465.0, 1e300}}}};
    const std::string wire = vcl::ToJson(changes).dump();
    EXPECT_EQ(vcl::ParseChangeSet(wire), changes);

    const json parsed = json::parse(wire);
    EXPECT_EQ(parsed["changes"][0], json::parse(R"({"op": "insert", "new": ["01", 46388, 0.30000000000000004]})"));
    EXPECT_EQ(parsed["changes"][2], json::parse(R"({"op": "delete", "old": ["02", 46392.5, null]})"));
    EXPECT_TRUE(parsed["changes"][1].contains("old") && parsed["changes"][1].contains("new"));
}

TEST(Packet, MalformedPacketsAreRefusedWithTheReason) {
    struct Case { const char* json; const char* reason; };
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
        try {
            vcl::ParseDataPacket(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const vcl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

TEST(Packet, MalformedChangeSetsAreRefused) {
    const std::string fields = R"("fields": [{"name": "A", "type": "float"}])";
    for (const std::string changes : {
             R"([{"op": "insert"}])",
             R"([{"op": "insert", "new": [1], "old": [1]}])",
             R"([{"op": "update", "new": [1]}])",
             R"([{"op": "delete", "old": [1, 2]}])",
             R"([{"op": "upsert", "new": [1]}])",
             R"([{"op": 1, "new": [1]}])",
             R"([{"new": [1]}])",
             R"({"op": "insert", "new": [1]})",
         })
        EXPECT_THROW(vcl::ParseChangeSet("{" + fields + R"(, "changes": )" + changes + "}"), vcl::EDatabaseError)
            << changes;
    EXPECT_THROW(vcl::CheckChangeSet({{{"A", FieldType::Float, 0}}, {{ChangeOp::Delete, {1.0}, {2.0}}}}), vcl::EDatabaseError);
}

}  // namespace
