// The description part of a module archive (little-endian):
//
//   header (160): file type (4) | version (4) | language count (4) at 8 | string table size (4) |
//                 entry count (4) | string table offset (4) at 20 | ... | description STRREF (4) at 40 | ...
//   string table at its offset: per language { language id (4) = 2 x language number,
//                                              text size n (4), n bytes of text }
//
// Only the header and the string table are read; the resources of the archive are not touched.
#include "clientapp/clientmoduledescription.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"

namespace {

constexpr uint16_t kModuleType = 2011;
constexpr uint16_t kOfficialModuleType = 2062;
constexpr int64_t kHeaderSize = 160;
constexpr int64_t kEntryHeaderSize = 8;

struct LocalizedEntry {
    uint32_t m_nLanguageId;
    CTavString m_sText;
};

uint32_t ReadLe32(const uint8_t* a_pBytes)
{
    return static_cast<uint32_t>(a_pBytes[0]) | (static_cast<uint32_t>(a_pBytes[1]) << 8) |
           (static_cast<uint32_t>(a_pBytes[2]) << 16) | (static_cast<uint32_t>(a_pBytes[3]) << 24);
}

void LogRefused(const CTavString& a_sFileName, const char* a_pWhy)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("GetModuleDescription: %s: %s\n", a_sFileName.CStr(), a_pWhy);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    g_pTavBase->m_pDebug->FlushLogFile();
}

// The entry the player's language asks for: the only one, else the first of the language's
// masculine id, else the first of id 0, else the first.
const LocalizedEntry& ChooseEntry(const std::vector<LocalizedEntry>& a_entries, int32_t a_nLanguage)
{
    if (a_entries.size() > 1) {
        const uint32_t l_nWanted = static_cast<uint32_t>(a_nLanguage) * 2u;
        for (const LocalizedEntry& r_entry : a_entries) {
            if (r_entry.m_nLanguageId == l_nWanted) {
                return r_entry;
            }
        }
        for (const LocalizedEntry& r_entry : a_entries) {
            if (r_entry.m_nLanguageId == 0) {
                return r_entry;
            }
        }
    }
    return a_entries.front();
}

}  // namespace

int GetModuleDescription(const CTavString& a_sFileName, int32_t a_nLanguage, int32_t& r_nStrRef,
                         CTavString& r_sText)
{
    auto l_pFile = std::make_unique<CTavFile>(a_sFileName, kModuleType, "rb");
    if (!l_pFile->IsOpen()) {
        // The alias prefix "MODULES:" is 8 characters; the rest names the official module file.
        CTavString l_sOfficial;
        const char* l_pName = a_sFileName.CStr();
        l_sOfficial.Format("QDMFILES:%s", a_sFileName.GetLength() > 8 ? l_pName + 8 : "");
        l_pFile = std::make_unique<CTavFile>(l_sOfficial, kOfficialModuleType, "rb");
        if (!l_pFile->IsOpen()) {
            r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
            return 0;
        }
    }

    const int64_t l_nFileSize = l_pFile->GetSize();
    uint8_t l_aHeader[kHeaderSize] = {};
    if (l_nFileSize < kHeaderSize || l_pFile->Read(l_aHeader, 1, kHeaderSize) != kHeaderSize) {
        LogRefused(a_sFileName, "the archive header is cut short");
        r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
        return 0;
    }
    const int32_t l_nStrRef = static_cast<int32_t>(ReadLe32(l_aHeader + 40));
    if (l_nStrRef != -1 && l_nStrRef != 0) {
        r_nStrRef = l_nStrRef;
        return 1;
    }
    r_nStrRef = -1;
    const uint32_t l_nCount = ReadLe32(l_aHeader + 8);
    if (l_nCount == 0) {
        r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
        return 1;
    }

    // Every count and size is held against what the file has left, so that a damaged header
    // cannot make the reader allocate or read past the end.
    const int64_t l_nOffset = ReadLe32(l_aHeader + 20);
    if (l_nOffset < kHeaderSize || l_nOffset > l_nFileSize ||
        static_cast<int64_t>(l_nCount) > (l_nFileSize - l_nOffset) / kEntryHeaderSize ||
        !l_pFile->Seek(static_cast<long>(l_nOffset), SEEK_SET)) {
        LogRefused(a_sFileName, "the string table does not fit in the file");
        r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
        return 0;
    }
    std::vector<LocalizedEntry> l_entries;
    l_entries.reserve(l_nCount);
    int64_t l_nLeft = l_nFileSize - l_nOffset;
    for (uint32_t i = 0; i < l_nCount; ++i) {
        uint8_t l_aEntry[kEntryHeaderSize] = {};
        if (l_nLeft < kEntryHeaderSize || l_pFile->Read(l_aEntry, 1, kEntryHeaderSize) != kEntryHeaderSize) {
            LogRefused(a_sFileName, "a localized string is cut short");
            r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
            return 0;
        }
        l_nLeft -= kEntryHeaderSize;
        const uint32_t l_nSize = ReadLe32(l_aEntry + 4);
        if (l_nSize == 0) {
            r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
            return 0;
        }
        if (static_cast<int64_t>(l_nSize) > l_nLeft) {
            LogRefused(a_sFileName, "a localized string is cut short");
            r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
            return 0;
        }
        std::vector<char> l_text(l_nSize + 1u, '\0');
        if (l_pFile->Read(l_text.data(), 1, static_cast<int>(l_nSize)) != static_cast<int>(l_nSize)) {
            LogRefused(a_sFileName, "a localized string is cut short");
            r_nStrRef = QD_MODULE_DESCRIPTION_NONE;
            return 0;
        }
        l_nLeft -= l_nSize;
        l_entries.push_back({ReadLe32(l_aEntry), CTavString(l_text.data())});
    }
    r_sText.Format("%s", ChooseEntry(l_entries, a_nLanguage).m_sText.CStr());
    return 1;
}
