// Race and creature template files applied to creatures: portrait, gender, equipment, repeated
// and stacked templates, subraces, hit dice, creature weapons merged, placed and saved as new item
// blueprints, and hostile counts.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/palettewriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// The header names the columns without the leading row number, so each row has one field more than
// the header.
std::string FilesTable(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

// The property points at cost table 1, "costs", so the cost value picks the row that prices it: 1
// costs 1.5 and 2 costs 4.
QDItemPropertyDef CostProperty(uint16_t a_nType, uint16_t a_nCostValue)
{
    QDItemPropertyDef l_property;
    l_property.PropertyName = a_nType;
    l_property.Subtype = 0;
    l_property.CostTable = 1;
    l_property.CostValue = a_nCostValue;
    return l_property;
}

// Races: 0 Elf (a full race file), 1 Dwarf (no file). Templates: 0 Ghost (NEWHD 12), 1 Lich
// (NEWHD 10), 2 Beast (creature weapons), 3 Hostile (huge counts). Base items 20 and 21 share
// weapon type 2; 22 is of type 3. Cost table 1 "costs": cost value 1 costs 1.5, 2 costs 4.
class CreatureFiles : public qdv::test::ToolsetFixture {
protected:
    // The order matters: the talk table and the rule tables come first, then the base items read
    // from them, then the item blueprints and the race and template files, and last the rule
    // cache.
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // The flags are global and outlive this fixture, so they are kept here and put back in
        // TearDown.
        m_nContentFlags = g_pTavBase->m_nContentFlags;
        g_pTavBase->m_nContentFlags = 0;
        ASSERT_TRUE(
            m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(1000, {{600, "Elf"}, {601, "Dwarf"}})));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        std::string l_sBaseItems;
        // Writes rows 0 to 22. Only the last column, WeaponType, differs: 2 for rows 20 and 21, 3
        // for row 22, otherwise 0.
        for (int i = 0; i < 23; ++i) {
            const char* l_pType = i == 20 || i == 21 ? "2" : i == 22 ? "3" : "0";
            l_sBaseItems += std::to_string(i) + " 1 1 0 it_misc 0 " + l_pType + "\n";
        }
        const struct {
            const char* m_pName;
            std::string m_sText;
        } l_tables[] = {
            {"racialtypes", FilesTable("Label Name FeatsTable", "0 Elf 600 race_feat_elf\n1 Dwarf 601 ****\n")},
            {"race_feat_elf", FilesTable("FeatIndex", "0 2\n1 3\n")},
            {"appearance", FilesTable("LABEL STRING_REF MODELTYPE", "0 Man **** P\n1 Ogre **** F\n")},
            {"gender", FilesTable("Label Name GENDER", "0 Male **** M\n1 Female **** F\n2 None **** N\n")},
            {"portraits", FilesTable("BaseResRef", "0 human\n1 elf\n")},
            {"classes", FilesTable("Label Name HitDie PlayerClass", "0 Fighter **** 8 1\n1 Beast **** 8 0\n")},
            {"crtemplates", FilesTable("NAME STRREF", "0 Ghost ****\n1 Lich ****\n2 Beast ****\n3 Hostile ****\n")},
            {"skills", FilesTable("Label", "0 Hide\n1 Listen\n")},
            {"feat", FilesTable("LABEL", "0 Alertness\n1 Dodge\n2 ElfSight\n3 ElfSense\n")},
            {"spells", FilesTable("Label", "0 Darkness\n1 Fear\n")},
            {"baseitems",
             FilesTable("InvSlotWidth InvSlotHeight ModelType ItemClass EquipableSlots WeaponType", l_sBaseItems)},
            // The rest of the tables the rule cache loads.
            {"surfacemat", FilesTable("Label", "0 Dirt\n")},
            {"visualeffects", FilesTable("Label", "0 None\n")},
            {"capart", FilesTable("Label", "0 Part\n")},
            {"statescripts", FilesTable("Label", "0 None\n")},
            {"creaturesize", FilesTable("Label", "0 Small\n")},
            {"creaturespeed", FilesTable("Label", "0 Normal\n")},
            {"fractionalcr", FilesTable("Label", "0 Half\n")},
            {"iprp_costtable", FilesTable("Name", "0 ****\n1 costs\n")},
            {"costs", FilesTable("Cost", "0 1\n1 1.5\n2 4\n")},
            {"itempropdef", FilesTable("Name CostTableResRef", "0 1 1\n1 1 1\n2 1 1\n")},
        };
        for (const auto& l_table : l_tables) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_table.m_pName) + ".2da", l_table.m_sText));
        }
        m_baseItems.Load();
        // The toolset gets a pointer to a member of this fixture, which TearDown must clear before
        // the fixture dies.
        SetToolsetBaseItems(&m_baseItems);
        // claw_a and slash_b have different base items but the same weapon type, 2; claw_b and
        // magic are of type 3. The merge tests rest on these pairs.
        WriteItem("claw_a", 20, {});
        WriteItem("claw_b", 22, {});
        WriteItem("slash_b", 21, {CostProperty(0, 2)});
        WriteItem("magic", 22, {CostProperty(1, 1)});
        WriteItem("chest_a", 0, {});
        // The file has no HEAD and no gender key, and only one colour key, so the tests can see
        // what a missing key does. BOOTS=0 is present and means an empty slot.
        ASSERT_TRUE(WriteWorkFile("race_elf.ini",
                                  "[ELF]\nALIGNGOODEVIL=80\nALIGNLAWCHAOS=20\nDEX=2\nCON=-2\n"
                                  "PORTRAIT=elf\nCOLOR_SKIN=5\nPHENOTYPE=2\nBOOTS=0\nCHEST=Chest_A\n"
                                  "UNEQUIPPEDCOUNT=2\nUNEQUIPPED1=claw_a\nUNEQUIPPED2=claw_b\n"));
        // Numbered keys start at 1. Extend and Still are both set for the one ability, and Dodge
        // is listed twice, to show which of them count.
        ASSERT_TRUE(WriteWorkFile("TMLT_Ghost.ini",
                                  "[GHOST]\nNEWHD=12\nSUBRACE=Undead\nSTR=2\nSAVEWILL=3\n"
                                  "BONUSAC=4\nSPECIALABILITYCOUNT=1\n"
                                  "SPECIALABILITYLABEL1=Fear\nSPECIALABILITYCASTERLEVEL1=7\n"
                                  "SPECIALABILITYEXTEND1=1\nSPECIALABILITYSTILL1=1\n"
                                  "SPECIALABILITYUNLIMITEDUSE1=1\n"
                                  "SKILLCOUNT=1\nSKILLLABEL1=Hide\nSKILLRANK1=4\n"
                                  "FEATCOUNT=2\nFEATLABEL1=Dodge\nFEATLABEL2=Dodge\n"));
        ASSERT_TRUE(WriteWorkFile("TMLT_Lich.ini", "[LICH]\nNEWHD=10\n"));
        // The counts are the largest 32-bit signed value, while the one skill stands at number 7.
        // Reading must pass over the gap before it and still stop long before the count.
        ASSERT_TRUE(WriteWorkFile("TMLT_Hostile.ini",
                                  "[HOSTILE]\nSPECIALABILITYCOUNT=2147483647\n"
                                  "SKILLCOUNT=2147483647\nSKILLLABEL7=Hide\nSKILLRANK7=100\n"
                                  "FEATCOUNT=2147483647\nUNEQUIPPEDCOUNT=2147483647\n"));
        // Comes after the tables are written, as the cache is filled from them.
        RebuildTwoDimArrays(nullptr);
        // One rank for each of the two rows of skills.2da.
        m_creature.m_lSkills.assign(2, 0);
    }
    void TearDown() override
    {
        // The frame goes first, while the tables and the talk table that its palettes may use are
        // still there.
        m_pFrame.reset();
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        g_pTavBase->m_nContentFlags = m_nContentFlags;
        m_pTalkTable.reset();
        ToolsetFixture::TearDown();
    }

    // Saves an item blueprint under its own name. Palette id 1 is the "Weapons" category that
    // OpenPalette writes, and 2025 is the type whose custom tree OnPalette searches.
    void WriteItem(const std::string& a_sName, int32_t a_nBase, const std::vector<QDItemPropertyDef>& a_properties)
    {
        TQDItemTemplate l_item;
        l_item.BaseItem = a_nBase;
        l_item.TemplateResRef = a_sName.c_str();
        l_item.m_nResType = 2025;
        l_item.m_nPaletteID = 1;
        for (const QDItemPropertyDef& l_property : a_properties) {
            l_item.AddProperty(l_property);
        }
        ASSERT_NE(l_item.Save(CTavString(GetWorkFolderFile((a_sName + ".uti").c_str()).c_str())), 0);
        RescanWorkFolder();
    }
    // Puts an entry that names only a blueprint into a slot, as a creature blueprint holds its
    // equipment. The list is made when absent and grown to 18 slots but never shortened; an entry
    // already in the slot is destroyed.
    void Equip(TQDCreature& r_creature, int32_t a_nSlot, const char* a_pResRef)
    {
        if (r_creature.m_lEquipped == nullptr) {
            r_creature.m_lEquipped = std::make_unique<TInventoryList>();
        }
        r_creature.m_lEquipped->resize(std::max<size_t>(r_creature.m_lEquipped->size(), 18));
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pResRef = std::make_unique<CResRef>(a_pResRef);
        (*r_creature.m_lEquipped)[static_cast<size_t>(a_nSlot)] = std::move(l_pEntry);
    }
    // Gives "<empty>" both for a slot without an entry and for an entry without a name. The
    // creature must already have an equipment list that reaches the slot, as neither is checked.
    static CTavString SlotResRef(const TQDCreature& a_creature, int32_t a_nSlot)
    {
        const auto& l_pEntry = (*a_creature.m_lEquipped)[static_cast<size_t>(a_nSlot)];
        return l_pEntry != nullptr && l_pEntry->m_pResRef != nullptr ? l_pEntry->m_pResRef->GetResRefStr()
                                                                     : CTavString("<empty>");
    }
    // The palette file is written before LoadPalettes reads it. Only the test that saves new
    // blueprints needs this, so it is not part of SetUp.
    void OpenPalette()
    {
        ASSERT_TRUE(
            WriteWorkFile("itempalcus.itp", qdv::test::BuildPalette({qdv::test::PaletteCategory(1, "Weapons")})));
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->fraPalettes = new TfraMainPalette(m_pFrame.get());
        m_pFrame->fraPalettes->LoadPalettes();
    }

    // Walks the custom item tree, nested entries included, and compares the first column exactly,
    // case and all. Call OpenPalette first, since the frame is null until then.
    bool OnPalette(const std::string& a_sResRef) const
    {
        for (QTreeWidgetItemIterator l_it(m_pFrame->fraPalettes->GetCustomTree(2025)); *l_it != nullptr; ++l_it) {
            if ((*l_it)->text(0).toStdString() == a_sResRef) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CTlkTable> m_pTalkTable;
    std::unique_ptr<TfrmFrame> m_pFrame;
    CQDBaseItemArray m_baseItems;
    TQDCreatureTemplate m_creature;
    int32_t m_nContentFlags = 0;
};

TEST_F(CreatureFiles, RaceFileShapesTheBlueprint)
{
    // Ability changes are added to the present score, 10 + 2 = 12 and 10 - 2 = 8, while the
    // alignments replace what was there.
    m_creature.Dex = 10;
    m_creature.Con = 10;
    // Slot 0 stands for the missing HEAD key and slot 2 for BOOTS=0, so one must survive and the
    // other be emptied.
    Equip(m_creature, 0, "helm_a");
    Equip(m_creature, 2, "boots_a");
    TCreatureListFiles l_rules(&m_creature, nullptr);
    l_rules.ApplyRace(CTavString("Elf"));
    EXPECT_EQ(m_creature.GoodEvil, 80);
    EXPECT_EQ(m_creature.LawfulChaotic, 20);
    EXPECT_EQ(m_creature.Dex, 12);
    EXPECT_EQ(m_creature.Con, 8);
    EXPECT_EQ(m_creature.Portrait.GetResRefStr(), CTavString("po_elf"));
    // "elf" is row 1 of portraits.2da, so the id follows the name.
    EXPECT_EQ(m_creature.PortraitId, 1);
    ASSERT_NE(m_creature.m_pColors, nullptr);
    EXPECT_EQ(m_creature.m_pColors[0], 5);
    EXPECT_EQ(m_creature.m_pColors[3], 1) << "a missing colour key gives 1";
    EXPECT_EQ(m_creature.Phenotype, 2);
    EXPECT_EQ(SlotResRef(m_creature, 2), CTavString("<empty>")) << "\"BOOTS\" \"0\" empties the slot";
    EXPECT_EQ(SlotResRef(m_creature, 0), CTavString("helm_a")) << "no \"HEAD\" leaves it";
    // The file spells it "Chest_A"; the name in the slot is in lower case.
    EXPECT_EQ(SlotResRef(m_creature, 1), CTavString("chest_a"));
    ASSERT_NE(m_creature.m_lItems, nullptr);
    EXPECT_EQ(m_creature.m_lItems->size(), 2u);
    // race_feat_elf.2da lists feats 2 and 3, and both are added in that order.
    ASSERT_EQ(m_creature.m_lFeats.size(), 2u);
    EXPECT_EQ(*m_creature.m_lFeats[1], 3);
}

TEST_F(CreatureFiles, GenderWithoutTheKeyFollowsTheAppearanceModelType)
{
    struct Case {
        const char* m_pName;
        const char* m_pRace;
        uint16_t m_nAppearance;
        uint8_t m_nGender;
    };
    // Appearance 0 has model type P, which gives the gender row marked M, row 0. Appearance 1 has
    // F, which here is a model type and not a gender, and gives N, row 2. The Elf file exists but
    // has no gender key, so it falls back in the same way.
    const Case l_cases[] = {
        {"PartBasedGivesM", "Dwarf", 0, 0}, {"OtherGivesN", "Dwarf", 1, 2}, {"FileWithoutKeyOnPartBased", "Elf", 0, 0}};
    for (const Case& l_case : l_cases) {
        TQDCreatureTemplate l_creature;
        l_creature.AppearanceType = l_case.m_nAppearance;
        // No case expects 1, so a gender that was left alone fails the check.
        l_creature.Gender = 1;
        TCreatureListFiles l_rules(&l_creature, nullptr);
        l_rules.ApplyRace(CTavString(l_case.m_pRace));
        EXPECT_EQ(l_creature.Gender, l_case.m_nGender) << l_case.m_pName;
    }
    // A missing race file still sets the defaults.
    TQDCreatureTemplate l_dwarf;
    l_dwarf.GoodEvil = 10;
    TCreatureListFiles l_rules(&l_dwarf, nullptr);
    l_rules.ApplyRace(CTavString("Dwarf"));
    // Without a file the 10 is still replaced by the default of 50.
    EXPECT_EQ(l_dwarf.GoodEvil, 50);
    ASSERT_NE(l_dwarf.m_pColors, nullptr);
    EXPECT_EQ(l_dwarf.m_pColors[2], 1);
}

TEST_F(CreatureFiles, TemplateAddsItsChangesOnceAndStacksHitDiceOnlyUpwards)
{
    // Five levels of Fighter, whose hit die in classes.2da is 8.
    m_creature.GetClass(0).m_nClassId = 0;
    m_creature.GetClass(0).m_nLevel = 5;
    m_creature.HitPoints = 40;
    m_creature.Str = 10;
    m_creature.Subrace = "Elf";
    {
        // The rules object is gone when the block ends, so what is checked afterwards, the list of
        // applied templates included, is held by the creature.
        TCreatureListFiles l_rules(&m_creature, nullptr);
        ASSERT_TRUE(l_rules.ApplyTemplate(CTavString("Ghost")));
    }
    // The new die is 12 - 8 = 4 larger. The first level adds all 4 and the four others half of it,
    // 2 each, so 40 grows by 12 to 52.
    EXPECT_EQ(m_creature.HitPoints, 40 + 4 + 4 * 2);
    EXPECT_EQ(m_creature.CurrentHitPoints, m_creature.HitPoints);
    EXPECT_EQ(m_creature.Subrace, CTavString("Elf; Undead"));
    EXPECT_EQ(m_creature.Str, 12);
    EXPECT_EQ(m_creature.WillBonus, 3);
    EXPECT_EQ(m_creature.NaturalAC, 4);
    ASSERT_EQ(m_creature.m_lSpecialAbilities.size(), 1u);
    const TQDSpecialAbility& l_ability = *m_creature.m_lSpecialAbilities[0];
    // "Fear" is row 1 of spells.2da.
    EXPECT_EQ(l_ability.m_nSpellId, 1);
    EXPECT_EQ(l_ability.m_nCasterLevel, 7);
    EXPECT_EQ(l_ability.m_nMetaMagic, 0x02) << "the first metamagic set counts alone";
    EXPECT_EQ(l_ability.m_nFlags, 0x01 | 0x04);
    EXPECT_EQ(m_creature.GetSkillRank(0), 4);
    ASSERT_EQ(m_creature.m_lFeats.size(), 1u) << "a feat label repeated in the file is added once";
    // The row of the template in crtemplates.2da is remembered. This is how a second use of it can
    // be known even by a new rules object.
    EXPECT_EQ(m_creature.m_lTemplates, (std::vector<uint16_t>{0}));

    // The same template again changes nothing.
    TQDCreatureTemplate l_before;
    // A full copy taken before the repeated calls, so that a change to any field that IsEqual
    // compares is noticed.
    l_before.CopyFrom(m_creature);
    {
        TCreatureListFiles l_rules(&m_creature, nullptr);
        EXPECT_FALSE(l_rules.ApplyTemplate(CTavString("Ghost")));
        EXPECT_FALSE(l_rules.ApplyTemplate(CTavString()));
    }
    EXPECT_TRUE(m_creature.IsEqual(l_before));
    // A smaller new hit die than an earlier template's adds nothing; an empty subrace takes the
    // text alone (the file has none: just the separator).
    {
        TCreatureListFiles l_rules(&m_creature, nullptr);
        ASSERT_TRUE(l_rules.ApplyTemplate(CTavString("Lich")));
    }
    // Lich's die of 10 is above the class's 8 but below Ghost's 12. Measured against the class
    // alone it would add 2 + 4 * 1 = 6 and give 58.
    EXPECT_EQ(m_creature.HitPoints, 52);
    EXPECT_EQ(m_creature.Subrace, CTavString("Elf; Undead; "));
    TQDCreatureTemplate l_plain;
    TCreatureListFiles l_rules(&l_plain, nullptr);
    ASSERT_TRUE(l_rules.ApplyTemplate(CTavString("Ghost")));
    // No separator stands in front when there was no subrace before.
    EXPECT_EQ(l_plain.Subrace, CTavString("Undead"));
}

TEST_F(CreatureFiles, HostileCountsEndQuicklyAndRanksStopAt255)
{
    // 250 + 100 = 350 does not fit a byte and would wrap to 94, so the rank must stop at 255.
    m_creature.SetSkillRank(0, 250);
    TCreatureListFiles l_rules(&m_creature, nullptr);
    ASSERT_TRUE(l_rules.ApplyTemplate(CTavString("Hostile")));
    EXPECT_LE(m_creature.m_lSpecialAbilities.size(), 1000u);
    // An ability whose label is missing is still added, with 0xffff as its spell.
    EXPECT_EQ(m_creature.m_lSpecialAbilities[0]->m_nSpellId, 0xffff) << "no label";
    EXPECT_EQ(m_creature.GetSkillRank(0), 255);
}

TEST_F(CreatureFiles, PropertiesMergeByCost)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    struct Case {
        const char* m_pName;
        uint16_t m_nTarget;
        uint16_t m_nSource;
        bool m_bChanged;
        uint16_t m_nResult;
    };
    // What counts is the price in "costs" and not the order of the two items: value 2 at 4 beats
    // value 1 at 1.5. An equal price is no change, so the result is false.
    const Case l_cases[] = {{"DearerSourceRaises", 1, 2, true, 2},
                            {"CheaperSourceLeaves", 2, 1, false, 2},
                            {"EqualLeaves", 1, 1, false, 1}};
    for (const Case& l_case : l_cases) {
        TQDItemTemplate l_target;
        TQDItemTemplate l_source;
        l_target.AddProperty(CostProperty(0, l_case.m_nTarget));
        l_source.AddProperty(CostProperty(0, l_case.m_nSource));
        EXPECT_EQ(l_rules.MergeItemProperties(&l_target, &l_source), l_case.m_bChanged) << l_case.m_pName;
        // The two properties are of the same kind, so the target's one is changed and no second
        // one is added.
        ASSERT_EQ(l_target.m_lProperties.size(), 1u) << l_case.m_pName;
        EXPECT_EQ(l_target.m_lProperties[0]->CostValue, l_case.m_nResult) << l_case.m_pName;
    }
    TQDItemTemplate l_target;
    TQDItemTemplate l_source;
    l_target.AddProperty(CostProperty(0, 1));
    // Type 1 has no counterpart on the target, which holds only type 0, so the prices are not
    // compared.
    l_source.AddProperty(CostProperty(1, 1));
    EXPECT_TRUE(l_rules.MergeItemProperties(&l_target, &l_source)) << "a new property is appended";
    EXPECT_EQ(l_target.m_lProperties.size(), 2u);
    const TQDItemTemplate l_empty;
    EXPECT_FALSE(l_rules.MergeItemProperties(&l_target, &l_empty)) << "a source without properties";
}

TEST_F(CreatureFiles, TypedWeaponMergesIntoTheWeaponOfItsTypeOnAPlacedCreature)
{
    // A placed creature carries real items in its slots, not names of blueprints, and goes to the
    // rules object as the second argument.
    TQDCreatureInstance l_creature(nullptr, nullptr);
    l_creature.m_lEquipped = std::make_unique<TInventoryList>(18);
    TQDItemTemplate l_claw;
    ASSERT_EQ(l_claw.Load("claw_a", kNoResType), 1);
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    l_pEntry->m_pInstance = std::make_unique<TQDItemInstance>(nullptr, &l_claw);
    // Kept because the entry is moved into the list, which then owns the weapon. The checks
    // through this pointer also need the merge to change the item in place and not to replace it.
    const TQDItemInstance* l_pWeapon = l_pEntry->m_pInstance.get();
    (*l_creature.m_lEquipped)[15] = std::move(l_pEntry);
    // slash_b is of weapon type 2 like claw_a in slot 15, so its property goes there. CLAW1 names
    // a blueprint that does not exist.
    ASSERT_TRUE(WriteWorkFile("TMLT_Beast.ini", "[BEAST]\nCWSLASH=slash_b\nCLAW1=no_such_claw\n"));
    TCreatureListFiles l_rules(nullptr, &l_creature);
    ASSERT_TRUE(l_rules.ApplyTemplate(CTavString("Beast")));
    ASSERT_EQ(l_pWeapon->m_lProperties.size(), 1u) << "slot 15's weapon received the property";
    EXPECT_EQ(l_pWeapon->m_lProperties[0]->CostValue, 2);
    const auto& l_slots = *l_creature.m_lEquipped;
    // Slot 15 is taken, so the claw went to 14, and 16 stays free.
    ASSERT_NE(l_slots[14], nullptr) << "a claw is placed even without its blueprint";
    EXPECT_NE(l_slots[14]->m_pInstance, nullptr);
    EXPECT_EQ(l_slots[16], nullptr) << "the typed weapon placed nothing new";
}

// Slots 14 to 16 are the ones creature weapons go into. When they are full the call returns false
// and leaves the weapons there as they are.
TEST_F(CreatureFiles, ClawPlacesNothingWhenTheWeaponSlotsAreTaken)
{
    for (int32_t l_nSlot = 14; l_nSlot <= 16; ++l_nSlot) {
        Equip(m_creature, l_nSlot, "claw_b");
    }
    TCreatureListFiles l_rules(&m_creature, nullptr);
    EXPECT_FALSE(l_rules.AddCreatureWeapon(CTavString("claw_a")));
    for (int32_t l_nSlot = 14; l_nSlot <= 16; ++l_nSlot) {
        EXPECT_EQ(SlotResRef(m_creature, l_nSlot), CTavString("claw_b")) << l_nSlot;
    }
}

TEST_F(CreatureFiles, ChangedWeaponOfABlueprintIsSavedAsANewItemBlueprint)
{
    OpenPalette();
    // CWALL does not look at the weapon type: magic is of type 3, yet its property is merged into
    // claw_a, which is of type 2.
    ASSERT_TRUE(WriteWorkFile("TMLT_Beast.ini", "[BEAST]\nCWALL=magic\n"));
    // The bytes as they were before any merge, to compare with after each case.
    const std::string l_sOldClaw = ReadWorkFile("claw_a.uti");
    struct Case {
        const char* m_pName;
        const char* m_pAnswer;
        bool m_bReplace;
        const char* m_pExpected;  // null: the proposal
    };
    // "../x" loses the characters a resource name cannot have and becomes "x", so the file stays
    // in the work folder. An empty answer, or refusing to replace an existing blueprint, falls
    // back to the proposed name.
    const Case l_cases[] = {
        {"TypedNameMadeValid", "../x", false, "x"},
        {"EmptyAnswerKeepsTheProposal", "", false, nullptr},
        {"ExistingNameRefusedKeepsTheProposal", "claw_a", false, nullptr},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        TQDCreatureTemplate l_creature;
        Equip(l_creature, 14, "claw_a");
        // Must exist, with its answers queued, before ApplyTemplate asks for the name.
        qdv::test::ScriptedPrompter l_prompter;
        l_prompter.AnswerText(QString::fromLatin1(l_case.m_pAnswer));
        // A name already in use brings up a second question, answered here with no. It has to be
        // queued after the text, in the order of asking.
        if (std::string(l_case.m_pAnswer) == "claw_a") {
            l_prompter.Answer(qdv::forms::Answer::kNo);
        }
        TCreatureListFiles l_rules(&l_creature, nullptr);
        ASSERT_TRUE(l_rules.ApplyTemplate(CTavString("Beast")));
        ASSERT_FALSE(l_prompter.Prompts().empty());
        const qdv::test::PromptRecord& l_question = l_prompter.Prompts()[0];
        EXPECT_EQ(l_question.sCaption, QStringLiteral("Enter ResRef"));
        EXPECT_EQ(l_question.sText, QStringLiteral("A new was item created. Please enter a ResRef for it."));
        // The proposal is chosen by the code under test, so it is read from the recorded question
        // and not fixed in the cases.
        const std::string l_sProposal = l_question.request.sFileName.toStdString();
        EXPECT_NE(l_sProposal, "claw_a");
        const std::string l_sExpected = l_case.m_pExpected != nullptr ? l_case.m_pExpected : l_sProposal;
        EXPECT_EQ(std::string(SlotResRef(l_creature, 14).CStr()), l_sExpected);
        // Written as name + ".UTI"; the work folder's names match without regard to case.
        ASSERT_TRUE(std::filesystem::exists(GetWorkFolderFile((l_sExpected + ".uti").c_str())));
        TQDItemTemplate l_saved;
        ASSERT_EQ(l_saved.Load(l_sExpected.c_str(), kNoResType), 1);
        EXPECT_EQ(l_saved.m_lProperties.size(), 1u) << "the merged property";
        EXPECT_TRUE(OnPalette(l_sExpected)) << "the new blueprint is on the palette";
        EXPECT_EQ(ReadWorkFile("claw_a.uti"), l_sOldClaw) << "the old blueprint is never overwritten";
        // No answer may be left over; in the last case this proves that the second question was
        // really asked.
        EXPECT_EQ(l_prompter.PendingAnswers(), 0u);
    }
}

}  // namespace
