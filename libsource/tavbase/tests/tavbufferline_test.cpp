/*
 * Checks TavGetBufferLine, which copies the next line of a text into a caller's buffer and
 * advances a cursor and a remaining count. A helper calls it until it stops returning 1 and
 * collects the pieces, while the tests cover splitting, long lines and buffers too small to use.
 */
#include "tavbase/tavbufferline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavbufferline_test {

// Every line TavGetBufferLine gives for a text, read with a buffer of a_nSize bytes.
std::vector<std::string> Lines(const std::string& a_sText, int a_nSize)
{
    std::vector<std::string> l_lines;
    const char* l_pCursor = a_sText.data();
    int l_nRemaining = static_cast<int>(a_sText.size());
    // One byte more than the size passed on; this last 'X' must survive, or the function wrote
    // past its buffer.
    std::vector<char> l_buffer(static_cast<size_t>(a_nSize) + 1, 'X');
    while (TavGetBufferLine(l_pCursor, l_nRemaining, l_buffer.data(), a_nSize) == 1) {
        EXPECT_EQ(l_buffer[static_cast<size_t>(a_nSize)], 'X') << "written past the buffer";
        l_lines.emplace_back(l_buffer.data());
        // A call that succeeds has to consume at least one byte, so n bytes give at most n lines.
        // More than n + 1 means the cursor is stuck, and the break prevents an endless loop.
        if (l_lines.size() > a_sText.size() + 1) {
            ADD_FAILURE() << "no progress";
            break;
        }
    }
    EXPECT_EQ(l_nRemaining, 0);
    EXPECT_EQ(l_pCursor, a_sText.data() + a_sText.size());
    return l_lines;
}

TEST(TavGetBufferLine, SplitsATextIntoItsLines)
{
    struct Case {
        std::string text;
        int size;
        std::vector<std::string> lines;
    };
    // A final newline adds no empty line, and a carriage return stays part of its line.
    const Case l_aCases[] = {
        {"first\nlast", 64, {"first", "last"}},
        {"a\nb\n", 64, {"a", "b"}},
        {"\n\nx", 64, {"", "", "x"}},
        {"", 64, {}},
        {"one\r\ntwo\r\n", 64, {"one\r", "two\r"}},
        {"abcdefgh\nij", 4, {"abc", "def", "gh", "ij"}},  // cut at size - 1, the rest follows
        {"abc\nd", 4, {"abc", "", "d"}},                 // exactly size - 1: the newline comes alone
        {"abc", 2, {"a", "b", "c"}},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(Lines(l_case.text, l_case.size), l_case.lines) << l_case.text << " / " << l_case.size;
    }
}

// Size 1 has room for the terminator alone and size 0 for nothing. Neither may move the cursor, or
// text would be lost unseen.
TEST(TavGetBufferLine, ABufferThatCannotTakeAByteEndsTheReading)
{
    const char* l_pText = "abc";
    const char* l_pCursor = l_pText;
    int l_nRemaining = 3;
    char l_cLine = 'X';
    EXPECT_EQ(TavGetBufferLine(l_pCursor, l_nRemaining, &l_cLine, 1), 0);
    EXPECT_EQ(l_cLine, '\0');
    EXPECT_EQ(TavGetBufferLine(l_pCursor, l_nRemaining, &l_cLine, 0), 0);
    EXPECT_EQ(l_pCursor, l_pText);
    EXPECT_EQ(l_nRemaining, 3);

    // A negative count ends the reading just as zero does.
    l_nRemaining = -5;
    char l_aLine[8];
    EXPECT_EQ(TavGetBufferLine(l_pCursor, l_nRemaining, l_aLine, 8), 0);
}

}  // namespace tavbufferline_test
