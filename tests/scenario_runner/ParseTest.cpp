// Reading scenario files: words, quotes and escapes, comments, the command table, and the lines
// that cannot be understood; key names.
#include <gmock/gmock.h>

#include "tools/scenario/KeyNames.h"
#include "tools/scenario/Script.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;

// Checks the scenario parser mostly by tables, where a row holds one line of text and the outcome
// it must have: a single command or a single error. Whole scripts are parsed to check the line
// numbers, and a quoted text is written and read back. A further table turns key names into key
// codes and modifiers, or expects them to be refused.
struct GoodLine {
    std::string line;
    Op op;
    std::vector<std::string> args;
    std::string source;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside
// GoodLine. Without it a failing row would be printed as raw bytes.
void PrintTo(const GoodLine& c, std::ostream* os) { *os << c.line; }

class GoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLineTest, IsUnderstood) {
    const GoodLine& c = GetParam();
    const Script script = ParseScript(c.line);
    // The message is built only when the check fails, so errors[0] is not read from an empty list.
    ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
    ASSERT_EQ(1u, script.commands.size());
    EXPECT_EQ(c.op, script.commands[0].op);
    EXPECT_EQ(c.args, script.commands[0].args);
    // The source is the line without its indentation and closing comment, but with quotes and
    // escapes as typed. In the sql row "# no comment" survives inside the quotes, while "# a
    // comment" after them is dropped.
    EXPECT_EQ(c.source, script.commands[0].source);
}

// Some rows come in pairs that differ in one point. A bare none is a keyword and leaves no
// arguments, while a quoted one is a value to pick; any is a keyword before message and an
// argument after it. The list 01,02 stays one argument, so the parser does not split at the comma.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodLineTest,
    ::testing::Values(
        GoodLine{R"(expect message "Diz \"oi\"\r\n")", Op::ExpectMessage, {"Diz \"oi\"\r\n"},
                 R"(expect message "Diz \"oi\"\r\n")"},
        GoodLine{R"(  sql "SELECT 1 # no comment"   # a comment)", Op::Sql, {"SELECT 1 # no comment"},
                 R"(sql "SELECT 1 # no comment")"},
        GoodLine{"pick none", Op::PickNone, {}, "pick none"},
        GoodLine{R"(pick "none")", Op::Pick, {"none"}, R"(pick "none")"},
        GoodLine{"pick 01,02", Op::Pick, {"01,02"}, "pick 01,02"},
        GoodLine{"expect any message", Op::ExpectAnyMessage, {}, "expect any message"},
        GoodLine{"expect message any", Op::ExpectMessage, {"any"}, "expect message any"},
        GoodLine{"key Ctrl+Shift+Delete", Op::Key, {"Ctrl+Shift+Delete"}, "key Ctrl+Shift+Delete"},
        GoodLine{"cell dbgPadrao current NRINSJURCLIE", Op::Cell,
                 {"dbgPadrao", "current", "NRINSJURCLIE"}, "cell dbgPadrao current NRINSJURCLIE"},
        GoodLine{R"(type "")", Op::Type, {""}, R"(type "")"},
        GoodLine{"expect sent SetClienteData 1 0 0", Op::ExpectSent, {"SetClienteData", "1", "0", "0"},
                 "expect sent SetClienteData 1 0 0"},
        GoodLine{"today 29/02/2028", Op::Today, {"29/02/2028"}, "today 29/02/2028"}));

// The error is a fragment that the message must contain, so a row need not repeat the whole
// wording.
struct BadLine {
    std::string line;
    std::string error;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.line; }

class BadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, IsReportedWithItsReason) {
    const Script script = ParseScript(GetParam().line);
    // A line with an error yields no command at all, not one with some arguments left out.
    EXPECT_TRUE(script.commands.empty());
    ASSERT_EQ(1u, script.errors.size());
    EXPECT_EQ(1, script.errors[0].line);
    EXPECT_THAT(script.errors[0].message, HasSubstr(GetParam().error));
}

// Values are checked while parsing, not when the command runs: 31/02/2026 has the right shape but
// is no day, and grid rows count from 1, so 0 is refused. A backslash at the very end of a line is
// reported as an open quote, not as an unknown escape. A quoted "expect" is not accepted as a
// command word.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLineTest,
    ::testing::Values(
        BadLine{"frobnicate x", "unknown command \"frobnicate\""},
        BadLine{R"("expect" focus x)", "unknown command \"expect\""},
        BadLine{"expect focus", "\"expect focus\" takes 1 argument(s), 0 given"},
        BadLine{"server stop now", "takes 0 argument(s), 1 given"},
        BadLine{"server restart", "unknown command"},
        BadLine{R"(type "abc)", "a quote is not closed"},
        BadLine{R"(type "abc\)", "a quote is not closed"},
        BadLine{R"(type "a\tb")", "unknown escape \\t"},
        BadLine{R"(type ab"c")", "a quote inside a word"},
        BadLine{R"(type "a"b)", "text right after a closing quote"},
        BadLine{"expect enabled sbtIncluir yes", "true or false expected"},
        BadLine{"expect state cdsX editing", "inactive, browse, edit or insert expected"},
        BadLine{"expect rows cdsX -1", "a number expected"},
        BadLine{"cell dbgX 0 CAMPO", "a row number from 1, or current, expected"},
        BadLine{"expect button dbgX CAMPO dots", "ellipsis or none expected"},
        BadLine{"key Hyper+A", "unknown key \"Hyper+A\""},
        BadLine{"today 31/02/2026", "a date dd/mm/yyyy expected"}));

TEST(ScriptTest, EveryBadLineIsNamedByItsNumberAmongCommentsAndBlanks) {
    const Script script = ParseScript("# set-up\n\nlogin ana x\r\nexpect rows\n  # more\nopen entry\nfoo\n");
    ASSERT_EQ(2u, script.commands.size());
    EXPECT_EQ(3, script.commands[0].line);
    EXPECT_EQ(6, script.commands[1].line);
    ASSERT_EQ(2u, script.errors.size());
    EXPECT_EQ(4, script.errors[0].line);
    EXPECT_EQ(7, script.errors[1].line);
}

TEST(ScriptTest, QuotedTextComesBackAsItWasWritten) {
    const std::string text = "a \"b\" \\ c\r\n";
    // Word 0 is the command, so word 1 must equal the text once Quoted has escaped it and
    // SplitLine has undone that.
    EXPECT_EQ(text, SplitLine("type " + Quoted(text))[1].text);
}

// An empty key means that the name must be refused; the shift of such a row is not compared.
struct KeyCase {
    std::string name;
    std::optional<vcl::Word> key;
    vcl::ShiftState shift;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class KeyNameTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNameTest, GivesTheKeyAndModifiers) {
    const auto stroke = ParseKeyName(GetParam().name);
    ASSERT_EQ(GetParam().key.has_value(), stroke.has_value());
    if (!stroke) return;
    EXPECT_EQ(*GetParam().key, stroke->key);
    EXPECT_EQ(GetParam().shift, stroke->shift);
}

// Names are accepted in lower case, and a letter gives its upper-case code without implying Shift.
// F0 and F13 lie just outside the function keys, and modifiers without a key after them are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyNameTest,
    ::testing::Values(KeyCase{"Tab", vcl::VK_TAB, {}}, KeyCase{"esc", vcl::VK_ESCAPE, {}},
                      KeyCase{"Alt+PageDown", vcl::VK_NEXT, {vcl::ssAlt}},
                      KeyCase{"Ctrl+Shift+Delete", vcl::VK_DELETE, {vcl::ssCtrl, vcl::ssShift}},
                      KeyCase{"Ctrl+Enter", vcl::VK_RETURN, {vcl::ssCtrl}},
                      KeyCase{"F2", vcl::VK_F2, {}}, KeyCase{"F12", vcl::VK_F12, {}},
                      KeyCase{"a", vcl::Word('A'), {}}, KeyCase{"Shift+7", vcl::Word('7'), {vcl::ssShift}},
                      KeyCase{"F13", std::nullopt, {}}, KeyCase{"F0", std::nullopt, {}},
                      KeyCase{"Ctrl+", std::nullopt, {}}, KeyCase{"Shift+Ctrl", std::nullopt, {}},
                      KeyCase{"Meta+A", std::nullopt, {}}, KeyCase{"", std::nullopt, {}}));

}  // namespace
}  // namespace scenario
