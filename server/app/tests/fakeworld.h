// A small world for the player tests: creatures and areas registered in the server's object
// array, departed-player records in a module list, and the world entries of the services table
// answered from them. What the players ask of the world is recorded in the calls, one line each.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "net/networklayer.h"
#include "serverfixture.h"

class CQDSPlayerTurd {
public:
    // Taken from the creature when the record is created, so a later SetId on that creature leaves
    // it unchanged.
    uint32_t objectId = QD_OBJECT_INVALID;
    std::string playerName;
    // Null until PlaceTurd sets it together with the position.
    CQDGameObject* area = nullptr;
    float position[3] = {0, 0, 0};
    // Duration type and the not-to-be-reapplied mark of each effect, by effect id.
    struct Effect {
        uint64_t id;
        uint8_t durationType;
        bool notReapplied;
    };
    // Callers address these by index from 0 to the count less one, so the order must stay stable
    // while they walk the list.
    std::vector<Effect> effects;
};

namespace qdv::test {

class FakeArea : public CQDGameObject {
public:
    explicit FakeArea(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_AREA, a_nId) {}
    // Moves through AdjustAreaPlayerCount alone; AddToArea and RemoveFromArea leave it as it is,
    // so it shows whether the server did its own counting.
    int players = 0;
    // Set to false to make the search for a walkable point fail in this area.
    bool walkable = true;
    int32_t loadingPicture = 12;
};

class FakeCreature : public CQDGameObject {
public:
    explicit FakeCreature(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_CREATURE, a_nId) {}
    // Changes the object's own id and nothing else. The server's array has to be updated by the
    // caller, because Unregister later looks the creature up under its new id.
    void SetId(uint32_t a_nId) override { m_idSelf = a_nId; }

    // Null means the creature stands in no area.
    FakeArea* area = nullptr;
    float position[3] = {0, 0, 0};
    uint32_t master = QD_OBJECT_INVALID;
    bool familiar = false;
    bool playerCharacter = true;
    int32_t faction = 1;
    // Read by GetDesiredAreaId but written by no service here, so a test sets it directly.
    uint32_t desiredArea = QD_OBJECT_INVALID;
    uint32_t lastArea = QD_OBJECT_INVALID;
    float lastPosition[3] = {0, 0, 0};
    int32_t maxHitPoints = 10;
    int32_t hitPoints = 10;
    std::vector<uint16_t> feats;
    // Ids of the record effects copied onto this creature, in the order applied. They are kept
    // apart from the effects below, which are what CreateTurd puts into a new record.
    std::vector<uint64_t> appliedEffects;
    std::vector<CQDSPlayerTurd::Effect> effects;
    std::string name;
    uint32_t lastUpdateDay = 0;
    uint32_t lastUpdateTime = 0;
};

class FakeWorld : public RecordingServices {
public:
    // ---- Building the world ----
    FakeArea* MakeArea(CServerTavAppInternal& r_server, uint32_t a_nId)
    {
        // The vector holds pointers, so its growth moves those and not the fakes, and the address
        // handed to the server and the test stays good.
        m_areas.push_back(std::make_unique<FakeArea>(a_nId));
        r_server.m_pGameObjects->AddObjectAtPos(a_nId, m_areas.back().get());
        return m_areas.back().get();
    }
    FakeCreature* MakeCreature(CServerTavAppInternal& r_server, uint32_t a_nId, FakeArea* a_pArea)
    {
        m_creatures.push_back(std::make_unique<FakeCreature>(a_nId));
        FakeCreature* l_pCreature = m_creatures.back().get();
        // Set directly and not through AddToArea, so building the world adds no line to the calls.
        l_pCreature->area = a_pArea;
        r_server.m_pGameObjects->AddObjectAtPos(a_nId, l_pCreature);
        return l_pCreature;
    }
    // The server's object array deletes what it still holds; the fakes are the world's.
    void Unregister(CServerTavAppInternal& r_server)
    {
        // Without an object array there is nothing to take out.
        if (r_server.m_pGameObjects == nullptr) {
            return;
        }
        for (const auto& l_pArea : m_areas) {
            // Goes by the id the object has now, not the one it was made with, since a creature
            // may have been given another in between.
            r_server.m_pGameObjects->DeleteId(l_pArea->m_idSelf);
        }
        for (const auto& l_pCreature : m_creatures) {
            r_server.m_pGameObjects->DeleteId(l_pCreature->m_idSelf);
        }
    }
    // The cast is unchecked: the caller must know that the object is a FakeCreature, as an area
    // has none of these fields.
    static FakeCreature* C(CQDGameObject* a_p) { return static_cast<FakeCreature*>(a_p); }
    // Object ids appear in the recorded lines as Hex writes them, while player ids, flags and
    // levels are decimal.
    static std::string Id(CQDGameObject* a_p) { return Hex(a_p->m_idSelf); }
    void Record(const std::string& a_sCall) { calls.push_back(a_sCall); }

    // ---- Places ----
    void SetLastUpdateTime(CQDGameObject* a_p, uint32_t a_nDay, uint32_t a_nTime) override
    {
        C(a_p)->lastUpdateDay = a_nDay;
        C(a_p)->lastUpdateTime = a_nTime;
    }
    CQDGameObject* GetAreaOf(CQDGameObject* a_p) override
    {
        // The type is tested before the cast because an area can be passed here too; it gets null.
        return a_p->m_nObjectType == QD_OBJECT_TYPE_CREATURE ? C(a_p)->area : nullptr;
    }
    void GetPosition(CQDGameObject* a_p, float* r_p) override { std::copy(C(a_p)->position, C(a_p)->position + 3, r_p); }
    uint32_t GetMasterId(CQDGameObject* a_p) override { return C(a_p)->master; }
    bool IsPossessedFamiliar(CQDGameObject* a_p) override { return C(a_p)->familiar; }
    bool IsPlayerCharacter(CQDGameObject* a_p) override { return C(a_p)->playerCharacter; }
    int32_t GetFactionId(CQDGameObject* a_p) override { return C(a_p)->faction; }
    bool GetObjectFactionId(CQDGameObject* a_p, int32_t& r_nFaction) override
    {
        r_nFaction = C(a_p)->faction;
        return true;
    }
    CTavString GetNameForPlayer(CQDGameObject* a_p, CQDSPlayer*) override { return CTavString(C(a_p)->name.c_str()); }
    uint32_t GetDesiredAreaId(CQDGameObject* a_p) override { return C(a_p)->desiredArea; }
    uint32_t GetLastAreaId(CQDGameObject* a_p) override { return C(a_p)->lastArea; }
    void GetLastPosition(CQDGameObject* a_p, float* r_p) override
    {
        std::copy(C(a_p)->lastPosition, C(a_p)->lastPosition + 3, r_p);
    }
    void SetLastPlace(CQDGameObject* a_p, uint32_t a_nArea, const float* a_pPosition) override
    {
        C(a_p)->lastArea = a_nArea;
        std::copy(a_pPosition, a_pPosition + 3, C(a_p)->lastPosition);
    }
    void AdjustAreaPlayerCount(CQDGameObject* a_pArea, int a_nDelta) override
    {
        // The delta may be negative, and the count is not held at zero, so an unbalanced leave
        // shows as a number below it.
        static_cast<FakeArea*>(a_pArea)->players += a_nDelta;
    }
    int32_t GetLoadingPicture(CQDGameObject* a_pArea) override { return static_cast<FakeArea*>(a_pArea)->loadingPicture; }
    // The walkable point lies one unit east of the asked one.
    int FindNearestWalkablePoint(CQDGameObject* a_pArea, const float* a_pPosition, float, CQDGameObject*,
                                 float* r_pPoint) override
    {
        if (!static_cast<FakeArea*>(a_pArea)->walkable) {
            // The output point stays unwritten on failure, so the caller must look at the result
            // first.
            return 0;
        }
        // Asked for (10, 5, 0), it gives (11, 5, 0), which lets a test tell the found point from
        // the asked one.
        r_pPoint[0] = a_pPosition[0] + 1.0f;
        r_pPoint[1] = a_pPosition[1];
        r_pPoint[2] = a_pPosition[2];
        return 1;
    }
    // The same height everywhere, so a z of 7 among places that start at 0 points to a value taken
    // from here.
    float ComputeHeight(CQDGameObject*, const float*) override { return 7.0f; }
    void AddToArea(CQDGameObject* a_p, CQDGameObject* a_pArea, const float* a_pPosition, int) override
    {
        // One pointer is the whole membership, so entering a second area replaces the first
        // without a RemoveFromArea.
        C(a_p)->area = static_cast<FakeArea*>(a_pArea);
        std::copy(a_pPosition, a_pPosition + 3, C(a_p)->position);
        Record("AddToArea " + Id(a_p) + " " + Id(a_pArea));
    }
    void RemoveFromArea(CQDGameObject* a_p) override
    {
        // The position keeps its old value; the null area alone says that the creature is nowhere.
        C(a_p)->area = nullptr;
        Record("RemoveFromArea " + Id(a_p));
    }
    void SetCreaturePosition(CQDGameObject* a_p, const float*, uint32_t a_nArea) override
    {
        // Records the request without moving the creature: its area and position stay, and the
        // asked position is not in the line.
        Record("SetCreaturePosition " + Id(a_p) + " " + Hex(a_nArea));
    }
    void BringAssociatesAlong(CQDGameObject* a_p) override { Record("BringAssociatesAlong " + Id(a_p)); }
    void UpdatePerception(CQDGameObject* a_p) override { Record("UpdatePerception " + Id(a_p)); }
    void ExploreSurroundings(CQDGameObject* a_p) override { Record("ExploreSurroundings " + Id(a_p)); }

    // ---- Departure ----
    void EndConversation(CQDGameObject* a_p) override { Record("EndConversation " + Id(a_p)); }
    void ReleaseAssociates(CQDGameObject* a_p) override { Record("ReleaseAssociates " + Id(a_p)); }
    void CloseOpenPanels(CQDGameObject* a_p, int a_nFlag) override
    {
        Record("CloseOpenPanels " + Id(a_p) + " " + std::to_string(a_nFlag));
    }
    void WithdrawPendingRequests(CQDGameObject* a_p, int a_nFlag) override
    {
        Record("WithdrawPendingRequests " + Id(a_p) + " " + std::to_string(a_nFlag));
    }
    void SetCombatMode(CQDGameObject* a_p, uint8_t a_nMode, int a_nFlag) override
    {
        Record("SetCombatMode " + Id(a_p) + " " + std::to_string(a_nMode) + " " + std::to_string(a_nFlag));
    }
    void LeaveFaction(CQDGameObject* a_p) override { Record("LeaveFaction " + Id(a_p)); }
    void HandleLostItems(CQDGameObject* a_p) override { Record("HandleLostItems " + Id(a_p)); }
    void SaveServerCharacter(CQDSPlayer* a_pPlayer) override
    {
        Record("SaveServerCharacter " + std::to_string(a_pPlayer->m_nPlayerId));
    }
    void QueueModuleEvent(uint32_t a_nType, uint32_t a_nObject, uint32_t a_nCaller) override
    {
        Record("QueueModuleEvent " + std::to_string(a_nType) + " " + Hex(a_nObject) + " " + Hex(a_nCaller));
    }
    void ClearActions(CQDGameObject* a_p) override { Record("ClearActions " + Id(a_p)); }
    void AddMoveAction(CQDGameObject* a_p, const float* a_pPoint, uint32_t a_nArea) override
    {
        // Writes x and z, cut to whole numbers, and leaves out y: the point (11.5, 5, 7) appears
        // as "11,7".
        Record("AddMoveAction " + Id(a_p) + " " + std::to_string(static_cast<int>(a_pPoint[0])) + "," +
               std::to_string(static_cast<int>(a_pPoint[2])) + " " + Hex(a_nArea));
    }

    // ---- Possession: the player who controls the possessor now controls the target ----
    void Possess(CQDGameObject* a_pBy, CQDGameObject* a_pTarget, uint8_t a_nKind) override
    {
        Record("Possess " + Id(a_pBy) + " " + Id(a_pTarget) + " " + std::to_string(a_nKind));
        // Keyed by the target, because the release starts from the possessed creature. If 0x10
        // possesses 0x20, the entry for 0x20 points to 0x10. A second possession of the same
        // target replaces the entry.
        m_possessor[a_pTarget->m_idSelf] = a_pBy;
        // The player is looked up through the possessor before control moves. With no player
        // there, the possession is still noted but no control changes hands.
        if (CQDSPlayer* l_pPlayer = Server().GetPlayerByObjectId(a_pBy->m_idSelf)) {
            l_pPlayer->SetGameObject(a_pTarget);
        }
    }
    void Unpossess(CQDGameObject* a_pBy) override
    {
        // Recorded before the lookup, so a release with nothing possessed leaves its line too.
        Record("Unpossess " + Id(a_pBy));
        // Here a_pBy is the possessed creature, the target of the earlier Possess: releasing 0x20
        // finds 0x10 and gives its player back to it.
        auto l_it = m_possessor.find(a_pBy->m_idSelf);
        if (l_it == m_possessor.end()) {
            return;
        }
        if (CQDSPlayer* l_pPlayer = Server().GetPlayerByObjectId(a_pBy->m_idSelf)) {
            l_pPlayer->SetGameObject(l_it->second);
        }
        // Erased last, since the line above still reads the possessor through the iterator.
        m_possessor.erase(l_it);
    }
    void AddOutsideCreature(uint32_t a_nId) override { outside.push_back(a_nId); }
    void RemoveOutsideCreature(uint32_t a_nId) override
    {
        // Takes out every copy of the id, as adding does not check for duplicates; an id not in
        // the list changes nothing.
        outside.erase(std::remove(outside.begin(), outside.end(), a_nId), outside.end());
    }
    void SendArea(CQDSPlayer* a_pPlayer, CQDGameObject* a_pArea, const float*, const float*) override
    {
        Record("SendArea " + std::to_string(a_pPlayer->m_nPlayerId) + " " + Id(a_pArea));
    }

    // ---- AI master, faction, items ----
    int32_t GetAILevel(CQDGameObject*) override { return 3; }
    void RemoveFromAIMaster(CQDGameObject* a_p) override { Record("RemoveFromAIMaster " + Id(a_p)); }
    void AddToAIMaster(CQDGameObject* a_p, int32_t a_nLevel) override
    {
        Record("AddToAIMaster " + Id(a_p) + " " + std::to_string(a_nLevel));
    }
    void ChangeFactionMemberId(CQDGameObject*, uint32_t a_nOld, uint32_t a_nNew) override
    {
        Record("ChangeFactionMemberId " + Hex(a_nOld) + " " + Hex(a_nNew));
    }
    void SetItemsPossessor(CQDGameObject* a_p) override { Record("SetItemsPossessor " + Id(a_p)); }

    // ---- Game master set-up: the game master effect raises the hit points by 5 ----
    void MarkGameMaster(CQDGameObject* a_p) override { Record("MarkGameMaster " + Id(a_p)); }
    void SetCommandable(CQDGameObject* a_p) override { Record("SetCommandable " + Id(a_p)); }
    int32_t GetMaxHitPoints(CQDGameObject* a_p) override { return C(a_p)->maxHitPoints; }
    int32_t GetCurrentHitPoints(CQDGameObject* a_p) override { return C(a_p)->hitPoints; }
    void SetCurrentHitPoints(CQDGameObject* a_p, int32_t a_nValue) override { C(a_p)->hitPoints = a_nValue; }
    void AddFeat(CQDGameObject* a_p, uint16_t a_nFeat) override { C(a_p)->feats.push_back(a_nFeat); }
    void ApplyOwnEffect(CQDGameObject* a_p, uint16_t a_nType, uint8_t a_nDuration, int32_t a_nInteger0) override
    {
        Record("ApplyOwnEffect " + Id(a_p) + " " + std::to_string(a_nType) + " " + std::to_string(a_nDuration) +
               " " + std::to_string(a_nInteger0));
        // Raises the maximum whatever the effect type and leaves the current points alone: 10 of
        // 10 becomes 10 of 15 until SetCurrentHitPoints is called. A second effect adds 5 more.
        C(a_p)->maxHitPoints += 5;
    }

    // ---- Departed-player records ----
    CQDSPlayerTurd* CreateTurd(CQDGameObject* a_p, const CTavString& a_sName, uint32_t, uint32_t) override
    {
        // The new record is in no list yet. Until PlaceTurd adds it to the module, the caller
        // holds the one pointer to it and must place it or pass it to DeleteTurd.
        auto* l_pTurd = new CQDSPlayerTurd();
        l_pTurd->objectId = a_p->m_idSelf;
        l_pTurd->playerName = a_sName.CStr();
        // A copy, so later changes to the creature's effects do not reach the record.
        l_pTurd->effects = C(a_p)->effects;
        ++liveTurds;
        return l_pTurd;
    }
    void DeleteTurd(CQDSPlayerTurd* a_pTurd) override
    {
        // Does not touch the module list. A placed record must go through UnlinkTurd first, or the
        // list keeps a dangling pointer that the destructor would delete again.
        --liveTurds;
        delete a_pTurd;
    }
    void PlaceTurd(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pArea, const float* a_pPosition) override
    {
        a_pTurd->area = a_pArea;
        std::copy(a_pPosition, a_pPosition + 3, a_pTurd->position);
        // Added at the end without a check for an earlier record of the same player.
        module.push_back(a_pTurd);
    }
    CQDSPlayerTurd* FindDepartedPlayer(CQDSPlayer* a_pPlayer) override
    {
        for (CQDSPlayerTurd* l_pTurd : module) {
            // Matches on the player's name alone, not the character, and the first hit wins: of
            // two records for one player, the one placed earlier is returned.
            if (l_pTurd->playerName == a_pPlayer->GetPlayerName().CStr()) {
                return l_pTurd;
            }
        }
        return nullptr;
    }
    void UnlinkTurd(CQDSPlayerTurd* a_pTurd) override
    {
        // Takes the record out of the list without freeing it; DeleteTurd does that.
        module.erase(std::remove(module.begin(), module.end(), a_pTurd), module.end());
    }
    uint32_t GetTurdObjectId(CQDSPlayerTurd* a_pTurd) override { return a_pTurd->objectId; }
    void RestoreTurdState(CQDSPlayerTurd*, CQDGameObject* a_p) override { Record("RestoreTurdState " + Id(a_p)); }
    int32_t GetTurdEffectCount(CQDSPlayerTurd* a_pTurd) override { return static_cast<int32_t>(a_pTurd->effects.size()); }
    uint8_t GetTurdEffectDurationType(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex) override
    {
        // The index is not checked against the count, so callers must stay below
        // GetTurdEffectCount.
        return a_pTurd->effects[static_cast<size_t>(a_nIndex)].durationType;
    }
    bool IsTurdEffectNotReapplied(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex) override
    {
        return a_pTurd->effects[static_cast<size_t>(a_nIndex)].notReapplied;
    }
    void ApplyTurdEffectCopy(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex, CQDGameObject* a_p) override
    {
        // Notes the effect's id without looking at its duration type or mark, so leaving out
        // effects that must not return is up to the caller.
        C(a_p)->appliedEffects.push_back(a_pTurd->effects[static_cast<size_t>(a_nIndex)].id);
    }

    ~FakeWorld() override
    {
        // Frees the records still placed when the test ends; those already unlinked are no longer
        // in the list.
        for (CQDSPlayerTurd* l_pTurd : module) {
            delete l_pTurd;
        }
    }

    std::vector<CQDSPlayerTurd*> module;
    std::vector<uint32_t> outside;
    // Records created less records deleted. When it exceeds the size of the module list, some
    // record was neither placed nor freed.
    int liveTurds = 0;

private:
    // Fetched anew at each call, so Possess and Unpossess need a server app that exists at that
    // moment.
    static CServerTavAppInternal& Server() { return *GetServerTavApp()->GetInternal(); }

    // These two lists own the fakes, while the server's array and m_possessor merely point at
    // them.
    std::vector<std::unique_ptr<FakeArea>> m_areas;
    std::vector<std::unique_ptr<FakeCreature>> m_creatures;
    std::map<uint32_t, CQDGameObject*> m_possessor;
};

// A server made through its start-up, with the fake world as the services table.
class PlayerWorldTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Installed before the server is created, so that services called during start-up already
        // reach the fake world.
        SetServerAppServices(&m_world);
        CreateServer(false);
        m_pServer = &Internal();
    }

    void TearDown() override
    {
        // A test may have ended the server itself; m_pServer would then point at nothing valid and
        // must not be used.
        if (m_pManager->GetServerApp() != nullptr) {
            // Must come before the base's end: an array that still held the fakes would delete
            // them, and the world's own pointers would delete them a second time.
            m_world.Unregister(*m_pServer);
        }
        ServerTest::TearDown();
    }

    // A connection's record in the server's network layer, as the handshake leaves it.
    CNetworkPlayerInfo* Admit(int32_t a_nId, const char* a_pName, bool a_bPlayer, bool a_bGameMaster, bool a_bAdmin)
    {
        CNetworkPlayerInfo* l_pInfo = m_pServer->m_pNetworkLayer->GetPlayerInfo(a_nId);
        l_pInfo->m_sName = a_pName;
        // A game master counts as a player even when a_bPlayer is false; an administrator flag
        // alone does not have that effect.
        l_pInfo->m_bIsPlayer = a_bPlayer || a_bGameMaster;
        l_pInfo->m_bIsGameMaster = a_bGameMaster;
        l_pInfo->m_bIsAdministrator = a_bAdmin;
        return l_pInfo;
    }

    CQDSPlayer* PlayerOf(int32_t a_nId)
    {
        CQDSClient* l_pClient = m_pServer->GetClientObject(a_nId, 1);
        // Null both when no client has this id and when AsPlayer gives none, so callers cannot
        // tell the two apart.
        return l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
    }

    // A member of the fixture, so the fakes outlive TearDown and can still be unregistered there.
    FakeWorld m_world;
    CServerTavAppInternal* m_pServer = nullptr;
};

}  // namespace qdv::test
