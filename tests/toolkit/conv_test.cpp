/*
 * Checks Conv's conversions from text to numbers and flags. leadingNumber reads the numeric start
 * of a text, toInt32 and toInt16 round and range-check that reading, and toFlag reads flag words.
 * toWholeInt32 and parseWholeNumber are stricter and refuse anything after the number. Each table
 * test feeds every case through one function and prints the input when it fails.
 */
#include "toolkit/conv.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mapedit;

// Text without a leading number reads as 0 rather than failing. &H and &O read hex and octal: up
// to four hex digits wrap as a signed 16-bit value (&HFFFF is -1), longer ones at 32 bits (&H10000
// is 65536, &H80000000 is -2147483648). D marks an exponent like E, and a trailing exponent letter
// without digits is ignored. Exponents beyond the double range give 0 or infinity.
TEST(ConvTest, LeadingNumberReadsTheNumericPrefix) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12},
        {"  35", 35},
        {"-7.5x", -7.5},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {".5", 0.5},
        {"1e3", 1000},
        {"2D2", 200},
        {"1e", 1},
        {"&HFF", 255},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&H80000000", -2147483648.0},
        {"&O17", 15},
        {"&", 0},
        {"1,5", 1},
        {"\t 42 ", 42},
        {"3.", 3},
        {"1e-400", 0},
        {"-1e400x", -1.0 / 0.0},
        // Blanks, tabs and line ends inside the number are dropped.
        {" 1 2 3", 123},
        {"\t7\n8", 78},
        {"- 3", -3},
        {"1\r\n2", 12},
        {" 2 45 7", 2457},
        {"24 and 57", 24},
        {"    1615 198th Street N.E.", 1615198},
        {"1 . 5", 1.5},
        {"1 e 3", 1000},
        {"&H F F", 255},
        {"1\x0B"
         "2",
         1},
    };
    // The vertical-tab case is split into two literals because "\x0B2" would be read as one hex
    // escape. That byte is not among the dropped blanks, so reading stops after the 1.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Conv::leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. A value outside the
// target range gives nullopt, which toInt32Or replaces with its fallback. Text without a number
// still converts to 0 through the leading-number rule.
TEST(ConvTest, RoundingIsHalfToEvenAndRangeChecked) {
    EXPECT_EQ(Conv::toInt32("2.5"), 2);
    EXPECT_EQ(Conv::toInt32("3.5"), 4);
    EXPECT_EQ(Conv::toInt32("-2.5"), -2);
    EXPECT_EQ(Conv::toInt32("2147483647"), 2147483647);
    EXPECT_EQ(Conv::toInt32("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(Conv::toInt32("2147483648"), std::nullopt);
    EXPECT_EQ(Conv::toInt32("99999999999"), std::nullopt);
    EXPECT_EQ(Conv::toInt32("1e400"), std::nullopt);
    EXPECT_EQ(Conv::toInt32Or("99999999999", -1), -1);
    EXPECT_EQ(Conv::toInt16("32767"), 32767);
    EXPECT_EQ(Conv::toInt16("32768"), std::nullopt);
    EXPECT_EQ(Conv::toInt16("abc"), 0);
}

// Flag words match without regard to case in English, German and French. Any text that is wholly a
// number is a flag: true unless the number is zero, and blanks around it are allowed. Words must
// stand without blanks, and the #TRUE#/#FALSE# form counts only in upper case.
TEST(ConvTest, FlagWordsOfThreeLanguagesAndNumbers) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"True", true},
        {"FALSE", false},
        {"wahr", true},
        {"Falsch", false},
        {"VRAI", true},
        {"faux", false},
        {"1", true},
        {"0", false},
        {"-1", true},
        {"+1", true},
        {"0.0", false},
        {"2.5", true},
        {" 1 ", true},
        {"\t0", false},
        {"&H0", false},
        {"&H1", true},
        // The file form of the runtime, in upper case only.
        {"#TRUE#", true},
        {"#FALSE#", false},
        {"#True#", std::nullopt},
        {"#false#", std::nullopt},
        // A word with blanks around it is no flag.
        {" True ", std::nullopt},
        {"true ", std::nullopt},
        {"\tfalse", std::nullopt},
        {"ja", std::nullopt},
        {"", std::nullopt},
        {"juste", std::nullopt},
        {"1x", std::nullopt},
        {"1 2", std::nullopt},
        {"yes", std::nullopt},
        {"on", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Conv::toFlag(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // The written form is always the capitalised English word, whatever language was read.
    EXPECT_EQ(Conv::flagText(true), "True");
    EXPECT_EQ(Conv::flagText(false), "False");
}

TEST(ConvTest, NumberTextIsPlainDecimal) {
    EXPECT_EQ(Conv::numberText(12), "12");
    EXPECT_EQ(Conv::numberText(-3.5), "-3.5");
    EXPECT_EQ(Conv::numberText(0), "0");
}

// The whole text must be a number, blanks around it aside. A fraction still rounds (2.5 gives 2,
// as toInt32 does), and a prefix or exponent letter without digits after it is refused.
TEST(ConvTest, WholeNumberTextRefusesTrailingCharacters) {
    struct Case {
        const char* text;
        std::optional<qint32> value;
    } cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"2.5", 2},
        {"1e3", 1000},
        {"&HFF", 255},
        {"&O17", 15},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"&H", std::nullopt},
        {"&HG", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Conv::toWholeInt32(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// Only an optional sign, ASCII decimal digits and blanks around them are taken: no fraction,
// exponent, hex prefix or inner blank. One past either 32-bit end already gives nullopt.
TEST(ConvTest, WholeNumberAsTypedTakesSignedDigitsWithBlanksAroundWithin32Bits) {
    struct Case {
        const char* text;
        std::optional<qint32> value;
    };
    const Case cases[] = {
        {"7", 7},
        {"  -12\t", -12},
        {"+5", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999999", {}},
        {"", {}},
        {"  ", {}},
        {"-", {}},
        {"1.5", {}},
        {"1e3", {}},
        {"&H10", {}},
        {"12abc", {}},
        {"1 2", {}},
        {"--1", {}},
        {"٣", {}},  // a digit of another script
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Conv::parseWholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}
