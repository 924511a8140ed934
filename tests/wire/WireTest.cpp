// Day numbers, date text and text lengths as both sides read and write them.
#include <gtest/gtest.h>
#include "wire/Calendar.h"
#include "wire/DateText.h"
#include "wire/Packet.h"
#include "wire/Utf8.h"

namespace {

// Day 0 is 30/12/1899 and earlier days are negative. Counting on, 31/12 is 1, 01/01/1900 is 2 and
// 28/02/1900 is 60, so 01/03/1900 must be 61: 1900 has no 29 February. The first and last pairs of
// the range pin the constants to years 1 and 9999.
TEST(Calendar, DayNumbersOfKnownDays) {
    struct Case { wire::Date date; long long day; };
    const Case cases[] = {
        {{1899, 12, 30}, 0}, {{1899, 12, 29}, -1}, {{1900, 1, 1}, 2}, {{1900, 3, 1}, 61},
        {{2000, 2, 29}, 36585}, {{2026, 6, 1}, 46174}, {{1, 1, 1}, wire::first_ole_day},
        {{9999, 12, 31}, wire::last_ole_day},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wire::ole_day(c.date), c.day) << wire::iso_date_text(c.date);
        EXPECT_EQ(wire::date_of_ole_day(c.day), c.date) << c.day;
    }
}

// Walks the range with a plain day, month and year carry, so the conversion is checked against a
// count that does no day-number arithmetic beyond days_in_month.
TEST(Calendar, EveryDayOfTheRangeComesBackAsTheNextDayOfTheOneBefore) {
    wire::Date expected{1, 1, 1};
    for (long long day = wire::first_ole_day; day <= wire::last_ole_day; ++day) {
        const wire::Date d = wire::date_of_ole_day(day);
        // ASSERT stops at the first mismatch; with EXPECT, one slip would be reported again for
        // millions of later days.
        ASSERT_EQ(d, expected) << day;
        ASSERT_EQ(wire::ole_day(d), day);
        expected.day++;
        if (expected.day > wire::days_in_month(expected.year, expected.month)) {
            expected.day = 1;
            // After 31/12 the month becomes 13 and the date restarts at 1 January of the next
            // year. The step after the last day gives year 10000, which is never compared.
            if (++expected.month > 12) expected = {expected.year + 1, 1, 1};
        }
    }
}

TEST(Calendar, ValidDays) {
    EXPECT_TRUE(wire::is_valid_date({2024, 2, 29}));
    EXPECT_TRUE(wire::is_valid_date({2000, 2, 29}));
    // 1900 divides by 100 but not by 400, so it is a common year, while 2000 above is a leap year.
    // The last two entries lie just outside the accepted years 1 to 9999.
    for (const wire::Date bad : {wire::Date{1900, 2, 29}, wire::Date{2026, 2, 29}, wire::Date{2026, 4, 31},
                                 wire::Date{2026, 13, 1}, wire::Date{2026, 0, 1}, wire::Date{2026, 1, 0},
                                 wire::Date{0, 1, 1}, wire::Date{10000, 1, 1}})
        EXPECT_FALSE(wire::is_valid_date(bad)) << wire::iso_date_text(bad);
}

TEST(DateText, BothLayoutsReadOnlyWhatTheyWrite) {
    EXPECT_EQ(wire::iso_date_text({2026, 6, 5}), "2026-06-05");
    EXPECT_EQ(wire::dmy_date_text({2026, 6, 5}), "05/06/2026");
    EXPECT_EQ(wire::dmy_date_text({2026, 6, 5}, '-'), "05-06-2026");
    EXPECT_EQ(wire::parse_iso_date("2026-06-05"), (wire::Date{2026, 6, 5}));
    EXPECT_EQ(wire::parse_dmy_date("05/06/2026"), (wire::Date{2026, 6, 5}));
    EXPECT_EQ(wire::parse_dmy_date("05.06.2026", '.'), (wire::Date{2026, 6, 5}));
    // Widths are fixed and each position counts: a missing zero, a trailing space, another
    // separator or a sign in place of a digit gives nullopt, as does a well-formed day that does
    // not exist.
    for (const char* bad : {"2026-02-30", "2026-6-05", "2026-06-05 ", "2026/06/05", "+026-06-05", "0000-01-01", ""})
        EXPECT_EQ(wire::parse_iso_date(bad), std::nullopt) << bad;
    // Dashes are refused here because the separator defaults to a slash. The year in the fifth
    // text holds a letter O, not a zero.
    for (const char* bad : {"30/02/2026", "5/06/2026", "05/06/26", "05-06-2026", "05/06/2O26", "00/01/2026"})
        EXPECT_EQ(wire::parse_dmy_date(bad), std::nullopt) << bad;
}

TEST(Utf8, LengthCountsCharactersNotBytes) {
    EXPECT_EQ(wire::utf8_length(""), 0u);
    // The accented name below takes five bytes for the same four characters, and the last text
    // takes four bytes for one.
    EXPECT_EQ(wire::utf8_length("Joao"), 4u);
    EXPECT_EQ(wire::utf8_length("João"), 4u);
    EXPECT_EQ(wire::utf8_length("€ 1"), 3u);
    EXPECT_EQ(wire::utf8_length("\xF0\x9F\x98\x80"), 1u);
}

}  // namespace

namespace {

// What the reader hands over, as one line of text per row.
struct RecordingSink : wire::PacketSink {
    wire::Fields got_fields;
    std::vector<std::string> rows;
    std::string row;
    void fields(const wire::Fields& f) override { got_fields = f; }
    // Quotes keep a text apart from a number or a null that would print the same.
    void text(std::string_view v) override { row += "'" + std::string(v) + "' "; }
    // std::to_string prints six decimals, so rows compare numbers only to that precision.
    void number(double v) override { row += std::to_string(v) + " "; }
    void null() override { row += "null "; }
    // A moved-from string has an unspecified value, so it is cleared before the next row is
    // gathered. Values not followed by end_row never reach rows.
    void end_row() override { rows.push_back(std::move(row)); row.clear(); }
};

// Rows give their values in this order. The date-time column travels as a day number, and the size
// 2 does not shorten the longer texts written below.
const wire::Fields fields = {{"CDEMPRESA", wire::FieldType::String, 2},
                             {"DTPREVENTR", wire::FieldType::DateTime},
                             {"VRPREVENTR", wire::FieldType::Float}};

TEST(Packet, WrittenTextReadsBackValueForValue) {
    std::string text;
    wire::PacketWriter out(text, fields);
    out.begin_row(); out.text("01"); out.number(46174); out.number(1500.25); out.end_row();
    out.begin_row(); out.text("a\"b\\c\n\x01 é"); out.null(); out.number(0.1); out.end_row();
    // A lead byte without its continuation comes back as one U+FFFD. The three bytes after it
    // encode a surrogate, which UTF-8 forbids, and come back as three, one for each byte.
    out.begin_row(); out.text("bad \xC3 \xED\xA0\x80 end"); out.number(-1e300); out.null(); out.end_row();
    out.finish();
    EXPECT_NE(text.find("[\"01\",46174,1500.25]"), std::string::npos) << text;  // whole days without a fraction

    RecordingSink sink;
    wire::read_packet(text, sink);
    EXPECT_EQ(sink.got_fields, fields);
    EXPECT_EQ(sink.rows, (std::vector<std::string>{
                             "'01' 46174.000000 1500.250000 ",
                             "'a\"b\\c\n\x01 é' null 0.100000 ",
                             "'bad \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end' -" +
                                 std::to_string(1e300) + " null ",
                         }));
}

TEST(Packet, ReplyGivesThePacketOrTheErrorText) {
    struct Case { const char* reply; wire::ReplyOutcome::Kind kind; const char* message; std::size_t rows; };
    using K = wire::ReplyOutcome::Kind;
    // An error member decides the kind even when it has no message or is not an object; the
    // message is then empty. Valid JSON with neither result nor error, or that is not an object,
    // is reported as Unreadable without throwing.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"result":{"fields":[{"name":"A","type":"float"}],"rows":[[1],[2]]}})", K::Result, "", 2},
        {R"({"result":{"fields":[],"rows":[]},"id":1})", K::Result, "", 0},
        {R"({"jsonrpc":"2.0","id":1,"error":{"code":-32001,"message":"Não pode."}})", K::Error, "Não pode.", 0},
        {R"({"error":{"code":-32001}})", K::Error, "", 0},
        {R"({"error":"x"})", K::Error, "", 0},
        {R"({"jsonrpc":"2.0","id":1})", K::Unreadable, "", 0},
        {R"([1])", K::Unreadable, "", 0},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        const wire::ReplyOutcome outcome = wire::read_packet_reply(c.reply, sink);
        EXPECT_EQ(outcome.kind, c.kind) << c.reply;
        EXPECT_EQ(outcome.message, c.message) << c.reply;
        EXPECT_EQ(sink.rows.size(), c.rows) << c.reply;
    }
    RecordingSink sink;
    // Text that is not valid JSON throws instead: something after the end, a cut, or broken UTF-8
    // even in a member the reader has no use for.
    for (const char* bad : {"{\"result\":{\"fields\":[],\"rows\":[]}} x", "{\"result\":", "{\"a\":\"\xC3\"}"}) {
        try {
            wire::read_packet_reply(bad, sink);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const wire::PacketError& e) {
            EXPECT_TRUE(e.unreadable()) << bad;
        }
    }
    // The fields must come before the rows.
    EXPECT_THROW(wire::read_packet_reply(R"({"result":{"rows":[],"fields":[]}})", sink), wire::PacketError);
}

// A reply read where it lies, in a string with spare room after it, reads as the same text copied
// first, whatever that room holds: bytes that would close a reply cut short must not complete it.
TEST(Packet, AReplyReadWhereItLiesIgnoresWhatFollowsItsEnd) {
    const std::string whole = R"({"result":{"fields":[{"name":"A","type":"float"}],"rows":[[1],[2]]}})";
    // Drops the closing "]]}}", so the text ends at "[2", inside the second row.
    const std::string cut = whole.substr(0, whole.size() - 4);
    for (const std::string& text : {whole, cut, whole + " x"}) {
        for (const char junk : {']', '}', ' ', '\xFF'}) {
            std::string held = text;
            held.reserve(text.size() + wire::packet_text_slack);
            // Fills the spare capacity without reallocating. The resize then shortens the string
            // but keeps its capacity, leaving the junk beyond the end.
            held.append(held.capacity() - held.size(), junk);
            held.resize(text.size());
            RecordingSink copied, in_place;
            // A fault stays empty when nothing is thrown, so comparing the two covers both whether
            // a reading failed and what it said.
            std::string copied_fault, in_place_fault;
            wire::ReplyOutcome copied_outcome, in_place_outcome;
            try { copied_outcome = wire::read_packet_reply(std::string_view(text), copied); }
            catch (const wire::PacketError& e) { copied_fault = e.what(); }
            // The last argument is the room after the text, which the reserve keeps at
            // packet_text_slack or more.
            try { in_place_outcome = wire::read_packet_reply(held, in_place, held.capacity() - held.size()); }
            catch (const wire::PacketError& e) { in_place_fault = e.what(); }
            EXPECT_EQ(in_place_fault, copied_fault) << text << " + " << junk;
            EXPECT_EQ(in_place_outcome.kind, copied_outcome.kind) << text << " + " << junk;
            // Rows handed over before a fault are compared too.
            EXPECT_EQ(in_place.rows, copied.rows) << text << " + " << junk;
        }
    }
}

}  // namespace
