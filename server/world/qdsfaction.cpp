/*
 * Holds the factions of the world, the matrix of how standing factions regard one another, and the
 * membership of player parties, which are factions too. The manager owns the factions in a list
 * where the index is the id: 0 is the players' faction, 1 to m_nNumStanding are standing, and
 * later ids are made at run time. Constructing a faction with a manager registers it, and that may
 * widen the matrix. Loading must run ReadFactions before ReadReputations, since the second sizes
 * the matrix by the standing count. Joining and leaving change the member list, the faction id in
 * the creature's statistics and what the players concerned are told, in an order that matters.
 */
#include "serverworld/qdsfaction.h"

#include <algorithm>

#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsfaction_detail {

constexpr int32_t kDefaultFactions = 5;
// The upper bound of a reputation and also the value of a cell nobody has set, which is why saving
// can leave such cells out.
constexpr int32_t kFullReputation = 100;
// The answer for a pair the matrix has no cell for.
constexpr int32_t kIndifferent = 50;
// The talk-table names of the four default standing factions, in the order they are tested, and
// the ids they name.
constexpr uint32_t kDefaultNameRefs[] = {67141, 25217, 67144, 2291};
// Paired with kDefaultNameRefs by position: a match at index 1 gives id 3. Both arrays must keep
// the same length.
constexpr int32_t kDefaultNameIds[] = {1, 3, 4, 2};

int32_t Clamp(int32_t a_nValue)
{
    return std::clamp(a_nValue, 0, kFullReputation);
}

// The party minors: 1 the whole member list, 3 a member joined, 4 a member left.
constexpr uint8_t kPartyListMinor = 1;
constexpr uint8_t kPartyJoinedMinor = 3;
constexpr uint8_t kPartyLeftMinor = 4;

CQDSPlayer* PlayerOf(uint32_t a_oid)
{
    return PlayerByObjectId(a_oid);
}

// The party message of the minor to the player; the receiver's own creature is never listed to it.
void SendPartyIds(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, const uint32_t* a_pIds, int32_t a_nCount)
{
    if (CQDSMessage* l_pMessage = Message()) {
        l_pMessage->SendPartyList(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nCount, a_pIds, a_nMinor,
                                  a_pPlayer->GetGameObjectId());
    }
}

bool IsPlayersCreature(CQDSCreature* a_pCreature)
{
    // A possessed familiar counts as well, so a player acting through one is handled like a player
    // character in joining and leaving.
    return a_pCreature->m_bPlayerCharacter != 0 || a_pCreature->GetIsPossessedFamiliar();
}

bool StatsSayPlayerCharacter(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0;
}

// Old faction of a creature, by its statistics' faction id.
CQDSFaction* FactionOf(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = App();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    if (l_pManager == nullptr || a_pCreature->m_pStats == nullptr) {
        return nullptr;
    }
    return l_pManager->GetFaction(a_pCreature->m_pStats->m_nFactionId);
}

void SetCreatureFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId)
{
    // Membership lives in two places, the faction's list and this id. FactionOf reads the id, so
    // callers take the creature out of its old faction before they overwrite it here.
    if (a_pCreature->m_pStats != nullptr) {
        a_pCreature->m_pStats->m_nFactionId = a_nFactionId;
    }
    a_pCreature->MoveAssociatesToFaction(a_nFactionId);
}

// Both players hear about the pair, each from its own side.
void ExchangeRelation(uint32_t a_oidA, uint32_t a_oidB)
{
    CQDSPlayer* l_pA = PlayerOf(a_oidA);
    CQDSPlayer* l_pB = PlayerOf(a_oidB);
    CQDSMessage* l_pMessage = Message();
    // The message is for a pair of players; a side without a player makes the call do nothing, so
    // callers need not test both members first.
    if (l_pA == nullptr || l_pB == nullptr || l_pMessage == nullptr) {
        return;
    }
    l_pMessage->SendPVPAttitude(static_cast<uint32_t>(l_pA->m_nPlayerId), static_cast<uint32_t>(l_pB->m_nPlayerId),
                                1);
}

void TellMember(uint32_t a_oidMember, uint8_t a_nMinor, uint32_t a_oidAbout)
{
    if (CQDSPlayer* l_pPlayer = PlayerOf(a_oidMember)) {
        SendPartyIds(l_pPlayer, a_nMinor, &a_oidAbout, 1);
    }
}

}  // namespace qdsfaction_detail

using namespace qdsfaction_detail;

// ---- Manager ----

CQDSFactionManager::CQDSFactionManager() = default;

CQDSFactionManager::~CQDSFactionManager()
{
    Clear();
}

void CQDSFactionManager::Clear()
{
    // Deleted entries are null after DeleteFaction, and deleting null does nothing. The pointers
    // stay in the list until SetSize below.
    for (int32_t i = 0; i < m_lstFactions.num; ++i) {
        delete m_lstFactions[i];
    }
    m_lstFactions.SetSize(0);
    m_pFirstStanding = nullptr;
    // The count has to restart with the list: RegisterFaction accepts a standing faction only when
    // its new id is one above this count, so a stale 4 would refuse ids 1 to 4.
    m_nNumStanding = 0;
    m_aReputations.SetSize(0);
}

CQDSFaction* CQDSFactionManager::GetFaction(int32_t a_nFactionId) const
{
    // A null result can also mean a valid id whose faction was deleted or never filled in.
    if (a_nFactionId < 0 || a_nFactionId >= m_lstFactions.num) {
        return nullptr;
    }
    return m_lstFactions[a_nFactionId];
}

CQDSFaction* CQDSFactionManager::AddFaction(int32_t a_nFactionId, int32_t a_bGlobal)
{
    if (a_nFactionId < 0) {
        return nullptr;
    }
    // Fills the gap with null entries up to the id. With 5 factions and id 7, entries 5, 6 and 7
    // are added and only 7 gets a faction. The standing count and the matrix do not change here.
    while (m_lstFactions.num <= a_nFactionId) {
        m_lstFactions.Add(nullptr);
    }
    // A reference into the list's storage, usable only while the list does not grow. Creating the
    // faction without a manager keeps it from registering and so from adding an entry.
    CQDSFaction*& r_pFaction = m_lstFactions.element[a_nFactionId];
    if (r_pFaction == nullptr) {
        // Placed directly: the constructor would append it at the end of the list.
        r_pFaction = new CQDSFaction(nullptr);
        r_pFaction->m_pManager = this;
        r_pFaction->m_nFactionId = a_nFactionId;
    }
    r_pFaction->m_bGlobal = static_cast<uint16_t>(a_bGlobal);
    return r_pFaction;
}

int32_t CQDSFactionManager::RegisterFaction(CQDSFaction* a_pFaction, bool a_bStanding)
{
    // The id is the position in the list, so entries are never removed one at a time, only set to
    // null.
    m_lstFactions.Add(a_pFaction);
    const int32_t l_nId = m_lstFactions.num - 1;
    // Standing ids run 1..N without gaps: once parties hold the ids after N, a faction made later
    // stays a run-time faction rather than turning a party into a standing one.
    if (a_bStanding && l_nId >= 1 && l_nId == m_nNumStanding + 1) {
        ResizeMatrix(m_nNumStanding + 1);
        if (m_pFirstStanding == nullptr && l_nId == 1) {
            m_pFirstStanding = a_pFaction;
        }
    }
    return l_nId;
}

// Rebuilds the matrix for N standing factions: rows 1 to N, columns 0 to N, stored row by row, so
// N = 4 needs 20 cells. The extra column 0 is the players' faction.
void CQDSFactionManager::ResizeMatrix(int32_t a_nNumStanding)
{
    const int32_t l_nOld = m_nNumStanding;
    CTavArrayList<int32_t> l_aNew;
    const int32_t l_nCells = a_nNumStanding * (a_nNumStanding + 1);
    if (l_nCells > 0) {
        l_aNew.Allocate(l_nCells);
    }
    for (int32_t l_nRow = 1; l_nRow <= a_nNumStanding; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn <= a_nNumStanding; ++l_nColumn) {
            const bool l_bKept = l_nRow <= l_nOld && l_nColumn <= l_nOld;
            // Indexed with the old row width, because a wider row moves the cells. Growing from 2
            // to 3, row 2 column 1 is read at 1 + 1 * 3 = 4 and lands at 1 + 1 * 4 = 5. Copying
            // the array as it stands would mix up the rows.
            const int32_t l_nIndex = l_nColumn + (l_nRow - 1) * (l_nOld + 1);
            // Cells without an old value start at 100. That includes the whole matrix when the old
            // array was emptied first, which ReadReputations uses to reset it.
            l_aNew.Add(l_bKept && l_nIndex < m_aReputations.num ? m_aReputations[l_nIndex] : kFullReputation);
        }
    }
    m_aReputations = l_aNew;
    m_nNumStanding = a_nNumStanding;
}

// Takes the column first, while GetReputation takes the row first. Pairs outside the matrix are
// ignored and the value is clamped to 0 to 100.
void CQDSFactionManager::SetReputation(int32_t a_nColumn, int32_t a_nRow, int32_t a_nValue)
{
    if (a_nRow < 1 || a_nRow > m_nNumStanding || a_nColumn < 0 || a_nColumn > m_nNumStanding) {
        return;
    }
    // With N = 4 a row is 5 cells wide, so column 3 of row 2 is 3 + 1 * 5 = 8.
    const int64_t l_nIndex = a_nColumn + static_cast<int64_t>(a_nRow - 1) * (m_nNumStanding + 1);
    if (l_nIndex < m_aReputations.num) {
        m_aReputations[static_cast<int32_t>(l_nIndex)] = Clamp(a_nValue);
    }
}

int32_t CQDSFactionManager::GetReputation(int32_t a_nRow, int32_t a_nColumn) const
{
    if (!IsStandingFaction(a_nRow)) {
        if (!IsStandingFaction(a_nColumn)) {
            return kIndifferent;
        }
        // Only standing factions have rows. When just the column is standing the pair is turned
        // round, so the standing side's view answers for both orders.
        std::swap(a_nRow, a_nColumn);
    }
    // A party's id lies above the standing range, so it has no column: with N = 4, asking about
    // party 7 gives 50.
    if (a_nColumn < 0 || a_nColumn > m_nNumStanding) {
        return kIndifferent;
    }
    const int64_t l_nIndex = a_nColumn + static_cast<int64_t>(a_nRow - 1) * (m_nNumStanding + 1);
    if (l_nIndex < 0 || l_nIndex >= m_aReputations.num) {
        return kIndifferent;
    }
    return m_aReputations[static_cast<int32_t>(l_nIndex)];
}

CTavArrayList<int32_t>* CQDSFactionManager::GetStandingsTowardPlayers() const
{
    if (m_aReputations.num == 0) {
        return nullptr;
    }
    // The caller owns the returned list. Entry i belongs to faction i + 1, since faction 0 has no
    // row.
    auto* l_pStandings = new CTavArrayList<int32_t>();
    for (int32_t l_nRow = 1; l_nRow <= m_nNumStanding; ++l_nRow) {
        l_pStandings->Add(GetReputation(l_nRow, 0));
    }
    return l_pStandings;
}

void CQDSFactionManager::CreateDefaultFactions()
{
    Clear();
    for (int32_t i = 0; i < kDefaultFactions; ++i) {
        // The constructor registers the object, so the list keeps the pointer. Five passes give
        // ids 0 to 4, hence four standing factions and 20 cells of 100.
        new CQDSFaction(this);
    }
    // Every standing faction starts out hostile to the players' faction only in its first row.
    SetReputation(0, 1, 0);
}

int CQDSFactionManager::ReadFactions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    // The old factions go first, so a return of 0 leaves the manager empty, not as it was.
    Clear();
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "FactionList")) {
        return 0;
    }
    uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // The one extra entry is the players' faction, which takes id 0 and does not count as
    // standing.
    if (l_nCount > static_cast<uint32_t>(kMaxStandingFactions) + 1) {
        CTavString l_sLine;
        l_sLine.Format("CQDSFactionManager::ReadFactions: %u factions, only the first %d are kept\n", l_nCount,
                       kMaxStandingFactions + 1);
        Log(l_sLine);
        l_nCount = static_cast<uint32_t>(kMaxStandingFactions) + 1;
    }
    // One entry would be the players' faction alone, with no standing faction to give a row, so
    // nothing is created.
    if (l_nCount < 2) {
        return 0;
    }
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        int32_t l_bOk = 0;
        CTavString l_sName;
        uint32_t l_nParent = 0;
        uint16_t l_nGlobal = 1;
        // An element that cannot be read still makes a faction, with an empty name, parent 0 and
        // global 1. Skipping it would shift later ids away from those the reputation list refers
        // to.
        if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
            l_sName = a_pGFF->ReadFieldCTavString(&l_element, "FactionName", &l_bOk);
            l_nParent = a_pGFF->ReadFieldDWORD(&l_element, "FactionParentID", &l_bOk, 0);
            l_nGlobal = a_pGFF->ReadFieldWORD(&l_element, "FactionGlobal", &l_bOk, 1);
        }
        auto* l_pFaction = new CQDSFaction(this);
        l_pFaction->m_sName = l_sName;
        l_pFaction->m_nParentId = l_nParent;
        l_pFaction->m_bGlobal = l_nGlobal;
    }
    return 1;
}

void CQDSFactionManager::ReadReputations(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    // Emptying the array before resizing to the same count drops the old values, so pairs the list
    // does not name end up at 100.
    m_aReputations.SetSize(0);
    ResizeMatrix(m_nNumStanding);
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "RepList")) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        int32_t l_bOk = 0;
        const uint32_t l_nColumn = a_pGFF->ReadFieldDWORD(&l_element, "FactionID1", &l_bOk, 0);
        const uint32_t l_nRow = a_pGFF->ReadFieldDWORD(&l_element, "FactionID2", &l_bOk, 0);
        const uint32_t l_nValue = a_pGFF->ReadFieldDWORD(&l_element, "FactionRep", &l_bOk, 0);
        const auto l_nLast = static_cast<uint32_t>(m_nNumStanding);
        // Tested as unsigned before the casts, so a huge id cannot turn negative and pass as a
        // small one.
        if (l_nRow < 1 || l_nRow > l_nLast || l_nColumn > l_nLast) {
            continue;
        }
        // The upper limit is applied while the value is unsigned: 4294967295 becomes 100, whereas
        // a cast first would make it -1 and the clamp would make it 0.
        SetReputation(static_cast<int32_t>(l_nColumn), static_cast<int32_t>(l_nRow),
                      l_nValue > static_cast<uint32_t>(kFullReputation) ? kFullReputation
                                                                        : static_cast<int32_t>(l_nValue));
    }
}

int CQDSFactionManager::SaveFactions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->AddList(&l_list, a_pStruct, "FactionList")) {
        return 0;
    }
    // Saves ids 0 to N only, so parties made at run time are not written.
    for (int32_t l_nId = 0; l_nId <= m_nNumStanding; ++l_nId) {
        const CQDSFaction* l_pFaction = GetFaction(l_nId);
        CResGFFStructRef l_element;
        if (l_pFaction == nullptr || !a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(l_nId))) {
            continue;
        }
        a_pGFF->WriteFieldCTavString(&l_element, l_pFaction->m_sName, "FactionName");
        a_pGFF->WriteFieldDWORD(&l_element, l_pFaction->m_nParentId, "FactionParentID");
        a_pGFF->WriteFieldWORD(&l_element, l_pFaction->m_bGlobal, "FactionGlobal");
    }
    return 1;
}

int CQDSFactionManager::SaveReputations(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->AddList(&l_list, a_pStruct, "RepList")) {
        return 0;
    }
    uint32_t l_nElement = 0;
    for (int32_t l_nColumn = 0; l_nColumn <= m_nNumStanding; ++l_nColumn) {
        for (int32_t l_nRow = 1; l_nRow <= m_nNumStanding; ++l_nRow) {
            const int32_t l_nValue = GetReputation(l_nRow, l_nColumn);
            CResGFFStructRef l_element;
            // Cells of 100 are left out because ReadReputations starts from 100. The element
            // number advances only when the first test is false, so the written elements are
            // numbered without gaps.
            if (l_nValue == kFullReputation || !a_pGFF->AddListElement(&l_element, &l_list, l_nElement++)) {
                continue;
            }
            a_pGFF->WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_nColumn), "FactionID1");
            a_pGFF->WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_nRow), "FactionID2");
            a_pGFF->WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_nValue), "FactionRep");
        }
    }
    return 1;
}

void CQDSFactionManager::DeleteFaction(int32_t a_nFactionId)
{
    // Refuses the players' faction, the standing ones and ids past the end, so callers may pass an
    // id without checking its kind.
    if (a_nFactionId <= m_nNumStanding || a_nFactionId >= m_lstFactions.num) {
        return;
    }
    delete m_lstFactions[a_nFactionId];
    // The entry stays as null, because removing it would shift the later ids that creatures carry
    // in their statistics.
    m_lstFactions[a_nFactionId] = nullptr;
}

int32_t CQDSFactionManager::GetFactionIdByName(const CTavString& a_sName) const
{
    // No name names nothing: the default factions and parties have empty names, and an empty
    // request must not put anyone among them.
    if (a_sName.IsEmpty()) {
        return kNoFaction;
    }
    // Names are compared in lower case on both sides, so the case of the request does not matter.
    const CTavString l_sName = a_sName.LowerCase();
    // The talk table is tried before the list, since default factions carry no name of their own.
    // A match returns the fixed id without checking that such a faction exists at present.
    if (g_pTlkTable != nullptr) {
        for (size_t i = 0; i < std::size(kDefaultNameRefs); ++i) {
            const CTavString l_sDefault = g_pTlkTable->FetchText(kDefaultNameRefs[i]).LowerCase();
            if (!l_sDefault.IsEmpty() && l_sDefault == l_sName) {
                return kDefaultNameIds[i];
            }
        }
    }
    // Of several factions with the same name, the one with the lowest id is found.
    for (int32_t i = 0; i < m_lstFactions.num; ++i) {
        if (m_lstFactions[i] != nullptr && m_lstFactions[i]->m_sName.LowerCase() == l_sName) {
            return i;
        }
    }
    return kNoFaction;
}

// ---- Faction membership ----

CQDSFaction::CQDSFaction(CQDSFactionManager* a_pManager)
{
    if (a_pManager != nullptr) {
        m_pManager = a_pManager;
        m_nFactionId = a_pManager->RegisterFaction(this, true);
    }
}

CQDSFaction::CQDSFaction(CQDSFactionManager* a_pManager, uint32_t a_oidCreature)
{
    m_pManager = a_pManager;
    CQDSCreature* l_pCreature = CreatureById(a_oidCreature);
    if (l_pCreature != nullptr) {
        if (CQDSFaction* l_pOld = FactionOf(l_pCreature)) {
            // Leaves without a party of its own, because this object is that party; asking for one
            // would build another faction. It must happen before the statistics get the new id.
            l_pOld->Leave(a_oidCreature, false);
        }
    }
    m_lstMembers.Add(a_oidCreature);
    if (a_pManager != nullptr) {
        // A player's creature founds a run-time party. Another creature may found a standing
        // faction, though RegisterFaction still decides by the id.
        const bool l_bStanding = l_pCreature != nullptr && !IsPlayersCreature(l_pCreature);
        m_nFactionId = a_pManager->RegisterFaction(this, l_bStanding);
    }
    if (l_pCreature != nullptr) {
        // Comes after registration, which supplies the id to store. The creature's associates are
        // moved to it as well.
        SetCreatureFaction(l_pCreature, m_nFactionId);
    }
}

void CQDSFaction::SendPartyList(uint32_t a_oidTo)
{
    CQDSPlayer* l_pPlayer = PlayerOf(a_oidTo);
    if (l_pPlayer == nullptr) {
        return;
    }
    CTavArrayList<uint32_t> l_lstOthers;
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        // The receiver is left out of its own list. A lone member is therefore sent an empty list,
        // which still replaces what its player had.
        if (m_lstMembers[i] != a_oidTo) {
            l_lstOthers.Add(m_lstMembers[i]);
        }
    }
    SendPartyIds(l_pPlayer, kPartyListMinor, l_lstOthers.element, l_lstOthers.num);
}

void CQDSFaction::AddMember(uint32_t a_oidCreature, int a_bQuiet)
{
    CQDSCreature* l_pJoiner = CreatureById(a_oidCreature);
    if (l_pJoiner == nullptr || IsMember(a_oidCreature)) {
        return;
    }
    if (CQDSFaction* l_pOld = FactionOf(l_pJoiner); l_pOld != nullptr && l_pOld != this) {
        // The old faction is left first, while the creature's statistics still name it. No own
        // party is made, as the creature is about to enter this one.
        l_pOld->Leave(a_oidCreature, false);
    }
    const bool l_bJoinerHasPlayer = PlayerOf(a_oidCreature) != nullptr;
    // PVP flags and relations are exchanged only when the joiner has a player; any other creature
    // goes straight to the list.
    if (l_bJoinerHasPlayer) {
        for (int32_t i = 0; i < m_lstMembers.num; ++i) {
            CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
            if (l_pMember == nullptr || m_lstMembers[i] == a_oidCreature) {
                continue;
            }
            if (IsPlayersCreature(l_pMember)) {
                l_pJoiner->SetPVPListFlag(m_lstMembers[i], 1, 1);
                l_pMember->SetPVPListFlag(a_oidCreature, 1, 1);
            }
            ExchangeRelation(a_oidCreature, m_lstMembers[i]);
        }
    }
    // Sent before the joiner is added, so the loop reaches only the earlier members. The quiet
    // flag silences this message alone: the joiner's player still receives the whole list below.
    if (a_bQuiet == 0) {
        for (int32_t i = 0; i < m_lstMembers.num; ++i) {
            TellMember(m_lstMembers[i], kPartyJoinedMinor, a_oidCreature);
        }
    }
    if (!IsMember(a_oidCreature)) {
        m_lstMembers.Add(a_oidCreature);
    }
    SetCreatureFaction(l_pJoiner, m_nFactionId);
    if (l_bJoinerHasPlayer) {
        SendPartyList(a_oidCreature);
    }
}

// Moves several creatures in one go with fewer messages than repeated AddMember calls. Say A and B
// of party A, B, C join D: D gets one message naming both, C hears each of them leave, and A and B
// get the whole list because they lost C. Had C come too, each of the three would be told of D
// alone.
void CQDSFaction::AddMembers(const std::vector<uint32_t>& a_lstCreatures)
{
    // Who comes, from which faction and with which party: taken before anyone moves, since each
    // move changes the old party that the others would see.
    struct Joiner {
        uint32_t m_oid = 0;
        int32_t m_nOldFaction = -1;
        std::vector<uint32_t> m_lstHad;
    };
    std::vector<Joiner> l_lstJoiners;
    std::vector<uint32_t> l_lstIds;
    for (uint32_t l_oid : a_lstCreatures) {
        CQDSCreature* l_pCreature = CreatureById(l_oid);
        // Unknown ids, present members and repeats are dropped, so a creature listed twice joins
        // once.
        if (l_pCreature == nullptr || IsMember(l_oid) || std::find(l_lstIds.begin(), l_lstIds.end(), l_oid) != l_lstIds.end()) {
            continue;
        }
        Joiner l_joiner;
        l_joiner.m_oid = l_oid;
        if (CQDSFaction* l_pOld = FactionOf(l_pCreature)) {
            l_joiner.m_nOldFaction = l_pOld->m_nFactionId;
            for (int32_t i = 0; i < l_pOld->m_lstMembers.num; ++i) {
                if (l_pOld->m_lstMembers[i] != l_oid) {
                    l_joiner.m_lstHad.push_back(l_pOld->m_lstMembers[i]);
                }
            }
        }
        l_lstJoiners.push_back(std::move(l_joiner));
        l_lstIds.push_back(l_oid);
    }
    // True when the member is a fellow joiner from the same old faction. Such a pair was together
    // before and stays so, and its PVP flags and relation need no exchange. Members who were here
    // first are not joiners and give false.
    const auto l_sameParty = [&](const Joiner& a_joiner, uint32_t a_oidMember) {
        for (const Joiner& r_other : l_lstJoiners) {
            if (r_other.m_oid == a_oidMember) {
                return r_other.m_nOldFaction == a_joiner.m_nOldFaction;
            }
        }
        return false;
    };
    // Joiners are appended, so the indexes below this count remain the earlier members after the
    // loop.
    const int32_t l_nOriginal = m_lstMembers.num;
    std::vector<uint32_t> l_lstJoined;
    for (const Joiner& r_joiner : l_lstJoiners) {
        CQDSCreature* l_pJoiner = CreatureById(r_joiner.m_oid);
        // Checked again because the moves before this one may have changed what the ids resolve
        // to.
        if (l_pJoiner == nullptr || IsMember(r_joiner.m_oid)) {
            continue;
        }
        if (CQDSFaction* l_pOld = FactionOf(l_pJoiner); l_pOld != nullptr && l_pOld != this) {
            // Passing the joiners' ids keeps the old party from exchanging relations or sending
            // leave messages between creatures that move together.
            l_pOld->Leave(r_joiner.m_oid, false, &l_lstIds);
        }
        if (PlayerOf(r_joiner.m_oid) != nullptr) {
            for (int32_t i = 0; i < m_lstMembers.num; ++i) {
                CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
                if (l_pMember == nullptr || l_sameParty(r_joiner, m_lstMembers[i])) {
                    continue;
                }
                if (IsPlayersCreature(l_pMember)) {
                    l_pJoiner->SetPVPListFlag(m_lstMembers[i], 1, 1);
                    l_pMember->SetPVPListFlag(r_joiner.m_oid, 1, 1);
                }
                ExchangeRelation(r_joiner.m_oid, m_lstMembers[i]);
            }
        }
        m_lstMembers.Add(r_joiner.m_oid);
        SetCreatureFaction(l_pJoiner, m_nFactionId);
        l_lstJoined.push_back(r_joiner.m_oid);
    }
    // Those already in keep the members they had: they hear of the newcomers only, in one
    // message, not the whole list again (which made an entry's bytes grow with the square of the
    // party).
    if (!l_lstJoined.empty()) {
        for (int32_t i = 0; i < l_nOriginal; ++i) {
            if (CQDSPlayer* l_pPlayer = PlayerOf(m_lstMembers[i])) {
                SendPartyIds(l_pPlayer, kPartyJoinedMinor, l_lstJoined.data(), static_cast<int32_t>(l_lstJoined.size()));
            }
        }
    }
    // Each joiner's player hears of its party as it is now: only the members it did not have,
    // or, when it lost one of them, the whole list.
    for (const Joiner& r_joiner : l_lstJoiners) {
        // Runs after the moves are done, so each player is told of the final party and not of the
        // steps on the way.
        CQDSPlayer* l_pPlayer = PlayerOf(r_joiner.m_oid);
        if (l_pPlayer == nullptr || !IsMember(r_joiner.m_oid)) {
            continue;
        }
        std::vector<uint32_t> l_lstNew;
        for (int32_t i = 0; i < m_lstMembers.num; ++i) {
            if (m_lstMembers[i] != r_joiner.m_oid &&
                std::find(r_joiner.m_lstHad.begin(), r_joiner.m_lstHad.end(), m_lstMembers[i]) == r_joiner.m_lstHad.end()) {
                l_lstNew.push_back(m_lstMembers[i]);
            }
        }
        bool l_bLostOne = false;
        for (uint32_t l_oidHad : r_joiner.m_lstHad) {
            l_bLostOne = l_bLostOne || !IsMember(l_oidHad);
        }
        // A joined message can only add members, so a player who lost one needs the whole list.
        // One who had nobody before gets it as a first list.
        if (l_bLostOne || r_joiner.m_lstHad.empty()) {
            SendPartyList(r_joiner.m_oid);
        } else if (!l_lstNew.empty()) {
            SendPartyIds(l_pPlayer, kPartyJoinedMinor, l_lstNew.data(), static_cast<int32_t>(l_lstNew.size()));
        }
    }
}

void CQDSFaction::RemoveMember(uint32_t a_oidCreature)
{
    Leave(a_oidCreature, true);
}

// Takes a creature out of this faction. Without an own party the faction id in its statistics is
// left as it was, so the caller has to assign the new one. This object may be deleted before the
// call returns.
void CQDSFaction::Leave(uint32_t a_oidCreature, bool a_bOwnParty, const std::vector<uint32_t>* a_pAlsoLeaving)
{
    CQDSCreature* l_pLeaver = CreatureById(a_oidCreature);
    if (l_pLeaver == nullptr || !IsMember(a_oidCreature)) {
        return;
    }
    const auto l_alsoLeaving = [a_pAlsoLeaving](uint32_t a_oid) {
        return a_pAlsoLeaving != nullptr && std::find(a_pAlsoLeaving->begin(), a_pAlsoLeaving->end(), a_oid) != a_pAlsoLeaving->end();
    };
    if (PlayerOf(a_oidCreature) != nullptr && m_lstMembers.num > 1) {
        for (int32_t i = 0; i < m_lstMembers.num; ++i) {
            CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
            if (l_pMember == nullptr || m_lstMembers[i] == a_oidCreature || l_alsoLeaving(m_lstMembers[i])) {
                continue;
            }
            // A member whose master is the leaver gets no PVP flags, as it belongs to the one
            // going.
            if (IsPlayersCreature(l_pMember) && l_pMember->m_oidMaster != a_oidCreature) {
                l_pLeaver->SetPVPListFlag(m_lstMembers[i], 1, 1);
                l_pMember->SetPVPListFlag(a_oidCreature, 1, 1);
            }
            ExchangeRelation(a_oidCreature, m_lstMembers[i]);
        }
    }
    // The removal has to precede the new party below. That constructor calls Leave on this faction
    // again, since the statistics still name it, and the repeated call ends at once because the
    // creature is no longer a member.
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        if (m_lstMembers[i] == a_oidCreature) {
            m_lstMembers.RemoveAt(i);
            break;
        }
    }
    CQDSFactionManager* l_pManager = m_pManager;
    const int32_t l_nId = m_nFactionId;
    const bool l_bPlayerCharacter = StatsSayPlayerCharacter(l_pLeaver);
    if (a_bOwnParty && IsPlayersCreature(l_pLeaver)) {
        auto* l_pOwn = new CQDSFaction(l_pManager, a_oidCreature);
        for (int32_t i = 0; i < l_pOwn->m_lstMembers.num; ++i) {
            l_pOwn->SendPartyList(l_pOwn->m_lstMembers[i]);
        }
    }
    // Only the departure of a player character deletes an emptied party. Nobody is left to be
    // told, so the method ends here in either case.
    if (m_lstMembers.num == 0) {
        // DeleteFaction keeps the players' faction and the standing ones: their ids stay listed.
        if (l_pManager != nullptr && !l_pManager->IsStandingFaction(l_nId) && l_bPlayerCharacter) {
            l_pManager->DeleteFaction(l_nId);  // may delete this faction
        }
        return;
    }
    // Runs after the removal, so the leaver is not told of its own leaving, and those moving with
    // it are skipped.
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        if (!l_alsoLeaving(m_lstMembers[i])) {
            TellMember(m_lstMembers[i], kPartyLeftMinor, a_oidCreature);
        }
    }
}

int CQDSFaction::RemoveMemberOnRequest(uint32_t a_oidMember, uint32_t a_oidRequester)
{
    // A member may remove itself and the leader may remove anyone. A party of one cannot be left,
    // as the result would be another party of one.
    if (m_lstMembers.num < 2 || (a_oidRequester != a_oidMember && a_oidRequester != GetLeader())) {
        return 0;
    }
    if (!IsMember(a_oidMember) || CreatureById(a_oidMember) == nullptr) {
        return 0;
    }
    RemoveMember(a_oidMember);
    return 1;
}

int CQDSFaction::SetLeader(uint32_t a_oidNewLeader, uint32_t a_oidRequester)
{
    if (a_oidRequester != GetLeader()) {
        return 0;
    }
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        if (m_lstMembers[i] == a_oidNewLeader) {
            m_lstMembers.RemoveAt(i);
            // Leadership is a matter of position: the new leader moves to the front of the list.
            // An id that is no member changes nothing, yet the call still returns 1.
            m_lstMembers.Insert(a_oidNewLeader, 0);
            break;
        }
    }
    return 1;
}

int CQDSFaction::SendInvitation(uint32_t a_oidInvitee, uint32_t a_oidInviter)
{
    CQDSCreature* l_pInviter = CreatureById(a_oidInviter);
    if (l_pInviter == nullptr) {
        return 0;
    }
    // The invitation is recorded on both creatures and nobody joins yet. The result depends on the
    // inviter alone: 1 comes back even when the invitee is not found.
    if (CQDSCreature* l_pInvitee = CreatureById(a_oidInvitee)) {
        l_pInvitee->SetInvitationPending(1);
        l_pInvitee->m_oidInvitedBy = l_pInviter->m_idSelf;
        l_pInviter->AddSentInvitation(l_pInvitee->m_idSelf);
    }
    return 1;
}

void CQDSFaction::ReplaceMember(uint32_t a_oidOld, uint32_t a_oidNew)
{
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        if (m_lstMembers[i] == a_oidOld) {
            // Replaced in place, so the new id inherits the position and with it any leadership.
            // No message goes out and neither creature's faction id is touched.
            m_lstMembers[i] = a_oidNew;
            return;
        }
    }
}

bool CQDSFaction::SendChatToMembers(uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return false;
    }
    // Copied: a send must not see the party change under it.
    const CTavArrayList<uint32_t> l_lstMembers = m_lstMembers;
    bool l_bAll = true;
    for (int32_t i = 0; i < l_lstMembers.num; ++i) {
        if (CQDSPlayer* l_pPlayer = PlayerOf(l_lstMembers[i])) {
            // The send stands before l_bAll, so one failure does not stop the later members from
            // getting the text. Members without a player are passed over, and a party with no
            // players gives true. The speaker is not filtered out.
            l_bAll = l_pMessage->SendChatParty(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_oidSpeaker, a_sText) &&
                     l_bAll;
        }
    }
    return l_bAll;
}

void CQDSFaction::SendToMembers(uint32_t a_oidObject)
{
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        // Reuses the joined message to announce the object to the members' players; the member
        // list itself does not change.
        TellMember(m_lstMembers[i], kPartyJoinedMinor, a_oidObject);
    }
}

void CQDSFaction::ClearMemberReputations(uint32_t a_oidCreature)
{
    CQDSCreature* l_pCreature = CreatureById(a_oidCreature);
    for (int32_t i = 0; i < m_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(m_lstMembers[i]);
        if (l_pMember == nullptr || m_lstMembers[i] == a_oidCreature) {
            continue;
        }
        // Both directions are cleared, the member's view of the creature and the creature's view
        // of the member. If the creature no longer resolves, the members still drop their entries
        // for its id.
        l_pMember->RemovePersonalReputation(a_oidCreature);
        if (l_pCreature != nullptr) {
            l_pCreature->RemovePersonalReputation(m_lstMembers[i]);
        }
    }
}
