// Polymorph: the creature takes the form of a row of the Polymorph table. What it changes is kept
// in the polymorph store (saved with the creature) so that ending the polymorph can undo it.
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscreature_appearance {

constexpr uint16_t kFeatPolymorph = 289;
constexpr uint16_t kEffectNaturalArmour = 48;
constexpr uint16_t kEffectTemporaryHitPoints = 15;
constexpr uint16_t kEffectRacialType = 68;
// Slots are single-bit masks: 0x10 is bit 4, the same form as the 1u << i used when the slots are
// emptied.
constexpr uint32_t kFormRightHand = 0x10;
constexpr uint32_t kFormHide = 0x20000;
constexpr uint32_t kFormWeaponSlots[3] = {0x4000, 0x8000, 0x10000};
// In the PortraitId column this value means that there is no id, and the Portrait text is tried
// instead.
constexpr uint16_t kNoPortraitId = 65535;

// Reads columns of one row. The caller's variables are reused from column to column, so their
// content counts only after a true result.
struct FormTable {
    C2DA* m_pTable;
    int32_t m_nRow;
    bool Int(const char* a_pColumn, int32_t& r_nValue) const
    {
        return m_pTable->GetINTEntry(m_nRow, CTavString(a_pColumn), r_nValue) != 0;
    }
    bool Text(const char* a_pColumn, CTavString& r_sValue) const
    {
        // An empty cell counts as missing, so callers need not test for it.
        return m_pTable->GetCTavStringEntry(m_nRow, CTavString(a_pColumn), r_sValue) != 0 && !r_sValue.IsEmpty();
    }
};

// The duration bits of the derived effects: bits 0-1 cleared, bit 2 set.
void MarkFormEffect(CGameEffect* a_pEffect)
{
    // For example, 0x0A becomes 0x0C: the low two bits go, bit 2 is set and the higher bits stay.
    a_pEffect->m_nSubType = static_cast<uint16_t>((a_pEffect->m_nSubType & ~0x3) | 0x4);
}

CGameEffect* DerivedOrNew(CGameEffect* a_pSource)
{
    // A copy shares the polymorph's id, so it leaves together with the polymorph effect.
    auto* l_pEffect = a_pSource != nullptr ? new CGameEffect(*a_pSource, 0) : new CGameEffect(1);
    // Callers set integers by index, up to 5 here, so the list gets its default size first.
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    return l_pEffect;
}

// An identified item of the blueprint in the slot; nothing when the blueprint does not load.
void EquipFormItem(CQDSCreature* a_pCreature, const CTavString& a_sBlueprint, uint32_t a_nSlot)
{
    auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
    // Nothing else holds the item yet, so it has to be deleted here on failure.
    if (l_pItem->LoadFromTemplate(a_sBlueprint, CTavString()) == 0) {
        delete l_pItem;
        return;
    }
    l_pItem->SetIdentified(1);
    // Once the slot accepts the item it belongs to the creature; a refused one is deleted here.
    if (a_pCreature->PutItemInSlot(l_pItem, a_nSlot) == 0) {
        delete l_pItem;
    }
}

}  // namespace qdscreature_appearance

// Both false returns come before the first change, so a refused polymorph leaves the creature as
// it was.
bool CQDSCreature::ApplyPolymorph(int32_t a_nRow, CGameEffect* a_pEffect, int a_bLoading)
{
    using namespace qdscreature_appearance;
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->m_pPolymorph.get() : nullptr;
    // A second form on top of the first is refused: it would overwrite the saved values with those
    // of the first form.
    if (m_bPolymorphed != 0 || l_pTable == nullptr || m_pStats == nullptr || a_nRow < 0 ||
        a_nRow >= l_pTable->m_nNumRows) {
        return false;
    }
    const FormTable l_form{l_pTable, a_nRow};
    int32_t l_nAppearance = 0;
    if (!l_form.Int("AppearanceType", l_nAppearance)) {
        return false;
    }
    // Appearance, portrait, abilities, race and hit points must be saved before the lines below
    // replace them.
    m_nPrePolyAppearance = m_cAppearance.m_nAppearanceType;
    m_nPrePolyPortraitId = GetPortraitId();
    m_sPrePolyPortrait = GetPortrait();
    m_nPrePolySTR = m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilitySTR];
    m_nPrePolyCON = m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityCON];
    m_nPrePolyDEX = m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityDEX];
    m_nPrePolyRacialType = m_pStats->m_nRace;
    m_nPrePolyHP = static_cast<int16_t>(GetCurrentHitPoints(0));
    // Effect id 0 and spell -1 mean none. They are reset so that a form lacking these columns does
    // not keep values of an earlier one.
    m_nPolyACBonusEffect = 0;
    m_nPolyHPBonusEffect = 0;
    m_nPolySpell1 = -1;
    m_nPolySpell2 = -1;
    m_nPolySpell3 = -1;

    m_pStats->m_nAppearanceType = static_cast<uint16_t>(l_nAppearance);
    m_cAppearance.m_nAppearanceType = static_cast<uint16_t>(l_nAppearance);
    int32_t l_nValue = 0;
    if (l_form.Int("RacialType", l_nValue)) {
        m_pStats->m_nRace = static_cast<uint16_t>(l_nValue);
    }
    CTavString l_sText;
    // A numeric id comes first, then the text, where "bear" would give po_bear_. With neither, the
    // saved portrait is set again.
    if (l_form.Int("PortraitId", l_nValue) && l_nValue != kNoPortraitId) {
        SetPortraitId(static_cast<uint16_t>(l_nValue));
    } else if (l_form.Text("Portrait", l_sText)) {
        SetPortrait(CResRef(CTavString("po_") + l_sText + CTavString("_")));
    } else {
        SetPortrait(m_sPrePolyPortrait);
    }
    // An ability without a value in the row keeps the creature's own score.
    if (l_form.Int("STR", l_nValue)) {
        m_pStats->SetSTRBase(static_cast<uint8_t>(l_nValue));
    }
    if (l_form.Int("CON", l_nValue)) {
        m_pStats->SetCONBase(static_cast<uint8_t>(l_nValue), 1);
    }
    if (l_form.Int("DEX", l_nValue)) {
        m_pStats->SetDEXBase(static_cast<uint8_t>(l_nValue));
    }
    // Records whether the feat was there before, so that ending the form can tell a feat of the
    // creature's own from one added here.
    if (m_pStats->HasFeat(kFeatPolymorph) != 0) {
        m_bHadPolymorphFeat = 1;
    } else {
        m_bHadPolymorphFeat = 0;
        m_pStats->AddFeat(kFeatPolymorph);
    }
    if (l_form.Int("NATURALACBONUS", l_nValue)) {
        CGameEffect* l_pArmour = DerivedOrNew(a_pEffect);
        l_pArmour->m_nType = kEffectNaturalArmour;
        MarkFormEffect(l_pArmour);
        l_pArmour->SetInteger(0, 0);
        l_pArmour->SetInteger(1, l_nValue);
        l_pArmour->SetInteger(2, 28);
        l_pArmour->SetInteger(5, 4103);
        // The id is noted before ApplyEffect receives the object; the pointer is not used after
        // that.
        m_nPolyACBonusEffect = l_pArmour->m_nId;
        ApplyEffect(l_pArmour, a_bLoading, 0);
    }
    if (l_form.Int("HPBONUS", l_nValue)) {
        // Built new instead of copied, so it does not share the polymorph's id. The id stored
        // below is the link from the form to this effect.
        auto* l_pHitPoints = new CGameEffect(1);
        l_pHitPoints->m_nType = kEffectTemporaryHitPoints;
        l_pHitPoints->m_nSubType = a_pEffect != nullptr ? a_pEffect->m_nSubType : 0;
        MarkFormEffect(l_pHitPoints);
        l_pHitPoints->m_oidCreator = m_idSelf;
        l_pHitPoints->SetNumIntegers(CGameEffect::kDefaultIntegers);
        l_pHitPoints->SetInteger(0, l_nValue);
        m_nPolyHPBonusEffect = l_pHitPoints->m_nId;
        ApplyEffect(l_pHitPoints, a_bLoading, 0);
    }
    // Runs before the form's items are equipped, or those would be saved as the creature's own.
    // Empty slots are written as QD_OBJECT_INVALID, so no id of an earlier form remains.
    for (int i = 0; i < kPolymorphItems; ++i) {
        CQDSItem* l_pItem = m_pEquippedItems != nullptr ? m_pEquippedItems->GetItemInSlot(1u << i) : nullptr;
        m_aPrePolyItems[i] = l_pItem != nullptr ? l_pItem->m_idSelf : QD_OBJECT_INVALID;
        if (l_pItem != nullptr) {
            TakeItemOutOfSlot(l_pItem);
        }
    }
    // A weapon in the Equipped column excludes the creature weapons; these are looked up only if
    // it is empty.
    if (l_form.Text("Equipped", l_sText)) {
        EquipFormItem(this, l_sText, kFormRightHand);
    } else {
        const char* l_aColumns[3] = {"CreatureWeapon1", "CreatureWeapon2", "CreatureWeapon3"};
        for (int i = 0; i < 3; ++i) {
            if (l_form.Text(l_aColumns[i], l_sText)) {
                EquipFormItem(this, l_sText, kFormWeaponSlots[i]);
            }
        }
    }
    if (l_form.Text("HideItem", l_sText)) {
        EquipFormItem(this, l_sText, kFormHide);
    }
    if (l_form.Int("Spell1", l_nValue)) {
        m_nPolySpell1 = l_nValue;
    }
    if (l_form.Int("Spell2", l_nValue)) {
        m_nPolySpell2 = l_nValue;
    }
    if (l_form.Int("Spell3", l_nValue)) {
        m_nPolySpell3 = l_nValue;
    }
    // The loop stops after the first removal because the list it walks has just changed.
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        if (m_lstEffects[i]->m_nType == kEffectRacialType) {
            RemoveEffect(m_lstEffects[i]);
            break;
        }
    }
    CGameEffect* l_pRace = DerivedOrNew(a_pEffect);
    l_pRace->m_nType = kEffectRacialType;
    l_pRace->SetDurationType(CGameEffect::DURATION_INNATE);
    l_pRace->m_oidCreator = m_idSelf;
    // m_nRace already holds the form's race here, or the creature's own if the row gave none.
    l_pRace->SetInteger(0, m_pStats->m_nRace);
    ApplyEffect(l_pRace, a_bLoading, 0);

    LoadAppearanceSpace();
    LoadAppearanceBody();
    // Set after the items and effects, so code that they call still sees the creature as not
    // polymorphed.
    m_bPolymorphed = 1;

    if (a_bLoading == 0) {
        if (CQDSArea* l_pArea = GetArea()) {
            // A copy is needed because RemoveFromArea sets m_vPosition to zero before AddToArea
            // gets the point. If no walkable point is found, the old position is put back,
            // whatever the search left in l_vPoint.
            float l_vPoint[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
            if (l_pArea->FindNearestWalkablePoint(m_vPosition, 20.0f, l_vPoint) == 0) {
                l_vPoint[0] = m_vPosition[0];
                l_vPoint[1] = m_vPosition[1];
                l_vPoint[2] = m_vPosition[2];
            }
            // The flag brackets the leave and re-entry, so code called in between can tell them
            // from a real change of area.
            m_bReaddingToArea = 1;
            RemoveFromArea(l_pArea);
            AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
            m_bReaddingToArea = 0;
        }
    }
    // The new form may leave the creature below 1 hit point; it is raised to 1 so that the change
    // itself does not kill it.
    if (GetCurrentHitPoints(0) < 1) {
        m_nCurrentHitPoints = 1;
    }
    return true;
}
