/*
 * Finds the saves on disk, keeps them in display order and reads what a save panel shows about
 * them. Scan fills two parallel arrays with folder names and archive data, plus m_aOrder, which
 * holds indexes into them; Sort rearranges m_aOrder alone, and callers address a save by its
 * position there through IndexAt. Sort needs a finished Scan, and a placeholder belongs in after
 * sorting. The helpers in saved_games read, name and delete save folders, and those that build a
 * path from a folder name refuse an unlistable one first.
 */
#include "clientpanels/savedgamelist.h"

#include <cstdio>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "platform/path.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace savedgamelist_cpp {

constexpr const char* kSavesAlias = "SAVES:";
constexpr uint16_t kTextType = 10;
constexpr uint16_t kCharacterType = 2015;
// No real "savenfo" or character file comes near these sizes.
constexpr int64_t kMaxInfoBytes = 64 * 1024;
constexpr int64_t kMaxCharacterBytes = 16 * 1024 * 1024;
constexpr int32_t kShownClasses = 3;

struct ChapterRow {
    const char* m_pModule;  // null: the configured interlude module
    uint32_t m_nStrRef;
};

// Searched from the top, and the first match wins. The row without a module takes its name from
// InterludeName, and while that is empty the row matches nothing.
constexpr ChapterRow kChapters[] = {
    {"The Prelude", 67554},   {"Chapter One", 68691},    {"Chapter One Finale", 68693}, {"Chapter Two", 68692},
    {nullptr, 68694},         {"Chapter Three", 68695},  {"Chapter Four", 68696},       {"XP1-Chapter 1", 9035},
    {"XP1-Chapter 2", 9036},  {"XP1-Interlude", 9037},   {"Chapter 1", 100777},         {"Chapter 2", 100778},
    {"Chapter 3", 100779},
};

CTavString& InterludeName()
{
    static CTavString s_sName;
    return s_sName;
}

// Saves of the same second compare equal: the sort then keeps them in listing order.
bool IsOlder(const SavedGameFile& a_first, const SavedGameFile& a_second)
{
    const uint16_t l_aFirst[] = {a_first.m_nYear, a_first.m_nMonth, a_first.m_nDay,
                                 a_first.m_nHour, a_first.m_nMinute, a_first.m_nSecond};
    const uint16_t l_aSecond[] = {a_second.m_nYear, a_second.m_nMonth, a_second.m_nDay,
                                  a_second.m_nHour, a_second.m_nMinute, a_second.m_nSecond};
    for (int i = 0; i < 6; ++i) {
        if (l_aFirst[i] != l_aSecond[i]) {
            return l_aFirst[i] < l_aSecond[i];
        }
    }
    return false;
}

// The quick save's folder: six digits that make 0.
bool IsQuickSaveFolder(const CTavString& a_sFolder)
{
    // The length comes first, so the loop reads no character past the end. Text after the six
    // digits doesn't matter: "000000 - Rest" counts.
    if (a_sFolder.GetLength() < 6) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (a_sFolder.CStr()[i] != '0') {
            return false;
        }
    }
    return true;
}

// Folders the server keeps while it writes or replaces a save, and names that are no folder name.
bool IsListableFolder(const CTavString& a_sFolder)
{
    if (a_sFolder.IsEmpty() || !qdv::path::IsPlainFileName(a_sFolder.CStr())) {
        return false;
    }
    return a_sFolder.CStr()[0] != '.' && a_sFolder.CStr()[0] != '~';
}

// The bytes of "SAVES:<folder>\<name>" of the type, at most a_nLimit of them; false when missing,
// empty, too large or unreadable.
bool ReadSaveFile(const CTavString& a_sFolder, const char* a_pName, uint16_t a_nType, int64_t a_nLimit,
                  std::vector<uint8_t>& r_bytes)
{
    r_bytes.clear();
    if (!IsListableFolder(a_sFolder)) {
        return false;
    }
    CTavFile l_file(CTavString(kSavesAlias) + a_sFolder + CTavString("\\") + CTavString(a_pName), a_nType, "rb");
    const int64_t l_nSize = l_file.IsOpen() ? l_file.GetSize() : -1;
    if (l_nSize <= 0 || l_nSize > a_nLimit) {
        return false;
    }
    // The limit has been checked by now, so it bounds this allocation, and the size fits the int
    // that Read takes. After a short read the buffer is sized but not fully filled, so callers use
    // it only on true.
    r_bytes.resize(static_cast<size_t>(l_nSize));
    return l_file.Read(r_bytes.data(), 1, static_cast<int>(l_nSize)) == static_cast<int>(l_nSize);
}

CTavString ClassName(uint8_t a_nClass)
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return CTavString();
    }
    const int32_t l_nStrRef = g_pRules->m_lstClasses[a_nClass].m_nName;
    return g_pTlkTable != nullptr && l_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef))
                                                    : CTavString();
}

}  // namespace savedgamelist_cpp

// ---- CSavedGameList ----

void CSavedGameList::Scan()
{
    using namespace savedgamelist_cpp;
    // Emptied before the check, so a failed scan leaves no old entries.
    m_aFolderNames.SetSize(0);
    m_aFiles.SetSize(0);
    m_aOrder.SetSize(0);
    if (g_pTavBase == nullptr) {
        return;
    }
    CTavArrayList<CTavString> l_folders;
    g_pTavBase->GetDirectoryList(l_folders, CTavString(kSavesAlias), TAV_RESTYPE_INVALID, 1, 1);
    for (int32_t i = 0; i < l_folders.num; ++i) {
        const CTavString& l_sFolder = l_folders[i];
        if (!IsListableFolder(l_sFolder)) {
            continue;
        }
        CTavArrayList<CTavDirEntryTime> l_files;
        g_pTavBase->GetDirectoryListWithTimes(l_files, CTavString(kSavesAlias) + l_sFolder, kSaveArchiveType, 1);
        // No archive: a save being written or one that failed; two: nobody knows which to load.
        if (l_files.num != 1) {
            continue;
        }
        SavedGameFile l_file;
        l_file.m_sFileName = l_files[0].m_sName;
        l_file.m_nYear = l_files[0].m_nYear;
        l_file.m_nMonth = l_files[0].m_nMonth;
        l_file.m_nDay = l_files[0].m_nDay;
        l_file.m_nHour = l_files[0].m_nHour;
        l_file.m_nMinute = l_files[0].m_nMinute;
        l_file.m_nSecond = l_files[0].m_nSecond;
        // Added before the folder name, while num is still the index the new entry is about to
        // get.
        m_aOrder.Add(m_aFolderNames.num);
        m_aFolderNames.Add(l_sFolder);
        m_aFiles.Add(l_file);
    }
}

void CSavedGameList::Sort()
{
    using namespace savedgamelist_cpp;
    int32_t l_nFirstSorted = 0;
    for (int32_t i = 0; i < m_aFolderNames.num; ++i) {
        if (!IsQuickSaveFolder(m_aFolderNames[i])) {
            continue;
        }
        // The order is searched because an earlier swap may have moved the entry. With order 0, 1,
        // 2 and the quick save at index 2, the swap gives 2, 1, 0, and sorting starts at position
        // 1.
        const int32_t l_nAt = m_aOrder.IndexOf(i);
        if (l_nAt > 0) {
            const int32_t l_nFront = m_aOrder[0];
            m_aOrder[0] = i;
            m_aOrder[l_nAt] = l_nFront;
        }
        l_nFirstSorted = l_nAt >= 0 ? 1 : l_nFirstSorted;
    }
    for (int32_t l_nEnd = m_aOrder.num - 1; l_nEnd > l_nFirstSorted; --l_nEnd) {
        for (int32_t p = l_nFirstSorted; p < l_nEnd; ++p) {
            // The older of two neighbours moves back, so a pass leaves the oldest remaining save
            // at l_nEnd: 10:00, 12:00, 11:00 becomes 12:00, 11:00, 10:00 in the first pass.
            if (IsOlder(m_aFiles[m_aOrder[p]], m_aFiles[m_aOrder[p + 1]])) {
                const int32_t l_nSwap = m_aOrder[p];
                m_aOrder[p] = m_aOrder[p + 1];
                m_aOrder[p + 1] = l_nSwap;
            }
        }
    }
}

void CSavedGameList::InsertPlaceholder(int32_t a_nPosition)
{
    SavedGameFile l_file;
    l_file.m_sFileName = kPlaceholderName;
    // The entry goes at the end of both arrays, so indexes already in m_aOrder stay right: 2, 0, 1
    // becomes 3, 2, 0, 1 for position 0. Its folder name is empty, which the delete and read
    // helpers refuse. A later Sort would treat it like any save and could move it.
    const int32_t l_nIndex = m_aFolderNames.num;
    m_aFolderNames.Add(CTavString());
    m_aFiles.Add(l_file);
    m_aOrder.InsertAt(l_nIndex, a_nPosition < 0 ? 0 : a_nPosition);
}

bool CSavedGameList::RemoveAt(int32_t a_nPosition)
{
    const int32_t l_nIndex = IndexAt(a_nPosition);
    if (l_nIndex < 0) {
        return false;
    }
    m_aOrder.RemoveAt(a_nPosition);
    m_aFolderNames.RemoveAt(l_nIndex);
    m_aFiles.RemoveAt(l_nIndex);
    // Removal moved the later array entries down by one, and the indexes have to follow. Removing
    // position 1 from 3, 2, 0, 1 takes out index 2 and leaves 2, 0, 1.
    for (int32_t i = 0; i < m_aOrder.num; ++i) {
        if (m_aOrder[i] > l_nIndex) {
            --m_aOrder[i];
        }
    }
    return true;
}

int32_t CSavedGameList::IndexAt(int32_t a_nPosition) const
{
    if (a_nPosition < 0 || a_nPosition >= m_aOrder.num) {
        return -1;
    }
    const int32_t l_nIndex = m_aOrder[a_nPosition];
    return l_nIndex >= 0 && l_nIndex < m_aFolderNames.num && l_nIndex < m_aFiles.num ? l_nIndex : -1;
}

CTavString CSavedGameList::GetFolderName(int32_t a_nPosition) const
{
    const int32_t l_nIndex = IndexAt(a_nPosition);
    return l_nIndex >= 0 ? m_aFolderNames[l_nIndex] : CTavString();
}

SavedGameFile CSavedGameList::GetFile(int32_t a_nPosition) const
{
    const int32_t l_nIndex = IndexAt(a_nPosition);
    return l_nIndex >= 0 ? m_aFiles[l_nIndex] : SavedGameFile();
}

// ---- helpers ----

namespace saved_games {

// "000003 - Camp" gives slot 3 and the name "Camp": the separator is at 6 and the name starts at
// 9. Without a separator the slot is -1 and the whole text is the name; text before it that has no
// leading digits gives 0.
void SplitFolderName(const CTavString& a_sFolder, int32_t& r_nSlot, CTavString& r_sName)
{
    const int l_nAt = a_sFolder.Find(CTavString(" - "));
    if (l_nAt < 0) {
        r_nSlot = -1;
        r_sName = a_sFolder;
        return;
    }
    // The integer value of the text before " - ": its leading digits, clamped, as a number read
    // from a name that anyone may have given the folder.
    const char* l_pText = a_sFolder.CStr();
    int i = 0;
    while (i < l_nAt && (l_pText[i] == ' ' || l_pText[i] == '\t')) {
        ++i;
    }
    bool l_bNegative = false;
    if (i < l_nAt && (l_pText[i] == '-' || l_pText[i] == '+')) {
        l_bNegative = l_pText[i] == '-';
        ++i;
    }
    int64_t l_nValue = 0;
    for (; i < l_nAt && l_pText[i] >= '0' && l_pText[i] <= '9'; ++i) {
        l_nValue = l_nValue * 10 + (l_pText[i] - '0');
        // Clamped at each digit, so the next step can't overflow 64 bits however long the number
        // is, and the final cast fits, negated or not.
        if (l_nValue > INT32_MAX) {
            l_nValue = INT32_MAX;
        }
    }
    r_nSlot = static_cast<int32_t>(l_bNegative ? -l_nValue : l_nValue);
    r_sName = a_sFolder.SubString(l_nAt + 3);
}

CTavString ModuleOfArchive(const CTavString& a_sFileName)
{
    const int32_t l_nLength = a_sFileName.GetLength();
    // CompareNoCase is true on a match here. "Chapter One.SAV" becomes "Chapter One", a name
    // ChapterStrRef can find.
    if (l_nLength >= 4 && a_sFileName.Right(4).CompareNoCase(CTavString(".sav"))) {
        return a_sFileName.Left(l_nLength - 4);
    }
    return a_sFileName;
}

CTavString FormatSaveTime(const SavedGameFile& a_file)
{
    char l_aText[64];
    // Month comes before day, and the year keeps all its digits: 9:05 on 3 May 2004 reads "09:05
    // 05/03/2004".
    std::snprintf(l_aText, sizeof(l_aText), "%02d:%02d %02d/%02d/%02d", a_file.m_nHour, a_file.m_nMinute,
                  a_file.m_nMonth, a_file.m_nDay, a_file.m_nYear);
    return CTavString(l_aText);
}

int32_t NewSaveSlot(int32_t a_nHighestSlot)
{
    // 7 gives 8. Zero, a negative number or 2147483647, which has no successor in 32 bits, gives
    // 2.
    return a_nHighestSlot >= 1 && a_nHighestSlot <= 2147483646 ? a_nHighestSlot + 1 : 2;
}

bool IsDeletableSaveFolder(const CTavString& a_sFolder)
{
    return savedgamelist_cpp::IsListableFolder(a_sFolder);
}

bool DeleteSaveFolder(const CTavString& a_sFolder)
{
    // An empty name, as the placeholder row has, must stop here: the path would otherwise be the
    // saves directory itself.
    if (!IsDeletableSaveFolder(a_sFolder) || g_pTavResMan == nullptr) {
        return false;
    }
    return g_pTavResMan->DeleteDirectoryContents(CTavString(savedgamelist_cpp::kSavesAlias) + a_sFolder, 1, 1, 1, 1) !=
           0;
}

bool HoldsSaveArchive(const CTavString& a_sFolder)
{
    if (!IsDeletableSaveFolder(a_sFolder) || g_pTavBase == nullptr) {
        return false;
    }
    CTavArrayList<CTavDirEntryTime> l_files;
    return g_pTavBase->GetDirectoryListWithTimes(l_files, CTavString(savedgamelist_cpp::kSavesAlias) + a_sFolder,
                                                 CSavedGameList::kSaveArchiveType, 0) > 0;
}

CTavString AcceptedSaveName(const CTavString& a_sTyped)
{
    const std::string l_sTyped = a_sTyped.CStr() != nullptr ? a_sTyped.CStr() : "";
    // Counted in bytes and before trimming, so spaces at the ends use up length.
    if (static_cast<int32_t>(l_sTyped.size()) > kMaxSaveNameLength) {
        return CTavString();
    }
    // Drops characters until one that may begin a name, which also removes the '.' and '~' that
    // IsListableFolder refuses in front. "  .Camp " becomes "Camp"; if nothing qualifies, the name
    // ends up empty and so refused.
    size_t l_nStart = 0;
    for (; l_nStart < l_sTyped.size(); ++l_nStart) {
        const unsigned char l_c = static_cast<unsigned char>(l_sTyped[l_nStart]);
        const bool l_bKept = (l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') ||
                             l_c == '!' || l_c == '+' || l_c == '=' || l_c == '[' || l_c == ']' || l_c == '(' ||
                             l_c == ')' || l_c == '-' || l_c == '_' ||
                             (TavIsDoubleByteMode() && IsDoubleByteLeadByte(l_c));
        if (l_bKept) {
            break;
        }
    }
    std::string l_sName = l_sTyped.substr(l_nStart);
    while (!l_sName.empty() && (l_sName.back() == ' ' || l_sName.back() == '\t')) {
        l_sName.pop_back();
    }
    // The server refuses such a name as a folder name; taking it would end in a save that never comes.
    for (const char l_cChar : l_sName) {
        // Unsigned, because with a signed char a byte above 0x7F would be negative and count as a
        // control character. The test runs on the trimmed name: "/Camp" has become "Camp", while
        // "Ca/mp" is refused.
        const unsigned char l_c = static_cast<unsigned char>(l_cChar);
        if (l_c < 0x20 || l_c == 0x7F || l_c == '/' || l_c == '\\' || l_c == ':' || l_c == '*' || l_c == '?' ||
            l_c == '"' || l_c == '<' || l_c == '>' || l_c == '|') {
            return CTavString();
        }
    }
    return CTavString(l_sName.c_str());
}

void SetInterludeModuleName(const CTavString& a_sName)
{
    savedgamelist_cpp::InterludeName() = a_sName;
}

// 64 bits wide, so that -1 can mean no chapter beside the full range of unsigned string numbers.
int64_t ChapterStrRef(const CTavString& a_sModule)
{
    using namespace savedgamelist_cpp;
    if (a_sModule.IsEmpty()) {
        return -1;
    }
    for (const ChapterRow& r_row : kChapters) {
        const CTavString l_sName = r_row.m_pModule != nullptr ? CTavString(r_row.m_pModule) : InterludeName();
        if (!l_sName.IsEmpty() && l_sName.CompareNoCase(a_sModule)) {
            return r_row.m_nStrRef;
        }
    }
    return -1;
}

CTavString ChapterTitle(const CTavString& a_sModule)
{
    const int64_t l_nStrRef = ChapterStrRef(a_sModule);
    if (l_nStrRef < 0) {
        return a_sModule;
    }
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef)) : CTavString();
}

bool ReadCharacterSummary(const uint8_t* a_pBytes, size_t a_nSize, SaveDescription& r_description)
{
    using namespace savedgamelist_cpp;
    if (a_pBytes == nullptr || a_nSize == 0 || a_nSize > static_cast<size_t>(kMaxCharacterBytes)) {
        return false;
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CTavString l_sFileType;
    CTavString l_sVersion;
    if (l_gff.LoadFromMemory(a_pBytes, static_cast<uint32_t>(a_nSize)) == 0) {
        return false;
    }
    l_gff.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    // The type is four characters long, including the space. Nothing has been written to
    // r_description up to here, so a refused file leaves it unchanged.
    if (l_sFileType != "BIC " || l_gff.GetTopLevelStruct(&l_top) == 0) {
        return false;
    }
    CQDCCreatureStats l_stats;
    l_stats.ReadGff(&l_gff, &l_top);
    r_description.m_bCharacter = true;
    r_description.m_sName = l_stats.GetFullName();
    // Two limits apply, the class slots and the lines shown, so a character with four classes gets
    // at most three lines.
    const int32_t l_nClasses = l_stats.m_nNumClasses < CQDCCreatureStats::kClassSlots ? l_stats.m_nNumClasses
                                                                                       : CQDCCreatureStats::kClassSlots;
    for (int32_t i = 0; i < l_nClasses && i < kShownClasses; ++i) {
        const uint8_t l_nSlot = static_cast<uint8_t>(i);
        CTavString l_sLine;
        l_sLine.Format("%s (%d)", ClassName(l_stats.GetClass(l_nSlot)).CStr(),
                       static_cast<int>(l_stats.GetClassLevel(l_nSlot)));
        r_description.m_asClasses[i] = l_sLine;
    }
    return true;
}

SaveDescription ReadSaveDescription(const CTavString& a_sFolder)
{
    using namespace savedgamelist_cpp;
    SaveDescription l_description;
    std::vector<uint8_t> l_bytes;
    if (ReadSaveFile(a_sFolder, "savenfo", kTextType, kMaxInfoBytes, l_bytes)) {
        // A zero byte ends the text, as in any text file the client shows.
        l_description.m_sArea = CTavString(std::string(l_bytes.begin(), l_bytes.end()).c_str());
    }
    // Independent of the area text: either file may be missing. A failed summary needs no
    // handling, as m_bCharacter is then left as it was.
    if (ReadSaveFile(a_sFolder, "Player", kCharacterType, kMaxCharacterBytes, l_bytes)) {
        ReadCharacterSummary(l_bytes.data(), l_bytes.size(), l_description);
    }
    return l_description;
}

}  // namespace saved_games
