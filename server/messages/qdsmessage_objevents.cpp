// The small GameObjUpdate messages that report one event at once instead of waiting for the next
// object update: the controlled object (2), a visual effect (3), an object event (5), a dead
// creature's loot flags (6), an acquired item (7) and a placeable's usable flag (8).
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/twoda.h"

namespace qdsobjevents {

// Each message is built in the CQDSMessage object by one fixed sequence: CreateWriteMessage, the
// field writes, then SendWriteMessage with the minor number, so one message must be finished
// before the next begins. Some methods take the receiving player from the caller, while
// SendObjectEventNearby, SendLootFlags and SendPlaceableUsable pick the receivers themselves, by
// distance, by what the player was sent and by area. GetLootFlags sends nothing and only works out
// the two values that the loot message carries. Ids are resolved through ServerObject, whose null
// result the callers test before they use the object.
constexpr uint8_t kMinorControlledObject = 2;
constexpr uint8_t kMinorVisualEffect = 3;
constexpr uint8_t kMinorObjectEvent = 5;
constexpr uint8_t kMinorLootFlags = 6;
constexpr uint8_t kMinorItemAcquired = 7;
constexpr uint8_t kMinorUsable = 8;
constexpr uint16_t kVisualWithOrigin = 999;
constexpr float kEventRange = 45.0f;

// Gives null at the first step that fails: no running application, an id that names nothing, or a
// game object without a server side. Callers need just one null test for all three.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The visual effect's kind letter ("Type_FD" of the visual effects table: 'B' a beam, 'P' a
// projectile); 0 when the table or the row has none.
char VisualType(uint16_t a_nVisual)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("visualeffects"), 0) : nullptr;
    CTavString l_sType;
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nVisual, CTavString("Type_FD"), l_sType) == 0 ||
        l_sType.GetLength() < 1) {
        return 0;
    }
    return l_sType.CStr()[0];
}

// The write and send calls take a signed target like the player's own m_nPlayerId, whereas these
// methods receive the id unsigned.
int32_t ToTarget(uint32_t a_nPlayerId)
{
    return static_cast<int32_t>(a_nPlayerId);
}

}  // namespace qdsobjevents

void CQDSMessage::SendControlledObject(uint32_t a_nPlayerId, uint32_t a_oidObject)
{
    using namespace qdsobjevents;
    CreateWriteMessage(8, ToTarget(a_nPlayerId));
    WriteDword(a_nPlayerId);
    WriteObjectId(a_oidObject);
    SendWriteMessage(ToTarget(a_nPlayerId), QD_MAJOR_GAME_OBJ_UPDATE, kMinorControlledObject);
}

bool CQDSMessage::SendVisualEffectEvent(uint32_t a_nPlayerId, uint16_t a_nVisual, uint32_t a_oidTarget,
                                        uint32_t a_oidOrigin, uint8_t a_nFirst, uint8_t a_nSecond,
                                        const float* a_vLocation, float a_fValue)
{
    using namespace qdsobjevents;
    const char l_cType = VisualType(a_nVisual);
    // Decides the layout of the message: with an origin, the origin's id, two bytes and its
    // position follow the effect's own point. Visual 999 takes this layout whatever letter its
    // table row has.
    const bool l_bWithOrigin = l_cType == 'P' || l_cType == 'B' || a_nVisual == kVisualWithOrigin;
    CQDSObject* l_pOrigin = ServerObject(a_oidOrigin);
    // A beam or projectile drawn from nowhere would hang in the air on the client.
    if (l_bWithOrigin && l_pOrigin == nullptr) {
        return false;
    }
    static const float s_vNowhere[3] = {0.0f, 0.0f, 0.0f};
    // The point is chosen in order of preference: the target's own position when the target
    // resolves, else the caller's location, else the zero point. A location passed along with a
    // live target is therefore ignored.
    const float* l_vPoint = a_vLocation != nullptr ? a_vLocation : s_vNowhere;
    if (CQDSObject* l_pTarget = ServerObject(a_oidTarget)) {
        l_vPoint = l_pTarget->m_vPosition;
    }
    CreateWriteMessage(6, ToTarget(a_nPlayerId));
    WriteObjectId(a_oidTarget);
    WriteWord(a_nVisual);
    for (int i = 0; i < 3; ++i) {
        WriteFloat(l_vPoint[i]);
    }
    if (l_bWithOrigin) {
        WriteObjectId(a_oidOrigin);
        WriteByte(a_nFirst);
        WriteByte(a_nSecond);
        for (float l_fValue : l_pOrigin->m_vPosition) {
            WriteFloat(l_fValue);
        }
        // This tests the id, not whether the target was found: an id that is set but no longer
        // resolves still leaves the float out, in step with the target id written above.
        if (a_oidTarget == QD_OBJECT_INVALID) {
            WriteFloat(a_fValue);
        }
    }
    return SendWriteMessage(ToTarget(a_nPlayerId), QD_MAJOR_GAME_OBJ_UPDATE, kMinorVisualEffect) != 0;
}

// Forwards unchanged to SendVisualEffectEvent, so the same rule holds: false without a message
// when a beam or projectile has no origin object.
bool CQDSMessage::SendVisualEffect(uint32_t a_nPlayerId, uint16_t a_nVisual, uint32_t a_oidTarget,
                                   uint32_t a_oidSource, uint8_t a_nExtra, uint8_t a_nImpactKind,
                                   const float* a_vImpact, float a_fDuration)
{
    return SendVisualEffectEvent(a_nPlayerId, a_nVisual, a_oidTarget, a_oidSource, a_nExtra, a_nImpactKind, a_vImpact,
                                 a_fDuration);
}

void CQDSMessage::SendObjectEvent(uint32_t a_nPlayerId, uint32_t a_oidObject, uint32_t a_nValue)
{
    using namespace qdsobjevents;
    CreateWriteMessage(8, ToTarget(a_nPlayerId));
    WriteObjectId(a_oidObject);
    WriteDword(a_nValue);
    SendWriteMessage(ToTarget(a_nPlayerId), QD_MAJOR_GAME_OBJ_UPDATE, kMinorObjectEvent);
}

// Walks the area's sorted slice and sends the event to players in game who receive such events and
// stand within 45 units in all three axes. Nothing is sent when the object is unknown or is in no
// area.
void CQDSMessage::SendObjectEventNearby(uint32_t a_oidObject, uint32_t a_nValue)
{
    using namespace qdsobjevents;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSObject* l_pObject = ServerObject(a_oidObject);
    CQDSArea* l_pArea = l_pObject != nullptr ? l_pObject->GetArea() : nullptr;
    if (l_pApp == nullptr || l_pArea == nullptr) {
        return;
    }
    // The area keeps its objects sorted by x: only the slice within the range along x is looked at.
    int32_t l_nIndex = 0;
    if (!l_pArea->FindObjectIndex(l_pObject->m_vPosition[0] - kEventRange, l_nIndex)) {
        return;
    }
    const CTavArrayList<uint32_t>& r_lstObjects = l_pArea->m_aGameObjects;
    for (int32_t i = l_nIndex; i < r_lstObjects.num; ++i) {
        CQDSObject* l_pOther = ServerObject(r_lstObjects[i]);
        if (l_pOther == nullptr) {
            continue;
        }
        // The sort order makes it right to stop here instead of skipping: with the object at x =
        // 100, the first neighbour beyond 145 ends the walk. An id that no longer resolves has no
        // position to judge by, so it is skipped above.
        if (l_pOther->m_vPosition[0] > l_pObject->m_vPosition[0] + kEventRange) {
            break;
        }
        CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_pOther->m_idSelf);
        if (l_pPlayer == nullptr || l_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_IN_GAME ||
            l_pPlayer->m_bReceivesObjectEvents == 0) {
            continue;
        }
        float l_fSquared = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float l_fD = l_pOther->m_vPosition[j] - l_pObject->m_vPosition[j];
            l_fSquared += l_fD * l_fD;
        }
        // Squares are compared to spare a root: an offset of (30, 30, 0) gives 1800, within 2025,
        // and is sent; (40, 30, 0) gives 2500 and is not, although its x lies inside the slice.
        if (l_fSquared <= kEventRange * kEventRange) {
            SendObjectEvent(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_oidObject, a_nValue);
        }
    }
}

// A slot counts as free (1) when it is empty or its item may be dropped, and as 0 only when it
// holds an item that may not. Without a creature or its equipment both results are 1.
void CQDSMessage::GetLootFlags(CQDSCreature* a_pCreature, int32_t& r_bSlot5Free, int32_t& r_bSlot4Free)
{
    auto l_free = [a_pCreature](uint32_t a_nFlag) -> int32_t {
        CQDSEquippedItems* l_pEquipped = a_pCreature != nullptr ? a_pCreature->m_pEquippedItems.get() : nullptr;
        CQDSItem* l_pItem = l_pEquipped != nullptr ? l_pEquipped->GetItemInSlot(a_nFlag) : nullptr;
        return l_pItem == nullptr || l_pItem->m_bDropable != 0 ? 1 : 0;
    };
    // GetItemInSlot is asked with a single-bit flag, not a slot number: slot 5 is 32 and slot 4 is
    // 16.
    r_bSlot5Free = l_free(1u << 5);
    r_bSlot4Free = l_free(1u << 4);
}

bool CQDSMessage::SendLootFlags(uint32_t a_oidCreature, int32_t a_bSlot5Free, int32_t a_bSlot4Free)
{
    using namespace qdsobjevents;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return false;
    }
    bool l_bSent = false;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        // Only a player who already has a record of this creature is told; a client that was never
        // sent the creature has nothing to apply the flags to.
        if (l_pPlayer == nullptr || l_pPlayer->GetLastSentObject(a_oidCreature) == nullptr) {
            continue;
        }
        CreateWriteMessage(4, l_pPlayer->m_nPlayerId);
        WriteObjectId(a_oidCreature);
        WriteBool(a_bSlot5Free != 0 ? 1 : 0);
        WriteBool(a_bSlot4Free != 0 ? 1 : 0);
        // The send stands left of the || so that it runs for every chosen player; the other way
        // round, the first success would stop all later sends. The result is true when at least
        // one send succeeded.
        l_bSent = SendWriteMessage(l_pPlayer->m_nPlayerId, QD_MAJOR_GAME_OBJ_UPDATE, kMinorLootFlags) != 0 || l_bSent;
    }
    return l_bSent;
}

bool CQDSMessage::SendItemAcquired(uint32_t a_nPlayerId, uint32_t a_oidItem)
{
    using namespace qdsobjevents;
    CreateWriteMessage(4, ToTarget(a_nPlayerId));
    WriteObjectId(a_oidItem);
    return SendWriteMessage(ToTarget(a_nPlayerId), QD_MAJOR_GAME_OBJ_UPDATE, kMinorItemAcquired) != 0;
}

// Goes to every player whose creature is in the placeable's area, without asking whether that
// player was sent the placeable. Returns false when the placeable is unknown or in no area, or
// when no send succeeded.
bool CQDSMessage::SendPlaceableUsable(uint32_t a_oidPlaceable, int32_t a_bUseable)
{
    using namespace qdsobjevents;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSObject* l_pPlaceable = ServerObject(a_oidPlaceable);
    if (l_pApp == nullptr || l_pPlaceable == nullptr || l_pPlaceable->GetArea() == nullptr) {
        return false;
    }
    bool l_bSent = false;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        if (l_pCreature == nullptr || l_pCreature->m_oidArea != l_pPlaceable->m_oidArea) {
            continue;
        }
        CreateWriteMessage(8, l_pPlayer->m_nPlayerId);
        WriteObjectId(a_oidPlaceable);
        WriteBool(a_bUseable != 0 ? 1 : 0);
        l_bSent = SendWriteMessage(l_pPlayer->m_nPlayerId, QD_MAJOR_GAME_OBJ_UPDATE, kMinorUsable) != 0 || l_bSent;
    }
    return l_bSent;
}
