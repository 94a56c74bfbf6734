/*
 * Reads an archive of named resources into memory, lets callers look up, add and remove entries,
 * and writes it back. Reading goes through a TERFInput, so files and memory blocks share one path:
 * header, descriptions, key list, resource list, then data, with each region checked against the
 * input's size. Keys and resources are parallel lists: index i of one belongs to index i of the
 * other, and lookup, removal and writing rely on it. Offsets, counts and resource numbers are
 * worked out afresh on writing. A read that finds damage empties the archive and leaves its reason
 * in m_sReadError.
 */
#include "tavbase/erffile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os.h"
#include "platform/safewrite.h"
#include "platform/walltime.h"
#include "tavbase/tavassert.h"
#include "tavbase/tavbytereader.h"
#include "tavbase/tavbytewriter.h"

namespace erffile_detail {

using tavbytes::AppendLE16;
using tavbytes::AppendLE32;

// The file name without folder and without its last extension, as keys are named.
std::string KeyBaseName(const std::string& a_sPath)
{
    // Only the last extension is dropped: "dir/a.b.tga" gives "a.b".
    return std::filesystem::path(a_sPath).stem().string();
}

// The dot is kept, as in the type table: "dir/a.tga" gives ".tga". A name without an extension
// gives an empty string.
std::string KeyExtension(const std::string& a_sPath)
{
    return std::filesystem::path(a_sPath).extension().string();
}

// Only A to Z change, whatever the locale; bytes outside ASCII pass through as they are.
char LowerAscii(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<char>(a_c - 'A' + 'a') : a_c;
}

bool EqualIgnoringAsciiCase(std::string_view a_sLeft, std::string_view a_sRight)
{
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t i = 0; i < a_sLeft.size(); ++i) {
        if (LowerAscii(a_sLeft[i]) != LowerAscii(a_sRight[i])) {
            return false;
        }
    }
    return true;
}

// Build year (since 1900) and day of the year (0 for 1 January) of the wall clock's local time.
void BuildStamp(uint32_t& r_nYear, uint32_t& r_nDay)
{
    qdv::walltime::LocalTime l_time;
    // If the clock cannot be turned into local time, the stamp is 0 and 0 and the archive is still
    // written.
    if (!qdv::walltime::ToLocal(qdv::walltime::Now(), l_time)) {
        r_nYear = 0;
        r_nDay = 0;
        return;
    }
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool l_bLeap = (l_time.year % 4 == 0 && l_time.year % 100 != 0) || l_time.year % 400 == 0;
    // A month out of range is taken as January, which keeps the index into kDaysBefore valid.
    const int l_nMonth = l_time.month >= 1 && l_time.month <= 12 ? l_time.month : 1;
    // 1 March 2024 gives 59 + 1 - 1 = 59, and the leap day below makes it 60; the year is stored
    // as 124.
    int l_nDay = kDaysBefore[l_nMonth - 1] + l_time.day - 1;
    if (l_bLeap && l_nMonth > 2) {
        ++l_nDay;
    }
    r_nYear = static_cast<uint32_t>(l_time.year - 1900);
    r_nDay = static_cast<uint32_t>(l_nDay < 0 ? 0 : l_nDay);
}

// One record type, the extension and the name; the order of the editor's type list.
struct TypeName {
    uint16_t m_nType;
    const char* m_pName;
};

// The array's length is kFilledSlotCount, so a new row needs that constant raised too. With too
// few rows the rest would have null names, from which the table's constructor could not build its
// strings.
constexpr TypeName kEditorTypes[TERFResourceTypeTable::kFilledSlotCount] = {
    {0, "res"},    {1, "bmp"},    {2, "mve"},    {3, "tga"},    {4, "wav"},    {5, "wfx"},    {6, "plt"},
    {7, "ini"},    {8, "bmu"},    {9, "mpg"},    {10, "txt"},   {2000, "plh"}, {2001, "tex"}, {2002, "mdl"},
    {2003, "thg"}, {2005, "fnt"}, {2007, "lua"}, {2008, "slt"}, {2009, "nss"}, {2010, "ncs"}, {2011, "mod"},
    {2012, "are"}, {2013, "set"}, {2014, "ifo"}, {2015, "bic"}, {2016, "wok"}, {2017, "2da"}, {2018, "tlk"},
    {2022, "txi"}, {2023, "git"}, {2024, "bti"}, {2025, "uti"}, {2026, "btc"}, {2027, "utc"}, {2028, "pck"},
    {2029, "dlg"}, {2030, "itp"}, {2031, "btt"}, {2032, "utt"}, {2033, "dds"}, {2034, "bts"}, {2035, "uts"},
    {2036, "ltr"}, {2037, "gff"}, {2038, "fac"}, {2039, "bte"}, {2040, "ute"}, {2041, "btd"}, {2042, "utd"},
    {2043, "btp"}, {2044, "utp"}, {2045, "dft"}, {2046, "gic"}, {2047, "gui"}, {2048, "css"}, {2049, "ccs"},
    {2050, "btm"}, {2051, "utm"}, {2052, "dwk"}, {2053, "pwk"}, {2054, "btg"}, {2055, "utg"}, {2056, "jrl"},
    {2057, "sav"}, {2058, "utw"}, {2059, "4pc"}, {2060, "ssf"}, {9996, "ids"}, {9997, "erf"}, {9998, "biff"},
    {9999, "key"}, {2061, "hak"}, {2062, "qdm"},
};

// Types in this range have no name in the table and are shown by their decimal number. kNoType is
// kept out so that it does not turn into an extension of its own.
bool IsNumberedType(uint16_t a_nType)
{
    return a_nType >= TERFResourceTypeTable::kFirstNumberedType && a_nType != TERFResourceTypeTable::kNoType;
}

}  // namespace erffile_detail

// ---------------------------------------------------------------------------------------------
// Inputs

bool TERFMemoryInput::ReadAt(uint64_t a_nOffset, void* r_pOut, size_t a_nCount)
{
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With 100 bytes, offset 90 and count 20, 20 > 10 refuses the read.
    if (a_nOffset > m_nSize || a_nCount > m_nSize - a_nOffset) {
        return false;
    }
    // memcpy must not be given null pointers even for zero bytes, and an empty vector's data() may
    // be null.
    if (a_nCount != 0) {
        std::memcpy(r_pOut, m_pData + a_nOffset, a_nCount);
    }
    return true;
}

// The size is taken once, here, and later bounds checks use it. Anything but a regular file leaves
// the input invalid. The descriptor remains the caller's: ReadFromFile and AddFile close it
// themselves.
TERFDescriptorInput::TERFDescriptorInput(int a_hFile) : m_hFile(a_hFile)
{
    struct stat l_info;
    if (a_hFile >= 0 && ::fstat(a_hFile, &l_info) == 0 && S_ISREG(l_info.st_mode) && l_info.st_size >= 0) {
        m_nSize = static_cast<uint64_t>(l_info.st_size);
        m_bValid = true;
    }
}

bool TERFDescriptorInput::ReadAt(uint64_t a_nOffset, void* r_pOut, size_t a_nCount)
{
    if (!m_bValid || a_nOffset > m_nSize || a_nCount > m_nSize - a_nOffset) {
        return false;
    }
    return qdv::os::ReadFullyAt(m_hFile, a_nOffset, r_pOut, a_nCount);
}

// ---------------------------------------------------------------------------------------------
// Records

void TERFKey::SetName(std::string_view a_sName)
{
    // Zeroing first pads a short name and leaves nothing of a longer earlier one. A name above
    // kNameSize is cut, and one that fills the field has no terminating zero.
    std::memset(m_name, 0, sizeof(m_name));
    std::memcpy(m_name, a_sName.data(), std::min(a_sName.size(), kNameSize));
}

std::string TERFKey::GetName() const
{
    // The search stops at kNameSize because a full-length name has no zero to find.
    const void* l_pZero = std::memchr(m_name, 0, kNameSize);
    const size_t l_nLength =
        l_pZero != nullptr ? static_cast<size_t>(static_cast<const char*>(l_pZero) - m_name) : kNameSize;
    return std::string(m_name, l_nLength);
}

void TERFKey::Clear()
{
    std::memset(m_name, 0, sizeof(m_name));
    m_nResourceId = 0;
    m_nType = 0;
    m_nReserved = 0;
}

bool TERFKey::ReadFrom(CTavByteReader& a_reader)
{
    a_reader.ReadBytes(m_name, kNameSize);
    m_nResourceId = a_reader.ReadU32();
    m_nType = a_reader.ReadU16();
    m_nReserved = a_reader.ReadU16();
    // One test after the last field covers all the reads before it. A record cut short is cleared,
    // so no half-filled key is left.
    if (a_reader.HasFailed()) {
        Clear();
        return false;
    }
    return true;
}

void TERFKey::WriteTo(std::string& r_out) const
{
    // The whole field is written with its zero padding, since the records have a fixed size and
    // are found by their index.
    r_out.append(m_name, kNameSize);
    erffile_detail::AppendLE32(r_out, m_nResourceId);
    erffile_detail::AppendLE16(r_out, m_nType);
    erffile_detail::AppendLE16(r_out, m_nReserved);
}

void TERFResource::Clear()
{
    m_nDataOffset = 0;
    m_nDataSize = 0;
    m_data.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory back as well.
    m_data.shrink_to_fit();
}

// Reads only where the data lies. The bytes themselves are fetched by ReadBody, or not at all when
// only the lists are wanted.
bool TERFResource::ReadFrom(CTavByteReader& a_reader)
{
    m_nDataOffset = a_reader.ReadU32();
    m_nDataSize = a_reader.ReadU32();
    return !a_reader.HasFailed();
}

void TERFResource::WriteTo(std::string& r_out) const
{
    erffile_detail::AppendLE32(r_out, m_nDataOffset);
    erffile_detail::AppendLE32(r_out, m_nDataSize);
}

void TERFResource::SetData(std::vector<uint8_t> a_data)
{
    m_data = std::move(a_data);
    // The size follows the bytes, since Write takes an empty buffer with a nonzero size for a
    // resource whose data was not loaded.
    m_nDataSize = static_cast<uint32_t>(m_data.size());
}

void TERFString::Clear()
{
    m_nLanguage = 0;
    m_nTextSize = 0;
    m_text.clear();
}

// Reads the language and the length only. ReadBody checks that length against the file before it
// makes room for the text.
bool TERFString::ReadFrom(CTavByteReader& a_reader)
{
    m_nLanguage = a_reader.ReadU32();
    m_nTextSize = a_reader.ReadU32();
    return !a_reader.HasFailed();
}

void TERFString::WriteTo(std::string& r_out) const
{
    erffile_detail::AppendLE32(r_out, m_nLanguage);
    // The length comes from the bytes held, not from m_nTextSize, so the two cannot disagree in
    // the output.
    erffile_detail::AppendLE32(r_out, static_cast<uint32_t>(m_text.size()));
    r_out.append(reinterpret_cast<const char*>(m_text.data()), m_text.size());
}

void TERFString::SetText(std::string_view a_sText)
{
    m_text.assign(a_sText.begin(), a_sText.end());
    // The terminating zero belongs to the stored text and is counted: "abc" gets a size of 4.
    m_text.push_back(0);
    m_nTextSize = static_cast<uint32_t>(m_text.size());
}

std::string TERFString::GetText() const
{
    // A description read with no bytes at all has no buffer to search.
    if (m_text.empty()) {
        return std::string();
    }
    const void* l_pZero = std::memchr(m_text.data(), 0, m_text.size());
    // The text ends at its first zero; text from a file need not contain one, and then all of it
    // is returned.
    const size_t l_nLength =
        l_pZero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(l_pZero) - m_text.data()) : m_text.size();
    return std::string(reinterpret_cast<const char*>(m_text.data()), l_nLength);
}

// ---------------------------------------------------------------------------------------------
// Type table

TERFResourceTypeTable::TERFResourceTypeTable() : m_slots(kSlotCount)
{
    // Only the first kFilledSlotCount slots are filled. The rest keep m_bFilled unset, and the
    // searches below pass over them.
    for (int i = 0; i < kFilledSlotCount; ++i) {
        Slot& l_slot = m_slots[static_cast<size_t>(i)];
        l_slot.m_nType = erffile_detail::kEditorTypes[i].m_nType;
        l_slot.m_sName = erffile_detail::kEditorTypes[i].m_pName;
        // The one type whose extension is not its name.
        l_slot.m_sExtension = l_slot.m_nType == 9998 ? std::string(".bif") : "." + l_slot.m_sName;
        l_slot.m_bFilled = true;
    }
}

const TERFResourceTypeTable& TERFResourceTypeTable::Get()
{
    // Built on the first call; the language makes that initialisation happen once even if several
    // threads arrive together.
    static const TERFResourceTypeTable s_table;
    return s_table;
}

uint16_t TERFResourceTypeTable::TypeOfExtension(std::string_view a_sExtension) const
{
    for (const Slot& l_slot : m_slots) {
        // The extension is compared with its dot and without regard to case, so ".TGA" gives 3.
        // The filled test comes first so that an empty extension does not match an unused slot and
        // ends as kNoType.
        if (l_slot.m_bFilled && erffile_detail::EqualIgnoringAsciiCase(l_slot.m_sExtension, a_sExtension)) {
            return l_slot.m_nType;
        }
    }
    return kNoType;
}

const TERFResourceTypeTable::Slot* TERFResourceTypeTable::FindType(uint16_t a_nType) const
{
    for (const Slot& l_slot : m_slots) {
        if (l_slot.m_bFilled && l_slot.m_nType == a_nType) {
            return &l_slot;
        }
    }
    return nullptr;
}

// A numbered type gives its number after a dot, a listed one its extension from the table, and an
// unknown one or kNoType an empty string.
std::string TERFResourceTypeTable::ExtensionOfType(uint16_t a_nType) const
{
    if (erffile_detail::IsNumberedType(a_nType)) {
        return "." + std::to_string(a_nType);
    }
    const Slot* l_pSlot = FindType(a_nType);
    return l_pSlot != nullptr ? l_pSlot->m_sExtension : std::string();
}

// Differs from ExtensionOfType by the dot and, for type 9998, by the word: "biff" here, ".bif"
// there.
std::string TERFResourceTypeTable::NameOfType(uint16_t a_nType) const
{
    if (erffile_detail::IsNumberedType(a_nType)) {
        return std::to_string(a_nType);
    }
    const Slot* l_pSlot = FindType(a_nType);
    return l_pSlot != nullptr ? l_pSlot->m_sName : std::string();
}

// ---------------------------------------------------------------------------------------------
// Archive

TERFFile::TERFFile()
{
    Clear();
}

TERFFile::~TERFFile()
{
    Clear();
}

// Pointers handed out by GetKey, GetResource, GetString or FindResource end here. m_sReadError and
// m_bListsOnly are left alone: ReadListsFromFile sets the flag before a read that calls Clear, and
// would lose it otherwise.
void TERFFile::Clear()
{
    // Each list is freed from its last record to its first.
    while (!m_keys.empty()) {
        m_keys.pop_back();
    }
    while (!m_resources.empty()) {
        m_resources.pop_back();
    }
    while (!m_strings.empty()) {
        m_strings.pop_back();
    }
    std::memset(m_typeTag, 0, sizeof(m_typeTag));
    m_nStringCount = 0;
    m_nStringBlockSize = 0;
    m_nEntryCount = 0;
    m_nStringBlockOffset = 0;
    m_nKeyListOffset = 0;
    m_nResourceListOffset = 0;
    m_nBuildYear = 0;
    m_nBuildDay = 0;
    m_nDescriptionReference = 0;
    std::memset(m_reserved, 0, sizeof(m_reserved));
}

std::string TERFFile::GetTypeTag() const
{
    // The result has kTagSize bytes at all times; after Clear it is a string of zero bytes, not an
    // empty one.
    return std::string(m_typeTag, kTagSize);
}

void TERFFile::SetTypeTag(std::string_view a_sTag)
{
    std::memset(m_typeTag, 0, sizeof(m_typeTag));
    std::memcpy(m_typeTag, a_sTag.data(), std::min(a_sTag.size(), kTagSize));
}

// The match is exact, with case, blank and version number; each accepted tag has 8 characters.
bool TERFFile::IsKnownTypeTag(std::string_view a_sTag)
{
    return a_sTag == "ERF V1.0" || a_sTag == "MOD V1.0" || a_sTag == "HAK V1.0" || a_sTag == "SAV V1.0";
}

// Returns false so that readers can leave with one statement. The reason is set after Clear, and
// a_sWhat must not refer to anything Clear empties.
bool TERFFile::Damaged(const std::string& a_sWhat)
{
    Clear();
    m_sReadError = a_sWhat;
    return false;
}

bool TERFFile::ReadFrom(TERFInput& a_input)
{
    Clear();
    m_sReadError.clear();
    const uint64_t l_nFileSize = a_input.GetSize();
    // The tag is read by itself before the header, so a file of another kind is reported as
    // foreign even when it is shorter than an archive header.
    if (l_nFileSize < kTagSize || !a_input.ReadAt(0, m_typeTag, kTagSize)) {
        return Damaged("the type tag lies outside the file");
    }
    if (!IsKnownTypeTag(GetTypeTag())) {
        // The caller reports the foreign tag it finds through GetTypeTag.
        m_sReadError = "foreign type tag";
        return false;
    }
    return ReadBody(a_input);
}

// Fills the header members and nothing else: neither the tag's value nor the counts and offsets
// are judged here. ReadBody checks the regions, while ReadHeader hands the values on as they are.
bool TERFFile::ReadHeaderFields(TERFInput& a_input)
{
    uint8_t l_header[kHeaderSize];
    if (a_input.GetSize() < kHeaderSize || !a_input.ReadAt(0, l_header, kHeaderSize)) {
        return false;
    }
    std::memcpy(m_typeTag, l_header, kTagSize);
    CTavByteReader l_headerReader(l_header + kTagSize, kHeaderSize - kTagSize);
    m_nStringCount = l_headerReader.ReadU32();
    m_nStringBlockSize = l_headerReader.ReadU32();
    m_nEntryCount = l_headerReader.ReadU32();
    m_nStringBlockOffset = l_headerReader.ReadU32();
    m_nKeyListOffset = l_headerReader.ReadU32();
    m_nResourceListOffset = l_headerReader.ReadU32();
    m_nBuildYear = l_headerReader.ReadU32();
    m_nBuildDay = l_headerReader.ReadU32();
    m_nDescriptionReference = l_headerReader.ReadU32();
    l_headerReader.ReadBytes(m_reserved, kReservedSize);
    return !l_headerReader.HasFailed();
}

// Expects an archive already cleared by the caller, because descriptions are appended to
// m_strings. It does not look at the tag's value, which is how ReadArchive accepts other tags.
bool TERFFile::ReadBody(TERFInput& a_input)
{
    const uint64_t l_nFileSize = a_input.GetSize();
    if (!ReadHeaderFields(a_input)) {
        return Damaged("the header lies outside the file");
    }

    // Every region is checked against the file before anything of its size is allocated.
    if (!TavRegionFits(l_nFileSize, m_nStringBlockOffset, m_nStringCount, 8)) {
        return Damaged("the description block lies outside the file");
    }
    // The key list and the resource list share m_nEntryCount; the header has no separate count
    // that could make them differ in length.
    if (!TavRegionFits(l_nFileSize, m_nKeyListOffset, m_nEntryCount, TERFKey::kRecordSize)) {
        return Damaged("the key list lies outside the file");
    }
    if (!TavRegionFits(l_nFileSize, m_nResourceListOffset, m_nEntryCount, TERFResource::kRecordSize)) {
        return Damaged("the resource list lies outside the file");
    }
    const uint32_t l_nStringCount = m_nStringCount;
    const uint32_t l_nEntryCount = m_nEntryCount;

    // Descriptions vary in length, so they are walked one after the other: 8 bytes of head, then
    // the text. The position is 64 bits wide so that adding a 32-bit length does not wrap.
    uint64_t l_nPosition = m_nStringBlockOffset;
    m_strings.reserve(l_nStringCount);
    for (uint32_t i = 0; i < l_nStringCount; ++i) {
        uint8_t l_head[8];
        // The earlier region check counted only 8 bytes for each string. Texts push later heads
        // further on, so each head is checked again at its real place.
        if (!TavRegionFits(l_nFileSize, l_nPosition, 1, 8) || !a_input.ReadAt(l_nPosition, l_head, 8)) {
            return Damaged("description string " + std::to_string(i) + " lies outside the file");
        }
        CTavByteReader l_reader(l_head, sizeof(l_head));
        auto l_pString = std::make_unique<TERFString>();
        l_pString->ReadFrom(l_reader);
        l_nPosition += 8;
        // The length comes from the file, so it is checked before the resize; a false length would
        // otherwise ask for up to 4 GB.
        if (!TavRegionFits(l_nFileSize, l_nPosition, l_pString->m_nTextSize, 1)) {
            return Damaged("the text of description string " + std::to_string(i) + " lies outside the file");
        }
        l_pString->m_text.resize(l_pString->m_nTextSize);
        if (!a_input.ReadAt(l_nPosition, l_pString->m_text.data(), l_pString->m_nTextSize)) {
            return Damaged("the text of description string " + std::to_string(i) + " cannot be read");
        }
        l_nPosition += l_pString->m_nTextSize;
        m_strings.push_back(std::move(l_pString));
    }

    // Both lists are read in one piece each and then parsed from memory, which saves two reads for
    // each entry.
    std::vector<uint8_t> l_keyBytes(static_cast<size_t>(l_nEntryCount) * TERFKey::kRecordSize);
    std::vector<uint8_t> l_recordBytes(static_cast<size_t>(l_nEntryCount) * TERFResource::kRecordSize);
    if (!a_input.ReadAt(m_nKeyListOffset, l_keyBytes.data(), l_keyBytes.size())) {
        return Damaged("the key list cannot be read");
    }
    if (!a_input.ReadAt(m_nResourceListOffset, l_recordBytes.data(), l_recordBytes.size())) {
        return Damaged("the resource list cannot be read");
    }
    CTavByteReader l_keyReader(l_keyBytes);
    CTavByteReader l_recordReader(l_recordBytes);
    // The records are gathered in local lists, so m_keys and m_resources are filled only when the
    // whole read has succeeded.
    std::vector<std::unique_ptr<TERFKey>> l_keys;
    std::vector<std::unique_ptr<TERFResource>> l_resources;
    l_keys.reserve(l_nEntryCount);
    l_resources.reserve(l_nEntryCount);
    uint64_t l_nTotal = 0;
    for (uint32_t i = 0; i < l_nEntryCount; ++i) {
        auto l_pKey = std::make_unique<TERFKey>();
        auto l_pResource = std::make_unique<TERFResource>();
        l_pKey->ReadFrom(l_keyReader);
        l_pResource->ReadFrom(l_recordReader);
        // A resource of size 0 is checked too, with its offset. The key is read before this test
        // so that the message can name the entry.
        if (!TavRegionFits(l_nFileSize, l_pResource->m_nDataOffset, l_pResource->m_nDataSize, 1)) {
            return Damaged("the data of resource " + std::to_string(i) + " (\"" + l_pKey->GetName() +
                           "\") lies outside the file");
        }
        l_nTotal += l_pResource->m_nDataSize;
        l_keys.push_back(std::move(l_pKey));
        l_resources.push_back(std::move(l_pResource));
    }
    // Each record may fit the file alone while together they name the same bytes many times over:
    // an archive of one megabyte could then ask for gigabytes. No writer lets the data of two
    // resources overlap, so together it is never larger than the file.
    if (l_nTotal > l_nFileSize) {
        return Damaged("the resources' data together are larger than the file");
    }
    // Data is loaded only after all the records and their total have passed. With m_bListsOnly
    // set, m_data stays empty while m_nDataSize keeps the size from the file, and Write uses that
    // mismatch to refuse such an archive.
    for (uint32_t i = 0; i < l_nEntryCount && !m_bListsOnly; ++i) {
        TERFResource& l_resource = *l_resources[i];
        l_resource.m_data.resize(l_resource.m_nDataSize);
        if (!a_input.ReadAt(l_resource.m_nDataOffset, l_resource.m_data.data(), l_resource.m_nDataSize)) {
            return Damaged("the data of resource " + std::to_string(i) + " cannot be read");
        }
    }
    m_keys = std::move(l_keys);
    m_resources = std::move(l_resources);
    return true;
}

// The descriptor stays open and remains the caller's.
bool TERFFile::ReadFrom(int a_hFile)
{
    TERFDescriptorInput l_input(a_hFile);
    if (!l_input.IsValid()) {
        Clear();
        m_sReadError = "the archive is not an open file";
        return false;
    }
    return ReadFrom(l_input);
}

bool TERFFile::ReadFromFile(const std::string& a_sNativePath)
{
    // Without O_NONBLOCK a named pipe at the path would hold the program in open() until some
    // writer came; the descriptor input then refuses anything but a regular file.
    const int l_hFile = ::open(a_sNativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (l_hFile < 0) {
        Clear();
        m_sReadError = "the archive cannot be opened";
        return false;
    }
    const bool l_bRead = ReadFrom(l_hFile);
    ::close(l_hFile);
    return l_bRead;
}

bool TERFFile::ReadListsFromFile(const std::string& a_sNativePath)
{
    // The flag is lowered again after success and failure alike, so the next read loads the data
    // as usual.
    m_bListsOnly = true;
    const bool l_bRead = ReadFromFile(a_sNativePath);
    m_bListsOnly = false;
    return l_bRead;
}

bool TERFFile::ReadFromMemory(const void* a_pData, size_t a_nSize)
{
    TERFMemoryInput l_input(a_pData, a_nSize);
    return ReadFrom(l_input);
}

// Lays out the header, the descriptions, the keys, then the resource records. Descriptions of 10
// and 20 bytes take 18 + 28 = 46, so the keys start at kHeaderSize + 46. The casts to 32 bits rely
// on the size check that WriteTo makes first.
void TERFFile::UpdateOffsets()
{
    m_nEntryCount = static_cast<uint32_t>(m_keys.size());
    m_nStringCount = static_cast<uint32_t>(m_strings.size());
    uint64_t l_nBlockSize = 0;
    for (const auto& l_pString : m_strings) {
        l_nBlockSize += 8 + l_pString->m_text.size();
    }
    m_nStringBlockSize = static_cast<uint32_t>(l_nBlockSize);
    m_nStringBlockOffset = kHeaderSize;
    m_nKeyListOffset = kHeaderSize + m_nStringBlockSize;
    m_nResourceListOffset = m_nKeyListOffset + static_cast<uint32_t>(TERFKey::kRecordSize * m_keys.size());
}

// Besides writing, this updates the archive in memory: header counts and offsets, the build stamp,
// resource numbers, data offsets and sizes. They keep their new values even if the sink fails
// later.
bool TERFFile::WriteTo(qdv::safewrite::Sink& a_sink)
{
    // The whole layout must fit the format's 32-bit offsets; a wrapped offset would make a file
    // that reads back as other data.
    uint64_t l_nEnd = kHeaderSize;
    for (const auto& l_pString : m_strings) {
        l_nEnd += 8 + l_pString->m_text.size();
    }
    // One key count serves both record sizes, as each key has one resource.
    l_nEnd += (TERFKey::kRecordSize + TERFResource::kRecordSize) * m_keys.size();
    for (const auto& l_pResource : m_resources) {
        l_nEnd += l_pResource->m_data.size();
    }
    if (l_nEnd > 0xFFFFFFFFull) {
        return false;
    }

    UpdateOffsets();
    erffile_detail::BuildStamp(m_nBuildYear, m_nBuildDay);

    // Only the header and the lists are put together in memory; the resources' data goes straight
    // to the sink, so no second copy of it is needed.
    std::string l_out;
    l_out.reserve(kHeaderSize + m_nStringBlockSize +
                  (TERFKey::kRecordSize + TERFResource::kRecordSize) * m_keys.size());
    l_out.append(m_typeTag, kTagSize);
    // The order is that in which ReadHeaderFields reads these values back, and the two must change
    // together.
    for (uint32_t l_nValue : {m_nStringCount, m_nStringBlockSize, m_nEntryCount, m_nStringBlockOffset, m_nKeyListOffset,
                              m_nResourceListOffset, m_nBuildYear, m_nBuildDay, m_nDescriptionReference}) {
        erffile_detail::AppendLE32(l_out, l_nValue);
    }
    l_out.append(reinterpret_cast<const char*>(m_reserved), kReservedSize);
    for (const auto& l_pString : m_strings) {
        l_pString->m_nTextSize = static_cast<uint32_t>(l_pString->m_text.size());
        l_pString->WriteTo(l_out);
    }
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // A key's number is its position. After additions and removals this closes the gaps: if
        // entry 1 of three was removed, the last key changes from 2 to 1.
        m_keys[i]->m_nResourceId = static_cast<uint32_t>(i);
        m_keys[i]->WriteTo(l_out);
    }
    // Data starts right behind the resource records and follows in list order without gaps. With
    // sizes 5 and 7, the second resource starts 5 bytes after the first.
    uint32_t l_nDataOffset =
        m_nResourceListOffset + static_cast<uint32_t>(TERFResource::kRecordSize * m_resources.size());
    for (const auto& l_pResource : m_resources) {
        l_pResource->m_nDataOffset = l_nDataOffset;
        l_pResource->m_nDataSize = static_cast<uint32_t>(l_pResource->m_data.size());
        l_pResource->WriteTo(l_out);
        l_nDataOffset += l_pResource->m_nDataSize;
    }
    if (!a_sink.Write(l_out.data(), l_out.size())) {
        return false;
    }
    // The same order as in the loop above; another one would put the data at offsets that do not
    // match the records.
    for (const auto& l_pResource : m_resources) {
        if (!a_sink.Write(l_pResource->m_data.data(), l_pResource->m_data.size())) {
            return false;
        }
    }
    return !a_sink.HasFailed();
}

bool TERFFile::WriteTo(const std::string& a_sNativePath, std::string* r_pError)
{
    bool l_bTooLarge = false;
    const bool l_bWritten = qdv::safewrite::WriteFile(
        a_sNativePath,
        [&](qdv::safewrite::Sink& a_sink) {
            const bool l_bOk = WriteTo(a_sink);
            // WriteTo can fail without a sink error only through its size check, which is how the
            // two causes are told apart.
            l_bTooLarge = !l_bOk && !a_sink.HasFailed();
            return l_bOk;
        },
        r_pError);
    // Set after WriteFile has returned, since that call gets r_pError too and this text has to be
    // the last word.
    if (l_bTooLarge && r_pError != nullptr) {
        *r_pError = "the archive is larger than the format's 4 GB";
    }
    return l_bWritten;
}

namespace erffile_detail {

// Appends to a string it does not own, which must outlive it. Write reports success each time;
// running out of memory would show as an exception from append.
class StringSink final : public qdv::safewrite::Sink {
public:
    explicit StringSink(std::string& r_out) : m_out(r_out) {}
    bool Write(const void* a_pData, size_t a_nSize) override
    {
        m_out.append(static_cast<const char*>(a_pData), a_nSize);
        return true;
    }
    uint64_t GetBytesWritten() const override { return m_out.size(); }
    bool HasFailed() const override { return false; }

private:
    std::string& m_out;
};

}  // namespace erffile_detail

bool TERFFile::WriteToMemory(std::string& r_bytes)
{
    r_bytes.clear();
    erffile_detail::StringSink l_sink(r_bytes);
    // An archive that is too large is refused before the first write, so r_bytes is then left
    // empty.
    return WriteTo(l_sink);
}

bool TERFFile::AddFile(const std::string& a_sNativePath)
{
    // A dropped or listed named pipe must not block (see ReadFromFile).
    const int l_hFile = ::open(a_sNativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (l_hFile < 0) {
        return false;
    }
    TERFDescriptorInput l_input(l_hFile);
    std::vector<uint8_t> l_data;
    // The format stores sizes in 32 bits, so a larger file is refused before memory for it is
    // requested.
    bool l_bRead = l_input.IsValid() && l_input.GetSize() <= 0xFFFFFFFFull;
    if (l_bRead) {
        l_data.resize(static_cast<size_t>(l_input.GetSize()));
        l_bRead = l_input.ReadAt(0, l_data.data(), l_data.size());
    }
    ::close(l_hFile);
    if (!l_bRead) {
        return false;
    }
    auto l_pKey = std::make_unique<TERFKey>();
    l_pKey->SetName(erffile_detail::KeyBaseName(a_sNativePath));
    // A file with an unlisted extension is still added, with kNoType as its type.
    l_pKey->m_nType = TERFResourceTypeTable::Get().TypeOfExtension(erffile_detail::KeyExtension(a_sNativePath));
    auto l_pResource = std::make_unique<TERFResource>();
    l_pResource->SetData(std::move(l_data));
    AddResource(std::move(l_pKey), std::move(l_pResource));
    return true;
}

// Takes ownership of both records and appends them at the same index. Names are not compared, so
// duplicates are possible; FindResource then returns the first.
void TERFFile::AddResource(std::unique_ptr<TERFKey> a_pKey, std::unique_ptr<TERFResource> a_pResource)
{
    if (a_pKey == nullptr || a_pResource == nullptr) {
        TavFatal(__FILE__, __LINE__, "a key and its resource are both given");
    }
    a_pKey->m_nResourceId = static_cast<uint32_t>(m_keys.size());
    m_keys.push_back(std::move(a_pKey));
    m_resources.push_back(std::move(a_pResource));
    m_nEntryCount = static_cast<uint32_t>(m_keys.size());
}

// Folders in the path are ignored: "x/Foo.TGA" looks for the name "Foo" with type 3. Case matters
// for the name but not for the extension. The archive keeps ownership; the pointer holds until
// that resource is removed or the archive cleared.
TERFResource* TERFFile::FindResource(const std::string& a_sPath) const
{
    const int l_nIndex = IndexOf(erffile_detail::KeyBaseName(a_sPath),
                                 TERFResourceTypeTable::Get().TypeOfExtension(erffile_detail::KeyExtension(a_sPath)));
    return l_nIndex >= 0 ? m_resources[static_cast<size_t>(l_nIndex)].get() : nullptr;
}

int TERFFile::IndexOf(std::string_view a_sName, uint16_t a_nType) const
{
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // The type is compared first, which spares building a string for each key of another type.
        if (m_keys[i]->m_nType == a_nType && m_keys[i]->GetName() == a_sName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares addresses, not contents, so a copy of a resource is not found.
int TERFFile::IndexOfResource(const TERFResource* a_pResource) const
{
    for (size_t i = 0; i < m_resources.size(); ++i) {
        if (m_resources[i].get() == a_pResource) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TERFFile::RemoveResource(const TERFResource* a_pResource)
{
    const int l_nIndex = a_pResource != nullptr ? IndexOfResource(a_pResource) : -1;
    if (l_nIndex < 0) {
        return false;
    }
    // Both lists lose the same index, or every later key would point at its neighbour's data. The
    // resource is destroyed here, so a_pResource must not be used afterwards. Later keys keep
    // their old numbers until WriteTo.
    m_keys.erase(m_keys.begin() + l_nIndex);
    m_resources.erase(m_resources.begin() + l_nIndex);
    m_nEntryCount = static_cast<uint32_t>(m_keys.size());
    return true;
}

// An index out of range, negative ones included, gives null, so callers can pass on the -1 of a
// failed search.
TERFKey* TERFFile::GetKey(int a_nIndex) const
{
    return a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_keys.size() ? m_keys[static_cast<size_t>(a_nIndex)].get()
                                                                          : nullptr;
}

TERFResource* TERFFile::GetResource(int a_nIndex) const
{
    return a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_resources.size()
               ? m_resources[static_cast<size_t>(a_nIndex)].get()
               : nullptr;
}

TERFString* TERFFile::GetString(int a_nIndex) const
{
    return a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < m_strings.size()
               ? m_strings[static_cast<size_t>(a_nIndex)].get()
               : nullptr;
}

// The new string has no text until SetText is called. The list holds pointers, so the returned
// reference stays valid when more strings are added, until Clear.
TERFString& TERFFile::AddString(uint32_t a_nLanguage)
{
    auto l_pString = std::make_unique<TERFString>();
    l_pString->m_nLanguage = a_nLanguage;
    m_strings.push_back(std::move(l_pString));
    m_nStringCount = static_cast<uint32_t>(m_strings.size());
    return *m_strings.back();
}

// ---------------------------------------------------------------------------------------------
// The module editor's operations

void TERFFile::SetFileType(std::string_view a_sTag)
{
    SetTypeTag(a_sTag);
}

// Reads the header without the lists: m_nEntryCount then holds the file's count while m_keys is
// empty, so GetKey gives null for each index. The type tag is not judged.
bool TERFFile::ReadHeader(TERFInput* a_pInput)
{
    if (a_pInput == nullptr) {
        TavAssert("qdtfterf", __LINE__, "ap_fsData != NULL");
        return false;
    }
    Clear();
    m_sReadError.clear();
    if (!ReadHeaderFields(*a_pInput)) {
        return Damaged("the header lies outside the file");
    }
    return true;
}

bool TERFFile::ReadHeaderCount(TERFInput* a_pInput, uint32_t& r_nEntryCount)
{
    // Set first, so a caller that ignores the result sees 0 after a failure. On success the count
    // is the header's own word, not yet compared with the size of the file.
    r_nEntryCount = 0;
    if (!ReadHeader(a_pInput)) {
        return false;
    }
    r_nEntryCount = m_nEntryCount;
    return true;
}

// Unlike ReadFrom, this accepts any type tag and goes straight to the body; GetTypeTag shows
// afterwards what was found.
bool TERFFile::ReadArchive(TERFInput* a_pInput)
{
    if (a_pInput == nullptr) {
        TavAssert("qdtfterf", __LINE__, "ap_fsData != NULL");
        return false;
    }
    Clear();
    m_sReadError.clear();
    return ReadBody(*a_pInput);
}

// WriteTo dereferences each record and sets each data size from the bytes held, so these checks
// have to run before it. They also come before the target path is touched: a refusal leaves a file
// already there as it was. In these cases r_pError is not set.
bool TERFFile::Write(const std::string& a_sNativePath, std::string* r_pError)
{
    // Every record is there before anything is written: a hole would shift the lists.
    for (const auto& l_pKey : m_keys) {
        if (l_pKey == nullptr) {
            TavAssert("qdtfterf", __LINE__, "lp_erfkTemp != NULL");
            return false;
        }
    }
    for (const auto& l_pString : m_strings) {
        if (l_pString == nullptr) {
            TavAssert("qdtfterf", __LINE__, "lp_erfsTemp != NULL");
            return false;
        }
    }
    for (const auto& l_pResource : m_resources) {
        if (l_pResource == nullptr) {
            TavAssert("qdtfterf", __LINE__, "lp_erfrTemp != NULL");
            return false;
        }
        // A resource read without its bytes (ReadListsFromFile) would be written empty.
        if (l_pResource->m_data.empty() && l_pResource->m_nDataSize != 0) {
            TavAssert("qdtfterf", __LINE__, "lp_erfrTemp->ResourceData != NULL");
            return false;
        }
    }
    return WriteTo(a_sNativePath, r_pError);
}
