// The trap, door and placeable radial menus: which entries show for the object's state and the
// player's skills, and the request each entry sends.
#include "clientcontrol/objectradialpopup.h"

#include "clientapp/qdclientapp.h"
#include "clientcontrol/spellradialpopup.h"
#include "clienthud/portraits.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "lumarin/gob.h"

namespace objectradialpopup_cpp {

// The value m_oidMaster holds when a creature has no master. The door and placeable menus also
// carry it in m_oidObject from construction until Fill stores a real id, so their handlers are
// only meaningful after Fill.
constexpr uint32_t kNoObject = 0x7f000000;
constexpr const char* kPortraitModel = "CTL_RA_PORTRAIT";
constexpr int kPortraitSize = 3;
constexpr int32_t kCentreFrameKind = 2;
constexpr uint16_t kSkillOpenLock = 9;
constexpr uint8_t kCommandToggleLock = 44;
// Kind 7 and kind 8 are not interchangeable. PlayerIsSelfDirected accepts both, while IsGameMaster
// accepts only 8, so a game master with a master and kind 7 gets the "use" entry but none of the
// game master entries.
constexpr uint32_t kAssociateDominatedSelf = 7;
constexpr uint32_t kAssociateAsNone = 8;
// The entries the menus share.
constexpr int32_t kEntryExamine = 0;
// These positions are shared by the door and placeable menus only. The trap menu numbers its
// entries on its own: position 2 is "open or use" here but disarm there, so the constants must not
// be used across the two.
constexpr int32_t kEntryCast = 1;
constexpr int32_t kEntryOpenOrUse = 2;
constexpr int32_t kEntryTrap = 3;
constexpr int32_t kEntryBash = 5;
constexpr int32_t kEntryLock = 6;
constexpr int32_t kEntryGameMaster = 7;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// Null when there is no client app. The senders in these menus test the result and drop the
// request silently, so choosing an entry without a connection object does nothing.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// A game master who plays no associate (or one that counts as none).
bool IsGameMaster()
{
    CQDClientApp* l_pApp = App();
    // The client flag is tested first, and only then does the associate state matter. A game
    // master client with no player creature at all still counts as a game master, because the null
    // test below answers true.
    if (l_pApp == nullptr || l_pApp->IsDungeonMasterClient() == 0) {
        return false;
    }
    const CQDCCreature* l_pPlayer = Player();
    return l_pPlayer == nullptr || l_pPlayer->m_oidMaster == kNoObject ||
           l_pPlayer->m_nAssociateType == kAssociateAsNone;
}

// False also covers a missing player creature or missing stats. The menus therefore switch skill
// entries off rather than offer them when the skill cannot be looked up.
bool PlayerCanUseSkill(uint16_t a_nSkill)
{
    CQDCCreature* l_pPlayer = Player();
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    return l_pStats != nullptr && l_pStats->IsSkillUsable(a_nSkill);
}

// The player's creature acts for itself: no master, or an associate kind that leaves it its will.
bool PlayerIsSelfDirected()
{
    // A missing creature answers false here, the opposite of IsGameMaster. Without a player
    // creature the placeable menu gets no "use" entry.
    const CQDCCreature* l_pPlayer = Player();
    if (l_pPlayer == nullptr) {
        return false;
    }
    return l_pPlayer->m_oidMaster == kNoObject || l_pPlayer->m_nAssociateType == kAssociateDominatedSelf ||
           l_pPlayer->m_nAssociateType == kAssociateAsNone;
}

// The trap's recoverable flag of whatever carries it; 1 (nothing to disable) for an unknown id.
int32_t TrapRecoverable(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return 1;
    }
    if (const CQDCPlaceable* l_pPlaceable = l_pApp->GetClientPlaceable(a_oidObject)) {
        return l_pPlaceable->m_trap.m_bFlag5;
    }
    if (const CQDCDoor* l_pDoor = l_pApp->GetClientDoor(a_oidObject)) {
        return l_pDoor->m_trap.m_bFlag5;
    }
    if (const CQDCTrigger* l_pTrigger = l_pApp->GetClientTrigger(a_oidObject)) {
        return l_pTrigger->m_nTrapValue2;
    }
    return 1;
}

// The door and placeable menus both build their spell submenu here and differ in the position they
// pass: the door gives the zero vector, the placeable its own position. The caller receives a
// newly allocated menu with auto-delete switched on.
CPanelRadialMenu* NewSpellPopup(const Vector& a_vPosition, uint32_t a_oidTarget)
{
    auto* l_pPopup = new CQDSpellRadialPopup(a_vPosition, a_oidTarget, nullptr, 1);
    l_pPopup->SetAutoDelete(1);
    return l_pPopup;
}

// The bash entry's attack: alone, or with the selected party members.
void Attack(uint32_t a_oidObject)
{
    if (CQDCCreature* l_pPlayer = Player()) {
        l_pPlayer->RequestInput2(a_oidObject);
    }
}

void SendGameMasterLock(uint32_t a_oidObject)
{
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendDungeonMasterObjectCommand(kCommandToggleLock, a_oidObject);
    }
}

// Needs only the id, so examining does not depend on the object still being known to the client
// when the entry is chosen.
void SendExamine(uint32_t a_oidObject)
{
    if (CQDCMessage* l_pMessage = Message()) {
        l_pMessage->SendInputMinor5(a_oidObject);
    }
}

}  // namespace objectradialpopup_cpp

namespace orp = objectradialpopup_cpp;

// Replaces the centre of a menu with the object's portrait. Each early return leaves the centre as
// it was, so an object without a portrait, or a model that cannot be made, costs only the picture
// and not the menu.
void SetObjectPortraitCentre(CPanelRadialMenu& r_menu, const CQDCObject& a_object)
{
    const CResRef l_cPortrait = a_object.GetPortraitResRef(orp::kPortraitSize);
    if (l_cPortrait.IsEmpty()) {
        return;
    }
    Gob* l_pModel = NewGob(orp::kPortraitModel, "", nullptr);
    if (l_pModel == nullptr) {
        return;
    }
    // The texture is put on the model before the model is handed to the menu, so the centre never
    // receives a frame without its portrait.
    SetPortraitTexture(l_pModel, l_cPortrait);
    r_menu.SetCenterModel(l_pModel, orp::kCentreFrameKind);
}

// ---------------------------------------------------------------------------------------------
// Trap

CQDTrapRadialPopup::CQDTrapRadialPopup(uint32_t a_oidObject) : m_oidObject(a_oidObject)
{
    SetAutoDelete(1);
    // The four player entries share one handler. The last argument of each is the action number
    // that comes back as a_nAction, so adding a player action needs a new value here but no new
    // method.
    SetEntryStrRef(4, "IR_FLG_TRAP", 1472, Select(this, &CQDTrapRadialPopup::OnTrapAction), kActionFlag);
    SetEntryStrRef(6, "IR_REC_TRAP", 1473, Select(this, &CQDTrapRadialPopup::OnTrapAction), kActionRecover);
    SetEntryStrRef(2, "IR_DIS_TRAP", 1471, Select(this, &CQDTrapRadialPopup::OnTrapAction), kActionDisarm);
    SetEntryStrRef(0, "IR_EXAMINE", 549, Select(this, &CQDTrapRadialPopup::OnTrapAction), kActionExamine);
    const bool l_bGameMaster = orp::IsGameMaster();
    if (l_bGameMaster) {
        // The game master entries carry the command number itself as their value, and
        // OnGameMasterCommand forwards it unchanged. They sit at positions 7 and 1, clear of the
        // player entries at 4, 6, 2 and 0.
        SetEntryStrRef(7, "IR_DIS_TRAP", 6906, Select(this, &CQDTrapRadialPopup::OnGameMasterCommand),
                       kCommandDisarmTrap);
        SetEntryStrRef(1, "IR_DIS_TRAP", 6907, Select(this, &CQDTrapRadialPopup::OnGameMasterCommand),
                       kCommandTriggerTrap);
    }
    // Two separate reasons turn the player entries off. A player loses them without the disarm
    // skill. A game master's skill is not asked about; there they go only when the id names a
    // trigger that carries no trap, so for a trapped door or placeable the lookup gives null and
    // they stay.
    bool l_bPlayerEntriesOff = false;
    if (!l_bGameMaster) {
        l_bPlayerEntriesOff = !orp::PlayerCanUseSkill(kSkillDisarmTrap);
    } else {
        CQDClientApp* l_pApp = orp::App();
        const CQDCTrigger* l_pTrigger = l_pApp != nullptr ? l_pApp->GetClientTrigger(m_oidObject) : nullptr;
        l_bPlayerEntriesOff = l_pTrigger != nullptr && l_pTrigger->m_bTrap == 0;
    }
    if (l_bPlayerEntriesOff) {
        // Examine goes as well, since position 0 is in the list: in this menu it is sent as a use
        // of the disarm skill like the other three.
        for (int32_t l_nEntry : {4, 6, 2, 0}) {
            DisableEntry(l_nEntry);
        }
    }
    // Runs after the general switch-off and affects only the recover entry. A player who may
    // disarm but meets a trap whose flag is 0 keeps flag, disarm and examine.
    if (!l_bGameMaster && orp::TrapRecoverable(m_oidObject) == 0) {
        DisableEntry(6);
    }
}

// The action number travels as the sub-skill of the disarm skill. The cast to uint8_t means action
// values must stay within 0 to 255. The position is sent as zero, so the object id identifies the
// target.
void CQDTrapRadialPopup::OnTrapAction(int32_t a_nAction)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendUseSkill(kSkillDisarmTrap, static_cast<uint8_t>(a_nAction), m_oidObject,
                                 Vector{0.0f, 0.0f, 0.0f});
    }
}

// The value set on the entry is the command byte, which is why the constants given to the
// constructor must fit in eight bits.
void CQDTrapRadialPopup::OnGameMasterCommand(int32_t a_nMinor)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendDungeonMasterObjectCommand(static_cast<uint8_t>(a_nMinor), m_oidObject);
    }
}

// ---------------------------------------------------------------------------------------------
// Door

CQDDoorRadialPopup::CQDDoorRadialPopup() : m_oidObject(orp::kNoObject)
{
    SetAutoDelete(1);
}

// Builds the whole menu from the door's state at this moment and shows it. Handlers run later and
// work from the stored id, so a door that changes while the menu is open does not change the
// entries or their labels.
void CQDDoorRadialPopup::Fill(CQDCDoor* a_pDoor)
{
    if (a_pDoor == nullptr) {
        // A null door makes the menu destroy itself. The menu must therefore be created with new,
        // and a caller that may have passed null must not touch the pointer after Fill returns.
        delete this;
        return;
    }
    m_oidObject = a_pDoor->m_idSelf;
    const bool l_bClosed = a_pDoor->GetOpenState() == 0;
    const bool l_bLocked = a_pDoor->m_bLocked != 0;
    const uint16_t l_nAnimation = a_pDoor->GetAnimation();

    // Entries are set first and disabled afterwards throughout this method. Keep that order when
    // adding one, so that the last word on an entry is the state test and not its setup.
    SetEntryStrRef(orp::kEntryBash, "IR_BASH", 946, Select(this, &CQDDoorRadialPopup::OnBash), 0);
    if (!l_bClosed) {
        DisableEntry(orp::kEntryBash);
    }
    SetSubmenuEntryStrRef(orp::kEntryTrap, "IR_TRAP", 556, Builder(this, &CQDDoorRadialPopup::NewTrapMenu), 0);
    // The trap submenu needs three things at once: a detected trap, a usable disarm skill and a
    // closed door. An undetected trap gives the same disabled entry as no trap, so the menu does
    // not reveal it.
    if (a_pDoor->m_trap.m_bDetected == 0 || !orp::PlayerCanUseSkill(CQDTrapRadialPopup::kSkillDisarmTrap) ||
        !l_bClosed) {
        DisableEntry(orp::kEntryTrap);
    }
    // A locked door offers picking whether or not it is lockable. An unlocked door offers locking
    // only when it is lockable, and one that is neither gets no lock entry set at all.
    if (l_bLocked) {
        SetEntryStrRef(orp::kEntryLock, "IR_PICKLOCK", 948, Select(this, &CQDDoorRadialPopup::OnPickLock), 0);
    } else if (a_pDoor->m_bLockable != 0) {
        SetEntryStrRef(orp::kEntryLock, "IR_LOCK", 947, Select(this, &CQDDoorRadialPopup::OnLock), 0);
    }
    if (!l_bClosed) {
        DisableEntry(orp::kEntryLock);
    }
    // Four animation values count as open or opening, the fourth being the one after
    // kAnimationOpening1. They change only the label, 1466 instead of 744; both labels lead to
    // OnOpenClose, which sends the same use request.
    const bool l_bOpenOrOpening = l_nAnimation == CQDCDoor::kAnimationOpen1 || l_nAnimation == CQDCDoor::kAnimationOpen2 ||
                                  l_nAnimation == CQDCDoor::kAnimationOpening1 ||
                                  l_nAnimation == CQDCDoor::kAnimationOpening1 + 1;
    SetEntryStrRef(orp::kEntryOpenOrUse, "IR_OPEN", l_bOpenOrOpening ? 1466 : 744,
                   Select(this, &CQDDoorRadialPopup::OnOpenClose), 0);
    if (orp::IsGameMaster()) {
        // The label follows the lock state but both branches use the same handler, because the
        // request is a toggle rather than separate lock and unlock commands.
        if (l_bLocked) {
            SetEntryStrRef(orp::kEntryGameMaster, "DM_OLOCK", 6844, Select(this, &CQDDoorRadialPopup::OnGameMasterLock),
                           0);
        } else {
            SetEntryStrRef(orp::kEntryGameMaster, "DM_LOCK", 6843, Select(this, &CQDDoorRadialPopup::OnGameMasterLock),
                           0);
        }
    }
    SetEntryStrRef(orp::kEntryExamine, "IR_EXAMINE", 549, Select(this, &CQDDoorRadialPopup::OnExamine), 0);
    SetSubmenuEntryStrRef(orp::kEntryCast, "IR_CAST", 557, Builder(this, &CQDDoorRadialPopup::NewSpellMenu), 0);
    if (!l_bClosed) {
        DisableEntry(orp::kEntryCast);
    }
    SetObjectPortraitCentre(*this, *a_pDoor);
    // Comes after all entries are set and starts at 1, so a destroyed door keeps exactly one of
    // them: examine, at position 0. Moving examine to another position would need this loop
    // changed too.
    if (l_nAnimation == CQDCDoor::kAnimationDestroyed) {
        for (int32_t l_nEntry = 1; l_nEntry < kEntries; ++l_nEntry) {
            DisableEntry(l_nEntry);
        }
    }
    PopupAtMouse();
}

CPanelRadialMenu* CQDDoorRadialPopup::NewTrapMenu(int32_t /*a_nValue*/)
{
    return new CQDTrapRadialPopup(m_oidObject);
}

// Passes the stored id without looking the door up, so unlike the placeable's builder it returns a
// menu even if the door has gone meanwhile.
CPanelRadialMenu* CQDDoorRadialPopup::NewSpellMenu(int32_t /*a_nValue*/)
{
    return orp::NewSpellPopup(Vector{0.0f, 0.0f, 0.0f}, m_oidObject);
}

void CQDDoorRadialPopup::OnBash(int32_t /*a_nValue*/)
{
    orp::Attack(m_oidObject);
}

void CQDDoorRadialPopup::OnPickLock(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendPickLock(m_oidObject);
    }
}

void CQDDoorRadialPopup::OnLock(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendLockObject(m_oidObject);
    }
}

void CQDDoorRadialPopup::OnOpenClose(int32_t /*a_nValue*/)
{
    // The door may have gone while the menu was open; then there is nothing to open.
    CQDClientApp* l_pApp = orp::App();
    if (CQDCDoor* l_pDoor = l_pApp != nullptr ? l_pApp->GetClientDoor(m_oidObject) : nullptr) {
        l_pDoor->RequestUse();
    }
}

void CQDDoorRadialPopup::OnGameMasterLock(int32_t /*a_nValue*/)
{
    // The door asks for itself; one the client no longer knows is asked about by its id.
    CQDClientApp* l_pApp = orp::App();
    if (CQDCDoor* l_pDoor = l_pApp != nullptr ? l_pApp->GetClientDoor(m_oidObject) : nullptr) {
        l_pDoor->RequestDungeonMasterCommand();
        return;
    }
    orp::SendGameMasterLock(m_oidObject);
}

void CQDDoorRadialPopup::OnExamine(int32_t /*a_nValue*/)
{
    orp::SendExamine(m_oidObject);
}

// ---------------------------------------------------------------------------------------------
// Placeable

CQDPlaceableRadialPopup::CQDPlaceableRadialPopup() : m_oidObject(orp::kNoObject)
{
    SetAutoDelete(1);
}

// Follows the same pattern as the door's Fill, including self-destruction on null, but has no open
// or closed state to consider. Bash, cast and examine are therefore offered whatever the
// placeable's flags say.
void CQDPlaceableRadialPopup::Fill(CQDCPlaceable* a_pPlaceable)
{
    if (a_pPlaceable == nullptr) {
        delete this;
        return;
    }
    m_oidObject = a_pPlaceable->m_idSelf;
    const bool l_bLocked = a_pPlaceable->IsLocked() != 0;
    const bool l_bLockable = a_pPlaceable->IsLockable() != 0;
    // The last flag of the placeable's add: static placeables cannot be used.
    const bool l_bUsable = a_pPlaceable->m_abFlags[CQDCPlaceable::kFlags - 1] != 0;

    SetEntryStrRef(orp::kEntryBash, "IR_BASH", 946, Select(this, &CQDPlaceableRadialPopup::OnBash), 0);
    SetSubmenuEntryStrRef(orp::kEntryTrap, "IR_TRAP", 556, Builder(this, &CQDPlaceableRadialPopup::NewTrapMenu), 0);
    if (a_pPlaceable->m_trap.m_bDetected == 0 || !orp::PlayerCanUseSkill(CQDTrapRadialPopup::kSkillDisarmTrap)) {
        DisableEntry(orp::kEntryTrap);
    }
    if (l_bLocked) {
        SetEntryStrRef(orp::kEntryLock, "IR_PICKLOCK", 948, Select(this, &CQDPlaceableRadialPopup::OnPickLock), 0);
    } else {
        SetEntryStrRef(orp::kEntryLock, "IR_LOCK", 947, Select(this, &CQDPlaceableRadialPopup::OnLock), 0);
    }
    if (orp::IsGameMaster()) {
        if (l_bLocked) {
            SetEntryStrRef(orp::kEntryGameMaster, "DM_OLOCK", 6844,
                           Select(this, &CQDPlaceableRadialPopup::OnGameMasterLock), 0);
        } else {
            SetEntryStrRef(orp::kEntryGameMaster, "DM_LOCK", 6843,
                           Select(this, &CQDPlaceableRadialPopup::OnGameMasterLock), 0);
        }
    }
    // The entry is left unset, not disabled, for a creature that does not act for itself.
    if (orp::PlayerIsSelfDirected()) {
        SetEntryStrRef(orp::kEntryOpenOrUse, "IR_USE", 554, Select(this, &CQDPlaceableRadialPopup::OnUse), 0);
    }
    SetEntryStrRef(orp::kEntryExamine, "IR_EXAMINE", 549, Select(this, &CQDPlaceableRadialPopup::OnExamine), 0);
    SetSubmenuEntryStrRef(orp::kEntryCast, "IR_CAST", 557, Builder(this, &CQDPlaceableRadialPopup::NewSpellMenu), 0);
    SetObjectPortraitCentre(*this, *a_pPlaceable);
    // The chain picks one case. An unusable placeable loses use, lock and the game master entry. A
    // usable one that is neither lockable nor locked loses only the lock entry. One that is locked
    // but not lockable passes this test, so picking it stays possible.
    if (!l_bUsable) {
        DisableEntry(orp::kEntryOpenOrUse);
        DisableEntry(orp::kEntryLock);
        DisableEntry(orp::kEntryGameMaster);
    } else if (!l_bLockable && !l_bLocked) {
        DisableEntry(orp::kEntryLock);
    } else if (!orp::PlayerCanUseSkill(orp::kSkillOpenLock)) {
        // Without the open-lock skill the lock toggle waits for someone who has it.
        DisableEntry(orp::kEntryGameMaster);
    }
    PopupAtMouse();
}

CPanelRadialMenu* CQDPlaceableRadialPopup::NewTrapMenu(int32_t /*a_nValue*/)
{
    return new CQDTrapRadialPopup(m_oidObject);
}

CPanelRadialMenu* CQDPlaceableRadialPopup::NewSpellMenu(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = orp::App();
    const CQDCPlaceable* l_pPlaceable = l_pApp != nullptr ? l_pApp->GetClientPlaceable(m_oidObject) : nullptr;
    // The position is read now, not at Fill, so the placeable must still exist. If it has gone the
    // builder returns null instead of a menu.
    if (l_pPlaceable == nullptr) {
        return nullptr;
    }
    return orp::NewSpellPopup(l_pPlaceable->m_vPosition, m_oidObject);
}

void CQDPlaceableRadialPopup::OnBash(int32_t /*a_nValue*/)
{
    orp::Attack(m_oidObject);
}

void CQDPlaceableRadialPopup::OnPickLock(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendPickLock(m_oidObject);
    }
}

void CQDPlaceableRadialPopup::OnLock(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendLockObject(m_oidObject);
    }
}

void CQDPlaceableRadialPopup::OnGameMasterLock(int32_t /*a_nValue*/)
{
    orp::SendGameMasterLock(m_oidObject);
}

void CQDPlaceableRadialPopup::OnUse(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = orp::Message()) {
        l_pMessage->SendInputMinor11(m_oidObject, 0, 0);
    }
}

void CQDPlaceableRadialPopup::OnExamine(int32_t /*a_nValue*/)
{
    orp::SendExamine(m_oidObject);
}
