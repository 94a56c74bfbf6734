// The rule tables, talk table and models the creature sheet's tests share, written into the work
// folder of a toolset fixture, and helpers that make blueprints and sheets.
//
//   appearance  label     model     type  size  other
//   0           Human     (h)       P     3     helmet scales 1.2 / 0.8
//   1           Goblin    c_gob     F     2
//   2           Lizard    c_liz     L     3
//   3           Winged    c_wing    W     3
//   4           Tailed    c_tail    T     3
//   5, 6        listed by STRING_REF 0 and -1: never listed
//   7           Missing   c_missing S     (no model)
//   8           Both      c_both    FL    3
//   9           Pictured  c_gob     S     3     portrait "test"
// Classes: 0 Fighter (saves sav_fig), 1 Bard (a caster, sav_wiz), 4 Rogue, 9 Sorcerer; the others
// have no name. Races: 0 human (a player race), 1 goblin (dexterity -2, constitution +2).
// Skills: 0, 2 and 3 have names, 1 has none and gets no grid row. Feats 0-44; feat 11 is the one
// metamagic 2 (Extend, +1 level) needs (category 4, the others 1), feat 40 adds a hit point per level.
// Texts are their references ("#67083"); the messages with an argument read "#<ref> <argument>".
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "lumarin/lumobject.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tlktable.h"
#include "testsupport/modelwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test {

// Puts the header line, the empty line and the column names before the rows. Each row starts with
// its number, which has no column name, and has to bring its own line end; "****" marks an empty
// entry.
inline std::string CreatureTwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

// Base of the creature sheet tests. googletest makes a new object for each test, so tables, talk
// table and prompter start afresh every time, whereas the models and the toolset's arrays live
// outside it and are cleared in TearDown.
class CreatureSheetFixture : public ToolsetFixture {
protected:
    // The order counts: widgets need the application, the base class prepares the folders written
    // to, and the table files must exist before the base items and the arrays are read from them.
    void SetUp() override
    {
        EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // The one text that is not just its number: the "%s" gives the message a place for its
        // argument.
        const std::map<uint32_t, std::string> l_texts = {{8129, "#8129 %s"}};
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", BuildNumberedTalkTable(70000, l_texts)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        WriteTables();
        m_baseItems.Load();
        // Hands the toolset the address of a member, so TearDown has to take it back before this
        // object is gone.
        SetToolsetBaseItems(&m_baseItems);
        RebuildTwoDimArrays(nullptr);
        InstallBody("c_gob");
    }
    // Undoes SetUp largely in reverse: the arrays go before the base items and the talk table, and
    // the base class comes last.
    void TearDown() override
    {
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        m_pTalkTable.reset();
        // The model registry outlasts the test, so a model left in it could be met by the next
        // test under the same name.
        DeleteModels();
        ToolsetFixture::TearDown();
    }

    // Writes classes.2da. With a_bBrokenName class 2 gets the name reference 80000, past the 70000
    // numbered texts of the talk table. Only the file is written: SetUp reads the tables right
    // after, so a test that calls this later has to rebuild the arrays itself.
    void WriteClasses(bool a_bBrokenName)
    {
        std::string l_sRows = "0 Fighter 4000 10 sav_fig\n1 Bard 4001 6 sav_wiz\n";
        l_sRows += a_bBrokenName ? "2 Broken 80000 6 sav_fig\n" : "2 **** **** **** ****\n";
        // The rows without a name keep the numbering dense, so that the rogue stands on row 4 and
        // the sorcerer on row 9.
        for (int i = 3; i < 9; ++i) {
            l_sRows += i == 4 ? "4 Rogue 4004 6 sav_fig\n" : std::to_string(i) + " **** **** **** ****\n";
        }
        l_sRows += "9 Sorcerer 4009 4 sav_wiz\n";
        ASSERT_TRUE(WriteWorkFile("classes.2da", CreatureTwoDA("Label Name HitDie SavingThrowTable", l_sRows)));
    }

    // Writes every table the sheet's tests use. A failed ASSERT ends only this function, not
    // SetUp, so the first failure reported is the one to look at.
    void WriteTables()
    {
        ASSERT_TRUE(WriteWorkFile(
            "appearance.2da",
            CreatureTwoDA("LABEL STRING_REF RACE MODELTYPE ENVMAP HELMET_SCALE_M HELMET_SCALE_F WEAPONSCALE WING_TAIL_SCALE "
                          "SIZECATEGORY PORTRAIT",
                          "0 Human 1000 h P **** 1.2 0.8 **** **** 3 ****\n"
                          "1 Goblin 1001 c_gob F **** **** **** **** **** 2 ****\n"
                          "2 Lizard 1002 c_liz L **** **** **** **** **** 3 ****\n"
                          "3 Winged 1003 c_wing W **** **** **** **** **** 3 ****\n"
                          "4 Tailed 1004 c_tail T **** **** **** **** **** 3 ****\n"
                          "5 Zero 0 c_zero S **** **** **** **** **** 3 ****\n"
                          "6 Minus -1 c_minus S **** **** **** **** **** 3 ****\n"
                          "7 Missing 1007 c_missing S **** **** **** **** **** 3 ****\n"
                          "8 Both 1008 c_both FL **** **** **** **** **** 3 ****\n"
                          "9 Pictured 1009 c_gob S **** **** **** **** **** 3 test\n")));
        ASSERT_TRUE(WriteWorkFile("gender.2da", CreatureTwoDA("LABEL GENDER NAME", "0 Male M 2000\n1 Female F 2001\n2 Both B 2002\n")));
        ASSERT_TRUE(WriteWorkFile("surfacemat.2da", CreatureTwoDA("Label Walk", "0 Dirt 1\n")));
        ASSERT_TRUE(WriteWorkFile("visualeffects.2da", CreatureTwoDA("Label", "0 none\n")));
        // The order is the row order of capart.2da and the list needs kCreatureBodyParts entries;
        // a shorter one would leave null names that the loop below joins into strings.
        static const char* const kParts[kCreatureBodyParts] = {
            "footr", "footl", "shinr", "shinl", "legl", "legr", "pelvis", "chest", "belt", "neck",
            "forer", "forel", "bicepr", "bicepl", "shor", "shol", "handr", "handl", "robe"};
        std::string l_sParts;
        for (int i = 0; i < kCreatureBodyParts; ++i) {
            // Rows 14 and 15, "shor" and "shol", name shoulder nodes that InstallBody creates. The
            // others name "marker", which it does not add to the body.
            const char* l_pNode = i == 14 ? "rshoulder_g" : i == 15 ? "lshoulder_g" : "marker";
            l_sParts += std::to_string(i) + " p" + std::to_string(i) + " " + kParts[i] + " " + l_pNode + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("capart.2da", CreatureTwoDA("LABEL MDLNAME NODENAME", l_sParts)));
        // The goblin's row carries the adjustments the statistics tests reckon with: a
        // constitution typed as 6 counts as 8, a dexterity typed as 14 as 12.
        ASSERT_TRUE(WriteWorkFile("racialtypes.2da",
                                  CreatureTwoDA("Label Name PlayerRace StrAdjust DexAdjust ConAdjust IntAdjust WisAdjust ChaAdjust",
                                                "0 Human 3000 1 0 0 0 0 0 0\n1 Goblin 3001 0 0 -2 2 0 0 0\n")));
        ASSERT_TRUE(WriteWorkFile("statescripts.2da", CreatureTwoDA("Label", "0 none\n")));
        WriteClasses(false);
        // Row 0 is level 1. The first number of each line is the row, so a fighter of level 1 has
        // Fortitude 2, Reflex 0 and Will 0.
        ASSERT_TRUE(WriteWorkFile("sav_fig.2da", CreatureTwoDA("Level FortSave RefSave WillSave",
                                                               "0 1 2 0 0\n1 2 3 0 0\n2 3 3 1 1\n")));
        ASSERT_TRUE(WriteWorkFile("sav_wiz.2da", CreatureTwoDA("Level FortSave RefSave WillSave",
                                                               "0 1 0 0 2\n1 2 0 0 3\n2 3 1 1 3\n")));
        // Looked up by the SIZECATEGORY of the appearance; the goblin's 2 gives +1.
        ASSERT_TRUE(WriteWorkFile("creaturesize.2da",
                                  CreatureTwoDA("Label ACATTACKMOD", "0 Invalid 0\n1 Tiny 2\n2 Small 1\n3 Medium 0\n4 Large -1\n")));
        std::string l_sSpeeds;
        // Rows 0 to 7, so the goblin's walk rate of 7 is the last one with a row.
        for (int i = 0; i < 8; ++i) {
            l_sSpeeds += std::to_string(i) + " speed" + std::to_string(i) + " " + std::to_string(5000 + i) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("creaturespeed.2da", CreatureTwoDA("Label Name", l_sSpeeds)));
        // The last two columns hold the spell's level for each kind of caster; Charm has a level
        // for the bard only.
        ASSERT_TRUE(WriteWorkFile("spells.2da", CreatureTwoDA("Label Name Bard Wiz_Sorc",
                                                              "0 Light 6000 0 0\n1 Missile 6001 1 1\n2 Storm 6002 9 9\n"
                                                              "3 Charm 6003 2 ****\n")));
        ASSERT_TRUE(WriteWorkFile("fractionalcr.2da", CreatureTwoDA("Label DisplayStrRef", "0 Quarter 1\n")));
        std::string l_sFeats;
        for (int i = 0; i < 45; ++i) {
            l_sFeats += std::to_string(i) + " feat" + std::to_string(i) + " " + std::to_string(7000 + i) +
                        (i == 11 ? " 4\n" : " 1\n");
        }
        ASSERT_TRUE(WriteWorkFile("feat.2da", CreatureTwoDA("LABEL FEAT ToolsCategories", l_sFeats)));
        std::string l_sLevels;
        for (int i = 0; i < 10; ++i) {
            l_sLevels += std::to_string(i) + " L" + std::to_string(i) + " " + std::to_string(9500 + i) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("iprp_spelllvcost.2da", CreatureTwoDA("Label Name", l_sLevels)));
        ASSERT_TRUE(WriteWorkFile("skills.2da", CreatureTwoDA("Label Name", "0 Hide 8000\n1 Unnamed ****\n2 Listen 8002\n"
                                                                            "3 Spot 8003\n")));
        ASSERT_TRUE(WriteWorkFile("metamagic.2da", CreatureTwoDA("LABEL LevelAdjustment FeatRequired",
                                                                 "0 None 0 ****\n1 Empower 2 ****\n2 Extend 1 11\n"
                                                                 "3 Maximize 3 ****\n4 Quicken 4 ****\n5 Silent 1 ****\n"
                                                                 "6 Still 1 ****\n")));
        std::string l_sAlignments;
        for (int i = 0; i < 9; ++i) {
            l_sAlignments += std::to_string(i) + " align" + std::to_string(i) + " " + std::to_string(9100 + i) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("iprp_alignment.2da", CreatureTwoDA("Label Name", l_sAlignments)));
        // The empty rows 2 to 11 are there to keep Mounted on row 12.
        ASSERT_TRUE(WriteWorkFile("phenotype.2da", CreatureTwoDA("Label Name DefaultPhenoType",
                                                                 "0 Normal 9200 ****\n1 Large 9201 0\n2 **** **** ****\n"
                                                                 "3 **** **** ****\n4 **** **** ****\n5 **** **** ****\n"
                                                                 "6 **** **** ****\n7 **** **** ****\n8 **** **** ****\n"
                                                                 "9 **** **** ****\n10 **** **** ****\n11 **** **** ****\n"
                                                                 "12 Mounted 9212 0\n")));
        // The first eight rows have no name, so the named ranges are rows 8 to 11.
        ASSERT_TRUE(WriteWorkFile("ranges.2da", CreatureTwoDA("Label Name", "0 p ****\n1 p ****\n2 p ****\n3 p ****\n"
                                                                            "4 p ****\n5 p ****\n6 p ****\n7 p ****\n"
                                                                            "8 Short 9308\n9 Medium 9309\n10 Long 9310\n"
                                                                            "11 Far 9311\n")));
        // Class 1 has two packages, the second without a name, and class 9 has one.
        ASSERT_TRUE(WriteWorkFile("packages.2da", CreatureTwoDA("Label ClassID Name",
                                                                "0 BardA 1 9400\n1 BardB 1 ****\n2 Sorc 9 9402\n")));
        // Row 2 has a model but no label, for the case of an entry that cannot be named from the
        // table.
        ASSERT_TRUE(WriteWorkFile("tailmodel.2da", CreatureTwoDA("LABEL MODEL ENVMAP",
                                                                 "0 None **** ****\n1 Spiky tail_a ****\n2 **** tail_b ****\n")));
        ASSERT_TRUE(WriteWorkFile("wingmodel.2da", CreatureTwoDA("LABEL MODEL ENVMAP", "0 None **** ****\n1 Bat wing_a ****\n")));
        // Row 1 sets only HIDEWING and row 2 only HIDESHOL, so each effect can be seen alone.
        ASSERT_TRUE(WriteWorkFile("cloakmodel.2da", CreatureTwoDA("LABEL MODEL TEXTURE HIDEWING HIDETAIL HIDESHOL HIDESHOR",
                                                                  "0 None **** **** 0 0 0 0\n1 Wingless 1 1 1 0 0 0\n"
                                                                  "2 Shoulderless 1 1 0 0 1 0\n")));
        // Row 3 is the only robe that hides the chest.
        ASSERT_TRUE(WriteWorkFile("parts_robe.2da", CreatureTwoDA("COSTMODIFIER ACBONUS HIDECHEST",
                                                                  "0 0 0 0\n1 0 0 0\n2 0 0 0\n3 0 0 1\n")));
        ASSERT_TRUE(WriteWorkFile("portraits.2da", CreatureTwoDA("Label BaseResRef", "0 Default ****\n1 Test test\n")));
        // Voices by the talk-table text of their STRREF: "#9500" and "#9501".
        ASSERT_TRUE(WriteWorkFile("soundset.2da", CreatureTwoDA("LABEL RESREF STRREF GENDER TYPE",
                                                                "0 Deep vs_deep 9500 0 0\n1 High vs_high 9501 1 0\n")));
        ASSERT_TRUE(WriteWorkFile(
            "baseitems.2da",
            CreatureTwoDA("Name ItemClass ModelType MinRange MaxRange InvSlotWidth InvSlotHeight WeaponWield WeaponType "
                          "RangedWeapon PropColumn DefaultModel",
                          "0 3000 aarm 3 0 255 2 3 0 0 0 0 it_default\n"
                          "1 3001 helm 0 1 50 2 2 0 0 0 0 it_default\n"
                          "2 3002 shld 0 1 50 2 2 7 0 0 0 it_default\n"
                          "3 3003 dagg 0 1 50 1 1 1 1 0 0 it_default\n"
                          "4 3004 clk 1 1 50 2 2 0 0 0 0 it_default\n")));
    }

    // A generated cube model under the name, with plain nodes below its root.
    void InstallModel(const std::string& a_sName, const std::vector<const char*>& a_nodes = {})
    {
        // The model is built in memory only to be written out as text; the sheet then has to load
        // it from the file like any other.
        Model* l_pModel = testsupport::MakeCubeModel(a_sName.c_str());
        for (const char* l_pNode : a_nodes) {
            MdlNode* l_pChild = NewMdlNodeOfKind(kMdlNodePlain, l_pNode);
            // A new node needs its tree, its place below the root and its number, in this order,
            // before the model is written.
            l_pChild->m_pTree = l_pModel;
            l_pModel->m_pRoot->AddChild(l_pChild);
            l_pModel->NumberNode(l_pChild);
        }
        const std::string l_sText = testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted);
        // The text is complete by now, and deleting the tree takes the added nodes with it, so
        // they are not freed one by one.
        MaxTree::Delete(l_pModel);
        // The same text goes into the work folder and the installation's root. The folder is not
        // scanned again here.
        ASSERT_TRUE(WriteWorkFile(a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }
    // A body model carrying every node the preview attaches to.
    void InstallBody(const std::string& a_sName)
    {
        // The names cover the head, hands, forearm, tail, wings, root and both shoulders; the
        // shoulder names are those capart.2da refers to.
        InstallModel(a_sName, {"head_g", "rhand", "lhand", "lforearm", "tail", "wings", "root", "lshoulder_g", "rshoulder_g"});
    }
    // Deletes the first entry until none is left. This relies on MaxTree::Delete taking the model
    // out of the registry; an index counting up would skip entries as the list shrinks.
    static void DeleteModels()
    {
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
    }

    std::string WorkPath(const std::string& a_sFile) const { return m_install.Path(std::string(kWorkFolder) + "/" + a_sFile); }
    // Ends with a separator, as a path that file names are appended to.
    CTavString WorkFolder() const { return CTavString((m_install.Path(kWorkFolder) + "/").c_str()); }

    // A plain blueprint: a goblin fighter of level 1 with a portrait and a palette category.
    static void FillGoblin(TQDCreature& r_creature)
    {
        // Fills blueprints and placed creatures alike, through their common base. The scores are
        // those before the race's adjustments: constitution 10 counts as 12 in the sheet. The
        // palette category is not set here but by SaveBlueprint, which uses 3 unless told
        // otherwise.
        r_creature.Tag = "gob";
        r_creature.Race = 1;
        r_creature.SetAppearance(1);
        r_creature.PortraitId = 1;
        r_creature.Str = 12;
        r_creature.Dex = 10;
        r_creature.Con = 10;
        r_creature.Int = 8;
        r_creature.Wis = 10;
        r_creature.Cha = 8;
        r_creature.HitPoints = 6;
        r_creature.CurrentHitPoints = 6;
        r_creature.MaxHitPoints = 6;
        r_creature.WalkRate = 7;
        r_creature.FactionID = 2;
        // Class 0 is the fighter, who appears in the sheet's first class slot with item data 1.
        r_creature.GetClass(0).m_nClassId = 0;
        r_creature.GetClass(0).m_nLevel = 1;
        // One rank for each row of skills.2da, all 0.
        r_creature.m_lSkills.assign(4, 0);
        r_creature.DecayTime = 5000;
    }
    // Saves under the given name and makes the file findable. The blueprint passed in is changed:
    // its TemplateResRef becomes the file's name and its category is overwritten by a_nPalette, so
    // a category set beforehand is lost.
    bool SaveBlueprint(const char* a_pName, TQDCreatureTemplate& r_blueprint, uint32_t a_nPalette = 3)
    {
        r_blueprint.TemplateResRef = a_pName;
        r_blueprint.m_nPaletteID = a_nPalette;
        const bool l_bWritten = r_blueprint.Save(CTavString(WorkPath(std::string(a_pName) + ".utc").c_str())) != 0;
        // Scanned before returning even when the save failed, so callers can load by name straight
        // away.
        RescanWorkFolder();
        return l_bWritten;
    }
    bool SaveGoblin(const char* a_pName)
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        return SaveBlueprint(a_pName, l_blueprint);
    }
    // A sheet of an existing blueprint, set up as the palette does.
    std::unique_ptr<TdlgCreatureEdit> BlueprintSheet(const char* a_pName, bool a_bShow = true)
    {
        // The name and folder have to be known before FormShow, which loads the blueprint from
        // them. With a_bShow false the sheet is returned unloaded, so that a test can still change
        // its settings.
        auto l_pSheet = std::make_unique<TdlgCreatureEdit>(nullptr, false, false, nullptr, nullptr);
        l_pSheet->SetIsInstance(false);
        // True marks the name as that of an existing blueprint; with false a name in use is
        // refused.
        l_pSheet->SetResRef(CResRef(a_pName), true);
        l_pSheet->SetFolder(WorkFolder());
        if (a_bShow) {
            l_pSheet->FormShow();
        }
        return l_pSheet;
    }
    // Loads the blueprint anew from the disk, independent of the sheet. A failed load is recorded
    // as a test failure but still yields an object, so the caller may dereference the result.
    std::unique_ptr<TQDCreatureTemplate> ReadBack(const char* a_pName)
    {
        RescanWorkFolder();
        auto l_pBlueprint = std::make_unique<TQDCreatureTemplate>();
        EXPECT_EQ(l_pBlueprint->Load(a_pName, kCreatureResType), 1) << a_pName;
        return l_pBlueprint;
    }
    // An item blueprint in the work folder.
    void SaveItem(const char* a_pName, int32_t a_nBaseItem, int32_t a_nModelType, std::vector<uint8_t> a_parts,
                  std::vector<uint8_t> a_colors = {})
    {
        // Writes an item blueprint. Parts beyond the item's m_nPartCount are ignored, and parts
        // not given keep the value the item already has.
        TQDItemTemplate l_item;
        l_item.BaseItem = a_nBaseItem;
        l_item.SetModelType(a_nModelType);
        for (size_t i = 0; i < a_parts.size() && static_cast<int32_t>(i) < l_item.m_nPartCount; ++i) {
            l_item.m_pParts[i] = a_parts[i];
        }
        if (!a_colors.empty()) {
            // Six colour bytes, zeroed on creation, so a shorter a_colors leaves the rest at 0.
            // The caller must not pass more than six.
            l_item.m_pColors = std::make_unique<uint8_t[]>(6);
            std::copy(a_colors.begin(), a_colors.end(), l_item.m_pColors.get());
        }
        l_item.TemplateResRef = a_pName;
        ASSERT_NE(l_item.Save(CTavString(WorkPath(std::string(a_pName) + ".uti").c_str())), 0);
        RescanWorkFolder();
    }
    // Puts the item blueprint into an equipment slot of a blueprint-form container.
    static void Equip(TQDContainer& r_container, int32_t a_nSlot, const char* a_pItem)
    {
        // The list is made on first use and grown to a_nSlot + 1, with null for the slots between:
        // equipping slot 4 of an empty container gives five entries, the first four null. An entry
        // already in the slot is replaced. Only the name is stored, so the item need not exist.
        if (r_container.m_lEquipped == nullptr) {
            r_container.m_lEquipped = std::make_unique<TInventoryList>();
        }
        if (r_container.m_lEquipped->size() <= static_cast<size_t>(a_nSlot)) {
            r_container.m_lEquipped->resize(static_cast<size_t>(a_nSlot) + 1);
        }
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pResRef = std::make_unique<CResRef>(a_pItem);
        (*r_container.m_lEquipped)[static_cast<size_t>(a_nSlot)] = std::move(l_pEntry);
    }
    // Asks for the part's transform just to learn whether the part exists; the position and
    // rotation are thrown away. A null object has no parts.
    static bool HasPart(CLumObject* a_pObject, const char* a_pName)
    {
        Vector l_v;
        Quaternion l_q;
        return a_pObject != nullptr && a_pObject->GetPartTransform(a_pName, &l_v, &l_q) != 0;
    }

    // The toolset holds a pointer to this between SetUp and TearDown, so it must stay in place for
    // the whole test.
    CQDBaseItemArray m_baseItems;
    // Held by pointer so that TearDown can close it before the base class takes down the folders.
    std::unique_ptr<CTlkTable> m_pTalkTable;
    // Answers the sheet's questions from the queue a test fills and records each prompt. Tests
    // call Clear when earlier prompts must not count.
    ScriptedPrompter m_prompter;
};

}  // namespace qdv::test
