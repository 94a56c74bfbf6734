// The party stage of the object update: party members are kept on the client's party display
// even far away or in other areas, from a second per-player list that holds only what that display
// shows. A member far from the player's creature is sent again only once it crossed into another
// tile along both axes, so that distant members cost little. A member the client also holds as an
// object still gets its coarse position: the party display reads the position from the record, not
// from the object, and a client may drop the object at any time.
#include <cstdlib>
#include <vector>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdspartyrecords {

// Holds the seven bits that CopyPartyRecord tests (0x20, 0x40, 0x200, 0x400, 0x2000, 0x4000,
// 0x40000), so the first send fills the whole record. It also holds 0x10000, which the comparison
// in GetPartyMask never sets, so that part goes out only for a new record.
constexpr uint32_t kNewMemberMask = 0x56660;
constexpr float kTileSize = 10.0f;
// Counted in tiles as the sum of both axes, not as a straight line: 2 tiles in x plus 2 in y is 4
// and already far.
constexpr int32_t kFarTiles = 3;
// Square of 2 units, compared with a squared distance to avoid the root.
constexpr float kNearMoveSquared = 4.0f;

// The values the party display shows, read once from the live member.
struct MemberValues {
    uint8_t m_nReaction = 2;
    int32_t m_bPlayerCharacter = 0;
    int32_t m_nMaxHitPoints = 0;
    int32_t m_bControlledByPlayer = 0;
    int32_t m_bStateBit40 = 0;
    int32_t m_bFactionLeader = 0;
    int32_t m_bAtMostOnePlayer = 0;
    int32_t m_bHasMaster = 0;
    int32_t m_aFlags[2] = {0, 0};
};

// Used both to compare and to copy, so the record holds values derived the same way as those it is
// later checked against. Without a viewer the reaction is fixed at 2, and without a faction both
// faction values are 0.
MemberValues ReadMember(CQDSCreature& r_member, CQDSCreature* a_pViewer)
{
    MemberValues l_values;
    l_values.m_nReaction = a_pViewer != nullptr ? a_pViewer->GetReactionType(r_member.m_idSelf) : 2;
    l_values.m_bPlayerCharacter = r_member.m_pStats != nullptr ? r_member.m_pStats->m_bIsPC : 0;
    l_values.m_nMaxHitPoints = r_member.GetMaxHitPoints(1);
    l_values.m_bControlledByPlayer = r_member.GetIsPlayerControlled() ? 1 : 0;
    // This tests bit 0x40 of the member's state word, which is unrelated to update mask bit 0x40.
    // A flip of it changes the whole word too, so it can raise mask bits 0x40 and 0x4000 together.
    l_values.m_bStateBit40 = (r_member.m_nStateWord & 0x40) != 0 ? 1 : 0;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(r_member.GetFactionId()) : nullptr;
    l_values.m_bFactionLeader = l_pFaction != nullptr && l_pFaction->GetLeader() == r_member.m_idSelf ? 1 : 0;
    l_values.m_bAtMostOnePlayer = l_pFaction != nullptr && l_pFaction->IsSinglePlayerParty() ? 1 : 0;
    l_values.m_bHasMaster = r_member.m_oidMaster != QD_OBJECT_INVALID ? 1 : 0;
    l_values.m_aFlags[0] = r_member.m_bInvitationPending;
    l_values.m_aFlags[1] = r_member.m_bSecondPartyFlag;
    return l_values;
}

// The cast truncates toward zero: 25.0 gives tile 2, while 9.9 and -9.9 both give tile 0.
int32_t Tile(float a_fCoordinate)
{
    return static_cast<int32_t>(a_fCoordinate / kTileSize);
}

CQDSPartyRecord* FindRecord(CTavLinkedList<CQDSLastUpdatePartyMember>& r_list, uint32_t a_oidMember)
{
    for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
        CQDSLastUpdatePartyMember* l_pEntry = r_list.GetAtPos(l_pos);
        if (l_pEntry != nullptr && l_pEntry->m_nObjectId == a_oidMember) {
            // An entry of another class yields null, which the caller treats like a missing
            // record.
            return dynamic_cast<CQDSPartyRecord*>(l_pEntry);
        }
    }
    return nullptr;
}

}  // namespace qdspartyrecords

// Returns the mask of changed groups and hands back the member's record, which is never null
// afterwards. It has side effects: it may add a record to the player's list, and it marks a found
// one as visited, so each member should pass through it once per update.
uint32_t CQDSMessage::GetPartyMask(CQDSPlayer& r_player, CQDSCreature& r_member, CQDSCreature* a_pViewer,
                                   CQDSPartyRecord*& r_pRecord)
{
    using namespace qdspartyrecords;
    CTavLinkedList<CQDSLastUpdatePartyMember>& r_list = *r_player.m_pLastUpdatePartyMembers;
    r_pRecord = FindRecord(r_list, r_member.m_idSelf);
    if (r_pRecord == nullptr) {
        r_pRecord = new CQDSPartyRecord();
        r_pRecord->m_nObjectId = r_member.m_idSelf;
        // From here the player's list holds the record, and SweepRecords deletes it when a pass no
        // longer visits the member.
        r_list.AddTail(r_pRecord);
        return kNewMemberMask;
    }
    CQDSPartyRecord& r_record = *r_pRecord;
    // Set before any comparison, so a member with nothing to send still survives the sweep.
    r_record.m_bSeen = 1;
    const MemberValues l_now = ReadMember(r_member, a_pViewer);
    uint32_t l_nMask = 0;
    if (r_member.m_nStateWord != r_record.m_nStateWord || r_member.m_nModeByte != r_record.m_nModeByte ||
        r_member.m_nSecondStateWord != r_record.m_nSecondStateWord ||
        r_member.m_oidModeObject != r_record.m_oidModeObject || l_now.m_nReaction != r_record.m_nReaction ||
        l_now.m_bPlayerCharacter != r_record.m_bPlayerCharacter) {
        l_nMask |= 0x40;
    }
    // The position goes along with the area, since the old coordinates mean nothing in the new
    // one.
    if (r_member.m_oidArea != r_record.m_oidArea) {
        l_nMask |= 0x40000 | 0x200;
    }
    // While the member is in another area than the viewer, or there is no viewer, its movement is
    // not compared; only an area change then refreshes the position.
    if (a_pViewer != nullptr && r_member.m_oidArea == a_pViewer->m_oidArea) {
        const int32_t l_nTileX = Tile(r_member.m_vPosition[0]);
        const int32_t l_nTileY = Tile(r_member.m_vPosition[1]);
        const int32_t l_nDistance = std::abs(Tile(a_pViewer->m_vPosition[0]) - l_nTileX) +
                                    std::abs(Tile(a_pViewer->m_vPosition[1]) - l_nTileY);
        if (l_nDistance > kFarTiles) {
            // Compared with the last position sent, so crossings on the two axes may happen in
            // different passes. Recorded at tile 4,0, a far member moving to 5,0 is not sent, but
            // going on to 5,1 is.
            if (Tile(r_record.m_vPosition[0]) != l_nTileX && Tile(r_record.m_vPosition[1]) != l_nTileY) {
                l_nMask |= 0x200;
            }
        } else {
            float l_fSquared = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float l_fD = r_record.m_vPosition[i] - r_member.m_vPosition[i];
                l_fSquared += l_fD * l_fD;
            }
            // Height counts as well. A shift of 1.5 units gives 2.25 and stays unsent; one of 2
            // units gives 4 and is sent.
            if (l_fSquared >= kNearMoveSquared) {
                l_nMask |= 0x200;
            }
        }
    }
    if (r_member.m_nCurrentHitPoints != r_record.m_nCurrentHitPoints ||
        r_member.m_nBaseMaxHitPoints != r_record.m_nBaseHitPoints ||
        r_member.m_nTemporaryHitPoints != r_record.m_nTemporaryHitPoints ||
        l_now.m_nMaxHitPoints != r_record.m_nMaxHitPoints) {
        l_nMask |= 0x400;
    }
    // For associate types 7 and 8 a change in these five values alone does not trigger a send. The
    // two flags below are compared for every type.
    if (r_member.m_nAssociateType != 7 && r_member.m_nAssociateType != 8 &&
        (l_now.m_bControlledByPlayer != r_record.m_bControlledByPlayer ||
         l_now.m_bStateBit40 != r_record.m_bStateBit40 || l_now.m_bFactionLeader != r_record.m_bFactionLeader ||
         l_now.m_bAtMostOnePlayer != r_record.m_bAtMostOnePlayer || l_now.m_bHasMaster != r_record.m_bHasMaster)) {
        l_nMask |= 0x4000;
    }
    if (l_now.m_aFlags[0] != r_record.m_aFlags[0] || l_now.m_aFlags[1] != r_record.m_aFlags[1]) {
        l_nMask |= 0x4000;
    }
    if (r_member.GetPortraitId() != r_record.m_nPortraitId || r_member.GetPortrait() != r_record.m_cPortrait) {
        l_nMask |= 0x20;
    }
    // Swapping one master for another sets only this bit, because m_bHasMaster stays 1; gaining or
    // losing a master can set 0x4000 as well.
    if (r_member.m_oidMaster != r_record.m_oidMaster || r_member.m_nAssociateType != r_record.m_nAssociateType ||
        r_member.m_bMasterFlag1 != r_record.m_bMasterFlag1 || r_member.m_bMasterFlag2 != r_record.m_bMasterFlag2) {
        l_nMask |= 0x2000;
    }
    return l_nMask;
}

// Copies only the groups named in the mask, so the record keeps mirroring what was last written
// for the client. Copying unsent values would hide slow changes: a near member drifting 1.5 units
// per pass is sent on the second pass, at 3 units, but never would be if the first step had been
// stored. A new field compared in GetPartyMask must be copied here under the same bit, or it is
// sent again every pass.
void CQDSMessage::CopyPartyRecord(CQDSCreature& r_member, CQDSCreature* a_pViewer, CQDSPartyRecord& r_record,
                                  uint32_t a_nMask)
{
    using namespace qdspartyrecords;
    const MemberValues l_now = ReadMember(r_member, a_pViewer);
    if ((a_nMask & 0x40) != 0) {
        r_record.m_nStateWord = r_member.m_nStateWord;
        r_record.m_nModeByte = r_member.m_nModeByte;
        r_record.m_nSecondStateWord = r_member.m_nSecondStateWord;
        r_record.m_oidModeObject = r_member.m_oidModeObject;
        r_record.m_nReaction = l_now.m_nReaction;
        r_record.m_bPlayerCharacter = l_now.m_bPlayerCharacter;
    }
    if ((a_nMask & 0x40000) != 0) {
        r_record.m_oidArea = r_member.m_oidArea;
    }
    if ((a_nMask & 0x200) != 0) {
        for (int i = 0; i < 3; ++i) {
            r_record.m_vPosition[i] = r_member.m_vPosition[i];
        }
    }
    if ((a_nMask & 0x400) != 0) {
        r_record.m_nCurrentHitPoints = r_member.m_nCurrentHitPoints;
        r_record.m_nBaseHitPoints = r_member.m_nBaseMaxHitPoints;
        r_record.m_nTemporaryHitPoints = r_member.m_nTemporaryHitPoints;
        r_record.m_nMaxHitPoints = l_now.m_nMaxHitPoints;
    }
    // Copies all seven values whichever one raised the bit, including the five that do not raise
    // it for types 7 and 8.
    if ((a_nMask & 0x4000) != 0) {
        r_record.m_bControlledByPlayer = l_now.m_bControlledByPlayer;
        r_record.m_bStateBit40 = l_now.m_bStateBit40;
        r_record.m_bFactionLeader = l_now.m_bFactionLeader;
        r_record.m_bAtMostOnePlayer = l_now.m_bAtMostOnePlayer;
        r_record.m_bHasMaster = l_now.m_bHasMaster;
        r_record.m_aFlags[0] = l_now.m_aFlags[0];
        r_record.m_aFlags[1] = l_now.m_aFlags[1];
    }
    if ((a_nMask & 0x20) != 0) {
        r_record.m_nPortraitId = r_member.GetPortraitId();
        r_record.m_cPortrait = r_member.GetPortrait();
    }
    if ((a_nMask & 0x2000) != 0) {
        r_record.m_oidMaster = r_member.m_oidMaster;
        r_record.m_nAssociateType = r_member.m_nAssociateType;
        r_record.m_bMasterFlag1 = r_member.m_bMasterFlag1;
        r_record.m_bMasterFlag2 = r_member.m_bMasterFlag2;
    }
}

namespace qdspartyrecords {

// Null when the player has no object or the object is not a creature.
CQDSCreature* ControlledCreature(const CQDSPlayer& a_player)
{
    CQDGameObject* l_pObject = a_player.GetGameObject();
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Records of members not visited in this pass are dropped without telling the client; the others
// wait to be visited again.
void SweepRecords(CQDSPlayer& r_player)
{
    CTavLinkedList<CQDSLastUpdatePartyMember>& r_list = *r_player.m_pLastUpdatePartyMembers;
    TavListPos l_pos = r_list.GetHeadPos();
    while (l_pos != nullptr) {
        TavListPos l_current = l_pos;
        // Steps ahead before the entry may be removed, since removal would leave the loop standing
        // on a deleted position.
        r_list.GetNext(l_pos);
        auto* l_pRecord = dynamic_cast<CQDSPartyRecord*>(r_list.GetAtPos(l_current));
        if (l_pRecord != nullptr && l_pRecord->m_bSeen == 1) {
            // Cleared for the next pass, in which GetPartyMask has to set it again.
            l_pRecord->m_bSeen = 0;
        } else {
            delete r_list.Remove(l_current);
        }
    }
}

// Handles one complete pass for a player. The list must hold every member to be kept, because the
// sweep at the end drops the record of anyone left out; such a member gets the full new-member
// mask on returning.
void WriteMembers(CQDSMessage& r_message, CQDSPlayer& r_player, const std::vector<CQDSCreature*>& a_lstMembers)
{
    CQDSCreature* l_pViewer = ControlledCreature(r_player);
    for (CQDSCreature* l_pMember : a_lstMembers) {
        CQDSPartyRecord* l_pRecord = nullptr;
        const uint32_t l_nMask = CQDSMessage::GetPartyMask(r_player, *l_pMember, l_pViewer, l_pRecord);
        if (l_nMask == 0) {
            continue;
        }
        r_message.WriteObjectUpdate(&r_player, l_pMember, nullptr, l_nMask, 0);
        // Uses the same viewer and mask as the write above, so the record takes over just the
        // groups that went out.
        CQDSMessage::CopyPartyRecord(*l_pMember, l_pViewer, *l_pRecord, l_nMask);
    }
    // Has to come after the loop, once every member still present has been marked. With an empty
    // list it removes all records.
    SweepRecords(r_player);
}

}  // namespace qdspartyrecords

void CQDSMessage::WritePartyMembers(CQDSPlayer* a_pPlayer)
{
    using namespace qdspartyrecords;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pViewer = a_pPlayer != nullptr ? ControlledCreature(*a_pPlayer) : nullptr;
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    // A player in the game always controls a creature; without one there is no party to show.
    if (l_pViewer == nullptr) {
        // Leaves before the sweep, so the existing records stay as they are until a later pass.
        return;
    }
    std::vector<CQDSCreature*> l_lstMembers;
    // Without a faction the list stays empty but WriteMembers still runs, which clears records
    // left from an earlier party.
    if (CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(l_pViewer->GetFactionId()) : nullptr) {
        const CTavArrayList<uint32_t>& r_lstIds = l_pFaction->GetMembers();
        for (int32_t i = 0; i < r_lstIds.num; ++i) {
            // The player's own object is not reported as a member of its own party.
            if (r_lstIds[i] == a_pPlayer->GetGameObjectId()) {
                continue;
            }
            CQDSCreature* l_pMember = l_pApp->GetCreatureById(r_lstIds[i]);
            // Ids that no longer resolve to a creature, and members flagged as excluded, are left
            // out and so lose their record in the sweep.
            if (l_pMember != nullptr && l_pMember->m_bExcludedFromPartyUpdates != 1) {
                l_lstMembers.push_back(l_pMember);
            }
        }
    }
    WriteMembers(*this, *a_pPlayer, l_lstMembers);
}

// Collects the creatures of all connected players regardless of faction, without the own-object
// and exclusion tests of WritePartyMembers. It also runs when this player controls no creature:
// WriteMembers then has no viewer, so reactions read as 2 and movement within an area is not
// compared.
void CQDSMessage::WritePartyMembersForGameMaster(CQDSPlayer* a_pPlayer)
{
    using namespace qdspartyrecords;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pPlayer == nullptr || l_pApp == nullptr) {
        return;
    }
    std::vector<CQDSCreature*> l_lstMembers;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDSCreature* l_pCreature = l_pPlayer != nullptr ? ControlledCreature(*l_pPlayer) : nullptr;
        if (l_pCreature != nullptr) {
            l_lstMembers.push_back(l_pCreature);
        }
    }
    WriteMembers(*this, *a_pPlayer, l_lstMembers);
}
