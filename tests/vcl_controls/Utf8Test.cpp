// UTF-8 by code points: whole sequences of every length, and what a malformed byte reads as
// under either choice (its own value, or a given replacement).
#include <gtest/gtest.h>

#include "vcl/controls/Utf8.h"

namespace {

using vcl::utf8::Decode;
using vcl::utf8::Encode;

TEST(Utf8, SequencesOfEveryLengthGoBothWays) {
    const std::string text = "a\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ç € 😀 z
    const std::u32string points = U"a\u00E7\u20AC\U0001F600z";
    EXPECT_EQ(Decode(text), points);
    EXPECT_EQ(Encode(points), text);
    EXPECT_EQ(Encode(U'\u20AC'), "\xE2\x82\xAC");
}

TEST(Utf8, AMalformedByteReadsAsItselfOrAsTheReplacement) {
    struct Case {
        const char* what;
        std::string text;
        std::u32string asBytes, replaced;
    };
    const Case cases[] = {
        {"cut short at the end", "a\xC3", U"a\u00C3", U"a\uFFFD"},
        {"wrong continuation", "\xC3" "b", U"\u00C3b", U"\uFFFDb"},
        {"stray continuation", "\xA9" "b", U"\u00A9b", U"\uFFFDb"},
        {"no lead byte of any length", "\xF8\xC3\xA7", U"\u00F8\u00E7", U"\uFFFD\u00E7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.text), c.asBytes) << c.what;
        EXPECT_EQ(Decode(c.text, U'\uFFFD'), c.replaced) << c.what;
    }
}

}  // namespace
