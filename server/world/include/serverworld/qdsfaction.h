// CQDSFaction and CQDSFactionManager: every creature belongs to exactly one faction. The manager
// (one per loaded module) owns the factions, indexed by id, and the reputation matrix between the
// standing factions.
//
// Ids: 0 is the players' faction (a matrix column, no row); 1..N are the standing factions read
// from the module's "Repute" file or made by default; ids above N are parties made at run time
// (neither row nor column). A deleted party leaves a null slot; ids are never reused. The standing
// ids 0..N are never deleted, so a saved "Repute" always lists them in order.
//
// Matrix: row r (1..N), column c (0..N) at index c + (r - 1)(N + 1). It always exists (all 100
// until something is read) and follows N when a standing faction is added at run time, so the
// stride is always N + 1.
//
// "Repute" ("FAC "): "FactionList" { "FactionName" string, "FactionParentID" DWORD,
// "FactionGlobal" WORD (1 when missing) } one element per id from 0; "RepList" { "FactionID1"
// DWORD column, "FactionID2" DWORD row, "FactionRep" DWORD clamped to 0..100 } for every cell that
// is not 100.
//
// A faction's members are object ids, looked up each time; ids that no longer name a creature are
// skipped. Membership changes tell the players involved through the party and player-versus-player
// messages of the server's message object.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSFactionManager;
class CQDSCreature;
class CQDGameObject;
class CResGFF;
struct CResGFFStructRef;
struct CResGFFListRef;

class CQDSFaction {
public:
    static constexpr uint32_t kInvalidId = 0x7f000000;

    // An empty faction registered with the manager under the next id.
    explicit CQDSFaction(CQDSFactionManager* a_pManager);
    // A party whose only member is the creature (which leaves its old faction first).
    CQDSFaction(CQDSFactionManager* a_pManager, uint32_t a_oidCreature);
    ~CQDSFaction() = default;
    CQDSFaction(const CQDSFaction&) = delete;
    CQDSFaction& operator=(const CQDSFaction&) = delete;

    // ---- Membership ----
    // With a_bQuiet the members are not told that someone joined.
    void AddMember(uint32_t a_oidCreature, int a_bQuiet);
    // The creatures join together, as each would by AddMember, but what is sent grows with their
    // number only: a pair that shares a party before and after hears nothing of each other, each
    // joiner's player hears once of each member it did not have before (the whole list when it
    // also lost one), and the players of the members already here get the whole list once. A
    // one-party server gathers every player this way at each entry.
    void AddMembers(const std::vector<uint32_t>& a_lstCreatures);
    // A player's creature that leaves gets a party of its own. The faction may be deleted here
    // (an emptied party of a player character).
    void RemoveMember(uint32_t a_oidCreature);
    // Leaving without a party of one's own (a_bOwnParty false): joining another faction, or a
    // player leaving the game.
    // Members named in a_pAlsoLeaving go too (to the same new faction) and are neither told nor
    // sent the pair's relation.
    void Leave(uint32_t a_oidCreature, bool a_bOwnParty, const std::vector<uint32_t>* a_pAlsoLeaving = nullptr);
    // 1 when removed: the faction has two or more members and the requester is the member or the
    // leader.
    int RemoveMemberOnRequest(uint32_t a_oidMember, uint32_t a_oidRequester);
    // 1 when the requester is the leader (the new leader, when a member, moves to the front).
    int SetLeader(uint32_t a_oidNewLeader, uint32_t a_oidRequester);
    // 1 when the inviter is a creature; the invitee then has the invitation pending.
    static int SendInvitation(uint32_t a_oidInvitee, uint32_t a_oidInviter);
    void ReplaceMember(uint32_t a_oidOld, uint32_t a_oidNew);
    const CTavArrayList<uint32_t>& GetMembers() const { return m_lstMembers; }
    bool IsMember(uint32_t a_oid) const { return m_lstMembers.Contains(a_oid) != 0; }
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }
    // Party chat to every member with a player; true when every send went out.
    bool SendChatToMembers(uint32_t a_oidSpeaker, const CTavString& a_sText);
    // Every member with a player hears that the object joined.
    void SendToMembers(uint32_t a_oidObject);
    // Personal reputations between the creature and every other member go, both ways.
    void ClearMemberReputations(uint32_t a_oidCreature);

    // ---- Member queries (line of sight to the target when a_bLineOfSight is set) ----
    uint32_t GetWeakestMember(uint32_t a_oidTarget, int a_bLineOfSight);
    uint32_t GetStrongestMember(uint32_t a_oidTarget, int a_bLineOfSight);
    uint32_t GetMostDamagedMember(uint32_t a_oidTarget, int a_bLineOfSight);
    uint32_t GetLeastDamagedMember(uint32_t a_oidTarget, int a_bLineOfSight);
    uint32_t GetWorstACMember(uint32_t a_oidTarget, int a_bLineOfSight);
    uint32_t GetBestACMember(uint32_t a_oidTarget, int a_bLineOfSight);
    // 0..100; an empty faction answers 50, indifference.
    int32_t GetAverageReputation(uint32_t a_oidCreature);
    int32_t GetAverageGoodEvilAlignment();
    int32_t GetAverageLawChaosAlignment();
    int32_t GetAverageLevel();
    int32_t GetAverageXP();
    int32_t GetMostFrequentClass();
    int32_t GetGold();
    uint32_t GetLeader();
    bool IsSinglePlayerParty();
    // From position a_nStart; remembers the position after the answer in the member cursor.
    uint32_t GetNextMember(int32_t a_nStart, int a_bPlayersOnly);

    CTavArrayList<uint32_t> m_lstMembers;
    int32_t m_nFactionId = 0;
    uint32_t m_nParentId = 0;
    int32_t m_nMemberCursor = 0;
    CTavString m_sName;
    uint16_t m_bGlobal = 1;

private:
    friend class CQDSFactionManager;
    // The member with the best value by the comparison; see the queries above.
    template <class Value, class Beats>
    uint32_t PickMember(uint32_t a_oidTarget, int a_bLineOfSight, bool a_bSkipDead, int32_t a_nStart, Value a_value,
                        Beats a_beats);
    void SendPartyList(uint32_t a_oidTo);

    CQDSFactionManager* m_pManager = nullptr;
};

class CQDSFactionManager {
public:
    // What GetFactionIdByName answers when no faction has the name.
    static constexpr int32_t kNoFaction = -1;
    // The most standing factions a repute file may bring; more would make the matrix too large to
    // hold (it grows with the square of the count).
    static constexpr int32_t kMaxStandingFactions = 1024;

    CQDSFactionManager();
    ~CQDSFactionManager();
    CQDSFactionManager(const CQDSFactionManager&) = delete;
    CQDSFactionManager& operator=(const CQDSFactionManager&) = delete;

    // The faction with that id, or null (negative, beyond the list, or deleted).
    CQDSFaction* GetFaction(int32_t a_nFactionId) const;
    // A faction at that id (null slots fill any gap below it), made when missing, with the global
    // flag set. The list and N are otherwise left alone.
    CQDSFaction* AddFaction(int32_t a_nFactionId, int32_t a_bGlobal);
    bool IsStandingFaction(int32_t a_nFactionId) const { return a_nFactionId >= 1 && a_nFactionId <= m_nNumStanding; }
    void SetReputation(int32_t a_nColumn, int32_t a_nRow, int32_t a_nValue);
    int32_t GetReputation(int32_t a_nRow, int32_t a_nColumn) const;
    // A new array (the caller owns it): for rows 1..N the cell (row, 0).
    CTavArrayList<int32_t>* GetStandingsTowardPlayers() const;

    void CreateDefaultFactions();
    // 1 when the list held the players' faction and at least one standing faction; otherwise
    // nothing is kept and 0 asks for the defaults.
    int ReadFactions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void ReadReputations(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveFactions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveReputations(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Deletes a party (an id above N); the standing ids and the players' faction stay.
    void DeleteFaction(int32_t a_nFactionId);
    // kNoFaction when nothing matches, and for an empty name.
    int32_t GetFactionIdByName(const CTavString& a_sName) const;

    // The id of a newly listed faction (list count - 1); raises N for a standing one that comes
    // right after the standing ids (after a party it stays a run-time faction).
    int32_t RegisterFaction(CQDSFaction* a_pFaction, bool a_bStanding);
    int32_t GetNumStanding() const { return m_nNumStanding; }
    const CTavArrayList<int32_t>& GetMatrix() const { return m_aReputations; }

    // Owned; null slots for deleted factions.
    CTavArrayList<CQDSFaction*> m_lstFactions;
    CQDSFaction* m_pFirstStanding = nullptr;

private:
    void Clear();
    // N becomes a_nNumStanding; cells kept where both row and column stay, new ones 100.
    void ResizeMatrix(int32_t a_nNumStanding);

    int32_t m_nNumStanding = 0;
    CTavArrayList<int32_t> m_aReputations;
};
