// The game object update: the router of its minors, the stream of lettered sub-messages, the
// type dispatch of adds and updates, the deletes, and the update records of every kind but the
// trigger.
#include <algorithm>
#include <cstdint>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "client/qdccreaturestats.h"
#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientgui/panelpartybar.h"
#include "clientpanels/panelplayerlist.h"
#include "clientapp/qdclientoptions.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientprotocol/qdcobjectupdate.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdcmessage_objupdate {

// Fades of objects that leave: slowly, or at once when the server says so.
constexpr uint32_t kRemovalFadeMs = 45000;
// The ids 0xfffe and 0xffff mean a portrait given by name: a resource name follows the id in the
// message, and the portraits table is not asked.
constexpr uint16_t kCustomPortrait = 0xfffe;

// Flushes after the line, so that it is on file even if the client stops right afterwards. Without
// a debug log the line is dropped.
void WriteLogLine(const char* a_pLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(a_pLine));
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// Beams and projectiles ("Type_FD" "B" or "P" in the visual effect table) name the object at their
// other end; without the table no effect does.
bool HasOtherEnd(uint16_t a_nVisualEffect)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("visualeffects"), 0) : nullptr;
    CTavString l_sType;
    // A row the table does not have counts like a missing table. ReadVisualEffectChanges reads an
    // extra id and byte on the strength of this answer, so it must agree with what the server
    // wrote, or the reads behind it are shifted.
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nVisualEffect, CTavString("Type_FD"), l_sType) == 0) {
        return false;
    }
    return l_sType == "P" || l_sType == "B" || l_sType == "p" || l_sType == "b";
}

// The portrait name of a row of the portraits table: "po_" and its "BaseResRef".
CResRef PortraitOfRow(uint16_t a_nRow)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("portraits"), 0) : nullptr;
    CTavString l_sBase;
    // A missing table or row gives an empty resource name.
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nRow, CTavString("BaseResRef"), l_sBase) == 0) {
        return CResRef();
    }
    return CResRef(CTavString("po_") + l_sBase);
}

// Leaves the height out on purpose: way points are stored with a z of 0, so a distance in space
// would never be small on raised ground.
float HorizontalDistance(const Vector& a_vFirst, const Vector& a_vSecond)
{
    const float l_fX = a_vFirst.x - a_vSecond.x;
    const float l_fY = a_vFirst.y - a_vSecond.y;
    return std::sqrt(l_fX * l_fX + l_fY * l_fY);
}

// Counts the height too, unlike HorizontalDistance, so it is meant for two positions that both
// carry a real one.
float Distance(const Vector& a_vFirst, const Vector& a_vSecond)
{
    Vector l_vDelta = a_vFirst;
    l_vDelta -= a_vSecond;
    return l_vDelta.Magnitude();
}

// Stationary looping animations that do not take the place of the creature's looping animation.
bool KeepsLoopingAnimation(uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 6:
    case 8:
    case 30:
    case 38:
    case 39:
    case 40:
    case 41:
        return true;
    default:
        return false;
    }
}

// The animation a cast at a target begins with.
uint16_t CastConjureAnimation(uint16_t a_nAnimation)
{
    // Maps 17 to 250, 18 to 251, 19 to 252 and 20 to 253; 61 lies outside that run and has its own
    // result. Call it just for numbers IsTargetedCastingAnimation accepts: 15 would come out as
    // 248, which stands for no conjuring.
    return a_nAnimation == 61 ? 261 : static_cast<uint16_t>(a_nAnimation - 17 + 250);
}

// ReadCreatureUpdate reads the spell block exactly for these animations, so a change of the set
// changes the message layout.
bool IsCastingAnimation(uint16_t a_nAnimation)
{
    return (a_nAnimation >= 15 && a_nAnimation <= 20) || a_nAnimation == 61;
}

// A subset of the casting animations: 15 and 16 are left out. It decides both whether the target
// part of the spell block is read and whether a conjuring animation is played ahead of the cast.
bool IsTargetedCastingAnimation(uint16_t a_nAnimation)
{
    return (a_nAnimation >= 17 && a_nAnimation <= 20) || a_nAnimation == 61;
}

// The character sheet while it shows the creature; null otherwise.
CPanelCharacterSheet* SheetShowing(CQDClientApp* a_pApp, uint32_t a_oidCreature)
{
    CQDGuiInGame* l_pGui = a_pApp->GetGuiInGame();
    CPanelCharacterSheet* l_pSheet = l_pGui != nullptr ? l_pGui->m_pCharacterSheet.get() : nullptr;
    return l_pSheet != nullptr && l_pSheet->m_oidCreature == a_oidCreature ? l_pSheet : nullptr;
}

// Status flag bits and the feedback messages shown when they turn on and off.
struct StatusFeedback {
    int m_nBit;
    uint16_t m_nOn;
    uint16_t m_nOff;
};
// The order here is the order in which several changes in one update are reported, and it is not
// the order of the bits: 10 comes before 3. Bit 7 has no entry, so it turns without a message.
constexpr StatusFeedback kStatusFeedback[] = {
    {0, 83, 84},   {1, 85, 86},   {2, 87, 88},   {10, 231, 232}, {3, 89, 90},   {4, 91, 92},
    {6, 166, 167}, {5, 168, 169}, {8, 227, 228}, {9, 229, 230},  {11, 237, 238}, {12, 252, 253},
};

// The facing vector of an angle in degrees: 0 looks along +y.
Vector FacingOfAngle(float a_fDegrees)
{
    // The added 90 moves the zero direction from +x to +y: 0 degrees gives (0, 1, 0) and 90
    // degrees gives (-1, 0, 0), so angles grow counter-clockwise. The height part stays 0.
    const float l_fRadians = (a_fDegrees + 90.0f) * 0.017453292f;
    return Vector{std::cos(l_fRadians), std::sin(l_fRadians), 0.0f};
}

}  // namespace qdcmessage_objupdate

// Gives 0 at or past the end, where the unsigned subtraction would wrap. The readers hold a count
// from the message against this number before they reserve memory for it.
uint32_t CQDCMessage::GetUnreadBytes() const
{
    return m_nReadBytePos < m_nReadByteEnd ? m_nReadByteEnd - m_nReadBytePos : 0;
}

// Routes the minors of the object update. A missing app is refused here, which is why the handlers
// below use m_pApp without testing it.
int CQDCMessage::HandleGameObjUpdate(uint8_t a_nMinor)
{
    if (IsReadOverflow() || m_pApp == nullptr) {
        return 0;
    }
    switch (a_nMinor) {
    case 1:
        return HandleGameObjUpdateStream();
    case 2: {
        const uint32_t l_nValue = ReadDword(32);
        const uint32_t l_oidCreature = ReadObjectId();
        // Left-over data refuses the message as well: it must end right behind the creature's id.
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        return HandleControlledCreature(l_nValue, l_oidCreature);
    }
    case 3:
        return HandleEffectUpdate();
    case 5:
        return HandleFloatingStrRef();
    case 6:
        return HandleGameObjUpdateHands();
    case 7:
        return HandleItemRemoved();
    case 8:
        return HandlePlaceableUnpickable();
    default:
        return 0;
    }
}

int CQDCMessage::HandleGameObjUpdateHands()
{
    const uint32_t l_oidCreature = ReadObjectId();
    const int l_bLeft = ReadBool();
    const int l_bRight = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // The flagged hands let go of their items' models; the slots keep the ids, and the items are
    // hung again when the creature next draws them.
    l_pCreature->ClearHands(l_bLeft, l_bRight);
    return 1;
}

// Reads a letter and lets its handler read the record behind it, as long as unread data remains,
// which is what IsReadUnderflow tells here. The records carry no length of their own, so a handler
// that reads too little or too much puts the next letter in the wrong place. Records applied
// before an error stay applied.
int CQDCMessage::HandleGameObjUpdateStream()
{
    using namespace qdcmessage_objupdate;
    while (IsReadUnderflow()) {
        const uint8_t l_nLetter = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        // Each sub-message's own answer does not end the stream; a reader that is not there does.
        switch (l_nLetter) {
        case 'A':
            HandleObjectAdd();
            break;
        case 'D':
            HandleObjectDelete();
            break;
        case 'U':
            HandleObjectUpdate();
            break;
        case 'P': {
            // Only creature appearances are read; any other type is skipped after its type byte.
            const uint8_t l_nType = ReadByte(8);
            if (IsReadOverflow() || l_nType != QD_OBJECT_TYPE_CREATURE) {
                continue;
            }
            HandleAppearanceUpdate();
            break;
        }
        case 'G':
            HandleGuiUpdate();
            break;
        case 'W':
            HandleLoadProgress();
            break;
        case 'I':
            HandleCreatureInfoUpdate();
            break;
        default:
            WriteLogLine("Unknown Update sub-message\n");
            // The length of an unknown record cannot be known, so there is no place to go on
            // reading from.
            return 0;
        }
    }
    return 1;
}

// Consumes the type byte; the chosen handler reads on right behind it. An unknown type gives 0
// with the rest of its record unread.
int CQDCMessage::HandleObjectAdd()
{
    const uint8_t l_nType = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    switch (l_nType) {
    case QD_OBJECT_TYPE_CREATURE:
        return HandleCreatureAdd();
    case QD_OBJECT_TYPE_TRIGGER:
        return HandleTriggerAdd();
    case QD_OBJECT_TYPE_ITEM:
        return HandleItemAdd(0, nullptr);
    case QD_OBJECT_TYPE_PLACEABLE:
        return HandlePlaceableAdd();
    case QD_OBJECT_TYPE_DOOR:
        return HandleDoorAdd();
    case QD_OBJECT_TYPE_AREA_OF_EFFECT:
        return HandleAreaOfEffectAdd();
    default:
        return 0;
    }
}

// The kinds leave in different ways. Creatures and placeables are marked destroyed and fade out,
// without being taken out of the object array here. Doors and destroyed items are taken out and
// freed at once. Triggers and areas of effect have their own handlers. An unknown id counts as
// handled for a creature or a door and gives 0 for an item or a placeable.
int CQDCMessage::HandleObjectDelete()
{
    using namespace qdcmessage_objupdate;
    const uint8_t l_nType = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    switch (l_nType) {
    case QD_OBJECT_TYPE_CREATURE: {
        const uint32_t l_oidCreature = ReadObjectId();
        const int l_bImmediate = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
        if (l_pCreature != nullptr) {
            // The creature is first made fully shown, so that the fade out has a state to start
            // from. One that was hidden before is set back to hidden at the end, so that it does
            // not appear while it leaves.
            const int32_t l_bHidden = l_pCreature->m_bHidden;
            l_pCreature->m_bHidden = 0;
            l_pCreature->SetShown(1);
            l_pCreature->SetFadeState(CQDCObject::kFadeShown);
            l_pCreature->SetFadeTarget(CQDCObject::kFadeHidden, 1, l_bImmediate != 0 ? 0 : kRemovalFadeMs);
            l_pCreature->RemoveFromArea();
            if (l_bHidden != 0) {
                l_pCreature->SetFadeState(CQDCObject::kFadeHidden);
            }
            // A destroyed creature takes no other fade until the server reports it again.
            l_pCreature->m_bFadeLocked = 1;
            l_pCreature->m_bPendingAction = 0;
            l_pCreature->m_bDestroyed = 1;
        }
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        // Ids of players' characters carry the top bit: one of them leaving changes the player list.
        if (l_oidCreature >= 0xFF000001u && l_pGui != nullptr && l_pGui->m_pPvpPanel != nullptr) {
            l_pGui->m_pPvpPanel->Refresh();
        }
        // The rest deals with panels opened for an associate, so it does not concern an unknown
        // creature or the player's own.
        if (l_pCreature == nullptr || l_oidCreature == QD_OBJECT_INVALID ||
            l_oidCreature == m_pApp->GetPlayerCreatureId()) {
            return 1;
        }
        // An associate whose master the player controls may be shown in the panels the player
        // opened for it: they must not go on showing a creature that left.
        const CQDCCreature* l_pMaster = m_pApp->GetClientCreature(l_pCreature->m_oidMaster);
        if (l_pMaster != nullptr && l_pMaster->m_pAssociation != nullptr && l_pMaster->m_pAssociation->m_bFlag1 != 0) {
            if (CPanelInventory* l_pOther = m_pApp->GetOtherInventoryPanel()) {
                l_pOther->m_oidCreature = QD_OBJECT_INVALID;
            }
            if (CPanelCharacterSheet* l_pSheet = SheetShowing(m_pApp, l_oidCreature)) {
                l_pSheet->Close(0);
            }
        }
        return 1;
    }
    case QD_OBJECT_TYPE_ITEM: {
        const uint32_t l_oidItem = ReadObjectId();
        const int l_bDestroy = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem);
        if (l_pItem == nullptr) {
            return 0;
        }
        ForgetObjectInArea(l_oidItem, l_bDestroy != 0);
        // Without the destroy flag the item just gives up its place in the area; the object and
        // its array entry live on.
        if (l_bDestroy == 0) {
            l_pItem->RemoveFromArea();
            return 1;
        }
        // No panel may go on showing the icon of an item that is about to be freed.
        l_pItem->RemoveFromInventoryPanels();
        CQDGameObjectArray* l_pArray = m_pApp->GetGameObjectArray();
        CQDGameObject* l_pObject = nullptr;
        // The item is freed just when the array has given the id up; otherwise the array would be
        // left with a pointer to freed memory.
        if (l_pArray == nullptr || l_pArray->Delete(l_oidItem, l_pObject) != CQDGameObjectArray::RESULT_OK) {
            return 0;
        }
        l_pItem->Unregistered();
        delete l_pItem;
        return 1;
    }
    case QD_OBJECT_TYPE_TRIGGER:
        return HandleTriggerDelete();
    case QD_OBJECT_TYPE_PLACEABLE: {
        const uint32_t l_oidPlaceable = ReadObjectId();
        const int l_bImmediate = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDGameObject* l_pObject = m_pApp->GetGameObject(l_oidPlaceable);
        if (l_pObject == nullptr) {
            return 0;
        }
        // An object of another kind under the id is left alone, and the record still counts as
        // handled.
        if (CQDCPlaceable* l_pPlaceable = l_pObject->AsClientPlaceable()) {
            l_pPlaceable->StartFinalFadeOut(l_bImmediate != 0 ? 0 : kRemovalFadeMs);
            l_pPlaceable->m_bDestroyed = 1;
        }
        return 1;
    }
    case QD_OBJECT_TYPE_DOOR: {
        // A door's record carries no flag for an immediate removal: the door goes at once, without
        // a fade.
        const uint32_t l_oidDoor = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        // Only a door leaves: an object of another kind under the id would be lost to the array and
        // never freed.
        CQDCDoor* l_pDoor = m_pApp->GetClientDoor(l_oidDoor);
        CQDGameObjectArray* l_pArray = m_pApp->GetGameObjectArray();
        CQDGameObject* l_pObject = nullptr;
        if (l_pDoor != nullptr && l_pArray != nullptr &&
            l_pArray->Delete(l_oidDoor, l_pObject) == CQDGameObjectArray::RESULT_OK) {
            ForgetObjectInArea(l_oidDoor, true);
            l_pDoor->Unregistered();
            delete l_pDoor;
        }
        return 1;
    }
    case QD_OBJECT_TYPE_AREA_OF_EFFECT:
        return HandleAreaOfEffectDelete();
    default:
        return 0;
    }
}

// Reads type, id and mask and passes creatures and triggers on. For the other four kinds the whole
// record is read before the object is looked up, so an unknown id still leaves the stream at its
// next letter. The common part is applied first, then what belongs to the kind: the item's name
// and place, or the trap, lock and name of a door or placeable.
int CQDCMessage::HandleObjectUpdate()
{
    const uint8_t l_nType = ReadByte(8);
    const uint32_t l_oidObject = ReadObjectId();
    const uint32_t l_nMask = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    switch (l_nType) {
    case QD_OBJECT_TYPE_CREATURE:
        return HandleCreatureUpdate(l_oidObject, l_nMask);
    case QD_OBJECT_TYPE_TRIGGER:
        return HandleTriggerObjectUpdate(l_oidObject, l_nMask);
    case QD_OBJECT_TYPE_ITEM:
    case QD_OBJECT_TYPE_PLACEABLE:
    case QD_OBJECT_TYPE_DOOR:
    case QD_OBJECT_TYPE_AREA_OF_EFFECT:
        break;
    default:
        return 0;
    }
    CQDCObjectUpdate l_update;
    if (ReadObjectUpdate(l_nType, l_nMask, l_update) == 0) {
        return 0;
    }
    CQDGameObject* l_pFound = m_pApp->GetGameObject(l_oidObject);
    CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
    // Accepts null, so an unknown id or an object that is no client object needs no test here.
    ApplyCommonUpdate(l_pObject, l_update);

    if (l_nType == QD_OBJECT_TYPE_ITEM) {
        // An unknown item is read whole and only its effect is skipped.
        CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidObject);
        if (l_pItem == nullptr) {
            return 0;
        }
        if ((l_nMask & 0x80000) != 0) {
            l_pItem->m_sName = l_update.m_sName;
        }
        // Comes last, when the position and the name from this record are in place.
        l_pItem->AddToArea();
        return 1;
    }
    // This kind has nothing beyond the common part; the answer just tells whether the object is
    // known.
    if (l_nType == QD_OBJECT_TYPE_AREA_OF_EFFECT) {
        return m_pApp->GetClientAreaOfEffect(l_oidObject) != nullptr ? 1 : 0;
    }
    // Doors and placeables share the code below: l_pTrap points to the trap state inside the
    // object and l_pTarget to the object itself. An unknown door answers 0, an unknown placeable
    // 1.
    CQDCTrapState* l_pTrap = nullptr;
    CQDCObject* l_pTarget = nullptr;
    if (l_nType == QD_OBJECT_TYPE_DOOR) {
        CQDCDoor* l_pDoor = m_pApp->GetClientDoor(l_oidObject);
        if (l_pDoor == nullptr) {
            return 0;
        }
        l_pTrap = &l_pDoor->m_trap;
        l_pTarget = l_pDoor;
    } else {
        CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(l_oidObject);
        if (l_pPlaceable == nullptr) {
            return 1;
        }
        l_pTrap = &l_pPlaceable->m_trap;
        l_pTarget = l_pPlaceable;
    }
    // The flags go by position: 0 hostile, 1 detected, 2 locked, 3 lockable, and 4 for m_bFlag5,
    // which is taken over just while the trap is detected and keeps its old value otherwise.
    if ((l_nMask & 0x10) != 0) {
        l_pTrap->m_bHostile = l_update.m_abTrap[0];
        l_pTrap->m_bFlag3 = l_update.m_abTrap[2];
        l_pTrap->m_bFlag4 = l_update.m_abTrap[3];
        CQDCDoor* l_pDoor = l_pTarget->AsClientDoor();
        CQDCPlaceable* l_pPlaceable = l_pTarget->AsClientPlaceable();
        // The lock state the radial menus read follows the update as well as the add.
        if (l_pDoor != nullptr) {
            l_pDoor->m_bLocked = l_pTrap->m_bFlag3;
            l_pDoor->m_bLockable = l_pTrap->m_bFlag4;
        } else if (l_pPlaceable != nullptr) {
            // In a placeable's flags, cell 4 holds locked and cell 3 lockable, the reverse of
            // their order in the message.
            l_pPlaceable->m_abFlags[4] = l_pTrap->m_bFlag3;
            l_pPlaceable->m_abFlags[3] = l_pTrap->m_bFlag4;
        }
        // A detected trap is highlighted once, in the options' colour of a hostile or a friendly
        // trap; one no longer detected loses the highlight.
        const auto l_showHighlight = [l_pDoor, l_pPlaceable, l_pTrap](int32_t a_bOn) {
            if (l_pDoor != nullptr) {
                l_pDoor->m_bHighlightFlag = l_pTrap->m_bHostile;
                l_pDoor->ShowHighlight(a_bOn);
            } else if (l_pPlaceable != nullptr) {
                l_pPlaceable->m_bHighlightFlag = l_pTrap->m_bHostile;
                l_pPlaceable->ShowHighlight(a_bOn);
            }
            l_pTrap->m_bHighlightShown = a_bOn;
        };
        if (l_update.m_abTrap[1] != 0) {
            // Tested against the highlight itself, so repeated updates of a detected trap do not
            // call ShowHighlight again.
            if (l_pTrap->m_bHighlightShown == 0) {
                l_showHighlight(1);
            }
            l_pTrap->m_bDetected = 1;
            l_pTrap->m_bFlag5 = l_update.m_abTrap[4];
        } else {
            if (l_pTrap->m_bHighlightShown != 0) {
                l_showHighlight(0);
            }
            l_pTrap->m_bDetected = 0;
        }
    }
    if ((l_nMask & 0x80000) != 0) {
        l_pTarget->m_sName = l_update.m_sName;
    }
    return 1;
}

// ---- Reading ----

int CQDCMessage::ReadVisualEffectChanges(std::vector<CQDCVisualEffectChange>& r_changes)
{
    // Emptied first, so an early return does not leave entries of an earlier read. After an
    // overflow in the loop the list may hold the changes read before it, and the caller must go by
    // the answer 0.
    r_changes.clear();
    const uint16_t l_nCount = ReadWord(16);
    if (IsReadOverflow()) {
        return 0;
    }
    // Each change is at least a letter and a 16-bit id.
    if (static_cast<uint64_t>(l_nCount) * 3 > GetUnreadBytes()) {
        // Reading one byte beyond the end puts the message into its overflow state on purpose, so
        // that later overflow tests fail too. A count of 1000 needs at least 3000 bytes; with 50
        // left it is refused here, before memory is reserved.
        SkipToEnd();
        ReadByte(8);
        return 0;
    }
    r_changes.reserve(l_nCount);
    for (uint16_t i = 0; i < l_nCount; ++i) {
        CQDCVisualEffectChange l_change{};
        l_change.m_cOperation = static_cast<char>(ReadByte(8));
        l_change.m_nVisualEffect = ReadWord(16);
        l_change.m_oidOtherEnd = QD_OBJECT_INVALID;
        // The id and attachment byte are in the message just for effects the table marks as beams
        // or projectiles; the others keep the invalid id set above.
        if (qdcmessage_objupdate::HasOtherEnd(l_change.m_nVisualEffect)) {
            l_change.m_oidOtherEnd = ReadObjectId();
            l_change.m_nAttachment = ReadByte(8);
        }
        if (IsReadOverflow()) {
            return 0;
        }
        r_changes.push_back(l_change);
    }
    return 1;
}

// Takes a string reference or a text, whichever the message holds. The sound name that the reader
// fills in as well is dropped.
CTavString CQDCMessage::ReadLocText()
{
    CTavString l_sText;
    CResRef l_cSound;
    ReadStrRefOrString(l_sText, l_cSound);
    return l_sText;
}

// The flag in front of the name picks its format, a localized text or a plain string, and is
// handed back so that the record can keep it.
CTavString CQDCMessage::ReadName(int32_t& r_bLocalized)
{
    r_bLocalized = ReadBool();
    return r_bLocalized != 0 ? ReadLocText() : ReadString(32);
}

// Reads the fields that creature and object records share, without applying them. They come in the
// order 0x1, 0x2, 0x20, 0x4, which is not the order of the bits. A field whose bit is clear is not
// written, so a user of the record must test m_nMask first.
int CQDCMessage::ReadCommonUpdate(uint32_t a_nMask, bool a_bCreature, CQDCCommonUpdate& r_update)
{
    using namespace qdcmessage_objupdate;
    r_update.m_nMask = a_nMask;
    if ((a_nMask & 0x1) != 0) {
        r_update.m_vPosition.x = ReadFloat(100.0f, 16);
        r_update.m_vPosition.y = ReadFloat(100.0f, 16);
        // Eighteen bits spread over -20 to 320 give steps of about 0.0013; a height outside that
        // range cannot be expressed.
        r_update.m_vPosition.z = ReadFloatRange(-20.0f, 320.0f, 18);
    }
    if ((a_nMask & 0x2) != 0) {
        // The facing comes as three components or as one angle in degrees. The angle is turned
        // into a vector at once, so the code that applies the record can use m_vFacing in both
        // cases.
        r_update.m_bExplicitFacing = ReadBool();
        if (r_update.m_bExplicitFacing != 0) {
            r_update.m_vFacing.x = ReadFloatRange(-2.0f, 2.0f, 16);
            r_update.m_vFacing.y = ReadFloatRange(-2.0f, 2.0f, 16);
            r_update.m_vFacing.z = ReadFloatRange(-2.0f, 2.0f, 16);
        } else {
            r_update.m_fFacingAngle = ReadFloat(10.0f, 12);
            r_update.m_vFacing = FacingOfAngle(r_update.m_fFacingAngle);
        }
        // Just creature records hold this flag; reading it for another kind would take a value
        // that belongs to the next field.
        if (a_bCreature) {
            r_update.m_bHasFacingTarget = ReadBool();
            if (r_update.m_bHasFacingTarget != 0) {
                r_update.m_oidFacingTarget = ReadObjectId();
            }
        }
    }
    if ((a_nMask & 0x20) != 0) {
        r_update.m_nPortraitId = ReadWord(16);
        if (r_update.m_nPortraitId >= kCustomPortrait) {
            r_update.m_cPortrait = ReadResRef(16);
        }
    }
    if ((a_nMask & 0x4) != 0) {
        r_update.m_fAnimationSpeed = ReadFloat(1.0f, 32);
        r_update.m_nAnimation = ReadWord(16);
    }
    return IsReadOverflow() ? 0 : 1;
}

// Bit 0x10, the trap flags, is read for doors and placeables, and bit 0x80000, the name, for those
// two and items. For an area of effect neither is read, even when the bit is set. The visual
// effects stand between the common part and the trap flags.
int CQDCMessage::ReadObjectUpdate(uint8_t a_nType, uint32_t a_nMask, CQDCObjectUpdate& r_update)
{
    if (ReadCommonUpdate(a_nMask, false, r_update) == 0) {
        return 0;
    }
    if ((a_nMask & 0x8) != 0 && ReadVisualEffectChanges(r_update.m_aVisualEffects) == 0) {
        return 0;
    }
    const bool l_bDoorOrPlaceable = a_nType == QD_OBJECT_TYPE_DOOR || a_nType == QD_OBJECT_TYPE_PLACEABLE;
    if (l_bDoorOrPlaceable && (a_nMask & 0x10) != 0) {
        for (int32_t& r_bFlag : r_update.m_abTrap) {
            r_bFlag = ReadBool();
        }
    }
    if ((l_bDoorOrPlaceable || a_nType == QD_OBJECT_TYPE_ITEM) && (a_nMask & 0x80000) != 0) {
        r_update.m_sName = ReadName(r_update.m_bNameLocalized);
    }
    return IsReadOverflow() ? 0 : 1;
}

// Reads a complete creature record without touching a creature, so a broken message is refused
// before it can change one. The blocks follow the message, not the order of the bits, and the data
// of bit 0x4 is split in two around the visual effects of 0x8. Moving one block breaks the reading
// of those behind it.
int CQDCMessage::ReadCreatureUpdate(uint32_t a_nMask, CQDCCreatureUpdate& r_update)
{
    using namespace qdcmessage_objupdate;
    if (ReadCommonUpdate(a_nMask, true, r_update) == 0) {
        return 0;
    }
    const uint16_t l_nAnimation = r_update.m_nAnimation;
    if ((a_nMask & 0x4) != 0) {
        if (l_nAnimation == 9) {
            // Two bits, so a round has at most three attacks. An overflow ends the loop, and the
            // tests below then refuse the record.
            const uint8_t l_nAttacks = ReadByte(2);
            for (uint8_t i = 0; i < l_nAttacks && !IsReadOverflow(); ++i) {
                CQDCAttackData l_attack;
                l_attack.m_oidTarget = ReadObjectId();
                l_attack.m_nReactionAnimation = ReadWord(16);
                l_attack.m_nReactionLength = ReadWord(16);
                l_attack.m_nAnimationLength = ReadWord(16);
                l_attack.m_nAttackResult = ReadByte(4);
                l_attack.m_nAttackType = ReadWord(16);
                // Nine bits hold a damage of at most 511.
                l_attack.m_nDamage = ReadWord(9);
                l_attack.m_bRanged = ReadBool();
                l_attack.m_bKillingBlow = ReadBool();
                l_attack.m_nWeaponAttackType = ReadByte(4);
                r_update.m_aAttacks.push_back(l_attack);
            }
        } else if (IsCastingAnimation(l_nAnimation)) {
            r_update.m_nSpell = ReadDword(32);
            r_update.m_oidSpellObject = ReadObjectId();
            r_update.m_bFastCast = ReadBool();
            // Kept a second time because ApplyCreatureUpdate hands m_cast over to the creature as
            // a whole.
            r_update.m_cast.m_nSpell = r_update.m_nSpell;
            if (IsTargetedCastingAnimation(l_nAnimation)) {
                // Kind 1 is followed by an object id and kind 2 by the coordinates of a place.
                // With another kind no target is in the message and the casting value follows at
                // once.
                r_update.m_cast.m_nTargetKind = ReadByte(8);
                if (r_update.m_cast.m_nTargetKind == 1) {
                    r_update.m_cast.m_oidTarget = ReadObjectId();
                } else if (r_update.m_cast.m_nTargetKind == 2) {
                    for (float& r_fValue : r_update.m_cast.m_aTargetLocation) {
                        r_fValue = ReadFloat(1.0f, 32);
                    }
                }
                r_update.m_cast.m_nCastingValue = ReadDword(32);
            }
        }
    }
    if ((a_nMask & 0x8) != 0 && ReadVisualEffectChanges(r_update.m_aVisualEffects) == 0) {
        return 0;
    }
    if ((a_nMask & 0x4) != 0) {
        // The second half of the animation block. The number of the animation read earlier still
        // decides below whether way points follow.
        r_update.m_nMovementSequence = ReadByte(8);
        r_update.m_nPointCount = ReadWord(16);
        // The rate flag exists just when there is a point count; without points the record goes
        // straight on to the next block.
        if (r_update.m_nPointCount > 0) {
            r_update.m_bHasRate = ReadBool();
            if (r_update.m_bHasRate != 0) {
                r_update.m_fRate = ReadFloat(1.0f, 32);
            }
        }
        if (IsReadOverflow()) {
            return 0;
        }
        // The points themselves are in the message just for a moving animation. With another one
        // the count stands alone, and m_aPoints stays empty although m_nPointCount is not 0.
        if (r_update.m_nPointCount > 0 && CQDCCreature::IsMovingAnimation(l_nAnimation)) {
            // Two 16-bit coordinates a point, both whole bytes of the byte area.
            if (static_cast<uint64_t>(r_update.m_nPointCount) * 4 > GetUnreadBytes()) {
                // Forces the overflow state, as in ReadVisualEffectChanges. A count of 1000 points
                // would need 4000 bytes.
                SkipToEnd();
                ReadByte(8);
                return 0;
            }
            r_update.m_aPoints.reserve(r_update.m_nPointCount);
            for (uint16_t i = 0; i < r_update.m_nPointCount; ++i) {
                const float l_fX = ReadFloat(100.0f, 16);
                const float l_fY = ReadFloat(100.0f, 16);
                r_update.m_aPoints.push_back(Vector{l_fX, l_fY, 0.0f});
            }
        }
    }
    if ((a_nMask & 0x40) != 0) {
        r_update.m_nLifeFlags = ReadWord(16);
        r_update.m_nActionKind = ReadByte(8);
        r_update.m_nActionValue = ReadWord(16);
        r_update.m_nActionData = ReadByte(8);
        r_update.m_bCombatMode = ReadBool();
        // Kind 2 alone is followed by a target; for other kinds the record keeps the id it was
        // created with.
        if (r_update.m_nActionKind == 2) {
            r_update.m_oidActionTarget = ReadObjectId();
        }
    }
    if ((a_nMask & 0x100) != 0) {
        r_update.m_aMovementRates[0] = ReadFloat(1.0f, 32);
        r_update.m_aMovementRates[1] = ReadFloat(1.0f, 32);
    }
    if ((a_nMask & 0x40000) != 0) {
        r_update.m_oidArea = ReadObjectId();
    }
    if ((a_nMask & 0x200) != 0) {
        r_update.m_aMapPosition[0] = ReadInt(10);
        r_update.m_aMapPosition[1] = ReadInt(10);
    }
    if ((a_nMask & 0x400) != 0) {
        // The order is current, base, temporary and maximum, as ApplyCreatureUpdate takes them out
        // again.
        for (int16_t& r_nValue : r_update.m_aHitPoints) {
            r_nValue = ReadShort(16);
        }
    }
    if ((a_nMask & 0x10000) != 0) {
        // A localized name comes in two parts. A plain one is a single string that lands in
        // m_sFirstName, with nothing read for the last name.
        r_update.m_bNamesLocalized = ReadBool();
        if (r_update.m_bNamesLocalized != 0) {
            r_update.m_sFirstName = ReadLocText();
            r_update.m_sLastName = ReadLocText();
        } else {
            r_update.m_sFirstName = ReadString(32);
        }
    }
    if ((a_nMask & 0x4000) != 0) {
        for (int32_t& r_bFlag : r_update.m_abAssociation) {
            r_bFlag = ReadBool();
        }
        r_update.m_bHasController = ReadBool();
        // The controller's id and names depend on the flag, while the two flags for disease and
        // poison follow in either case.
        if (r_update.m_bHasController != 0) {
            r_update.m_oidController = ReadObjectId();
            r_update.m_sControllerFirstName = ReadLocText();
            r_update.m_sControllerLastName = ReadLocText();
        }
        r_update.m_bDiseased = ReadBool();
        r_update.m_bPoisoned = ReadBool();
    }
    if ((a_nMask & 0x8000) != 0) {
        r_update.m_bHostile = ReadBool();
        r_update.m_bFriendly = ReadBool();
        r_update.m_bRelationOverride = ReadBool();
    }
    if ((a_nMask & 0x20000) != 0) {
        r_update.m_nStatusFlags = ReadWord(16);
    }
    if ((a_nMask & 0x800) != 0) {
        r_update.m_nStatisticsByte = ReadByte(8);
    }
    if ((a_nMask & 0x1000) != 0) {
        r_update.m_nRace = ReadWord(16);
        r_update.m_sCharacterFirstName = ReadString(32);
        r_update.m_sCharacterLastName = ReadString(32);
        r_update.m_nGender = ReadByte(8);
        r_update.m_nGoodEvil = ReadShort(16);
        r_update.m_nLawfulChaotic = ReadShort(16);
        r_update.m_bDeadSelectable = ReadBool();
        r_update.m_bLootable = ReadBool();
        r_update.m_nClassCount = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        // A class entry is at least its class and level bytes.
        if (static_cast<uint32_t>(r_update.m_nClassCount) * 2 > GetUnreadBytes()) {
            SkipToEnd();
            ReadByte(8);
            return 0;
        }
        for (uint8_t i = 0; i < r_update.m_nClassCount; ++i) {
            CQDCCreatureClassUpdate l_class{};
            l_class.m_nClass = ReadByte(8);
            l_class.m_nLevel = ReadByte(8);
            // Both domains start as none, and just class 2 brings real ones. An entry therefore
            // has 2 bytes, 3 for class 10 with its school and 4 for class 2 with its domains.
            l_class.m_nDomain1 = QD_CLASS_NONE;
            l_class.m_nDomain2 = QD_CLASS_NONE;
            if (l_class.m_nClass == 10) {
                l_class.m_nSchool = ReadByte(8);
            } else if (l_class.m_nClass == 2) {
                l_class.m_nDomain1 = ReadByte(8);
                l_class.m_nDomain2 = ReadByte(8);
            }
            r_update.m_aClasses.push_back(l_class);
        }
    }
    if ((a_nMask & 0x2000) != 0) {
        r_update.m_oidMaster = ReadObjectId();
        r_update.m_nAssociateType = ReadWord(16);
        r_update.m_bHasFamiliar = ReadBool();
        r_update.m_bHasCompanion = ReadBool();
    }
    return IsReadOverflow() ? 0 : 1;
}

// ---- Applying ----

void CQDCMessage::ApplyVisualEffectChanges(CQDCObject* a_pObject, const std::vector<CQDCVisualEffectChange>& a_changes)
{
    if (a_pObject == nullptr) {
        return;
    }
    // The changes run in message order, so a 'D' followed by an 'A' for one effect ends with the
    // effect applied. Other letters have been read but do nothing.
    for (const CQDCVisualEffectChange& r_change : a_changes) {
        if (r_change.m_cOperation == 'A') {
            a_pObject->ApplyVisualEffect(r_change.m_nVisualEffect, 0, r_change.m_oidOtherEnd, r_change.m_nAttachment, 0, 0.0f,
                                         0.0f, 0.0f);
        } else if (r_change.m_cOperation == 'D') {
            a_pObject->RemoveVisualEffect(r_change.m_nVisualEffect);
        }
    }
}

// Applies the shared fields to an object that HandleObjectUpdate handles itself. Creature records
// go through ApplyCreatureUpdate instead, as their position and animation depend on the movement
// in progress. A null object is allowed and changes nothing.
void CQDCMessage::ApplyCommonUpdate(CQDCObject* a_pObject, const CQDCCommonUpdate& a_update)
{
    if (a_pObject == nullptr) {
        return;
    }
    const uint32_t l_nMask = a_update.m_nMask;
    if ((l_nMask & 0x1) != 0) {
        a_pObject->SetPosition(a_update.m_vPosition);
    }
    if ((l_nMask & 0x2) != 0) {
        a_pObject->SetOrientation(a_update.m_vFacing);
    }
    if ((l_nMask & 0x20) != 0) {
        a_pObject->m_nPortraitId = a_update.m_nPortraitId;
        if (a_update.m_nPortraitId >= qdcmessage_objupdate::kCustomPortrait) {
            a_pObject->m_cPortrait = a_update.m_cPortrait;
        }
    }
    if ((l_nMask & 0x4) != 0) {
        a_pObject->m_fAnimationSpeed = a_update.m_fAnimationSpeed;
        // A door's open state follows the animation and is set before it is played: 22 gives state
        // 0, 50 gives 1 and 51 gives 2. Another animation leaves the state as it was.
        if (CQDCDoor* l_pDoor = a_pObject->AsClientDoor()) {
            switch (a_update.m_nAnimation) {
            case 22:
                l_pDoor->m_nOpenState = 0;
                break;
            case 50:
                l_pDoor->m_nOpenState = 1;
                break;
            case 51:
                l_pDoor->m_nOpenState = 2;
                break;
            default:
                break;
            }
        }
        a_pObject->PlayAnimation(a_update.m_nAnimation);
    }
    if ((l_nMask & 0x8) != 0) {
        ApplyVisualEffectChanges(a_pObject, a_update.m_aVisualEffects);
    }
}

// Gives 0 just when the record cannot be read. An unknown creature goes on as null, because the
// party bar may list it although the client does not hold it.
int CQDCMessage::HandleCreatureUpdate(uint32_t a_oidCreature, uint32_t a_nMask)
{
    CQDCCreatureUpdate l_update;
    if (ReadCreatureUpdate(a_nMask, l_update) == 0) {
        return 0;
    }
    ApplyCreatureUpdate(a_oidCreature, m_pApp->GetClientCreature(a_oidCreature), l_update);
    return 1;
}

// Applies a record in a fixed order: portrait, cast, effects, facing, animation and movement, then
// life and action, the panels, and the remaining blocks by their bits. With a null creature just
// the quick bar and the panels are served. The movement part is entered even without position or
// animation bits; the creature's present values then stand in for the missing ones.
void CQDCMessage::ApplyCreatureUpdate(uint32_t a_oidCreature, CQDCCreature* a_pCreature,
                                      const CQDCCreatureUpdate& a_update)
{
    using namespace qdcmessage_objupdate;
    const uint32_t l_nMask = a_update.m_nMask;
    const uint32_t l_oidPlayer = m_pApp->GetPlayerCreatureId();

    if (a_pCreature != nullptr) {
        const Vector l_vPosition = (l_nMask & 0x1) != 0 ? a_update.m_vPosition : a_pCreature->m_vPosition;
        Vector l_vFacing = a_pCreature->m_vOrientation;
        if ((l_nMask & 0x2) != 0) {
            l_vFacing = a_update.m_vFacing;
            // A facing of almost no length has no direction to normalize, so it is made to look
            // along +x.
            if (l_vFacing.Magnitude() < 0.00001f) {
                l_vFacing.x = 1.0f;
            }
        }
        // Portrait. A named portrait without its medium image falls back to the stock one of the
        // sex the id stands for, as a panel could not show it otherwise.
        if ((l_nMask & 0x20) != 0) {
            a_pCreature->m_nPortraitId = a_update.m_nPortraitId;
            // The creature's statistics hold the portrait its bubble and panels ask it for.
            a_pCreature->SetPortraitId(a_update.m_nPortraitId);
            if (a_update.m_nPortraitId >= kCustomPortrait) {
                CResRef l_cPortrait = a_update.m_cPortrait;
                CQDCCreatureStats::ValidatePortrait(l_cPortrait, a_update.m_nPortraitId == kCustomPortrait ? 1 : 0);
                a_pCreature->m_cPortrait = l_cPortrait;
                a_pCreature->SetPortraitResRef(l_cPortrait);
            } else {
                a_pCreature->m_cPortrait = PortraitOfRow(a_update.m_nPortraitId);
            }
            // Called after the portrait is stored in the creature, so that the sheet and the party
            // bar below show the new one.
            if (CPanelCharacterSheet* l_pSheet = SheetShowing(m_pApp, a_oidCreature)) {
                l_pSheet->RefreshIfCharacterPage(a_oidCreature);
            }
            if (CPanelPartyBar* l_pBar = m_pApp->GetPartyBar()) {
                l_pBar->SetPortrait(a_oidCreature, a_pCreature->m_cPortrait);
            }
        }
        // Animation speed and the cast.
        if ((l_nMask & 0x4) != 0) {
            a_pCreature->m_fAnimationSpeed = a_update.m_fAnimationSpeed;
            if (IsCastingAnimation(a_update.m_nAnimation)) {
                a_pCreature->m_nCastSpell = static_cast<int32_t>(a_update.m_nSpell);
                a_pCreature->m_oidCastObject = a_update.m_oidSpellObject;
                a_pCreature->m_bFastCast = a_update.m_bFastCast;
            }
        }
        if ((l_nMask & 0x8) != 0) {
            ApplyVisualEffectChanges(a_pCreature, a_update.m_aVisualEffects);
        }
        // Without the animation bit the sequence is 0, and the movement code below takes 0 as no
        // sequence at all, so such an update is not judged as belonging to an older walk.
        const uint8_t l_nSequence = (l_nMask & 0x4) != 0 ? a_update.m_nMovementSequence : 0;
        a_pCreature->m_nMovementSequence = l_nSequence;
        // Facing.
        if ((l_nMask & 0x2) != 0) {
            Vector l_vNormal = l_vFacing;
            l_vNormal.Normalize();
            a_pCreature->SetOrientation(l_vNormal);
            if (a_pCreature->m_bFixedSpeedMode != 0 && a_oidCreature != l_oidPlayer) {
                a_pCreature->m_vStationaryFacing = l_vNormal;
            }
            a_pCreature->m_oidFacingTarget = a_update.m_oidFacingTarget;
        }
        // Animation change.
        const uint16_t l_nOld = a_pCreature->m_nAnimation;
        const uint16_t l_nNew = (l_nMask & 0x4) != 0 ? a_update.m_nAnimation : l_nOld;
        bool l_bSkipMovement = false;
        if (!CQDCCreature::IsMovingAnimation(l_nOld) && CQDCCreature::IsLoopingAnimation(l_nNew) &&
            !KeepsLoopingAnimation(l_nNew)) {
            // Kept as the animation to return to: the path part below plays it when a new walk
            // would end where the creature already stands.
            a_pCreature->m_nLoopingAnimation = l_nNew;
            // Only a creature that stands where the server has it may skip: one that stopped short
            // of its destination is corrected below like any other.
            if (a_pCreature->m_bHasDestination != 0 &&
                ((l_nMask & 0x1) == 0 || (HorizontalDistance(l_vPosition, a_pCreature->m_vDestination) <= 0.001f &&
                                          HorizontalDistance(l_vPosition, a_pCreature->m_vPosition) <= 0.1f))) {
                l_bSkipMovement = true;
                // The creature already went there on its own path; the server's word on where it
                // stands is still the last one received, or a later placement compares against a
                // position the creature left long ago.
                if ((l_nMask & 0x1) != 0) {
                    a_pCreature->m_vLastReceivedPosition = l_vPosition;
                }
            }
        }
        if (!l_bSkipMovement) {
            // A creature at the origin that is about to walk has not been placed yet, and its walk
            // would start at (0, 0, 0). Like one whose placement is pending, it is set straight
            // onto the server's position.
            const bool l_bAtOrigin = a_pCreature->m_vPosition.Magnitude() <= 0.0001f;
            if (a_pCreature->m_bPlacementPending != 0 || (!CQDCCreature::IsMovingAnimation(l_nOld) &&
                                                CQDCCreature::IsMovingAnimation(l_nNew) && l_bAtOrigin)) {
                if ((l_nMask & 0x1) != 0) {
                    a_pCreature->SetPosition(l_vPosition);
                    a_pCreature->m_vPathPosition = l_vPosition;
                    a_pCreature->m_vLastReceivedPosition = l_vPosition;
                }
                a_pCreature->m_bPlacementPending = 0;
            }
            // An animation that plays once is started just when the record names it. Otherwise an
            // update that brings nothing but hit points would play the creature's last attack
            // again.
            if (!CQDCCreature::IsFireOnceAnimation(l_nNew)) {
                a_pCreature->PlayAnimation(l_nNew);
            } else if ((l_nMask & 0x4) != 0) {
                CQDCAnimCallbackData* l_pRound = nullptr;
                if (l_nNew == 9) {
                    a_pCreature->m_aAttacks = a_update.m_aAttacks;
                    // The message does not name the attacker, since it is the updated creature;
                    // the id is filled in here.
                    for (CQDCAttackData& r_attack : a_pCreature->m_aAttacks) {
                        r_attack.m_oidAttacker = a_oidCreature;
                    }
                    l_pRound = CQDCCreature::MakeAttackRecords(a_oidCreature, a_update.m_aAttacks);
                } else if (IsTargetedCastingAnimation(l_nNew)) {
                    // The conjuring goes first and the cast itself is played further down: for 17
                    // that is 250, then 17. In between, the cast data replaces that of an earlier
                    // cast.
                    a_pCreature->PlayAnimation(CastConjureAnimation(l_nNew));
                    a_pCreature->m_pCastData = std::make_unique<CQDCCastData>(a_update.m_cast);
                }
                if (l_pRound != nullptr) {
                    // The round's first miss whistles now; the creature's queue takes the round.
                    a_pCreature->PlayCombatSound(*l_pRound, 1);
                    a_pCreature->QueueAnimation(l_nNew, l_pRound);
                } else {
                    a_pCreature->PlayAnimation(l_nNew);
                }
            }

            // Movement state. A walk the server drove at a fixed speed before this update keeps
            // its sequence: way points of another one are stale.
            const bool l_bStaleWalk = a_pCreature->m_bFixedSpeedMode != 0 && l_nSequence != 0 &&
                                      l_nSequence != a_pCreature->m_nPathSequence;
            // These start from the creature's own path and give way to the record's values when
            // bit 0x4 brought them.
            uint16_t l_nPoints = a_pCreature->GetPathPointCount();
            int32_t l_bHasRate = 0;
            float l_fRate = a_pCreature->m_fSpeedMultiplier;
            if ((l_nMask & 0x4) != 0) {
                l_nPoints = a_update.m_nPointCount;
                l_bHasRate = a_update.m_bHasRate;
                l_fRate = a_update.m_fRate;
            }
            const bool l_bMovingNew = CQDCCreature::IsMovingAnimation(l_nNew);
            bool l_bUpdateMotion = l_bMovingNew;
            if (!l_bMovingNew) {
                const bool l_bSkipFirst = l_nPoints > 0 && l_bHasRate != 0;
                // For an animation that does not move, the path stops unless the creature is in
                // fixed-speed mode, or the record has points with a rate, and the sequence is
                // neither 0 nor that of the stored path. In fixed-speed mode with a stored
                // sequence of 4, a record with 5 lets the motion go on, while 0 or 4 stops it.
                if ((!l_bSkipFirst && a_pCreature->m_bFixedSpeedMode == 0) || l_nSequence == 0 || l_nSequence == a_pCreature->m_nPathSequence) {
                    a_pCreature->StopPath();
                    l_nPoints = 0;
                } else {
                    l_bUpdateMotion = true;
                }
            }
            if (l_bUpdateMotion && l_nPoints > 0) {
                // A rate switches the fixed-speed mode on, and a record without one does not
                // switch it off here. The multiplier, however, falls back to 1 when no rate came.
                a_pCreature->m_bFixedSpeedMode = (l_bHasRate != 0 || a_pCreature->m_bFixedSpeedMode != 0) ? 1 : 0;
                a_pCreature->m_fSpeedMultiplier = l_bHasRate != 0 ? l_fRate : 1.0f;
            }

            // Path or placement.
            if (l_bMovingNew) {
                if (l_nPoints > 0 && (l_nMask & 0x4) != 0 && !a_update.m_aPoints.empty()) {
                    // The last way point is the destination of the walk.
                    const Vector& r_vLast = a_update.m_aPoints.back();
                    if (a_pCreature->m_bHasDestination != 0 && HorizontalDistance(a_pCreature->m_vDestination, r_vLast) <= 0.001f &&
                        HorizontalDistance(a_pCreature->m_vPosition, r_vLast) <= 0.001f) {
                        // The creature already stands at the new destination, which is also its
                        // old one, so it takes its looping animation instead of a path without
                        // length.
                        a_pCreature->PlayAnimation(a_pCreature->m_nLoopingAnimation);
                    } else {
                        // The way points are taken over from where the client shows the creature;
                        // those of a stale walk change nothing.
                        if (!l_bStaleWalk && a_update.m_aPoints.size() <= UINT16_MAX) {
                            a_pCreature->m_nPathSequence = l_nSequence;
                            a_pCreature->m_bHasDestination = 1;
                            a_pCreature->m_vDestination = r_vLast;
                        }
                        CQDCCreature::CWayPointUpdate l_way;
                        l_way.m_nPointCount = static_cast<uint32_t>(a_update.m_aPoints.size());
                        // Borrowed from the update record, not copied: l_way is good just as long
                        // as the record, which is a local of HandleCreatureUpdate.
                        l_way.m_pPoints = a_update.m_aPoints.data();
                        l_way.m_nPointsGiven = a_update.m_aPoints.size();
                        l_way.m_nSequence = l_nSequence;
                        l_way.m_vServerPosition = l_vPosition;
                        a_pCreature->StoreNewWayPoints(l_way);
                    }
                    // A walk that names no facing target also ends the one the creature had, even
                    // without the facing bit.
                    if (a_update.m_oidFacingTarget == QD_OBJECT_INVALID) {
                        a_pCreature->m_oidFacingTarget = QD_OBJECT_INVALID;
                    }
                }
            } else if (!(a_pCreature->m_bFixedSpeedMode != 0 && l_nSequence != 0 && l_nSequence != a_pCreature->m_nPathSequence)) {
                // The height comes from the area's walk surfaces.
                Vector l_vPlaced = l_vPosition;
                // Without an area there are no surfaces to ask, and the received height stands.
                if (a_pCreature->GetArea() != nullptr) {
                    CQDCCreature::ComputeZValue(a_pCreature->GetArea(), l_vPlaced, l_vPosition.z, nullptr);
                }
                // Compared with the last position received, not with where the creature is shown,
                // so a server that repeats one position does not stop the path again and again.
                if ((l_nMask & 0x1) != 0 && Distance(l_vPosition, a_pCreature->m_vLastReceivedPosition) > 0.0001f) {
                    a_pCreature->m_vLastReceivedPosition = l_vPosition;
                    a_pCreature->StopPath();
                }
                // The distance picks the way of placing. At 2.5 the creature is moved over by the
                // correction; at 6, or within 0.0001, it is set on the spot. Without a position
                // bit the position is the creature's own, so it is set where it stands, with its
                // height worked out anew.
                const float l_fAway = Distance(a_pCreature->m_vPosition, l_vPosition);
                if ((l_nMask & 0x1) != 0 && l_fAway > 0.0001f && l_fAway < 4.0f) {
                    // A creature near the new position is not moved at once: it steps there over
                    // the correction time.
                    a_pCreature->m_vPathPosition = l_vPlaced;
                    a_pCreature->StartPositionCorrection();
                }
                if (!(l_fAway > 0.0001f && l_fAway < 4.0f)) {
                    a_pCreature->SetPosition(l_vPlaced);
                    a_pCreature->m_vPathPosition = l_vPlaced;
                    if ((l_nMask & 0x2) != 0) {
                        Vector l_vNormal = l_vFacing;
                        l_vNormal.Normalize();
                        a_pCreature->SetOrientation(l_vNormal);
                    }
                }
            }
        }
    }

    // Life and action.
    if ((l_nMask & 0x40) != 0 && a_pCreature != nullptr) {
        // Zero flags stand for a dead creature. It enters the pick list unless it is a player's
        // character or has m_bDeadSelectable set; other flags take it out. The block of bit 0x1000
        // makes the same choice again, because it can change m_bDeadSelectable after this point,
        // so the two must be kept in step.
        if (a_update.m_nLifeFlags == 0) {
            // A player's dead character stays out of the pick list: it is raised, not looted.
            if (m_pApp->FindPlayerByServerId(a_oidCreature) == nullptr && a_pCreature->m_bDeadSelectable == 0) {
                m_pApp->AddPickObject(a_oidCreature);
            }
            a_pCreature->UpdateCombatAnimation(0, 0);
        } else {
            m_pApp->RemovePickObject(a_oidCreature);
        }
        // The 0x1000 block below reads this stored word, so a record with both bits is judged by
        // the new flags.
        a_pCreature->m_nStanceWord = a_update.m_nLifeFlags;
        a_pCreature->m_nStanceByte = a_update.m_nActionKind;
        a_pCreature->m_nModeWord = a_update.m_nActionValue;
        a_pCreature->m_oidStanceTarget = a_update.m_oidActionTarget;
        a_pCreature->m_nActionData = a_update.m_nActionData;
        // The byte is the creature's reaction towards the player's creature.
        a_pCreature->m_nReactionByte = a_update.m_nActionData;
        a_pCreature->m_bReactionReceived = 1;
        a_pCreature->m_bCombatMode = a_update.m_bCombatMode;
        if (a_update.m_bCombatMode != 0) {
            // Uses the stance byte stored above, so it must not move ahead of that assignment.
            a_pCreature->UpdateCombatAnimation(a_pCreature->m_nStanceByte, 1);
        }
        // A player's character shows its reaction towards the player in the player list.
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        if (a_pCreature->m_bDestroyed == 0 && l_pGui != nullptr && l_pGui->m_pPvpPanel != nullptr) {
            if (const CQDCPlayer* l_pPlayer = m_pApp->FindPlayerByServerId(a_oidCreature)) {
                l_pGui->m_pPvpPanel->ShowReaction(l_pPlayer, a_update.m_nActionData);
            }
        }
    }
    if ((l_nMask & 0x40) != 0) {
        // The mode entries follow life and combat, the attack and emote entries the action state.
        if (CPanelQuickBar* l_pQuickBar = m_pApp->GetQuickBar()) {
            l_pQuickBar->RefreshModes();
            l_pQuickBar->RefreshAttackIcons();
            l_pQuickBar->RefreshEmotes();
        }
    }
    // Stands before the null test because the panels also list creatures the client does not hold.
    // It must also precede the 0x40000 block, which reads back the area this call stores in the
    // party entry.
    ApplyCreatureUpdatePanels(a_oidCreature, a_update);
    if (a_pCreature == nullptr) {
        // The rest keeps the creature itself; an unknown one has nothing to keep it in.
        return;
    }
    if ((l_nMask & 0x100) != 0) {
        a_pCreature->m_fWalkSpeed = a_update.m_aMovementRates[0];
        a_pCreature->m_fRunSpeed = a_update.m_aMovementRates[1];
        // A creature that runs slower than that runs with its walk animations.
        a_pCreature->SetInjuredRun(a_update.m_aMovementRates[1] < 2000.0f ? 1 : 0);
    }
    if ((l_nMask & 0x40000) != 0) {
        // A party member's area is the one its entry just took; any other creature stands in the
        // area the client holds it in.
        CPanelPartyBar* l_pBar = m_pApp->GetPartyBar();
        if (const CPartyMemberEntry* l_pEntry = l_pBar != nullptr ? l_pBar->FindMember(a_oidCreature) : nullptr) {
            a_pCreature->m_oidArea = l_pEntry->m_oidArea;
        } else if (a_pCreature->GetArea() != nullptr) {
            a_pCreature->m_oidArea = a_pCreature->GetArea()->m_idSelf;
        }
    }
    CQDCCreatureStats* l_pStats = a_pCreature->GetStats();
    if ((l_nMask & 0x400) != 0) {
        l_pStats->m_nCurrentHitPoints = a_update.m_aHitPoints[0];
        l_pStats->m_nBaseHitPoints = a_update.m_aHitPoints[1];
        l_pStats->m_nTemporaryHitPoints = a_update.m_aHitPoints[2];
        l_pStats->m_nMaxHitPoints = a_update.m_aHitPoints[3];
        if (CPanelCharacterSheet* l_pSheet = SheetShowing(m_pApp, a_oidCreature)) {
            l_pSheet->RefreshIfCharacterPage(a_oidCreature);
        }
    }
    if ((l_nMask & 0x4000) != 0) {
        // Made with the first such record and then kept, later ones overwriting it.
        // HandleObjectDelete looks at the master's association to learn whether the player
        // controls it.
        if (a_pCreature->m_pAssociation == nullptr) {
            a_pCreature->m_pAssociation = std::make_unique<CQDCAssociation>();
        }
        CQDCAssociation& r_association = *a_pCreature->m_pAssociation;
        r_association.m_bFlag1 = a_update.m_abAssociation[0];
        r_association.m_bFlag2 = a_update.m_abAssociation[1];
        r_association.m_bFlag3 = a_update.m_abAssociation[2];
        r_association.m_bPartyLeader = a_update.m_abAssociation[3];
        r_association.m_bHasController = a_update.m_bHasController;
        // Without a controller the former id and name stay in place, so m_bHasController must be
        // tested before they are used.
        if (a_update.m_bHasController != 0) {
            r_association.m_oidController = a_update.m_oidController;
            r_association.m_sControllerFirstName = a_update.m_sControllerFirstName;
        }
        // The player's own invitation turns the party buttons into accept, reject and ignore at once.
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        if (a_oidCreature == m_pApp->GetPlayerCreatureId() && l_pGui != nullptr && l_pGui->m_pPvpPanel != nullptr) {
            l_pGui->m_pPvpPanel->OnInvitationStateChanged();
        }
    }
    if ((l_nMask & 0x8000) != 0) {
        // Packs the three flags into the relation byte: 0x01 hostile, 0x02 friendly, 0x10
        // override. Friendly with an override gives 0x12.
        const uint8_t l_nBits = static_cast<uint8_t>((a_update.m_bHostile != 0 ? 0x01 : 0) |
                                                     (a_update.m_bFriendly != 0 ? 0x02 : 0) |
                                                     (a_update.m_bRelationOverride != 0 ? 0x10 : 0));
        CQDCRelation* l_pRelation = a_pCreature->FindRelation(l_oidPlayer);
        if (a_oidCreature == l_oidPlayer) {
            if (l_pRelation == nullptr) {
                a_pCreature->m_aRelations.push_back(CQDCRelation{l_oidPlayer, 0});
                // Taken after push_back, since adding an entry may move the ones already there.
                l_pRelation = &a_pCreature->m_aRelations.back();
            }
            // 0xEC clears exactly the three bits 0x01, 0x02 and 0x10 and keeps the others. Towards
            // itself the player's creature gets both low bits whatever the record says, and just
            // the override is taken over: 0x21 without an override becomes 0x20 and then 0x23.
            l_pRelation->m_nFlags = static_cast<uint8_t>((l_pRelation->m_nFlags & 0xEC) | 0x03 | (l_nBits & 0x10));
            a_pCreature->m_nAppliedRelation = l_pRelation->m_nFlags;
        } else if (l_pRelation != nullptr) {
            l_pRelation->m_nFlags = static_cast<uint8_t>((l_pRelation->m_nFlags & 0xEC) | l_nBits);
        } else {
            // There is no relation to the player's creature yet, so the list is emptied and the
            // new entry stands alone. While no player's creature is known it stays empty.
            a_pCreature->m_aRelations.clear();
            if (l_oidPlayer != QD_OBJECT_INVALID) {
                a_pCreature->m_aRelations.push_back(CQDCRelation{l_oidPlayer, l_nBits});
            }
        }
    }
    if ((l_nMask & 0x20000) != 0) {
        for (const StatusFeedback& r_entry : kStatusFeedback) {
            // Compared with the state kept from the last update, so just a change is reported.
            // Flags of 0x0402 have bits 1 and 10 set; on a creature with these flags clear they
            // bring the messages 85 and 231, in that order.
            const int32_t l_bOn = (a_update.m_nStatusFlags >> r_entry.m_nBit) & 1;
            if (l_bOn != a_pCreature->m_abStatusFlags[r_entry.m_nBit]) {
                // The line names the creature whose state turned.
                auto* l_pParameters = new CQDFeedbackMessage();
                l_pParameters->SetObjectID(0, a_oidCreature);
                m_pApp->AddFeedbackMessage(l_bOn != 0 ? r_entry.m_nOn : r_entry.m_nOff, l_pParameters, CTavString());
                a_pCreature->m_abStatusFlags[r_entry.m_nBit] = l_bOn;
            }
        }
        // Bit 1 is the invisibility. It is handed over with each such record, changed or not.
        a_pCreature->SetInvisible((a_update.m_nStatusFlags >> 1) & 1);
        // The action-mode flags mirror the same bits, one flag a bit from the first: the radial
        // menus' mode captions and the statistics' mode bonuses read them.
        for (int32_t i = 0; i < CQDCCreature::kActionModes; ++i) {
            a_pCreature->m_abActionModes[i] = (a_update.m_nStatusFlags >> i) & 1;
        }
    }
    if ((l_nMask & 0x800) != 0) {
        l_pStats->m_nStatisticsByte = a_update.m_nStatisticsByte;
    }
    if ((l_nMask & 0x1000) != 0) {
        l_pStats->m_nRace = a_update.m_nRace;
        // These two texts are the subrace and deity: taken as names, they would blank the names.
        l_pStats->m_sSubRace = a_update.m_sCharacterFirstName;
        l_pStats->m_sDeity = a_update.m_sCharacterLastName;
        l_pStats->m_nGender = a_update.m_nGender;
        // The alignment values arrive signed in 16 bits and are held to 0 to 100 before they are
        // cut to a byte: -5 gives 0 and 130 gives 100. A bare cast would turn -5 into 251.
        auto l_clamp = [](int16_t a_nValue) {
            return static_cast<uint8_t>(a_nValue < 0 ? 0 : (a_nValue > 100 ? 100 : a_nValue));
        };
        l_pStats->m_nGoodEvil = l_clamp(a_update.m_nGoodEvil);
        l_pStats->m_nLawfulChaotic = l_clamp(a_update.m_nLawfulChaotic);
        ++a_pCreature->m_nAppearanceRebuilds;
        a_pCreature->m_bDeadSelectable = a_update.m_bDeadSelectable;
        a_pCreature->m_bLootable = a_update.m_bLootable;
        if (a_pCreature->m_bDeadSelectable != 0) {
            m_pApp->RemovePickObject(a_oidCreature);
        } else if (a_pCreature->m_nStanceWord == 0 && m_pApp->FindPlayerByServerId(a_oidCreature) == nullptr) {
            m_pApp->AddPickObject(a_oidCreature);
        }
        // A count beyond the class slots is read whole; the slots keep what fits.
        const size_t l_nKept = std::min<size_t>(a_update.m_aClasses.size(), CQDCCreatureStats::kClassSlots);
        // The number kept, not the number received, so that the count does not reach beyond the
        // filled slots.
        l_pStats->m_nNumClasses = static_cast<uint8_t>(l_nKept);
        for (size_t i = 0; i < l_nKept; ++i) {
            const CQDCCreatureClassUpdate& r_class = a_update.m_aClasses[i];
            CQDCClassSlot& r_slot = l_pStats->m_ClassInfo[i];
            r_slot.m_nClass = r_class.m_nClass;
            r_slot.m_nLevel = r_class.m_nLevel;
            // The school is written just for class 10 and the domains just for class 2. In a slot
            // of another class these fields are left as they were, so the class must be looked at
            // first.
            if (r_class.m_nClass == 10) {
                r_slot.m_nSchool = r_class.m_nSchool;
            }
            if (r_class.m_nClass == 2) {
                r_slot.m_nDomain1 = r_class.m_nDomain1;
                r_slot.m_nDomain2 = r_class.m_nDomain2;
            }
        }
        if (CPanelCharacterSheet* l_pSheet = SheetShowing(m_pApp, a_oidCreature)) {
            l_pSheet->ShowCreature(a_oidCreature);
        }
    }
    if ((l_nMask & 0x2000) != 0) {
        a_pCreature->m_oidMaster = a_update.m_oidMaster;
        a_pCreature->m_nAssociateType = a_update.m_nAssociateType;
        // Links the other direction as well, if the client already knows the master. Type 2 makes
        // this creature its familiar and type 3 its companion; other types set no link.
        if (CQDCCreature* l_pMaster = m_pApp->GetClientCreature(a_update.m_oidMaster)) {
            if (a_update.m_nAssociateType == 2) {
                l_pMaster->SetFamiliar(a_oidCreature);
            } else if (a_update.m_nAssociateType == 3) {
                l_pMaster->SetCompanion(a_oidCreature);
            }
        }
        // These flags speak of a familiar or companion this creature has, not of what it is. A
        // cleared flag also drops the stored id, so a stale one is not followed.
        a_pCreature->m_bHasFamiliar = a_update.m_bHasFamiliar;
        a_pCreature->m_bHasCompanion = a_update.m_bHasCompanion;
        if (a_pCreature->m_bHasFamiliar == 0) {
            a_pCreature->m_oidFamiliar = QD_OBJECT_INVALID;
        }
        if (a_pCreature->m_bHasCompanion == 0) {
            a_pCreature->m_oidCompanion = QD_OBJECT_INVALID;
        }
        // The familiar's entries follow whether the player's creature has one.
        CPanelQuickBar* l_pQuickBar = m_pApp->GetQuickBar();
        if (l_pQuickBar != nullptr && a_oidCreature == m_pApp->GetPlayerCreatureId()) {
            l_pQuickBar->RefreshFamiliar();
        }
    }
    // A creature of the shown area is drawn in its scene, whatever took its model out. One the
    // server removed is left out: its model left the scene when its fade ended.
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pShown = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    Scene* l_pScene = l_pShown != nullptr ? l_pShown->GetLoadedScene() : nullptr;
    // The area id may just have been changed by the 0x40000 block, so this test has to come after
    // it. A party member in another area is thereby not drawn in the scene shown.
    if (l_pScene != nullptr && a_pCreature->m_bDestroyed == 0 && a_pCreature->m_oidArea == l_pShown->m_idSelf) {
        Gob* l_pBody = a_pCreature->GetPartObject(CQDCObject::kWholeModel, 0);
        // A creature without a body model has nothing to draw, and one already in this scene is
        // not set into it again.
        if (l_pBody != nullptr && l_pBody->GetScene() != l_pScene) {
            a_pCreature->SetScene(l_pScene);
        }
    }
}

// Hands the record to the party bar, the area map and the player list, one mask bit at a time. The
// member is added before the other calls, so that a creature named for the first time already has
// its entry when state, area, hit points and names arrive.
void CQDCMessage::ApplyCreatureUpdatePanels(uint32_t a_oidCreature, const CQDCCreatureUpdate& a_update)
{
    // A party member's entry follows the update whether or not the client knows its creature: a
    // member in another area is listed all the same.
    const uint32_t l_nMask = a_update.m_nMask;
    CPanelPartyBar* l_pBar = m_pApp->GetPartyBar();
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pBar != nullptr) {
        // The server names the members of the player's party: a name makes the creature one.
        if ((l_nMask & 0x10000) != 0) {
            CQDCCreature* l_pKnown = m_pApp->GetClientCreature(a_oidCreature);
            l_pBar->AddPartyMember(a_oidCreature, l_pKnown);
            if (l_pKnown != nullptr) {
                l_pBar->Refresh(m_pApp);
            }
        }
        if ((l_nMask & 0x40) != 0) {
            l_pBar->SetMemberState(a_oidCreature, a_update.m_nLifeFlags, a_update.m_nActionKind,
                                   a_update.m_nActionValue, a_update.m_oidActionTarget, a_update.m_nActionData);
        }
        if ((l_nMask & 0x40000) != 0) {
            l_pBar->SetMemberArea(a_oidCreature, a_update.m_oidArea);
        }
        if ((l_nMask & 0x200) != 0) {
            l_pBar->SetMemberMapPosition(a_oidCreature, static_cast<float>(a_update.m_aMapPosition[0]),
                                         static_cast<float>(a_update.m_aMapPosition[1]), 0.0f);
        }
        if ((l_nMask & 0x400) != 0) {
            // The temporary points count on top of the current ones: 20 current and 5 temporary of
            // a maximum of 30 are shown as 25 of 30.
            l_pBar->SetHitPoints(a_oidCreature, a_update.m_aHitPoints[0] + a_update.m_aHitPoints[2],
                                 a_update.m_aHitPoints[3]);
        }
        if ((l_nMask & 0x10000) != 0) {
            l_pBar->SetNames(a_oidCreature, a_update.m_sFirstName, a_update.m_sLastName);
        }
        if ((l_nMask & 0x4000) != 0) {
            l_pBar->SetLeader(a_oidCreature, a_update.m_abAssociation[3], a_update.m_abAssociation[2]);
            l_pBar->SetDiseased(a_oidCreature, a_update.m_bDiseased);
            l_pBar->SetPoisoned(a_oidCreature, a_update.m_bPoisoned);
        }
        if ((l_nMask & 0x2000) != 0) {
            l_pBar->SetMemberMaster(a_oidCreature, a_update.m_oidMaster, a_update.m_nAssociateType);
        }
    }
    if ((l_nMask & 0x200) != 0 && l_pGui != nullptr) {
        // The area map draws the members' pins again.
        l_pGui->m_nRefreshFlags |= 0x4;
    }
    if ((l_nMask & 0x4000) != 0 && l_pGui != nullptr) {
        // Party and controller change what the player list offers for this character.
        l_pGui->RefreshPlayerList();
    }
}
