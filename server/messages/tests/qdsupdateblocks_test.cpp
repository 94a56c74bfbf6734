// The item, placeable and character-sheet blocks, decoded field by field by the independent test
// decoder: every model type of the appearance block, the description's optional armour class and
// uses, the placeable's flags and the sheet's sections with their conditional encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

// Adds nothing to UpdateTest; it gives these tests their own suite name and SheetBlockTest its
// base.
class UpdateBlockTest : public UpdateTest {};

TEST_F(UpdateBlockTest, TheItemAppearanceCarriesWhatItsModelTypeNeeds)
{
    // The columns parts, colors and visual say what the block holds after its four-byte base item.
    // Composite comes to 4 + 3 + 0 + 1 = 8 bytes, armour to 4 + 19 + 6 = 29, and an item whose
    // model type is not known to the bare 4.
    const struct {
        const char* name;
        int32_t baseItem;
        int modelType;
        size_t parts;
        size_t colors;
        bool visual;
    } l_aCases[] = {
        {"simple", kSimple, 0, 1, 0, false},   {"layered", kLayered, 1, 1, 6, false},
        {"composite", kComposite, 2, 3, 0, true}, {"armour", kArmour, 3, 19, 6, false},
        {"unknown base item", kUnknown, -1, 0, 0, false}, {"negative base item", -3, -1, 0, 0, false},
    };
    for (const auto& r_case : l_aCases) {
        CQDSItem* l_pItem = NewItem(r_case.baseItem);
        // The three arrays get separate number ranges, armour parts from 100, model parts from 40
        // and colours from 60, so a decoded value shows which array and which index it came from.
        for (int i = 0; i < CQDSItem::kArmorParts; ++i) {
            l_pItem->m_nArmorPart[i] = static_cast<uint8_t>(100 + i);
        }
        for (int i = 0; i < CQDSItem::kModelParts; ++i) {
            l_pItem->m_nModelPart[i] = static_cast<uint8_t>(40 + i);
        }
        for (int i = 0; i < CQDItem::COLOR_COUNT; ++i) {
            l_pItem->m_nLayeredTextureColors[i] = static_cast<uint8_t>(60 + i);
        }
        // Set on all the items, though only the composite one may write it.
        l_pItem->m_nWeaponVisualEffect = 9;
        WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WriteItemAppearance(l_pItem); });
        // Taken before decoding, because the decoder uses the bytes up.
        const size_t l_nBytes = l_in.BytesLeft();
        // The decoder is told the model type, as the block carries the base item and not the type.
        // If the writer chose another layout, bytes would be left over or missing.
        const DecodedItemAppearance l_out = DecodeItemAppearance(l_in, r_case.modelType);
        ASSERT_TRUE(l_in.Finished()) << r_case.name;
        EXPECT_EQ(l_nBytes, 4 + r_case.parts + r_case.colors + (r_case.visual ? 1 : 0)) << r_case.name;
        // The id is written as it is, even when no such base item exists: -3 comes back as
        // 0xFFFFFFFD.
        EXPECT_EQ(l_out.baseItem, static_cast<uint32_t>(r_case.baseItem)) << r_case.name;
        // The sizes must match before the loops run, or a block without parts would pass them
        // unchecked.
        ASSERT_EQ(l_out.parts.size(), r_case.parts) << r_case.name;
        // Armour takes its parts from the armour array, the other types from the model array. The
        // simple item therefore shows 40 and the armour 100 to 118.
        const uint8_t l_nFirstPart = r_case.modelType == 3 ? 100 : 40;
        for (size_t i = 0; i < l_out.parts.size(); ++i) {
            EXPECT_EQ(l_out.parts[i], l_nFirstPart + i) << r_case.name << " part " << i;
        }
        for (size_t i = 0; i < l_out.colors.size(); ++i) {
            EXPECT_EQ(l_out.colors[i], 60 + i) << r_case.name << " colour " << i;
        }
        EXPECT_EQ(l_out.visual, r_case.visual ? 9 : 0) << r_case.name;
    }
}

TEST_F(UpdateBlockTest, TheItemDescriptionHasAnArmourClassOnlyForArmour)
{
    // The shield is the counter-case: it is not of the armour base item, so its block must have no
    // armour class.
    for (int32_t l_nBase : {kArmour, kShield}) {
        CQDSItem* l_pItem = NewItem(l_nBase);
        // A display name goes out as plain text, so localizedName is false below. The wand of the
        // next test has only a localized name and takes the other branch.
        l_pItem->m_sDisplayName = CTavString("Plate of Dawn");
        l_pItem->m_bIdentified = 1;
        l_pItem->m_nStackSize = 3;
        l_pItem->m_bCursed = 1;
        WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WriteItemDescription(l_pItem, nullptr); });
        // The second argument says whether to expect an armour class. With a wrong answer the
        // fields after it would shift, so Finished() and the later checks also prove the writer's
        // choice.
        const DecodedItemDescription l_out = DecodeItemDescription(l_in, l_nBase == kArmour);
        ASSERT_TRUE(l_in.Finished()) << l_nBase;
        // For the shield no value is read and the decoded field stays 0.
        EXPECT_EQ(l_out.armourClass, l_nBase == kArmour ? l_pItem->ComputeArmorClass() : 0);
        EXPECT_FALSE(l_out.localizedName);
        EXPECT_EQ(l_out.text, "Plate of Dawn");
        EXPECT_TRUE(l_out.identified);
        EXPECT_EQ(l_out.cost, l_pItem->GetCost(1, 0, 0, 0));
        EXPECT_EQ(l_out.stackSize, 3u);
        EXPECT_FALSE(l_out.usable) << "no viewer";
        EXPECT_FALSE(l_out.stolen);
        EXPECT_TRUE(l_out.cursed);
        EXPECT_EQ(l_out.separator, 255);
    }
}

TEST_F(UpdateBlockTest, AWandShowsItsPowersAndTheUsesLeftOfItsActiveProperties)
{
    CQDSItem* l_pWand = NewItem(kSimple);
    // The text is stored in the string itself, which is why nameIsRef is false below; a talk-table
    // reference would carry a number instead.
    l_pWand->m_sLocalizedName.AddString(0, CTavString("Wand of Sparks"));
    // The two properties differ only in their subtype, so finding 13 at index 1 shows that the
    // order is kept.
    for (uint16_t l_nSpell : {12, 13}) {
        CQDItemProperty l_property;
        l_property.m_nPropertyName = CQDSItem::kPropertyCastSpell;
        l_property.m_nSubType = l_nSpell;
        l_property.m_nCostValue = 2;
        l_property.m_nParam1Value = 7;
        l_pWand->m_lstActiveProperties.Add(l_property);
    }
    // One bit for each property: 0x3 is bit 0 and bit 1, and it comes back as powersMask.
    l_pWand->m_nUsableMask = 0x3;
    l_pWand->m_aUses[0] = 5;
    l_pWand->m_aUses[1] = 4;
    l_pWand->m_aUses[2] = 9;  // left over from a property that is gone
    // A viewer is passed this time, whereas the test before wrote its description for nobody.
    WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WriteItemDescription(l_pWand, &Creature()); });
    const DecodedItemDescription l_out = DecodeItemDescription(l_in, false);
    ASSERT_TRUE(l_in.Finished());
    EXPECT_TRUE(l_out.localizedName);
    EXPECT_FALSE(l_out.nameIsRef);
    EXPECT_EQ(l_out.text, "Wand of Sparks");
    ASSERT_EQ(l_out.properties.size(), 2u);
    EXPECT_EQ(l_out.properties[1].name, CQDSItem::kPropertyCastSpell);
    EXPECT_EQ(l_out.properties[1].subtype, 13);
    EXPECT_EQ(l_out.properties[1].costValue, 2);
    EXPECT_EQ(l_out.properties[1].param1Value, 7);
    EXPECT_EQ(l_out.powersMask, 0x3);
    // The block has eight use slots however many properties there are. Slots 0 and 1 hold 5 and 4;
    // slot 2 must be 0 and not the stored 9, because only two properties are active.
    const uint8_t l_aUses[8] = {5, 4, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(l_aUses), std::end(l_aUses), std::begin(l_out.uses)));
}

TEST_F(UpdateBlockTest, ThePlaceableBlockCarriesItsFlags)
{
    // Each row changes one chest through set and judges the decoded block through check. Two rows
    // hold rules that are easy to miss: a static placeable is reported as plot without any plot
    // flag being set, and a description counts only if it has text or a talk-table reference, so
    // an added but empty string does not.
    const struct {
        const char* name;
        std::function<void(CQDSPlaceable&)> set;
        std::function<bool(const DecodedPlaceable&)> check;
    } l_aCases[] = {
        {"plain", [](CQDSPlaceable&) {},
         [](const DecodedPlaceable& d) { return !d.bodyBag && !d.plot && !d.locked && !d.described && !d.ninth; }},
        {"body bag", [](CQDSPlaceable& p) { p.m_bIsBodyBag = 1; p.m_oidLootCreature = 0x345; },
         [](const DecodedPlaceable& d) { return d.bodyBag && d.lootCreature == 0x345; }},
        {"static is plot", [](CQDSPlaceable& p) { p.m_bStatic = 1; }, [](const DecodedPlaceable& d) { return d.plot; }},
        {"locks", [](CQDSPlaceable& p) { p.m_bLockable = 1; p.m_bLocked = 1; p.m_bTrapDisarmable = 0; },
         [](const DecodedPlaceable& d) { return d.lockable && d.locked && !d.disarmable; }},
        {"described", [](CQDSPlaceable& p) { p.m_sDescription.AddString(0, CTavString("An old chest")); },
         [](const DecodedPlaceable& d) { return d.described; }},
        {"empty description", [](CQDSPlaceable& p) { p.m_sDescription.AddString(0, CTavString()); },
         [](const DecodedPlaceable& d) { return !d.described; }},
        {"talk-table description", [](CQDSPlaceable& p) { p.m_sDescription.m_nStringRef = 12; },
         [](const DecodedPlaceable& d) { return d.described; }},
    };
    for (const auto& r_case : l_aCases) {
        // A new chest for each row, so that no flag carries over from the row before.
        CQDSPlaceable* l_pChest = Place<CQDSPlaceable>();
        l_pChest->m_nAppearance = 321;
        l_pChest->m_nAnimation = 77;
        l_pChest->m_bUseable = 1;
        // Runs after the common values are set, so a row could override them; the shared checks
        // below expect that none does.
        r_case.set(*l_pChest);
        WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WritePlaceableBlock(l_pChest); });
        const DecodedPlaceable l_out = DecodePlaceable(l_in);
        // Checked first, since a block of the wrong length makes the decoded flags meaningless.
        ASSERT_TRUE(l_in.Finished()) << r_case.name;
        EXPECT_EQ(l_out.appearance, 321) << r_case.name;
        EXPECT_EQ(l_out.animation, 77) << r_case.name;
        EXPECT_TRUE(l_out.useable) << r_case.name;
        EXPECT_TRUE(r_case.check(l_out)) << r_case.name;
    }
}

// Lets the player look at the sheet of a second creature, m_pShown, instead of the player's own.
// The tests change that creature or the last-sent snapshot and then ask for sections by mask.
class SheetBlockTest : public UpdateBlockTest {
public:
    SheetBlockTest()
    {
        m_pShown = NewCreature();
        // The writer finds the creature through this id and not through a pointer, so a test can
        // make it vanish by changing the number.
        Player()->m_pCharacterSheetState->m_nSheetCreatureId = m_pShown->m_idSelf;
        Player()->m_pCharacterSheetState->m_nSheetPage = 0;
    }
    // Writes the sections of a_nMask and decodes them. Writing also updates the snapshot of what
    // was sent, so a second call with the same mask can give another result; the icon test depends
    // on that.
    DecodedSheet Sheet(uint32_t a_nMask, bool* r_pFinished = nullptr)
    {
        WireDecoder l_in =
            Written([&](CQDSMessage& r_message) { r_message.WriteCharacterSheet(Player(), a_nMask); });
        // The decoder needs the number of skills from the rules as well as the block.
        DecodedSheet l_out = DecodeCharacterSheet(l_in, g_pRules->m_nNumSkills);
        // A function that returns a value cannot use an ASSERT macro, so a bad length is recorded
        // here and the test goes on. A caller that has to stop can ask for the result through
        // r_pFinished.
        EXPECT_TRUE(l_in.Finished()) << std::hex << a_nMask;
        if (r_pFinished != nullptr) {
            *r_pFinished = l_in.Finished();
        }
        return l_out;
    }
    CQDSCreature* m_pShown = nullptr;
};

TEST_F(SheetBlockTest, AMaskOfZeroWritesTheHeaderAlone)
{
    WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WriteCharacterSheet(Player(), 0); });
    // The two letters, the creature id and the mask make 10 bytes; no section adds to them.
    EXPECT_EQ(l_in.BytesLeft(), 2u + 4u + 4u);
    const DecodedSheet l_out = DecodeCharacterSheet(l_in, g_pRules->m_nNumSkills);
    ASSERT_TRUE(l_in.Finished());
    EXPECT_EQ(l_out.letters[0], 'G');
    EXPECT_EQ(l_out.letters[1], 'S');
    EXPECT_EQ(l_out.creature, m_pShown->m_idSelf);
    EXPECT_EQ(l_out.mask, 0u);
}

TEST_F(SheetBlockTest, NothingIsWrittenForACreatureThatIsGone)
{
    // No creature has this id. Unlike a mask of zero, this leaves out even the header.
    Player()->m_pCharacterSheetState->m_nSheetCreatureId = 0x7654;
    WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WriteCharacterSheet(Player(), 0xffff); });
    EXPECT_EQ(l_in.BytesLeft(), 0u);
}

TEST_F(SheetBlockTest, TheSectionsCarryTheStatisticsValues)
{
    CQDSCreatureStats& r_stats = *m_pShown->m_pStats;
    r_stats.m_nExperience = 4321;
    // Strength is set below the minimum on purpose: the sheet must show 3 for it and not 1.
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 1;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityCHA] = 17;
    // Called after the scores are set, so that the values derived from them are up to date when
    // the sheet is written.
    r_stats.ComputeDerivedValues();
    r_stats.m_nNumClasses = 2;
    r_stats.m_aClasses[0].m_nClass = 4;
    r_stats.m_aClasses[1].m_nClass = 10;
    // Two drained levels for the second class entry and none for the first, which gives the list
    // {0, 2} at the end.
    r_stats.SetClassNegativeLevels(1, 2);
    m_pShown->m_nCurrentHitPoints = 9;
    // 0x4, the section of the will save, is left out, so the decoded value must stay 0.
    const DecodedSheet l_out = Sheet(0x1 | 0x2 | 0x8 | 0x10 | 0x800 | 0x1000 | 0x4000);
    EXPECT_EQ(l_out.abilities[0], 3) << "never below 3";
    EXPECT_EQ(l_out.abilities[5], r_stats.GetAbilityStat(CQDSCreatureStats::kAbilityCHA));
    // The raw score of 17, while abilities[5] above is whatever GetAbilityStat makes of it.
    EXPECT_EQ(l_out.baseAbilities[5], 17);
    EXPECT_EQ(l_out.saves[0], r_stats.GetFortSavingThrow(0));
    EXPECT_EQ(l_out.saves[1], 0) << "will not asked for";
    EXPECT_EQ(l_out.saves[2], r_stats.GetReflexSavingThrow(0));
    // The base will save belongs to another section than the total, so it arrives although 0x4 is
    // missing.
    EXPECT_EQ(l_out.baseSaves[1], r_stats.GetBaseWillSavingThrow());
    EXPECT_EQ(l_out.experience, 4321u);
    EXPECT_EQ(l_out.hitPoints, m_pShown->GetCurrentHitPoints(0));
    EXPECT_EQ(l_out.maxHitPoints, m_pShown->GetMaxHitPoints(1));
    EXPECT_EQ(l_out.classes, (std::vector<uint8_t>{0, 2})) << "each class entry's level drain, not its class";
}

TEST_F(SheetBlockTest, CombatModifiersWriteRaceAndAlignmentOnlyWhenTheyLimit)
{
    CQDSCreatureStats& r_stats = *m_pShown->m_pStats;
    // Run before the entries are added; the assertion below then makes sure that both lists start
    // empty and the counts further down hold only what this test put in.
    r_stats.UpdateCombatInformation();
    CQDCombatInformation& r_info = *r_stats.m_pCombatInformation;
    ASSERT_EQ(r_info.m_lstAttackModifiers.num + r_info.m_lstDamageModifiers.num, 0);
    // Appends one entry to either list. kVersusAnyRace means no limit on race, and 0 means none on
    // an alignment axis. The list receives the raw pointer, and nothing is deleted here.
    auto l_add = [](CTavArrayList<CQDCombatModifier*>& r_list, int8_t a_nModifier, uint8_t a_nRace, uint8_t a_nLawChaos,
                    uint8_t a_nGoodEvil) {
        auto* l_pEntry = new CQDCombatModifier;
        l_pEntry->m_nModifier = a_nModifier;
        l_pEntry->m_nWeaponWield = 5;
        l_pEntry->m_nModifierType = 11;
        l_pEntry->m_nVersusRace = a_nRace;
        l_pEntry->m_nVersusLawChaos = a_nLawChaos;
        l_pEntry->m_nVersusGoodEvil = a_nGoodEvil;
        r_list.Add(l_pEntry);
    };
    l_add(r_info.m_lstAttackModifiers, -2, CQDCombatModifier::kVersusAnyRace, 0, 0);
    // Limited in all three ways, so its three bits are set and the values 6, 2 and 5 follow.
    l_add(r_info.m_lstAttackModifiers, 3, 6, 2, 5);
    // Limited on the law and chaos axis alone, which shows that the three bits are independent of
    // one another.
    l_add(r_info.m_lstDamageModifiers, 4, CQDCombatModifier::kVersusAnyRace, 3, 0);
    r_info.m_bOffHandWeaponEquipped = 1;
    r_info.m_nOffHandAttackModifier = -4;
    r_info.m_nOffHandCriticalMultiplier = 3;
    r_info.m_nNumAttacks = 4;

    // An entry against any race and alignment is a char, 3 bits and three zero bits.
    WireDecoder l_in = Written([&](CQDSMessage& r_message) { r_message.WriteCharacterSheet(Player(), 0x40); });
    const DecodedSheet l_out = DecodeCharacterSheet(l_in, g_pRules->m_nNumSkills);
    ASSERT_TRUE(l_in.Finished());
    EXPECT_EQ(l_out.numAttacks, 4);
    EXPECT_TRUE(l_out.offHand);
    EXPECT_EQ(l_out.offHandAttack, -4);
    EXPECT_EQ(l_out.offHandCritMult, 3);
    ASSERT_EQ(l_out.attacks.size(), 2u);
    EXPECT_EQ(l_out.attacks[0].modifier, -2);
    // The 3 bits can hold 0 to 7, so 5 fits.
    EXPECT_EQ(l_out.attacks[0].wield, 5);
    EXPECT_FALSE(l_out.attacks[0].hasRace || l_out.attacks[0].hasLawChaos || l_out.attacks[0].hasGoodEvil);
    EXPECT_TRUE(l_out.attacks[1].hasRace && l_out.attacks[1].hasLawChaos && l_out.attacks[1].hasGoodEvil);
    EXPECT_EQ(l_out.attacks[1].race, 6);
    EXPECT_EQ(l_out.attacks[1].lawChaos, 2);
    EXPECT_EQ(l_out.attacks[1].goodEvil, 5);
    ASSERT_EQ(l_out.damages.size(), 1u);
    // Damage entries are checked by their type, attack entries by their wield, although the helper
    // fills in both fields for each entry.
    EXPECT_EQ(l_out.damages[0].type, 11);
    EXPECT_FALSE(l_out.damages[0].hasRace);
    EXPECT_TRUE(l_out.damages[0].hasLawChaos);
    EXPECT_EQ(l_out.damages[0].lawChaos, 3);
    EXPECT_FALSE(l_out.damages[0].hasGoodEvil);
}

TEST_F(SheetBlockTest, SkillsFollowTheChangedSkillsOfTheLastSentSheet)
{
    const int l_nSkills = g_pRules->m_nNumSkills;
    // Skill 15 is used below, so the rules must have at least 16 skills.
    ASSERT_GT(l_nSkills, 15);
    CQDSPlayerSheetSnapshot& r_sent = *Player()->m_pCharacterSheetState->m_pSheetSnapshot;
    // The writer takes the changed skills from the snapshot. With none marked, the section still
    // carries its mask, and no skill follows.
    r_sent.m_nChangedSkills = 0;
    DecodedSheet l_out = Sheet(0x80);
    EXPECT_EQ(l_out.skillMask, 0u);
    EXPECT_TRUE(l_out.skills.empty());

    // Skills 2 and 15 lend each other 2 ranks once the other has more than 4 of its own.
    CQDSCreatureStats& r_stats = *m_pShown->m_pStats;
    // Skill 15 has 5 ranks of its own, more than 4, so skill 2 gains 2. Skill 2 has exactly 4,
    // which is not enough, so skill 15 gains nothing.
    r_stats.SetBaseSkillRank(15, 5);
    r_stats.SetBaseSkillRank(2, 4);
    r_sent.m_nChangedSkills = (1u << 2) | (1u << 15);
    l_out = Sheet(0x80);
    EXPECT_EQ(l_out.skillMask, (1u << 2) | (1u << 15));
    ASSERT_EQ(l_out.skills.size(), 2u);
    // The entries follow the bits from low to high, so index 0 is skill 2 and index 1 is skill 15.
    EXPECT_EQ(l_out.skills[0].first, r_stats.GetSkillRank(2, nullptr, 0) + 2);
    EXPECT_EQ(l_out.skills[1].first, r_stats.GetSkillRank(15, nullptr, 0));
    // The second value tells whether the creature can use the skill at all.
    EXPECT_EQ(l_out.skills[0].second, r_stats.CanUseSkill(2) != 0);
}

TEST_F(SheetBlockTest, TheIconListIsSentAsADifferenceAndKeptAsSent)
{
    // The second value of an icon is the expiring flag, which arrives as the bool of the decoded
    // pair: 4 with false, 9 with true. The third value is not part of what is decoded.
    m_pShown->m_lstEffectIcons.Add(CQDSEffectIcon{4, 0, 1});
    m_pShown->m_lstEffectIcons.Add(CQDSEffectIcon{9, 1, 0});
    DecodedSheet l_out = Sheet(0x100);
    EXPECT_TRUE(l_out.iconsRemoved.empty());
    EXPECT_EQ(l_out.iconsAdded, (std::vector<std::pair<uint8_t, bool>>{{4, false}, {9, true}}));
    // Nothing has changed since the first call, which stored the list it sent, so both differences
    // are empty.
    l_out = Sheet(0x100);
    EXPECT_TRUE(l_out.iconsRemoved.empty());
    EXPECT_TRUE(l_out.iconsAdded.empty());
    // A changed flag has no message of its own: icon 4 is removed and added again with true. Icon
    // 9 is unchanged and must not appear.
    m_pShown->m_lstEffectIcons[0].m_bExpiring = 1;
    l_out = Sheet(0x100);
    EXPECT_EQ(l_out.iconsRemoved, (std::vector<uint8_t>{4}));
    EXPECT_EQ(l_out.iconsAdded, (std::vector<std::pair<uint8_t, bool>>{{4, true}}));
}

TEST_F(SheetBlockTest, TheSectionsWrittenBecomeTheLastSentValues)
{
    m_pShown->m_pStats->m_nExperience = 4321;
    CQDSPlayerSheetSnapshot& r_sent = *Player()->m_pCharacterSheetState->m_pSheetSnapshot;
    // kUnsent marks a value the client has never been given, so even a first value counts as a
    // change.
    ASSERT_EQ(r_sent.m_nExperience, CQDSPlayerSheetSnapshot::kUnsent);
    const uint32_t l_nFirst = Player()->m_pCharacterSheetState->GetChanges(Player());
    EXPECT_NE(l_nFirst & 0x10u, 0u) << "nothing was sent yet";
    // Writes two sections, 0x10 for the experience and 0x2, and leaves out 0x4 for the will save.
    Sheet(0x10 | 0x2);
    EXPECT_EQ(r_sent.m_nExperience, 4321);
    EXPECT_EQ(r_sent.m_nWill, CQDSPlayerSheetSnapshot::kUnsent) << "a section not written stays unsent";
    // Of the three sections looked at, the two just written no longer count as changed, and 0x4
    // still does. Leaving a section out therefore does not lose it; it is reported again next
    // time.
    EXPECT_EQ(Player()->m_pCharacterSheetState->GetChanges(Player()) & (0x10u | 0x2u | 0x4u), 0x4u);
}

TEST_F(SheetBlockTest, FeatsGoAsTwoCountedLists)
{
    CQDSCreatureStats& r_stats = *m_pShown->m_pStats;
    // Both lists are emptied first, because a new creature may already have feats.
    r_stats.m_lstFeats.SetSize(0);
    r_stats.m_lstBonusFeats.SetSize(0);
    r_stats.m_lstFeats.Add(3);
    // 700 does not fit into a byte, so this entry shows that feats are sent with more than 8 bits.
    r_stats.m_lstFeats.Add(700);
    r_stats.m_lstBonusFeats.Add(12);
    const DecodedSheet l_out = Sheet(0x200);
    EXPECT_EQ(l_out.feats, (std::vector<uint16_t>{3, 700}));
    EXPECT_EQ(l_out.bonusFeats, (std::vector<uint16_t>{12}));
}

}  // namespace
}  // namespace qdv::test
