/*
 * Turns the wish to use an item's power, take an action or cast a spell into a CQDCCreature
 * request, asking for a target first where one is needed. Three pickers share one base: Start
 * resets the base state, then either sends the request at once or registers target kinds, cursors,
 * a completion method and sometimes a filter before calling Begin. The base callbacks store the
 * chosen object or spot, which the completion method reads, sends and then deletes the picker.
 * Pickers own themselves, so after a Start that returns 0 the object is already gone and must not
 * be touched.
 */
#include "clientcontrol/usetarget.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/guiicon.h"
#include "clientgui/panelinventory.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"

namespace usetarget_cpp {

// Doubles as the "no object" answer of PlayerId, so it has to stay the same value that the pickers
// keep in m_oidTarget before a choice.
constexpr uint32_t kNone = CGuiTargetPicker::kInvalidObjectId;
constexpr int32_t kKindCreature = 5;
constexpr int32_t kKindItem = 6;
constexpr int32_t kKindTrigger = 7;
constexpr int32_t kKindPlaceable = 9;
constexpr int32_t kKindDoor = 10;
// "TargetType" bits.
constexpr uint16_t kTargetSelf = 0x1;
constexpr uint16_t kTargetCreature = 0x2;
// This mask and the next are compared whole, not bit by bit: 0x5 is self plus ground, 0x9 is self
// plus item. A type such as 0xB matches neither and goes through a normal pick.
constexpr uint16_t kTargetSelfOrGround = 0x5;
constexpr uint16_t kTargetSelfOrItem = 0x9;
// "QBBehaviour" of items whose power always acts on their user.
constexpr uint8_t kBehaviourOnUser = 2;
// The first state byte of a creature that is attacking already.
constexpr uint8_t kAttacking = CQDCCreature::kActionModeAttack;
// The second state byte of a creature that cannot be talked to.
constexpr uint8_t kNotTalking = 2;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// Null both without an app and without a player creature, so a non-null result also proves that
// the app exists.
CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// Without a player the answer is kNone, so no real object is ever taken for the player's own.
uint32_t PlayerId()
{
    CQDCCreature* l_pPlayer = Player();
    return l_pPlayer != nullptr ? l_pPlayer->m_idSelf : kNone;
}

CQDCCreature* Creature(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && a_oidObject != kNone ? l_pApp->GetClientCreature(a_oidObject) : nullptr;
}

// Null while the rules or their spell table are absent. Callers treat that the same as an unknown
// spell.
const CQDSpell* Spell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

// The spell's first sub-spell when it has any, else the spell itself.
const CQDSpell* FirstSubSpellOr(const CQDSpell* a_pSpell)
{
    if (a_pSpell == nullptr || a_pSpell->m_nSubRadialSpellCount == 0) {
        return a_pSpell;
    }
    // May be null even though the parent spell exists, when the sub-spell's id finds no spell.
    return Spell(a_pSpell->GetSubSpell(0));
}

}  // namespace usetarget_cpp

namespace ut = usetarget_cpp;

// ---------------------------------------------------------------------------------------------
// What the pickers share

void CGuiUseTargetPicker::StoreTargetSpot(float a_fX, float a_fY, float a_fZ)
{
    m_vSpot = Vector{a_fX, a_fY, a_fZ};
}

void CGuiUseTargetPicker::StoreTargetObject(uint32_t a_oidTarget)
{
    m_oidTarget = a_oidTarget;
}

// The cancel callback: it frees the picker without sending anything. Like the completion methods
// it uses delete this, so a picker must be created with new.
void CGuiUseTargetPicker::DeleteActionPicker()
{
    delete this;
}

// Has to run before a Start adds kinds or fills in the target, because it clears both. It sets
// neither the completion method nor the filter; those are left to the setup that follows.
void CGuiUseTargetPicker::StartCommon(const char* a_pIconName)
{
    ClearTargetKinds();
    // The zero spot and invalid object are what a request carries if nothing overwrites them, for
    // example when an item is used on the player without a pick.
    m_vSpot = Vector{0.0f, 0.0f, 0.0f};
    m_oidTarget = kInvalidObjectId;
    if (a_pIconName != nullptr && a_pIconName[0] != '\0') {
        const CGuiIcon l_icon{CResRef(a_pIconName)};
        SetAttachedIcon(&l_icon);
    }
    m_onCancel.Set(static_cast<CGuiUseTargetPicker*>(this), &CGuiUseTargetPicker::DeleteActionPicker);
    m_onSpot.Set(static_cast<CGuiUseTargetPicker*>(this), &CGuiUseTargetPicker::StoreTargetSpot);
    m_onObject.Set(static_cast<CGuiUseTargetPicker*>(this), &CGuiUseTargetPicker::StoreTargetObject);
}

// Translates the bits of a spell's target type into pickable kinds, all with the casting cursor.
// Self and creature both map to the creature kind, since the player is a creature too;
// RejectSpellTarget later tells the two apart. Type 0x9, for instance, adds creatures and items.
// Bits above 0x40 add nothing.
void CGuiUseTargetPicker::AddSpellTargetKinds(uint16_t a_nTargetType)
{
    struct Bit {
        uint16_t m_nBit;
        int32_t m_nKind;
    };
    static constexpr Bit s_aBits[] = {{0x1, ut::kKindCreature}, {0x2, ut::kKindCreature}, {0x4, kKindGround},
                                      {0x8, ut::kKindItem},     {0x10, ut::kKindDoor},    {0x20, ut::kKindPlaceable},
                                      {0x40, ut::kKindTrigger}};
    for (const Bit& r_bit : s_aBits) {
        if ((a_nTargetType & r_bit.m_nBit) != 0) {
            AddTargetKind(r_bit.m_nKind, kCursorCast);
        }
    }
}

// Returns 1 to refuse a target and 0 to accept it. This is needed because the creature kind cannot
// separate the player from others: type 0x2 refuses the player but takes other creatures, 0x1
// takes only the player, and 0x3 takes both. Without a spell everything is refused.
int32_t CGuiUseTargetPicker::RejectSpellTarget(const CQDSpell* a_pSpell, uint32_t a_oidTarget)
{
    if (a_pSpell == nullptr) {
        return 1;
    }
    // Anything that is not a known creature passes here, since the registered kinds have already
    // limited what may be picked.
    if (ut::Creature(a_oidTarget) == nullptr) {
        return 0;
    }
    const bool l_bOwn = a_oidTarget == ut::PlayerId();
    if ((a_pSpell->m_nTargetType & ut::kTargetSelf) == 0 && l_bOwn) {
        return 1;
    }
    if ((a_pSpell->m_nTargetType & ut::kTargetCreature) != 0) {
        return 0;
    }
    return l_bOwn ? 0 : 1;
}

// True when either the player's own or the other inventory panel is open. It decides whether a
// self-or-item power asks for a target or goes straight to the player.
bool CGuiUseTargetPicker::IsInventoryOpen()
{
    CQDClientApp* l_pApp = ut::App();
    if (l_pApp == nullptr) {
        return false;
    }
    const CPanelInventory* l_pOwn = l_pApp->GetInventoryPanel();
    const CPanelInventory* l_pOther = l_pApp->GetOtherInventoryPanel();
    return (l_pOwn != nullptr && l_pOwn->IsOpen()) || (l_pOther != nullptr && l_pOther->IsOpen());
}

// ---------------------------------------------------------------------------------------------
// An item's power

int CGuiUseItemPicker::Start(uint32_t a_oidItem, uint32_t a_nSelector, const char* a_pIconName)
{
    CQDClientApp* l_pApp = ut::App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
    // The selector packs two numbers: the low 16 bits are the property index, the high 16 bits the
    // sub-spell index. 0x00020003 means property 3, sub-spell 2.
    const CQDCItemProperty* l_pProperty =
        l_pItem != nullptr ? l_pItem->GetItemProperty(static_cast<int32_t>(a_nSelector & 0xffffu)) : nullptr;
    if (l_pProperty == nullptr) {
        delete this;
        return 0;
    }
    m_oidItem = a_oidItem;
    m_nSelector = a_nSelector;
    StartCommon(a_pIconName);
    const auto l_pickDoorsAndPlaceables = [this](int32_t a_nCursor) {
        AddTargetKind(ut::kKindDoor, a_nCursor);
        AddTargetKind(ut::kKindPlaceable, a_nCursor);
    };
    // The whole selector is kept as the user value, not just the property index, because OnChosen
    // passes its argument on in the request, sub-spell included.
    const auto l_setCompletion = [this](int32_t a_nDefaultCursor) {
        m_onComplete.Set(this, &CGuiUseItemPicker::OnChosen);
        m_nUserValue = static_cast<int32_t>(m_nSelector);
        m_nDefaultCursor = a_nDefaultCursor;
    };
    switch (l_pProperty->m_nPropertyId) {
    case kPropertyCastSpell:
        // A 0 here means the picker has already deleted itself, so no member may be used and Begin
        // must not run.
        if (SetupCastSpell() == 0) {
            return 0;
        }
        break;
    case kPropertyUnlock:
        l_setCompletion(43);
        l_pickDoorsAndPlaceables(41);
        break;
    case kPropertyDisarm:
        l_setCompletion(35);
        AddTargetKind(kKindGround, 33);
        AddTargetKind(ut::kKindCreature, 33);
        l_pickDoorsAndPlaceables(33);
        break;
    case kPropertyHeal:
        l_setCompletion(57);
        AddTargetKind(kKindGround, 55);
        AddTargetKind(ut::kKindCreature, 55);
        l_pickDoorsAndPlaceables(55);
        break;
    default:
        break;
    }
    Begin();
    return 1;
}

// Resolves the item, its property and the optional sub-spell anew on each call, so it holds no
// pointer to an item that may go away during the pick. Null means that one of these steps found
// nothing.
const CQDSpell* CGuiUseItemPicker::GetSpell() const
{
    CQDClientApp* l_pApp = ut::App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(m_oidItem) : nullptr;
    if (l_pItem == nullptr) {
        return nullptr;
    }
    const CQDSpell* l_pSpell = ut::Spell(l_pItem->GetPropertySpell(static_cast<int32_t>(m_nSelector & 0xffffu)));
    const uint32_t l_nSubSpell = m_nSelector >> 16;
    // The parent spell stands when no sub-spell was chosen or it has none. The bound of 256 below
    // matters because GetSubSpell takes a byte: index 256 would otherwise wrap to 0 and pick the
    // first sub-spell.
    if (l_pSpell != nullptr && l_nSubSpell != kNoSubSpell && l_pSpell->m_nSubRadialSpellCount > 0) {
        // An index the spell lacks leaves no spell.
        l_pSpell = l_nSubSpell < 256 ? ut::Spell(l_pSpell->GetSubSpell(static_cast<uint8_t>(l_nSubSpell))) : nullptr;
    }
    return l_pSpell;
}

// Returns 1 when the pick should go on and 0 when the power was used at once or dropped, in which
// case the picker is deleted.
int CGuiUseItemPicker::SetupCastSpell()
{
    m_onComplete.Set(this, &CGuiUseItemPicker::OnChosen);
    m_filter.Set(this, &CGuiUseItemPicker::RejectTarget);
    m_nUserValue = static_cast<int32_t>(m_nSelector);
    m_nDefaultCursor = kCursorNoCast;
    const CQDSpell* l_pSpell = GetSpell();
    if (l_pSpell == nullptr) {
        return 1;
    }
    CQDClientApp* l_pApp = ut::App();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(m_oidItem) : nullptr;
    const CQDBaseItem* l_pBase = l_pItem != nullptr && g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(l_pItem->m_nBaseItem))
                                     : nullptr;
    const uint16_t l_nTargets = l_pSpell->m_nTargetType;
    // Three cases skip the pick: a base item whose behaviour is 2, a spell aimed purely at self
    // (0x1), and a self-or-item spell (0x9) while no inventory is open. The first two need the
    // base item to be found; the third does not. With a panel open, 0x9 instead offers creatures
    // and items.
    const bool l_bOnUser =
        (l_pBase != nullptr && (l_pBase->m_nQBBehaviourType == ut::kBehaviourOnUser || l_nTargets == ut::kTargetSelf)) ||
        (l_nTargets == ut::kTargetSelfOrItem && !IsInventoryOpen());
    if (!l_bOnUser) {
        AddSpellTargetKinds(l_nTargets);
        return 1;
    }
    // Used at once on the player: without a player there is nobody to use it.
    if (ut::Player() == nullptr) {
        delete this;
        return 0;
    }
    // OnChosen reads m_oidTarget, so it is set first. The call also deletes the picker, which is
    // why nothing but the return may follow it.
    m_oidTarget = ut::PlayerId();
    OnChosen(static_cast<int32_t>(m_nSelector));
    return 0;
}

// Looks the spell up again for each candidate, so if the item can no longer be found, every target
// is refused.
int32_t CGuiUseItemPicker::RejectTarget(uint32_t a_oidTarget)
{
    return RejectSpellTarget(GetSpell(), a_oidTarget);
}

void CGuiUseItemPicker::OnChosen(int32_t a_nSelector)
{
    CQDClientApp* l_pApp = ut::App();
    CQDCCreature* l_pPlayer = ut::Player();
    // A player comes only from an existing app, so l_pApp needs no null check of its own inside
    // this block.
    if (l_pPlayer != nullptr) {
        // An item is aimed at where it lies: in the hands of its possessor or on the ground.
        CQDCItem* l_pTargetItem = m_oidTarget != kInvalidObjectId ? l_pApp->GetClientItem(m_oidTarget) : nullptr;
        if (l_pTargetItem != nullptr) {
            CQDCCreature* l_pPossessor = l_pTargetItem->GetPossessor();
            // Replaces the stored spot only for item targets. For a creature, placeable, door or
            // ground target the spot stays as it was stored.
            m_vSpot = l_pPossessor != nullptr ? l_pPossessor->m_vPosition : l_pTargetItem->m_vPosition;
        }
        l_pPlayer->RequestInput9(m_oidItem, static_cast<uint32_t>(a_nSelector), m_oidTarget, m_vSpot);
    }
    delete this;
}

// ---------------------------------------------------------------------------------------------
// Attacks, feats, skills, modes, talk, examine, barter

int32_t CGuiActionPicker::CombatModeOfFeat(uint16_t a_nFeat)
{
    switch (a_nFeat) {
    case 28:
        return 3;
    case 19:
        return 4;
    case 30:
        return 7;
    case 204:
    case 866:
    case 899:
        return 6;
    case 389:
        return 8;
    case 390:
        return 9;
    case 425:
        return 11;
    case 947:
        return 12;
    default:
        return -1;
    }
}

// As in the item picker, 0 means the picker is deleted and 1 means the pick has begun. Cases that
// need no target send their request and return before Begin.
int CGuiActionPicker::Start(int32_t a_nActionKind, int32_t a_nValue, const char* a_pIconName)
{
    StartCommon(a_pIconName);
    CQDCCreature* l_pPlayer = ut::Player();
    switch (a_nActionKind) {
    case ACTION_ATTACK:
        // Choosing attack while already attacking opens no pick; it sends the attack request with
        // no target instead.
        if (l_pPlayer != nullptr && l_pPlayer->m_nStanceByte == ut::kAttacking) {
            l_pPlayer->RequestInput2(kInvalidObjectId);
            delete this;
            return 0;
        }
        m_onComplete.Set(this, &CGuiActionPicker::OnAttackChosen);
        m_filter.Set(this, &CGuiActionPicker::RejectSelf);
        // The ordinary order lets a hostile creature win the pick.
        m_bOrdinaryPick = 1;
        m_nDefaultCursor = 9;
        AddTargetKind(ut::kKindCreature, 7);
        break;
    case ACTION_FEAT:
        if (SetupFeat(a_nValue) == 0) {
            return 0;
        }
        break;
    case ACTION_SKILL:
        // The skill is in the low 16 bits only, so it is masked for comparison, while the full
        // value is kept for the request.
        if ((a_nValue & 0xffff) == kSkillCombatMode) {
            if (l_pPlayer != nullptr) {
                l_pPlayer->RequestInput10(2, kInvalidObjectId);
            }
            delete this;
            return 0;
        }
        m_onComplete.Set(this, &CGuiActionPicker::OnSkillChosen);
        m_nUserValue = a_nValue;
        m_nDefaultCursor = kCursorNoAction;
        if ((a_nValue & 0xffff) == kSkillDoorsAndPlaceables) {
            AddTargetKind(ut::kKindDoor, kCursorAction);
            AddTargetKind(ut::kKindPlaceable, kCursorAction);
        } else {
            AddTargetKind(ut::kKindCreature, kCursorAction);
        }
        break;
    case ACTION_COMBAT_MODE:
        if (l_pPlayer == nullptr) {
            delete this;
            return 0;
        }
        // Only kModeNeedingTarget chosen outside combat mode asks for a creature. Any other mode,
        // or the same one while m_bCombatMode is set, is sent at once without a target.
        if (a_nValue != kModeNeedingTarget || l_pPlayer->m_bCombatMode != 0) {
            l_pPlayer->RequestInput10(static_cast<uint8_t>(a_nValue), kInvalidObjectId);
            delete this;
            return 0;
        }
        m_onComplete.Set(this, &CGuiActionPicker::OnCombatModeChosen);
        m_nUserValue = kModeNeedingTarget;
        m_nDefaultCursor = kCursorNoAction;
        AddTargetKind(ut::kKindCreature, kCursorAction);
        break;
    case ACTION_TALK:
        m_onComplete.Set(this, &CGuiActionPicker::OnTalkChosen);
        m_filter.Set(this, &CGuiActionPicker::RejectTalkTarget);
        m_nDefaultCursor = 13;
        AddTargetKind(ut::kKindCreature, 11);
        break;
    case ACTION_EXAMINE:
        m_onComplete.Set(this, &CGuiActionPicker::OnExamineChosen);
        m_nDefaultCursor = 19;
        for (int32_t l_nKind : {ut::kKindCreature, ut::kKindItem, ut::kKindPlaceable, ut::kKindDoor}) {
            AddTargetKind(l_nKind, 17);
        }
        break;
    case ACTION_BARTER:
        SetupBarter();
        break;
    default:
        break;
    }
    Begin();
    return 1;
}

// Tries the cases in order: a feat that is a combat mode, a feat used on the player, then one that
// needs a pick. The first two delete the picker and return 0, even if there is no player to send
// for.
int CGuiActionPicker::SetupFeat(int32_t a_nValue)
{
    const uint16_t l_nFeat = static_cast<uint16_t>(a_nValue & 0xffff);
    const CQDFeat* l_pFeat = g_pRules != nullptr ? g_pRules->GetFeat(l_nFeat) : nullptr;
    if (l_pFeat == nullptr) {
        return 1;
    }
    CQDCCreature* l_pPlayer = ut::Player();
    const int32_t l_nMode = CombatModeOfFeat(l_nFeat);
    if (l_nMode >= 0) {
        if (l_pPlayer != nullptr) {
            l_pPlayer->RequestInput10(static_cast<uint8_t>(l_nMode), kInvalidObjectId);
        }
        delete this;
        return 0;
    }
    if (l_pFeat->m_bTargetSelf != 0) {
        if (l_pPlayer != nullptr) {
            CQDCCreature::RequestInput6(static_cast<uint32_t>(a_nValue), l_pPlayer->m_idSelf, nullptr);
        }
        delete this;
        return 0;
    }
    m_onComplete.Set(this, &CGuiActionPicker::OnFeatChosen);
    m_nUserValue = a_nValue;
    m_nDefaultCursor = kCursorNoAction;
    // A feat without a spell has no target type to read, so it falls back to creatures.
    if (l_pFeat->m_nSpellId == -1) {
        AddTargetKind(ut::kKindCreature, kCursorAction);
        return 1;
    }
    const CQDSpell* l_pSpell = ut::Spell(l_pFeat->m_nSpellId);
    if (l_pSpell == nullptr) {
        return 1;
    }
    // Of a spell with sub-spells, the one that this feat choice stands for.
    const uint32_t l_nChoice = static_cast<uint32_t>(a_nValue) >> 16;
    // The high half of the feat value is matched with the high half of each sub-spell's feat id.
    // With a_nValue 0x00020123 the choice is 2, so a sub-spell whose m_nFeatId is 0x00020123
    // supplies the target type. The casts to unsigned keep the shift from spreading a sign bit. If
    // none matches, the parent spell's target type is used.
    for (uint8_t i = 0; i < l_pSpell->m_nSubRadialSpellCount; ++i) {
        const CQDSpell* l_pSub = ut::Spell(l_pSpell->GetSubSpell(i));
        if (l_pSub != nullptr && static_cast<uint32_t>(l_pSub->m_nFeatId) >> 16 == l_nChoice) {
            l_pSpell = l_pSub;
            break;
        }
    }
    AddSpellTargetKinds(l_pSpell->m_nTargetType);
    return 1;
}

void CGuiActionPicker::SetupBarter()
{
    m_onComplete.Set(this, &CGuiActionPicker::OnBarterChosen);
    m_nDefaultCursor = kCursorNoAction;
    AddTargetKind(ut::kKindCreature, kCursorAction);
}

void CGuiActionPicker::OnAttackChosen(int32_t /*a_nValue*/)
{
    if (CQDCCreature* l_pPlayer = ut::Player()) {
        l_pPlayer->RequestInput2(m_oidTarget);
    }
    delete this;
}

// RequestInput6 is called without a creature object, so unlike the other completion methods this
// one has no player check. The spot is passed by pointer into this picker, so the delete has to
// come after the call.
void CGuiActionPicker::OnFeatChosen(int32_t a_nValue)
{
    // The spot goes only with a ground target.
    CQDCCreature::RequestInput6(static_cast<uint32_t>(a_nValue), m_oidTarget,
                                m_oidTarget == kInvalidObjectId ? &m_vSpot : nullptr);
    delete this;
}

void CGuiActionPicker::OnSkillChosen(int32_t a_nValue)
{
    if (CQDCCreature* l_pPlayer = ut::Player()) {
        l_pPlayer->RequestInput7(static_cast<uint32_t>(a_nValue), m_oidTarget);
    }
    delete this;
}

void CGuiActionPicker::OnCombatModeChosen(int32_t a_nValue)
{
    // The player is looked up when the choice is made, not kept from Start, since it may be gone
    // by then. In that case nothing is sent, but the picker is still deleted.
    if (CQDCCreature* l_pPlayer = ut::Player()) {
        l_pPlayer->RequestInput10(static_cast<uint8_t>(a_nValue), m_oidTarget);
    }
    delete this;
}

void CGuiActionPicker::OnTalkChosen(int32_t /*a_nValue*/)
{
    if (CQDCCreature* l_pPlayer = ut::Player()) {
        l_pPlayer->RequestInput8(m_oidTarget);
    }
    delete this;
}

void CGuiActionPicker::OnExamineChosen(int32_t /*a_nValue*/)
{
    if (CQDCCreature* l_pPlayer = ut::Player()) {
        l_pPlayer->RequestExamine(m_oidTarget);
    }
    delete this;
}

void CGuiActionPicker::OnBarterChosen(int32_t /*a_nValue*/)
{
    if (CQDCCreature* l_pPlayer = ut::Player()) {
        l_pPlayer->RequestBarter(m_oidTarget);
    }
    delete this;
}

int32_t CGuiActionPicker::RejectSelf(uint32_t a_oidTarget)
{
    return a_oidTarget == ut::PlayerId() ? 1 : 0;
}

// Refuses the player and any creature whose reaction byte is 2. An id that finds no creature is
// accepted.
int32_t CGuiActionPicker::RejectTalkTarget(uint32_t a_oidTarget)
{
    if (a_oidTarget == ut::PlayerId()) {
        return 1;
    }
    const CQDCCreature* l_pCreature = ut::Creature(a_oidTarget);
    return l_pCreature != nullptr && l_pCreature->m_nReactionByte == ut::kNotTalking ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Spells and special abilities

int CGuiSpellPicker::Start(uint32_t a_nSelector, const char* a_pIconName, int32_t a_bSpecialAbility)
{
    StartCommon(a_pIconName);
    // Stored before Setup runs, because GetSpell and Send both read the selector from the member.
    m_nSpellSelector = a_nSelector;
    if (Setup(a_bSpecialAbility) == 0) {
        return 0;
    }
    Begin();
    return 1;
}

// The spell that decides target type and hostility, which for a spell with sub-spells is the first
// of them. Send does not use it: the request carries the spell id from the selector itself.
const CQDSpell* CGuiSpellPicker::GetSpell() const
{
    return ut::FirstSubSpellOr(ut::Spell(static_cast<int32_t>(m_nSpellSelector & kSpellMask)));
}

int CGuiSpellPicker::Setup(int32_t a_bSpecialAbility)
{
    CQDCCreature* l_pPlayer = ut::Player();
    const CQDSpell* l_pSpell = GetSpell();
    if (l_pPlayer == nullptr || l_pSpell == nullptr) {
        return 1;
    }
    const uint16_t l_nTargets = l_pSpell->m_nTargetType;
    // Self (0x1) and self-or-ground (0x5) spells are cast on the player at the player's position
    // without a pick, and so are self-or-item (0x9) spells while no inventory is open. Send must
    // come before the delete because it reads the target, spot and selector.
    if (l_nTargets == ut::kTargetSelf || l_nTargets == ut::kTargetSelfOrGround ||
        (l_nTargets == ut::kTargetSelfOrItem && !IsInventoryOpen())) {
        m_oidTarget = l_pPlayer->m_idSelf;
        m_vSpot = l_pPlayer->m_vPosition;
        Send(a_bSpecialAbility);
        delete this;
        return 0;
    }
    if (a_bSpecialAbility != 0) {
        m_onComplete.Set(this, &CGuiSpellPicker::OnAbilityChosen);
    } else {
        m_onComplete.Set(this, &CGuiSpellPicker::OnSpellChosen);
    }
    m_nUserValue = static_cast<int32_t>(m_nSpellSelector);
    m_filter.Set(this, &CGuiSpellPicker::RejectTarget);
    // Hostile spells use the same pick order as an attack.
    m_bOrdinaryPick = l_pSpell->m_bHostile;
    m_nDefaultCursor = kCursorNoCast;
    AddSpellTargetKinds(l_nTargets);
    return 1;
}

// Unpacks the selector and sends it, leaving the picker alive; its callers delete it. Without a
// player nothing is sent.
void CGuiSpellPicker::Send(int32_t a_bSpecialAbility)
{
    CQDCCreature* l_pPlayer = ut::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    const uint32_t l_nSelector = m_nSpellSelector;
    const uint32_t l_nSpell = l_nSelector & kSpellMask;
    // Only 4 bits, for the spell request. With 0x14 in bits 16 to 23 this gives 4, while the
    // ability branch reads all 8 bits and gets 20.
    const uint8_t l_nLevel = static_cast<uint8_t>((l_nSelector >> 16) & 0xf);
    if (a_bSpecialAbility != 0) {
        // An ability's caster level takes 8 bits (16-23), so levels above 15 reach the server whole.
        l_pPlayer->RequestInput35(l_nSpell, static_cast<uint8_t>((l_nSelector >> 16) & 0xffu), m_oidTarget, &m_vSpot);
        return;
    }
    // For spells, bits 20-21, 23-28 and 29 hold separate fields of 2, 6 and 1 bits. Bits 20-21 and
    // 23 overlap the ability level, so a selector only makes sense together with the flag that
    // says which layout it has.
    l_pPlayer->RequestCastSpell(l_nSpell, m_oidTarget, m_vSpot, static_cast<uint8_t>((l_nSelector >> 20) & 0x3),
                                l_nLevel, static_cast<uint8_t>((l_nSelector >> 23) & 0x3f),
                                static_cast<int32_t>((l_nSelector >> 29) & 0x1));
}

void CGuiSpellPicker::OnSpellChosen(int32_t /*a_nSelector*/)
{
    Send(0);
    delete this;
}

// Separate from OnSpellChosen because the ability flag is not stored in the picker: Setup's choice
// of completion method is what remembers it until the pick ends.
void CGuiSpellPicker::OnAbilityChosen(int32_t /*a_nSelector*/)
{
    Send(1);
    delete this;
}

int32_t CGuiSpellPicker::RejectTarget(uint32_t a_oidTarget)
{
    return RejectSpellTarget(GetSpell(), a_oidTarget);
}
