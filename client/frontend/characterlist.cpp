/*
 * Collects the characters a player can pick from into a list that owns its entries.
 * BuildCharacterList chooses a vault by the client's role and the server's setting, ListVault
 * turns the file names found by ListVaultCharacters into entries, and the request for the server's
 * own list goes out last. Vault entries get a number suffix from their file name, while entries
 * built from a server description get a portrait and classes instead. The pointers the adders
 * return remain owned by the list.
 */
#include "clientfrontend/characterlist.h"

#include <algorithm>
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "net/tavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace characterlist_cpp {

constexpr uint16_t kCharacterFileType = 2015;
constexpr int32_t kExtensionLength = 4;
constexpr int32_t kPregenNameColumn = 1;

}  // namespace characterlist_cpp

CharacterListEntry::CharacterListEntry(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName)
    : m_sName(a_sName), m_cFileName(a_cFileName), m_nKind(a_nKind),
      m_nNumberSuffix(NumberSuffix(a_cFileName.GetResRefStr()))
{
}

CharacterListEntry::CharacterListEntry(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName,
                                       const CharacterServerDescription& a_description)
    : m_sName(a_sName), m_cFileName(a_cFileName), m_nKind(a_nKind), m_nPortraitId(a_description.m_nPortraitId),
      m_cPortrait(a_description.m_cPortrait)
{
    // An entry has ten slots: a record that claims more keeps the first ten.
    m_nClassCount = std::min<uint8_t>(a_description.m_nClassCount, static_cast<uint8_t>(kClassSlots));
    // Both arrays have ten slots, so they are copied whole whatever the count says; the getters
    // use m_nClassCount to hide the slots beyond it.
    std::copy(std::begin(a_description.m_anClasses), std::end(a_description.m_anClasses), m_anClasses);
    std::copy(std::begin(a_description.m_anLevels), std::end(a_description.m_anLevels), m_anLevels);
}

uint8_t CharacterListEntry::GetClass(int32_t a_nSlot) const
{
    // With a count of 2, slots 0 and 1 are answered, while slot 2 gives kNoClass even if the
    // record held a value there.
    return a_nSlot >= 0 && a_nSlot < m_nClassCount && a_nSlot < kClassSlots ? m_anClasses[a_nSlot] : kNoClass;
}

uint8_t CharacterListEntry::GetClassLevel(int32_t a_nSlot) const
{
    // The level shares the class's marker, so 255 here means that the slot is not in use, not a
    // level of 255.
    return a_nSlot >= 0 && a_nSlot < m_nClassCount && a_nSlot < kClassSlots ? m_anLevels[a_nSlot] : kNoClass;
}

int32_t CharacterListEntry::NumberSuffix(const CTavString& a_sFileName)
{
    const char* l_pText = a_sFileName.CStr();
    int32_t l_nStart = a_sFileName.GetLength();
    // Walks back from the end over the digits: for "hero12" the start moves from 6 to 4. An empty
    // name leaves it at 0 and the result is 0.
    while (l_nStart > 0 && l_pText[l_nStart - 1] >= '0' && l_pText[l_nStart - 1] <= '9') {
        --l_nStart;
    }
    int64_t l_nValue = 0;
    for (int32_t i = l_nStart; i < a_sFileName.GetLength(); ++i) {
        // The clamp at each digit keeps the 64-bit product far from overflow, however many digits
        // follow: "12" goes 1, 12, and a long run stays at INT32_MAX.
        l_nValue = std::min<int64_t>(l_nValue * 10 + (l_pText[i] - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(l_nValue);
}

bool ListVaultCharacters(const char* a_pVault, std::vector<CTavString>& r_names)
{
    using namespace characterlist_cpp;
    // Cleared before the listing is tried, so a caller sees no old names even when the result is
    // false.
    r_names.clear();
    CTavArrayList<CTavString> l_files;
    if (g_pTavBase == nullptr ||
        g_pTavBase->GetDirectoryList(l_files, CTavString(a_pVault), kCharacterFileType, 0, 1) == 0) {
        return false;
    }
    for (int32_t i = 0; i < l_files.num; ++i) {
        const CTavString& r_file = l_files.element[i];
        // A listed name of 9 characters leaves 5; one of 4 or fewer leaves nothing to ask for and
        // is skipped below.
        const int32_t l_nLength = r_file.GetLength() - kExtensionLength;
        // A resource name holds 16 characters: a longer file cannot be asked for by its name.
        if (l_nLength <= 0 || l_nLength > CResRef::kLength) {
            continue;
        }
        r_names.push_back(r_file.Left(l_nLength));
    }
    return true;
}

namespace characterlist_cpp {

void ListVault(CharacterList& r_list, const char* a_pVault, uint8_t a_nKind, const CTavArrayList<CTavString>* a_pPregen)
{
    std::vector<CTavString> l_names;
    if (!ListVaultCharacters(a_pVault, l_names)) {
        // The folder is only created here, not listed again, so this call adds no entries.
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->CreateDirectory(CTavString(a_pVault));
        }
        return;
    }
    for (const CTavString& r_name : l_names) {
        CharacterListEntry* l_pEntry = AddCharacterEntry(r_list, a_nKind, r_name, CResRef(r_name.CStr()));
        if (a_pPregen != nullptr && a_pPregen->Contains(r_name) != 0) {
            // The pointer stays good while the list grows, because the vector moves its
            // unique_ptrs and not the entries they own.
            l_pEntry->m_bPregenerated = 1;
        }
    }
}

}  // namespace characterlist_cpp

void BuildCharacterList(CharacterList& r_list)
{
    using namespace characterlist_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    if (l_pApp->IsDungeonMasterClient() != 0) {
        ListVault(r_list, "DMVAULT:", CharacterListEntry::kKindDMVault, nullptr);
    } else {
        const CNetworkServerDetails* l_pServer = l_pApp->GetJoiningServerDetails();
        if (l_pServer != nullptr && l_pServer->m_bLocalCharacters != 0) {
            CTavArrayList<CTavString> l_pregen;
            C2DA l_table{CResRef("Pregen")};
            // If the table does not load, the list of names stays empty: the vault is still
            // listed, but no entry is marked pregenerated.
            if (l_table.Load2DArray() != 0) {
                for (int32_t i = 0; i < l_table.m_nNumRows; ++i) {
                    CTavString l_sName;
                    if (l_table.GetCTavStringEntry(i, kPregenNameColumn, l_sName) != 0) {
                        l_pregen.Add(l_sName);
                    }
                }
            }
            ListVault(r_list, "LOCALVAULT:", CharacterListEntry::kKindLocalVault, &l_pregen);
            FreeStringList(l_pregen);
        }
    }
    // Asked for in every case that has a client object, even when neither vault was listed above.
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendCharacterListRequest();
    }
}

CharacterListEntry* AddCharacterEntry(CharacterList& r_list, uint8_t a_nKind, const CTavString& a_sName,
                                      const CResRef& a_cFileName)
{
    r_list.push_back(std::make_unique<CharacterListEntry>(a_nKind, a_sName, a_cFileName));
    return r_list.back().get();
}

CharacterListEntry* AddServerCharacterEntry(CharacterList& r_list, uint8_t a_nKind, const CTavString& a_sName,
                                            const CResRef& a_cFileName, const CharacterServerDescription& a_description)
{
    r_list.push_back(std::make_unique<CharacterListEntry>(a_nKind, a_sName, a_cFileName, a_description));
    return r_list.back().get();
}

void FreeStringList(CTavArrayList<CTavString>& r_list)
{
    // Going from the end keeps the remaining indexes valid, since no element behind the removed
    // one has to move down.
    for (int32_t i = r_list.num - 1; i >= 0; --i) {
        r_list.RemoveAt(i);
    }
    r_list.SetSize(0);
}
