/*
 * Checks that a combat record survives a trip through a GFF file and that its copying and
 * comparison agree. The fixture tests save a CQDCombatInformation into m_gff, push it through a
 * real file, then load a second record from the bytes read back. Scalar fields are overwritten by
 * a load, while list entries are appended. The last two tests need no file: they set up pairs of
 * records and look at inequality, assignment and copy construction, including which fields both
 * operators leave out.
 */
#include "gamerules/qdcombatinformation.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"

namespace qdcombatinformation_test {

// A GFF written to a file and read back from its bytes, as a character file makes the trip.
class CombatInfoTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can take m_root as valid
    // without checking it again.
    void SetUp() override { ASSERT_EQ(m_gff.CreateGFFFile(&m_root, "BIC ", "V3.2"), 1); }

    // Call this after everything has been saved into m_gff, since later writes would not be in the
    // file. It also fills m_readRoot, which refers to the returned reader, so keep that pointer
    // alive while using it. The checks are EXPECT because ASSERT needs a function that returns
    // void.
    std::unique_ptr<CResGFF> WrittenAndRead()
    {
        const std::string l_sPath = m_install.Path("creature.bic");
        EXPECT_EQ(m_gff.WriteGFFToPath(l_sPath.c_str()), 1);
        const std::string l_bytes = m_install.ReadFile("creature.bic");
        auto l_pRead = std::make_unique<CResGFF>();
        EXPECT_EQ(l_pRead->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
        EXPECT_EQ(l_pRead->GetTopLevelStruct(&m_readRoot), 1);
        return l_pRead;
    }

    // Returns a raw heap entry that the tests hand straight to a record's list and never delete
    // themselves. The fixed values 1, 2 and 3 differ so that two swapped fields would show up
    // after a load.
    static CQDCombatModifier* Modifier(int8_t a_nModifier, uint8_t a_nType, uint8_t a_nRace)
    {
        auto* l_pEntry = new CQDCombatModifier();
        l_pEntry->m_nModifier = a_nModifier;
        l_pEntry->m_nModifierType = a_nType;
        l_pEntry->m_nWeaponWield = 1;
        l_pEntry->m_nVersusLawChaos = 2;
        l_pEntry->m_nVersusGoodEvil = 3;
        l_pEntry->m_nVersusRace = a_nRace;
        return l_pEntry;
    }

    qdv::test::TempInstall m_install;
    CResGFF m_gff;
    CResGFFStructRef m_root;
    CResGFFStructRef m_readRoot;
};

TEST_F(CombatInfoTest, ANewRecordComesBackWithItsDefaults)
{
    CQDCombatInformation l_saved;
    ASSERT_EQ(l_saved.SaveData(&m_gff, &m_root), 1);
    auto l_pRead = WrittenAndRead();

    CQDCombatInformation l_loaded;
    // These values differ from the defaults on purpose: a load that skipped a field would leave
    // the 9 or the 5 in place instead of bringing back 1, 2 or 0x7f000000.
    l_loaded.m_nUnarmedDamageDice = 9;
    l_loaded.m_nOnHandCriticalMultiplier = 9;
    l_loaded.m_oidLeftEquipped = 5;
    ASSERT_EQ(l_loaded.LoadData(l_pRead.get(), &m_readRoot), 1);
    EXPECT_EQ(l_loaded.m_nUnarmedDamageDice, 1);
    EXPECT_EQ(l_loaded.m_nUnarmedDamageDie, 3);
    EXPECT_EQ(l_loaded.m_nOnHandCriticalMultiplier, 2);
    EXPECT_EQ(l_loaded.m_nOffHandCriticalMultiplier, 2);
    EXPECT_EQ(l_loaded.m_oidLeftEquipped, 0x7f000000u);
    EXPECT_EQ(l_loaded.m_oidRightEquipped, 0x7f000000u);
    EXPECT_EQ(l_loaded.m_lstAttackModifiers.num, 0);
    EXPECT_EQ(l_loaded.m_lstDamageModifiers.num, 0);
}

TEST_F(CombatInfoTest, EveryFieldTravelsUnderItsLabelAndTypeButAttackEntriesLoseTheirType)
{
    CQDCombatInformation l_saved;
    l_saved.m_nNumAttacks = 4;
    l_saved.m_nOnHandAttackModifier = -3;
    // The lowest value a signed byte can hold, so a field written or read as unsigned would not
    // come back as -128.
    l_saved.m_nOffHandDamageModifier = -128;
    l_saved.m_nSpellResistance = 18;
    // Only the low byte of 0x101 fits the BYTE field, so the record loads 1 and not 257.
    l_saved.m_bOffHandWeaponEquipped = 0x101;
    l_saved.m_nCreatureDamageDice[0] = 1;
    l_saved.m_nCreatureDamageDice[1] = 2;
    l_saved.m_nCreatureDamageDice[2] = 3;
    l_saved.m_nCreatureDamageDie[0] = 4;
    l_saved.m_nCreatureDamageDie[1] = 6;
    l_saved.m_nCreatureDamageDie[2] = 8;
    l_saved.m_oidRightEquipped = 0x12345;
    l_saved.m_sLeftEquippedText = "Dagger";
    l_saved.m_nDamageDice = 2;
    l_saved.m_nDamageDie = 6;
    // Both lists get an entry with modifier type 5, so the only reason for different results after
    // loading is how each list is written.
    l_saved.m_lstAttackModifiers.Add(Modifier(-3, 5, 7));
    l_saved.m_lstDamageModifiers.Add(Modifier(2, 5, 28));
    ASSERT_EQ(l_saved.SaveData(&m_gff, &m_root), 1);
    auto l_pRead = WrittenAndRead();

    CResGFFStructRef l_info;
    ASSERT_EQ(l_pRead->GetStructFromStruct(&l_info, &m_readRoot, "CombatInfo"), 1);
    EXPECT_EQ(l_pRead->GetStructId(&l_info), 0xCAAAu);
    struct Label {
        const char* m_pLabel;
        uint32_t m_nType;
    };
    // The three creature dice sit under three labels, each one letter shorter at the front than
    // the one before. These spellings are part of the file format: changing one would make
    // existing files unreadable for that field.
    const Label l_labels[] = {
        {"NumAttacks", CResGFF::FIELD_BYTE},       {"OnHandAttackMod", CResGFF::FIELD_CHAR},
        {"OffHandDamageMod", CResGFF::FIELD_CHAR}, {"OffHandWeaponEq", CResGFF::FIELD_BYTE},
        {"LeftEquip", CResGFF::FIELD_DWORD},       {"RightEquip", CResGFF::FIELD_DWORD},
        {"CreatureDice", CResGFF::FIELD_BYTE},     {"reatureDice", CResGFF::FIELD_BYTE},
        {"eatureDice", CResGFF::FIELD_BYTE},       {"CreatureDie", CResGFF::FIELD_BYTE},
        {"reatureDie", CResGFF::FIELD_BYTE},       {"eatureDie", CResGFF::FIELD_BYTE},
        {"LeftString", CResGFF::FIELD_CTAVSTRING}, {"RightString", CResGFF::FIELD_CTAVSTRING},
        {"DamageDice", CResGFF::FIELD_BYTE},       {"AttackList", CResGFF::FIELD_LIST},
        {"DamageList", CResGFF::FIELD_LIST},
    };
    for (const Label& l_label : l_labels) {
        EXPECT_EQ(l_pRead->GetFieldType(&l_info, l_label.m_pLabel, 0), l_label.m_nType) << l_label.m_pLabel;
    }
    int32_t l_bFound = 0;
    // Index 1 of the creature die array was set to 6, which ties the label without its first
    // letter to the second element.
    EXPECT_EQ(l_pRead->ReadFieldBYTE(&l_info, "reatureDie", &l_bFound), 6);
    CResGFFListRef l_attacks;
    ASSERT_EQ(l_pRead->GetList(&l_attacks, &l_info, "AttackList"), 1);
    CResGFFStructRef l_attack;
    ASSERT_EQ(l_pRead->GetListElement(&l_attack, &l_attacks, 0), 1);
    EXPECT_EQ(l_pRead->GetStructId(&l_attack), 0xAAEEu);
    // A result of -1 means the label is absent. Attack entries are written without their type, so
    // the 5 given above loads as 0, while the damage entry keeps its 5.
    EXPECT_EQ(l_pRead->GetFieldByLabel(&l_attack, "ModifierType"), -1);

    CQDCombatInformation l_loaded;
    ASSERT_EQ(l_loaded.LoadData(l_pRead.get(), &m_readRoot), 1);
    EXPECT_EQ(l_loaded.m_nNumAttacks, 4);
    EXPECT_EQ(l_loaded.m_nOnHandAttackModifier, -3);
    EXPECT_EQ(l_loaded.m_nOffHandDamageModifier, -128);
    EXPECT_EQ(l_loaded.m_nSpellResistance, 18);
    EXPECT_EQ(l_loaded.m_bOffHandWeaponEquipped, 1);
    EXPECT_EQ(l_loaded.m_nCreatureDamageDice[2], 3);
    EXPECT_EQ(l_loaded.m_nCreatureDamageDie[1], 6);
    EXPECT_EQ(l_loaded.m_oidRightEquipped, 0x12345u);
    EXPECT_EQ(l_loaded.m_sLeftEquippedText, "Dagger");
    EXPECT_EQ(l_loaded.m_nDamageDie, 6);
    ASSERT_EQ(l_loaded.m_lstAttackModifiers.num, 1);
    ASSERT_EQ(l_loaded.m_lstDamageModifiers.num, 1);
    EXPECT_EQ(l_loaded.m_lstAttackModifiers[0]->m_nModifier, -3);
    EXPECT_EQ(l_loaded.m_lstAttackModifiers[0]->m_nModifierType, 0);
    EXPECT_EQ(l_loaded.m_lstAttackModifiers[0]->m_nVersusRace, 7);
    EXPECT_EQ(l_loaded.m_lstDamageModifiers[0]->m_nModifierType, 5);
    EXPECT_EQ(l_loaded.m_lstDamageModifiers[0]->m_nVersusGoodEvil, 3);

    // Loading the same struct again appends to the lists.
    ASSERT_EQ(l_loaded.LoadData(l_pRead.get(), &m_readRoot), 1);
    // Each list grows from 1 entry to 2, so code that wants to replace a record's modifiers has to
    // start from empty lists.
    EXPECT_EQ(l_loaded.m_lstAttackModifiers.num, 2);
    EXPECT_EQ(l_loaded.m_lstDamageModifiers.num, 2);
}

TEST_F(CombatInfoTest, AParentWithoutCombatInfoLeavesTheRecordUnchanged)
{
    // An unrelated field gives the root some content, so the load fails for want of CombatInfo and
    // not because the struct is empty.
    ASSERT_EQ(m_gff.WriteFieldBYTE(&m_root, 1, "Other"), 1);
    auto l_pRead = WrittenAndRead();
    CQDCombatInformation l_record;
    l_record.m_nNumAttacks = 3;
    l_record.m_lstAttackModifiers.Add(Modifier(1, 0, 28));
    // A result of 0 reports the missing struct. The count of 3 and the one list entry must both
    // survive, so nothing may be reset before the struct has been found.
    EXPECT_EQ(l_record.LoadData(l_pRead.get(), &m_readRoot), 0);
    EXPECT_EQ(l_record.m_nNumAttacks, 3);
    EXPECT_EQ(l_record.m_lstAttackModifiers.num, 1);
}

TEST(CombatInfo, InequalityAndAssignmentCoverTheSameFields)
{
    using Change = std::function<void(CQDCombatInformation&)>;
    // Each change must move its field away from the default or the first check cannot pass; the
    // unarmed die, for example, starts at 3 and is set to 4.
    const Change l_compared[] = {
        [](CQDCombatInformation& r) { r.m_nNumAttacks = 2; },
        [](CQDCombatInformation& r) { r.m_nOffHandAttackModifier = -1; },
        [](CQDCombatInformation& r) { r.m_bOffHandWeaponEquipped = 1; },
        [](CQDCombatInformation& r) { r.m_nArmorCheckPenalty = 4; },
        [](CQDCombatInformation& r) { r.m_nUnarmedDamageDie = 4; },
        [](CQDCombatInformation& r) { r.m_nOffHandCriticalRange = 1; },
        [](CQDCombatInformation& r) { r.m_oidLeftEquipped = 7; },
        [](CQDCombatInformation& r) { r.m_nCreatureDamageDie[2] = 1; },
        [](CQDCombatInformation& r) { r.m_lstAttackModifiers.Add(new CQDCombatModifier()); },
        [](CQDCombatInformation& r) { r.m_lstDamageModifiers.Add(new CQDCombatModifier()); },
    };
    for (size_t i = 0; i < std::size(l_compared); ++i) {
        CQDCombatInformation l_base;
        CQDCombatInformation l_changed;
        l_compared[i](l_changed);
        EXPECT_EQ(l_changed != l_base, 1) << i;
        // If assignment missed a field that the comparison looks at, the records would still
        // differ after this line and the next check would name the index.
        l_base = l_changed;
        EXPECT_EQ(l_changed != l_base, 0) << i;
    }

    CQDCombatInformation l_texts;
    l_texts.m_sLeftEquippedText = "Sword";
    l_texts.m_sRightEquippedText = "Shield";
    l_texts.m_nDamageDice = 3;
    l_texts.m_nDamageDie = 8;
    CQDCombatInformation l_plain;
    // The equipped texts and the damage dice take no part in the comparison, so these records
    // count as equal. Assignment skips them too: the target keeps its empty text and its 0 dice
    // although the source holds "Sword" and 3.
    EXPECT_EQ(l_texts != l_plain, 0);
    l_plain = l_texts;
    EXPECT_TRUE(l_plain.m_sLeftEquippedText.IsEmpty());
    EXPECT_EQ(l_plain.m_nDamageDice, 0);
}

TEST(CombatInfo, EntriesAreComparedPairwiseAndCopiedDeeply)
{
    CQDCombatInformation l_source;
    auto* l_pEntry = new CQDCombatModifier();
    l_pEntry->m_nModifier = 2;
    l_source.m_lstDamageModifiers.Add(l_pEntry);
    CQDCombatInformation l_copy(l_source);
    ASSERT_EQ(l_copy.m_lstDamageModifiers.num, 1);
    EXPECT_NE(l_copy.m_lstDamageModifiers[0], l_pEntry);
    EXPECT_EQ(l_copy != l_source, 0);
    // Changing the source's entry after the copy must not reach the copy. With a shared pointer
    // both sides would change together and the comparison would still give 0.
    l_pEntry->m_nVersusRace = 3;
    EXPECT_EQ(l_copy != l_source, 1);

    // Self-assignment must keep the entry; an assignment that emptied its target before reading
    // the source would end with 0.
    l_copy = l_copy;
    EXPECT_EQ(l_copy.m_lstDamageModifiers.num, 1);
    l_copy = CQDCombatInformation();
    EXPECT_EQ(l_copy.m_lstDamageModifiers.num, 0);
}

}  // namespace qdcombatinformation_test
