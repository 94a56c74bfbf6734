// The character file a player asks for (17.4), the character handed to the player for its own
// storage (3.10) and the area's changed lights (4.5).
//
//   17.4 character   byte kind; resref name; dword byte count n; n bytes: the character as a GFF of
//                    type "BIC " version "V2.0", written by the server's statistics writer
//   3.10 character   localized first name; localized last name; dword byte count n; n bytes
//   4.5 lighting     word tile count; per changed tile, row by row and within a row by column:
//                    'B' column row main1 main2 source1 source2, 'M' column row main1 main2 or
//                    'S' column row source1 source2 (bytes); word placeable count; per placeable:
//                    object id, bool light on
#include "servermessages/qdsmessage.h"

#include <memory>
#include <vector>

#include "gamegeometry/qdstile.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "servermodule/resifo.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/resgff.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"

#include "qdsmessage_vault.h"

namespace qdsmessage_charfile {

// The minors go out under different majors: 4 under QD_MAJOR_CHAR_LIST, 10 under QD_MAJOR_MODULE
// and 5 under QD_MAJOR_AREA, so a number is only meaningful together with its major.
constexpr uint8_t kMinorCharacterFile = 4;
constexpr uint8_t kMinorModuleCharacterFile = 10;
constexpr uint8_t kMinorAreaLighting = 5;
// Kinds 1 and 5 take the requested name as a file name, kind 4 takes it as a decimal index into
// the saved player list. SendCharacterFile answers 0 for any other kind.
constexpr uint8_t kKindResource = 1;
constexpr uint8_t kKindSavedGame = 4;
constexpr uint8_t kKindOwnVault = 5;
// A character file larger than this is no character: it is refused unread.
constexpr int64_t kMaxCharacterFile = 16 * 1024 * 1024;

// Reads a vault character by path (the player's own folder) without touching the search path.
bool LoadVaultFile(const CTavString& a_sPath, CResGFF& r_gff, std::vector<uint8_t>& r_bytes)
{
    // The type is passed apart from the path, so callers give the name without an extension.
    CTavFile l_file(a_sPath, CQDSCharacterFiles::kTypeBic, "rb");
    if (!l_file.IsOpen()) {
        return false;
    }
    const int64_t l_nSize = l_file.GetSize();
    // The bound is tested before the buffer is sized, so an oversized file costs no allocation. It
    // also keeps the casts below exact, since 16777216 fits both int and uint32_t. A file of
    // exactly that size is accepted; a size of zero or less is refused.
    if (l_nSize <= 0 || l_nSize > kMaxCharacterFile) {
        return false;
    }
    r_bytes.resize(static_cast<size_t>(l_nSize));
    // A short read counts as failure. r_bytes already has its full length by then, so its content
    // means something only after a true result.
    if (l_file.Read(r_bytes.data(), 1, static_cast<int>(l_nSize)) != static_cast<int>(l_nSize)) {
        return false;
    }
    // The structure is parsed from the caller's vector and not from a local one, so the bytes
    // still exist while the caller goes on reading r_gff.
    return r_gff.LoadFromMemory(r_bytes.data(), static_cast<uint32_t>(l_nSize)) != 0;
}

// Guards the atoi in the saved-game branch. Nine digits give at most 999999999, which a 32-bit int
// holds, while ten could pass 2147483647. An empty text, signs and blanks are refused; leading
// zeros pass, so "007" means index 7.
bool IsDecimal(const CTavString& a_sText)
{
    if (a_sText.IsEmpty() || a_sText.GetLength() > 9) {
        return false;
    }
    for (int i = 0; i < a_sText.GetLength(); ++i) {
        if (a_sText.CStr()[i] < '0' || a_sText.CStr()[i] > '9') {
            return false;
        }
    }
    return true;
}

// The statistics read from the structure and written again as a character file.
bool RewriteCharacter(CResGFF& a_source, CResGFFStructRef* a_pStruct, std::vector<uint8_t>& r_bytes)
{
    // A scratch creature under the invalid object id carries the statistics between reading and
    // writing. The unique_ptr owns it, so it is destroyed on every return below.
    auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 0);
    if (l_pCreature->m_pStats == nullptr) {
        return false;
    }
    CQDSCreatureAppearance l_appearance{};
    // Zero means success here, the reverse of the GFF calls below, where zero is failure.
    // a_pStruct may be the top-level structure of a character file or one element of the saved
    // player list.
    if (l_pCreature->m_pStats->ReadStatsFromGff(&a_source, a_pStruct, &l_appearance, 0, 1) != 0) {
        return false;
    }
    CResGFF l_out;
    CResGFFStructRef l_top;
    if (l_out.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")) == 0) {
        return false;
    }
    // The output is filled from the statistics alone, so the player receives what this writer
    // produces and not the source bytes.
    l_pCreature->m_pStats->SaveStats(&l_out, &l_top);
    return l_out.SaveToBuffer(r_bytes) != 0;
}

}  // namespace qdsmessage_charfile

bool CQDSMessage::SendModuleCharacterFile(uint32_t a_nPlayerId, const CTavLocString& a_sFirstName,
                                          const CTavLocString& a_sLastName, const uint8_t* a_pBytes,
                                          uint32_t a_nLength)
{
    // A null pointer is accepted with length 0 and sends a count of 0; with any other length the
    // loop below would read through it.
    if (a_pBytes == nullptr && a_nLength != 0) {
        return false;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(a_nLength + 64, l_nPlayer);
    WriteLocString(a_sFirstName, 0);
    WriteLocString(a_sLastName, 0);
    WriteDword(a_nLength);
    // The bytes go out as the caller gave them, without the rewriting that SendCharacterFile does.
    for (uint32_t i = 0; i < a_nLength; ++i) {
        WriteByte(a_pBytes[i]);
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_MODULE, qdsmessage_charfile::kMinorModuleCharacterFile) != 0;
}

// Resolves the request by kind to one GFF structure, has RewriteCharacter turn it into l_bytes,
// and only then begins the message. Every failure before that point returns 0 with nothing written
// or sent.
int CQDSMessage::SendCharacterFile(CQDSPlayer* a_pPlayer, uint8_t a_nKind, const CTavString& a_sName)
{
    using namespace qdsmessage_charfile;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pPlayer == nullptr || l_pApp == nullptr) {
        return 0;
    }
    std::vector<uint8_t> l_bytes;
    if (a_nKind == kKindResource || a_nKind == kKindOwnVault) {
        // The name becomes a resource name or the last part of a path, so it is checked before
        // either branch uses it.
        if (!CQDSCharacterFiles::IsAllowedPathComponent(a_sName, "character file name")) {
            return 0;
        }
        std::unique_ptr<CResGFF> l_pGff;
        std::vector<uint8_t> l_file;
        if (a_nKind == kKindResource) {
            l_pGff = std::make_unique<CResGFF>(CQDSCharacterFiles::kTypeBic, "BIC ", CResRef(a_sName));
            if (!l_pGff->m_bLoaded) {
                return 0;
            }
        } else {
            CNetworkLayer* l_pLayer = l_pApp->GetNetworkLayer();
            const CNetworkPlayerInfo* l_pInfo =
                l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId) : nullptr;
            // A missing network layer, a missing player record and an empty name all end in an
            // empty string, which the next test refuses. The player name needs its own check
            // because the folder lookup is made from it.
            const CTavString l_sPlayer = l_pInfo != nullptr ? l_pInfo->m_sName : CTavString();
            if (l_sPlayer.IsEmpty() || !CQDSCharacterFiles::IsAllowedPathComponent(l_sPlayer, "player name")) {
                return 0;
            }
            const CTavString l_sPath =
                CTavString("SERVERVAULT:") + qdsmessage_login::FindPlayerFolder(l_sPlayer) + "\\" + a_sName;
            // Built empty because LoadVaultFile fills it. l_file belongs to the enclosing block,
            // so its bytes outlast this branch and are there for the rewrite.
            l_pGff = std::make_unique<CResGFF>();
            if (!LoadVaultFile(l_sPath, *l_pGff, l_file)) {
                return 0;
            }
        }
        CResGFF& l_gff = *l_pGff;
        CResGFFStructRef l_top;
        CTavString l_sType;
        CTavString l_sVersion;
        if (!l_gff.GetTopLevelStruct(&l_top)) {
            return 0;
        }
        l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
        // The type has four characters, the last a blank. The version is fetched with it but not
        // tested. A structure of another type is turned away before the statistics reader sees it.
        if (!(l_sType == "BIC ") || !RewriteCharacter(l_gff, &l_top, l_bytes)) {
            return 0;
        }
    } else if (a_nKind == kKindSavedGame) {
        if (!IsDecimal(a_sName)) {
            return 0;
        }
        CResHelper<CResIFO, TAV_RESTYPE_IFO> l_info;
        l_info.SetResRef(CResRef("Module"));
        // Once Demand has succeeded, every path must reach the Release below; that is why the
        // following steps collect their outcome in flags and do not return early.
        if (l_info.m_pRes == nullptr || l_info.m_pRes->Demand() == nullptr) {
            return 0;
        }
        CResIFO* l_pIFO = l_info.m_pRes;
        CResGFFStructRef l_top;
        CResGFFListRef l_list;
        CResGFFStructRef l_element;
        const auto l_nIndex = static_cast<uint32_t>(atoi(a_sName.CStr()));
        // Each step fills the reference that the next one reads, so the order of the chain is
        // fixed. The index counts from 0: with three saved players, 0 to 2 pass and 3 is refused.
        const bool l_bFound = l_pIFO->m_bLoaded && l_pIFO->GetTopLevelStruct(&l_top) &&
                              l_pIFO->GetList(&l_list, &l_top, "Mod_PlayerList") &&
                              l_nIndex < l_pIFO->GetListCount(&l_list) &&
                              l_pIFO->GetListElement(&l_element, &l_list, l_nIndex);
        // The rewrite has to precede Release because l_element refers into the demanded resource.
        // l_bytes is a buffer of its own and stays usable afterwards.
        const bool l_bWritten = l_bFound && RewriteCharacter(*l_pIFO, &l_element, l_bytes);
        l_pIFO->Release();
        if (!l_bWritten) {
            return 0;
        }
    } else {
        return 0;
    }
    const int32_t l_nPlayer = a_pPlayer->m_nPlayerId;
    // Of the 21 extra bytes, 1 is the kind and 4 are the count, which leaves 16 for the name.
    CreateWriteMessage(static_cast<uint32_t>(l_bytes.size()) + 21, l_nPlayer);
    WriteByte(a_nKind);
    WriteResRef(CResRef(a_sName));
    WriteDword(static_cast<uint32_t>(l_bytes.size()));
    for (uint8_t l_nByte : l_bytes) {
        WriteByte(l_nByte);
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CHAR_LIST, kMinorCharacterFile);
}

// Collects the marked tiles and placeables, writes them into one message while clearing their
// marks, then sends it to each player in the area. With nothing marked, a message with two zero
// counts still goes out.
bool CQDSMessage::SendAreaLighting(uint32_t a_oidArea)
{
    using namespace qdsmessage_charfile;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(a_oidArea) : nullptr;
    if (l_pArea == nullptr) {
        return false;
    }
    struct ChangedTile {
        // Points into the area's own tile array, so clearing marks through it changes the area
        // itself.
        CQDSTile* m_pTile;
        uint8_t m_nColumn;
        uint8_t m_nRow;
    };
    std::vector<ChangedTile> l_tiles;
    if (l_pArea->m_pTiles != nullptr) {
        for (int32_t l_nRow = 0; l_nRow < l_pArea->m_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < l_pArea->m_nWidth; ++l_nColumn) {
                // Tiles lie row after row: in an area 4 wide, row 2 column 1 is index 2 * 4 + 1 =
                // 9.
                CQDSTile* l_pTile = &l_pArea->m_pTiles[l_nRow * l_pArea->m_nWidth + l_nColumn];
                if (l_pTile->m_bMainLightsChanged || l_pTile->m_bSourceLightsChanged) {
                    l_tiles.push_back({l_pTile, static_cast<uint8_t>(l_nColumn), static_cast<uint8_t>(l_nRow)});
                }
            }
        }
    }
    std::vector<CQDSPlaceable*> l_placeables;
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pArea->m_aGameObjects[i]);
        CQDSPlaceable* l_pPlaceable = l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr;
        if (l_pPlaceable != nullptr && l_pPlaceable->m_bLightChanged) {
            l_placeables.push_back(l_pPlaceable);
        }
    }
    // Both counts travel in a word; what does not fit stays marked for the next message.
    if (l_tiles.size() > 0xffff) {
        // Cutting the list is enough, since marks are cleared only for entries the write loop
        // visits. Of 70000 changed tiles the first 65535 go out and 4465 keep their marks.
        l_tiles.resize(0xffff);
    }
    if (l_placeables.size() > 0xffff) {
        l_placeables.resize(0xffff);
    }
    // An upper bound: 7 bytes for a tile with both light pairs, 5 for a placeable's id and flag, 4
    // for the two counts. Three tiles and two placeables give 21 + 10 + 4 = 35.
    CreateWriteMessage(static_cast<uint32_t>(l_tiles.size() * 7 + l_placeables.size() * 5 + 4), -1);
    WriteWord(static_cast<uint16_t>(l_tiles.size()));
    for (const ChangedTile& r_changed : l_tiles) {
        CQDSTile* l_pTile = r_changed.m_pTile;
        // At least one of the two is true for every collected tile, so 'S' below can stand for
        // "not main" without a further test.
        const bool l_bMain = l_pTile->m_bMainLightsChanged != 0;
        const bool l_bSource = l_pTile->m_bSourceLightsChanged != 0;
        WriteChar(l_bMain && l_bSource ? 'B' : (l_bMain ? 'M' : 'S'));
        WriteByte(r_changed.m_nColumn);
        WriteByte(r_changed.m_nRow);
        if (l_bMain) {
            WriteByte(l_pTile->m_nMainLight1);
            WriteByte(l_pTile->m_nMainLight2);
        }
        if (l_bSource) {
            WriteByte(l_pTile->m_nSourceLight1);
            WriteByte(l_pTile->m_nSourceLight2);
        }
        l_pTile->m_bMainLightsChanged = 0;
        l_pTile->m_bSourceLightsChanged = 0;
    }
    WriteWord(static_cast<uint16_t>(l_placeables.size()));
    for (CQDSPlaceable* l_pPlaceable : l_placeables) {
        WriteObjectId(l_pPlaceable->m_idSelf);
        WriteBool(l_pPlaceable->m_nLightState != 0 ? 1 : 0);
        l_pPlaceable->m_bLightChanged = 0;
    }
    uint8_t* l_pMessage = nullptr;
    uint32_t l_nSize = 0;
    if (GetWriteMessage(&l_pMessage, &l_nSize) == 0 || l_pMessage == nullptr) {
        return false;
    }
    // Built once: the marks are cleared, so every player receives the same bytes. The answer is
    // whether every receiver got them.
    bool l_bAll = true;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
        CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        // A creature whose desired area is this one counts as present even while its current area
        // is another.
        const bool l_bThere = (l_pServerObject != nullptr && l_pServerObject->m_oidArea == a_oidArea) ||
                              (l_pCreature != nullptr && l_pCreature->m_oidDesiredArea == a_oidArea);
        if (l_bThere) {
            // The send stands left of the &&, so an earlier failure does not keep later players
            // from getting the message.
            l_bAll = SendServerToPlayerMessage(l_pPlayer->m_nPlayerId, QD_MAJOR_AREA, kMinorAreaLighting, l_pMessage,
                                               l_nSize) != 0 &&
                     l_bAll;
        }
    }
    return l_bAll;
}
