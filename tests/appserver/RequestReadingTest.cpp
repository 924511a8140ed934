// The request reader has a fast way for usual bodies and a whole-tree way for the rest: both
// must read the same values, with the same kinds of number, and refuse the same bodies alike.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "appserver/JsonShape.h"
#include "appserver/Rpc.h"

namespace flx_test {
namespace {

using nlohmann::json;

// nlohmann tells unsigned, signed and floating numbers apart; a reader that made 5 signed or
// 5.0 an integer would compare equal yet dump or check differently.
void expect_same_tree(const json& read, const json& expected, const std::string& where) {
    // The type is checked first because ASSERT_EQ leaves only this call: the walk goes no deeper
    // here, while the calling level carries on with its other members. The path in `where` grows
    // on the way down, so a failure in the third parameter's key "a" ends in "[2].a".
    ASSERT_EQ(read.type(), expected.type()) << where << ": " << read.dump() << " vs " << expected.dump();
    EXPECT_EQ(read, expected) << where;
    if (read.is_array())
        for (std::size_t i = 0; i < read.size(); ++i) expect_same_tree(read[i], expected[i], where + "[" + std::to_string(i) + "]");
    // Only the expected keys are walked; a surplus key in `read` is caught by the whole-value
    // comparison above.
    if (read.is_object())
        for (const auto& [key, value] : expected.items()) expect_same_tree(read.at(key), value, where + "." + key);
}

// Each body goes through read_json and is compared with nlohmann's own parse; where the fast way
// accepts the body too, its four members are compared with the same parse.
TEST(RequestReading, ValuesReadAsNlohmannReadsThem) {
    // The long integers are the edges of the 64-bit kinds: 18446744073709551615 is the largest
    // unsigned, 9223372036854775807 and -9223372036854775808 the largest and smallest signed. The
    // numbers 5.0 and 1e2 have whole values but must stay floating.
    const char* const bodies[] = {
        R"({"jsonrpc":"2.0","id":7,"method":"GetDataMes","params":["C001","01",46178]})",
        R"({"jsonrpc":"2.0","id":"abc","method":"M","params":[0,-5,5.0,1e2,-1.5e-3,18446744073709551615,9223372036854775807,-9223372036854775808]})",
        R"({"jsonrpc":"2.0","id":null,"method":"M","params":[true,false,null,"\u00e9\ud83d\ude00\n",{"a":{"b":[[]]}}]})",
        R"( {"params":[],"method":"M","id":1,"jsonrpc":"2.0"} )",
        R"({"jsonrpc":"2.0","id":1,"method":"M","params":[1],"extra":{"x":1}})",
        R"([1,2,{"k":"v"}])",
        R"("just text")",
    };
    for (const char* body : bodies) {
        json tree;
        ASSERT_EQ(appserver::read_json(body, tree), appserver::JsonShape::ok) << body;
        expect_same_tree(tree, json::parse(body), body);
        const auto usual = appserver::read_usual_request(body);
        const json whole = json::parse(body);
        // A body the fast way declines, such as the one with "extra", has been checked by
        // read_json alone and ends here.
        if (!usual) continue;
        for (const char* name : {"jsonrpc", "id", "method", "params"}) {
            // The names are compared as std::string because comparing two char pointers would
            // compare addresses, not text.
            const auto& member = name == std::string("jsonrpc") ? usual->jsonrpc
                                 : name == std::string("id")    ? usual->id
                                 : name == std::string("method") ? usual->method
                                                                 : usual->params;
            // An absent member and a null one are different: for "id":null the optional must hold
            // a JSON null, while a missing key leaves it empty.
            ASSERT_EQ(member.has_value(), whole.contains(name)) << body << " " << name;
            if (member) expect_same_tree(*member, whole[name], std::string(body) + " " + name);
        }
    }
}

// The one value read otherwise: "-0" is an integer zero either way, unsigned the fast way.
TEST(RequestReading, MinusZeroIsAnIntegerZero) {
    // This value stands apart from the table above because expect_same_tree demands equal types.
    // Here is_number_integer is true for signed and unsigned alike, so either kind passes.
    json tree;
    ASSERT_EQ(appserver::read_json("[-0]", tree), appserver::JsonShape::ok);
    EXPECT_TRUE(tree[0].is_number_integer());
    EXPECT_EQ(tree[0], 0);
    EXPECT_EQ(tree.dump(), "[0]");
}

TEST(RequestReading, OnlyAUsualRequestIsReadTheFastWay) {
    struct Case {
        const char* body;
        bool usual;
    };
    // Only "params" is left out in an accepted case. The declined ones have a foreign member, a
    // repeated member, a repeated key inside params, too many levels, a batch, and text that
    // breaks off. Declining is no refusal in itself: the body with "extra" is valid and is read
    // whole.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":"M","params":[]})", true},
        {R"({"jsonrpc":"2.0","id":1,"method":"M"})", true},
        {R"({"jsonrpc":"2.0","id":1,"method":"M","params":[],"extra":1})", false},
        {R"({"jsonrpc":"2.0","id":1,"method":"M","method":"N"})", false},
        {R"({"jsonrpc":"2.0","id":1,"method":"M","params":[{"a":1,"a":2}]})", false},
        {R"({"jsonrpc":"2.0","id":1,"method":"M","params":[[[[[[[[1]]]]]]]]})", false},
        {R"([{"jsonrpc":"2.0","id":1,"method":"M"}])", false},
        {R"({"jsonrpc":"2.0","id":1,"method":"M",)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(appserver::read_usual_request(c.body).has_value(), c.usual) << c.body;
}

// Whichever way a body is read, a refusal says the same: the first fault in the text wins.
TEST(RequestReading, RefusalsAreTheSameEitherWay) {
    struct Case {
        const char* what;
        std::string body;
        appserver::JsonShape shape;
    };
    // Nine opening brackets are refused, while the first case below, three objects and three
    // arrays in turn, is accepted with six levels.
    const std::string deep = std::string(9, '[') + std::string(9, ']');
    // simdjson stops by itself at a default depth of 1024, so 5000 levels make the parser fail on
    // its own; the answer must still be too_deep, not not_json.
    const std::string very_deep = std::string(5000, '[') + std::string(5000, ']');
    // The mixed cases hold two faults each and differ in which comes first. In {"a":1,"a":[[...
    // the second "a" is met before the deep value, giving duplicate_key; with the deep value under
    // the first "a", the depth is met first. A text that breaks off after a repeated key still
    // reports the key.
    const Case cases[] = {
        {"six levels, as a change set", R"({"p":[{"c":[{"n":[1]}]}]})", appserver::JsonShape::ok},
        {"nine levels", deep, appserver::JsonShape::too_deep},
        {"deeper than simdjson goes", very_deep, appserver::JsonShape::too_deep},
        {"a key twice, nested", R"({"p":[{"a":1,"a":2}]})", appserver::JsonShape::duplicate_key},
        {"a key twice before too deep", R"({"a":1,"a":)" + deep + "}", appserver::JsonShape::duplicate_key},
        {"too deep before a key twice", R"({"a":)" + deep + R"(,"a":1})", appserver::JsonShape::too_deep},
        {"a key twice, then not JSON", R"({"a":1,"a":2,)", appserver::JsonShape::duplicate_key},
        {"not JSON", R"({"a":)", appserver::JsonShape::not_json},
        {"integer beyond 64 bits", "[18446744073709551616]", appserver::JsonShape::ok},
    };
    for (const auto& c : cases) {
        json tree;
        EXPECT_EQ(appserver::read_json(c.body, tree), c.shape) << c.what;
    }
    // Read whole, beyond 64 bits is a floating number, as nlohmann reads it.
    json tree;
    // The number is 2^64, one more than an unsigned 64-bit integer holds. The shape was checked in
    // the table, so only the value matters here.
    appserver::read_json("[18446744073709551616]", tree);
    expect_same_tree(tree, json::parse("[18446744073709551616]"), "beyond 64 bits");
}

TEST(RequestReading, ARequestReadEitherWayGivesTheSameCall) {
    const std::string usual = R"({"jsonrpc":"2.0","id":3,"method":"GetDataMes","params":["C001","01",46178]})";
    // The extra member "x" makes the fast way decline, so this text takes the whole-tree way with
    // otherwise equal content.
    const std::string with_extra = R"({"jsonrpc":"2.0","id":3,"method":"GetDataMes","params":["C001","01",46178],"x":0})";
    const auto fast = appserver::read_request(usual), whole = appserver::read_request(with_extra);
    ASSERT_FALSE(fast.refusal);
    ASSERT_FALSE(whole.refusal);
    EXPECT_EQ(fast.method, whole.method);
    expect_same_tree(fast.id, whole.id, "id");
    // Both must be present before they are dereferenced below.
    ASSERT_TRUE(fast.params && whole.params);
    expect_same_tree(*fast.params, *whole.params, "params");

    const auto no_version = appserver::read_request(R"({"id":3,"method":"GetDataMes"})");
    ASSERT_TRUE(no_version.refusal);
    // -32600 is JSON-RPC's "Invalid Request". The refusal must also carry the id 3 of the call, by
    // which a client matches a reply to its request.
    EXPECT_EQ(no_version.refusal->error_code, -32600);
    EXPECT_NE(no_version.refusal->text.find("\"id\":3"), std::string::npos) << no_version.refusal->text;
}

}  // namespace
}  // namespace flx_test
