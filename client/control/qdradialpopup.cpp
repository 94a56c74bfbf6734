// The creature radial popup: its subject, the choice of menu, the self menu, the creature entries,
// the social submenu and the callbacks of their entries.
#include "clientcontrol/qdradialpopup.h"

#include <string>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/usetarget.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelpartybar.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guiman.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/gob.h"
#include "tavbase/tlktable.h"

namespace qdradialpopup_cpp {

// The model that SetPortraitCentre loads for the middle of the menu and then retextures with the
// subject's portrait.
constexpr const char* kPortraitModel = "CTL_RA_PORTRAIT";
// The OK panel that refuses leaving or kicking in a game mode that keeps the party.
constexpr uint32_t kStrRefPartyLocked = 66735;
// Talk table row that starts the caption of the accept entry; SetAcceptEntry appends a space and
// the inviter's first name.
constexpr uint32_t kStrRefInvitation = 6386;
// In this game mode OnPartyCommand answers leave and kick with the OK panel and sends nothing.
constexpr int32_t kGameModeFixedParty = 1;
// The greeting of the social submenu (an emote row).
constexpr int32_t kEmoteGreet = 6;
// The skills of the creature entries: pick pocket and animal empathy, and the races that animal
// empathy works on.
constexpr uint16_t kSkillPickPocket = 13;
// Zero is a real skill number here, so it must not be tested as if it meant no skill.
constexpr uint16_t kSkillAnimalEmpathy = 0;
constexpr uint16_t kRaceAnimal = 8;
constexpr uint16_t kRaceBeast = 9;
constexpr uint16_t kRaceMagicalBeast = 19;
// Tested against the flags of the player's visibility list; a clear bit for the clicked creature
// disables the cast entry.
constexpr uint8_t kSeenBit = 0x01;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// Goes through the application, so a non-null result also proves that the application exists.
// Methods below rely on this and use App() untested once they hold a player creature.
CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// Gives kNoObject without an application, the same value that marks a popup without a subject;
// TargetIsPlayer has to keep the two apart.
uint32_t PlayerId()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : CQDRadialPopup::kNoObject;
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CQDGuiInGame* Hud()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
}

bool IsDungeonMaster()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
}

// A game master who plays no associate (or one that counts as none).
bool IsDungeonMasterInOwnRight()
{
    if (!IsDungeonMaster()) {
        return false;
    }
    const CQDCCreature* l_pPlayer = Player();
    // A game master without a creature counts as playing in their own right, so a null player
    // gives true here, unlike in the other helpers. One who plays a real associate gets false and
    // is offered the ordinary menus.
    return l_pPlayer == nullptr || l_pPlayer->m_nAssociateType == CQDRadialPopup::kAssociateNone ||
           l_pPlayer->m_nAssociateType == CQDRadialPopup::kAssociateAsNone;
}

CQDCCreature* Creature(uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientCreature(a_oidCreature) : nullptr;
}

// Asks the application's player list, not the creature, so it also works for an id whose creature
// the client does not hold.
bool IsPlayerCharacter(uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->FindPlayerByServerId(a_oidCreature) != nullptr;
}

// Flags 1 and 2 of a party record.
bool InParty(const CQDCAssociation* a_pRecord)
{
    // Accepts null, so records can be passed straight from a creature that may have none. Both
    // flags are needed; one alone does not count as being in the party.
    return a_pRecord != nullptr && a_pRecord->m_bFlag1 != 0 && a_pRecord->m_bFlag2 != 0;
}

// Creates the separate menu a builder hands back. Auto-delete is set before anyone sees it, as the
// popup keeps no pointer through which it could free the menu later.
CPanelRadialMenu* NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

}  // namespace qdradialpopup_cpp

namespace rp = qdradialpopup_cpp;

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

CQDRadialPopup::CQDRadialPopup(CQDCObject* a_pObject, float a_fX, float a_fY, float a_fZ)
    : m_vPosition{a_fX, a_fY, a_fZ}
{
    // A null object leaves the subject fields at their defaults, yet the popup is still set to
    // delete itself.
    if (a_pObject != nullptr) {
        m_oidTarget = a_pObject->m_idSelf;
        // Master, associate type and states are copied at the click, so the choice of menu works
        // from this snapshot even if the creature changes or goes away. An object that is no
        // creature supplies just its id and portrait.
        if (CQDCCreature* l_pCreature = a_pObject->AsClientCreature()) {
            m_oidMaster = l_pCreature->m_oidMaster;
            m_nAssociateType = l_pCreature->m_nAssociateType;
            m_nFirstState = l_pCreature->m_nStanceByte;
            m_oidStateObject = l_pCreature->m_oidStanceTarget;
            m_nSecondState = l_pCreature->m_nReactionByte;
            m_cPortrait = l_pCreature->GetPortraitResRef(kPortraitSize);
        } else {
            m_cPortrait = a_pObject->GetPortraitResRef(kPortraitSize);
        }
    }
    SetAutoDelete(1);
}

// For callers that have the values but no object. No portrait is set here, so FillCreatureEntries
// takes it from the target creature when it finds m_cPortrait empty.
CQDRadialPopup::CQDRadialPopup(uint32_t a_oidTarget, uint32_t a_oidMaster, uint32_t a_nAssociateType,
                               uint8_t a_nFirstState, uint32_t a_oidStateObject, uint8_t a_nSecondState)
    : m_oidTarget(a_oidTarget),
      m_oidMaster(a_oidMaster),
      m_nAssociateType(a_nAssociateType),
      m_nFirstState(a_nFirstState),
      m_oidStateObject(a_oidStateObject),
      m_nSecondState(a_nSecondState)
{
    SetAutoDelete(1);
}

// The picker (a member) goes before the radial menu. A pick that owns this popup lets go of it:
// the popup is going already. An amount popup still open no longer calls back.
CQDRadialPopup::~CQDRadialPopup()
{
    // Taking the object out of the picker first keeps the picker's own destruction from touching
    // it. If it is this popup, deleting it here would run the destructor a second time; otherwise
    // it is deleted, and null does no harm.
    CGuiObject* l_pOwned = m_picker.ReleaseOwnedObject();
    if (l_pOwned != this) {
        delete l_pOwned;
    }
    // The raw panel pointer is used only while the handle still returns an object; once the handle
    // is empty the pointer may dangle.
    if (auto* l_pAmount = static_cast<CPanelEditPopup*>(m_amountPopup.Get() != nullptr ? m_amountPopupPanel : nullptr)) {
        l_pAmount->m_textCallback.Clear();
        l_pAmount->SetDoneCallback(nullptr, nullptr);
    }
}

bool CQDRadialPopup::TargetIsPlayer() const
{
    // The kNoObject test matters when there is no application: PlayerId() then returns kNoObject
    // too, and a popup without a subject would pass for the player.
    return m_oidTarget != kNoObject && m_oidTarget == rp::PlayerId();
}

// ---------------------------------------------------------------------------------------------
// Choosing and filling the menu
// ---------------------------------------------------------------------------------------------

void CQDRadialPopup::OpenForPortrait(int32_t /*a_nValue*/)
{
    // The value 1 marks a click on the party bar, which changes position 0 from examining to the
    // command of OnTeleportCommand.
    BuildCreatureMenu(1);
}

// Picks one menu, fills it and opens it at the mouse. The popup may be deleted inside this call,
// so a caller must not touch it afterwards.
void CQDRadialPopup::BuildCreatureMenu(int32_t a_bPartyBar)
{
    CQDCCreature* l_pPlayer = rp::Player();
    if (l_pPlayer == nullptr) {
        // Nothing is built without the player's creature; the popup never opens, so it goes now.
        delete this;
        return;
    }
    // The order decides overlapping cases. A game master in their own right comes first, even when
    // clicking their own creature. One who possesses an associate fails this test and reaches the
    // self menu, where the entry to end the possession is.
    if (rp::IsDungeonMasterInOwnRight()) {
        BuildDmCreatureMenu();
    } else if (m_oidTarget == l_pPlayer->m_idSelf) {
        // Tested before the master, so the player's own creature gets the self menu whatever
        // master it has.
        BuildSelfMenu();
    } else if (m_oidMaster == l_pPlayer->m_idSelf && m_oidMaster != kNoObject) {
        BuildAssociateMenu(m_nAssociateType);
    } else {
        // The null menu makes the entries go into this popup itself rather than into a submenu.
        FillCreatureEntries(a_bPartyBar, nullptr);
    }
    PopupAtMouse();
}

// Fills this popup for the player's own creature. Position 4 is contested: possession, accepting
// an invitation, leaving the party and ending a polymorph all want it.
void CQDRadialPopup::BuildSelfMenu()
{
    CQDCCreature* l_pPlayer = rp::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    // Needs no null test, because Player() has just returned a creature through the same
    // application.
    CQDClientApp* l_pApp = rp::App();
    const CQDCAssociation* l_pRecord = l_pPlayer->m_pAssociation.get();
    // Position 4: possession first, then the party.
    const bool l_bDungeonMasterPossessing = rp::IsDungeonMaster() && m_oidMaster != kNoObject;
    // The party bar is required because OnAssociateCommand returns without sending anything when
    // there is none.
    const bool l_bPossessedFamiliar = m_nAssociateType == kAssociateFamiliar && l_pApp->GetPartyBar() != nullptr;
    if (l_bDungeonMasterPossessing) {
        SetEntryStrRef(4, "DM_UNPOSSESS", 10353, Select(this, &CQDRadialPopup::OnDmUnpossess), 0);
    } else if (l_bPossessedFamiliar) {
        SetEntryStrRef(4, "IFE_UNPOSSESS", 1566, Select(this, &CQDRadialPopup::OnAssociateCommand), kCommandUnpossess);
    } else if (!l_bDungeonMasterPossessing && l_pRecord != nullptr && rp::InParty(l_pRecord)) {
        // Accepting is offered to a party leader with a pending controller; a member who does not
        // lead gets leave instead. A leader with no invitation gets leave only while m_bFlag3 is
        // 0: with leader 1, controller 0 and flag 1, both tests fail and neither entry is set.
        const bool l_bLeader = l_pRecord->m_bPartyLeader != 0;
        const bool l_bInvited = l_pRecord->m_bHasController != 0;
        if (l_bLeader && l_bInvited) {
            SetAcceptEntry(this, *l_pPlayer);
        } else if (!l_bLeader || l_pRecord->m_bFlag3 == 0) {
            SetEntryStrRef(4, "IR_LEAVE", 1071, Select(this, &CQDRadialPopup::OnPartyCommand), kPartyLeave);
        }
    }
    SetAttackEntry(this);
    SetEntryStrRef(0, "IR_CHARSHEET", 1059, Select(this, &CQDRadialPopup::OnCharacterSheet), 0);
    // Set after the possession and party entries on the same position 4, so a polymorph that may
    // be ended takes the place over from them.
    if (l_pPlayer->MayEndPolymorph()) {
        SetEntryStrRef(4, "IR_SKILLSELF", 8272, Select(this, &CQDRadialPopup::OnCancelPolymorph), 0);
    }
    SetSubmenuEntryStrRef(1, "IR_CAST", 557, Builder(this, &CQDRadialPopup::NewSpellMenu), 0);
    SetSubmenuEntryStrRef(7, "IR_EMOTES", 1025, Builder(this, &CQDRadialPopup::NewEmotePage1), 0);
    SetSubmenuEntryStrRef(3, "IR_XATTACK", 1055, Builder(this, &CQDRadialPopup::NewAttackMenu), 0);
    SetSubmenuEntryStrRef(6, "IR_XABILITY", 949, Builder(this, &CQDRadialPopup::NewAbilityMenu), 0);
    SetSubmenuEntryStrRef(5, "IR_COMMAND", 683, Builder(this, &CQDRadialPopup::NewCommandMenu), 0);
}

// Fills either this popup (a_pMenu null) or a given submenu. The callbacks are bound to this popup
// in both cases, so they act on its m_oidTarget whichever menu shows them. The entries build up in
// stages, and each early return leaves the ones set so far as the finished menu.
void CQDRadialPopup::FillCreatureEntries(int32_t a_bPartyBar, CPanelRadialMenu* a_pMenu)
{
    CQDCCreature* l_pPlayer = rp::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    CPanelRadialMenu* l_pMenu = a_pMenu != nullptr ? a_pMenu : this;
    CQDClientApp* l_pApp = rp::App();
    CQDCCreature* l_pTarget = rp::Creature(m_oidTarget);
    // Position 0 has three meanings: the party bar command, the game master's inspection submenu,
    // or a plain examine. The party bar wins, even for a game master.
    if (a_bPartyBar != 0) {
        l_pMenu->SetEntryStrRef(0, "IR_DIALOG", 67594, Select(this, &CQDRadialPopup::OnTeleportCommand), 0);
    } else if (rp::IsDungeonMaster()) {
        // A game master inspects through the character sheet, which needs the client creature.
        if (l_pTarget != nullptr) {
            l_pMenu->SetSubmenuEntryStrRef(0, "IR_EXAMINE", 549, Builder(this, &CQDRadialPopup::NewDmInspectMenu), 0);
        }
        l_pMenu->SetEntryStrRef(4, "DM_jump", 83383, Select(this, &CQDRadialPopup::OnDmJump), 0);
    } else {
        l_pMenu->SetEntryStrRef(0, "IR_EXAMINE", 549, Select(this, &CQDRadialPopup::OnExamine), 0);
    }
    l_pMenu->SetSubmenuEntryStrRef(1, "IR_CAST", 557, Builder(this, &CQDRadialPopup::NewSpellMenu), 0);
    // A creature without a record in the list keeps the cast entry; it is disabled only by a
    // record whose seen bit is clear. Flags 0x02 give 0x02 & 0x01 = 0 and disable it, flags 0x03
    // give 1 and leave it. The entry is set before the loop so that there is something to disable.
    for (const CQDCCreature::CVisibilityEntry& r_entry : l_pPlayer->m_aVisibility) {
        if (r_entry.m_oidObject == m_oidTarget && (r_entry.m_nFlags & rp::kSeenBit) == 0) {
            l_pMenu->DisableEntry(1);
            break;
        }
    }
    // Everything further on reads the creature itself. Without it the menu keeps what needs only
    // the id, such as casting and the entry at position 0.
    if (l_pTarget == nullptr) {
        return;
    }
    const bool l_bPlayerCharacter = rp::IsPlayerCharacter(m_oidTarget);
    // A player character whose stance word is 0 gets no portrait, attack or party entries on the
    // popup itself. The submenu case passes on, since a_pMenu is not null there.
    if (a_pMenu == nullptr && l_bPlayerCharacter && l_pTarget->m_nStanceWord == 0) {
        return;
    }
    // The portrait copied at the click is preferred; the creature is asked only when none was
    // copied.
    SetPortraitCentre(l_pMenu, m_cPortrait.IsEmpty() ? l_pTarget->GetPortraitResRef(kPortraitSize) : m_cPortrait);
    SetAttackEntry(l_pMenu);
    l_pMenu->SetSubmenuEntryStrRef(3, "IR_XATTACK", 1055, Builder(this, &CQDRadialPopup::NewAttackMenu), 0);
    l_pMenu->SetSubmenuEntryStrRef(6, "IR_XABILITY", 949, Builder(this, &CQDRadialPopup::NewAbilityMenu), 0);
    // The submenu stops here, before barter, party, skills and talk. Jump is set again because
    // with a_bPartyBar set the branch above did not add it.
    if (a_pMenu != nullptr) {
        // The game master's player-actions submenu.
        if (rp::IsDungeonMasterInOwnRight()) {
            l_pMenu->SetSubmenuEntryStrRef(7, "IR_SOCIALIZE", 1058, Builder(this, &CQDRadialPopup::NewSocialMenu), 0);
            l_pMenu->SetSubmenuEntryStrRef(5, "DM_GiveGP", 6648, Builder(this, &CQDRadialPopup::NewDmGiveMenu), 0);
            l_pMenu->SetEntryStrRef(4, "DM_jump", 83383, Select(this, &CQDRadialPopup::OnDmJump), 0);
        }
        return;
    }
    // A player character in kStateNoTalk skips this block and is handled like any other creature
    // below: skills may be offered, but neither barter nor talk.
    if (l_bPlayerCharacter && m_nSecondState != kStateNoTalk) {
        l_pMenu->SetEntryStrRef(7, "IR_BARTER", 263, Select(this, &CQDRadialPopup::OnBarter), 0);
        const CQDCAssociation* l_pOwn = l_pPlayer->m_pAssociation.get();
        const CQDCAssociation* l_pTheirs = l_pTarget->m_pAssociation.get();
        // A player outside a party gets no party entries for others, so the menu ends with barter.
        // Past this point l_pOwn is known to be non-null.
        if (!rp::InParty(l_pOwn)) {
            if (m_oidTarget == l_pPlayer->m_idSelf) {
                l_pMenu->SetEntryStrRef(4, "IR_LEAVE", 1071, Select(this, &CQDRadialPopup::OnPartyCommand),
                                        kPartyLeave);
            }
            return;
        }
        if (l_pOwn->m_bPartyLeader != 0) {
            if (l_pTheirs == nullptr) {
                return;
            }
            // For a target already in a party, the leader's own pending invitation goes before
            // managing members. Kick and transfer also require the target to be on the player's
            // party bar, which keeps them off members of some other party.
            if (rp::InParty(l_pTheirs)) {
                CPanelPartyBar* l_pBar = l_pApp->GetPartyBar();
                if (l_pOwn->m_bHasController != 0) {
                    SetAcceptEntry(l_pMenu, *l_pPlayer);
                } else if (l_pBar != nullptr && l_pBar->FindMember(m_oidTarget) != nullptr) {
                    l_pMenu->SetEntryStrRef(4, "IR_KICK", 1068, Select(this, &CQDRadialPopup::OnPartyCommand),
                                            kPartyKick);
                    l_pMenu->SetEntryStrRef(5, "IR_TRANSLEADER", 6383, Select(this, &CQDRadialPopup::OnPartyCommand),
                                            kPartyTransferLeader);
                }
            }
        }
        // Reached by leaders and plain members alike. Invite shares position 4 with accept and
        // kick and is set last, so it replaces them when the target's m_bFlag3 is set.
        if (l_pTheirs != nullptr && l_pTheirs->m_bFlag3 != 0) {
            l_pMenu->SetEntryStrRef(4, "IR_INVITE", 1067, Select(this, &CQDRadialPopup::OnPartyCommand), kPartyInvite);
        }
        // Ends the menu for player characters, so barter at position 7 is not overwritten by the
        // talk entry further down.
        return;
    }
    // Without stats neither skill is offered, and position 5 stays empty.
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer->GetStats();
    if (l_pStats != nullptr && l_pStats->IsSkillUsable(rp::kSkillPickPocket)) {
        l_pMenu->SetEntryStrRef(5, "isk_pocket", 282, Select(this, &CQDRadialPopup::OnUseSkill), rp::kSkillPickPocket);
    }
    if (l_pStats != nullptr && l_pStats->IsSkillUsable(rp::kSkillAnimalEmpathy)) {
        l_pMenu->SetEntryStrRef(4, "isk_aniemp", 269, Select(this, &CQDRadialPopup::OnUseSkill),
                                rp::kSkillAnimalEmpathy);
        const CQDCCreatureStatsFull* l_pTheirStats = l_pTarget->GetStats();
        // 0xFFFF stands in when the target has no stats; it equals none of the three races, so the
        // entry is shown but disabled. Race 9 keeps it enabled, race 10 disables it.
        const uint16_t l_nRace = l_pTheirStats != nullptr ? l_pTheirStats->m_nRace : 0xFFFF;
        if (l_nRace != rp::kRaceAnimal && l_nRace != rp::kRaceBeast && l_nRace != rp::kRaceMagicalBeast) {
            l_pMenu->DisableEntry(4);
        }
    }
    // Such a creature is used like an object: position 7 becomes use instead of talk, and the
    // skill and attack positions are disabled. This must follow the code that sets them, or they
    // would be enabled again.
    if (l_pTarget->m_bSecondIdentity != 0 && l_pTarget->m_nStanceWord == 0) {
        l_pMenu->SetEntryStrRef(7, "IR_USE", 83575, Select(this, &CQDRadialPopup::OnUseObject), 0);
        l_pMenu->DisableEntry(5);
        l_pMenu->DisableEntry(4);
        l_pMenu->DisableEntry(2);
        return;
    }
    // Leaves position 7 empty, since talk is the only entry left to add.
    if (m_nSecondState == kStateNoTalk) {
        return;
    }
    l_pMenu->SetEntryStrRef(7, "IR_DIALOG", 1072, Select(this, &CQDRadialPopup::OnTalk), 0);
}

void CQDRadialPopup::FillSocialMenu(CPanelRadialMenu* a_pMenu)
{
    CPanelRadialMenu* l_pMenu = a_pMenu != nullptr ? a_pMenu : this;
    // Both branches open the same command menu; only the icon and the caption differ for the
    // player's own creature.
    if (TargetIsPlayer()) {
        l_pMenu->SetSubmenuEntryStrRef(5, "IR_SCOMMAND", 1074, Builder(this, &CQDRadialPopup::NewCommandMenu), 0);
    } else {
        l_pMenu->SetSubmenuEntryStrRef(5, "IR_COMMAND", 683, Builder(this, &CQDRadialPopup::NewCommandMenu), 0);
    }
    // The last argument is what the callback receives, so OnEmote is called with row 6.
    l_pMenu->SetEntryStrRef(3, "IR_GREET", 1069, Select(this, &CQDRadialPopup::OnEmote), rp::kEmoteGreet);
    l_pMenu->SetEntryStrRef(6, "IR_BARTER", 263, Select(this, &CQDRadialPopup::OnBarter), 0);
    const CQDCCreature* l_pTarget = rp::Creature(m_oidTarget);
    const CQDCAssociation* l_pRecord = l_pTarget != nullptr ? l_pTarget->m_pAssociation.get() : nullptr;
    // Barter is disabled for oneself, for a creature the client does not hold, and for one without
    // a record or with m_bFlag1 at 0. The entry stays visible at position 6.
    if (TargetIsPlayer() || l_pRecord == nullptr || l_pRecord->m_bFlag1 == 0) {
        l_pMenu->DisableEntry(6);
    }
    l_pMenu->SetEntryStrRef(0, "IR_DIALOG", 1072, Select(this, &CQDRadialPopup::OnTalk), 0);
    l_pMenu->SetSubmenuEntryStrRef(7, "IR_EMOTES", 1025, Builder(this, &CQDRadialPopup::NewEmotePage1), 0);
}

// Builder form of FillSocialMenu: the entries go into a fresh menu that is returned to the caller,
// while their callbacks still run on this popup.
CPanelRadialMenu* CQDRadialPopup::NewSocialMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rp::NewMenu();
    FillSocialMenu(l_pMenu);
    return l_pMenu;
}

void CQDRadialPopup::SetAttackEntry(CPanelRadialMenu* a_pMenu)
{
    // Stop attacking shows while the player's creature attacks this creature (on the own menu:
    // attacks anything); the clicked creature's own state says nothing about the player's attack.
    const CQDCCreature* l_pPlayer = rp::Player();
    const bool l_bAttacking = l_pPlayer != nullptr && l_pPlayer->m_nStanceByte == kStateAttacking &&
                              (TargetIsPlayer() || l_pPlayer->m_oidStanceTarget == m_oidTarget);
    // Both variants sit at position 2, so one of them is shown, not both. Without a player
    // creature attack is shown, and OnAttack then does nothing.
    if (l_bAttacking) {
        a_pMenu->SetEntryStrRef(2, "IR_DISENGAGE", 1057, Select(this, &CQDRadialPopup::OnStopAttacking), 0);
    } else {
        a_pMenu->SetEntryStrRef(2, "IR_ATTACK", 1056, Select(this, &CQDRadialPopup::OnAttack), 0);
    }
}

// Builds the caption by hand because it holds a name, which a talk table row cannot supply; hence
// SetEntry with text instead of SetEntryStrRef. The name is that of the controller in the player's
// own record.
void CQDRadialPopup::SetAcceptEntry(CPanelRadialMenu* a_pMenu, const CQDCCreature& a_player)
{
    const CQDCAssociation* l_pRecord = a_player.m_pAssociation.get();
    std::string l_sCaption;
    if (g_pTlkTable != nullptr) {
        const CTavString l_sText = g_pTlkTable->FetchText(rp::kStrRefInvitation);
        // Assigning a null pointer to a std::string is undefined, so an empty text is used in its
        // place. The name below is guarded for the same reason.
        l_sCaption = l_sText.CStr() != nullptr ? l_sText.CStr() : "";
    }
    l_sCaption += ' ';
    if (l_pRecord != nullptr && l_pRecord->m_sControllerFirstName.CStr() != nullptr) {
        l_sCaption += l_pRecord->m_sControllerFirstName.CStr();
    }
    a_pMenu->SetEntry(4, "IR_ACCEPT", CTavString(l_sCaption.c_str()), Select(this, &CQDRadialPopup::OnAcceptInvitation),
                      0);
}

void CQDRadialPopup::SetPortraitCentre(CPanelRadialMenu* a_pMenu, const CResRef& a_cPortrait)
{
    // With no portrait or no model the centre stays as it was, and the rest of the menu is
    // unaffected.
    if (a_cPortrait.IsEmpty()) {
        return;
    }
    Gob* l_pModel = NewGob(rp::kPortraitModel, "", nullptr);
    if (l_pModel == nullptr) {
        return;
    }
    SetPortraitTexture(l_pModel, a_cPortrait);
    a_pMenu->SetCenterModel(l_pModel, kCentreFrameKind);
}

// ---------------------------------------------------------------------------------------------
// Entry callbacks
// ---------------------------------------------------------------------------------------------

void CQDRadialPopup::OnExamine(int32_t /*a_nValue*/)
{
    // When the popup serves a quickbar slot, the choice is stored in the slot and not carried out.
    // The other callbacks that test m_pSlot follow the same pattern, and the test has to come
    // before any request is sent.
    if (m_pSlot != nullptr) {
        m_pSlot->AssignExamine();
        return;
    }
    CQDGuiInGame* l_pHud = rp::Hud();
    CQDCCreature* l_pTarget = rp::Creature(m_oidTarget);
    if (rp::IsDungeonMaster()) {
        // The sheet needs the client creature, so a game master's click does nothing once the
        // creature is gone.
        if (l_pHud != nullptr && l_pTarget != nullptr) {
            l_pHud->ShowCharacterSheet(m_oidTarget);
        }
        return;
    }
    CQDCCreature* l_pPlayer = rp::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    // Reads the live creature, not the values copied at the click. The two comparisons treat the
    // associate types as an ordered range, so inserting or moving a type between henchman and
    // summoned changes who gets the sheet.
    const bool l_bOwnAssociate = l_pTarget != nullptr && l_pTarget->m_oidMaster == l_pPlayer->m_idSelf &&
                                 l_pTarget->m_nAssociateType >= kAssociateHenchman &&
                                 l_pTarget->m_nAssociateType <= kAssociateSummoned;
    if (l_bOwnAssociate) {
        if (l_pHud != nullptr) {
            l_pHud->ShowCharacterSheet(m_oidTarget);
        }
        return;
    }
    // Any other target is examined by id alone, so this works even when l_pTarget is null.
    l_pPlayer->RequestExamine(m_oidTarget);
}

void CQDRadialPopup::OnAttack(int32_t /*a_nValue*/)
{
    CQDCCreature* l_pPlayer = rp::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    // On the player's own menu m_oidTarget is the player, which is no target to attack; an action
    // picker is started instead. OnTalk makes the same distinction.
    if (!TargetIsPlayer()) {
        l_pPlayer->RequestInput2(m_oidTarget);
        return;
    }
    (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_ATTACK, 0, "");
}

void CQDRadialPopup::OnStopAttacking(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = rp::Message()) {
        // Stopping is sent as an attack on kNoObject, not as a message of its own.
        l_pMessage->SendAttackObject(kNoObject);
    }
}

void CQDRadialPopup::OnTalk(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AssignDialog();
        return;
    }
    CQDCCreature* l_pPlayer = rp::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    if (!TargetIsPlayer()) {
        l_pPlayer->RequestInput8(m_oidTarget);
        return;
    }
    (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_TALK, 0, "");
}

void CQDRadialPopup::OnTeleportCommand(int32_t /*a_nValue*/)
{
    CQDGuiInGame* l_pHud = rp::Hud();
    // Party bar portraits get this entry whoever they show, so the check is made at the click; for
    // a member who is no player character nothing happens.
    if (l_pHud != nullptr && rp::IsPlayerCharacter(m_oidTarget)) {
        l_pHud->InsertTeleportCommand(m_oidTarget);
    }
}

void CQDRadialPopup::OnBarter(int32_t /*a_nValue*/)
{
    if (CQDCCreature* l_pPlayer = rp::Player()) {
        l_pPlayer->RequestBarter(m_oidTarget);
    }
}

void CQDRadialPopup::OnUseObject(int32_t /*a_nValue*/)
{
    if (CQDCCreature* l_pPlayer = rp::Player()) {
        l_pPlayer->RequestInput11(m_oidTarget);
    }
}

void CQDRadialPopup::OnCharacterSheet(int32_t /*a_nValue*/)
{
    if (CQDGuiInGame* l_pHud = rp::Hud()) {
        l_pHud->ToggleCharacterSheet();
    }
}

void CQDRadialPopup::OnCancelPolymorph(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AssignCancelPolymorph(-1);
        return;
    }
    if (CQDCCreature* l_pPlayer = rp::Player()) {
        l_pPlayer->RequestInput30();
    }
}

// Reads the record again at the click instead of using what the caption showed. If the record has
// gone in the meantime, nothing is sent; otherwise the controller current at that moment is
// accepted.
void CQDRadialPopup::OnAcceptInvitation(int32_t /*a_nValue*/)
{
    const CQDCCreature* l_pPlayer = rp::Player();
    CQDCMessage* l_pMessage = rp::Message();
    if (l_pPlayer == nullptr || l_pMessage == nullptr || l_pPlayer->m_pAssociation == nullptr) {
        return;
    }
    l_pMessage->SendPartyCommand(kPartyAccept, l_pPlayer->m_pAssociation->m_oidController);
}

void CQDRadialPopup::OnPartyCommand(int32_t a_nCommand)
{
    CQDClientApp* l_pApp = rp::App();
    if (l_pApp == nullptr) {
        return;
    }
    // The refusal returns even when no panel can be shown, so leave and kick are not sent in this
    // mode under any condition.
    if ((a_nCommand == kPartyLeave || a_nCommand == kPartyKick) && l_pApp->m_nGameMode == rp::kGameModeFixedParty) {
        // The panel deletes itself when it is answered, which needs the GUI manager.
        if (GetGuiMan() != nullptr) {
            (new CPanelOk(rp::kStrRefPartyLocked))->OpenOnTop();
        }
        return;
    }
    CQDCMessage* l_pMessage = rp::Message();
    if (l_pMessage == nullptr) {
        return;
    }
    // Dismiss reaches an associate through the associate command. A henchman gets only that,
    // because the party command below is skipped for the type; for other types a dismiss sends
    // both messages. Leave, kick, invite and transfer use the party command alone.
    if (a_nCommand == kPartyDismiss) {
        l_pMessage->SendAssociateCommand(m_oidTarget, kCommandDismiss);
    }
    if (m_nAssociateType != kAssociateHenchman) {
        l_pMessage->SendPartyCommand(a_nCommand, m_oidTarget);
    }
}

// Works out who is addressed, then stores the command in the quickbar slot or sends it. Without a
// party bar it does nothing, even for values that do not name a bar member.
void CQDRadialPopup::OnAssociateCommand(int32_t a_nValue)
{
    CQDClientApp* l_pApp = rp::App();
    CPanelPartyBar* l_pBar = l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
    if (l_pBar == nullptr) {
        return;
    }
    // The unsigned form makes a negative value large, which puts it at the top of the range for
    // the limit test, and keeps the shift below from extending a sign.
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    uint32_t l_oidAddressee = m_oidTarget;
    // Below the limit the upper 16 bits are a party bar index and the lower 16 the command:
    // 0x00020005 means command 5 for member 2. Index 0 is the first member, so m_oidTarget is
    // addressed only by values at or above the limit. An index past the end gives kNoObject
    // instead of reading outside the list.
    if (l_nValue < kPartyBarAddressLimit) {
        const size_t l_nIndex = l_nValue >> 16;
        l_oidAddressee = l_nIndex < l_pBar->m_aMembers.size() ? l_pBar->m_aMembers[l_nIndex].m_oidCreature : kNoObject;
    }
    if (m_pSlot != nullptr) {
        m_pSlot->m_oidAssociate = l_oidAddressee;
        // The slot takes the command in the upper half and 1 in the lower, so 0x00020005 is stored
        // as 0x00050001. The index is dropped here, which is why m_oidAssociate is set first.
        m_pSlot->AssignAssociateAction(static_cast<int32_t>(((l_nValue & 0xFFFFu) << 16) | 1u));
        return;
    }
    if (CQDCMessage* l_pMessage = rp::Message()) {
        // The value goes out whole, with the index still in its upper half.
        l_pMessage->SendAssociateCommand(l_oidAddressee, a_nValue);
    }
}

void CQDRadialPopup::OnPossessFamiliar(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AssignPossessFamiliar();
        return;
    }
    CQDClientApp* l_pApp = rp::App();
    if (l_pApp == nullptr) {
        return;
    }
    CPanelInventory* l_pInventory = l_pApp->GetInventoryPanel();
    // An open inventory panel is closed before the request goes out. When the popup serves a slot,
    // the panel is left alone, as nothing is possessed yet.
    if (l_pInventory != nullptr && l_pInventory->IsOpen()) {
        l_pInventory->Close(0);
    }
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendInputMinor19();
    }
}
