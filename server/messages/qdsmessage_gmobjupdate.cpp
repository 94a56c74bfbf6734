// GameObjUpdate (major 5) minor 1: a game master's direct edits of the world, one per message and
// chosen by a letter: spawn an item, apply a type 6 effect, delete an object, and change what a
// creature looks like. The appearance edits write the values the object update compares, so every
// client that sees the creature is told on its next update.
//
// A player who is no game master while cheats are off is ignored silently. Every letter reads its
// fields whole before it changes anything; a message cut short or with bytes left over is refused.
#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "tavbase/resref.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdsmessage_gmobjupdate {

// The one minor HandleGameObjUpdateMessage accepts; any other returns 0 before the letter is read.
constexpr uint8_t kMinorEdit = 1;
// Passed to Exists with the name, so a resource of the same name but another type does not count
// as an item blueprint.
constexpr uint16_t kItemBlueprint = 2025;
constexpr uint16_t kEffectSpawn = 6;
// SetAppearanceType picks one of these two rates by the stats' m_bIsDM flag each time it changes a
// creature's type.
constexpr int32_t kMovementRateGameMaster = 8;
constexpr int32_t kMovementRateAppearance = 7;
// Tail and wings have fields of their own outside m_aBodyParts. SetBodyPart tests the array range
// first, so 20 and 21 reach those fields only while kBodyParts is no greater than 20.
constexpr uint8_t kPartTail = 20;
constexpr uint8_t kPartWings = 21;

// Drops the line silently when there is no debug log, so callers need no test of their own.
void WriteLogLine(const char* a_pLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(a_pLine));
    }
}

// Ask this only after the last field: overflow means a read ran past the end, underflow that bytes
// are left. With fields still to come, underflow would be true of a well-formed message too.
bool Refused(const CQDSMessage& a_message)
{
    return a_message.IsReadOverflow() || a_message.IsReadUnderflow();
}

CQDSCreature* CreatureById(CServerTavApp* a_pApp, uint32_t a_oidCreature)
{
    return a_pApp->GetCreatureById(a_oidCreature);
}

// The appearance row's personal space becomes the creature's walk radius; an empty cell keeps it.
void TakePersonalSpace(CQDSCreature* a_pCreature, uint16_t a_nAppearance)
{
    // Rules and table may both be absent; l_pTable is then null and the creature keeps its present
    // radius.
    const CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
    float l_fSpace = 0.0f;
    // The lookup's result decides, not the number, so the 0.0 that l_fSpace starts with never
    // reaches the creature when the lookup returns 0.
    if (l_pTable != nullptr && l_pTable->GetFLOATEntry(a_nAppearance, CTavString("PERSPACE"), l_fSpace) != 0) {
        a_pCreature->m_pPathfindInfo->m_fPersonalSpace = l_fSpace;
        // Called after the radius is stored, so that it works from the new value.
        a_pCreature->UpdateWalkData();
    }
}

// Letter 'A'. The fields carry no tags, so the reads must keep the message's order: area, point,
// model parts, blueprint name.
int SpawnItem(CQDSMessage& r_message, CServerTavApp* a_pApp)
{
    const uint32_t l_oidArea = r_message.ReadObjectId();
    float l_vPoint[3];
    for (float& r_fValue : l_vPoint) {
        r_fValue = r_message.ReadFloat();
    }
    uint8_t l_aModelParts[CQDSItem::kModelParts];
    for (uint8_t& r_nPart : l_aModelParts) {
        r_nPart = r_message.ReadByte();
    }
    const CResRef l_cBlueprint = r_message.ReadResRef();
    if (Refused(r_message)) {
        return 0;
    }
    // The area is looked up before the item is created, so this exit has nothing to delete.
    CQDSArea* l_pArea = a_pApp->GetAreaById(l_oidArea);
    if (l_pArea == nullptr) {
        return 0;
    }
    // A blueprint that does not exist still counts as a handled message and gives 1, while an
    // unknown area gives 0.
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cBlueprint, kItemBlueprint, nullptr) == 0) {
        return 1;
    }
    auto* l_pItem = new CQDSItem;
    // The item belongs to this function until AddToArea, so a failed load has to delete it here.
    if (l_pItem->LoadFromTemplate(l_cBlueprint.GetResRefStr(), CTavString()) == 0) {
        delete l_pItem;
        return 1;
    }
    // The message's parts replace the loaded ones only if the first three are all nonzero: 4, 0, 7
    // leaves the blueprint's parts alone, 4, 2, 7 overwrites every part. This must follow the
    // load, or the blueprint's own parts could win.
    if (l_aModelParts[0] != 0 && l_aModelParts[1] != 0 && l_aModelParts[2] != 0) {
        for (int i = 0; i < CQDSItem::kModelParts; ++i) {
            l_pItem->m_nModelPart[i] = l_aModelParts[i];
        }
    }
    WriteLogLine("Spawn Item handled.\n");
    l_pItem->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
    return 1;
}

// Letter 'C'. The effect goes on the sender's own object; the object id in the message is only
// carried inside the effect.
int ApplySpawnEffect(CQDSMessage& r_message, CQDSPlayer* a_pPlayer)
{
    const uint32_t l_oidObject = r_message.ReadObjectId();
    float l_vPoint[3];
    for (float& r_fValue : l_vPoint) {
        r_fValue = r_message.ReadFloat();
    }
    const CTavString l_sText = r_message.ReadString();
    if (Refused(r_message)) {
        return 0;
    }
    // Resolved before the effect is allocated, so a player without a server object leaves nothing
    // behind.
    CQDGameObject* l_pGameObject = a_pPlayer->GetGameObject();
    CQDSObject* l_pTarget = l_pGameObject != nullptr ? l_pGameObject->AsServerObject() : nullptr;
    if (l_pTarget == nullptr) {
        return 0;
    }
    // The effect is a carrier for the message: object id in slot 0, the point in float slots 0 to
    // 2, the text in string slot 0. All of it must be set before ApplyEffect, after which the
    // pointer is not used here again.
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = kEffectSpawn;
    l_pEffect->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pEffect->SetObjectID(0, l_oidObject);
    for (int i = 0; i < 3; ++i) {
        l_pEffect->SetFloat(i, l_vPoint[i]);
    }
    l_pEffect->SetString(0, l_sText);
    l_pTarget->ApplyEffect(l_pEffect, 0, 0);
    WriteLogLine("Spawn The Evil Noober\n");
    return 1;
}

// A client may name any id: the module, areas and the creatures players control are not its to
// remove, and whatever goes goes the way every destroyed object does, through its own destroy
// event, so that it leaves its area and its lists before it is deleted.
int DeleteObject(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, CServerTavApp* a_pApp)
{
    const uint32_t l_oidObject = r_message.ReadObjectId();
    if (Refused(r_message)) {
        return 0;
    }
    CQDGameObject* l_pObject = a_pApp->GetGameObject(l_oidObject);
    CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    // The comparison relies on the order of the type numbers: everything up to and including the
    // area type is refused. l_pObject cannot be null in the second test, because l_pServerObject
    // was obtained from it.
    if (l_pServerObject == nullptr || l_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA) {
        return 0;
    }
    // Either sign of a player is enough to refuse: the creature's own flag, or a player who is
    // registered with this object id.
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        if (l_pCreature->GetIsPlayerControlled() || a_pApp->GetPlayerByObjectId(l_oidObject) != nullptr) {
            return 0;
        }
    }
    CServerAIMaster* l_pMaster = a_pApp->GetServerAIMaster();
    if (l_pMaster == nullptr) {
        return 0;
    }
    // Nothing is deleted here; the event is queued with no delay and the sender's object as its
    // source. The result says whether the event was accepted.
    return l_pMaster->AddEventAfterDelay(0, 0, a_pPlayer->m_nGameObjectId, l_oidObject, QD_AI_EVENT_DESTROY,
                                         nullptr) != 0
               ? 1
               : 0;
}

// 'G', 'H' and 'T': one of the three appearance bytes.
int SetAppearanceByte(CQDSMessage& r_message, CServerTavApp* a_pApp, int a_nIndex)
{
    // a_nIndex comes from the handler's switch ('T' 0, 'G' 1, 'H' 2) and not from the message, so
    // a client cannot choose an index outside the array.
    const uint32_t l_oidCreature = r_message.ReadObjectId();
    const uint8_t l_nValue = r_message.ReadByte();
    if (Refused(r_message)) {
        return 0;
    }
    CQDSCreature* l_pCreature = CreatureById(a_pApp, l_oidCreature);
    if (l_pCreature == nullptr) {
        return 0;
    }
    l_pCreature->m_aAppearanceBytes[a_nIndex] = l_nValue;
    return 1;
}

// Letter 'L'. The channel in the message is not an index into m_aColors and has to be translated
// first.
int SetColour(CQDSMessage& r_message, CServerTavApp* a_pApp)
{
    const uint32_t l_oidCreature = r_message.ReadObjectId();
    const uint8_t l_nChannel = r_message.ReadByte();
    const uint8_t l_nValue = r_message.ReadByte();
    if (Refused(r_message)) {
        return 0;
    }
    CQDSCreature* l_pCreature = CreatureById(a_pApp, l_oidCreature);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // The client's channel numbers: skin, hair, and the two tattoo colours at 6 and 7.
    int l_nColour = -1;
    // Channel 7 with value 12 sets m_aColors[3] to 12. Channel 2 has no entry, so l_nColour stays
    // -1, nothing changes and the message still counts as handled.
    switch (l_nChannel) {
    case 0: l_nColour = 0; break;
    case 1: l_nColour = 1; break;
    case 6: l_nColour = 2; break;
    case 7: l_nColour = 3; break;
    default: break;
    }
    if (l_nColour >= 0 && l_pCreature->m_pStats != nullptr) {
        l_pCreature->m_pStats->m_aColors[l_nColour] = l_nValue;
    }
    return 1;
}

// Letter 'P'. Here the creature is looked up between the reads, so the message is checked twice:
// after the id and after the last field.
int SetWholeAppearance(CQDSMessage& r_message, CServerTavApp* a_pApp)
{
    const uint32_t l_oidCreature = r_message.ReadObjectId();
    // Only overflow can be asked at this point; the rest is unread, so Refused would turn away
    // every complete message.
    if (r_message.IsReadOverflow()) {
        return 0;
    }
    CQDSCreature* l_pCreature = CreatureById(a_pApp, l_oidCreature);
    if (l_pCreature == nullptr) {
        // The fields after the id are unread, so they are skipped to leave the message fully
        // consumed.
        r_message.SkipToEnd();
        return 0;
    }
    const uint16_t l_nAppearance = r_message.ReadWord();
    const uint8_t l_nFirst = r_message.ReadByte();
    const uint8_t l_nSecond = r_message.ReadByte();
    const uint8_t l_nColour0 = r_message.ReadByte();
    const uint8_t l_nColour1 = r_message.ReadByte();
    if (Refused(r_message)) {
        return 0;
    }
    l_pCreature->m_cAppearance.m_nAppearanceType = l_nAppearance;
    // Only the first two appearance bytes and the first two colours are in this message; the third
    // byte and colours 2 and 3 keep their values.
    l_pCreature->m_aAppearanceBytes[0] = l_nFirst;
    l_pCreature->m_aAppearanceBytes[1] = l_nSecond;
    if (l_pCreature->m_pStats != nullptr) {
        l_pCreature->m_pStats->m_aColors[0] = l_nColour0;
        l_pCreature->m_pStats->m_aColors[1] = l_nColour1;
    }
    // Comes last, so that the body is loaded with the new type, bytes and colours already in
    // place.
    l_pCreature->LoadAppearanceBody();
    return 1;
}

// Letter 'R'. Besides the type itself, this renews what depends on it: the movement rate and the
// personal space.
int SetAppearanceType(CQDSMessage& r_message, CServerTavApp* a_pApp)
{
    const uint32_t l_oidCreature = r_message.ReadObjectId();
    const uint16_t l_nAppearance = r_message.ReadWord();
    if (Refused(r_message)) {
        return 0;
    }
    CQDSCreature* l_pCreature = CreatureById(a_pApp, l_oidCreature);
    if (l_pCreature == nullptr) {
        return 0;
    }
    l_pCreature->m_cAppearance.m_nAppearanceType = l_nAppearance;
    // The type is held both in m_cAppearance and in the stats, and the two are written together
    // here.
    if (CQDSCreatureStats* l_pStats = l_pCreature->m_pStats) {
        l_pStats->m_nAppearanceType = l_nAppearance;
        l_pStats->SetMovementRate(l_pStats->m_bIsDM != 0 ? kMovementRateGameMaster : kMovementRateAppearance);
    }
    // Outside the stats branch, so a creature without stats gets its new radius as well.
    TakePersonalSpace(l_pCreature, l_nAppearance);
    return 1;
}

// Letter 'V'. A part number that matches nothing, or a creature without stats, changes nothing and
// still returns 1.
int SetBodyPart(CQDSMessage& r_message, CServerTavApp* a_pApp)
{
    const uint32_t l_oidCreature = r_message.ReadObjectId();
    const uint8_t l_nPart = r_message.ReadByte();
    const uint8_t l_nValue = r_message.ReadByte();
    if (Refused(r_message)) {
        return 0;
    }
    CQDSCreature* l_pCreature = CreatureById(a_pApp, l_oidCreature);
    if (l_pCreature == nullptr) {
        return 0;
    }
    CQDSCreatureStats* l_pStats = l_pCreature->m_pStats;
    if (l_pStats == nullptr) {
        return 1;
    }
    // The part number comes straight from the client; this test keeps the write inside
    // m_aBodyParts.
    if (l_nPart < CQDSVisibleAppearance::kBodyParts) {
        l_pStats->m_aBodyParts[l_nPart] = l_nValue;
    } else if (l_nPart == kPartTail) {
        l_pStats->m_nTail = l_nValue;
    } else if (l_nPart == kPartWings) {
        l_pStats->m_nWings = l_nValue;
    }
    return 1;
}

}  // namespace qdsmessage_gmobjupdate

// Returns 0 for a message that is refused or fails, 1 for one that is handled or deliberately
// ignored. The checks run from the server's state to the sender's rights, and only then is the
// letter read.
int CQDSMessage::HandleGameObjUpdateMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_gmobjupdate;
    if (a_nMinor != kMinorEdit || a_pPlayer == nullptr || IsReadOverflow()) {
        return 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    // The helpers use the application pointer without testing it, so these checks have to come
    // before the switch.
    if (l_pApp == nullptr || l_pApp->GetModule() == nullptr || l_pApp->GetObjectArray() == nullptr ||
        l_pLayer == nullptr) {
        SkipToEnd();
        return 0;
    }
    const CNetworkPlayerInfo* l_pInfo = l_pLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId);
    // A player the network layer has no record of counts as no game master. With cheats on, any
    // player passes.
    if ((l_pInfo == nullptr || !l_pInfo->m_bIsGameMaster) && l_pApp->GetCheatsEnabled() == 0) {
        SkipToEnd();
        return 1;
    }

    const char l_cLetter = static_cast<char>(ReadChar());
    if (IsReadOverflow()) {
        return 0;
    }
    switch (l_cLetter) {
    case 'A': return SpawnItem(*this, l_pApp);
    case 'C': return ApplySpawnEffect(*this, a_pPlayer);
    case 'D': return DeleteObject(*this, a_pPlayer, l_pApp);
    case 'G': return SetAppearanceByte(*this, l_pApp, 1);
    case 'H': return SetAppearanceByte(*this, l_pApp, 2);
    case 'T': return SetAppearanceByte(*this, l_pApp, 0);
    case 'L': return SetColour(*this, l_pApp);
    case 'P': return SetWholeAppearance(*this, l_pApp);
    case 'R': return SetAppearanceType(*this, l_pApp);
    case 'V': return SetBodyPart(*this, l_pApp);
    // An unknown letter is refused without reading its fields.
    default: return 0;
    }
}
