// Placed creatures: their instance-file struct and the model assembled from the appearance tables,
// built from generated models on an offscreen GL context.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/resgff.h"
#include "testsupport/offscreengl.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Only the header, the blank line and the newline after the columns are added here. The rows must
// therefore arrive with their row number in front and a newline at the end of each.
std::string ModelTwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

// The text of a model of dummy nodes only: the root named after the model, the nodes below it.
std::string DummyModel(const std::string& a_sName, const std::vector<std::string>& a_nodes)
{
    // The root node carries the model's own name, so that name is also the parent of each node
    // added below. The result is a flat tree, one level under the root.
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\n";
    for (const std::string& l_sNode : a_nodes) {
        l_s += "node dummy " + l_sNode + "\n parent " + a_sName + "\nendnode\n";
    }
    return l_s + "endmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

// Writes a small set of rules tables and dummy models for each test, then undoes the global state
// they touch. Tests build creatures in m_scene and compare model names, parts and attachment
// points with the rows written in SetUp, so changing a row or its number changes the expected
// results.
class ToolsetCreatureInstance : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        // SkillCount is a global that is set to 0 further down, so its value is kept here for
        // TearDown to put back.
        m_nSkillCount = SkillCount;
        std::string l_sAppearances = "0 Human P H **** 1.0 0.9 1.0 1.0\n1 Drake FW c_drake default 1.0 1.0 1.0 1.0\n";
        // Rows 2 to 600 are all alike, part-based with race letter D. They give the texture test
        // real rows on both sides of 568, and they give appearance 2 a race for which no body
        // model is installed.
        for (int i = 2; i <= 600; ++i) {
            l_sAppearances += std::to_string(i) + " Tall P D **** 1.0 1.0 1.0 1.0\n";
        }
        ASSERT_TRUE(WriteWorkFile("appearance.2da", ModelTwoDA("LABEL MODELTYPE RACE ENVMAP HELMET_SCALE_M HELMET_SCALE_F "
                                                          "WEAPONSCALE WING_TAIL_SCALE",
                                                          l_sAppearances)));
        ASSERT_TRUE(WriteWorkFile("gender.2da", ModelTwoDA("Label GENDER", "0 Male M\n1 Female F\n")));
        RebuildTwoDimArrays(nullptr);
        // These rules have no skills table (a rebuild keeps the count then): their creatures have no skills.
        SkillCount = 0;

        std::string l_sParts;
        // The row number in capart.2da is the index into kParts, which is also the index the tests
        // use for body and armour parts: 7 is the chest, 8 the belt, 15 the left shoulder and 18
        // the robe.
        for (size_t i = 0; i < kParts.size(); ++i) {
            l_sParts += std::to_string(i) + " " + kParts[i][0] + " " + kParts[i][1] + " " + kParts[i][2] + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("capart.2da", ModelTwoDA("Label MDLNAME NODENAME", l_sParts)));
        // Robe row 3 sets HIDEBELT but not HIDECHEST, so a creature wearing it loses its belt and
        // keeps its chest.
        ASSERT_TRUE(WriteWorkFile("parts_robe.2da", ModelTwoDA("Label HIDEBELT HIDECHEST", "0 None 0 0\n1 A 0 0\n2 B 0 0\n3 Robe 1 0\n")));
        // Both cloaks name model 1 and differ only in what they hide: row 1 hides the left
        // shoulder, row 2 hides wings and tail.
        ASSERT_TRUE(WriteWorkFile("cloakmodel.2da", ModelTwoDA("Label MODEL TEXTURE HIDEWING HIDETAIL HIDESHOL HIDESHOR",
                                                          "0 None **** **** 0 0 0 0\n1 Cape 1 1 0 0 1 0\n"
                                                          "2 Wide 1 1 1 1 0 0\n")));
        ASSERT_TRUE(WriteWorkFile("wingmodel.2da", ModelTwoDA("Label MODEL ENVMAP", "0 None **** ****\n1 Bat c_wing1 ****\n")));
        ASSERT_TRUE(WriteWorkFile("tailmodel.2da", ModelTwoDA("Label MODEL ENVMAP", "0 None **** ****\n1 Lizard c_tail1 ****\n")));
        // The row number is what Item() takes as base item, and the ModelType column has to agree
        // with the model type passed beside it, for example row 1 with type 3 for armour.
        // ItemClass is the start of the model name, as in wswls_001.
        ASSERT_TRUE(WriteWorkFile("baseitems.2da",
                                  ModelTwoDA("Label ModelType ItemClass DefaultModel WeaponType WeaponWield RangedWeapon "
                                        "PropColumn InvSlotWidth InvSlotHeight",
                                        "0 Helmet 1 helm **** 0 0 0 0 1 1\n"
                                        "1 Armor 3 aarm **** 0 0 0 0 2 3\n"
                                        "2 Sword 0 wswls **** 3 0 0 0 1 3\n"
                                        "3 Shield 0 ashlw **** 0 7 0 0 2 2\n"
                                        "4 Cloak 1 cloak **** 0 0 0 0 1 1\n")));
        // The table is read from the file just written, so this has to follow it. The toolset is
        // then handed a pointer to a member of this fixture, which TearDown must take back.
        m_baseItems.Load();
        SetToolsetBaseItems(&m_baseItems);

        std::vector<std::string> l_nodes = {"root", "head_g", "rhand", "lhand", "lforearm", "wings", "tail"};
        for (const auto& l_part : kParts) {
            // The robe row names "root", which the list above already holds. Skipping it keeps the
            // node from appearing twice in the model.
            if (std::string(l_part[2]) != "root") {
                l_nodes.push_back(l_part[2]);
            }
        }
        // This is the body for appearance 0, a male of race letter H with phenotype 0. It needs a
        // node for each body part as well as the nodes where equipment, wings and tail hang.
        InstallModel("pmh0", l_nodes);
        // The drake does have a tail node, so a missing tail in its test cannot be blamed on the
        // body.
        InstallModel("c_drake", {"rhand", "lhand", "wings", "tail"});
        // These models consist of a root node alone, which is enough because the tests look them
        // up by model or part name and never by geometry.
        for (const char* l_pName : {"pmh0_chest001", "pmh0_belt001", "pmh0_shol001", "pmh0_head001", "pmh0_robe003",
                                    "helm_001", "pmh0_cloak_001", "wswls_001", "ashlw_001", "c_wing1", "c_tail1"}) {
            InstallModel(l_pName, {});
        }
    }
    void TearDown() override
    {
        // The global pointer refers to m_baseItems, so it is cleared before the fixture and that
        // member are destroyed.
        SetToolsetBaseItems(nullptr);
        DestroyTwoDimArrays();
        SkillCount = m_nSkillCount;
        // The loop always deletes entry 0 and ends only because a deleted model leaves the
        // registry. Emptying it makes the next test load its models from its own files.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ToolsetFixture::TearDown();
    }

    // Found through the resource manager (the work folder) and read by the engine from the
    // installation folder.
    void InstallModel(const std::string& a_sName, const std::vector<std::string>& a_nodes)
    {
        // An ASSERT in this helper leaves the helper only, so SetUp carries on with the next
        // model. The failure still counts as fatal, and the test body does not run.
        const std::string l_sText = DummyModel(a_sName, a_nodes);
        ASSERT_TRUE(WriteWorkFile(a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }

    // Builds an inventory entry that owns an item without a scene. The caller receives ownership
    // and normally passes it on to Equip.
    static std::unique_ptr<QDInventoryObjectRef> Item(int32_t a_nBaseItem, int32_t a_nModelType,
                                                      std::vector<uint8_t> a_parts)
    {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        TQDItemInstance& r_item = *l_pEntry->m_pInstance;
        r_item.BaseItem = a_nBaseItem;
        r_item.SetModelType(a_nModelType);
        // The part count is read after SetModelType, and the copy stops at whichever is shorter,
        // the given list or the item's own parts. Surplus values are dropped, and parts without a
        // value are left as they were.
        for (size_t i = 0; i < a_parts.size() && static_cast<int32_t>(i) < r_item.m_nPartCount; ++i) {
            r_item.m_pParts[i] = a_parts[i];
        }
        return l_pEntry;
    }

    // A human with a chest, a belt, a left shoulder and a head, wings and a tail.
    std::unique_ptr<TQDCreatureInstance> Human()
    {
        // SetAppearance comes before the part values because the size of the part array depends on
        // the appearance: kCreatureBodyParts here, but 0 for the drake. Each value of 1 selects a
        // model ending in 001, and wings and tail 1 select row 1 of their tables.
        auto l_pCreature = std::make_unique<TQDCreatureInstance>(&m_scene, nullptr);
        l_pCreature->SetAppearance(0);
        EXPECT_EQ(l_pCreature->m_nPartCount, kCreatureBodyParts);
        l_pCreature->m_pBodyParts[7] = 1;
        l_pCreature->m_pBodyParts[8] = 1;
        l_pCreature->m_pBodyParts[15] = 1;
        l_pCreature->AppearanceHead = 1;
        l_pCreature->Wings = 1;
        l_pCreature->Tail = 1;
        return l_pCreature;
    }
    // Takes over the entry and puts it in the slot. The index is not range checked, and the model
    // does not change until RecreateModel is called.
    void Equip(TQDCreatureInstance& r_creature, int32_t a_nSlot, std::unique_ptr<QDInventoryObjectRef> a_pEntry)
    {
        (*r_creature.m_lEquipped)[static_cast<size_t>(a_nSlot)] = std::move(a_pEntry);
    }

    static std::vector<std::string> Names(const TQDNameList& a_names)
    {
        // Copies the names into plain strings in list order, so the comparisons also check the
        // order in which models were added.
        std::vector<std::string> l_names;
        for (const CTavString& l_sName : a_names) {
            l_names.emplace_back(l_sName.CStr());
        }
        return l_names;
    }
    // The node of the root at which each object hangs, by the object's model name ("root" stands
    // for the root part).
    static std::map<std::string, std::string> Attached(CLumObject* a_pRoot)
    {
        // The map is keyed by model name, so two children with the same model would show as one
        // entry. Children without an attach behaviour or an attach point are left out.
        std::map<std::string, std::string> l_attached;
        const List<Gob*>& l_children = GobOf(a_pRoot)->m_attached;
        for (int32_t i = 0; i < l_children.Num(); ++i) {
            CLumBehavior* l_pBehavior = l_children[i]->m_pAttachBehavior;
            CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
            if (l_pAttach != nullptr && l_pAttach->m_pAttachPoint != nullptr) {
                // The root part is recognised by its pointer because its own name is that of the
                // model, which would make the expected values differ from body to body.
                const bool l_bRoot = l_pAttach->m_pAttachPoint == GobOf(a_pRoot)->m_pRoot;
                l_attached[l_children[i]->GetModelName()] = l_bRoot ? "root" : l_pAttach->m_pAttachPoint->GetName();
            }
        }
        return l_attached;
    }

    // Each row holds the label, the model name stem and the node of the body where the part goes.
    // The order is significant: left thigh comes before right thigh, unlike the other pairs, and
    // tests use the positions as fixed indexes.
    static constexpr std::array<std::array<const char*, 3>, 19> kParts = {{
        {"RFoot", "footr", "rfoot_g"},    {"LFoot", "footl", "lfoot_g"},      {"RShin", "shinr", "rshin_g"},
        {"LShin", "shinl", "lshin_g"},    {"LThigh", "legl", "lthigh_g"},     {"RThigh", "legr", "rthigh_g"},
        {"Pelvis", "pelvis", "pelvis_g"}, {"Torso", "chest", "torso_g"},      {"Belt", "belt", "belt_g"},
        {"Neck", "neck", "neck_g"},       {"RFArm", "forer", "rforearm_g"},   {"LFArm", "forel", "lforearm_g"},
        {"RBicep", "bicepr", "rbicep_g"}, {"LBicep", "bicepl", "lbicep_g"},   {"RShoul", "shor", "rshoulder_g"},
        {"LShoul", "shol", "lshoulder_g"}, {"RHand", "handr", "rhand_g"},     {"LHand", "handl", "lhand_g"},
        {"Robe", "robe", "root"},
    }};

    // Members are destroyed in reverse order, so the GL context, declared first, outlives the
    // scene and the base items.
    qdv::test::OffscreenGL m_context{16, 16};
    Scene m_scene;
    CQDBaseItemArray m_baseItems;
    int32_t m_nSkillCount = 0;
};

TEST_F(ToolsetCreatureInstance, TheHeadingIsReadAndWrittenAsADirection)
{
    CResGFF l_in;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_in.CreateGFFFile(&l_top, "GIT ", "V3.2"));
    l_in.WriteFieldFLOAT(&l_top, 3.0f, "XPosition");
    l_in.WriteFieldFLOAT(&l_top, 4.0f, "YPosition");
    // The direction (-1, 0) is expected as a heading of 90 degrees, which fits a vector of (-sin
    // h, cos h): -sin 90 is -1 and cos 90 is 0.
    l_in.WriteFieldFLOAT(&l_top, -1.0f, "XOrientation");
    l_in.WriteFieldFLOAT(&l_top, 0.0f, "YOrientation");
    l_in.WriteFieldBYTE(&l_top, 14, "Str");
    TQDCreatureInstance l_creature(&m_scene, nullptr);
    l_creature.ReadGITFields(&l_in, &l_top, nullptr, nullptr);
    EXPECT_NEAR(QuaternionHeadingDegrees(l_creature.m_qOrientation), 90.0f, 1e-3f);
    EXPECT_EQ(l_creature.m_vPosition.x, 3.0f);
    EXPECT_EQ(l_creature.Str, 14);

    CResGFF l_out;
    CResGFFStructRef l_outTop;
    ASSERT_TRUE(l_out.CreateGFFFile(&l_outTop, "GIT ", "V3.2"));
    l_creature.WriteGITFields(&l_out, &l_outTop, nullptr, nullptr);
    int32_t l_bFound = 0;
    // The 9.0f passed as default differs from each expected value, so a field that was never
    // written fails the check. The orientation goes through a quaternion and needs a tolerance,
    // while the position is compared exactly.
    EXPECT_NEAR(l_out.ReadFieldFLOAT(&l_outTop, "XOrientation", &l_bFound, 9.0f), -1.0f, 1e-5f);
    EXPECT_NEAR(l_out.ReadFieldFLOAT(&l_outTop, "YOrientation", &l_bFound, 9.0f), 0.0f, 1e-5f);
    EXPECT_EQ(l_out.ReadFieldFLOAT(&l_outTop, "YPosition", &l_bFound, 9.0f), 4.0f);
    CResGFFListRef l_list;
    EXPECT_EQ(l_out.GetList(&l_list, &l_outTop, "Equip_ItemList"), 0) << "no inventory is written without items";

    // What was written reads back as the same creature facing the same way.
    TQDCreatureInstance l_again(&m_scene, nullptr);
    l_again.ReadGITFields(&l_out, &l_outTop, nullptr, nullptr);
    EXPECT_NEAR(QuaternionHeadingDegrees(l_again.m_qOrientation), 90.0f, 1e-3f);
    EXPECT_TRUE(l_again.IsEqualData(l_creature));
}

TEST_F(ToolsetCreatureInstance, APartBasedCreatureIsAssembledFromItsPartsAndEquipment)
{
    // The baseline is taken before the first creature exists. The final check at the end of the
    // test compares against it once both creatures are gone.
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        std::unique_ptr<TQDCreatureInstance> l_pBare = Human();
        l_pBare->RecreateModel();
        ASSERT_NE(l_pBare->m_pModel, nullptr);
        // The expected order is body parts by row number, then the head, the wings and the tail.
        // The body model pmh0 itself is not listed.
        EXPECT_EQ(Names(l_pBare->m_slModelNames),
                  (std::vector<std::string>{"pmh0_chest001", "pmh0_belt001", "pmh0_shol001", "pmh0_head001", "c_wing1",
                                            "c_tail1"}));
        EXPECT_NE(l_pBare->m_pModel->FindPart("pmh0_head001"), nullptr) << "the head replaces head_g's part";
        EXPECT_EQ(l_pBare->m_pModel->GetUserData2(), reinterpret_cast<void*>(1));
        // The user data is an untyped pointer, so the creature is cast to TQDBase first. Comparing
        // with the address of the derived object could differ if the base does not sit at its
        // start.
        EXPECT_EQ(l_pBare->m_pModel->GetUserData(), static_cast<TQDBase*>(l_pBare.get()));
        // Only wings and tail hang on the body as separate objects. Chest, belt, shoulder and head
        // become parts of the body, so they are found with FindPart and are missing from this map.
        EXPECT_EQ(Attached(l_pBare->m_pModel),
                  (std::map<std::string, std::string>{{"c_tail1", "tail"}, {"c_wing1", "wings"}}));
    }
    std::unique_ptr<TQDCreatureInstance> l_pCreature = Human();
    // A robe (armour part 18 = 3) hides the belt; a helmet replaces the head; a cloak of row 1
    // hides the left shoulder.
    std::vector<uint8_t> l_armor(19, 0);
    // Index 18 is the robe row of kParts. The other armour parts stay 0 and do not clear the
    // creature's own: armour part 7 is 0, yet pmh0_chest001 is still expected from body part 7.
    l_armor[18] = 3;
    // As used here, slot 0 takes the helmet, 1 the armour, 4 the weapon in the right hand, 5 the
    // shield and 6 the cloak.
    Equip(*l_pCreature, 0, Item(0, 1, {1}));
    Equip(*l_pCreature, 1, Item(1, 3, l_armor));
    Equip(*l_pCreature, 4, Item(2, 0, {1}));
    Equip(*l_pCreature, 5, Item(3, 0, {1}));
    Equip(*l_pCreature, 6, Item(4, 1, {1}));
    l_pCreature->RecreateModel();
    CLumObject* l_pRoot = l_pCreature->m_pModel;
    ASSERT_NE(l_pRoot, nullptr);
    // The list is not the same as what is visible. The shoulder is named although the cloak hides
    // it, the belt and the head are absent, and the sword and the shield are attached without
    // being named.
    EXPECT_EQ(Names(l_pCreature->m_slModelNames),
              (std::vector<std::string>{"pmh0_chest001", "pmh0_shol001", "pmh0_robe003", "helm_001", "pmh0_cloak_001",
                                        "c_wing1", "c_tail1"}));
    EXPECT_NE(l_pRoot->FindPart("pmh0_chest001"), nullptr);
    EXPECT_EQ(l_pRoot->FindPart("pmh0_belt001"), nullptr) << "the robe hides the belt";
    EXPECT_EQ(l_pRoot->FindPart("pmh0_head001"), nullptr) << "the helmet replaces the head";
    EXPECT_EQ(l_pRoot->FindPart("lshoulder_g"), nullptr) << "HIDESHOL 1 hides the left shoulder";
    EXPECT_NE(l_pRoot->FindPart("rshoulder_g"), nullptr);
    // The shield hangs at the forearm while the sword hangs at the hand. Robe and cloak both go to
    // the root.
    const std::map<std::string, std::string> l_expected = {
        {"helm_001", "head_g"}, {"wswls_001", "rhand"},   {"ashlw_001", "lforearm"},      {"c_wing1", "wings"},
        {"c_tail1", "tail"},    {"pmh0_robe003", "root"}, {"pmh0_cloak_001", "root"},
    };
    std::map<std::string, std::string> l_attached = Attached(l_pRoot);
    EXPECT_EQ(l_attached, l_expected);
    for (int32_t i = 0; i < GobOf(l_pRoot)->m_attached.Num(); ++i) {
        Gob* l_pChild = GobOf(l_pRoot)->m_attached[i];
        // Attached objects carry the mark 11 and point to the root model, whereas the root carries
        // 1 and points to the creature.
        EXPECT_EQ(l_pChild->GetUserData2(), reinterpret_cast<void*>(11)) << l_pChild->GetModelName();
        EXPECT_EQ(l_pChild->GetUserData(), l_pRoot) << l_pChild->GetModelName();
    }

    // A cloak that hides wings and tail.
    (*l_pCreature->m_lEquipped)[6]->m_pInstance->m_pParts[0] = 2;
    l_pCreature->RecreateModel();
    // The root is read again from the creature because the rebuild makes a new model, and l_pRoot
    // must not be used after it.
    l_attached = Attached(l_pCreature->m_pModel);
    EXPECT_EQ(l_attached.count("c_wing1"), 0u);
    EXPECT_EQ(l_attached.count("c_tail1"), 0u);
    // Cloak row 2 has HIDESHOL 0, so the shoulder removed by row 1 is back. This shows that a
    // rebuild starts from a full body and not from the previous model.
    EXPECT_NE(l_pCreature->m_pModel->FindPart("lshoulder_g"), nullptr);

    // Every engine object made is owned once: rebuilding and deleting leave none behind.
    l_pCreature->RecreateModel();
    l_pCreature.reset();
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

TEST_F(ToolsetCreatureInstance, AModelTypeOfLettersGivesWeaponsAndWingsButNoTail)
{
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        TQDCreatureInstance l_drake(&m_scene, nullptr);
        l_drake.SetAppearance(1);
        // An appearance of this kind has no body parts, so its part array must not be indexed.
        EXPECT_EQ(l_drake.m_nPartCount, 0);
        l_drake.Wings = 1;
        l_drake.Tail = 1;
        Equip(l_drake, 4, Item(2, 0, {1}));
        l_drake.RecreateModel();
        ASSERT_NE(l_drake.m_pModel, nullptr);
        EXPECT_STREQ(l_drake.m_pModel->GetModelName(), "c_drake");
        // Here the body itself heads the list, unlike the part-based human. The tail is missing
        // although Tail is 1 and the body has a tail node, because model type FW does not provide
        // for one.
        EXPECT_EQ(Names(l_drake.m_slModelNames), (std::vector<std::string>{"c_drake", "c_wing1"}));
        EXPECT_EQ(Attached(l_drake.m_pModel),
                  (std::map<std::string, std::string>{{"wswls_001", "rhand"}, {"c_wing1", "wings"}}));

        // A wing model whose node the body lacks is deleted, not left behind.
        l_drake.SetAppearance(2);
        // Appearance 2 has race letter D, and SetUp installs no body for it. Wings is still 1, so
        // c_wing1 has no node to hang from, and the live count below shows whether it was
        // released.
        l_drake.RecreateModel();
    }
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

TEST_F(ToolsetCreatureInstance, BodyTexturesFallBackToTheTexturesThatExist)
{
    // Each case names the part model asked for, the one texture file that exists (an empty string
    // for none) and the texture name expected back.
    struct Case {
        const char* m_pName;
        const char* m_pModel;
        uint16_t m_nAppearance;
        uint8_t m_nPhenotype;
        bool m_bPreview;
        const char* m_pProvided;
        const char* m_pExpected;
    };
    // Taking "ThenPhenotypeZero" as an example: pmd2_chest001 does not exist, nor does
    // pmh2_chest001 with race letter H, so the search ends at pmh0_chest001. The preview cases go
    // to race letter H whatever the creature's own race.
    const Case l_cases[] = {
        {"SharedRaceLetterUpTo568", "pmd0_chest001", 568, 0, false, "pmh0_chest001", "pmh0_chest001"},
        {"OwnTextureAbove568", "pmd0_chest001", 569, 0, false, "pmd0_chest001", "pmd0_chest001"},
        {"RaceLetterHWhenOwnIsMissing", "pmd2_chest001", 600, 2, false, "pmh2_chest001", "pmh2_chest001"},
        {"ThenPhenotypeZero", "pmd2_chest001", 600, 2, false, "pmh0_chest001", "pmh0_chest001"},
        {"LargePhenotypesTakeTheHumanOne", "pmd12_chest001", 600, 12, false, "pmh0_chest001", "pmh0_chest001"},
        {"PreviewAlwaysRaceLetterH", "pmd2_chest001", 600, 2, true, "pmh2_chest001", "pmh2_chest001"},
        {"PreviewPhenotypeZero", "pmd2_chest001", 600, 2, true, "pmh0_chest001", "pmh0_chest001"},
        {"ShortNamesStayWhole", "pm", 600, 2, false, "", "pm"},
    };
    for (const Case& l_case : l_cases) {
        // Each case sees only the texture it provides.
        const std::string l_sProvided = std::string(l_case.m_pProvided) + ".plt";
        if (l_case.m_pProvided[0] != 0) {
            ASSERT_TRUE(WriteWorkFile(l_sProvided, "x"));
        }
        const std::string l_sModel = l_case.m_pModel;
        // The suffix starts at the underscore because the phenotype may have two digits:
        // pmd12_chest001 gives _chest001. The length test keeps "pm" out, since find would return
        // npos there and substr would throw.
        const std::string l_sSuffix = l_sModel.size() > 4 ? l_sModel.substr(l_sModel.find('_')) : std::string();
        EXPECT_STREQ(GetCreaturePartTexture(CTavString(l_case.m_pModel), CTavString(l_sSuffix.c_str()), CTavString("m"),
                                            l_case.m_nAppearance, l_case.m_nPhenotype, l_case.m_bPreview)
                         .CStr(),
                     l_case.m_pExpected)
            << l_case.m_pName;
        if (l_case.m_pProvided[0] != 0) {
            // The file is removed and the folder scanned again so that no texture carries over. A
            // leftover pmh2_chest001 from the third case would be found in the fourth, which
            // expects pmh0_chest001.
            std::filesystem::remove(m_install.Path(std::string(kWorkFolder) + "/" + l_sProvided));
            RescanWorkFolder();
        }
    }
}

TEST_F(ToolsetCreatureInstance, APlacedCreatureTakesTheBlueprintsDataAndItsRandomListOnce)
{
    TQDCreatureTemplate l_blueprint;
    l_blueprint.TemplateResRef = CResRef("goblin");
    l_blueprint.Str = 15;
    l_blueprint.SetAppearance(1);
    l_blueprint.m_lFeats.push_back(std::make_unique<uint16_t>(7));
    l_blueprint.m_lRandomItems->push_back(std::make_unique<CResRef>("loot_a"));
    l_blueprint.m_lRandomItems->push_back(std::make_unique<CResRef>("loot_b"));
    // The first four numbers are the orientation, here no rotation, and the last three are the
    // position.
    TQDCreatureInstance l_placed(&m_scene, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 6.0f, 0.0f);
    EXPECT_EQ(l_placed.Str, 15);
    EXPECT_TRUE(l_placed.HasFeat(7));
    EXPECT_EQ(l_placed.m_vPosition.x, 5.0f);
    ASSERT_NE(l_placed.m_lRandomItems, nullptr);
    // Copying the blueprint's list twice during construction would give 4 entries here instead of
    // 2.
    EXPECT_EQ(l_placed.m_lRandomItems->size(), 2u);
    // RecreateModel is not called in this test, so the constructor must already have built the
    // model.
    EXPECT_NE(l_placed.m_pModel, nullptr);
    EXPECT_TRUE(l_placed.IsInstance());

    // Equipment value: every slot but the creature's own weapons and hide.
    Equip(l_placed, 4, Item(2, 0, {1}));
    // Slot 15 is one of the creature's own weapon slots. Its cost of 1000 is chosen to stand out:
    // counting it would give 1030 instead of 30.
    Equip(l_placed, 15, Item(2, 0, {1}));
    (*l_placed.m_lEquipped)[4]->m_pInstance->Cost = 30;
    (*l_placed.m_lEquipped)[15]->m_pInstance->Cost = 1000;
    EXPECT_EQ(l_placed.GetEquippedValue(), 30);

    // The palette's preview: the same body, without place or scene.
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        TQDCreatureTemplate l_human;
        l_human.SetAppearance(0);
        l_human.m_pBodyParts[7] = 1;
        // BuildModel hands the object over to the caller, so it is held in a unique_ptr. Leaving
        // the block deletes it before the live count is compared.
        std::unique_ptr<CLumObject> l_pPreview(l_human.BuildModel());
        ASSERT_NE(l_pPreview, nullptr);
        EXPECT_NE(l_pPreview->FindPart("pmh0_chest001"), nullptr);
        EXPECT_EQ(l_pPreview->GetScene(), nullptr);
    }
    EXPECT_EQ(Gob::CountLive(), l_nLiveBefore);
}

}  // namespace
