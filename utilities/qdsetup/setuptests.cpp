/*
 * Judges measured values against rows of the table "qdsetup", fetches the message for each outcome
 * from the talk table, and lists program versions as directed by the table "qdsetup2".
 * EvaluateTest finds a row by label, compares in the way its type column names and returns a
 * result code; GetTestMessage takes the same label and that code to choose a text. Tables are
 * loaded anew in each call and released on return. Texts come through the shared g_pTlkTable and
 * are empty while it is null.
 */
#include "qdsetup/setuptests.h"

#include <climits>

#include "platform/os.h"
#include "platform/tlkformat.h"
#include "qdsetup/cpuinfo.h"
#include "qdvlauncher/system.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdv::setup {

namespace setuptests_detail {

// Changes only the letters a to z, whatever the locale; other bytes pass through, so accented
// letters still compare by case.
std::string Upper(std::string a_sText)
{
    for (char& l_c : a_sText) {
        if (l_c >= 'a' && l_c <= 'z') {
            l_c = static_cast<char>(l_c - 'a' + 'A');
        }
    }
    return a_sText;
}

bool LabelsMatch(const std::string& a_sLeft, const std::string& a_sRight)
{
    return Upper(a_sLeft) == Upper(a_sRight);
}

// A whole number: an optional sign and decimal digits, nothing else.
bool WholeNumber(const std::string& a_sText, int64_t& r_nValue)
{
    size_t l_nAt = 0;
    bool l_bNegative = false;
    if (l_nAt < a_sText.size() && (a_sText[l_nAt] == '+' || a_sText[l_nAt] == '-')) {
        l_bNegative = a_sText[l_nAt] == '-';
        ++l_nAt;
    }
    if (l_nAt >= a_sText.size()) {
        return false;
    }
    int64_t l_nValue = 0;
    for (; l_nAt < a_sText.size(); ++l_nAt) {
        const char l_c = a_sText[l_nAt];
        // The bound is tested before multiplying, so value * 10 + 9 cannot overflow. Numbers from
        // 9223372036854775800 upward are refused, which also means the negation below cannot
        // overflow.
        if (l_c < '0' || l_c > '9' || l_nValue > (INT64_MAX - 9) / 10) {
            return false;
        }
        l_nValue = l_nValue * 10 + (l_c - '0');
    }
    r_nValue = l_bNegative ? -l_nValue : l_nValue;
    return true;
}

TVersion VersionOrZero(const std::string& a_sText)
{
    TVersion l_version;
    l_version.Parse(a_sText);
    return l_version;
}

std::string Cell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    // Returned as a std::string, so the text outlives both l_sValue and the table.
    return l_sValue.CStr();
}

// The last row whose "label" equals the label ignoring case; -1 when none does.
int32_t FindRow(const C2DA& a_table, const std::string& a_sLabel)
{
    int32_t l_nFound = -1;
    for (int32_t l_nRow = 0; l_nRow < a_table.m_nNumRows; ++l_nRow) {
        if (LabelsMatch(Cell(a_table, l_nRow, "label"), a_sLabel)) {
            // The scan goes on after a match, so a later duplicate wins: the same label in rows 2
            // and 5 gives 5.
            l_nFound = l_nRow;
        }
    }
    return l_nFound;
}

// The table loaded for the length of one call, freed when the holder goes.
class LoadedTable {
public:
    explicit LoadedTable(const char* a_pName) : m_table(CResRef(a_pName))
    {
        m_bLoaded = m_table.Load2DArray() != 0;
    }
    ~LoadedTable() { m_table.Unload2DArray(); }
    // Not copyable, because the destructor of each copy would unload the table again.
    LoadedTable(const LoadedTable&) = delete;
    LoadedTable& operator=(const LoadedTable&) = delete;
    // The reference is valid only while the holder lives, so callers keep the holder in a named
    // local.
    const C2DA& Table() const { return m_table; }

private:
    C2DA m_table;
    bool m_bLoaded = false;
};

// True for a path that starts at the root or has ".." as a whole part: "a/../b" does, "a..b" does
// not. Empty text gives false. Only the text is examined, never the disk.
bool LeavesFolder(const std::string& a_sLocation)
{
    if (a_sLocation.empty() || a_sLocation.front() == '/') {
        return !a_sLocation.empty();
    }
    size_t l_nAt = 0;
    // With <=, the empty part after a trailing slash is still visited; l_nAt then moves past the
    // size and the loop ends.
    while (l_nAt <= a_sLocation.size()) {
        size_t l_nEnd = a_sLocation.find('/', l_nAt);
        if (l_nEnd == std::string::npos) {
            l_nEnd = a_sLocation.size();
        }
        if (a_sLocation.compare(l_nAt, l_nEnd - l_nAt, "..") == 0 && l_nEnd - l_nAt == 2) {
            return true;
        }
        l_nAt = l_nEnd + 1;
    }
    return false;
}

}  // namespace setuptests_detail

using namespace setuptests_detail;

std::string TalkText(int32_t a_nStrRef)
{
    // A reference of -1 stands for no text, which is the value the message functions start from.
    if (g_pTlkTable == nullptr || a_nStrRef == -1) {
        return std::string();
    }
    const CTavString l_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
    return qdv::forms::FormatTalkText(l_sText.CStr(), {});
}

// The type is matched ignoring case. A label without a row, or a type not handled below, gives a
// warning; kTestError comes only from a NUMBER row.
int32_t EvaluateTest(const std::string& a_sLabel, const std::string& a_sValue)
{
    const LoadedTable l_loaded("qdsetup");
    const C2DA& l_table = l_loaded.Table();
    const int32_t l_nRow = FindRow(l_table, a_sLabel);
    const std::string l_sType = Upper(Cell(l_table, l_nRow, "type"));
    const std::string l_sPass = Cell(l_table, l_nRow, "PassVal");
    const std::string l_sFail = Cell(l_table, l_nRow, "FailVal");
    const std::string l_sWarn = Cell(l_table, l_nRow, "WarnVal");
    if (l_nRow < 0) {
        return kTestWarn;
    }
    if (l_sType == "NUMBER") {
        int64_t l_nValue = 0;
        int64_t l_nPass = 0;
        int64_t l_nWarn = 0;
        // The table's own limits must be whole numbers too, so a blank or malformed cell gives an
        // error even when the measured value is fine.
        if (!WholeNumber(a_sValue, l_nValue) || !WholeNumber(l_sPass, l_nPass) || !WholeNumber(l_sWarn, l_nWarn)) {
            return kTestError;
        }
        // Higher is better, and FailVal plays no part. With PassVal 512 and WarnVal 256, 600
        // passes, 300 warns and 100 fails.
        return l_nValue >= l_nPass ? kTestPass : (l_nValue >= l_nWarn ? kTestWarn : kTestFail);
    }
    if (l_sType == "BOOLEAN") {
        const bool l_bValue = qdv::launcher::StrToBoolean(a_sValue);
        if (l_bValue == qdv::launcher::StrToBoolean(l_sPass)) {
            return kTestPass;
        }
        // A warning is possible only when PassVal and FailVal convert to the same truth value and
        // the measured one is the opposite.
        return l_bValue == qdv::launcher::StrToBoolean(l_sFail) ? kTestFail : kTestWarn;
    }
    if (l_sType == "VERSION") {
        const TVersion l_value = VersionOrZero(a_sValue);
        if (l_value >= VersionOrZero(l_sPass)) {
            return kTestPass;
        }
        // Uses the same two-step scale as NUMBER, but ordered by TVersion's comparison.
        return l_value >= VersionOrZero(l_sWarn) ? kTestWarn : kTestFail;
    }
    if (l_sType == "CSV") {
        const std::string l_sValue = Upper(a_sValue);
        // Needed before the searches: find locates empty text in any string, so an empty value
        // would otherwise always pass.
        if (l_sValue.empty()) {
            return kTestWarn;
        }
        // Searches the whole column text, ignoring case, so "beta" is found in "Alpha,Beta".
        // PassVal is tried first and wins when both columns contain the value.
        if (Upper(l_sPass).find(l_sValue) != std::string::npos) {
            return kTestPass;
        }
        return Upper(l_sFail).find(l_sValue) != std::string::npos ? kTestFail : kTestWarn;
    }
    return kTestWarn;
}

std::string GetTestMessage(const std::string& a_sLabel, int32_t a_nResult)
{
    int32_t l_nStrRef = -1;
    {
        // The enclosing block releases the table before TalkText runs; only the number is carried
        // out of it.
        const LoadedTable l_loaded("qdsetup");
        const C2DA& l_table = l_loaded.Table();
        const int32_t l_nRow = FindRow(l_table, a_sLabel);
        if (l_nRow < 0) {
            return std::string();
        }
        // Any code other than fail, warn or pass selects the error text.
        const char* l_pColumn = a_nResult == kTestFail   ? "FailStrRef"
                                : a_nResult == kTestWarn ? "WarnStrRef"
                                : a_nResult == kTestPass ? "PassStrRef"
                                                         : "ErrorStrRef";
        l_table.GetINTEntry(l_nRow, CTavString(l_pColumn), l_nStrRef);
    }
    return TalkText(l_nStrRef);
}

std::string GetTestErrorMessage(const std::string& a_sLabel)
{
    int32_t l_nStrRef = -1;
    {
        const LoadedTable l_loaded("qdsetup");
        const C2DA& l_table = l_loaded.Table();
        l_table.GetINTEntry(FindRow(l_table, a_sLabel), CTavString("ErrorStrRef"), l_nStrRef);
    }
    return TalkText(l_nStrRef);
}

void ReadExeVersions(std::vector<std::string>& r_list)
{
    ReadExeVersions(r_list, qdv::launcher::GetProgramFolder(qdv::launcher::GetProgramPath()));
}

// Appends one "program=version" entry per row and does not clear r_list, so a caller that wants a
// fresh list must empty it first.
void ReadExeVersions(std::vector<std::string>& r_list, const std::string& a_sProgramFolder)
{
    const LoadedTable l_loaded("qdsetup2");
    const C2DA& l_table = l_loaded.Table();
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        const std::string l_sProgram = Cell(l_table, l_nRow, "PROGRAM");
        const std::string l_sLocation = Cell(l_table, l_nRow, "LOCATION");
        int32_t l_nKind = 0;
        l_table.GetINTEntry(l_nRow, CTavString("TYPE"), l_nKind);
        const std::string l_sField = ReplaceChar(Cell(l_table, l_nRow, "BLOCK"), '=', ' ');
        // A location that leads out of the program folder is not opened; its row still appears,
        // with nothing after the "=".
        const std::string l_sVersion = LeavesFolder(l_sLocation)
                                           ? std::string()
                                           : GetFileVersionString(a_sProgramFolder + l_sLocation, l_sField, l_nKind);
        r_list.push_back(l_sProgram + "=" + l_sVersion);
    }
}

std::string GetFileVersionString(const std::string& a_sFile, const std::string& a_sField, int32_t a_nKind)
{
    (void)a_nKind;
    std::string l_sValue;
    // An empty field name returns before the file is consulted, and a failed read gives the same
    // empty text.
    if (a_sField.empty() || !qdv::os::ReadVersionRecord(a_sFile, a_sField, l_sValue)) {
        return std::string();
    }
    return l_sValue;
}

bool HasRequiredServicePack()
{
    return true;
}

std::string GetVideoQualityText(int32_t a_nLevel)
{
    // Indexed by level, 0 giving 67586 and 3 giving 67583. The range check below repeats the
    // array's size, so the two must change together.
    static const int32_t s_aStrRefs[] = {67586, 67585, 67584, 67583};
    if (a_nLevel < 0 || a_nLevel > 3) {
        return std::string();
    }
    return TalkText(s_aStrRefs[a_nLevel]);
}

std::string ReplaceChar(const std::string& a_sText, char a_cFrom, char a_cTo)
{
    std::string l_sText = a_sText;
    for (char& l_c : l_sText) {
        if (l_c == a_cFrom) {
            l_c = a_cTo;
        }
    }
    return l_sText;
}

}  // namespace qdv::setup
