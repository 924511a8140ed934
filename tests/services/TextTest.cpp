// Text and number routines of the screens: name comparison, emptiness, zero padding, inscription
// masks, rounding.
#include <cmath>

#include <gtest/gtest.h>

#include "services/Rounding.h"
#include "services/Text.h"
#include "vcl/MaskText.h"

namespace {

using namespace services;

// A text counts as empty when it holds nothing but blanks, underscores and the mask's own
// separators, so a masked edit with nothing typed passes as empty whether its blanks show as
// spaces or underscores.
TEST(EmptyString, TrueForEmptyBlankAndUnfilledMaskedTexts) {
    for (const char* text : {"", "   ", "  /  /    ", "__/__/____", "   .   .   -  ", "__.___.___/____-__"})
        EXPECT_TRUE(EmptyString(text)) << '"' << text << '"';
    // One filled position is enough, wherever it stands: "  /  /2026" has just the year and is not
    // empty.
    for (const char* text : {"0", " a ", "01/__/____", "  /  /2026", "12.345.   /    -  "})
        EXPECT_FALSE(EmptyString(text)) << '"' << text << '"';
}

TEST(SameText, IgnoresTheCaseOfAsciiLettersOnly) {
    struct Case { const char* a; const char* b; bool same; };
    // Canc and Cancelar are tried both ways round, so a shared prefix is no match whichever side
    // is the shorter.
    const Case cases[] = {
        {"cdsClientes", "CDSCLIENTES", true}, {"P_CDEMPRESA", "p_cdempresa", true}, {"", "", true},
        {"Canc", "Cancelar", false}, {"Cancelar", "Canc", false}, {"a1", "A2", false},
        // Other bytes compare as they are, whatever the locale: "Ç" and "ç" stay different.
        {"\xC3\x87", "\xC3\xA7", false}, {"\xC3\xA7", "\xC3\xA7", true},
    };
    for (const Case& c : cases) EXPECT_EQ(SameText(c.a, c.b), c.same) << '"' << c.a << "\" \"" << c.b << '"';
}

TEST(Ajusta, TrimsAndPadsWithZeros) {
    struct Case { const char* in; const char* out; };
    // Trimming comes before padding: " 1" is already two characters long and still becomes "01". A
    // blank text stays empty instead of turning into "00", and "123" is longer than the width but
    // is not cut.
    const Case cases[] = {{"1", "01"}, {" 1", "01"}, {"1 ", "01"}, {"12", "12"}, {"", ""}, {"  ", ""}, {"123", "123"}};
    for (const Case& c : cases) EXPECT_EQ(Ajusta(c.in, 2), c.out) << '"' << c.in << '"';
}

TEST(PictPess, InscriptionMasksFormatCpfAndCnpj) {
    EXPECT_EQ(vcl::FormatMaskText(PictPess("F"), "12345678901"), "123.456.789-01");
    EXPECT_EQ(vcl::FormatMaskText(PictPess("J"), "12345678000195"), "12.345.678/0001-95");
    // The kind must be exactly F or J in upper case. Any of these others gives an empty mask, and
    // FormatMaskText returns the digits unchanged for it.
    for (const char* other : {"", "X", "f", "FJ"}) {
        EXPECT_EQ(PictPess(other), "") << other;
        EXPECT_EQ(vcl::FormatMaskText(PictPess(other), "12345678901"), "12345678901");
    }
}

TEST(RoundDec, HalfAwayFromZeroOnTheDecimalValue) {
    struct Case { double in; int places; double out; };
    // 2.675 and 1.005 have no exact binary form and are stored slightly below the written value,
    // so rounding the stored value would give 2.67 and 1.00. The expected 2.68 and 1.01 follow the
    // decimal text instead.
    const Case cases[] = {
        {0.004, 2, 0.0},     {0.005, 2, 0.01},    {2.675, 2, 2.68},   {1.005, 2, 1.01},
        {-0.005, 2, -0.01},  {-2.675, 2, -2.68},  {-0.004, 2, 0.0},   {0.995, 2, 1.0},
        {99.999, 2, 100.0},  {12.3, 2, 12.3},     {1234567.125, 2, 1234567.13},
        {2.5, 0, 3.0},       {-2.5, 0, -3.0},     {0.0, 2, 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundDec(c.in, c.places), c.out) << c.in << " to " << c.places;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the table above cannot tell them apart; the sign
    // bit can.
    EXPECT_FALSE(std::signbit(RoundDec(-0.004, 2))) << "no negative zero";
}

}  // namespace
