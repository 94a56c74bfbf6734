// The players' part of a saved game: the module info's "Mod_PlayerList" (the characters of the
// players in the game, and those of the loaded save whose players are gone), departed-player
// records where a multiplayer server keeps no characters in saves, and the files a local
// administrator's character leaves beside the archive ("player" bic, "portrait" tga, "savenfo"
// txt). Loading such a save offers each returning player the characters saved under their name.
#include <algorithm>
#include <string>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterfiles.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdscharacterchoice.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsplayerturd.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/restga.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavarchivewriter.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "moduleinternal.h"

namespace qdsmodule_players {

using namespace qdsmodule_internal;

// Struct id that WritePlayerEntry puts on the elements of "Mod_PlayerList". SavePlayerList finds
// old entries by their position in the list, not by this id.
constexpr uint32_t kPlayerEntryStruct = 0xBEAD;
constexpr uint16_t kTypeBic = 2015;
constexpr uint16_t kTypeTxt = 10;
constexpr uint8_t kCombatModeSavedOff = 11;

// Looks the player up in the network layer by player id. A record no longer in use counts as
// missing, so callers test for null alone; null is also the answer when there is no player, server
// or network layer.
CNetworkPlayerInfo* PlayerInfo(CQDSPlayer* a_pPlayer)
{
    CServerTavAppInternal* l_pServer = Server();
    if (a_pPlayer == nullptr || l_pServer == nullptr || l_pServer->m_pNetworkLayer == nullptr) {
        return nullptr;
    }
    CNetworkPlayerInfo* l_pInfo = l_pServer->m_pNetworkLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId);
    return l_pInfo != nullptr && l_pInfo->m_bInUse ? l_pInfo : nullptr;
}

bool IsMultiplayer()
{
    CServerTavAppInternal* l_pServer = Server();
    return l_pServer != nullptr && l_pServer->m_bMultiplayer;
}

// True unless server options exist and switch it off, so a missing server or option set leans
// towards keeping characters. The answer matters in multiplayer alone: SavePlayerList keeps the
// characters of a single-player game without asking.
bool KeepsCharactersInSaves()
{
    CServerTavAppInternal* l_pServer = Server();
    return l_pServer == nullptr || l_pServer->m_pServerOptions == nullptr ||
           l_pServer->m_pServerOptions->m_bSaveCharsInSaveGame != 0;
}

// The invalid id and a missing application give null before any lookup, so the ids of masters and
// associates, which may be unset, can be passed straight in.
CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

CQDSPlayer* PlayerOf(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetPlayerByObjectId(a_oidCreature)
                                                                   : nullptr;
}

// The character a player's entry is about: the master of a possessed familiar or of a creature a
// game master took over.
CQDSCreature* CharacterOf(CQDSPlayer* a_pPlayer)
{
    // A player without a game object, or with one that is no creature, comes out as null.
    // SavePlayerList tests for that, and SameNames accepts it.
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr &&
        (l_pCreature->GetIsPossessedFamiliar() || l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER ||
         l_pCreature->m_nAssociateType == CQDSCreature::ASSOCIATE_GAME_MASTER_OTHER)) {
        // Goes up one step only: the master is returned as found, without asking whether it has a
        // master too. If the master's id no longer resolves, the controlled creature itself stands
        // in as the character.
        if (CQDSCreature* l_pMaster = CreatureById(l_pCreature->m_oidMaster)) {
            return l_pMaster;
        }
    }
    return l_pCreature;
}

// A null creature or one without stats matches nothing, which lets FindPlayerListIndex pass on the
// result of CharacterOf unchecked.
bool SameNames(CQDSModuleSavedPlayer* a_pEntry, CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pStats != nullptr &&
           a_pEntry->m_sFirstName == a_pCreature->m_pStats->m_sFirstName &&
           a_pEntry->m_sLastName == a_pCreature->m_pStats->m_sLastName;
}

// The entry of a character: saved under this player name and with the creature's first and last
// names. The player name is the one the player joined under; the server's password, not an
// account check, decides who may join under it.
int32_t EntryOfCharacter(CTavLinkedList<CQDSModuleSavedPlayer>& r_list, const CTavString& a_sName,
                         CQDSCreature* a_pCreature)
{
    // The index counts from 0 and is compared by SavePlayerList with element numbers of the loaded
    // "Mod_PlayerList", so m_lstPlayers has to keep the order of that list. With entries A, B and
    // C, a match on C returns 2; of two equal entries the first wins.
    int32_t l_nIndex = 0;
    for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos), ++l_nIndex) {
        CQDSModuleSavedPlayer* l_pEntry = r_list.GetAtPos(l_pos);
        if (l_pEntry->m_sCommunityName == a_sName && SameNames(l_pEntry, a_pCreature)) {
            return l_nIndex;
        }
    }
    return -1;
}

// Removes the departed-player records that carry this player name and both of the creature's
// names, taking each out of the list and its area before deleting it. The creature must not be
// null. Records of the player's other characters stay.
void DeleteRecordsOf(CTavLinkedList<CQDSPlayerTurd>& r_list, const CTavString& a_sName, CQDSCreature* a_pCreature)
{
    TavListPos l_pos = r_list.GetHeadPos();
    while (l_pos != nullptr) {
        // The position moves on before the record is examined: once Remove has taken l_here out of
        // the list, it can no longer lead to the next element.
        TavListPos l_here = l_pos;
        r_list.GetNext(l_pos);
        CQDSPlayerTurd* l_pTurd = r_list.GetAtPos(l_here);
        if (l_pTurd->GetPlayerName() == a_sName && l_pTurd->m_sFirstName == a_pCreature->GetFirstName() &&
            l_pTurd->m_sLastName == a_pCreature->GetLastName()) {
            r_list.Remove(l_here);
            l_pTurd->RemoveFromArea();
            delete l_pTurd;
        }
    }
}

// "Mod_CommntyName" ... explored maps of one character; a creature in combat mode 11 is saved
// with the mode off.
void WritePlayerEntry(CResGFF* a_pGFF, CResGFFListRef* a_pList, const CTavString& a_sName, uint8_t a_bPrimary,
                      uint32_t a_oidEntry, CQDSCreature* a_pCreature, int a_bDesiredPlacement)
{
    CResGFFStructRef l_element;
    if (!a_pGFF->AddListElement(&l_element, a_pList, kPlayerEntryStruct)) {
        return;
    }
    a_pGFF->WriteFieldCTavString(&l_element, a_sName, "Mod_CommntyName");
    a_pGFF->WriteFieldBYTE(&l_element, a_bPrimary, "Mod_IsPrimaryPlr");
    a_pGFF->WriteFieldCTavLocString(&l_element, a_pCreature->GetFirstName(), "Mod_FirstName");
    a_pGFF->WriteFieldCTavLocString(&l_element, a_pCreature->GetLastName(), "Mod_LastName");
    // The id comes from the caller, not from the creature: for an entry copied from the loaded
    // save the creature is a temporary one, whose own id must not reach the file.
    a_pGFF->WriteFieldDWORD(&l_element, a_oidEntry, "ObjectId");
    a_pCreature->SaveCreature(a_pGFF, &l_element, 1, a_bDesiredPlacement, 0);
    a_pCreature->SavePersonalReputation(a_pGFF, &l_element);
    // The mode is off just while SaveObjectState runs and is put back right after, because the
    // creature may belong to a player still in the game. The test is remembered in l_bModeOff,
    // since the field itself need not show mode 11 any more after the first SetCombatMode.
    const bool l_bModeOff = a_pCreature->m_nCombatMode == kCombatModeSavedOff;
    if (l_bModeOff) {
        a_pCreature->SetCombatMode(0, 1);
    }
    a_pCreature->SaveObjectState(a_pGFF, &l_element);
    if (l_bModeOff) {
        a_pCreature->SetCombatMode(kCombatModeSavedOff, 1);
    }
    a_pCreature->SaveMapData(a_pGFF, &l_element);
}

// Joins with a backslash and adds no extension: the folder "S" and the file "player" give
// "S\player". WriteGFFFile and WriteTextFile take the file type beside the name.
CTavString FileInFolder(const CTavString& a_sFolder, const char* a_pFile)
{
    return a_sFolder + CTavString("\\") + CTavString(a_pFile);
}

// Resolves the name through the aliases, makes the path native and hands the text to the safe
// writer by length. Returns 0 when there is no alias table, when the path is empty or names a
// directory, or when the write fails; only the last is logged.
int WriteTextFile(const CTavString& a_sName, uint16_t a_nType, const CTavString& a_sText)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return 0;
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sName, a_nType);
    const std::string l_sNative = l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
    if (l_sNative.empty() || qdv::os::IsDirectory(l_sNative)) {
        return 0;
    }
    std::string l_sError;
    if (!qdv::safewrite::WriteFile(l_sNative, a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()), &l_sError)) {
        Log(CTavString("Save notes ") + l_sPath + CTavString(" not written: ") + CTavString(l_sError.c_str()) +
            CTavString("\n"));
        return 0;
    }
    return 1;
}

// The medium portrait of the creature, or the stock one of its gender when that cannot be read.
void WritePortrait(CQDSCreature* a_pCreature, const CTavString& a_sFile)
{
    // The creature's portrait name is a stem to which the size letter is appended: "po_hu_f_99_"
    // would give "po_hu_f_99_m", the same form as the stock names below.
    CResRef l_cPortrait(a_pCreature->GetPortrait().GetResRefStr() + CTavString("m"));
    const CResRef l_cStock(a_pCreature->GetGender() == 1 ? "po_hu_f_99_m" : "po_hu_m_99_m");
    for (const CResRef& r_cName : {l_cPortrait, l_cStock}) {
        CResHelper<CResTGA, TAV_RESTYPE_TGA> l_image;
        l_image.SetResRef(r_cName);
        // An image that is missing or cannot be loaded moves the loop on to the stock one; the
        // first that loads is written and ends the search. If neither loads, no portrait file is
        // written.
        if (l_image.m_pRes == nullptr || l_image.m_pRes->Demand() == nullptr) {
            continue;
        }
        l_image.m_pRes->WriteToFile(a_sFile);
        l_image.m_pRes->Release();
        return;
    }
}

// "player", "portrait" and "savenfo" of an administrator's character in the save folder; the
// notes name the area it stands in (a_oidArea), in the player's language.
void WritePlayerFiles(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, uint32_t a_oidArea,
                      const CTavString& a_sFolder)
{
    // The three files are written independently: a failed character file is logged, and the
    // portrait and notes are still tried. No result goes back to the caller, so these files cannot
    // fail the save.
    CResGFF l_bic;
    CResGFFStructRef l_top;
    if (l_bic.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V3.2"))) {
        l_bic.WriteFieldCTavString(&l_top, a_pPlayer->GetPlayerName(), "Mod_CommntyName");
        l_bic.WriteFieldBYTE(&l_top, static_cast<uint8_t>(a_pPlayer->m_bIsPrimaryPlayer), "Mod_IsPrimaryPlr");
        l_bic.WriteFieldDWORD(&l_top, a_pCreature->m_idSelf, "ObjectId");
        // The desired-placement argument is 0 here even for a character on its way between areas;
        // only its entry in the module info is written with 1.
        a_pCreature->SaveCreature(&l_bic, &l_top, 1, 0, 0);
        if (!l_bic.WriteGFFFile(FileInFolder(a_sFolder, "player"), kTypeBic)) {
            Log(CTavString("The saved character could not be written into ") + a_sFolder + CTavString("\n"));
        }
    }
    WritePortrait(a_pCreature, FileInFolder(a_sFolder, "portrait"));
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = l_pApp != nullptr && a_oidArea != QD_OBJECT_INVALID ? l_pApp->GetAreaById(a_oidArea) : nullptr;
    // An invalid or unknown area id leaves the notes file unwritten.
    if (l_pArea != nullptr) {
        CTavString l_sName;
        l_pArea->m_lsName.GetString(static_cast<int>(a_pPlayer->m_nLanguage), l_sName);
        WriteTextFile(FileInFolder(a_sFolder, "savenfo"), kTypeTxt, l_sName);
    }
}

// A null list contains nothing, which suits SavePlayerList, where the list of ids is optional.
bool Contains(const CTavArrayList<uint32_t>* a_pList, uint32_t a_nValue)
{
    if (a_pList == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < a_pList->num; ++i) {
        if (a_pList->element[i] == a_nValue) {
            return true;
        }
    }
    return false;
}

// Deletes a creature made only to be written again, with the associates it brought. It never
// entered its area: it only names it, so nothing there has to learn that it is gone.
void DeleteTemporaryCreature(CQDSCreature* a_pCreature)
{
    a_pCreature->m_oidArea = QD_OBJECT_INVALID;
    // Works on a copy of the ids, since deleting an associate may change the creature's own list
    // during the loop. Each id is resolved afresh, so an associate already gone is skipped, and
    // one that names another master is left alone.
    std::vector<uint32_t> l_associates(a_pCreature->m_lstAssociates.element,
                                       a_pCreature->m_lstAssociates.element + a_pCreature->m_lstAssociates.num);
    for (uint32_t l_oidAssociate : l_associates) {
        CQDSCreature* l_pAssociate = CreatureById(l_oidAssociate);
        if (l_pAssociate != nullptr && l_pAssociate->m_oidMaster == a_pCreature->m_idSelf) {
            delete l_pAssociate;
        }
    }
    delete a_pCreature;
}

}  // namespace qdsmodule_players

// Completes the module info that SaveModuleInfo began. The order is binding: SavePlayerList may
// change the departed-player records that SaveTURDList then writes, and a_pGFF must be full before
// AddResource takes it. Returns 0 for a null GFF or struct, without a writer, or when the resource
// cannot be added.
int32_t CQDSModule::SavePlayersAndTURDs(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CTavArchiveWriter* a_pWriter,
                                        const CTavString& a_sSaveFolder, CTavArrayList<uint32_t>* a_pPlayerIds)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // Without an earlier list the save still holds every player who is here now.
    SavePlayerList(a_pGFF, a_pStruct, a_pWriter, a_sSaveFolder, a_pPlayerIds);
    SaveTURDList(a_pGFF, a_pStruct);
    if (a_pWriter == nullptr || !a_pWriter->AddResource(CTavString("Module"), TAV_RESTYPE_IFO, a_pGFF, 1)) {
        qdsmodule_players::Log(CTavString("The module info could not be added to the saved game\n"));
        return 0;
    }
    return 1;
}

// Writes the list in three passes: players whose creature an area reported, players in transit,
// then old entries that neither pass replaced. In a multiplayer game that keeps no characters no
// list is made, and each player saved gets a departed-player record instead. Returns 0 if the list
// cannot be added or the loaded module info cannot be read; entries written before such a failure
// stay in a_pGFF.
int32_t CQDSModule::SavePlayerList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CTavArchiveWriter* /*a_pWriter*/,
                                   const CTavString& a_sSaveFolder, CTavArrayList<uint32_t>* a_pPlayerIds)
{
    using namespace qdsmodule_players;
    CServerTavAppInternal* l_pServer = Server();
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    const bool l_bMultiplayer = IsMultiplayer();
    const bool l_bKeepCharacters = !l_bMultiplayer || KeepsCharactersInSaves();

    // 1.
    CResGFFListRef l_list;
    if (l_bKeepCharacters && !a_pGFF->AddList(&l_list, a_pStruct, "Mod_PlayerList")) {
        return 0;
    }

    // l_handled stops a player met in an area from being written again in step 3;
    // l_replacedEntries holds the indexes step 4 must leave out. With A, B and C in the loaded
    // save and only B present, index 1 is stored and the new list reads B, A, C.
    std::vector<CQDSPlayer*> l_handled;
    std::vector<int32_t> l_replacedEntries;
    bool l_bPrimaryWritten = false;
    auto l_save = [&](CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, int a_bDesiredPlacement) {
        // The character also goes into the server vault, without backup.
        a_pPlayer->SaveServerCharacter(0);
        l_handled.push_back(a_pPlayer);
        if (!l_bKeepCharacters) {
            // A record this character left at an earlier save would otherwise stay behind in its
            // area, out of the list, at every save.
            DeleteRecordsOf(m_lstTURDs, a_pPlayer->GetPlayerName(), a_pCreature);
            // Comes after the removal above: the other way round, the removal could match the new
            // record by the same names and delete it.
            a_pPlayer->DropTurd();
            return;
        }
        const CTavString l_sName = a_pPlayer->GetPlayerName();
        const int32_t l_nEntry = EntryOfCharacter(m_lstPlayers, l_sName, a_pCreature);
        // -1 means the loaded save does not know this character, so step 4 has no old entry to
        // leave out.
        if (l_nEntry >= 0) {
            l_replacedEntries.push_back(l_nEntry);
        }
        WritePlayerEntry(a_pGFF, &l_list, l_sName, static_cast<uint8_t>(a_pPlayer->m_bIsPrimaryPlayer),
                         a_pCreature->m_idSelf, a_pCreature, a_bDesiredPlacement);
        CNetworkPlayerInfo* l_pInfo = PlayerInfo(a_pPlayer);
        if (l_pInfo != nullptr && l_pInfo->m_bIsAdministrator) {
            // A character in transit is not standing in its current area, so the notes take the
            // area it is heading for.
            WritePlayerFiles(a_pPlayer, a_pCreature, a_bDesiredPlacement ? a_pCreature->m_oidDesiredArea
                                                                         : a_pCreature->m_oidArea,
                             a_sSaveFolder);
        }
    };
    auto l_isHandled = [&](CQDSPlayer* a_pPlayer) {
        return std::find(l_handled.begin(), l_handled.end(), a_pPlayer) != l_handled.end();
    };

    // 2. The player creatures the areas met.
    for (int32_t i = 0; a_pPlayerIds != nullptr && i < a_pPlayerIds->num; ++i) {
        CQDSCreature* l_pCreature = CreatureById(a_pPlayerIds->element[i]);
        if (l_pCreature == nullptr) {
            continue;
        }
        CQDSPlayer* l_pPlayer = PlayerOf(l_pCreature->m_idSelf);
        // A player who possesses a familiar is attached to the familiar's object, so the
        // character's own id may find nobody while the familiar's id leads to the player. The
        // entry still describes the character in l_pCreature.
        if (l_pPlayer == nullptr) {
            l_pPlayer = PlayerOf(l_pCreature->GetAssociateId(CQDSCreature::ASSOCIATE_FAMILIAR, 1));
        }
        if (l_pPlayer == nullptr) {
            Log(CTavString("\n\n>>> Trying to save a PC creature that does not have a corresponding Player. <<<\n\n"));
            l_pCreature->DumpToLog();
            continue;
        }
        if (l_isHandled(l_pPlayer)) {
            continue;
        }
        if (l_pPlayer->m_bIsPrimaryPlayer != 0) {
            l_bPrimaryWritten = true;
        }
        l_save(l_pPlayer, l_pCreature, 0);
    }

    // 3. Players in the game whose creature stands in no area (on their way between areas).
    if (l_pServer != nullptr) {
        for (TavListPos l_pos = l_pServer->m_lstPlayers.GetHeadPos(); l_pos != nullptr;
             l_pServer->m_lstPlayers.GetNext(l_pos)) {
            CQDSPlayer* l_pPlayer = l_pServer->m_lstPlayers.GetAtPos(l_pos);
            // Players not yet in the game are left out, and those written in step 2 must not
            // appear twice. The 1 handed to l_save below asks for the desired placement, as no
            // area holds the creature now.
            if (l_pPlayer == nullptr || l_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_IN_GAME ||
                l_isHandled(l_pPlayer)) {
                continue;
            }
            if (CQDSCreature* l_pCreature = CharacterOf(l_pPlayer)) {
                l_save(l_pPlayer, l_pCreature, 1);
            }
        }
    }
    if (!l_bKeepCharacters) {
        return 1;
    }

    // 4. The entries of the loaded save whose players are not here keep their place.
    CResHelper<CResIFO, TAV_RESTYPE_IFO> l_info;
    // A successful Demand must be balanced by the Release in step 5, which is why the errors after
    // it set l_nResult and fall through instead of returning.
    l_info.SetResRef(CResRef("module"));
    if (l_info.m_pRes == nullptr || l_info.m_pRes->Demand() == nullptr) {
        return 0;
    }
    CResIFO* l_pIFO = l_info.m_pRes;
    int32_t l_nResult = 1;
    CResGFFStructRef l_top;
    CResGFFListRef l_oldList;
    if (!l_pIFO->m_bLoaded || !l_pIFO->GetTopLevelStruct(&l_top) || !l_pIFO->GetList(&l_oldList, &l_top, "Mod_PlayerList")) {
        l_nResult = 0;
    }
    // The count is that of m_lstPlayers while the elements come from the file, so the two must run
    // in step; a missing element stops the copying with a result of 0. If the list could not be
    // opened, the count is 0 and the loop is skipped.
    const int32_t l_nEntries = l_nResult != 0 ? m_lstPlayers.Count() : 0;
    for (int32_t i = 0; i < l_nEntries; ++i) {
        CResGFFStructRef l_old;
        if (!l_pIFO->GetListElement(&l_old, &l_oldList, static_cast<uint32_t>(i))) {
            l_nResult = 0;
            break;
        }
        if (std::find(l_replacedEntries.begin(), l_replacedEntries.end(), i) != l_replacedEntries.end()) {
            continue;
        }
        int32_t l_bOk = 0;
        const uint32_t l_oidEntry = l_pIFO->ReadFieldDWORD(&l_old, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
        const CTavString l_sName = l_pIFO->ReadFieldCTavString(&l_old, "Mod_CommntyName", &l_bOk, CTavString("-1"));
        // Single player has a second test, by object id: a character whose names no longer match
        // its old entry, but whose creature was met in an area, would otherwise be written twice.
        // In multiplayer names alone decide. An entry without a valid id is dropped.
        if (l_oidEntry == QD_OBJECT_INVALID || (!l_bMultiplayer && Contains(a_pPlayerIds, l_oidEntry))) {
            continue;
        }
        // The creature is rebuilt under an id of its own: the entry keeps the one it was saved with.
        auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        // This and the reads below take back the parts that WritePlayerEntry writes: creature,
        // personal reputation, object state and map. An entry whose creature cannot be loaded is
        // left out without failing the save.
        if (l_pCreature->LoadCreature(l_pIFO, &l_old, 1, 0, 0, 0) == 0) {
            DeleteTemporaryCreature(l_pCreature);
            continue;
        }
        l_pCreature->ReadPersonalReputation(l_pIFO, &l_old);
        l_pCreature->LoadObjectState(l_pIFO, &l_old);
        l_pCreature->ReadMapData(l_pIFO, &l_old);
        uint8_t l_bPrimary = l_pIFO->ReadFieldBYTE(&l_old, "Mod_IsPrimaryPlr", &l_bOk, 0);
        // Once step 2 has met the primary player, copied entries give up the flag. Otherwise two
        // entries could carry it, and GetPrimaryPlayerIndex stops at the first.
        if (l_bPrimaryWritten) {
            l_bPrimary = 0;
        }
        WritePlayerEntry(a_pGFF, &l_list, l_sName, l_bPrimary, l_oidEntry, l_pCreature, 0);
        DeleteTemporaryCreature(l_pCreature);
    }

    // 5.
    l_pIFO->Release();
    return l_nResult;
}

// Matches as SavePlayerList does, by player name and character names, so a player possessing a
// familiar is found under the master's names. Returns -1 for a null player, a player without a
// character or no match.
int32_t CQDSModule::FindPlayerListIndex(CQDSPlayer* a_pPlayer)
{
    using namespace qdsmodule_players;
    if (a_pPlayer == nullptr) {
        return -1;
    }
    return EntryOfCharacter(m_lstPlayers, a_pPlayer->GetPlayerName(), CharacterOf(a_pPlayer));
}

// Gives the first entry whose flag is exactly 1, or -1 if there is none, as with an empty list.
int32_t CQDSModule::GetPrimaryPlayerIndex() const
{
    int32_t l_nIndex = 0;
    for (TavListPos l_pos = m_lstPlayers.GetHeadPos(); l_pos != nullptr; m_lstPlayers.GetNext(l_pos), ++l_nIndex) {
        if (m_lstPlayers.GetAtPos(l_pos)->m_bIsPrimaryPlayer == 1) {
            return l_nIndex;
        }
    }
    return -1;
}

// Appends to the choices already collected and removes none. In multiplayer only entries saved
// under the player's name are offered; in single player the player name is not compared. A null
// player adds nothing.
void CQDSModule::AddSavedCharacterChoices(CQDSPlayer* a_pPlayer, std::vector<CQDSCharacterChoice>& r_lstChoices)
{
    using namespace qdsmodule_players;
    const bool l_bMultiplayer = IsMultiplayer();
    if (a_pPlayer == nullptr) {
        return;
    }
    const CTavString l_sName = a_pPlayer->GetPlayerName();
    int32_t l_nIndex = 0;
    for (TavListPos l_pos = m_lstPlayers.GetHeadPos(); l_pos != nullptr; m_lstPlayers.GetNext(l_pos), ++l_nIndex) {
        CQDSModuleSavedPlayer* l_pEntry = m_lstPlayers.GetAtPos(l_pos);
        if (l_bMultiplayer && !(l_pEntry->m_sCommunityName == l_sName)) {
            continue;
        }
        // Compares with the whole list, including choices present before this call, so a character
        // already offered wins over the saved one. Of two saved entries with equal names the first
        // is taken.
        const bool l_bTaken = std::any_of(r_lstChoices.begin(), r_lstChoices.end(), [&](const CQDSCharacterChoice& r_c) {
            return r_c.m_sFirstName == l_pEntry->m_sFirstName && r_c.m_sLastName == l_pEntry->m_sLastName;
        });
        if (l_bTaken) {
            continue;
        }
        CQDSCharacterChoice l_choice;
        l_choice.m_sFirstName = l_pEntry->m_sFirstName;
        l_choice.m_sLastName = l_pEntry->m_sLastName;
        l_choice.m_nKind = CQDSCharacterChoice::kKindSavedGame;
        CTavString l_sIndex;
        // The choice carries its position in m_lstPlayers as text in place of a resource name.
        // Skipped entries count too: if entries 0 and 1 belong to other players, this player's
        // first choice is "2".
        l_sIndex.Format("%i", l_nIndex);
        l_choice.m_cResRef = CResRef(l_sIndex);
        r_lstChoices.push_back(l_choice);
    }
}
