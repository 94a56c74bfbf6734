// CTlkTable: talk-table files, fetches by STRREF and the replacement of tokens in fetched texts.
//
// Talk-table file, little-endian:
//
//   offset  size  header
//        0     4  file type "TLK "
//        4     4  version: "V3.0" gives 40-byte entries, any other value 36-byte entries
//        8     4  language id
//       12     4  string count
//       16     4  offset of the string data from the start of the file
//       20        entries, in STRREF order
//
//   offset  size  entry
//        0     4  flags: 0x1 text present, 0x2 sound present, 0x4 sound length present
//        4    16  sound resource name, zero-padded
//       20     4  (not used)
//       24     4  (not used)
//       28     4  offset of the text from the start of the string data
//       32     4  text size in bytes, no terminator
//       36     4  sound length, float (40-byte entries only)
//
// The files come from the installation and from modules, so nothing in them is trusted: an entry
// is read only when it lies wholly inside the file, a text start past the end fails the fetch, and a
// text that runs past the end is cut there. Nothing is allocated from a count or size of the file
// beyond the bytes the file really holds.
#include "tavbase/tavcrc32.h"
#include "tavbase/tlktable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <climits>
#include <new>
#include <string>

#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

// Looks up texts and sounds by STRREF in up to two pairs of talk-table files and rewrites the
// tokens inside the texts. Each CTlkTable registers itself in this global, which the free
// functions ask for the language and the double-byte mode. OpenPair fills a pair and reads its
// headers; Fetch then picks the pair by a bit of the STRREF and the file by m_nGender, reads one
// entry from disk and, if asked, passes the text through ParseStringTokens. The parser searches
// two sorted lists: tokens loaded from a 2DA when the main table opens, and custom tokens stored
// by number.
CTlkTable* g_pTlkTable = nullptr;

namespace {

// Set after loading a talk table of a double-byte language; only counts while a table exists.
bool s_bDoubleByte = false;

// The second byte must lie inside the text too, so a lead byte in the last position counts as a
// single character. After a true result the caller can step by 2 without passing a_nLength.
bool StartsDoubleByteChar(const char* a_pText, int a_nAt, int a_nLength, bool a_bDoubleByte)
{
    return a_bDoubleByte && a_nAt + 1 < a_nLength && IsDoubleByteLeadByte(static_cast<unsigned char>(a_pText[a_nAt]));
}

// The number of a "CUSTOMn" token (the text after "CUSTOM"); false unless it is all decimal digits
// and fits an int32.
bool ReadCustomNumber(const char* a_pDigits, int a_nLength, int32_t& r_nNumber)
{
    // The limit is tested after each digit, so the 64-bit value stays below about ten times
    // INT32_MAX and cannot overflow. "2147483647" is accepted, while "2147483648" fails at its
    // last digit. An empty text would give 0 and true; ParseStringTokens calls this only when at
    // least one character follows "CUSTOM".
    int64_t l_nNumber = 0;
    for (int i = 0; i < a_nLength; ++i) {
        if (a_pDigits[i] < '0' || a_pDigits[i] > '9') {
            return false;
        }
        l_nNumber = l_nNumber * 10 + (a_pDigits[i] - '0');
        if (l_nNumber > INT32_MAX) {
            return false;
        }
    }
    r_nNumber = static_cast<int32_t>(l_nNumber);
    return true;
}

}  // namespace

// The flag lives outside the table object and the CTlkTable constructor resets it, so a value set
// before the table is created is lost.
void TavSetDoubleByteMode(bool a_bOn) { s_bDoubleByte = a_bOn; }

bool TavIsDoubleByteMode() { return s_bDoubleByte && g_pTlkTable != nullptr; }

uint32_t CRC32OfText(const char* a_pText, int a_nCount)
{
    // The sum starts at 0 and is not inverted at the end, so a null or empty text hashes to 0.
    // Reading stops at a_nCount or at the first zero byte, whichever comes first.
    uint32_t l_nCrc = 0;
    if (a_pText == nullptr) {
        return l_nCrc;
    }
    for (int i = 0; i < a_nCount && a_pText[i] != '\0'; ++i) {
        l_nCrc = (l_nCrc >> 8) ^ kTavCrc32Table[(l_nCrc ^ static_cast<unsigned char>(a_pText[i])) & 0xFF];
    }
    return l_nCrc;
}

// -1 means that no table object exists. A table without a main file reports 0, so 0 alone does not
// prove that a language id was read from a file.
int32_t TavGetTlkLanguage() { return g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : -1; }

// ---------------------------------------------------------------------------------------------
// CTlkFile

CTlkFile::CTlkFile(const CTavString& a_sName)
    : CTavFile(a_sName, TAV_RESTYPE_TLK, "rb"),
      m_aFileType{},
      m_aVersion{},
      m_nLanguageId(0),
      m_nStringCount(0),
      m_nStringDataOffset(0),
      m_nFileSize(0)
{
}

// The fields are filled in before the file type is checked, so after a result of 0 they may hold
// values of a file that is no talk table. OpenPair deletes the object in that case.
int CTlkFile::ReadHeader()
{
    uint8_t l_aBytes[kHeaderSize];
    if (!SeekBeginning() || Read(l_aBytes, 1, kHeaderSize) != static_cast<int>(kHeaderSize)) {
        return 0;
    }
    // The real size of the file becomes the bound for all later entry and text reads; the header
    // has no say in it.
    const int64_t l_nSize = GetSize();
    if (l_nSize < static_cast<int64_t>(kHeaderSize)) {
        return 0;
    }
    m_nFileSize = static_cast<uint64_t>(l_nSize);
    CTavByteReader l_reader(l_aBytes, kHeaderSize);
    l_reader.ReadBytes(m_aFileType, sizeof(m_aFileType));
    l_reader.ReadBytes(m_aVersion, sizeof(m_aVersion));
    m_nLanguageId = l_reader.ReadU32();
    m_nStringCount = l_reader.ReadU32();
    m_nStringDataOffset = l_reader.ReadU32();
    return std::memcmp(m_aFileType, "TLK ", 4) == 0 ? 1 : 0;
}

uint32_t CTlkFile::GetEntrySize() const
{
    return std::memcmp(m_aVersion, "V3.0", 4) == 0 ? kEntrySizeV30 : kEntrySizeOther;
}

// ---------------------------------------------------------------------------------------------
// CTlkTable: files

CTlkTable::CTlkTable() : m_pTlkFile{}, m_pTlkFileAlternate{}, m_nGender(0), m_bSuppressText(0)
{
    s_bDoubleByte = false;
    g_pTlkTable = this;
}

CTlkTable::~CTlkTable()
{
    m_lCustomTokens.clear();
    m_lTokens.clear();
    CloseFiles(m_pTlkFile);
    CloseFiles(m_pTlkFileAlternate);
    // The newest table takes over the global. The test lets an older table be destroyed without
    // unhooking a newer one that has registered since.
    if (g_pTlkTable == this) {
        g_pTlkTable = nullptr;
    }
}

// Both slots may hold the same pointer, because OpenPair shares the main file when there is no
// companion. The second slot is deleted only when it differs, or the file would be deleted twice.
// On an empty pair this does nothing, so it can run before the first open.
void CTlkTable::CloseFiles(CTlkFile** a_ppPair)
{
    if (a_ppPair[1] != a_ppPair[0]) {
        delete a_ppPair[1];
    }
    delete a_ppPair[0];
    a_ppPair[0] = nullptr;
    a_ppPair[1] = nullptr;
}

// Opens a file and its companion, whose name has "F" added: "dialog" goes with "dialogF". On
// success both slots are set. When the main file does not open, slot 0 holds an object with a
// string count of 0 and slot 1 is null; after a bad header both slots are null.
int CTlkTable::OpenPair(CTlkFile** a_ppPair, const CTavString& a_sName)
{
    CloseFiles(a_ppPair);
    a_ppPair[0] = new CTlkFile(a_sName);
    if (!a_ppPair[0]->IsOpen()) {
        // Kept unopened: fetches from it fail like those of a table without entries.
        return 0;
    }
    if (!a_ppPair[0]->ReadHeader()) {
        TavResLog("Talk table %s: not a talk-table file", a_sName.CStr());
        CloseFiles(a_ppPair);
        return 0;
    }

    const CTavString l_sCompanion = a_sName + CTavString("F");
    CTlkFile* l_pCompanion = new CTlkFile(l_sCompanion);
    if (!l_pCompanion->IsOpen()) {
        delete l_pCompanion;
        // A missing companion is normal. Sharing the main file lets a fetch with m_nGender 1 read
        // the main texts without a special case.
        a_ppPair[1] = a_ppPair[0];
    } else if (!l_pCompanion->ReadHeader()) {
        TavResLog("Talk table %s: not a talk-table file", l_sCompanion.CStr());
        delete l_pCompanion;
        // A companion that exists but has a bad header fails the whole pair, even though the main
        // file was read well.
        CloseFiles(a_ppPair);
        return 0;
    } else {
        a_ppPair[1] = l_pCompanion;
    }

    for (int i = 0; i < 2; ++i) {
        const CTlkFile* l_pFile = a_ppPair[i];
        // Slot 1 is checked only when it is a separate file, so a shared file is not logged twice.
        if ((i == 0 || l_pFile != a_ppPair[0]) &&
            !TavRegionFits(l_pFile->GetFileSize(), CTlkFile::kHeaderSize, l_pFile->m_nStringCount,
                           l_pFile->GetEntrySize())) {
            // Kept: the entries that do lie in the file can still be read.
            TavResLog("Talk table %s: %u entries do not fit in the file", (i == 0 ? a_sName : l_sCompanion).CStr(),
                      l_pFile->m_nStringCount);
        }
    }
    return 1;
}

int CTlkTable::OpenMainTable(const CTavString& a_sName)
{
    // The token list is reread only after the files have opened. A failed open leaves the list as
    // it was.
    if (!OpenPair(m_pTlkFile, a_sName)) {
        return 0;
    }
    LoadStringTokens();
    return 1;
}

int CTlkTable::OpenCustomTable(const CTavString& a_sName) { return OpenPair(m_pTlkFileAlternate, a_sName); }

void CTlkTable::CloseCustomTable() { CloseFiles(m_pTlkFileAlternate); }

int32_t CTlkTable::GetLanguage() const
{
    return m_pTlkFile[0] != nullptr ? static_cast<int32_t>(m_pTlkFile[0]->m_nLanguageId) : 0;
}

namespace {
constexpr const char* kDialogFont = "fnt_dialog16x16";
constexpr const char* kDialogFontLarge = "fnt_dialog_big16";
}  // namespace

// Holds the name of the dialog font in use. SetLargeDialogFont moves it between the two constants,
// and GetFontForLanguage compares requested names with it.
const char* g_pDialogFontName = kDialogFont;

const char* CTlkTable::GetFontForLanguage(const char* a_pFontName) const
{
    if (!TavIsDoubleByteMode() || a_pFontName == nullptr || m_pTlkFile[0] == nullptr) {
        return a_pFontName;
    }
    const CTavString l_sName(a_pFontName);
    // CompareNoCase returns nonzero for equal names, the reverse of strcmp. So only the current
    // dialog font and "fnt_galahad14" are replaced, and other names go back unchanged.
    if (!l_sName.CompareNoCase(CTavString(g_pDialogFontName)) && !l_sName.CompareNoCase(CTavString("fnt_galahad14"))) {
        return a_pFontName;
    }
    // A language id not listed here, such as 130, keeps the requested font even in double-byte
    // mode. The result is either the caller's own pointer or a string literal, so there is nothing
    // to free.
    switch (GetLanguage()) {
    case 128:
        return "fnt_dbcs";
    case 129:
        return "fnt_chinatrad";
    case 131:
        return "fnt_japanese";
    default:
        return a_pFontName;
    }
}

// Returns 1 only when the font really changes: asking for the large font twice gives 1, then 0.
int CTlkTable::SetLargeDialogFont(int a_bLarge)
{
    const bool l_bNormal = std::strcmp(g_pDialogFontName, kDialogFont) == 0;
    if (a_bLarge) {
        if (!l_bNormal) {
            return 0;
        }
        g_pDialogFontName = kDialogFontLarge;
        return 1;
    }
    if (l_bNormal) {
        return 0;
    }
    g_pDialogFontName = kDialogFont;
    return 1;
}

void CTlkTable::LoadStringTokens()
{
    // Clearing comes first, so when the 2DA does not load the list is empty and FindToken matches
    // nothing.
    m_lTokens.clear();
    C2DA l_table(CResRef("StringTokens"));
    if (!l_table.Load2DArray()) {
        return;
    }
    m_lTokens.reserve(static_cast<size_t>(l_table.m_nNumRows));
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTlkTableToken l_token;
        l_table.GetCTavStringEntry(l_nRow, 0, l_token.m_sToken);
        l_table.GetINTEntry(l_nRow, 1, l_token.m_nColumn1);
        l_table.GetINTEntry(l_nRow, 2, l_token.m_nColumn2);
        l_table.GetINTEntry(l_nRow, 3, l_token.m_nColumn3);
        l_table.GetINTEntry(l_nRow, 4, l_token.m_nColumn4);
        l_table.GetINTEntry(l_nRow, 5, l_token.m_nColumn5);
        l_table.GetINTEntry(l_nRow, 6, l_token.m_nColumn6);
        // FindToken searches by this hash, which is why the list has to be sorted by it once the
        // rows are in. The order of the rows alone would break the binary search.
        l_token.m_nHash = CRC32OfText(l_token.m_sToken.CStr(), kTokenHashLength);
        m_lTokens.push_back(l_token);
    }
    // Stable, so tokens of equal hash keep the order of their rows, as inserting row by row does.
    std::stable_sort(m_lTokens.begin(), m_lTokens.end(),
                     [](const CTlkTableToken& a, const CTlkTableToken& b) { return a.m_nHash < b.m_nHash; });
}

// ---------------------------------------------------------------------------------------------
// CTlkTable: fetching

int CTlkTable::Fetch(uint32_t a_nStrRef, CTlkFetchResult& r_result, int a_bParseTokens)
{
    // "No text" is an answer and not a failure, so the result is 1 with an empty text and sound. A
    // gender above 1 ends here as well, which keeps m_nGender a valid index into the two-slot
    // pairs below.
    if (a_nStrRef == TLK_STRREF_NONE || m_nGender > 1) {
        r_result.m_sText = CTavString();
        r_result.m_cSound = CResRef();
        return 1;
    }
    // The custom bit picks the alternate pair only when that pair has a file for this gender.
    // Otherwise the same index is looked up in the main table.
    const bool l_bCustom = (a_nStrRef & TLK_STRREF_CUSTOM) && m_pTlkFileAlternate[m_nGender] != nullptr;
    CTlkFile** l_ppPair = l_bCustom ? m_pTlkFileAlternate : m_pTlkFile;
    CTlkFile* l_pFile = l_ppPair[m_nGender];
    if (l_pFile == nullptr) {
        r_result.m_sText = CTavString();
        r_result.m_cSound = CResRef();
        return 0;
    }

    const uint32_t l_nEntrySize = l_pFile->GetEntrySize();
    const uint32_t l_nIndex = a_nStrRef & TLK_STRREF_INDEX_MASK;
    // Computed in 64 bits, since a large index times the entry size can pass 32 bits. Index 5 lies
    // at 20 + 5 * 40 = 220 in a "V3.0" file and at 20 + 5 * 36 = 200 in others.
    const uint64_t l_nEntryOffset = CTlkFile::kHeaderSize + static_cast<uint64_t>(l_nIndex) * l_nEntrySize;
    // Sized for the larger entry, so one buffer serves both formats.
    uint8_t l_aEntry[CTlkFile::kEntrySizeV30] = {};
    if (l_nIndex >= l_pFile->m_nStringCount || l_nEntryOffset + l_nEntrySize > l_pFile->GetFileSize() ||
        !l_pFile->Seek(static_cast<long>(l_nEntryOffset), SEEK_SET) ||
        l_pFile->Read(l_aEntry, 1, static_cast<int>(l_nEntrySize)) != static_cast<int>(l_nEntrySize)) {
        // An entry that cannot be read from the companion is tried once more in the main file.
        // m_nGender is 0 before the nested call, so it cannot repeat, and it stays 0 for the
        // caller afterwards.
        if (m_nGender == 1) {
            m_nGender = 0;
            return Fetch(a_nStrRef, r_result, a_bParseTokens);
        }
        return 0;
    }

    CTavByteReader l_reader(l_aEntry, l_nEntrySize);
    const uint32_t l_nFlags = l_reader.ReadU32();
    char l_aSound[16];
    l_reader.ReadBytes(l_aSound, sizeof(l_aSound));
    // Steps over the two unused fields: 4 bytes of flags, 16 of sound name and these 8 lead to the
    // text offset at byte 28.
    l_reader.Skip(8);
    const uint32_t l_nTextOffset = l_reader.ReadU32();
    const uint32_t l_nTextSize = l_reader.ReadU32();
    // A 36-byte entry ends before this field, so reading it there would run past the entry; 0
    // stands in.
    const uint32_t l_nSoundLengthBits = l_nEntrySize == CTlkFile::kEntrySizeV30 ? l_reader.ReadU32() : 0;

    r_result.m_fSoundLength = (l_nFlags & 0x4) ? std::bit_cast<float>(l_nSoundLengthBits) : 0.0f;
    if (l_nFlags & 0x2) {
        // The copy lower-cases up to the first zero byte and clears whatever follows it.
        const CResRef l_cRaw(l_aSound, static_cast<int>(sizeof(l_aSound)));
        r_result.m_cSound = l_cRaw;
    } else {
        r_result.m_cSound = CResRef();
    }
    // An entry without text still succeeds, and the sound set above is kept.
    if (!(l_nFlags & 0x1)) {
        r_result.m_sText = CTavString();
        return 1;
    }

    // Both parts are 32-bit values from the file. Adding them in 64 bits keeps the sum from
    // wrapping round to a small offset that would pass the size check.
    const uint64_t l_nTextStart = static_cast<uint64_t>(l_pFile->m_nStringDataOffset) + l_nTextOffset;
    // An entry that claims text but gives size 0 counts as failed and loses its sound too. A start
    // exactly at the end of the file passes and gives an empty text.
    if (l_pFile->GetFileSize() < l_nTextStart || l_nTextSize == 0 ||
        !l_pFile->Seek(static_cast<long>(l_nTextStart), SEEK_SET)) {
        r_result.m_sText = CTavString();
        r_result.m_cSound = CResRef();
        return 0;
    }
    // A text that runs past the end of the file ends there.
    const uint64_t l_nWanted = std::min<uint64_t>({l_nTextSize, l_pFile->GetFileSize() - l_nTextStart, INT_MAX - 1});
    // With a file of 1000 bytes, a text start of 990 and a text size of 50, only 10 bytes are
    // wanted. The third limit keeps the length within the int that CTavString takes.
    CTavString l_sText;
    if (l_nWanted > 0) {
        // The buffer can be as large as the file allows, so a failed allocation is turned into a
        // failed fetch and not an exception.
        char* l_pBuffer = new (std::nothrow) char[l_nWanted];
        if (l_pBuffer == nullptr) {
            r_result.m_sText = CTavString();
            r_result.m_cSound = CResRef();
            return 0;
        }
        const uint64_t l_nRead = TavReadFully(*l_pFile, l_pBuffer, l_nWanted);
        // The length is what was really read, so a short read leaves no uninitialised bytes in the
        // text.
        l_sText = CTavString(l_pBuffer, static_cast<int>(l_nRead));
        delete[] l_pBuffer;
    }
    if (a_bParseTokens) {
        ParseStringTokens(l_sText);
    }
    r_result.m_sText = l_sText;
    return 1;
}

// Returns the text with its tokens still in place. It resets m_nGender to 0 for this fetch, and
// the member keeps that value afterwards.
CTavString CTlkTable::FetchText(uint32_t a_nStrRef)
{
    m_nGender = 0;
    CTlkFetchResult l_result;
    if (!Fetch(a_nStrRef, l_result, 0)) {
        return CTavString();
    }
    return l_result.m_sText;
}

// ---------------------------------------------------------------------------------------------
// CTlkTable: tokens

void CTlkTable::HandleToken(const CTlkTableToken& a_token, CTavString& r_sReplacement)
{
    (void)a_token;
    (void)r_sReplacement;
}

// Needs m_lTokens in ascending order of hash. The name is a slice of the text without a
// terminator, so length and bytes are compared once the hashes agree. The comparison is
// case-sensitive.
const CTlkTableToken* CTlkTable::FindToken(const char* a_pName, int a_nLength) const
{
    const uint32_t l_nHash = CRC32OfText(a_pName, a_nLength);
    size_t l_nLow = 0;
    size_t l_nHigh = m_lTokens.size();
    while (l_nLow < l_nHigh) {
        const size_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const CTlkTableToken& l_token = m_lTokens[l_nMiddle];
        if (l_token.m_nHash < l_nHash) {
            l_nLow = l_nMiddle + 1;
        } else if (l_token.m_nHash > l_nHash) {
            l_nHigh = l_nMiddle;
        } else {
            // One probe per hash: another name with the same hash ends the search.
            const bool l_bSame = l_token.m_sToken.GetLength() == a_nLength &&
                                 std::memcmp(l_token.m_sToken.CStr(), a_pName, static_cast<size_t>(a_nLength)) == 0;
            return l_bSame ? &l_token : nullptr;
        }
    }
    return nullptr;
}

// lower_bound gives the first entry whose number is not smaller, which may be a different number
// or the end, hence both tests. The pointer leads into the list, so use it before the list
// changes.
const CTlkTableTokenCustom* CTlkTable::FindCustomToken(int32_t a_nNumber) const
{
    auto l_it = std::lower_bound(m_lCustomTokens.begin(), m_lCustomTokens.end(), a_nNumber,
                                 [](const CTlkTableTokenCustom& a, int32_t n) { return a.m_nNumber < n; });
    return (l_it != m_lCustomTokens.end() && l_it->m_nNumber == a_nNumber) ? &*l_it : nullptr;
}

void CTlkTable::ParseStringTokens(CTavString& r_sText)
{
    // Only the outermost call resets the counter. A call made while another is running draws on
    // the same token budget, so nesting cannot multiply the work.
    if (m_nPassDepth == 0) {
        m_nPassTokens = 0;
    }
    struct PassDepth {
        int32_t& r_nDepth;
        explicit PassDepth(int32_t& a_nDepth) : r_nDepth(a_nDepth) { ++r_nDepth; }
        // The destructor lowers the depth on every way out, including the early return for texts
        // without tokens. Otherwise the counter would never be reset again.
        ~PassDepth() { --r_nDepth; }
    } l_depth(m_nPassDepth);
    // While this is nonzero, plain text between tokens is dropped, but replacements are still
    // written.
    m_bSuppressText = 0;
    const char* l_pText = r_sText.CStr();
    const int l_nLength = r_sText.GetLength();
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    static constexpr int kCustomLength = 6;

    std::string l_sOut;
    bool l_bSawToken = false;
    int l_nRunStart = 0;
    int i = 0;
    while (i < l_nLength) {
        // Double-byte characters are stepped over whole, so a second byte is never taken for a
        // '<'.
        if (StartsDoubleByteChar(l_pText, i, l_nLength, l_bDoubleByte)) {
            i += 2;
            continue;
        }
        if (l_pText[i] != '<') {
            ++i;
            continue;
        }
        l_bSawToken = true;
        if (i + 1 < l_nLength && l_pText[i + 1] == '<') {
            // "<<" stands for one '<'.
            if (!m_bSuppressText) {
                // The run includes the first '<' and skips the second: "a<<b" appends "a<", goes
                // on at 'b' and ends as "a<b".
                l_sOut.append(l_pText + l_nRunStart, static_cast<size_t>(i + 1 - l_nRunStart));
            }
            i += 2;
            l_nRunStart = i;
            continue;
        }
        if (!m_bSuppressText) {
            l_sOut.append(l_pText + l_nRunStart, static_cast<size_t>(i - l_nRunStart));
        }

        const int l_nTokenStart = i + 1;
        int l_nTokenEnd = l_nTokenStart;
        while (l_nTokenEnd < l_nLength && l_pText[l_nTokenEnd] != '>') {
            l_nTokenEnd += StartsDoubleByteChar(l_pText, l_nTokenEnd, l_nLength, l_bDoubleByte) ? 2 : 1;
        }
        const char* l_pToken = l_pText + l_nTokenStart;
        const int l_nTokenLength = l_nTokenEnd - l_nTokenStart;

        CTavString l_sReplacement(kUnrecognizedToken);
        // Once the budget is used up, further tokens vanish from the text and are not looked up.
        if (m_nPassTokens >= kMaxTokensPerPass) {
            l_sReplacement = CTavString();
        } else {
            ++m_nPassTokens;
            // For "<CUSTOM12>" the part after the prefix is "12". A bare "CUSTOM" goes to the name
            // search below, while "CUSTOM12x" is not a number and keeps the text for unrecognized
            // tokens.
            if (l_nTokenLength > kCustomLength && std::memcmp(l_pToken, "CUSTOM", kCustomLength) == 0) {
                int32_t l_nNumber = 0;
                if (ReadCustomNumber(l_pToken + kCustomLength, l_nTokenLength - kCustomLength, l_nNumber)) {
                    if (const CTlkTableTokenCustom* l_pCustom = FindCustomToken(l_nNumber)) {
                        l_sReplacement = l_pCustom->m_sValue;
                    }
                }
            } else if (l_nTokenLength > 0) {
                if (const CTlkTableToken* l_pFound = FindToken(l_pToken, l_nTokenLength)) {
                    HandleToken(*l_pFound, l_sReplacement);
                }
            }
        }
        // Replacements go straight to the output and the scan goes on behind the token in the
        // source text, so a '<' inside a custom value is not parsed here.
        l_sOut.append(l_sReplacement.CStr());

        if (l_nTokenEnd >= l_nLength) {
            // No closing '>': the rest of the text was the token.
            l_nRunStart = l_nLength;
            break;
        }
        i = l_nTokenEnd + 1;
        l_nRunStart = i;
    }

    // A text without any '<' is left untouched and not rebuilt.
    if (!l_bSawToken) {
        return;
    }
    if (!m_bSuppressText && l_nRunStart < l_nLength) {
        l_sOut.append(l_pText + l_nRunStart, static_cast<size_t>(l_nLength - l_nRunStart));
    }
    r_sText = CTavString(l_sOut.c_str());
}

void CTlkTable::PutCustomToken(int32_t a_nNumber, const CTavString& a_sValue)
{
    if (a_nNumber < 0) {
        return;
    }
    // Inserting at the lower bound keeps the list sorted without duplicates, as FindCustomToken
    // needs. With 1 and 5 stored, 3 goes in before 5, and a second value for 5 replaces the first.
    auto l_it = std::lower_bound(m_lCustomTokens.begin(), m_lCustomTokens.end(), a_nNumber,
                                 [](const CTlkTableTokenCustom& a, int32_t n) { return a.m_nNumber < n; });
    if (l_it != m_lCustomTokens.end() && l_it->m_nNumber == a_nNumber) {
        l_it->m_sValue = a_sValue;
        return;
    }
    CTlkTableTokenCustom l_token;
    l_token.m_nNumber = a_nNumber;
    l_token.m_sValue = a_sValue;
    m_lCustomTokens.insert(l_it, l_token);
}

void CTlkTable::ClearCustomTokens() { m_lCustomTokens.clear(); }
