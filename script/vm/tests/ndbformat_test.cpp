/*
 * Checks the text form of CScriptDebugInfo in both directions: a model built by hand is written
 * and compared with a literal text, and texts are read into models that are compared or written
 * again. SampleInfo and kSampleText are one pair, so a change to either needs the same change in
 * the other. Write fills a caller's buffer, while WriteTo streams through a CScriptDebugTextWriter
 * into a callback; the tests hold both to the same bytes. Malformed and shortened texts go to Read
 * to fix where it refuses and where it keeps what it has got.
 */
#include "scriptvm/ndbformat.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

// A small script: the built-in vector, one include, main with a vector local, a helper with a
// return value and one parameter, a constant and a function that was left out.
CScriptDebugInfo SampleInfo()
{
    CScriptDebugInfo l_info;
    CScriptDebugFile l_file;
    l_file.m_sName = "sample";
    l_file.m_bCompiledScript = 1;
    l_info.m_lFiles.Add(l_file);
    // l_file is changed and added a second time, so both entries come out right only if Add keeps
    // a copy. l_var and l_line below are reused the same way.
    l_file.m_sName = "inc_util";
    l_file.m_bCompiledScript = 0;
    l_info.m_lFiles.Add(l_file);

    CScriptDebugStructure l_vector;
    l_vector.m_sName = "vector";
    for (const char* l_pField : {"x", "y", "z"}) {
        CScriptDebugField l_field;
        l_field.m_sType = "f";
        l_field.m_sName = l_pField;
        l_vector.m_lFields.Add(l_field);
    }
    l_info.m_lStructures.Add(l_vector);

    CScriptDebugFunction l_main;
    l_main.m_nStart = 0x15;
    l_main.m_nEnd = 0x40;
    l_main.m_sReturnType = "v";
    l_main.m_sName = "main";
    l_info.m_lFunctions.Add(l_main);
    CScriptDebugFunction l_helper;
    l_helper.m_nStart = 0x40;
    l_helper.m_nEnd = 0x60;
    l_helper.m_sReturnType = "i";
    l_helper.m_sName = "Helper";
    l_helper.m_lParameterTypes.Add(CTavString("o"));
    l_info.m_lFunctions.Add(l_helper);
    // No addresses are set here, so the defaults are written: both come out as ffffffff in the
    // text and read back as -1.
    CScriptDebugFunction l_constant;
    l_constant.m_sReturnType = "i";
    l_constant.m_sName = "TRUE";
    l_info.m_lFunctions.Add(l_constant);

    CScriptDebugVariable l_var;
    l_var.m_nStart = 0x1b;
    l_var.m_nEnd = 0x3a;
    l_var.m_nLocation = 0;
    // The type t0000 refers to structure 0, the vector above, by its index in the table.
    l_var.m_sType = "t0000";
    l_var.m_sName = "vPos";
    l_info.m_lVariables.Add(l_var);
    l_var.m_nStart = 0x40;
    l_var.m_nEnd = ndb::kNoAddress;
    l_var.m_nLocation = 4;
    l_var.m_sType = "i";
    l_var.m_sName = "#retval";
    l_info.m_lVariables.Add(l_var);

    CScriptDebugLine l_line;
    l_line.m_nFile = 0;
    l_line.m_nLine = 3;
    l_line.m_nStart = 0x1b;
    l_line.m_nEnd = 0x2d;
    l_info.m_lLines.Add(l_line);
    l_line.m_nFile = 1;
    l_line.m_nLine = 12;
    l_line.m_nStart = 0x46;
    l_line.m_nEnd = 0x58;
    l_info.m_lLines.Add(l_line);
    return l_info;
}

// The second line counts files, structures, functions, variables and lines, in that order: 2 1 3 2
// 2. N marks the compiled script and n an include, the 03 after s is the number of sf lines that
// follow, and the 001 in Helper's record announces its one fp line. Line records give file number,
// line number, start and end.
const char kSampleText[] =
    "NDB V1.0\n"
    "0000002 0000001 0000003 0000002 0000002\n"
    "N00 sample\n"
    "n01 inc_util\n"
    "s 03 vector\n"
    "sf f x\n"
    "sf f y\n"
    "sf f z\n"
    "f 00000015 00000040 000 v main\n"
    "f 00000040 00000060 001 i Helper\n"
    "fp o\n"
    "f ffffffff ffffffff 000 i TRUE\n"
    "v 0000001b 0000003a 00000000 t0000 vPos\n"
    "v 00000040 ffffffff 00000004 i #retval\n"
    "l00 0000003 0000001b 0000002d\n"
    "l01 0000012 00000046 00000058\n";

std::string Text(const CScriptDebugInfo& a_info)
{
    // The length is passed on, so a zero byte inside the text would show up as a difference
    // instead of ending the comparison early.
    const CTavString l_sText = a_info.WriteText();
    return std::string(l_sText.CStr(), static_cast<size_t>(l_sText.GetLength()));
}

TEST(NdbFormat, WritesTheExactTextAndReadsItBackToTheSameModel)
{
    const CScriptDebugInfo l_info = SampleInfo();
    const std::string l_sText = Text(l_info);
    EXPECT_EQ(l_sText, kSampleText);
    // The size leaves the terminator out, so it equals the string's length: 345 bytes for the
    // sample.
    EXPECT_EQ(l_info.GetTextSize(), static_cast<int64_t>(l_sText.size()));

    CScriptDebugInfo l_read;
    ASSERT_EQ(l_read.Read(l_sText.data(), static_cast<int64_t>(l_sText.size())), 1);
    EXPECT_EQ(Text(l_read), l_sText);
    // ASSERT on the list sizes stops the test before an index past the end is used.
    ASSERT_EQ(l_read.m_lFiles.num, 2);
    EXPECT_EQ(l_read.m_lFiles[0].m_bCompiledScript, 1);
    EXPECT_EQ(l_read.m_lFiles[1].m_bCompiledScript, 0);
    ASSERT_EQ(l_read.m_lFunctions.num, 3);
    EXPECT_EQ(l_read.m_lFunctions[2].m_nStart, -1);
    ASSERT_EQ(l_read.m_lFunctions[1].m_lParameterTypes.num, 1);
    EXPECT_EQ(l_read.m_lFunctions[1].m_lParameterTypes[0], "o");
    ASSERT_EQ(l_read.m_lVariables.num, 2);
    EXPECT_EQ(l_read.m_lVariables[1].m_nEnd, -1);
    EXPECT_EQ(l_read.m_lVariables[1].m_sName, "#retval");
    ASSERT_EQ(l_read.m_lLines.num, 2);
    EXPECT_EQ(l_read.m_lLines[1].m_nFile, 1);
    EXPECT_EQ(l_read.m_lLines[1].m_nLine, 12);
}

// Every hex field is "%08x" of its value: each digit from 0 to f at every position, the sign
// bit, and the unknown address; in a variable record (field by field) and a line record (at once).
TEST(NdbFormat, HexFieldsAreWrittenAsPrintfWritesThem)
{
    // Start, end and location get different values made from one, so swapped fields show: 0x9
    // gives 00000009, fffffff6 and 0f0f0f06.
    const uint32_t kValues[] = {0x0u,        0x9u,        0xau,        0xfu,        0x10u,       0x9fu,
                                0xa0u,       0x12345678u, 0x9abcdef0u, 0xfedcba98u, 0x0f0f0f0fu, 0xf0f0f0f0u,
                                0x80000000u, 0x7fffffffu, 0x99999999u, 0xaaaaaaaau, 0xffffffffu};
    for (const uint32_t l_nValue : kValues) {
        CScriptDebugInfo l_info;
        CScriptDebugVariable l_var;
        l_var.m_nStart = static_cast<int32_t>(l_nValue);
        l_var.m_nEnd = static_cast<int32_t>(~l_nValue);
        l_var.m_nLocation = static_cast<int32_t>(l_nValue ^ 0x0f0f0f0fu);
        l_var.m_sType = "i";
        l_var.m_sName = "n";
        l_info.m_lVariables.Add(l_var);
        CScriptDebugLine l_line;
        l_line.m_nFile = 0;
        l_line.m_nLine = 1;
        l_line.m_nStart = static_cast<int32_t>(l_nValue);
        l_line.m_nEnd = static_cast<int32_t>(~l_nValue);
        l_info.m_lLines.Add(l_line);

        // The text is 112 characters long for each value, so 128 bytes hold it with its
        // terminator.
        char l_aExpected[128];
        std::snprintf(l_aExpected, sizeof(l_aExpected),
                      "NDB V1.0\n0000000 0000000 0000000 0000001 0000001\nv %08x %08x %08x i n\n"
                      "l00 0000001 %08x %08x\n",
                      l_nValue, ~l_nValue, l_nValue ^ 0x0f0f0f0fu, l_nValue, ~l_nValue);
        EXPECT_EQ(Text(l_info), l_aExpected) << std::hex << l_nValue;
    }
}

// The decimal fields of a line record at every width the fixed fields hold, and past them
// (those go field by field), as "l%02d %07d" prints them.
TEST(NdbFormat, LineNumbersAndFilesAreWrittenAsPrintfWritesThem)
{
    const int32_t kLines[] = {0, 1, 9, 10, 99, 100, 999, 1000, 12345, 99999, 100000, 1234567, 9999999, 10000000, 123456789};
    const int32_t kFiles[] = {0, 7, 10, 99, 100};
    for (const int32_t l_nLine : kLines) {
        for (const int32_t l_nFile : kFiles) {
            CScriptDebugInfo l_info;
            CScriptDebugLine l_line;
            l_line.m_nFile = l_nFile;
            l_line.m_nLine = l_nLine;
            l_line.m_nStart = 0x1c;
            l_line.m_nEnd = 0x2a;
            l_info.m_lLines.Add(l_line);
            char l_aExpected[128];
            std::snprintf(l_aExpected, sizeof(l_aExpected),
                          "NDB V1.0\n0000000 0000000 0000000 0000000 0000001\nl%02d %07d 0000001c 0000002a\n", l_nFile,
                          l_nLine);
            EXPECT_EQ(Text(l_info), l_aExpected) << l_nFile << " " << l_nLine;
        }
    }
}

// Any buffer short of the whole text is refused, and what it holds is a terminated run of whole
// records: a record never goes in in part, whichever kind it is.
TEST(NdbFormat, ATooSmallBufferHoldsOnlyWholeRecords)
{
    const CScriptDebugInfo l_info = SampleInfo();
    const int64_t l_nSize = l_info.GetTextSize();
    const std::string l_sFull = kSampleText;
    // The text's own size is included because the terminator needs one byte more. With capacity 9
    // the header line would fit but not its terminator, so an empty string is the one result that
    // passes.
    for (int64_t l_nCapacity = 1; l_nCapacity <= l_nSize; ++l_nCapacity) {
        // The x filling makes a missing terminator visible: find would then return npos.
        std::string l_buffer(static_cast<size_t>(l_nCapacity), 'x');
        ASSERT_EQ(l_info.Write(l_buffer.data(), l_nCapacity), -1) << l_nCapacity;
        const size_t l_nEnd = l_buffer.find('\0');
        ASSERT_NE(l_nEnd, std::string::npos) << l_nCapacity;
        EXPECT_EQ(l_buffer.substr(0, l_nEnd), l_sFull.substr(0, l_nEnd)) << l_nCapacity;
        // The text must end at its very start or just behind a newline, which is how a partly
        // written record is caught.
        EXPECT_TRUE(l_nEnd == 0 || l_sFull[l_nEnd - 1] == '\n') << l_nCapacity;
    }
}

// Fixes the boundary: a buffer of the text's size fails, one byte more succeeds, and the returned
// length leaves the terminator out.
TEST(NdbFormat, WriteRefusesABufferThatIsTooSmall)
{
    const CScriptDebugInfo l_info = SampleInfo();
    const int64_t l_nSize = l_info.GetTextSize();
    std::string l_buffer(static_cast<size_t>(l_nSize) + 1, 'x');
    EXPECT_EQ(l_info.Write(l_buffer.data(), l_nSize), -1);
    EXPECT_EQ(l_info.Write(l_buffer.data(), l_nSize + 1), l_nSize);
    EXPECT_EQ(l_buffer.substr(0, static_cast<size_t>(l_nSize)), kSampleText);
    EXPECT_EQ(l_buffer[static_cast<size_t>(l_nSize)], '\0');
}

// The estimate is an allowance and not the real size: 377 against 345 bytes for the sample. It
// reckons 11 for a field line such as "sf f x", which takes 7 with its newline, and 36 plus the
// name for a variable, which is exact for a five-character type like t0000 but 4 too many for i.
TEST(NdbFormat, EstimateFollowsTheCompilersSizingRule)
{
    // 49 + files (6+5, 8+5) + structure (6+6, fields 3 x 11) + functions (4+31, 6+31+9, 4+31)
    // + variables (4+36, 7+36) + lines 2 x 30.
    EXPECT_EQ(SampleInfo().EstimateSize(), 49 + 24 + 12 + 33 + 35 + 46 + 35 + 40 + 43 + 60);
    // An empty model still has the header line of 9 bytes and five counts of 8 bytes, separators
    // included.
    EXPECT_EQ(CScriptDebugInfo().EstimateSize(), 49);
}

TEST(NdbFormat, ReaderAcceptsCarriageReturnsAndBlankLines)
{
    std::string l_sText;
    // Each newline turns into two CR LF pairs, so a blank line follows the header, the counts and
    // every record.
    for (const char* l_p = kSampleText; *l_p != '\0'; ++l_p) {
        if (*l_p == '\n') {
            l_sText += "\r\n\r\n";
        } else {
            l_sText += *l_p;
        }
    }
    CScriptDebugInfo l_read;
    ASSERT_EQ(l_read.Read(l_sText.data(), static_cast<int64_t>(l_sText.size())), 1);
    // Written again, the text has plain newlines and no blank lines, so the model keeps no trace
    // of the line ends it was read from.
    EXPECT_EQ(Text(l_read), kSampleText);
}

TEST(NdbFormat, HeaderCheckWantsVersionOneDotZero)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Both version digits count, so 1.1 fails just as 2.0 does, and all eight bytes are needed:
    // "NDB V1." is one short.
    const Case l_aCases[] = {
        {"NDB V1.0", 1}, {"NDB V1.1", 0}, {"NDB V2.0", 0}, {"NDB V1,0", 0}, {"NCS V1.0", 0},
        {"NDB V0.9", 0}, {"NDB V1.x", 1},  // a byte that is no digit counts 0
        {"NDB V1.", 0},
    };
    for (const Case& l_case : l_aCases) {
        const std::string l_sText = l_case.text;
        EXPECT_EQ(CScriptDebugInfo::CheckHeader(l_sText.data(), static_cast<int64_t>(l_sText.size())), l_case.expected)
            << l_case.text;
    }
}

TEST(NdbFormat, ReaderRefusesMalformedLinesAndKeepsWhatATruncatedTextHolds)
{
    // The result is what Read returns; functions and lines are the table sizes left afterwards,
    // which are checked for refused texts as well.
    struct Case {
        const char* name;
        std::string text;
        int32_t result;
        int32_t functions;
        int32_t lines;
    };
    const std::string l_sHead = "NDB V1.0\n";
    // One name is a character over the limit and the other exactly at it, to fix on which side the
    // limit falls.
    const std::string l_sLong(ndb::kMaxTextLength + 1, 'a');
    const std::string l_sLongest(ndb::kMaxTextLength, 'a');
    // A text that stops early is accepted with what it held: five lines promised and none given is
    // still result 1. A record that is present but wrong is refused and not kept. Counts need no
    // leading zeros but must be non-negative and fit an int32, so 2147483648 is one too many. Hex
    // fields may have fewer than eight digits, but nine are refused.
    const Case l_aCases[] = {
        {"all counts zero", l_sHead + "0 0 0 0 0\n", 1, 0, 0},
        {"four counts", l_sHead + "0 0 0 0\n", 0, 0, 0},
        {"negative count", l_sHead + "0 0 -1 0 0\n", 0, 0, 0},
        {"count beyond int32", l_sHead + "0 0 2147483648 0 0\n", 0, 0, 0},
        {"promised lines missing", l_sHead + "0 0 1 0 5\nf 00000015 00000020 000 v main\n", 1, 1, 0},
        {"function without name", l_sHead + "0 0 1 0 0\nf 00000015 00000020 000 v\n", 0, 0, 0},
        {"nine hex digits", l_sHead + "0 0 1 0 0\nf 000000015 00000020 000 v main\n", 0, 0, 0},
        {"negative parameter count", l_sHead + "0 0 1 0 0\nf 00000015 00000020 -01 v main\n", 0, 0, 0},
        {"name at the width limit", l_sHead + "0 0 1 0 0\nf 15 20 0 v " + l_sLongest + "\n", 1, 1, 0},
        {"name past the width limit", l_sHead + "0 0 1 0 0\nf 15 20 0 v " + l_sLong + "\n", 0, 0, 0},
        {"parameters cut short", l_sHead + "0 0 1 0 0\nf 15 20 3 v main\nfp i\n", 1, 1, 0},
        {"line with a letter for a number", l_sHead + "0 0 0 0 1\nl00 x 0000001b 0000002d\n", 0, 0, 0},
        {"line file number of three digits", l_sHead + "0 0 0 0 1\nl100 0000003 0000001b 0000002d\n", 1, 0, 1},
        {"structure fields cut short", l_sHead + "0 1 0 0 0\ns 05 vector\nsf f x\n", 1, 0, 0},
    };
    for (const Case& l_case : l_aCases) {
        CScriptDebugInfo l_info;
        EXPECT_EQ(l_info.Read(l_case.text.data(), static_cast<int64_t>(l_case.text.size())), l_case.result) << l_case.name;
        EXPECT_EQ(l_info.m_lFunctions.num, l_case.functions) << l_case.name;
        EXPECT_EQ(l_info.m_lLines.num, l_case.lines) << l_case.name;
    }
}

// The reader takes a file's number as two characters: a table of more than 100 files still reads
// back name for name, and writes the same text again.
TEST(NdbFormat, AFileTableOfMoreThanAHundredReadsBackAsWritten)
{
    // Entry 100 is written as n00, the same number as entry 0. The reader must therefore go by the
    // order of the records and not by their numbers, or file100 would take the place of file0.
    CScriptDebugInfo l_info;
    for (int32_t i = 0; i < 105; ++i) {
        CScriptDebugFile l_file;
        l_file.m_sName = ("file" + std::to_string(i)).c_str();
        l_info.m_lFiles.Add(l_file);
    }
    const std::string l_sText = Text(l_info);
    EXPECT_NE(l_sText.find("\nn99 file99\nn00 file100\n"), std::string::npos);
    CScriptDebugInfo l_read;
    ASSERT_EQ(l_read.Read(l_sText.data(), static_cast<int64_t>(l_sText.size())), 1);
    ASSERT_EQ(l_read.m_lFiles.num, 105);
    EXPECT_EQ(l_read.m_lFiles[100].m_sName, "file100");
    EXPECT_EQ(l_read.m_lFiles[104].m_sName, "file104");
    EXPECT_EQ(Text(l_read), l_sText);
}

// What a writer hands on, gathered; after a_nFailAt calls the output refuses.
struct CGatheredText {
    std::string m_sText;
    int m_nCalls = 0;
    // An index counted from 0. The default of -1 never equals m_nCalls, so no call is refused.
    int m_nFailAt = -1;

    // Static, because the writer takes a plain function and hands the object back through
    // a_pContext.
    static bool Take(void* a_pContext, const char* a_pText, size_t a_nLength)
    {
        CGatheredText& r_self = *static_cast<CGatheredText*>(a_pContext);
        // A refused call is counted too. The call after it would be accepted again and add its
        // text, which exposes a writer that does not stop.
        if (r_self.m_nCalls++ == r_self.m_nFailAt) {
            return false;
        }
        r_self.m_sText.append(a_pText, a_nLength);
        return true;
    }
};

// The writer's text is Write's byte for byte whatever the buffer's size: records cut across
// buffer ends, a buffer smaller than one record, lines too wide for the fixed fields (written
// field by field) and a name longer than the buffer.
TEST(NdbFormat, TheWriterHandsOnWritesTextWhateverItsBufferSize)
{
    CScriptDebugInfo l_info = SampleInfo();
    CScriptDebugLine l_wide;
    l_wide.m_nFile = 123;
    l_wide.m_nLine = -5;
    l_info.m_lLines.Add(l_wide);
    CScriptDebugVariable l_long;
    l_long.m_sType = "i";
    l_long.m_sName = std::string(300, 'n').c_str();
    l_info.m_lVariables.Add(l_long);
    const std::string l_sExpected = Text(l_info);
    // 30 is the exact length of a normal line record and 31 is one more. 4096 holds the whole
    // text, so it is handed on in a single call, while the smaller buffers need several.
    for (const size_t l_nBuffer : {size_t{1}, size_t{7}, size_t{30}, size_t{31}, size_t{64}, size_t{4096}}) {
        CGatheredText l_out;
        CScriptDebugTextWriter l_writer(CGatheredText::Take, &l_out, l_nBuffer);
        l_info.WriteTo(l_writer);
        // Asked before Finish, the size must already count the bytes still waiting in the buffer.
        EXPECT_EQ(l_writer.GetSize(), static_cast<int64_t>(l_sExpected.size())) << l_nBuffer;
        // Finish hands on what is left in the buffer, so l_out is complete only after it.
        ASSERT_TRUE(l_writer.Finish()) << l_nBuffer;
        EXPECT_EQ(l_out.m_sText, l_sExpected) << l_nBuffer;
        EXPECT_EQ(l_out.m_nCalls > 1, l_nBuffer < l_sExpected.size()) << l_nBuffer;
    }
}

// An output that fails is not asked again: Finish reports it, and what came before stays whole.
TEST(NdbFormat, TheWriterStopsAtAFailedOutput)
{
    const CScriptDebugInfo l_info = SampleInfo();
    CGatheredText l_out;
    // The first call takes up to 32 bytes and the second is refused. The sample's 345 bytes would
    // need more calls than that, so a count of 2 shows that the writer gave up.
    l_out.m_nFailAt = 1;
    CScriptDebugTextWriter l_writer(CGatheredText::Take, &l_out, 32);
    l_info.WriteTo(l_writer);
    EXPECT_FALSE(l_writer.Finish());
    EXPECT_EQ(l_out.m_nCalls, 2);
    EXPECT_EQ(l_out.m_sText, std::string(kSampleText).substr(0, l_out.m_sText.size()));
    EXPECT_LE(l_out.m_sText.size(), size_t{32});
}

// A move of -13 turns 0x15 into 8 and 0x40 into 51. The value -1 stands for unknown and must not
// become -14, and a variable's location is a stack offset, not an address, so it stays 4.
TEST(NdbFormat, MovingAddressesKeepsUnknownOnes)
{
    CScriptDebugInfo l_info = SampleInfo();
    l_info.MoveAddresses(-13);
    EXPECT_EQ(l_info.m_lFunctions[0].m_nStart, 0x15 - 13);
    EXPECT_EQ(l_info.m_lFunctions[2].m_nStart, -1);
    EXPECT_EQ(l_info.m_lVariables[1].m_nStart, 0x40 - 13);
    EXPECT_EQ(l_info.m_lVariables[1].m_nEnd, -1);
    EXPECT_EQ(l_info.m_lVariables[1].m_nLocation, 4);
    EXPECT_EQ(l_info.m_lLines[0].m_nEnd, 0x2d - 13);
}

}  // namespace
