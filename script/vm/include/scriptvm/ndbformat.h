// The debug information format "NDB V1.0": written by the script compiler next to the byte code of
// every script (resource type 2064, "ndb"), read by the script debugger of the virtual machine.
// Both sides share this model, so the text is defined exactly once.
//
// Text layout, one record per line, each line ending with a line feed (a reader also accepts
// carriage returns and skips blank lines):
//
//   NDB V1.0
//   %07d %07d %07d %07d %07d          files, structures, functions, variables, lines
//   N%02d %s                          file k (capital N when it is the compiled script itself)
//   n%02d %s                          file k (an include)
//   s %02d %s                         structure: field count, name
//   sf %s %s                            field: type text, name            (field count times)
//   f %08x %08x %03d %s %s            function: start, end, parameter count, return type, name
//   fp %s                               parameter: type text              (parameter count times)
//   v %08x %08x %08x %s %s            variable: start, end, stack location, type text, name
//   l%02d %07d %08x %08x              line: file number, line number, start, end
//
// Addresses are code addresses (byte offsets from the start of the compiled file, so the first
// instruction is at 13); ffffffff is -1, "unknown" (no code, or a variable that lives as long as
// its function). A stack location is the variable's byte offset above the end of the globals.
//
// Type texts: "i" int, "f" float, "s" string, "o" object, "v" void, "t%04d" a structure by its
// number in the structure list, "e%01d" an engine structure by its kind, "?" anything else.
//
// The reader treats the text as untrusted (it comes with modules and override folders): every
// name is width-limited, every number range-checked, and no count is trusted for an allocation.
// Structure numbers inside type texts and file numbers of line entries are checked where they are
// used (CScriptDebugInfo), since the format lets them point anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

namespace ndb {

constexpr char kMagic[9] = "NDB V1.0";
// The compiler's file-name table holds at most this many names; the two-digit file number of a
// line entry could not name more.
constexpr int32_t kMaxFiles = 64;
// The longest name or type text the reader accepts: the compiler's identifiers hold at most 511
// characters. A longer one makes the text invalid rather than being cut.
constexpr int32_t kMaxTextLength = 511;
constexpr int32_t kNoAddress = -1;

}  // namespace ndb

struct CScriptDebugFile {
    CTavString m_sName;
    // 1 for the compiled script's own source (written with a capital N), 0 for an include.
    int32_t m_bCompiledScript = 0;
};

struct CScriptDebugField {
    CTavString m_sType;
    CTavString m_sName;
};

struct CScriptDebugStructure {
    CTavString m_sName;
    CTavArrayList<CScriptDebugField> m_lFields;
};

struct CScriptDebugFunction {
    int32_t m_nStart = ndb::kNoAddress;
    int32_t m_nEnd = ndb::kNoAddress;
    CTavString m_sReturnType;
    CTavString m_sName;
    CTavArrayList<CTavString> m_lParameterTypes;
};

struct CScriptDebugVariable {
    int32_t m_nStart = ndb::kNoAddress;
    int32_t m_nEnd = ndb::kNoAddress;
    int32_t m_nLocation = 0;
    CTavString m_sType;
    CTavString m_sName;
};

struct CScriptDebugLine {
    int32_t m_nFile = 0;
    int32_t m_nLine = 0;
    int32_t m_nStart = ndb::kNoAddress;
    int32_t m_nEnd = ndb::kNoAddress;
};

class CNDBStreamSink;

// Writes a debug text record by record, straight from its maker's own tables, through a buffer of
// a modest size that is handed to the output whenever the next record would not fit: the whole
// text never stands in memory. The records must come in the file's order (the header with the
// counts first, then files, structures each with its fields, functions each with its parameters,
// variables and lines); each writes exactly what CScriptDebugInfo::Write writes for it. Once the
// output fails, the rest is dropped and Finish answers false.
class CScriptDebugTextWriter {
public:
    // Takes the next a_nLength bytes of the text; false when they could not be written.
    using Output = bool (*)(void* a_pContext, const char* a_pText, size_t a_nLength);
    static constexpr size_t kDefaultBufferSize = 32768;

    CScriptDebugTextWriter(Output a_pOutput, void* a_pContext, size_t a_nBufferSize = kDefaultBufferSize);
    ~CScriptDebugTextWriter();
    CScriptDebugTextWriter(const CScriptDebugTextWriter&) = delete;
    CScriptDebugTextWriter& operator=(const CScriptDebugTextWriter&) = delete;

    void Header(int32_t a_nFiles, int32_t a_nStructures, int32_t a_nFunctions, int32_t a_nVariables, int32_t a_nLines);
    void File(int32_t a_nIndex, bool a_bCompiledScript, const char* a_pName);
    void Structure(int32_t a_nFields, const char* a_pName);
    void Field(const char* a_pType, const char* a_pName);
    void Function(int32_t a_nStart, int32_t a_nEnd, int32_t a_nParameters, const char* a_pReturnType, const char* a_pName);
    void Parameter(const char* a_pType);
    void Variable(int32_t a_nStart, int32_t a_nEnd, int32_t a_nLocation, const char* a_pType, const char* a_pName);
    void Line(int32_t a_nFile, int32_t a_nLine, int32_t a_nStart, int32_t a_nEnd);

    // Hands on what is still buffered; true when every byte of the text was written.
    bool Finish();
    // The bytes produced so far, handed on or buffered.
    int64_t GetSize() const { return m_nHanded + static_cast<int64_t>(m_nUsed); }

private:
    friend class CNDBStreamSink;
    // Room for a_nLength more bytes of the text (the buffer handed on first when they do not fit);
    // null once the output has failed.
    char* Room(size_t a_nLength)
    {
        if (m_nCapacity - m_nUsed < a_nLength || m_bFailed) {
            return MakeRoom(a_nLength);
        }
        char* p = m_pBuffer.get() + m_nUsed;
        m_nUsed += a_nLength;
        return p;
    }
    char* MakeRoom(size_t a_nLength);
    bool Drain();

    std::unique_ptr<char[]> m_pBuffer;
    size_t m_nCapacity;
    size_t m_nUsed = 0;
    int64_t m_nHanded = 0;
    bool m_bFailed = false;
    Output m_pOutput;
    void* m_pContext;
};

// The whole debug information of one compiled script, in file order. The compiler fills it after
// relocation (only relocated variables and lines, in their final order) and writes it; the
// debugger reads it back.
class CScriptDebugInfo {
public:
    CScriptDebugInfo() = default;
    CScriptDebugInfo(const CScriptDebugInfo&) = default;
    CScriptDebugInfo& operator=(const CScriptDebugInfo&) = default;

    void Clear();

    // ---- Writing ----
    // The size the compiler reserves before writing: 49, plus per file its name length + 5, per
    // structure its name length + 6 and per field the field name length + 10, per function its
    // name length + 31 and 9 per parameter, per variable its name length + 36, 30 per line. It is
    // a guide for the buffer, not a bound: type texts and wide numbers can exceed it.
    int64_t EstimateSize() const;
    // The exact number of bytes Write produces (without a terminator).
    int64_t GetTextSize() const;
    // Writes the text into the buffer followed by a terminating zero. The byte count without the
    // terminator, or -1 when it does not fit in a_nCapacity bytes (nothing usable is written).
    int64_t Write(char* r_pBuffer, int64_t a_nCapacity) const;
    // The same into a text (empty on an allocation failure).
    CTavString WriteText() const;
    // The same through a writer, record by record.
    void WriteTo(CScriptDebugTextWriter& r_writer) const;

    // ---- Reading ----
    // The header check: bytes 0-4 "NDB V", byte 6 '.', and version 10 x digit(5) + digit(7) equal
    // to 10, where only '1'..'9' count as digits (any other byte counts 0). 1 or 0.
    static int32_t CheckHeader(const char* a_pText, int64_t a_nSize);
    // Builds the tables from the text, replacing what was held. The first line is skipped; a line
    // with too few items, a negative count, a number that does not fit its field or a name longer
    // than ndb::kMaxTextLength fails the parse (0, tables left empty). A text that ends before the
    // counts promise stops with what was read (1).
    int32_t Read(const char* a_pText, int64_t a_nSize);

    // Every address that is not -1 moved by a_nDelta (the debugger turns code addresses into
    // instruction pointers with -13). Stack locations stay.
    void MoveAddresses(int32_t a_nDelta);

    CTavArrayList<CScriptDebugFile> m_lFiles;
    CTavArrayList<CScriptDebugStructure> m_lStructures;
    CTavArrayList<CScriptDebugFunction> m_lFunctions;
    CTavArrayList<CScriptDebugVariable> m_lVariables;
    CTavArrayList<CScriptDebugLine> m_lLines;
};
