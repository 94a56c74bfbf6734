// The Input orders of spells, talents, items and the small orders (major 6): examine, feats,
// skills, item properties, the spell book, casting, the familiar, pause, associates, quick save
// and spell-like abilities. Every order's fields are read whole before it acts; spell ids are
// bounded by the spell table, class entries by the creature's class count and spell levels by the
// spell book, and an item must be held by the ordering player's creature.
#include <cmath>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "net/networklayer.h"
#include "serverarea/qdsarea.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterentry.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsmessage_orders {

// Wire values of the minor byte that HandleInputOrderMessage switches on, so a number cannot
// change without the sender changing too. A number missing here, such as 8 or 20, falls to the
// default case and is answered 0.
enum : uint8_t {
    kExamine = 5,
    kUseFeat = 6,
    kUseSkill = 7,
    kUseItem = 9,
    kMemorize = 16,
    kClearSlot = 17,
    kCastSpell = 18,
    kPossessFamiliar = 19,
    kDebugDescription = 21,
    kMergeStacks = 22,
    kSplitStack = 23,
    kTogglePause = 24,
    kSinglePlayerPause = 25,
    kPlayerFlag = 26,
    kCommandAssociate = 27,
    kEndPolymorph = 30,
    kCharacterFile = 31,
    kQuickSave = 32,
    kSpellLikeAbility = 35,
    kCommandAllAssociates = 36,
};

// The two refusal messages go to the ordering player: 23 when UseItem cannot queue the use, 22
// when a cast or a spell-like ability is turned down.
constexpr uint16_t kFeedbackItemRefused = 23;
constexpr uint16_t kFeedbackSpellRefused = 22;
constexpr int32_t kClearForOrder = 1;
// Both pause orders pass this same flag to the application, so the toggle and the single player
// order act on one pause state.
constexpr uint8_t kPauseFlag = 2;
// CastSpell compares this with the entry's m_nClass, which is a class number and not the index of
// the entry within the creature.
constexpr uint8_t kSpontaneousClass = 2;
constexpr uint16_t kFamiliar = 3;
// These command numbers get special treatment in CommandAssociate; other commands pass through it
// as plain numbers.
constexpr int32_t kCommandToHenchman = -19;
constexpr int32_t kCommandReleaseFamiliar = -13;
constexpr uint8_t kSpellLikeClass = 254;
// Bits of SpellTarget::m_nFlags. They combine: flags 5 (0x01 + 0x04) mean a spontaneous cast at an
// object, with an object id in the message and no point.
constexpr uint8_t kCastTarget = 0x01;
constexpr uint8_t kCastLocation = 0x02;
constexpr uint8_t kCastSpontaneous = 0x04;
constexpr uint16_t kEffectPolymorph = 62;

// Starts at the origin, which is finite, so an order that carries no point still passes the
// IsFinite tests made before acting.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    void Read(CQDSMessage& r_message)
    {
        x = r_message.ReadFloat();
        y = r_message.ReadFloat();
        z = r_message.ReadFloat();
    }
    // The floats come straight from the message and may hold any bit pattern. A NaN compares false
    // with everything and would slip through range tests later on, so orders that use a point are
    // dropped when a coordinate is NaN or infinite.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Shared by the examine and the end-polymorph orders, which both carry a single object id.
struct ObjectFields {
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    void Read(CQDSMessage& r_message) { m_oidObject = r_message.ReadObjectId(); }
};

struct FeatFields {
    uint16_t m_nFeat = 0;
    uint16_t m_nSubFeat = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    Point m_point;
    void Read(CQDSMessage& r_message)
    {
        m_nFeat = r_message.ReadWord();
        m_nSubFeat = r_message.ReadWord();
        m_oidTarget = r_message.ReadObjectId();
        // The point is in the message only when no object is named. Reading it regardless would
        // run past the end of an order that has a target; with a target the point stays at the
        // origin.
        if (m_oidTarget == QD_OBJECT_INVALID) {
            m_point.Read(r_message);
        }
    }
};

// Unlike a feat order, a skill order carries its point even when it names a target object, so the
// four reads are unconditional.
struct SkillFields {
    uint8_t m_nSkill = 0;
    uint8_t m_nSubSkill = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    Point m_point;
    void Read(CQDSMessage& r_message)
    {
        m_nSkill = r_message.ReadByte();
        m_nSubSkill = r_message.ReadByte();
        m_oidTarget = r_message.ReadObjectId();
        m_point.Read(r_message);
    }
};

// The item and property are fixed fields; after them come three optional parts, each led by its
// own presence bit. A part whose bit is 0 takes no further space and leaves the default:
// sub-property 0, no target, or the origin.
struct ItemFields {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint8_t m_nProperty = 0;
    uint8_t m_nSubProperty = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    Point m_point;
    void Read(CQDSMessage& r_message)
    {
        m_oidItem = r_message.ReadObjectId();
        m_nProperty = r_message.ReadByte();
        // Each bit must be read even when its part is absent, because the next bit follows
        // directly after it.
        if (r_message.ReadBool() != 0) {
            m_nSubProperty = r_message.ReadByte();
        }
        if (r_message.ReadBool() != 0) {
            m_oidTarget = r_message.ReadObjectId();
        }
        if (r_message.ReadBool() != 0) {
            m_point.Read(r_message);
        }
    }
};

// Holds the values as sent. The entry, level and slot are indices that Memorize must bound before
// it touches the spell book.
struct MemorizeFields {
    uint8_t m_nEntry = 0;
    uint32_t m_nSpell = 0;
    uint8_t m_nLevel = 0;
    uint8_t m_nSlot = 0;
    uint8_t m_nMetaMagic = 0;
    void Read(CQDSMessage& r_message)
    {
        m_nEntry = r_message.ReadByte();
        m_nSpell = r_message.ReadDword();
        m_nLevel = r_message.ReadByte();
        m_nSlot = r_message.ReadByte();
        m_nMetaMagic = r_message.ReadByte();
    }
};

struct ClearSlotFields {
    uint8_t m_nEntry = 0;
    uint8_t m_nLevel = 0;
    uint8_t m_nSlot = 0;
    void Read(CQDSMessage& r_message)
    {
        m_nEntry = r_message.ReadByte();
        m_nLevel = r_message.ReadByte();
        m_nSlot = r_message.ReadByte();
    }
};

// The target of a cast or an ability: flag bit 0 an object id, bit 1 a point.
struct SpellTarget {
    uint8_t m_nFlags = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    Point m_point;
    // The flags decide how much follows, so they are read first. With both low bits set the object
    // id comes before the point; with neither set nothing follows and both members keep their
    // defaults.
    void Read(CQDSMessage& r_message)
    {
        m_nFlags = r_message.ReadByte();
        if (m_nFlags & kCastTarget) {
            m_oidTarget = r_message.ReadObjectId();
        }
        if (m_nFlags & kCastLocation) {
            m_point.Read(r_message);
        }
    }
};

// The target in the middle has a variable length, so m_nTargetType can only be found by reading
// the target first. CastSpell compares that last word with the spell table's own target type.
struct CastFields {
    uint32_t m_nSpell = 0;
    uint8_t m_nEntry = 0;
    uint8_t m_nLevel = 0;
    uint8_t m_nMetaMagic = 0;
    SpellTarget m_target;
    uint16_t m_nTargetType = 0;
    void Read(CQDSMessage& r_message)
    {
        m_nSpell = r_message.ReadDword();
        m_nEntry = r_message.ReadByte();
        m_nLevel = r_message.ReadByte();
        m_nMetaMagic = r_message.ReadByte();
        m_target.Read(r_message);
        m_nTargetType = r_message.ReadWord();
    }
};

// Shorter than a cast: there is no class entry, level or target type, since a spell-like ability
// does not go through the spell book of a class.
struct AbilityFields {
    uint32_t m_nSpell = 0;
    uint8_t m_nMetaMagic = 0;
    SpellTarget m_target;
    void Read(CQDSMessage& r_message)
    {
        m_nSpell = r_message.ReadDword();
        m_nMetaMagic = r_message.ReadByte();
        m_target.Read(r_message);
    }
};

// One bit, used by the single player pause for its new state and by the player flag order, which
// reads it only to consume it.
struct BitFields {
    int32_t m_bValue = 0;
    void Read(CQDSMessage& r_message) { m_bValue = r_message.ReadBool(); }
};

struct AssociateFields {
    uint32_t m_oidAssociate = QD_OBJECT_INVALID;
    int32_t m_nCommand = 0;
    void Read(CQDSMessage& r_message)
    {
        m_oidAssociate = r_message.ReadObjectId();
        m_nCommand = r_message.ReadInt();
    }
};

struct CommandFields {
    int32_t m_nCommand = 0;
    void Read(CQDSMessage& r_message) { m_nCommand = r_message.ReadInt(); }
};

// m_oidStack is the stack that receives, m_oidItem the one merged into it. Swapping the two reads
// would reverse the merge.
struct MergeFields {
    uint32_t m_oidStack = QD_OBJECT_INVALID;
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    void Read(CQDSMessage& r_message)
    {
        m_oidStack = r_message.ReadObjectId();
        m_oidItem = r_message.ReadObjectId();
    }
};

struct SplitFields {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint16_t m_nCount = 0;
    void Read(CQDSMessage& r_message)
    {
        m_oidItem = r_message.ReadObjectId();
        m_nCount = r_message.ReadWord();
    }
};

// Lets orders without fields go through ReadThenAct like the others, instead of needing a path of
// their own.
struct NoFields {
    void Read(CQDSMessage& /*r_message*/) {}
};

CServerTavApp* App() { return GetServerTavApp(); }

// Gives null for the invalid id, an id the application does not know, a game object that is not a
// server object, and when there is no application. Callers can therefore pass an id straight from
// a message and test only the result.
CQDSObject* FindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || a_oidObject == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The gate for orders that act through the player's creature. Null when there is no player, when
// it controls no creature, or when the creature's portal state is not 0, so a creature between
// servers takes no such orders.
CQDSCreature* OrderedCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pGame = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_nPortalState == 0 ? l_pCreature : nullptr;
}

CQDSpell* FindSpell(uint32_t a_nSpell)
{
    // The table lookup takes a signed index. An id above 0x7fffffff would turn negative in the
    // cast, 0xffffffff becoming -1, so it is refused before the table sees it.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell > 0x7fffffffu) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
}

// May be null, and the callers choose different defaults: CastSpell then validates as if the
// option were on, while TogglePause then allows only a dungeon master.
CQDPlayOptions* Options()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
}

void WriteOrderLog(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        // Flushed after each line, so an entry does not wait in a buffer for later output.
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// A refused cast is logged with the player's and the character's names; nothing of the player's
// network identity goes into the log. Both names come from the player (the character's from its
// own file), so their control characters are escaped: no name may end the line and forge the next.
void LogInvalidCast(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, uint32_t a_nSpell, const uint16_t* a_pTargetType)
{
    CTavString l_sLine;
    // The player and creature are used without a null test; CastSpell calls this only after
    // OrderedCreature has returned a creature, which needs a player too.
    const CTavString l_sPlayer = CTavDebug::LoggableText(a_pPlayer->GetPlayerName());
    const CTavString l_sCharacter = CTavDebug::LoggableText(a_pCreature->m_pStats->GetFullName());
    // A null target type means the spell itself was not found, so there is no expected type to
    // compare and only the id is logged. The id is printed signed: 0xffffffff appears as -1.
    if (a_pTargetType != nullptr) {
        l_sLine.Format("%s (%s) cast an invalid spell SpellID=%d with TargetType=0x%x\n", l_sPlayer.CStr(),
                       l_sCharacter.CStr(), static_cast<int32_t>(a_nSpell), *a_pTargetType);
    } else {
        l_sLine.Format("%s (%s) cast an invalid spell SpellID=%d\n", l_sPlayer.CStr(), l_sCharacter.CStr(),
                       static_cast<int32_t>(a_nSpell));
    }
    WriteOrderLog(l_sLine);
}

bool InArea(const CQDSCreature* a_pCreature) { return a_pCreature->GetArea() != nullptr; }

// Works from the object's type. Only the item and trigger cases need the player's creature;
// creatures, placeables and doors are described even when OrderedCreature gives null. The
// description cases return 1 when the answer was sent and 0 when it was not.
int Examine(CQDSPlayer* a_pPlayer, CQDSMessage& r_message, const ObjectFields& a_order)
{
    CQDSObject* l_pObject = FindObject(a_order.m_oidObject);
    // An object that is gone by the time the order arrives is no failure: the order counts as
    // handled and no answer is sent.
    if (l_pObject == nullptr) {
        return 1;
    }
    const auto l_nPlayer = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    switch (l_pObject->m_nObjectType) {
        case QD_OBJECT_TYPE_CREATURE:
            return r_message.SendExamineCreature(l_nPlayer, a_order.m_oidObject) ? 1 : 0;
        case QD_OBJECT_TYPE_ITEM:
            // The lore attempt comes before the item is sent, so that the description can reflect
            // an identification it has just made. Without a usable creature the item is still
            // described, only without the attempt.
            if (l_pCreature != nullptr) {
                if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
                    l_pCreature->IdentifyWithLore(l_pItem);
                }
            }
            return r_message.SendExamineItem(l_nPlayer, a_order.m_oidObject) ? 1 : 0;
        case QD_OBJECT_TYPE_TRIGGER:
            // A trigger gets no description of its own. Examining it makes the creature use a
            // skill on it, which needs the creature to be in an area; otherwise nothing happens
            // and the order still counts as handled.
            if (l_pCreature != nullptr && InArea(l_pCreature)) {
                l_pCreature->UseSkill(2, 102, a_order.m_oidObject, nullptr, QD_OBJECT_INVALID, 0);
            }
            return 1;
        case QD_OBJECT_TYPE_PLACEABLE:
            return r_message.SendExaminePlaceable(l_nPlayer, a_order.m_oidObject) ? 1 : 0;
        case QD_OBJECT_TYPE_DOOR:
            return r_message.SendExamineDoor(l_nPlayer, a_order.m_oidObject) ? 1 : 0;
        default:
            r_message.SendChatMessage(QD_CHAT_MODE_SERVER, QD_INVALID_OBJECT_ID,
                                      CTavString("Feature not implemented: Examine unhandled for this object type."),
                                      l_nPlayer, CTavString());
            return 1;
    }
}

// The result is 0 whether or not the feat starts, so a caller cannot tell a dropped order from an
// accepted one. The target id is handed on as sent, and UseFeat on the creature receives the
// origin as the point when a target was named.
int UseFeat(CQDSPlayer* a_pPlayer, const FeatFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || !InArea(l_pCreature) || !a_order.m_point.IsFinite()) {
        return 0;
    }
    const float l_vPoint[3] = {a_order.m_point.x, a_order.m_point.y, a_order.m_point.z};
    l_pCreature->UseFeat(a_order.m_nFeat, a_order.m_nSubFeat, a_order.m_oidTarget, l_vPoint);
    return 0;
}

// Same preconditions as UseFeat: a creature not between servers, in an area, with a finite point.
// If one fails the order is dropped without feedback.
int UseSkill(CQDSPlayer* a_pPlayer, const SkillFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || !InArea(l_pCreature) || !a_order.m_point.IsFinite()) {
        return 0;
    }
    const float l_vPoint[3] = {a_order.m_point.x, a_order.m_point.y, a_order.m_point.z};
    l_pCreature->UseSkill(a_order.m_nSkill, a_order.m_nSubSkill, a_order.m_oidTarget, l_vPoint, QD_OBJECT_INVALID, 0);
    return 0;
}

// Whether the item is the creature's: carried (also inside a container it carries) or equipped.
bool HoldsItem(CQDSCreature* a_pCreature, uint32_t a_oidItem)
{
    CQDSObject* l_pObject = FindObject(a_oidItem);
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    // Climbs the possessor chain. For a potion in a bag the creature carries, the first pass finds
    // the bag as possessor and moves to it, and the second finds the creature. Eight passes cover
    // the item and up to seven containers around it, and the limit also ends the walk should the
    // chain ever form a loop.
    for (int l_nDepth = 0; l_pItem != nullptr && l_nDepth < 8; ++l_nDepth) {
        if (l_pItem->m_oidPossessor == a_pCreature->m_idSelf) {
            return true;
        }
        // A possessor that is not an item, such as a placeable or another creature, ends the
        // climb, and the item is not held.
        CQDSObject* l_pHolder = FindObject(l_pItem->m_oidPossessor);
        l_pItem = l_pHolder != nullptr ? l_pHolder->AsServerItem() : nullptr;
    }
    return false;
}

// Null when the id names nothing or something other than an item. The stack orders call it after
// HoldsItem has succeeded for the same id, which already shows that the item exists.
CQDSItem* FindItem(uint32_t a_oidItem)
{
    CQDSObject* l_pObject = FindObject(a_oidItem);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

// The creature whose items a stack order handles: the player's own, or the one its other-creature
// inventory panel shows when that one holds the item.
CQDSCreature* StackOwner(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, uint32_t a_oidItem)
{
    // The player's own creature is tried first, so an open panel on another creature does not
    // matter for items the player holds itself.
    if (HoldsItem(a_pCreature, a_oidItem)) {
        return a_pCreature;
    }
    CQDSObject* l_pShown = a_pPlayer->m_pOtherInventoryState != nullptr
                               ? FindObject(a_pPlayer->m_pOtherInventoryState->m_nOwnerId)
                               : nullptr;
    CQDSCreature* l_pOther = l_pShown != nullptr ? l_pShown->AsServerCreature() : nullptr;
    // Showing a creature in the panel is not enough; it must hold this very item. Null therefore
    // means that neither creature has it, and the callers then leave the stack alone.
    return l_pOther != nullptr && HoldsItem(l_pOther, a_oidItem) ? l_pOther : nullptr;
}

// An item that lies in the placeable the player's container panel shows comes into the
// creature's inventory; it stays in the placeable when it does not fit. True when it came.
bool TakeFromShownPlaceable(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, uint32_t a_oidItem)
{
    // Either panel pointer may be null. The invalid id then makes FindObject return null, and the
    // function ends with false before anything has moved.
    CQDSInventoryPanelState* l_pPanel = a_pPlayer->m_pInventoryState.get();
    const uint32_t l_oidShown = l_pPanel != nullptr && l_pPanel->m_pContainerPanel != nullptr
                                    ? l_pPanel->m_pContainerPanel->m_nContainerId
                                    : QD_OBJECT_INVALID;
    CQDSObject* l_pShown = FindObject(l_oidShown);
    CQDSPlaceable* l_pPlaceable = l_pShown != nullptr ? l_pShown->AsServerPlaceable() : nullptr;
    CQDSItem* l_pItem = FindItem(a_oidItem);
    // RemoveItem stands last so that it runs only when all the other conditions hold; placed
    // earlier, a later failure would leave the item out of the placeable. The possessor must be
    // the placeable itself, so an item in a bag inside the placeable is not taken.
    if (l_pPlaceable == nullptr || l_pItem == nullptr || l_pItem->m_oidPossessor != l_pPlaceable->m_idSelf ||
        a_pCreature->m_pItemRepository == nullptr || l_pPlaceable->RemoveItem(l_pItem, 0) == 0) {
        return false;
    }
    // AddItem is given this copy, and the copy is set again before the second attempt, so l_pItem
    // keeps naming the original item whatever a call does with its argument.
    CQDSItem* l_pPlaced = l_pItem;
    if (a_pCreature->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                 CQDSItemRepository::kAnyCell, 0) == 0) {
        l_pPlaced = l_pItem;
        // The item has already left the placeable, so a failed move must put it back or it would
        // lie in no repository. It goes to any free cell, not necessarily the one it came from.
        l_pPlaceable->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                 CQDSItemRepository::kAnyCell, 0);
        return false;
    }
    // The possessor changes only after the item has its place. MergeStacks relies on this: its
    // following HoldsItem test looks at the possessor, not at the repository.
    l_pItem->SetPossessor(a_pCreature->m_idSelf, 1, 0, l_pItem->m_nStackSize);
    return true;
}

// Finds who holds the receiving stack, fetches the other item from an open placeable if needed,
// and merges only when one creature holds both. The same id given twice is refused at the start,
// since a stack cannot be merged into itself.
int MergeStacks(CQDSPlayer* a_pPlayer, const MergeFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || l_pCreature->m_bCommandable == 0 || a_order.m_oidStack == a_order.m_oidItem) {
        return 0;
    }
    CQDSCreature* l_pOwner = StackOwner(a_pPlayer, l_pCreature, a_order.m_oidStack);
    // Fetching from a placeable is tried only when the player's own creature holds the receiving
    // stack. If the shown creature holds it, both items must already be with that creature.
    if (l_pOwner == l_pCreature && !HoldsItem(l_pCreature, a_order.m_oidItem) &&
        !TakeFromShownPlaceable(a_pPlayer, l_pCreature, a_order.m_oidItem)) {
        return 0;
    }
    // Tested again because the branch above does not cover a stack held by the shown creature. An
    // item of the player's own cannot be merged into that creature's stack here.
    if (l_pOwner != nullptr && HoldsItem(l_pOwner, a_order.m_oidItem)) {
        l_pOwner->MergeItemIntoStack(FindItem(a_order.m_oidStack), FindItem(a_order.m_oidItem));
    }
    return 0;
}

int SplitStack(CQDSPlayer* a_pPlayer, const SplitFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || l_pCreature->m_bCommandable == 0) {
        return 0;
    }
    // The split is carried out by whichever creature holds the stack, so a stack shown in the
    // other-creature panel is split in that creature's inventory and not in the player's.
    if (CQDSCreature* l_pOwner = StackOwner(a_pPlayer, l_pCreature, a_order.m_oidItem)) {
        l_pOwner->SplitItemStack(FindItem(a_order.m_oidItem), a_order.m_nCount);
    }
    return 0;
}

int UseItem(CQDSPlayer* a_pPlayer, const ItemFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || !InArea(l_pCreature) || !a_order.m_point.IsFinite()) {
        return 0;
    }
    const float l_vPoint[3] = {a_order.m_point.x, a_order.m_point.y, a_order.m_point.z};
    // Cleared before the item is checked, so even a refused use ends what the creature was doing.
    // CastSpell does it the other way round and clears only after its last refusal.
    l_pCreature->ClearActionsForPlayerInput(kClearForOrder);
    // The holding test must come first: the short circuit keeps an item the creature does not hold
    // from being queued. Both failures give the player the same feedback.
    if (!HoldsItem(l_pCreature, a_order.m_oidItem) ||
        l_pCreature->AddUseItemActions(a_order.m_oidItem, a_order.m_nProperty, a_order.m_nSubProperty, l_vPoint,
                                       a_order.m_oidTarget, 0) == 0) {
        l_pCreature->SendFeedbackMessage(kFeedbackItemRefused, nullptr, a_pPlayer);
    }
    return 0;
}

// The class entry of the creature when it is in use; null for an entry beyond its class count.
CQDSCreatureClass* ClassEntry(CQDSCreature* a_pCreature, uint8_t a_nEntry)
{
    CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    // Entries count from 0: a creature with two classes has entries 0 and 1, and 2 gives null.
    // m_aClasses must not be indexed with an entry from a message except through this test.
    return a_nEntry < r_stats.GetNumClasses() ? &r_stats.m_aClasses[a_nEntry] : nullptr;
}

int Memorize(CQDSPlayer* a_pPlayer, const MemorizeFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    CQDSCreatureClass* l_pEntry = l_pCreature != nullptr ? ClassEntry(l_pCreature, a_order.m_nEntry) : nullptr;
    // The tests are ordered so that each one guards the next: the entry must exist before its
    // slots are counted, and the level must be in range before it is passed to
    // GetNumberMemorizedSpellSlots. With three slots at the level, slots 0 to 2 pass and 3 is
    // dropped.
    if (l_pEntry == nullptr || FindSpell(a_order.m_nSpell) == nullptr ||
        a_order.m_nLevel >= CQDSCreatureClass::kSpellLevels ||
        a_order.m_nSlot >= l_pEntry->GetNumberMemorizedSpellSlots(a_order.m_nLevel)) {
        return 0;
    }
    // Whether the spell is a domain spell is worked out from the class entry, not taken from the
    // order. HasSlotToGiveUp depends on that mark to spare domain slots.
    l_pEntry->SetMemorizedSpellSlot(a_order.m_nLevel, a_order.m_nSlot, a_order.m_nSpell,
                                    l_pEntry->IsDomainSpell(a_order.m_nLevel, a_order.m_nSpell),
                                    a_order.m_nMetaMagic);
    return 0;
}

// Applies the same entry, level and slot bounds as Memorize, but needs no spell, as the slot is
// only emptied. An order out of range is dropped without feedback.
int ClearSlot(CQDSPlayer* a_pPlayer, const ClearSlotFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    CQDSCreatureClass* l_pEntry = l_pCreature != nullptr ? ClassEntry(l_pCreature, a_order.m_nEntry) : nullptr;
    if (l_pEntry != nullptr && a_order.m_nLevel < CQDSCreatureClass::kSpellLevels &&
        a_order.m_nSlot < l_pEntry->GetNumberMemorizedSpellSlots(a_order.m_nLevel)) {
        l_pEntry->ClearMemorizedSpellSlot(a_order.m_nLevel, a_order.m_nSlot);
    }
    return 0;
}

// A spontaneous cast gives up a ready prepared slot of the level that no domain granted.
bool HasSlotToGiveUp(const CQDSCreatureClass& a_entry, uint8_t a_nLevel)
{
    // Needed although the order's level is a byte: the level passed in may include a metamagic
    // adjustment and so lie beyond the spell book's last level.
    if (a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return false;
    }
    const uint8_t l_nSlots = a_entry.GetNumberMemorizedSpellSlots(a_nLevel);
    for (uint8_t l_nSlot = 0; l_nSlot < l_nSlots; ++l_nSlot) {
        // A negative spell id marks an empty slot. One that is filled but already spent, or filled
        // by a domain, does not count either, so all three conditions must hold for the same slot.
        if (a_entry.GetMemorizedSpellInSlot(a_nLevel, l_nSlot) >= 0 &&
            a_entry.GetMemorizedSpellReadyState(a_nLevel, l_nSlot) != 0 &&
            a_entry.GetMemorizedSpellInSlotDomain(a_nLevel, l_nSlot) == 0) {
            return true;
        }
    }
    return false;
}

// Checks run from cheap to specific: spell and target type, class entry, spontaneous rules,
// metamagic, then uses left. Nothing is queued and no current action is cleared until all have
// passed. A missing creature or a point that is not finite drops the order silently; later
// failures send the refusal feedback.
int CastSpell(CQDSPlayer* a_pPlayer, const CastFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || !a_order.m_target.m_point.IsFinite()) {
        return 0;
    }
    const CQDPlayOptions* l_pOptions = Options();
    // Validation is on when there are no options. Turning it off lets a differing target type
    // through and stops the logging, but an unknown spell is still refused, since the rest of the
    // function needs the spell's record.
    const bool l_bValidate = l_pOptions == nullptr || l_pOptions->m_bValidateSpells != 0;
    CQDSpell* l_pSpell = FindSpell(a_order.m_nSpell);
    // Returns 0 like a finished cast, so the player learns of the refusal only through the
    // feedback message.
    auto Refuse = [&]() {
        l_pCreature->SendFeedbackMessage(kFeedbackSpellRefused, nullptr, a_pPlayer);
        return 0;
    };
    if (l_pSpell == nullptr) {
        if (l_bValidate) {
            LogInvalidCast(a_pPlayer, l_pCreature, a_order.m_nSpell, nullptr);
        }
        return Refuse();
    }
    if (l_bValidate && a_order.m_nTargetType != l_pSpell->m_nTargetType) {
        LogInvalidCast(a_pPlayer, l_pCreature, a_order.m_nSpell, &a_order.m_nTargetType);
        return Refuse();
    }
    CQDSCreatureClass* l_pEntry = ClassEntry(l_pCreature, a_order.m_nEntry);
    if (l_pEntry == nullptr) {
        return Refuse();
    }
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    bool l_bSpontaneous = (a_order.m_target.m_nFlags & kCastSpontaneous) != 0;
    uint8_t l_nLevel = a_order.m_nLevel;
    if (l_bSpontaneous) {
        // A spontaneous cast is open to one class number only. The flag comes from the message, so
        // the entry's actual class is looked up here.
        if (l_pEntry->m_nClass != kSpontaneousClass) {
            return Refuse();
        }
        // If the spell still has uses as ordered, no other slot needs to be given up and the cast
        // goes on as an ordinary one, with the level left as sent.
        if (r_stats.GetSpellUsesLeft(a_order.m_nSpell, a_order.m_nEntry, a_order.m_nLevel, a_order.m_nMetaMagic) != 0) {
            l_bSpontaneous = false;
        } else {
            // Level 0 in a spontaneous order means that the spell's own level for this class is to
            // be filled in.
            if (l_nLevel == 0) {
                l_nLevel = l_pSpell->GetSpellLevel(l_pEntry->m_nClass);
            }
            // Metamagic raises the slot that must be given up: a spell of level 3 with an
            // adjustment of 1 needs a ready slot of level 4. The raised level is also the one
            // handed to AddCastSpellActions.
            l_nLevel = static_cast<uint8_t>(l_nLevel + CQDRules::GetMetaMagicAdjustment(a_order.m_nMetaMagic));
            if (!HasSlotToGiveUp(*l_pEntry, l_nLevel)) {
                return Refuse();
            }
        }
    }
    // The cast uses the spell's master entry; the metamagic must be one that spell allows.
    uint32_t l_nCast = a_order.m_nSpell;
    // A negative master number means that the spell has none, and it must not reach FindSpell,
    // whose parameter is unsigned. If spell 103 has master 100, the cast goes on as 100; if the
    // master is not in the table, the spell ordered is used.
    CQDSpell* l_pMaster = l_pSpell->m_nMasterSpell >= 0 ? FindSpell(static_cast<uint32_t>(l_pSpell->m_nMasterSpell))
                                                        : nullptr;
    if (l_pMaster != nullptr) {
        l_nCast = static_cast<uint32_t>(l_pSpell->m_nMasterSpell);
    } else {
        l_pMaster = l_pSpell;
    }
    // Every metamagic bit ordered must be allowed. With 0x03 ordered and 0x01 allowed, the mask
    // leaves 0x01, which differs from 0x03, so the cast is refused. A test for a nonzero mask
    // would let it pass.
    if (a_order.m_nMetaMagic != 0 && (a_order.m_nMetaMagic & l_pMaster->m_nAllowedMetamagic) != a_order.m_nMetaMagic) {
        return Refuse();
    }
    // A cast still marked spontaneous skips this test: it has no uses of its own left, and
    // HasSlotToGiveUp has already found the slot that pays for it.
    if (!l_bSpontaneous &&
        r_stats.GetSpellUsesLeft(l_nCast, a_order.m_nEntry, l_nLevel, a_order.m_nMetaMagic) == 0) {
        return Refuse();
    }
    const float l_vPoint[3] = {a_order.m_target.m_point.x, a_order.m_target.m_point.y, a_order.m_target.m_point.z};
    l_pCreature->ClearActionsForPlayerInput(kClearForOrder);
    // The argument after the target id is 1 when no object was named, which makes the point the
    // target. It follows the flag bit and not the id, because the id keeps its invalid default
    // when the bit is clear.
    l_pCreature->AddCastSpellActions(static_cast<int32_t>(l_nCast), a_order.m_nEntry, l_nLevel, a_order.m_nMetaMagic,
                                     l_bSpontaneous ? 1 : 0, l_vPoint, a_order.m_target.m_oidTarget,
                                     (a_order.m_target.m_nFlags & kCastTarget) == 0 ? 1 : 0, 0, 0, 0, 0, 0, 0, 0);
    return 0;
}

// Needs no class entry or spell level, so its refusals are an unknown spell, with feedback, and a
// missing creature or a point that is not finite, without.
int UseSpellLikeAbility(CQDSPlayer* a_pPlayer, const AbilityFields& a_order)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    if (l_pCreature == nullptr || !a_order.m_target.m_point.IsFinite()) {
        return 0;
    }
    if (FindSpell(a_order.m_nSpell) == nullptr) {
        l_pCreature->SendFeedbackMessage(kFeedbackSpellRefused, nullptr, a_pPlayer);
        return 0;
    }
    l_pCreature->ClearActionsForPlayerInput(kClearForOrder);
    const auto l_nSpell = static_cast<int32_t>(a_order.m_nSpell);
    // The object bit decides between the two calls. If the message set both bits, the object wins
    // and the point is ignored; if it set neither, the ability is aimed at the origin.
    if ((a_order.m_target.m_nFlags & kCastTarget) == 0) {
        const float l_vPoint[3] = {a_order.m_target.m_point.x, a_order.m_target.m_point.y,
                                   a_order.m_target.m_point.z};
        l_pCreature->AddUseTalentAtLocationActions(0, l_nSpell, l_vPoint, kSpellLikeClass, a_order.m_nMetaMagic,
                                                   QD_OBJECT_INVALID, -1);
    } else {
        l_pCreature->AddUseTalentOnObjectActions(0, l_nSpell, a_order.m_target.m_oidTarget, QD_OBJECT_INVALID, -1, 0,
                                                 kSpellLikeClass, a_order.m_nMetaMagic, 0);
    }
    return 0;
}

int PossessFamiliar(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    // Asks for the first familiar. Without one the order has nothing to possess and is dropped.
    if (l_pCreature != nullptr && l_pCreature->GetAssociateId(kFamiliar, 1) != QD_OBJECT_INVALID) {
        l_pCreature->PossessFamiliar();
    }
    return 0;
}

// The creature must exist and stand in an area, so a player who is still loading or between areas
// cannot change the pause for the others.
int TogglePause(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer);
    CServerTavApp* l_pApp = App();
    const CQDPlayOptions* l_pOptions = Options();
    if (l_pCreature == nullptr || l_pApp == nullptr || !InArea(l_pCreature)) {
        return 0;
    }
    // The pause-and-play option opens the toggle to players; a dungeon master may use it whatever
    // the option says.
    if ((l_pOptions != nullptr && l_pOptions->m_bPauseAndPlay != 0) || a_pPlayer->AsDungeonMaster() != nullptr) {
        l_pApp->TogglePauseState(kPauseFlag);
    }
    return 0;
}

// Sets the state from the order's bit instead of toggling, so repeating the same order changes
// nothing. In a multiplayer game it is ignored, and TogglePause with its permission test is the
// way to pause.
int SinglePlayerPause(const BitFields& a_order)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr && !l_pApp->IsMultiplayer()) {
        l_pApp->SetPauseState(kPauseFlag, a_order.m_bValue);
    }
    return 0;
}

// The associate takes the command when the creature is its master; the creature itself takes
// only the release of a possessed familiar.
void CommandAssociate(CQDSCreature* a_pCreature, uint32_t a_oidAssociate, int32_t a_nCommand)
{
    // A henchman command aimed at the creature itself is redirected to its first henchman. This
    // must happen before the lookup below, or the creature would be found as its own target and
    // the command dropped.
    if (a_oidAssociate == a_pCreature->m_idSelf && a_nCommand == kCommandToHenchman) {
        a_oidAssociate = a_pCreature->GetAssociateId(CQDSCreature::ASSOCIATE_HENCHMAN, 1);
    }
    CQDSObject* l_pObject = FindObject(a_oidAssociate);
    CQDSCreature* l_pTarget = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pTarget == nullptr) {
        return;
    }
    // Since the associate id comes from the message, the master link is what proves the right to
    // command. The second condition is the one exception, where the target is the ordering
    // creature itself.
    if (l_pTarget->m_oidMaster == a_pCreature->m_idSelf ||
        (l_pTarget == a_pCreature && a_nCommand == kCommandReleaseFamiliar)) {
        l_pTarget->ReceiveAssociateCommand(a_nCommand);
    }
}

// Returns 1 only when SaveGame reports success. Without a loaded module, or from a player who is
// neither the primary player nor a dungeon master, nothing is saved and the result is 0.
int QuickSave(CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr || a_pPlayer->IsPrimaryPlayerOrDM() == 0) {
        return 0;
    }
    CTavString l_sModuleName;
    int32_t l_nLanguage = 0;
    uint8_t l_nGender = 0;
    // The module's name is a localized string, so it is fetched by index into plain text before
    // being passed on with the fixed save name.
    l_pModule->m_sName.GetStringByIndex(0, l_nLanguage, l_sModuleName, l_nGender);
    return l_pApp->SaveGame(0, CTavString("quicksave"), l_sModuleName, a_pPlayer, 0, CTavString()) ? 1 : 0;
}

// The quick bar's "end the shape" entry: the creature's first polymorph ends, unless the creature
// is between servers or its polymorph is locked in place.
int EndPolymorph(const ObjectFields& a_order)
{
    CQDSObject* l_pObject = FindObject(a_order.m_oidObject);
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_nPortalState != 0 || l_pCreature->m_bPolymorphLocked != 0) {
        return 0;
    }
    // The loop must stop after the removal: RemoveEffectById changes the list being walked, and
    // the effect pointer may no longer be valid. A second polymorph effect, if present, stays.
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = l_pCreature->m_lstEffects[i];
        if (l_pEffect != nullptr && l_pEffect->m_nType == kEffectPolymorph) {
            l_pCreature->RemoveEffectById(l_pEffect->m_nId);
            break;
        }
    }
    return 0;
}

int ExportOwnCharacter(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer != nullptr) {
        a_pPlayer->ExportCharacter();
    }
    return 0;
}

// Debug descriptions are for game masters, and for everyone while cheats are enabled.
bool MayAskForDebugDescription(CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return false;
    }
    // The game master mark is kept in the network layer's player record. If the layer or the
    // record is missing, only the cheats setting can still grant the request.
    CNetworkLayer* l_pLayer = l_pApp->GetNetworkLayer();
    CNetworkPlayerInfo* l_pInfo = l_pLayer != nullptr ? l_pLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId) : nullptr;
    return (l_pInfo != nullptr && l_pInfo->m_bIsGameMaster) || l_pApp->GetCheatsEnabled() != 0;
}

}  // namespace qdsmessage_orders

// Picks the debug message by the object's kind and returns that sender's result, or 0 when the
// object is unknown or has no debug form. It makes no permission check itself; the debug order
// asks MayAskForDebugDescription before calling it.
int CQDSMessage::SendDebugDescription(uint32_t a_nPlayerId, uint32_t a_oidObject, int a_bAreas)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject)
                                                                                   : nullptr;
    if (l_pGame == nullptr) {
        return 0;
    }
    // Areas are handled before the object type switch, since that switch works on server objects.
    // With a_bAreas at 0 an area gives 0 and is not described.
    if (l_pGame->AsServerArea() != nullptr) {
        return a_bAreas != 0 ? SendDebugArea(a_nPlayerId, a_oidObject) : 0;
    }
    CQDSObject* l_pObject = l_pGame->AsServerObject();
    switch (l_pObject != nullptr ? l_pObject->m_nObjectType : 0) {
        case QD_OBJECT_TYPE_CREATURE: return SendDebugCreature(a_nPlayerId, a_oidObject);
        case QD_OBJECT_TYPE_ITEM: return SendDebugItem(a_nPlayerId, a_oidObject);
        case QD_OBJECT_TYPE_TRIGGER: return SendDebugTrigger(a_nPlayerId, a_oidObject);
        case QD_OBJECT_TYPE_PLACEABLE: return SendDebugPlaceable(a_nPlayerId, a_oidObject);
        case QD_OBJECT_TYPE_DOOR: return SendDebugDoor(a_nPlayerId, a_oidObject);
        default: return 0;
    }
}

// Each case declares the fields of its order and hands them to ReadThenAct with the function that
// acts on them, so reading stays apart from acting. To add an order, give it a fields struct with
// a Read, an enum value and a case here.
int CQDSMessage::HandleInputOrderMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_orders;
    switch (a_nMinor) {
        case kExamine: {
            ObjectFields l_fields;
            // Examine also gets this message object, because its answers are sent through it; the
            // other order functions need only the player and the fields.
            return ReadThenAct(l_fields, [&](const ObjectFields& a_order) { return Examine(a_pPlayer, *this, a_order); });
        }
        case kUseFeat: {
            FeatFields l_fields;
            return ReadThenAct(l_fields, [&](const FeatFields& a_order) { return UseFeat(a_pPlayer, a_order); });
        }
        case kUseSkill: {
            SkillFields l_fields;
            return ReadThenAct(l_fields, [&](const SkillFields& a_order) { return UseSkill(a_pPlayer, a_order); });
        }
        case kUseItem: {
            ItemFields l_fields;
            return ReadThenAct(l_fields, [&](const ItemFields& a_order) { return UseItem(a_pPlayer, a_order); });
        }
        case kMemorize: {
            MemorizeFields l_fields;
            return ReadThenAct(l_fields, [&](const MemorizeFields& a_order) { return Memorize(a_pPlayer, a_order); });
        }
        case kClearSlot: {
            ClearSlotFields l_fields;
            return ReadThenAct(l_fields, [&](const ClearSlotFields& a_order) { return ClearSlot(a_pPlayer, a_order); });
        }
        case kCastSpell: {
            CastFields l_fields;
            return ReadThenAct(l_fields, [&](const CastFields& a_order) { return CastSpell(a_pPlayer, a_order); });
        }
        case kPossessFamiliar: {
            NoFields l_fields;
            return ReadThenAct(l_fields, [&](const NoFields&) { return PossessFamiliar(a_pPlayer); });
        }
        case kMergeStacks: {
            MergeFields l_fields;
            return ReadThenAct(l_fields, [&](const MergeFields& a_order) { return MergeStacks(a_pPlayer, a_order); });
        }
        case kSplitStack: {
            // Trailing data does not matter to a split; only a read past the end refuses it.
            SplitFields l_fields;
            return ReadThenAct(
                l_fields, [&](const SplitFields& a_order) { return SplitStack(a_pPlayer, a_order); },
                QDReadCheck::NoOverflow);
        }
        case kTogglePause: {
            NoFields l_fields;
            return ReadThenAct(l_fields, [&](const NoFields&) { return TogglePause(a_pPlayer); });
        }
        case kSinglePlayerPause: {
            BitFields l_fields;
            return ReadThenAct(l_fields, [&](const BitFields& a_order) { return SinglePlayerPause(a_order); });
        }
        case kCommandAssociate: {
            AssociateFields l_fields;
            return ReadThenAct(l_fields, [&](const AssociateFields& a_order) {
                // The ordering creature is looked up only after the read, and CommandAssociate
                // takes it without a null test, so the check has to stand here.
                if (CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer)) {
                    CommandAssociate(l_pCreature, a_order.m_oidAssociate, a_order.m_nCommand);
                }
                return 0;
            });
        }
        case kCommandAllAssociates: {
            CommandFields l_fields;
            return ReadThenAct(l_fields, [&](const CommandFields& a_order) {
                if (CQDSCreature* l_pCreature = OrderedCreature(a_pPlayer)) {
                    // Copied: a command may dismiss an associate and shorten the list.
                    const CTavArrayList<uint32_t> l_lstAssociates = l_pCreature->m_lstAssociates;
                    // Each id goes through the same mastership test as a single command, and an
                    // associate dismissed by an earlier command in this loop is simply not found
                    // or no longer has this master.
                    for (int32_t i = 0; i < l_lstAssociates.num; ++i) {
                        CommandAssociate(l_pCreature, l_lstAssociates[i], a_order.m_nCommand);
                    }
                }
                return 0;
            });
        }
        case kDebugDescription: {
            // A player who may not ask is answered 1 before the rest of the message counts.
            const uint32_t l_oidObject = ReadObjectId();
            // The id must have been read whole before it is looked up, so a message that is too
            // short is refused first.
            if (IsReadOverflow()) {
                return 0;
            }
            CServerTavApp* l_pApp = App();
            const bool l_bExists = l_pApp != nullptr && l_oidObject != QD_OBJECT_INVALID &&
                                   l_pApp->GetGameObject(l_oidObject) != nullptr;
            // The permission matters only for an object that exists. For an unknown id the code
            // goes on to the leftover test, and SendDebugDescription then finds nothing to
            // describe.
            if (l_bExists && !MayAskForDebugDescription(a_pPlayer)) {
                // The unread rest is consumed, so that answering 1 does not leave data behind in
                // the message.
                SkipToEnd();
                return 1;
            }
            if (IsReadUnderflow()) {
                return 0;
            }
            // The sender's result is not used: this order is answered 0 even when the description
            // went out.
            SendDebugDescription(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), l_oidObject, 1);
            return 0;
        }
        case kPlayerFlag: {
            // The bit the client sends means nothing; the order only sets the flag.
            BitFields l_fields;
            return ReadThenAct(l_fields, [&](const BitFields&) {
                a_pPlayer->m_bClientFlag = 1;
                return 0;
            });
        }
        case kEndPolymorph: {
            ObjectFields l_fields;
            return ReadThenAct(l_fields, [&](const ObjectFields& a_order) { return EndPolymorph(a_order); });
        }
        case kCharacterFile: {
            NoFields l_fields;
            return ReadThenAct(l_fields, [&](const NoFields&) { return ExportOwnCharacter(a_pPlayer); });
        }
        case kQuickSave: {
            NoFields l_fields;
            return ReadThenAct(l_fields, [&](const NoFields&) { return QuickSave(a_pPlayer); });
        }
        case kSpellLikeAbility: {
            AbilityFields l_fields;
            return ReadThenAct(l_fields,
                               [&](const AbilityFields& a_order) { return UseSpellLikeAbility(a_pPlayer, a_order); });
        }
        // An unknown minor number is answered 0 and nothing of its body is read here.
        default:
            return 0;
    }
}
