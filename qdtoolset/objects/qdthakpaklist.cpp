/*
 * Loads the key lists of hak files and answers whether a resource name and type is found in one of
 * them. A hak is read once, when its TQDHakPak is built, and TQDHakPakList keeps it if that read
 * worked. Lookups go through one merged list, which Dirty marks as stale and Contains rebuilds on
 * demand. BuildResourceList turns the same data around, giving for each resource the haks that
 * hold it. That result points at the haks without owning them, so it must not be used after the
 * hak list is cleared.
 */
#include "qdtoolset/qdthakpaklist.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/path.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/erffile.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace qdthakpaklist_cpp {

constexpr int32_t kStrRefHakSeparator = 40561;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefInHak = 9172;
// Size of one key record. Bytes 0 to 15 hold the name and bytes 20 and 21 the type; the rest is
// not used here.
constexpr size_t kKeySize = 24;

// Puts the low byte first whatever the host's byte order: the bytes E9 07 give 0x07E9, which is
// 2025.
uint16_t ReadU16(const uint8_t* a_p)
{
    return static_cast<uint16_t>(a_p[0] | (a_p[1] << 8));
}

// The file name without folder and extension.
CTavString NameOfPath(const std::string& a_sPath)
{
    // Both slashes and the colon end a folder, so "C:\hak\my.v2.hak" becomes "my.v2": only the
    // last extension goes.
    const size_t l_nSlash = a_sPath.find_last_of("\\/:");
    std::string l_sName = l_nSlash == std::string::npos ? a_sPath : a_sPath.substr(l_nSlash + 1);
    const size_t l_nDot = l_sName.rfind('.');
    if (l_nDot != std::string::npos) {
        l_sName.erase(l_nDot);
    }
    return CTavString(l_sName.c_str());
}

// Closes the descriptor (and so its lock) on every way out.
struct FileCloser {
    // Negative means there is nothing to close, as after a failed open.
    int m_hFile = -1;
    ~FileCloser()
    {
        if (m_hFile >= 0) {
            close(m_hFile);
        }
    }
};

}  // namespace qdthakpaklist_cpp

using namespace qdthakpaklist_cpp;

// ---- TQDHakPak ----

TQDHakPak::TQDHakPak(const CTavString& a_sPath, TdlgProgress* a_pProgress) : Name(NameOfPath(a_sPath.CStr()))
{
    // A constructor cannot return the outcome, so AddHak asks IsRead() afterwards.
    ReadKeys(a_sPath, a_pProgress);
}

bool TQDHakPak::ReadKeys(const CTavString& a_sPath, TdlgProgress* a_pProgress)
{
    // Emptied before the file is opened, so that a failed read leaves no keys from an earlier one.
    Resources.clear();
    m_bRead = false;
    const std::string l_sNative = qdv::path::ToNative(a_sPath.CStr());
    FileCloser l_file;
    l_file.m_hFile = l_sNative.empty() ? -1 : open(l_sNative.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_file.m_hFile < 0) {
        return false;
    }
    // Others may read the hak meanwhile but not rewrite it under the reader.
    flock(l_file.m_hFile, LOCK_SH | LOCK_NB);
    // Declared after l_file and therefore destroyed before it, while the descriptor is still open.
    TERFDescriptorInput l_input(l_file.m_hFile);
    if (!l_input.IsValid()) {
        return false;
    }
    return ReadKeys(l_input, a_pProgress);
}

// Checks the header, fetches the whole key list in one read and then splits it into entries. Each
// early return leaves the hak empty and unread.
bool TQDHakPak::ReadKeys(TERFInput& a_input, TdlgProgress* a_pProgress)
{
    Resources.clear();
    m_bRead = false;
    TERFFile l_header;
    uint32_t l_nCount = 0;
    if (!l_header.ReadHeaderCount(&a_input, l_nCount)) {
        return false;
    }
    // Worked out in 64 bits, because 200,000,000 keys of 24 bytes are 4,800,000,000 bytes and
    // would wrap in 32. The size test comes before the allocation, so a damaged count cannot ask
    // for more memory than the file has bytes.
    const uint64_t l_nKeyBytes = static_cast<uint64_t>(l_nCount) * kKeySize;
    if (static_cast<uint64_t>(l_header.m_nKeyListOffset) + l_nKeyBytes > a_input.GetSize()) {
        return false;
    }
    std::vector<uint8_t> l_keys(static_cast<size_t>(l_nKeyBytes));
    // A hak without keys skips the read and still counts as read.
    if (l_nKeyBytes != 0 && !a_input.ReadAt(l_header.m_nKeyListOffset, l_keys.data(), l_keys.size())) {
        return false;
    }
    if (a_pProgress != nullptr) {
        a_pProgress->SetProgressText(Name);
        a_pProgress->SetTaskRange(0, 100);
        a_pProgress->SetTaskPosition(0);
        a_pProgress->show();
    }
    // The lower bound of 1 matters for short lists: 40 / 100 is 0, and the modulo below would
    // divide by zero.
    const uint32_t l_nStep = std::max<uint32_t>(1, l_nCount / 100);
    for (uint32_t l_n = 0; l_n < l_nCount; ++l_n) {
        const uint8_t* l_pKey = l_keys.data() + static_cast<size_t>(l_n) * kKeySize;
        // A name may fill all 16 bytes without a terminator; the 17th byte stays zero and ends the
        // string.
        char l_name[17] = {};
        std::copy(l_pKey, l_pKey + 16, l_name);
        AddResource(CTavString(l_name), ReadU16(l_pKey + 20));
        if (a_pProgress != nullptr && l_n % l_nStep == 0) {
            a_pProgress->StepTask();
        }
    }
    // Set last, so it is true only once the keys have been taken in.
    m_bRead = true;
    return true;
}

void TQDHakPak::AddResource(const CTavString& a_sName, uint32_t a_nType)
{
    InsertNameTypeEntry(Resources, a_sName, a_nType);
}

void TQDHakPak::AppendResourcesTo(TNameTypeList& r_list) const
{
    MergeNameTypeEntries(r_list, Resources);
}

// Hands over a plain pointer to this hak, which must outlive r_list.
void TQDHakPak::AddToResourceList(TQDHakPakResourceList& r_list)
{
    for (const TNameTypeEntry& l_entry : Resources) {
        r_list.Add(l_entry.m_sName, l_entry.m_nNumber, this);
    }
}

// ---- TQDHakPakResource ----

void TQDHakPakResource::AddHak(TQDHakPak* a_pHak)
{
    // Keeps the haks in the order they were added and names a hak once, even if it lists the
    // resource twice.
    if (std::find(Haks.begin(), Haks.end(), a_pHak) == Haks.end()) {
        Haks.push_back(a_pHak);
    }
}

int TQDHakPakResource::Compare(const CTavString& a_sName, uint32_t a_nType) const
{
    return CompareNameTypeEntries(TNameTypeEntry{Name, Type}, TNameTypeEntry{a_sName, a_nType});
}

// Puts the separator between names only: haks "a" and "b" give "a, b" with the fallback separator,
// and no haks give an empty string.
CTavString TQDHakPakResource::HakNames() const
{
    CTavString l_sNames;
    CTavString l_sSeparator = GetTlkString(kStrRefHakSeparator);
    if (l_sSeparator.IsEmpty()) {
        // Without a talk table the names still read apart.
        l_sSeparator = ", ";
    }
    for (size_t l_n = 0; l_n < Haks.size(); ++l_n) {
        if (l_n > 0) {
            l_sNames = l_sNames + l_sSeparator;
        }
        l_sNames = l_sNames + Haks[l_n]->Name;
    }
    return l_sNames;
}

// ---- TQDHakPakResourceList ----

TQDHakPakResource* TQDHakPakResourceList::Add(const CTavString& a_sName, uint32_t a_nType, TQDHakPak* a_pHak)
{
    // Binary search over Resources, which this method keeps sorted. It ends with l_nLow at the
    // match or, without one, at the place where the new entry keeps the order.
    size_t l_nLow = 0;
    size_t l_nHigh = Resources.size();
    while (l_nLow < l_nHigh) {
        const size_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const int l_nOrder = Resources[l_nMiddle]->Compare(a_sName, a_nType);
        if (l_nOrder == 0) {
            l_nLow = l_nMiddle;
            l_nHigh = l_nMiddle;
            break;
        }
        if (l_nOrder < 0) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    // The size test must come first, since l_nLow may be one past the last entry.
    if (l_nLow == Resources.size() || Resources[l_nLow]->Compare(a_sName, a_nType) != 0) {
        Resources.insert(Resources.begin() + static_cast<std::ptrdiff_t>(l_nLow),
                         std::make_unique<TQDHakPakResource>(a_sName, a_nType));
    }
    // The entries are held by pointer, so this address stays valid when later insertions move the
    // vector's contents.
    TQDHakPakResource* l_pResource = Resources[l_nLow].get();
    l_pResource->AddHak(a_pHak);
    return l_pResource;
}

TQDHakPakResource* TQDHakPakResourceList::Get(int32_t a_nIndex) const
{
    return a_nIndex < 0 || a_nIndex >= Count() ? nullptr : Resources[static_cast<size_t>(a_nIndex)].get();
}

// ---- TQDHakPakList ----

bool TQDHakPakList::AddHak(const CTavString& a_sPath, TdlgProgress* a_pProgress)
{
    // If the read failed, the new hak is destroyed on return and the list stays as it was.
    auto l_pHak = std::make_unique<TQDHakPak>(a_sPath, a_pProgress);
    if (!l_pHak->IsRead()) {
        return false;
    }
    Haks.push_back(std::move(l_pHak));
    Dirty = true;
    return true;
}

void TQDHakPakList::LoadHaks(const std::vector<CTavString>& a_names, TdlgProgress* a_pProgress,
                             std::vector<CTavString>* r_pRefused)
{
    // Stays empty without an alias table, and then each name is refused. Haks already in the list
    // are kept; call Clear first to replace them.
    CTavString l_sFolder;
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        l_sFolder = g_pTavBase->m_pAliases->GetAliasPath("HAK");
    }
    for (const CTavString& l_sName : a_names) {
        // A hak name comes from the module: it must stay a plain name inside the hak folder.
        const bool l_bAdded = l_sFolder.GetLength() != 0 && qdv::path::IsPlainFileName(l_sName.CStr()) &&
                              AddHak(l_sFolder + l_sName + ".hak", a_pProgress);
        if (!l_bAdded && r_pRefused != nullptr) {
            r_pRefused->push_back(l_sName);
        }
    }
}

void TQDHakPakList::Clear()
{
    Haks.clear();
    MergedResources.clear();
    // An empty merged list is correct for no haks, so nothing needs rebuilding.
    Dirty = false;
}

bool TQDHakPakList::Contains(const CTavString& a_sName, uint32_t a_nType)
{
    // Merging waits for the first lookup, so adding five haks in a row costs one merge.
    if (Dirty) {
        MergedResources.clear();
        for (const auto& l_pHak : Haks) {
            l_pHak->AppendResourcesTo(MergedResources);
        }
        Dirty = false;
    }
    return FindNameTypeEntry(MergedResources, a_sName, a_nType, nullptr) >= 0;
}

bool TQDHakPakList::Contains(const CResRef& a_cResRef, uint32_t a_nType)
{
    return Contains(ResRefToString(a_cResRef), a_nType);
}

// The result is that of Contains; the dialog is extra, and a ResourceInHak option of 0 silences it
// without changing the answer.
bool TQDHakPakList::ContainsWithWarning(const CTavString& a_sName, uint32_t a_nType)
{
    if (!Contains(a_sName, a_nType)) {
        return false;
    }
    if (g_pQDTOptions != nullptr && g_pQDTOptions->ResourceInHak != 0) {
        CTavString l_sExtension;
        if (g_pTavBase != nullptr) {
            l_sExtension = g_pTavBase->GetResourceExtension(static_cast<uint16_t>(a_nType));
        }
        ShowWarningDialog(FormatTlkString(kStrRefInHak, a_sName, l_sExtension), GetTlkString(kStrRefWarningCaption),
                          g_pQDTOptions->ResourceInHak, false);
    }
    return true;
}

bool TQDHakPakList::ContainsWithWarning(const CResRef& a_cResRef, uint32_t a_nType)
{
    return ContainsWithWarning(ResRefToString(a_cResRef), a_nType);
}

std::unique_ptr<TQDHakPakResourceList> TQDHakPakList::BuildResourceList()
{
    auto l_pList = std::make_unique<TQDHakPakResourceList>();
    // Walks the haks in list order, so the hak names of each resource come out in that order too.
    for (const auto& l_pHak : Haks) {
        l_pHak->AddToResourceList(*l_pList);
    }
    return l_pList;
}

// Adds up the haks one by one, so a resource found in two haks is counted twice.
int32_t TQDHakPakList::TotalCount() const
{
    int32_t l_nTotal = 0;
    for (const auto& l_pHak : Haks) {
        l_nTotal += l_pHak->Count();
    }
    return l_nTotal;
}

TQDHakPakList& GetHakPakList()
{
    // Built on the first call and shared by all callers.
    static TQDHakPakList s_list;
    return s_list;
}
