// The checked formatter: a data line used as a format renders only the conversions its call site supplies;
// everything else, including conversions that would read a missing argument, stays literal.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/checked_format.h"

namespace {

std::string format(const char* fmt, std::vector<FormatArg> args, size_t size = 256, bool* cut = nullptr)
{
    std::vector<char> out(size + 1, '#');
    checked_format(out.data(), size, fmt, args, cut);
    EXPECT_EQ(out[size], '#') << "wrote past the buffer";
    return std::string(out.data());
}

struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(CheckedFormat, RendersSuppliedConversionsAndLeavesTheRestLiteral)
{
    const Case cases[] = {
        {"%s attacks", {format_arg("Bog Lurker")}, "Bog Lurker attacks"},
        {"%d damage", {format_arg(3)}, "3 damage"},
        {"%s takes %d", {format_arg("You"), format_arg(-2)}, "You takes -2"},
        // More conversions than arguments: the extra ones are text.
        {"%s and %s", {format_arg("one")}, "one and %s"},
        {"%d of %d", {}, "%d of %d"},
        // A conversion of the wrong kind is text and does not consume the argument.
        {"%d then %s", {format_arg("name")}, "%d then name"},
        {"%s then %d", {format_arg(7)}, "%s then 7"},
        // Conversions no call site supplies are never honoured.
        {"%n%p%f%e%x", {format_arg("a"), format_arg("b")}, "%n%p%f%e%x"},
        {"%*d|%.*s", {format_arg(5), format_arg("t")}, "%*d|%.*s"},
        {"100%% sure", {}, "100% sure"},
        {"end %", {}, "end %"},
        {"%5d|%-4s|%.2s|%03d", {format_arg(42), format_arg("ab"), format_arg("xyz"), format_arg(7)},
         "   42|ab  |xy|007"},
        {"%x %X %o %u %c", {format_arg(255), format_arg(255), format_arg(8), format_arg(-1), format_arg('Q')},
         "ff FF 10 4294967295 Q"},
        {"%ld %hhd %lld", {format_arg(1), format_arg(2), format_arg(3)}, "1 2 3"},
        // A width of four digits is not accepted: the whole thing is text.
        {"%1000d", {format_arg(1)}, "%1000d"},
        {"%s", {format_arg(nullptr)}, ""},
        // An argument nobody asked for is ignored.
        {"plain", {format_arg(1), format_arg("x")}, "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(CheckedFormat, CutsToTheBufferAndSaysSo)
{
    bool cut = false;
    EXPECT_EQ(format("%s tail", {format_arg("a long name")}, 8, &cut), "a long ");
    EXPECT_TRUE(cut);
    EXPECT_EQ(format("%5d", {format_arg(12)}, 4, &cut), "   ");
    EXPECT_TRUE(cut);
    EXPECT_EQ(format("%d", {format_arg(12)}, 3, &cut), "12");
    EXPECT_FALSE(cut);

    char one[1] = {'x'};
    EXPECT_EQ(checked_format(one, 1, "abc", {}, &cut), 0);
    EXPECT_EQ(one[0], '\0');
    EXPECT_TRUE(cut);
    EXPECT_EQ(checked_format(nullptr, 0, "abc", {}, &cut), 0);
}

TEST(CheckedFormat, AppendsAfterTheTextAlreadyThere)
{
    char text[16] = "File ";
    const std::array<FormatArg, 1> arg{format_arg("CARDS.DAT")};
    bool cut = false;
    EXPECT_EQ(checked_format_append(text, sizeof text, "%s lost\n", arg, &cut), 15);
    EXPECT_STREQ(text, "File CARDS.DAT ");
    EXPECT_TRUE(cut);

    // A buffer with no NUL counts as full: nothing is read past it.
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(checked_format_append(full, sizeof full, "x", {}, &cut), 3);
    EXPECT_STREQ(full, "abc");
    EXPECT_TRUE(cut);
}

TEST(CheckedFormat, SprintfFormTakesNumbersAndTexts)
{
    char out[64];
    EXPECT_EQ(checked_sprintf(out, sizeof out, "%s: %d/%d", "Life", 12, 20), 11);
    EXPECT_STREQ(out, "Life: 12/20");
    checked_sprintf(out, sizeof out, "no arguments %s");
    EXPECT_STREQ(out, "no arguments %s");
}

TEST(CheckedFormat, SignatureListsConversionsAndFlagsStrayPercents)
{
    struct Sig {
        const char* fmt;
        int count;
        const char* letters;
    };
    const Sig sigs[] = {
        {"plain text", 0, ""},
        {"%s attacks %d times", 2, "sd"},
        {"%-5.2s %03x %c %u %i", 5, "sdddd"},
        {"100%% sure", 0, ""},
        {"%n bad", -1, ""},
        // The trap the generator guards against: "% o" is an octal conversion with the blank flag.
        {"50% off", 1, "d"},
        {"%1 and %2", -1, ""},
        {"trailing %", -1, ""},
    };
    for (const Sig& s : sigs) {
        char letters[16] = "?";
        const int n = format_conversion_signature(s.fmt, letters, sizeof letters);
        EXPECT_EQ(n, s.count) << s.fmt;
        if (s.count >= 0) {
            EXPECT_STREQ(letters, s.letters) << s.fmt;
        }
    }
}

}  // namespace
