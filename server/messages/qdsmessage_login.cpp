// Login (major 2) and custom token (major 50) senders, each to one player.
//
//   2.5, 2.12, 2.16   no fields
//   2.10 saved character   byte class count n; n times: int class, byte level; dword experience
//   2.18 failed            dword talk-table reference
//   17.2 characters        word count; per character: localized first name, localized last name,
//                          resref file name (the saved game's index for its characters), byte
//                          source (17 own vault folder, 2 base vault folder, 14 saved game), word
//                          portrait id, resref portrait, byte class count, per class int class
//                          and byte level
//   50.1 token             int number; string value
//   50.2 tokens            dword count n; n times: int number, string value (tokens above 9 only)
#include "servermessages/qdsmessage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterfiles.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tlktable.h"

#include "qdsmessage_vault.h"

namespace qdsmessage_login {

constexpr uint8_t kMinorEntered = 5;
constexpr uint8_t kMinorSavedCharacter = 10;
constexpr uint8_t kMinorReady = 12;
constexpr uint8_t kMinorChooseAgain = 16;
constexpr uint8_t kMinorFailed = 18;
constexpr uint8_t kMinorToken = 1;
constexpr uint8_t kMinorTokenList = 2;
// Tokens 0 to 9 are the talk table's own; only the module's tokens above them travel.
constexpr int32_t kLastReservedToken = 9;
constexpr uint8_t kMinorCharacterList = 2;
constexpr uint8_t kSourceOwnFolder = 17;
constexpr uint8_t kSourceBaseFolder = 2;
constexpr uint8_t kSourceSavedGame = 14;
constexpr uint16_t kNoPortrait = 0xffff;
// A character file larger than this is no character: it is skipped unread.
constexpr int64_t kMaxCharacterFile = 16 * 1024 * 1024;
const char* const kVaultAlias = "SERVERVAULT:";

struct CharacterEntry {
    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    CResRef m_cResRef;
    uint8_t m_nSource = 0;
    uint16_t m_nPortraitId = kNoPortrait;
    CResRef m_cPortrait;
    std::vector<std::pair<int32_t, uint8_t>> m_lstClasses;
};

// Appends the entry unless a character of the same first and last names is listed: the first
// one found wins.
void Merge(std::vector<CharacterEntry>& r_list, CharacterEntry&& a_entry)
{
    for (const CharacterEntry& r_listed : r_list) {
        if (r_listed.m_sFirstName == a_entry.m_sFirstName && r_listed.m_sLastName == a_entry.m_sLastName) {
            return;
        }
    }
    r_list.push_back(std::move(a_entry));
}

// One character file of a vault folder ("name.bic"); false when it is no readable character.
bool ReadCharacterFile(const CTavString& a_sFolder, const CTavString& a_sFileName, uint8_t a_nSource,
                       CharacterEntry& r_entry)
{
    const int l_nLength = a_sFileName.GetLength();
    if (l_nLength <= 4) {
        return false;
    }
    const CTavString l_sName = a_sFileName.Left(l_nLength - 4);
    if (!CQDSCharacterFiles::IsAllowedPathComponent(l_sName, "character file name")) {
        return false;
    }
    const bool l_bAliasItself = a_sFolder.CStr()[a_sFolder.GetLength() - 1] == ':';
    CTavFile l_file(l_bAliasItself ? a_sFolder + l_sName : a_sFolder + "\\" + l_sName, CQDSCharacterFiles::kTypeBic,
                    "rb");
    if (!l_file.IsOpen()) {
        return false;
    }
    const int64_t l_nSize = l_file.GetSize();
    if (l_nSize <= 0 || l_nSize > kMaxCharacterFile) {
        return false;
    }
    std::vector<uint8_t> l_bytes(static_cast<size_t>(l_nSize));
    if (l_file.Read(l_bytes.data(), 1, static_cast<int>(l_nSize)) != static_cast<int>(l_nSize)) {
        return false;
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CTavString l_sType;
    CTavString l_sVersion;
    if (!l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_nSize)) || !l_gff.GetTopLevelStruct(&l_top)) {
        return false;
    }
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    if (!(l_sType == "BIC ")) {
        return false;
    }
    int32_t l_bFound = 0;
    r_entry.m_sFirstName = l_gff.ReadFieldCTavLocString(&l_top, "FirstName", &l_bFound);
    r_entry.m_sLastName = l_gff.ReadFieldCTavLocString(&l_top, "LastName", &l_bFound);
    r_entry.m_cResRef = CResRef(l_sName);
    r_entry.m_nSource = a_nSource;
    r_entry.m_nPortraitId = l_gff.ReadFieldWORD(&l_top, "PortraitId", &l_bFound, kNoPortrait);
    r_entry.m_cPortrait = l_gff.ReadFieldCResRef(&l_top, "Portrait", &l_bFound);
    CResGFFListRef l_classes;
    if (l_gff.GetList(&l_classes, &l_top, "ClassList")) {
        // The class count travels in a byte.
        const uint32_t l_nCount = std::min<uint32_t>(l_gff.GetListCount(&l_classes), 255);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_class;
            if (l_gff.GetListElement(&l_class, &l_classes, i)) {
                r_entry.m_lstClasses.emplace_back(l_gff.ReadFieldINT(&l_class, "Class", &l_bFound, -1),
                                                  l_gff.ReadFieldBYTE(&l_class, "ClassLevel", &l_bFound, 0));
            }
        }
    }
    return true;
}

// The player's folder below the vault, found without regard to letter case (the vault may come
// from a system where case did not matter); the name as given when no folder matches.
CTavString FindPlayerFolder(const CTavString& a_sPlayerName)
{
    CTavArrayList<CTavString> l_folders;
    if (g_pTavBase != nullptr) {
        g_pTavBase->GetDirectoryList(l_folders, CTavString(kVaultAlias), CQDSCharacterFiles::kTypeBic, 1, 1);
    }
    for (int32_t i = 0; i < l_folders.num; ++i) {
        if (l_folders[i] == a_sPlayerName) {
            return a_sPlayerName;
        }
    }
    for (int32_t i = 0; i < l_folders.num; ++i) {
        if (l_folders[i].CompareNoCase(a_sPlayerName)) {
            return l_folders[i];
        }
    }
    return a_sPlayerName;
}

void ReadVaultFolder(const CTavString& a_sFolder, uint8_t a_nSource, std::vector<CharacterEntry>& r_list)
{
    if (g_pTavBase == nullptr) {
        return;
    }
    CTavArrayList<CTavString> l_files;
    g_pTavBase->GetDirectoryList(l_files, a_sFolder, CQDSCharacterFiles::kTypeBic, 0, 1);
    for (int32_t i = 0; i < l_files.num; ++i) {
        CharacterEntry l_entry;
        if (ReadCharacterFile(a_sFolder, l_files[i], a_nSource, l_entry)) {
            Merge(r_list, std::move(l_entry));
        }
    }
}

}  // namespace qdsmessage_login

bool CQDSMessage::SendLoginEntered(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LOGIN, qdsmessage_login::kMinorEntered,
                                     nullptr, 0) != 0;
}

bool CQDSMessage::SendLoginSavedCharacter(uint32_t a_nPlayerId, uint8_t a_nClassCount, const int32_t* a_pClasses,
                                          const uint8_t* a_pLevels, uint32_t a_nExperience)
{
    if (a_nClassCount != 0 && (a_pClasses == nullptr || a_pLevels == nullptr)) {
        return false;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(5u * a_nClassCount + 5u, l_nPlayer);
    WriteByte(a_nClassCount);
    for (uint8_t i = 0; i < a_nClassCount; ++i) {
        WriteInt(a_pClasses[i]);
        WriteByte(a_pLevels[i]);
    }
    WriteDword(a_nExperience);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_LOGIN, qdsmessage_login::kMinorSavedCharacter) != 0;
}

bool CQDSMessage::SendLoginReady(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LOGIN, qdsmessage_login::kMinorReady,
                                     nullptr, 0) != 0;
}

bool CQDSMessage::SendLoginChooseAgain(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_LOGIN,
                                     qdsmessage_login::kMinorChooseAgain, nullptr, 0) != 0;
}

bool CQDSMessage::SendLoginFailed(uint32_t a_nPlayerId, uint32_t a_nCode)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(4, l_nPlayer);
    WriteDword(a_nCode);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_LOGIN, qdsmessage_login::kMinorFailed) != 0;
}

bool CQDSMessage::SendCharacterList(CQDSPlayer* a_pPlayer)
{
    using namespace qdsmessage_login;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pPlayer == nullptr || l_pApp == nullptr) {
        return false;
    }
    CNetworkLayer* l_pLayer = l_pApp->GetNetworkLayer();
    const CNetworkPlayerInfo* l_pInfo = l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId) : nullptr;
    const CQDPlayOptions* l_pOptions = l_pApp->GetServerOptions();
    const bool l_bMultiplayer = g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
    std::vector<CharacterEntry> l_list;
    const bool l_bEmpty = (l_bMultiplayer && l_pOptions != nullptr && l_pOptions->m_bAllowLocalChars != 0) ||
                          (l_pInfo != nullptr && l_pInfo->m_bIsGameMaster);
    if (!l_bEmpty) {
        // Only a name that is a plain folder name leads into the vault; any other lists nothing of
        // its own.
        const CTavString l_sName = l_pInfo != nullptr ? l_pInfo->m_sName : CTavString();
        if (!l_sName.IsEmpty() && CQDSCharacterFiles::IsAllowedPathComponent(l_sName, "player name")) {
            ReadVaultFolder(CTavString(kVaultAlias) + FindPlayerFolder(l_sName), kSourceOwnFolder, l_list);
        }
        if (l_pOptions == nullptr || l_pOptions->m_bSuppressBaseServervault == 0) {
            ReadVaultFolder(CTavString(kVaultAlias), kSourceBaseFolder, l_list);
        }
        CQDSModule* l_pModule = l_pApp->GetModule();
        const bool l_bVaultOnly = l_bMultiplayer && l_pOptions != nullptr && l_pOptions->m_bVaultCharsOnly != 0;
        if (l_pModule != nullptr && l_pModule->m_bIsSaveGame == 1 && !l_bVaultOnly) {
            int32_t l_nIndex = 0;
            CTavLinkedList<CQDSModuleSavedPlayer>& r_saved = l_pModule->m_lstPlayers;
            for (TavListPos l_pos = r_saved.GetHeadPos(); l_pos != nullptr; r_saved.GetNext(l_pos), ++l_nIndex) {
                const CQDSModuleSavedPlayer* l_pSaved = r_saved.GetAtPos(l_pos);
                if (l_pSaved == nullptr) {
                    continue;
                }
                CharacterEntry l_entry;
                l_entry.m_sFirstName = l_pSaved->m_sFirstName;
                l_entry.m_sLastName = l_pSaved->m_sLastName;
                l_entry.m_cResRef = CResRef(CTavString(l_nIndex));
                l_entry.m_nSource = kSourceSavedGame;
                Merge(l_list, std::move(l_entry));
            }
        }
    }
    // The count travels in a word.
    const size_t l_nCount = std::min<size_t>(l_list.size(), 0xffff);
    CreateWriteMessage(2, a_pPlayer->m_nPlayerId);
    WriteWord(static_cast<uint16_t>(l_nCount));
    for (size_t i = 0; i < l_nCount; ++i) {
        const CharacterEntry& r_entry = l_list[i];
        WriteLocString(r_entry.m_sFirstName, 0);
        WriteLocString(r_entry.m_sLastName, 0);
        WriteResRef(r_entry.m_cResRef);
        WriteByte(r_entry.m_nSource);
        WriteWord(r_entry.m_nPortraitId);
        WriteResRef(r_entry.m_cPortrait);
        WriteByte(static_cast<uint8_t>(r_entry.m_lstClasses.size()));
        for (const auto& [l_nClass, l_nLevel] : r_entry.m_lstClasses) {
            WriteInt(l_nClass);
            WriteByte(l_nLevel);
        }
    }
    return SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_CHAR_LIST, kMinorCharacterList) != 0;
}

bool CQDSMessage::SendCustomToken(int32_t a_nPlayerId, int32_t a_nNumber, const CTavString& a_sValue)
{
    if (a_nNumber <= qdsmessage_login::kLastReservedToken) {
        return false;
    }
    CreateWriteMessage(a_sValue.GetLength() + 8, a_nPlayerId);
    WriteInt(a_nNumber);
    WriteString(a_sValue);
    return SendWriteMessage(a_nPlayerId, QD_MAJOR_CUSTOM_TOKEN, qdsmessage_login::kMinorToken) != 0;
}

bool CQDSMessage::SendCustomTokenList(uint32_t a_nPlayerId)
{
    using namespace qdsmessage_login;
    if (g_pTlkTable == nullptr) {
        return true;
    }
    const std::vector<CTlkTableTokenCustom>& r_tokens = g_pTlkTable->m_lCustomTokens;
    uint32_t l_nCount = 0;
    for (const CTlkTableTokenCustom& r_token : r_tokens) {
        l_nCount += r_token.m_nNumber > kLastReservedToken ? 1 : 0;
    }
    if (l_nCount == 0) {
        return true;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(l_nCount * 8 + 4, l_nPlayer);
    WriteDword(l_nCount);
    for (const CTlkTableTokenCustom& r_token : r_tokens) {
        if (r_token.m_nNumber > kLastReservedToken) {
            WriteInt(r_token.m_nNumber);
            WriteString(r_token.m_sValue);
        }
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CUSTOM_TOKEN, kMinorTokenList) != 0;
}
