#include "scriptvm/ndbformat.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

// The two characters of every byte value in lower-case hex ("00".."ff") and of every number
// below 100 in decimal ("00".."99"): a debug file holds tens of thousands of fixed-width fields,
// and a table turns each pair of digits into one two-byte copy.
struct CNDBDigitTables {
    char m_aHex[512];
    char m_aDecimal[200];
};

constexpr CNDBDigitTables MakeDigitTables()
{
    CNDBDigitTables l_tables{};
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
        l_tables.m_aHex[2 * i] = kHex[i >> 4];
        l_tables.m_aHex[2 * i + 1] = kHex[i & 15];
    }
    for (int i = 0; i < 100; ++i) {
        l_tables.m_aDecimal[2 * i] = static_cast<char>('0' + i / 10);
        l_tables.m_aDecimal[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return l_tables;
}

constexpr CNDBDigitTables kDigits = MakeDigitTables();

// Eight lower-case hex digits, as "%08x" prints them.
inline void NDBPutHex8(char* r_pText, uint32_t a_nValue)
{
    std::memcpy(r_pText, kDigits.m_aHex + 2 * (a_nValue >> 24), 2);
    std::memcpy(r_pText + 2, kDigits.m_aHex + 2 * ((a_nValue >> 16) & 0xFFu), 2);
    std::memcpy(r_pText + 4, kDigits.m_aHex + 2 * ((a_nValue >> 8) & 0xFFu), 2);
    std::memcpy(r_pText + 6, kDigits.m_aHex + 2 * (a_nValue & 0xFFu), 2);
}

// The two decimal digits of a number from 0 to 99.
inline void NDBPutDecimal2(char* r_pText, uint32_t a_nValue)
{
    std::memcpy(r_pText, kDigits.m_aDecimal + 2 * a_nValue, 2);
}

// "%0Nd" into the end of a 16-byte field: the sign first, then the digits padded with zeros to
// N characters in all. Answers where the text starts in the field.
inline size_t NDBFormatDecimal(char (&r_aText)[16], int32_t a_nValue, int a_nWidth)
{
    size_t l_nPosition = sizeof(r_aText);
    const bool l_bNegative = a_nValue < 0;
    uint32_t l_nMagnitude = l_bNegative ? 0u - static_cast<uint32_t>(a_nValue) : static_cast<uint32_t>(a_nValue);
    do {
        r_aText[--l_nPosition] = static_cast<char>('0' + l_nMagnitude % 10);
        l_nMagnitude /= 10;
    } while (l_nMagnitude != 0);
    const int l_nDigitsWidth = a_nWidth - (l_bNegative ? 1 : 0);
    while (static_cast<int>(sizeof(r_aText) - l_nPosition) < l_nDigitsWidth) {
        r_aText[--l_nPosition] = '0';
    }
    if (l_bNegative) {
        r_aText[--l_nPosition] = '-';
    }
    return l_nPosition;
}

// The line record's fixed widths hold the file and line number (every line of a real script).
constexpr int64_t kNDBLineLength = 30;

inline bool NDBLineFits(int32_t a_nFile, int32_t a_nLine)
{
    return a_nFile >= 0 && a_nFile <= 99 && a_nLine >= 0 && a_nLine <= 9999999;
}

// "l%02d %07d %08x %08x\n", 30 bytes, for values NDBLineFits accepts.
inline void NDBFormatLine(char* p, int32_t a_nFile, int32_t a_nLine, uint32_t a_nStart, uint32_t a_nEnd)
{
    p[0] = 'l';
    NDBPutDecimal2(p + 1, static_cast<uint32_t>(a_nFile));
    p[3] = ' ';
    // Seven digits: one, then three pairs.
    uint32_t l_nLine = static_cast<uint32_t>(a_nLine);
    NDBPutDecimal2(p + 9, l_nLine % 100);
    l_nLine /= 100;
    NDBPutDecimal2(p + 7, l_nLine % 100);
    l_nLine /= 100;
    NDBPutDecimal2(p + 5, l_nLine % 100);
    p[4] = static_cast<char>('0' + l_nLine / 100);
    p[11] = ' ';
    NDBPutHex8(p + 12, a_nStart);
    p[20] = ' ';
    NDBPutHex8(p + 21, a_nEnd);
    p[29] = '\n';
}

// "v %08x %08x %08x %s %s\n": NDBVariableLength bytes.
inline size_t NDBVariableLength(size_t a_nType, size_t a_nName)
{
    return 2 + 27 + a_nType + 1 + a_nName + 1;
}

inline void NDBFormatVariable(char* p, uint32_t a_nStart, uint32_t a_nEnd, uint32_t a_nLocation, const char* a_pType,
                              size_t a_nType, const char* a_pName, size_t a_nName)
{
    p[0] = 'v';
    p[1] = ' ';
    NDBPutHex8(p + 2, a_nStart);
    p[10] = ' ';
    NDBPutHex8(p + 11, a_nEnd);
    p[19] = ' ';
    NDBPutHex8(p + 20, a_nLocation);
    p[28] = ' ';
    p += 29;
    std::memcpy(p, a_pType, a_nType);
    p += a_nType;
    *p++ = ' ';
    std::memcpy(p, a_pName, a_nName);
    p[a_nName] = '\n';
}

// "fp %s\n": 3 + the type + 1 bytes.
inline void NDBFormatParameter(char* p, const char* a_pType, size_t a_nType)
{
    p[0] = 'f';
    p[1] = 'p';
    p[2] = ' ';
    std::memcpy(p + 3, a_pType, a_nType);
    p[3 + a_nType] = '\n';
}

// Appends records to a caller's buffer, or only counts them when there is none, field by field
// without a formatter (the fields are few and fixed: decimal with zero padding, 8-digit hex,
// characters and texts, each written exactly as printf's "%0Nd", "%08x", "%c" and "%s" would).
}  // namespace

// The fields and the one-step records of both sinks, written through the sink's own Bytes (a
// piece of a record) and Place (the room for a whole record, or null where it is not written).
template <class Sink>
class CNDBFields {
public:
    Sink& Char(char a_c) { return Self().Bytes(&a_c, 1); }

    // The text up to its first zero byte, as "%s" prints it.
    Sink& Text(const char* a_pText) { return Self().Bytes(a_pText, std::strlen(a_pText)); }

    // "%0Nd"
    Sink& Decimal(int32_t a_nValue, int a_nWidth)
    {
        char l_aText[16];
        const size_t l_nPosition = NDBFormatDecimal(l_aText, a_nValue, a_nWidth);
        return Self().Bytes(l_aText + l_nPosition, sizeof(l_aText) - l_nPosition);
    }

    // "%08x"
    Sink& Hex(uint32_t a_nValue)
    {
        char l_aText[8];
        NDBPutHex8(l_aText, a_nValue);
        return Self().Bytes(l_aText, sizeof(l_aText));
    }

    // A line record in one step, for the values the fixed widths hold; false for the others,
    // which go field by field.
    bool Line(int32_t a_nFile, int32_t a_nLine, uint32_t a_nStart, uint32_t a_nEnd)
    {
        if (!NDBLineFits(a_nFile, a_nLine)) {
            return false;
        }
        if (char* p = Self().Place(kNDBLineLength); p != nullptr) {
            NDBFormatLine(p, a_nFile, a_nLine, a_nStart, a_nEnd);
        }
        return true;
    }

    // A variable record in one step: its length is known once the two texts are measured, so
    // room is asked once for the whole record.
    void Variable(uint32_t a_nStart, uint32_t a_nEnd, uint32_t a_nLocation, const char* a_pType, const char* a_pName)
    {
        const size_t l_nType = std::strlen(a_pType);
        const size_t l_nName = std::strlen(a_pName);
        if (char* p = Self().Place(NDBVariableLength(l_nType, l_nName)); p != nullptr) {
            NDBFormatVariable(p, a_nStart, a_nEnd, a_nLocation, a_pType, l_nType, a_pName, l_nName);
        }
    }

    // A parameter record "fp %s\n" in one step.
    void Parameter(const char* a_pType)
    {
        const size_t l_nType = std::strlen(a_pType);
        if (char* p = Self().Place(3 + l_nType + 1); p != nullptr) {
            NDBFormatParameter(p, a_pType, l_nType);
        }
    }

private:
    Sink& Self() { return static_cast<Sink&>(*this); }
};

namespace {

// A record goes in whole or not at all: once one does not fit, the text ends before it and the
// sink stays failed.
class CNDBSink : public CNDBFields<CNDBSink> {
public:
    CNDBSink(char* a_pBuffer, int64_t a_nCapacity) : m_pBuffer(a_pBuffer), m_nCapacity(a_nCapacity) {}

    CNDBSink& Begin()
    {
        m_nRecord = m_nSize;
        return *this;
    }

    CNDBSink& Bytes(const char* a_pText, size_t a_nLength)
    {
        if (m_bFailed) {
            return *this;
        }
        if (m_pBuffer == nullptr) {
            m_nSize += static_cast<int64_t>(a_nLength);
            return *this;
        }
        // Room for the terminator too, as for a formatted record.
        if (static_cast<int64_t>(a_nLength) + 1 > m_nCapacity - m_nSize) {
            m_pBuffer[m_nRecord] = '\0';
            m_bFailed = true;
            return *this;
        }
        std::memcpy(m_pBuffer + m_nSize, a_pText, a_nLength);
        m_nSize += static_cast<int64_t>(a_nLength);
        return *this;
    }

    using CNDBFields<CNDBSink>::Text;
    CNDBSink& Text(const CTavString& a_sText) { return Text(a_sText.CStr()); }

    // Room for a whole record of a_nLength bytes, ended by a terminator; null when it is only
    // counted, or when it does not fit.
    char* Place(size_t a_nLength)
    {
        char* p = Room(static_cast<int64_t>(a_nLength));
        if (p != nullptr) {
            p[a_nLength] = '\0';
        }
        return p;
    }

    void End()
    {
        if (!m_bFailed && m_pBuffer != nullptr) {
            m_pBuffer[m_nSize] = '\0';
        }
    }

    int64_t Result() const { return m_bFailed ? -1 : m_nSize; }

private:
    // Where a record of a_nLength bytes goes, with room for a terminator after it; null when it is
    // only counted, or when it does not fit (the text then ends before it and the sink fails).
    char* Room(int64_t a_nLength)
    {
        if (m_bFailed) {
            return nullptr;
        }
        if (m_pBuffer == nullptr) {
            m_nSize += a_nLength;
            return nullptr;
        }
        if (m_nSize + a_nLength + 1 > m_nCapacity) {
            m_pBuffer[m_nSize] = '\0';
            m_bFailed = true;
            return nullptr;
        }
        char* p = m_pBuffer + m_nSize;
        m_nSize += a_nLength;
        return p;
    }

    char* m_pBuffer;
    int64_t m_nCapacity;
    int64_t m_nSize = 0;
    int64_t m_nRecord = 0;
    bool m_bFailed = false;
};

// -1 prints as ffffffff, as the reader's %x gives it back.
uint32_t AsHex(int32_t a_nValue)
{
    return static_cast<uint32_t>(a_nValue);
}

// The records, the same for every sink.
template <class Sink>
void PutHeader(Sink& a_sink, int32_t a_nFiles, int32_t a_nStructures, int32_t a_nFunctions, int32_t a_nVariables,
               int32_t a_nLines)
{
    a_sink.Begin().Text(ndb::kMagic).Char('\n').End();
    a_sink.Begin()
        .Decimal(a_nFiles, 7).Char(' ')
        .Decimal(a_nStructures, 7).Char(' ')
        .Decimal(a_nFunctions, 7).Char(' ')
        .Decimal(a_nVariables, 7).Char(' ')
        .Decimal(a_nLines, 7).Char('\n')
        .End();
}

// A file's number has two digits, as the reader takes it: a table of more than 100 files (read
// from a text, never a compiler's) numbers them on from 00, so that each line reads back as written.
template <class Sink>
void PutFile(Sink& a_sink, int32_t a_nIndex, bool a_bCompiledScript, const char* a_pName)
{
    a_sink.Begin().Char(a_bCompiledScript ? 'N' : 'n').Decimal(a_nIndex % 100, 2).Char(' ').Text(a_pName).Char('\n').End();
}

template <class Sink>
void PutStructure(Sink& a_sink, int32_t a_nFields, const char* a_pName)
{
    a_sink.Begin().Bytes("s ", 2).Decimal(a_nFields, 2).Char(' ').Text(a_pName).Char('\n').End();
}

template <class Sink>
void PutField(Sink& a_sink, const char* a_pType, const char* a_pName)
{
    a_sink.Begin().Bytes("sf ", 3).Text(a_pType).Char(' ').Text(a_pName).Char('\n').End();
}

template <class Sink>
void PutFunction(Sink& a_sink, int32_t a_nStart, int32_t a_nEnd, int32_t a_nParameters, const char* a_pReturnType,
                 const char* a_pName)
{
    a_sink.Begin()
        .Bytes("f ", 2).Hex(AsHex(a_nStart)).Char(' ')
        .Hex(AsHex(a_nEnd)).Char(' ')
        .Decimal(a_nParameters, 3).Char(' ')
        .Text(a_pReturnType).Char(' ')
        .Text(a_pName).Char('\n')
        .End();
}

template <class Sink>
void PutLine(Sink& a_sink, int32_t a_nFile, int32_t a_nLine, int32_t a_nStart, int32_t a_nEnd)
{
    if (a_sink.Line(a_nFile, a_nLine, AsHex(a_nStart), AsHex(a_nEnd))) {
        return;
    }
    a_sink.Begin()
        .Char('l').Decimal(a_nFile, 2).Char(' ')
        .Decimal(a_nLine, 7).Char(' ')
        .Hex(AsHex(a_nStart)).Char(' ')
        .Hex(AsHex(a_nEnd)).Char('\n')
        .End();
}

template <class Sink>
void WriteAll(const CScriptDebugInfo& a_info, Sink& a_sink)
{
    PutHeader(a_sink, a_info.m_lFiles.num, a_info.m_lStructures.num, a_info.m_lFunctions.num, a_info.m_lVariables.num,
              a_info.m_lLines.num);
    for (int32_t i = 0; i < a_info.m_lFiles.num; ++i) {
        const CScriptDebugFile& l_file = a_info.m_lFiles.element[i];
        PutFile(a_sink, i, l_file.m_bCompiledScript != 0, l_file.m_sName.CStr());
    }
    for (int32_t i = 0; i < a_info.m_lStructures.num; ++i) {
        const CScriptDebugStructure& l_struct = a_info.m_lStructures.element[i];
        PutStructure(a_sink, l_struct.m_lFields.num, l_struct.m_sName.CStr());
        for (int32_t j = 0; j < l_struct.m_lFields.num; ++j) {
            const CScriptDebugField& l_field = l_struct.m_lFields.element[j];
            PutField(a_sink, l_field.m_sType.CStr(), l_field.m_sName.CStr());
        }
    }
    for (int32_t i = 0; i < a_info.m_lFunctions.num; ++i) {
        const CScriptDebugFunction& l_func = a_info.m_lFunctions.element[i];
        PutFunction(a_sink, l_func.m_nStart, l_func.m_nEnd, l_func.m_lParameterTypes.num, l_func.m_sReturnType.CStr(),
                    l_func.m_sName.CStr());
        for (int32_t j = 0; j < l_func.m_lParameterTypes.num; ++j) {
            a_sink.Parameter(l_func.m_lParameterTypes.element[j].CStr());
        }
    }
    for (int32_t i = 0; i < a_info.m_lVariables.num; ++i) {
        const CScriptDebugVariable& l_var = a_info.m_lVariables.element[i];
        a_sink.Variable(AsHex(l_var.m_nStart), AsHex(l_var.m_nEnd), AsHex(l_var.m_nLocation), l_var.m_sType.CStr(),
                        l_var.m_sName.CStr());
    }
    for (int32_t i = 0; i < a_info.m_lLines.num; ++i) {
        const CScriptDebugLine& l_line = a_info.m_lLines.element[i];
        PutLine(a_sink, l_line.m_nFile, l_line.m_nLine, l_line.m_nStart, l_line.m_nEnd);
    }
}

}  // namespace

// The writer's records as a sink: every record goes into the writer's buffer, which is handed on
// whenever the next record would not fit.
class CNDBStreamSink : public CNDBFields<CNDBStreamSink> {
public:
    explicit CNDBStreamSink(CScriptDebugTextWriter& r_writer) : m_writer(r_writer) {}

    CNDBStreamSink& Begin() { return *this; }
    void End() {}

    CNDBStreamSink& Bytes(const char* a_pText, size_t a_nLength)
    {
        char* p = m_writer.Room(a_nLength);
        if (p != nullptr) {
            std::memcpy(p, a_pText, a_nLength);
        }
        return *this;
    }

    char* Place(size_t a_nLength) { return m_writer.Room(a_nLength); }

private:
    CScriptDebugTextWriter& m_writer;
};

CScriptDebugTextWriter::CScriptDebugTextWriter(Output a_pOutput, void* a_pContext, size_t a_nBufferSize)
    : m_nCapacity(std::max<size_t>(a_nBufferSize, 1)), m_pOutput(a_pOutput), m_pContext(a_pContext)
{
    // Not cleared: only the bytes the records write are handed on.
    m_pBuffer.reset(new (std::nothrow) char[m_nCapacity]);
    m_bFailed = m_pBuffer == nullptr || m_pOutput == nullptr;
}

CScriptDebugTextWriter::~CScriptDebugTextWriter() = default;

bool CScriptDebugTextWriter::Drain()
{
    if (!m_bFailed && m_nUsed != 0) {
        m_bFailed = !m_pOutput(m_pContext, m_pBuffer.get(), m_nUsed);
        m_nHanded += static_cast<int64_t>(m_nUsed);
    }
    m_nUsed = 0;
    return !m_bFailed;
}

char* CScriptDebugTextWriter::MakeRoom(size_t a_nLength)
{
    if (!Drain()) {
        return nullptr;
    }
    if (a_nLength > m_nCapacity) {
        // A record longer than the buffer (only a hand-made table's names are that long).
        std::unique_ptr<char[]> l_pLarger(new (std::nothrow) char[a_nLength]);
        if (l_pLarger == nullptr) {
            m_bFailed = true;
            return nullptr;
        }
        m_pBuffer = std::move(l_pLarger);
        m_nCapacity = a_nLength;
    }
    m_nUsed = a_nLength;
    return m_pBuffer.get();
}

void CScriptDebugTextWriter::Header(int32_t a_nFiles, int32_t a_nStructures, int32_t a_nFunctions, int32_t a_nVariables,
                                    int32_t a_nLines)
{
    CNDBStreamSink l_sink(*this);
    PutHeader(l_sink, a_nFiles, a_nStructures, a_nFunctions, a_nVariables, a_nLines);
}

void CScriptDebugTextWriter::File(int32_t a_nIndex, bool a_bCompiledScript, const char* a_pName)
{
    CNDBStreamSink l_sink(*this);
    PutFile(l_sink, a_nIndex, a_bCompiledScript, a_pName);
}

void CScriptDebugTextWriter::Structure(int32_t a_nFields, const char* a_pName)
{
    CNDBStreamSink l_sink(*this);
    PutStructure(l_sink, a_nFields, a_pName);
}

void CScriptDebugTextWriter::Field(const char* a_pType, const char* a_pName)
{
    CNDBStreamSink l_sink(*this);
    PutField(l_sink, a_pType, a_pName);
}

void CScriptDebugTextWriter::Function(int32_t a_nStart, int32_t a_nEnd, int32_t a_nParameters, const char* a_pReturnType,
                                      const char* a_pName)
{
    CNDBStreamSink l_sink(*this);
    PutFunction(l_sink, a_nStart, a_nEnd, a_nParameters, a_pReturnType, a_pName);
}

void CScriptDebugTextWriter::Parameter(const char* a_pType)
{
    CNDBStreamSink(*this).Parameter(a_pType);
}

void CScriptDebugTextWriter::Variable(int32_t a_nStart, int32_t a_nEnd, int32_t a_nLocation, const char* a_pType,
                                      const char* a_pName)
{
    CNDBStreamSink(*this).Variable(AsHex(a_nStart), AsHex(a_nEnd), AsHex(a_nLocation), a_pType, a_pName);
}

void CScriptDebugTextWriter::Line(int32_t a_nFile, int32_t a_nLine, int32_t a_nStart, int32_t a_nEnd)
{
    // Nearly every record of a debug file is a line of a real script: straight into the buffer.
    if (NDBLineFits(a_nFile, a_nLine) && m_nCapacity - m_nUsed >= static_cast<size_t>(kNDBLineLength) && !m_bFailed) {
        NDBFormatLine(m_pBuffer.get() + m_nUsed, a_nFile, a_nLine, AsHex(a_nStart), AsHex(a_nEnd));
        m_nUsed += static_cast<size_t>(kNDBLineLength);
        return;
    }
    CNDBStreamSink l_sink(*this);
    PutLine(l_sink, a_nFile, a_nLine, a_nStart, a_nEnd);
}

bool CScriptDebugTextWriter::Finish()
{
    return Drain();
}

void CScriptDebugInfo::WriteTo(CScriptDebugTextWriter& r_writer) const
{
    CNDBStreamSink l_sink(r_writer);
    WriteAll(*this, l_sink);
}

namespace {

// ---- Reading ------------------------------------------------------------------------------------

// Hands out the lines of the text: a line ends at a line feed or carriage return, and the run of
// line ends after it (blank lines included) is skipped.
class CNDBLines {
public:
    CNDBLines(const char* a_pText, int64_t a_nSize) : m_pText(a_pText), m_nSize(a_nSize) {}

    bool Next(const char*& r_pLine, int64_t& r_nLength)
    {
        if (m_nPosition >= m_nSize) {
            return false;
        }
        const int64_t l_nStart = m_nPosition;
        while (m_nPosition < m_nSize && m_pText[m_nPosition] != '\n' && m_pText[m_nPosition] != '\r') {
            ++m_nPosition;
        }
        r_pLine = m_pText + l_nStart;
        r_nLength = m_nPosition - l_nStart;
        while (m_nPosition < m_nSize && (m_pText[m_nPosition] == '\n' || m_pText[m_nPosition] == '\r')) {
            ++m_nPosition;
        }
        return true;
    }

private:
    const char* m_pText;
    int64_t m_nSize;
    int64_t m_nPosition = 0;
};

bool IsSpace(char a_c)
{
    return a_c == ' ' || a_c == '\t' || a_c == '\v' || a_c == '\f';
}

int HexDigit(char a_c)
{
    if (a_c >= '0' && a_c <= '9') {
        return a_c - '0';
    }
    if (a_c >= 'a' && a_c <= 'f') {
        return a_c - 'a' + 10;
    }
    if (a_c >= 'A' && a_c <= 'F') {
        return a_c - 'A' + 10;
    }
    return -1;
}

// Reads the items of one line the way the formatted scan of the original format reads them (a
// character item takes any byte; number and text items skip blanks first), but with widths and
// ranges enforced and independent of the process locale. Every read answers false on failure.
class CNDBLineScanner {
public:
    CNDBLineScanner(const char* a_pLine, int64_t a_nLength) : m_pLine(a_pLine), m_nLength(a_nLength) {}

    bool Char()
    {
        if (m_nPosition >= m_nLength) {
            return false;
        }
        ++m_nPosition;
        return true;
    }

    // A decimal number with an optional sign, at most a_nWidth characters (sign included, 0 for
    // no limit beyond the int32 range).
    bool Decimal(int32_t& r_nValue, int a_nWidth = 0)
    {
        SkipBlanks();
        const int64_t l_nLimit = a_nWidth > 0 ? m_nPosition + a_nWidth : m_nLength;
        const int64_t l_nEnd = l_nLimit < m_nLength ? l_nLimit : m_nLength;
        bool l_bNegative = false;
        if (m_nPosition < l_nEnd && (m_pLine[m_nPosition] == '-' || m_pLine[m_nPosition] == '+')) {
            l_bNegative = m_pLine[m_nPosition] == '-';
            ++m_nPosition;
        }
        int64_t l_nValue = 0;
        int l_nDigits = 0;
        while (m_nPosition < l_nEnd && m_pLine[m_nPosition] >= '0' && m_pLine[m_nPosition] <= '9') {
            l_nValue = l_nValue * 10 + (m_pLine[m_nPosition] - '0');
            if (l_nValue > 0x80000000LL) {
                return false;
            }
            ++m_nPosition;
            ++l_nDigits;
        }
        if (l_nDigits == 0) {
            return false;
        }
        if (l_bNegative) {
            l_nValue = -l_nValue;
        }
        if (l_nValue > INT32_MAX || l_nValue < INT32_MIN) {
            return false;
        }
        r_nValue = static_cast<int32_t>(l_nValue);
        return true;
    }

    // A hexadecimal number of at most 8 digits (an optional sign and "0x" prefix as a formatted
    // scan accepts them); its 32 bits are the value, so ffffffff is -1.
    bool Hex(int32_t& r_nValue)
    {
        SkipBlanks();
        bool l_bNegative = false;
        if (m_nPosition < m_nLength && (m_pLine[m_nPosition] == '-' || m_pLine[m_nPosition] == '+')) {
            l_bNegative = m_pLine[m_nPosition] == '-';
            ++m_nPosition;
        }
        if (m_nPosition + 2 < m_nLength && m_pLine[m_nPosition] == '0' &&
            (m_pLine[m_nPosition + 1] == 'x' || m_pLine[m_nPosition + 1] == 'X') && HexDigit(m_pLine[m_nPosition + 2]) >= 0) {
            m_nPosition += 2;
        }
        uint32_t l_nValue = 0;
        int l_nDigits = 0;
        while (m_nPosition < m_nLength && HexDigit(m_pLine[m_nPosition]) >= 0) {
            if (l_nDigits == 8) {
                return false;  // wider than the field can hold
            }
            l_nValue = (l_nValue << 4) | static_cast<uint32_t>(HexDigit(m_pLine[m_nPosition]));
            ++m_nPosition;
            ++l_nDigits;
        }
        if (l_nDigits == 0) {
            return false;
        }
        if (l_bNegative) {
            l_nValue = 0u - l_nValue;
        }
        r_nValue = static_cast<int32_t>(l_nValue);
        return true;
    }

    // A run of non-blank characters, at most ndb::kMaxTextLength of them.
    bool Word(CTavString& r_sText)
    {
        SkipBlanks();
        const int64_t l_nStart = m_nPosition;
        while (m_nPosition < m_nLength && !IsSpace(m_pLine[m_nPosition])) {
            ++m_nPosition;
        }
        const int64_t l_nLength = m_nPosition - l_nStart;
        if (l_nLength == 0 || l_nLength > ndb::kMaxTextLength) {
            return false;
        }
        r_sText = CTavString(m_pLine + l_nStart, static_cast<int>(l_nLength));
        return r_sText.GetLength() == l_nLength;  // an embedded zero byte is not a name
    }

private:
    void SkipBlanks()
    {
        while (m_nPosition < m_nLength && IsSpace(m_pLine[m_nPosition])) {
            ++m_nPosition;
        }
    }

    const char* m_pLine;
    int64_t m_nLength;
    int64_t m_nPosition = 0;
};

int32_t HeaderDigit(char a_c)
{
    return (a_c >= '1' && a_c <= '9') ? a_c - '0' : 0;
}

// Result of reading one table: go on, the text ended (keep what was read), or invalid.
enum class ReadStatus { More, Ended, Invalid };

}  // namespace

void CScriptDebugInfo::Clear()
{
    m_lFiles.SetSize(0);
    m_lStructures.SetSize(0);
    m_lFunctions.SetSize(0);
    m_lVariables.SetSize(0);
    m_lLines.SetSize(0);
}

int64_t CScriptDebugInfo::EstimateSize() const
{
    int64_t l_nSize = 49;
    for (int32_t i = 0; i < m_lFiles.num; ++i) {
        l_nSize += m_lFiles.element[i].m_sName.GetLength() + 5;
    }
    for (int32_t i = 0; i < m_lStructures.num; ++i) {
        const CScriptDebugStructure& l_struct = m_lStructures.element[i];
        l_nSize += l_struct.m_sName.GetLength() + 6;
        for (int32_t j = 0; j < l_struct.m_lFields.num; ++j) {
            l_nSize += l_struct.m_lFields.element[j].m_sName.GetLength() + 10;
        }
    }
    for (int32_t i = 0; i < m_lFunctions.num; ++i) {
        l_nSize += m_lFunctions.element[i].m_sName.GetLength() + 31 + 9LL * m_lFunctions.element[i].m_lParameterTypes.num;
    }
    for (int32_t i = 0; i < m_lVariables.num; ++i) {
        l_nSize += m_lVariables.element[i].m_sName.GetLength() + 36;
    }
    l_nSize += 30LL * m_lLines.num;
    return l_nSize;
}

int64_t CScriptDebugInfo::GetTextSize() const
{
    CNDBSink l_counter(nullptr, 0);
    WriteAll(*this, l_counter);
    return l_counter.Result();
}

int64_t CScriptDebugInfo::Write(char* r_pBuffer, int64_t a_nCapacity) const
{
    if (r_pBuffer == nullptr || a_nCapacity < 1) {
        return -1;
    }
    r_pBuffer[0] = '\0';
    CNDBSink l_sink(r_pBuffer, a_nCapacity);
    WriteAll(*this, l_sink);
    return l_sink.Result();
}

CTavString CScriptDebugInfo::WriteText() const
{
    const int64_t l_nSize = GetTextSize();
    if (l_nSize < 0 || l_nSize >= INT32_MAX) {
        return CTavString();
    }
    char* l_pBuffer = new (std::nothrow) char[l_nSize + 1];
    if (l_pBuffer == nullptr) {
        return CTavString();
    }
    CTavString l_sText;
    if (Write(l_pBuffer, l_nSize + 1) == l_nSize) {
        l_sText = CTavString(l_pBuffer, static_cast<int>(l_nSize));
    }
    delete[] l_pBuffer;
    return l_sText;
}

int32_t CScriptDebugInfo::CheckHeader(const char* a_pText, int64_t a_nSize)
{
    if (a_pText == nullptr || a_nSize < 8) {
        return 0;
    }
    if (a_pText[0] != 'N' || a_pText[1] != 'D' || a_pText[2] != 'B' || a_pText[3] != ' ' || a_pText[4] != 'V' ||
        a_pText[6] != '.') {
        return 0;
    }
    return 10 * HeaderDigit(a_pText[5]) + HeaderDigit(a_pText[7]) == 10 ? 1 : 0;
}

int32_t CScriptDebugInfo::Read(const char* a_pText, int64_t a_nSize)
{
    Clear();
    if (a_pText == nullptr || a_nSize < 0) {
        return 0;
    }
    CNDBLines l_lines(a_pText, a_nSize);
    const char* l_pLine = nullptr;
    int64_t l_nLength = 0;

    // Each step takes the next line and scans it; a missing line ends the whole read with what
    // is there, a line that does not scan makes the text invalid.
    auto l_fail = [this]() {
        Clear();
        return 0;
    };

    if (!l_lines.Next(l_pLine, l_nLength)) {
        return 1;  // the header line is skipped unread
    }
    if (!l_lines.Next(l_pLine, l_nLength)) {
        return 1;
    }
    int32_t l_anCounts[5] = {};
    {
        CNDBLineScanner l_scan(l_pLine, l_nLength);
        for (int32_t& l_nCount : l_anCounts) {
            if (!l_scan.Decimal(l_nCount) || l_nCount < 0) {
                return l_fail();
            }
        }
    }
    const int32_t l_nFiles = l_anCounts[0];
    const int32_t l_nStructures = l_anCounts[1];
    const int32_t l_nFunctions = l_anCounts[2];
    const int32_t l_nVariables = l_anCounts[3];
    const int32_t l_nLines = l_anCounts[4];

    // Files: "%c%c%c %s".
    for (int32_t i = 0; i < l_nFiles; ++i) {
        if (!l_lines.Next(l_pLine, l_nLength)) {
            return 1;
        }
        CNDBLineScanner l_scan(l_pLine, l_nLength);
        CScriptDebugFile l_file;
        l_file.m_bCompiledScript = l_nLength > 0 && l_pLine[0] == 'N' ? 1 : 0;
        if (!l_scan.Char() || !l_scan.Char() || !l_scan.Char() || !l_scan.Word(l_file.m_sName)) {
            return l_fail();
        }
        m_lFiles.Add(l_file);
    }

    // Structures: "%c %d %s", then per field "%c%c %s %s".
    for (int32_t i = 0; i < l_nStructures; ++i) {
        if (!l_lines.Next(l_pLine, l_nLength)) {
            return 1;
        }
        CNDBLineScanner l_scan(l_pLine, l_nLength);
        CScriptDebugStructure l_struct;
        int32_t l_nFields = 0;
        if (!l_scan.Char() || !l_scan.Decimal(l_nFields) || l_nFields < 0 || !l_scan.Word(l_struct.m_sName)) {
            return l_fail();
        }
        bool l_bEnded = false;
        for (int32_t j = 0; j < l_nFields; ++j) {
            if (!l_lines.Next(l_pLine, l_nLength)) {
                l_bEnded = true;
                break;
            }
            CNDBLineScanner l_fieldScan(l_pLine, l_nLength);
            CScriptDebugField l_field;
            if (!l_fieldScan.Char() || !l_fieldScan.Char() || !l_fieldScan.Word(l_field.m_sType) ||
                !l_fieldScan.Word(l_field.m_sName)) {
                return l_fail();
            }
            l_struct.m_lFields.Add(l_field);
        }
        m_lStructures.Add(l_struct);
        if (l_bEnded) {
            return 1;
        }
    }

    // Functions: "%c %x %x %d %s %s", then per parameter "%c%c %s".
    for (int32_t i = 0; i < l_nFunctions; ++i) {
        if (!l_lines.Next(l_pLine, l_nLength)) {
            return 1;
        }
        CNDBLineScanner l_scan(l_pLine, l_nLength);
        CScriptDebugFunction l_func;
        int32_t l_nParameters = 0;
        if (!l_scan.Char() || !l_scan.Hex(l_func.m_nStart) || !l_scan.Hex(l_func.m_nEnd) ||
            !l_scan.Decimal(l_nParameters) || l_nParameters < 0 || !l_scan.Word(l_func.m_sReturnType) ||
            !l_scan.Word(l_func.m_sName)) {
            return l_fail();
        }
        bool l_bEnded = false;
        for (int32_t j = 0; j < l_nParameters; ++j) {
            if (!l_lines.Next(l_pLine, l_nLength)) {
                l_bEnded = true;
                break;
            }
            CNDBLineScanner l_paramScan(l_pLine, l_nLength);
            CTavString l_sType;
            if (!l_paramScan.Char() || !l_paramScan.Char() || !l_paramScan.Word(l_sType)) {
                return l_fail();
            }
            l_func.m_lParameterTypes.Add(l_sType);
        }
        m_lFunctions.Add(l_func);
        if (l_bEnded) {
            return 1;
        }
    }

    // Variables: "%c %x %x %x %s %s".
    for (int32_t i = 0; i < l_nVariables; ++i) {
        if (!l_lines.Next(l_pLine, l_nLength)) {
            return 1;
        }
        CNDBLineScanner l_scan(l_pLine, l_nLength);
        CScriptDebugVariable l_var;
        if (!l_scan.Char() || !l_scan.Hex(l_var.m_nStart) || !l_scan.Hex(l_var.m_nEnd) || !l_scan.Hex(l_var.m_nLocation) ||
            !l_scan.Word(l_var.m_sType) || !l_scan.Word(l_var.m_sName)) {
            return l_fail();
        }
        m_lVariables.Add(l_var);
    }

    // Lines: "%c%02d %d %x %x".
    for (int32_t i = 0; i < l_nLines; ++i) {
        if (!l_lines.Next(l_pLine, l_nLength)) {
            return 1;
        }
        CNDBLineScanner l_scan(l_pLine, l_nLength);
        CScriptDebugLine l_line;
        if (!l_scan.Char() || !l_scan.Decimal(l_line.m_nFile, 2) || !l_scan.Decimal(l_line.m_nLine) ||
            !l_scan.Hex(l_line.m_nStart) || !l_scan.Hex(l_line.m_nEnd)) {
            return l_fail();
        }
        m_lLines.Add(l_line);
    }
    return 1;
}

void CScriptDebugInfo::MoveAddresses(int32_t a_nDelta)
{
    auto l_move = [a_nDelta](int32_t& r_nAddress) {
        if (r_nAddress != ndb::kNoAddress) {
            r_nAddress = static_cast<int32_t>(static_cast<uint32_t>(r_nAddress) + static_cast<uint32_t>(a_nDelta));
        }
    };
    for (int32_t i = 0; i < m_lFunctions.num; ++i) {
        l_move(m_lFunctions.element[i].m_nStart);
        l_move(m_lFunctions.element[i].m_nEnd);
    }
    for (int32_t i = 0; i < m_lVariables.num; ++i) {
        l_move(m_lVariables.element[i].m_nStart);
        l_move(m_lVariables.element[i].m_nEnd);
    }
    for (int32_t i = 0; i < m_lLines.num; ++i) {
        l_move(m_lLines.element[i].m_nStart);
        l_move(m_lLines.element[i].m_nEnd);
    }
}
