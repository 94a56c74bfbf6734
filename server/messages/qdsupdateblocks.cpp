// The small blocks that several update records embed: an item's looks and its description as the
// item panel shows it, a placeable's state, and the character sheet of the creature a player's
// sheet shows. Each writes into the message its caller began and sends nothing.
#include <algorithm>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverworld/qdsplayerpanels_world.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"

namespace qdsupdateblocks {

// WriteItemDescription puts an extra armour class field at the front for items of this base type
// alone, so the value decides the layout of the message as well as its content.
constexpr int32_t kBaseItemArmour = 16;
// The model type of an item's base item picks which bytes follow the base item id in
// WriteItemAppearance. A value outside these four adds nothing after the id.
enum : uint8_t { MODEL_SIMPLE = 0, MODEL_LAYERED = 1, MODEL_COMPOSITE = 2, MODEL_ARMOUR = 3 };

// Shared by the layered and armour layouts. No count is written, so a reader has to expect exactly
// COLOR_COUNT bytes.
void WriteColors(CQDSMessage& r_message, const CQDSItem& a_item)
{
    for (int i = 0; i < CQDItem::COLOR_COUNT; ++i) {
        r_message.WriteByte(a_item.m_nLayeredTextureColors[i]);
    }
}

// A conditional modifier's race and alignment: a flag bit, and the value only when it limits.
void WriteVersus(CQDSMessage& r_message, const CQDCombatModifier& a_entry)
{
    // The race has a reserved value for no limit, while the two alignment fields below use 0 for
    // it. An entry without limits therefore costs three bools and no values.
    if (a_entry.m_nVersusRace == CQDCombatModifier::kVersusAnyRace) {
        r_message.WriteBool(0);
    } else {
        r_message.WriteBool(1);
        r_message.WriteByte(a_entry.m_nVersusRace);
    }
    if (a_entry.m_nVersusLawChaos == 0) {
        r_message.WriteBool(0);
    } else {
        r_message.WriteBool(1);
        r_message.WriteByte(a_entry.m_nVersusLawChaos, 2);
    }
    if (a_entry.m_nVersusGoodEvil == 0) {
        r_message.WriteBool(0);
    } else {
        r_message.WriteBool(1);
        r_message.WriteByte(a_entry.m_nVersusGoodEvil, 3);
    }
}

// Fits a list length into the count byte. Callers must loop to the returned value, not to the
// list's own length, so that count and entries agree: a list of 300 gives 255 and 255 entries are
// written, and a negative length gives 0.
uint8_t ListCount(int32_t a_nCount)
{
    return static_cast<uint8_t>(std::clamp(a_nCount, 0, 255));
}

// Writes the combat section of the character sheet as a fixed sequence without field labels. The
// order and the small width passed with many of the values are the format itself, so a change to
// either shifts everything that follows for the reader.
void WriteCombatInformation(CQDSMessage& r_message, const CQDCombatInformation& a_info)
{
    r_message.WriteByte(a_info.m_nNumAttacks, 3);
    r_message.WriteChar(a_info.m_nOnHandAttackModifier);
    r_message.WriteChar(a_info.m_nOnHandDamageModifier);
    r_message.WriteChar(static_cast<int8_t>(a_info.m_nSpellResistance));
    r_message.WriteByte(a_info.m_nArcaneSpellFailure, 7);
    r_message.WriteByte(a_info.m_nArmorCheckPenalty, 5);
    r_message.WriteByte(a_info.m_nUnarmedDamageDice, 5);
    r_message.WriteByte(a_info.m_nUnarmedDamageDie, 5);
    for (int i = 0; i < CQDCombatInformation::kCreatureWeapons; ++i) {
        r_message.WriteByte(a_info.m_nCreatureDamageDice[i], 5);
        r_message.WriteByte(a_info.m_nCreatureDamageDie[i], 5);
        r_message.WriteChar(a_info.m_nCreatureDamageModifier[i]);
    }
    r_message.WriteByte(a_info.m_nOnHandCriticalRange, 4);
    r_message.WriteByte(a_info.m_nOnHandCriticalMultiplier, 3);
    // The bool tells the reader whether the four off-hand fields follow, so it must be derived
    // from the same test as the block below.
    r_message.WriteBool(a_info.m_bOffHandWeaponEquipped != 0 ? 1 : 0);
    if (a_info.m_bOffHandWeaponEquipped != 0) {
        r_message.WriteChar(a_info.m_nOffHandAttackModifier);
        r_message.WriteChar(a_info.m_nOffHandDamageModifier);
        r_message.WriteByte(a_info.m_nOffHandCriticalRange, 4);
        r_message.WriteByte(a_info.m_nOffHandCriticalMultiplier, 3);
    }
    const uint8_t l_nAttacks = ListCount(a_info.m_lstAttackModifiers.num);
    r_message.WriteByte(l_nAttacks);
    for (int32_t i = 0; i < l_nAttacks; ++i) {
        const CQDCombatModifier* l_pEntry = a_info.m_lstAttackModifiers[i];
        // A null entry is written as a default-constructed modifier instead of being skipped. The
        // count has already gone out, and one entry too few would make the reader take later
        // fields for modifiers.
        const CQDCombatModifier l_entry = l_pEntry != nullptr ? *l_pEntry : CQDCombatModifier();
        r_message.WriteChar(l_entry.m_nModifier);
        r_message.WriteByte(l_entry.m_nWeaponWield, 3);
        WriteVersus(r_message, l_entry);
    }
    const uint8_t l_nDamages = ListCount(a_info.m_lstDamageModifiers.num);
    r_message.WriteByte(l_nDamages);
    for (int32_t i = 0; i < l_nDamages; ++i) {
        const CQDCombatModifier* l_pEntry = a_info.m_lstDamageModifiers[i];
        // Null entries are filled in as for the attack modifiers. A damage entry differs in
        // carrying its modifier type between the value and the weapon wield.
        const CQDCombatModifier l_entry = l_pEntry != nullptr ? *l_pEntry : CQDCombatModifier();
        r_message.WriteChar(l_entry.m_nModifier);
        r_message.WriteByte(l_entry.m_nModifierType, 4);
        r_message.WriteByte(l_entry.m_nWeaponWield, 3);
        WriteVersus(r_message, l_entry);
    }
}

// Saturates to a signed byte where a bare cast would change the sign: 200 becomes 127, not -56,
// and -300 becomes -128.
int8_t ClampChar(int32_t a_nValue)
{
    return static_cast<int8_t>(std::clamp(a_nValue, -128, 127));
}

// The same saturation for 16 bits: 40000 hit points are sent as 32767, where a cast would give
// -25536.
int16_t ClampShort(int32_t a_nValue)
{
    return static_cast<int16_t>(std::clamp(a_nValue, -32768, 32767));
}

constexpr uint16_t kSkillA = 2;
constexpr uint16_t kSkillB = 15;
// The comparison is strict and uses the base rank of the other skill: 4 base ranks give nothing, 5
// give the bonus.
constexpr int8_t kSynergyRanks = 4;

// The rank shown for a skill: skills 2 and 15 each add 2 when the other has more than 4 ranks.
int8_t ShownSkillRank(const CQDSCreatureStats& a_stats, uint16_t a_nSkill)
{
    // The bonus is added to the full rank, while the condition looks at base ranks only. With
    // skill 2 at rank 7 and 5 base ranks in skill 15 the result is 9; with 4 base ranks it stays
    // 7.
    int32_t l_nRank = a_stats.GetSkillRank(a_nSkill, nullptr, 0);
    if (a_nSkill == kSkillA && a_stats.GetBaseSkillRank(kSkillB) > kSynergyRanks) {
        l_nRank += 2;
    } else if (a_nSkill == kSkillB && a_stats.GetBaseSkillRank(kSkillA) > kSynergyRanks) {
        l_nRank += 2;
    }
    return ClampChar(l_nRank);
}

// The sections just written become the player's last-sent values.
void StoreSent(CQDSPlayerSheetSnapshot& r_sent, const CQDSPlayerSheetSnapshot& a_now, uint32_t a_nMask)
{
    using Panel = CQDSCharacterSheetState;
    // Each section is copied only when its bit is set, so a section that was not written keeps the
    // value the client last received.
    if ((a_nMask & Panel::kChangedAbilities) != 0) {
        std::copy(std::begin(a_now.m_aAbilities), std::end(a_now.m_aAbilities), r_sent.m_aAbilities);
        std::copy(std::begin(a_now.m_aBaseAbilities), std::end(a_now.m_aBaseAbilities), r_sent.m_aBaseAbilities);
        std::copy(std::begin(a_now.m_aAbilityBonuses), std::end(a_now.m_aAbilityBonuses), r_sent.m_aAbilityBonuses);
        r_sent.m_nArmourDexReduction = a_now.m_nArmourDexReduction;
    }
    // Pairs a mask bit with the snapshot field it covers. A bit may stand in several rows: the
    // attack bonus and hit point bits each bring two fields up to date, because their sections
    // write two values.
    const struct {
        uint32_t m_nBit;
        int64_t CQDSPlayerSheetSnapshot::*m_pField;
    } l_aValues[] = {
        {Panel::kChangedFortitude, &CQDSPlayerSheetSnapshot::m_nFortitude},
        {Panel::kChangedWill, &CQDSPlayerSheetSnapshot::m_nWill},
        {Panel::kChangedReflex, &CQDSPlayerSheetSnapshot::m_nReflex},
        {Panel::kChangedBaseFortitude, &CQDSPlayerSheetSnapshot::m_nBaseFortitude},
        {Panel::kChangedBaseWill, &CQDSPlayerSheetSnapshot::m_nBaseWill},
        {Panel::kChangedBaseReflex, &CQDSPlayerSheetSnapshot::m_nBaseReflex},
        {Panel::kChangedExperience, &CQDSPlayerSheetSnapshot::m_nExperience},
        {Panel::kChangedAttackBonus, &CQDSPlayerSheetSnapshot::m_nBaseAttackBonus},
        {Panel::kChangedAttackBonus, &CQDSPlayerSheetSnapshot::m_nUnarmedProgression},
        {Panel::kChangedArmorClass, &CQDSPlayerSheetSnapshot::m_nArmorClass},
        {Panel::kChangedHitPoints, &CQDSPlayerSheetSnapshot::m_nCurrentHitPoints},
        {Panel::kChangedHitPoints, &CQDSPlayerSheetSnapshot::m_nMaxHitPoints},
    };
    for (const auto& r_value : l_aValues) {
        if ((a_nMask & r_value.m_nBit) != 0) {
            r_sent.*(r_value.m_pField) = a_now.*(r_value.m_pField);
        }
    }
    if ((a_nMask & Panel::kChangedCombatInformation) != 0) {
        r_sent.m_combatInformation = a_now.m_combatInformation;
        r_sent.m_bCombatInformationSent = true;
    }
    if ((a_nMask & Panel::kChangedSkills) != 0) {
        r_sent.m_lstSkillRanks = a_now.m_lstSkillRanks;
    }
    if ((a_nMask & Panel::kChangedFeats) != 0) {
        // The creature's id is stored together with the feat lists, so the snapshot records whose
        // feats they are.
        r_sent.m_oidCreature = a_now.m_oidCreature;
        r_sent.m_lstFeats = a_now.m_lstFeats;
        r_sent.m_lstBonusFeats = a_now.m_lstBonusFeats;
    }
    if ((a_nMask & Panel::kChangedClasses) != 0) {
        r_sent.m_nClassCount = a_now.m_nClassCount;
        std::copy(std::begin(a_now.m_aClasses), std::end(a_now.m_aClasses), r_sent.m_aClasses);
    }
}

}  // namespace qdsupdateblocks

// Writes the base item id and then a layout chosen by the base item's model type. The layout
// itself is not named in the message, so a reader must derive it from the id by the same rules.
void CQDSMessage::WriteItemAppearance(CQDSItem* a_pItem)
{
    using namespace qdsupdateblocks;
    if (a_pItem == nullptr) {
        return;
    }
    // Written before the lookup, so the id goes out even when the rules hold no entry for it; in
    // that case it is all that is written.
    WriteDword(static_cast<uint32_t>(a_pItem->m_nBaseItem));
    const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(a_pItem->m_nBaseItem)
                                     : nullptr;
    if (l_pBase == nullptr) {
        return;
    }
    switch (l_pBase->m_nModelType) {
    case MODEL_SIMPLE:
        WriteByte(a_pItem->m_nModelPart[0]);
        break;
    case MODEL_LAYERED:
        WriteByte(a_pItem->m_nModelPart[0]);
        WriteColors(*this, *a_pItem);
        break;
    case MODEL_COMPOSITE:
        for (int i = 0; i < CQDSItem::kModelParts; ++i) {
            WriteByte(a_pItem->m_nModelPart[i]);
        }
        WriteByte(a_pItem->m_nWeaponVisualEffect);
        break;
    case MODEL_ARMOUR:
        for (int i = 0; i < CQDSItem::kArmorParts; ++i) {
            WriteByte(a_pItem->m_nArmorPart[i]);
        }
        WriteColors(*this, *a_pItem);
        break;
    default:
        break;
    }
}

// Writes the item panel's fields in a fixed order. The viewer matters only for the usable flag and
// may be null, which gives 0; a null item writes nothing.
void CQDSMessage::WriteItemDescription(CQDSItem* a_pItem, CQDSCreature* a_pViewer)
{
    using namespace qdsupdateblocks;
    if (a_pItem == nullptr) {
        return;
    }
    if (a_pItem->m_nBaseItem == kBaseItemArmour) {
        WriteShort(ClampShort(a_pItem->ComputeArmorClass()));
    }
    // The bool says which kind of name follows: 1 for the localized name, 0 for a plain string. A
    // display name that is not empty takes precedence.
    if (a_pItem->m_sDisplayName.GetLength() == 0) {
        WriteBool(1);
        WriteLocString(a_pItem->m_sLocalizedName, 0);
    } else {
        WriteBool(0);
        WriteString(a_pItem->m_sDisplayName);
    }
    WriteBool(a_pItem->m_bIdentified != 0 ? 1 : 0);
    WriteDword(a_pItem->GetCost(1, 0, 0, 0));
    WriteDword(static_cast<uint32_t>(a_pItem->m_nStackSize));
    WriteBool(a_pViewer != nullptr && a_pViewer->CanUseItem(a_pItem, 0) != 0 ? 1 : 0);
    WriteBool(a_pItem->m_bStolen != 0 ? 1 : 0);
    WriteBool(a_pItem->m_bCursed != 0 ? 1 : 0);
    const uint8_t l_nActive = ListCount(a_pItem->GetActivePropertyCount());
    WriteByte(l_nActive);
    for (int32_t i = 0; i < l_nActive; ++i) {
        const CQDItemProperty* l_pProperty = a_pItem->GetActiveProperty(i);
        WriteWord(l_pProperty->m_nPropertyName);
        WriteWord(l_pProperty->m_nSubType);
        WriteWord(l_pProperty->m_nCostValue);
        WriteByte(l_pProperty->m_nParam1Value);
    }
    WriteByte(a_pItem->m_nUsableMask);
    WriteByte(255);
    // A fixed number of slots is written, so no count is needed. Slots beyond the active
    // properties are sent as 0: with two active properties, slots 0 and 1 carry their stored uses
    // and the rest are 0.
    for (int i = 0; i < CQDSItem::kUses; ++i) {
        WriteByte(i < a_pItem->GetActivePropertyCount() ? a_pItem->m_aUses[i] : 0);
    }
}

void CQDSMessage::WritePlaceableBlock(CQDSPlaceable* a_pPlaceable)
{
    if (a_pPlaceable == nullptr) {
        return;
    }
    WriteWord(a_pPlaceable->m_nAppearance);
    WriteWord(static_cast<uint16_t>(a_pPlaceable->m_nAnimation));
    WriteBool(a_pPlaceable->m_bIsBodyBag != 0 ? 1 : 0);
    // The creature id is present only after a set body bag flag, so both tests must stay the same.
    if (a_pPlaceable->m_bIsBodyBag != 0) {
        WriteObjectId(a_pPlaceable->m_oidLootCreature);
    }
    // Plot and static placeables share one bit; a reader can't tell which of the two set it.
    WriteBool(a_pPlaceable->m_bPlot != 0 || a_pPlaceable->m_bStatic != 0 ? 1 : 0);
    WriteBool(a_pPlaceable->m_bUseable != 0 ? 1 : 0);
    WriteBool(a_pPlaceable->m_bTrapDisarmable != 0 ? 1 : 0);
    WriteBool(a_pPlaceable->m_bLockable != 0 ? 1 : 0);
    WriteBool(a_pPlaceable->m_bLocked != 0 ? 1 : 0);
    // A flag the client reads here; nothing on the server ever sets it.
    WriteBool(0);
    // Whether there is a description at all, whoever asks: no player's language applies.
    const int32_t l_nTarget = GetPlayerId();
    SetPlayerId(-1);
    const int l_bDescribed = HasLocStringText(a_pPlaceable->m_sDescription, 0);
    // The message's own player id must be put back right after the test, or whatever is written
    // next would run with -1 as its player.
    SetPlayerId(l_nTarget);
    WriteBool(l_bDescribed);
}

// Writes the sections selected by the mask for the creature the sheet shows, then records them in
// the sheet's snapshot. Without a sheet state, a creature or its stats it returns before the first
// byte, so nothing half written is left in the message.
void CQDSMessage::WriteCharacterSheet(CQDSPlayer* a_pPlayer, uint32_t a_nMask)
{
    using namespace qdsupdateblocks;
    using Panel = CQDSCharacterSheetState;
    if (a_pPlayer == nullptr || a_pPlayer->m_pCharacterSheetState == nullptr) {
        return;
    }
    CQDSCharacterSheetState& r_panel = *a_pPlayer->m_pCharacterSheetState;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(r_panel.m_nSheetCreatureId) : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return;
    }
    // Created on the first write for this sheet. The skill and effect icon sections read from it,
    // so it has to exist before any section is written.
    if (r_panel.m_pSheetSnapshot == nullptr) {
        r_panel.m_pSheetSnapshot = std::make_unique<CQDSPlayerSheetSnapshot>();
    }
    CQDSPlayerSheetSnapshot& r_sent = *r_panel.m_pSheetSnapshot;
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    CQDSSheetValues l_values;
    r_stats.FillSheetValues(a_nMask & ~CQDSSheetValues::kList, l_values);

    WriteChar('G');
    WriteChar('S');
    WriteObjectId(l_pCreature->m_idSelf);
    // The mask goes ahead of the sections and tells the reader which ones follow. They carry no
    // marks of their own, so the order of the blocks below is part of the format.
    WriteDword(a_nMask);
    if ((a_nMask & Panel::kChangedAbilities) != 0) {
        for (uint8_t l_nAbility : l_values.m_aAbilities) {
            // Abilities are never shown below 3: a value of 1 is sent as 3. The base abilities
            // further down have no such floor.
            WriteByte(std::max<uint8_t>(l_nAbility, 3));
        }
        for (int32_t l_nBonus : l_values.m_aAbilityEffectBonus) {
            WriteChar(ClampChar(l_nBonus));
        }
        for (uint8_t l_nBase : l_values.m_aBaseAbilities) {
            WriteChar(static_cast<int8_t>(l_nBase));
        }
        WriteChar(ClampChar(l_values.m_nArmourDexterityDifference));
    }
    // The row order is the order on the wire. Each save whose bit is set takes one signed byte,
    // and the others take no space.
    const struct {
        uint32_t m_nBit;
        int32_t m_nValue;
    } l_aSaves[] = {
        {Panel::kChangedFortitude, l_values.m_nFortitude},
        {Panel::kChangedWill, l_values.m_nWill},
        {Panel::kChangedReflex, l_values.m_nReflex},
        {Panel::kChangedBaseFortitude, l_values.m_nBaseFortitude},
        {Panel::kChangedBaseWill, l_values.m_nBaseWill},
        {Panel::kChangedBaseReflex, l_values.m_nBaseReflex},
    };
    for (const auto& r_save : l_aSaves) {
        if ((a_nMask & r_save.m_nBit) != 0) {
            WriteChar(ClampChar(r_save.m_nValue));
        }
    }
    if ((a_nMask & Panel::kChangedExperience) != 0) {
        WriteDword(l_values.m_nExperience);
    }
    if ((a_nMask & Panel::kChangedAttackBonus) != 0) {
        // Sent unsigned, so a negative bonus becomes 0 rather than a large number.
        WriteByte(static_cast<uint8_t>(std::clamp(l_values.m_nBaseAttackBonus, 0, 255)));
        WriteBool(l_values.m_bUnarmedAttackTable != 0 ? 1 : 0);
    }
    if ((a_nMask & Panel::kChangedCombatInformation) != 0) {
        WriteCombatInformation(*this, l_values.m_combatInformation);
    }
    if ((a_nMask & Panel::kChangedArmorClass) != 0) {
        WriteShort(ClampShort(l_values.m_nArmourClass));
    }
    if ((a_nMask & Panel::kChangedHitPoints) != 0) {
        WriteShort(ClampShort(l_values.m_nCurrentHitPoints));
        WriteShort(ClampShort(l_values.m_nMaxHitPoints));
    }
    if ((a_nMask & Panel::kChangedSkills) != 0) {
        // The mask is as wide as the rules have skills; the sheet keeps which skills changed, one
        // bit per skill modulo 32.
        const int l_nSkills = std::min<int>(g_pRules != nullptr ? g_pRules->m_nNumSkills : 0, 63);
        uint64_t l_nSkillMask = 0;
        for (int k = 0; k < l_nSkills; ++k) {
            // Skills 32 apart share a bit, so a change to skill 1 also sends skill 33. That costs
            // a few extra bytes but misses no change, and the 64-bit mask written to the client
            // still names each skill separately.
            if (((r_sent.m_nChangedSkills >> (k % 32)) & 1u) != 0) {
                l_nSkillMask |= uint64_t{1} << k;
            }
        }
        // Exactly one bit per skill, written ahead of the ranks so the reader knows which skills
        // follow. Without rules the count is 0 and no ranks are written.
        WriteBits(l_nSkillMask, l_nSkills);
        for (int k = 0; k < l_nSkills; ++k) {
            if (((l_nSkillMask >> k) & 1u) != 0) {
                WriteChar(ShownSkillRank(r_stats, static_cast<uint16_t>(k)));
                WriteBool(r_stats.CanUseSkill(static_cast<uint16_t>(k)) != 0 ? 1 : 0);
            }
        }
    }
    if ((a_nMask & Panel::kChangedEffectIcons) != 0) {
        // The helpers below work on this list type, so the stored icons are converted into it
        // first and converted back afterwards.
        CTavArrayList<CQDSSheetListEntry> l_lstCopy;
        for (const CQDSSheetEffectIcon& r_icon : r_sent.m_lstEffectIcons) {
            l_lstCopy.Add(CQDSSheetListEntry{r_icon.m_nIcon, static_cast<uint32_t>(r_icon.m_nValue)});
        }
        // The difference must be written before CopyEffectIcons brings the list up to date; in the
        // opposite order the comparison would no longer see the icons the client was last sent.
        WriteEffectIconDifference(*this, l_pCreature, l_lstCopy, 1);
        CopyEffectIcons(l_pCreature, l_lstCopy, 1);
        r_sent.m_lstEffectIcons.clear();
        for (int32_t i = 0; i < l_lstCopy.num; ++i) {
            r_sent.m_lstEffectIcons.push_back({l_lstCopy[i].m_nId, static_cast<int32_t>(l_lstCopy[i].m_nValue)});
        }
        r_sent.m_bEffectIconsSent = true;
    }
    if ((a_nMask & Panel::kChangedFeats) != 0) {
        for (const std::vector<uint16_t>* l_pFeats : {&l_values.m_lstFeats, &l_values.m_lstBonusFeats}) {
            // Capped at 65535 so the count fits its word, and the loop uses the capped number so
            // count and entries agree. Feats come first, then bonus feats, each list with its own
            // count.
            const size_t l_nCount = std::min<size_t>(l_pFeats->size(), 0xffff);
            WriteWord(static_cast<uint16_t>(l_nCount));
            for (size_t i = 0; i < l_nCount; ++i) {
                WriteWord((*l_pFeats)[i]);
            }
        }
    }
    if ((a_nMask & Panel::kChangedClasses) != 0) {
        const uint8_t l_nClasses = std::min<uint8_t>(r_stats.GetNumClasses(), CQDSLastSentObject::kClassEntries);
        WriteByte(l_nClasses);
        // The client reads the section as each entry's level drain: a class id there made every
        // character look drained and its skills red.
        for (uint8_t i = 0; i < l_nClasses; ++i) {
            WriteByte(r_stats.GetClassNegativeLevels(i));
        }
    }
    // The values to remember are read into a fresh snapshot after writing. If that read fails, the
    // stored values stay as they were, apart from the effect icons replaced above.
    CQDSPlayerSheetSnapshot l_now;
    if (ReadPlayerSheetValues(l_pCreature, l_now)) {
        // The effect icons are left out of the mask because their section has already stored its
        // own list.
        StoreSent(r_sent, l_now, a_nMask & ~Panel::kChangedEffectIcons);
    }
}
