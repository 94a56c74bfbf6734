// The creature model builder against tables and models of our own: which models, textures, nodes
// and palette entries an appearance gives, read back from the creature's model and its engine
// objects, and what bad rows and colours do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientvisuals/qdcanimhands.h"
#include "clientvisuals/qdcanimpartbased.h"
#include "clientvisuals/qdccreatureappearance.h"
#include "clientvisuals/qdcpreload.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/rulestest.h"
#include "tavbase/twoda.h"

namespace {

// Nodes of the test skeleton: those "CAPart" names and those the attachments hang on.
const char* const kSkeletonNodes[] = {
    "rfoot_g", "lfoot_g",    "rshin_g",    "lshin_g",  "lthigh_g", "rthigh_g",    "pelvis_g",    "torso_g", "belt_g",
    "neck_g",  "rforearm_g", "lforearm_g", "rbicep_g", "lbicep_g", "rshoulder_g", "lshoulder_g", "rhand_g", "lhand_g",
    "head_g",  "tail",       "wings",      "rhand",    "lhand",    "lforearm",    "impact"};

// A box of side 0.2 as the mesh of a node.
std::string BoxMesh(const std::string& a_sName, const std::string& a_sParent)
{
    // The two triangles 0 1 2 and 0 2 3 share the diagonal from vertex 0 to vertex 2 and so close
    // the square. The bitmap takes the node's own name, so each mesh names a different texture.
    return "node trimesh " + a_sName + "\n parent " + a_sParent + "\n bitmap " + a_sName +
           "\n verts 4\n  -0.1 -0.1 0\n  0.1 -0.1 0\n  0.1 0.1 0\n  -0.1 0.1 0\n"
           " faces 2\n  0 1 2 1 0 0 0 0\n  0 2 3 1 0 0 0 0\nendnode\n";
}

// Builds a whole text model: a root dummy named like the model, one box mesh under it, a dummy for
// each name in a_nodes, the conjure node and a one-second "pause" animation. An empty list still
// gives a model that can be loaded and hung on a node, which is enough for body parts, tails and
// helmets.
std::string ModelText(const std::string& a_sName, const std::vector<std::string>& a_nodes)
{
    // The mesh gets the suffix "_m" because the root dummy already carries the model's name, and a
    // lookup by that name has to find the root of the tree.
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\n" + BoxMesh(a_sName + "_m", a_sName);
    for (const std::string& r_node : a_nodes) {
        l_s += "node dummy " + r_node + "\n parent " + a_sName + "\nendnode\n";
    }
    // The height of 2 is what the text height test counts on: 2 less an eighth of it is 1.75.
    l_s += "node dummy headconjure\n parent " + a_sName + "\n position 0 0 2\nendnode\n";
    l_s += "endmodelgeom " + a_sName + "\nnewanim pause " + a_sName + "\n length 1\n node dummy " + a_sName +
           "\n  parent NULL\n endnode\ndoneanim pause " + a_sName + "\n";
    return l_s + "donemodel " + a_sName + "\n";
}

// "0 ****" cells for the rows a test leaves empty, so that rows 568 and 569 exist.
std::string AppearanceTable()
{
    // Nine columns; a row below needs a cell for each of them after its number, with **** for an
    // empty one.
    std::string l_s =
        "   Label  MODELTYPE  RACE      perspace  HEIGHT  ENVMAP   HELMET_SCALE_M  WING_TAIL_SCALE  SoundAppType\n";
    // Rows 0 to 569, so 570 is the first number past the table; the bad input cases use exactly
    // that one.
    for (int i = 0; i < 570; ++i) {
        std::string l_sRow = "Unused  ****  ****  ****  ****  ****  ****  ****  ****";
        switch (i) {
        case 0:
            // Model type S without T or W: tail and wings asked for on this row must not appear.
            l_sRow = "Simple  S     c_simple  0.3  1.0  ****   ****  ****  0";
            break;
        case 1:
            l_sRow = "Human   P     H         0.4  1.8  ****   1.2   ****  0";
            break;
        case 2:
            // The letters T and W let this row show both a tail and wings, and it is the row whose
            // personal space of 0.7 and height of 2.5 are read back from the record.
            l_sRow = "Full    FTW   c_full    0.7  2.5  metal  ****  2.0  0";
            break;
        case 3:
            // Shares the model c_simple with row 0, so a tail that shows here and not there comes
            // from the T in the model type and not from the model's nodes.
            l_sRow = "Drake   ST    c_simple  0.7  2.5  ****   ****  ****  0";
            break;
        case 568:
            l_sRow = "Human2  P     H         0.4  1.8  ****   ****  ****  0";
            break;
        case 569:
            // Race Z leads to models named pmz0 for a male, where row 568 with race H stays with
            // pmh0.
            l_sRow = "Zorn    P     Z         0.4  1.8  ****   ****  ****  0";
            break;
        default:
            break;
        }
        l_s += std::to_string(i) + "  " + l_sRow + "\n";
    }
    return l_s;
}

// The data set's table without its "2DA V2.0" line and blank line.
std::string DataSetTable(const char* a_pFile)
{
    const std::string l_sText = qdv::test::RulesDataText(a_pFile);
    // The inner find stops at the end of the first line, the outer one at the end of the second,
    // and the text after that is returned. With fewer than two line breaks find gives npos, npos +
    // 1 wraps to 0 and the text comes back whole.
    return l_sText.substr(l_sText.find('\n', l_sText.find('\n') + 1) + 1);
}

struct Tables {
    // Parses a table from text that starts with its column header. The caller owns the result,
    // also when loading failed.
    static std::unique_ptr<C2DA> Make(const std::string& a_sText)
    {
        auto l_pTable = std::make_unique<C2DA>();
        // The two line breaks stand where a table file has its version line and blank line, the
        // same two lines that DataSetTable cuts off.
        const std::string l_sText = "\n\n" + a_sText;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the table.
        EXPECT_EQ(l_pTable->Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        return l_pTable;
    }
};

// Sets up a client with one registered creature, small hand-made tables and models on disk. A test
// changes appearance data, runs it through the creature's builder and reads the result from the
// creature's model. Whatever SetUp makes by hand is taken down in TearDown in the opposite
// direction.
class CreatureAppearanceTest : public qdv::test::RulesTest {
protected:
    static constexpr uint32_t kCreature = 0x80000010u;
    static constexpr uint32_t kHelmet = 0x80000020u;

    void SetUp() override
    {
        RulesTest::SetUp();
        // Counted before this fixture makes an engine object, so that TearDown can compare and
        // catch one that was left behind.
        m_nLiveObjects = Gob::CountLive();
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // A raw pointer that this fixture frees itself in TearDown; creatures and items register
        // in this array and have to be gone before it.
        GetQDClientApp()->GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        CQDCCreatureAppearance::ForgetReportedModels();
        // The queues belong to no instance, so entries would carry over from one test to the next,
        // and the preloading test expects exact queue sizes.
        ClearPreloadQueues();

        CQDRules& r_rules = MakeRules();
        r_rules.m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
        CQDTwoDimArrays& r_arrays = *r_rules.m_p2DArrays;
        r_arrays.m_pAppearance = Tables::Make(AppearanceTable());
        r_arrays.m_pGENDER = Tables::Make("   Label   GENDER\n0  Male  M\n1  Female  F\n");
        // Phenotype 2 names 0 as its default, which lets parts missing from pmh2 come from pmh0.
        // Phenotype 1 names no default.
        r_arrays.m_pPhenotype =
            Tables::Make("   Label  DefaultPhenoType\n0  Normal  ****\n1  Odd  ****\n2  Large  0\n");
        r_arrays.m_pCAPart = Tables::Make(DataSetTable("capart.2da"));
        // Row 4: a robe whose row stops after the cost: it hides every part.
        r_arrays.m_pParts_Robe = Tables::Make(DataSetTable("parts_robe.2da") + "4  Short  0\n");
        // Both cloaks use model 1 and so the same pmh0_cloak_001; they differ in texture and in
        // what they hide. Row 2 hides the left shoulder and leaves the right one.
        r_arrays.m_pCloakModel =
            Tables::Make("   Label  MODEL  TEXTURE  ENVMAP  HIDEWING  HIDETAIL  HIDESHOL  HIDESHOR\n"
                         "0  None  ****  ****  ****  0  0  0  0\n"
                         "1  Cape  1  2  ****  1  0  0  0\n"
                         "2  Mantle  1  3  ****  0  0  1  0\n");
        r_arrays.m_pTailModel = Tables::Make("   Label  MODEL  ENVMAP\n0  None  ****  ****\n1  Lizard  c_tail  ****\n");
        // The rows for the player models have SoundAppType 0 and so lead to row 0 here, where only
        // FallFwd holds a name.
        r_arrays.m_pAppearanceSndSet = Tables::Make("   Label  FallFwd  FallBck\n0  Body  fs_fall_f  ****\n");
        r_arrays.m_pWingModel = Tables::Make("   Label  MODEL  ENVMAP\n0  None  ****  ****\n1  Bat  c_wing  ****\n");

        std::vector<std::string> l_skeleton(std::begin(kSkeletonNodes), std::end(kSkeletonNodes));
        // These skeletons get the full set of nodes. There is none for a female of race Z, which
        // the case with the missing skeleton depends on.
        for (const char* l_pName : {"pmh0", "pfh0", "pmz0"}) {
            WriteModel(l_pName, l_skeleton);
        }
        // Both creature models have the tail and wings nodes, so a missing attachment can only be
        // due to the row's model type.
        WriteModel("c_simple", {"tail", "wings", "head_g", "rhand", "lhand"});
        WriteModel("c_full", {"tail", "wings", "head_g", "rhand", "lhand"});
        // The gaps in this list matter as much as the names. There is no pfh0_pelvis001 and no
        // pfh0_head001, so the female case ends with a chest alone; pmh2 has only a pelvis, so its
        // chest must come from phenotype 0; no robe 4 and no head 2 exist.
        for (const char* l_pName :
             {"pmh0_chest001", "pmh0_chest002", "pmh0_pelvis001", "pmh0_shol003", "pmh0_shor003", "pmh0_robe003",
              "pmh0_handr001", "pmh0_neck001", "pmh0_head001", "pmh0_cloak_001", "pfh0_chest001", "pmz0_chest001",
              "c_tail", "c_wing", "helm001", "pmh2_pelvis001"}) {
            WriteModel(l_pName, {});
        }
        // Row 569's race has palette textures of its own.
        ASSERT_TRUE(m_install.WriteFile("override/pmz0_chest001.plt", "PLT V1  "));
        // The folder's files are listed when it is added.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);

        // Made after the tables and models are in place; the tests reach the builder through this
        // creature's appearance record.
        m_pCreature = std::make_unique<CQDCCreature>(kCreature);
        ASSERT_EQ(m_pCreature->Register(GetQDClientApp()->GetGameObjectArray()), CQDGameObjectArray::RESULT_OK);
    }

    // The order matters: objects registered in the game object array go first, then the array,
    // then the manager, and only then are live engine objects counted. Models are deleted after
    // the count, once nothing built from them is left.
    void TearDown() override
    {
        m_pHelmet.reset();
        m_pCreature.reset();
        delete GetQDClientApp()->GetInternal()->m_pGameObjects;
        // Cleared before the manager goes, so that the client app does not hold a pointer to freed
        // memory while it is destroyed.
        GetQDClientApp()->GetInternal()->m_pGameObjects = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        // Takes the first entry again and again instead of walking by index, because the registry
        // shrinks with each deletion; the loop ends only because of that.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        RulesTest::TearDown();
    }

    // Both where the resource manager looks and where the engine reads models.
    void WriteModel(const std::string& a_sName, const std::vector<std::string>& a_nodes)
    {
        const std::string l_sText = ModelText(a_sName, a_nodes);
        // A fatal failure here leaves only this helper, not the test or SetUp that called it. The
        // caller runs on without the file, and the failure is still recorded.
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }

    // Flushes before reading, so that a line logged by the call just tested is already in the
    // file.
    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // The starting point of the tests: gender M, race H from row 1 and phenotype 0 lead to the
    // model pmh0, with a head, torso and pelvis. Skin 3, hair 4 and cloth 7 differ from each
    // other, so a mixed-up palette entry shows.
    static CQDCAppearanceData Human()
    {
        CQDCAppearanceData l_data;
        l_data.m_nAppearanceType = 1;
        l_data.m_nGender = 0;
        l_data.m_nPhenotype = 0;
        l_data.m_nHead = 1;
        l_data.m_anBodyParts[CQDCAppearanceData::kPartTorso] = 1;
        l_data.m_anBodyParts[CQDCAppearanceData::kPartPelvis] = 1;
        l_data.m_nSkinColor = 3;
        l_data.m_nHairColor = 4;
        l_data.m_nClothColor1 = 7;
        return l_data;
    }

    // Runs the builder in two steps: 0x40, which makes the body, alone and first, then the
    // remaining flags on the body that is there. The default 0x40 | 0xBF is 0xFF, all eight bits.
    // A call without 0x40 keeps the present body, which the tests for head, cloak and colour
    // changes use.
    int Update(const CQDCAppearanceData& a_data, uint32_t a_nFlags = 0x40 | 0xBF)
    {
        CQDCCreatureAppearance& r_builder = *m_pCreature->GetAppearanceRecord();
        // Starts as success, so flags of 0 give 1 without calling the builder.
        int l_nResult = 1;
        if ((a_nFlags & 0x40) != 0) {
            l_nResult = r_builder.Update(a_data, 0x40, 1);
        }
        // A body that failed ends the update here; the other steps would have nothing to hang
        // their parts on.
        if (l_nResult != 0 && (a_nFlags & ~0x40u) != 0) {
            l_nResult = r_builder.Update(a_data, a_nFlags & ~0x40u, 1);
        }
        return l_nResult;
    }

    CQDCAnimBase* Model() { return m_pCreature->GetAnimBase(); }
    // Null for a model of another kind as well as for no model at all, so a test checks it, or has
    // already made a part-based body, before using it.
    CQDCAnimPartBased* PartBased() { return dynamic_cast<CQDCAnimPartBased*>(Model()); }
    // Part numbers used by the tests: 255 the body, 254 the head, 253 the tail, 252 the wings, 243
    // the cloak and 18 the robe. Null without a model.
    Gob* Part(uint8_t a_nPart) { return Model() != nullptr ? Model()->GetPartObject(a_nPart) : nullptr; }
    // An absent part gives an empty string, so the tables of cases can write "" for a part that
    // must not be there.
    std::string PartModel(uint8_t a_nPart)
    {
        Gob* l_pPart = Part(a_nPart);
        return l_pPart != nullptr ? std::string(l_pPart->GetModelName()) : std::string();
    }
    // The skeleton node a body part's tree hangs under; empty without it.
    std::string NodeOf(const std::string& a_sPartModel)
    {
        // Inside this class the name Part means the method above, so the engine's type needs the
        // leading colons below.
        Gob* l_pBody = Part(255);
        ::Part* l_pTree = l_pBody != nullptr ? l_pBody->FindPart(a_sPartModel.c_str()) : nullptr;
        // Without a body, without the part or with the part at the root the answer is the empty
        // string, which matches no node name in the cases.
        return l_pTree != nullptr && l_pTree->GetParent() != nullptr ? l_pTree->GetParent()->GetName() : "";
    }

    // The fixture keeps the helmet and the caller gets a borrowed pointer. It is registered under
    // kHelmet, so appearance data can name it by that id. A second call would replace the first
    // helmet and destroy it.
    CQDCItem* MakeHelmet()
    {
        m_pHelmet = std::make_unique<CQDCItem>(kHelmet, 25);
        EXPECT_EQ(m_pHelmet->Register(GetQDClientApp()->GetGameObjectArray()), CQDGameObjectArray::RESULT_OK);
        EXPECT_EQ(m_pHelmet->LoadModel(CResRef("helm001"), 255), 1);
        return m_pHelmet.get();
    }

    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCCreature> m_pCreature;
    std::unique_ptr<CQDCItem> m_pHelmet;
    int32_t m_nLiveObjects = 0;
};

// One appearance and what its model holds afterwards.
struct PartExpect {
    // Index into the model's part names and part textures: 0 to 17 for the body parts, 18 for the
    // robe.
    uint8_t m_nPart;
    const char* m_pModel;
    // Skeleton node the part must hang under. The robe's entry leaves it empty, and the test does
    // not look up a node for part 18.
    const char* m_pNode;
    const char* m_pTexture;
};
struct AppearanceCase {
    const char* m_pName;
    // Alters the data that Human() gives. A plain function pointer is enough because the lambdas
    // in the table capture nothing.
    void (*m_pChange)(CQDCAppearanceData& r_data);
    // Expected model kind: 4 for part-based, 2 for the full creature model, 11 for the simple one.
    uint8_t m_nKind;
    const char* m_pBody;
    // The body parts expected to be filled, with the others expected to be empty. For kinds other
    // than part-based the list is not read.
    std::vector<PartExpect> m_parts;
    // Models of robe (18), head (254), tail (253), wings (252), cloak (243); empty: none.
    const char* m_apAttached[5];
};

// GoogleTest finds this by the type of its argument and prints the case's name in messages instead
// of the bytes of the struct.
void PrintTo(const AppearanceCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AppearanceTableTest : public CreatureAppearanceTest, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(AppearanceTableTest, GivesTheModelsTexturesNodesAndColoursOfTheRow)
{
    const AppearanceCase& r_case = GetParam();
    CQDCAppearanceData l_data = Human();
    r_case.m_pChange(l_data);
    ASSERT_EQ(Update(l_data), 1) << Log();
    ASSERT_NE(Model(), nullptr);
    EXPECT_EQ(Model()->m_nModelKind, r_case.m_nKind);
    EXPECT_EQ(PartModel(255), r_case.m_pBody);
    // Same order as m_apAttached; the two are compared index by index.
    const uint8_t l_anAttached[5] = {18, 254, 253, 252, 243};
    for (int i = 0; i < 5; ++i) {
        // The number goes through int because a uint8_t in a stream is printed as a character.
        EXPECT_EQ(PartModel(l_anAttached[i]), r_case.m_apAttached[i]) << "part " << int{l_anAttached[i]};
    }
    // The part names, textures and palette entries checked below belong to the part-based class,
    // so for the other kinds the test ends here.
    if (r_case.m_nKind != CQDCCreatureAppearance::kKindPartBased) {
        return;
    }
    CQDCAnimPartBased* l_pModel = PartBased();
    ASSERT_NE(l_pModel, nullptr);
    // Nineteen places, one for each part number from 0 to 18.
    std::vector<bool> l_expected(19, false);
    for (const PartExpect& r_part : r_case.m_parts) {
        l_expected[r_part.m_nPart] = true;
        EXPECT_EQ(std::string(l_pModel->m_asPartModels[r_part.m_nPart].CStr()), r_part.m_pModel) << int{r_part.m_nPart};
        if (r_part.m_nPart != 18) {
            EXPECT_EQ(NodeOf(r_part.m_pModel), r_part.m_pNode) << int{r_part.m_nPart};
        }
        EXPECT_TRUE(l_pModel->m_aPartTextures[r_part.m_nPart].m_cTexture == r_part.m_pTexture)
            << int{r_part.m_nPart} << " " << l_pModel->m_aPartTextures[r_part.m_nPart].m_cTexture.GetTextStatic();
        EXPECT_EQ(l_pModel->m_aPartTextures[r_part.m_nPart].m_bColors, 1) << int{r_part.m_nPart};
    }
    // Stops before 18 because the robe was already compared, present or absent, with the attached
    // models above.
    for (uint8_t i = 0; i < 18; ++i) {
        if (!l_expected[i]) {
            EXPECT_TRUE(l_pModel->m_asPartModels[i].IsEmpty())
                << "part " << int{i} << " " << l_pModel->m_asPartModels[i].CStr();
        }
    }
    // With every part hidden there is nothing that was coloured, so the palette entries are not
    // looked at.
    if (r_case.m_parts.empty()) {
        return;
    }
    // Skin, hair, metal, cloth, leather, tattoo: palette index high, row low.
    const uint16_t l_anColors[10] = {0x0003, 0x0104, 0x0200, 0x0200, 0x0407, 0x0400, 0x0500, 0x0500, 0x0600, 0x0600};
    // Skin 3 in palette 0 gives 0x0003, hair 4 in palette 1 gives 0x0104 and the first cloth
    // colour 7 in palette 4 gives 0x0407. Colours that Human() does not set are expected as row 0,
    // such as 0x0200 for both metals.
    EXPECT_EQ(l_pModel->m_nColorEntryCount, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(l_pModel->m_anColorEntries[i], l_anColors[i]) << "entry " << i;
    }
}

// The chest and pelvis that Human() asks for, shared by the cases that leave them unchanged.
const PartExpect kChest{7, "pmh0_chest001", "torso_g", "PMH0_chest001"};
const PartExpect kPelvis{6, "pmh0_pelvis001", "pelvis_g", "PMH0_pelvis001"};

// Each entry holds a name, the change to the human, the kind, the body model, the body parts and
// the five attached models. The names become part of the test names, so they have to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, AppearanceTableTest,
    ::testing::Values(
        AppearanceCase{
            "PartBased", [](CQDCAppearanceData&) {}, 4, "pmh0", {kChest, kPelvis}, {"", "pmh0_head001", "", "", ""}},
        AppearanceCase{"ArmourWithRobeAndCloak",
                       [](CQDCAppearanceData& r_data) {
                           r_data.m_bArmor = 1;
                           // 0, 1 and 2 fall back to the body's own numbers; the robe hides the
                           // torso and pelvis but not the hands.
                           r_data.m_anArmorParts[CQDCAppearanceData::kPartTorso] = 2;
                           r_data.m_anArmorParts[CQDCAppearanceData::kPartRobe] = 3;
                           r_data.m_anBodyParts[CQDCAppearanceData::kPartRightHand] = 1;
                           // Cloak row 1 has model 1, hence pmh0_cloak_001 in the last column.
                           r_data.m_nCloak = 1;
                       },
                       4,
                       "pmh0",
                       {{16, "pmh0_handr001", "rhand_g", "PMH0_handr001"}, {18, "pmh0_robe003", "", "PMH0_robe003"}},
                       {"pmh0_robe003", "pmh0_head001", "", "", "pmh0_cloak_001"}},
        AppearanceCase{"ArmourOfItsOwn",
                       [](CQDCAppearanceData& r_data) {
                           r_data.m_bArmor = 1;
                           // Armour numbers 0, 1 and 2 take the body's own part.
                           r_data.m_anArmorParts[CQDCAppearanceData::kPartTorso] = 2;
                           r_data.m_anArmorParts[CQDCAppearanceData::kPartPelvis] = 1;
                           r_data.m_anArmorParts[CQDCAppearanceData::kPartNeck] = 1;
                           r_data.m_anBodyParts[CQDCAppearanceData::kPartTorso] = 2;
                           r_data.m_anBodyParts[CQDCAppearanceData::kPartNeck] = 1;
                           // Armour sets no number for the hand, so the expected pmh0_handr001
                           // comes from the body's own number 1.
                           r_data.m_anBodyParts[CQDCAppearanceData::kPartRightHand] = 1;
                       },
                       4,
                       "pmh0",
                       {{7, "pmh0_chest002", "torso_g", "PMH0_chest002"},
                        kPelvis,
                        {9, "pmh0_neck001", "neck_g", "PMH0_neck001"},
                        {16, "pmh0_handr001", "rhand_g", "PMH0_handr001"}},
                       {"", "pmh0_head001", "", "", ""}},
        AppearanceCase{"RobeRowWithoutCells",
                       [](CQDCAppearanceData& r_data) {
                           r_data.m_bArmor = 1;
                           r_data.m_anArmorParts[CQDCAppearanceData::kPartRobe] = 4;
                           // Gives the robe a hand to hide: under robe 3 the same hand stays
                           // visible, under this short row it must go too. The head is no body
                           // part in this sense and stays.
                           r_data.m_anBodyParts[CQDCAppearanceData::kPartRightHand] = 1;
                       },
                       4,
                       "pmh0",
                       {},
                       {"", "pmh0_head001", "", "", ""}},
        AppearanceCase{"Female",
                       [](CQDCAppearanceData& r_data) { r_data.m_nGender = 1; },
                       4,
                       "pfh0",
                       {{7, "pfh0_chest001", "torso_g", "PFH0_chest001"}},
                       {"", "", "", "", ""}},
        AppearanceCase{"PhenotypeTwoFallsBack",
                       [](CQDCAppearanceData& r_data) { r_data.m_nPhenotype = 2; },
                       4,
                       "pmh0",
                       {kChest, {6, "pmh2_pelvis001", "pelvis_g", "PMH0_pelvis001"}},
                       {"", "pmh0_head001", "", "", ""}},
        AppearanceCase{"Row568TakesTheHumanTextures",
                       [](CQDCAppearanceData& r_data) { r_data.m_nAppearanceType = 568; },
                       4,
                       "pmh0",
                       {kChest, kPelvis},
                       {"", "pmh0_head001", "", "", ""}},
        AppearanceCase{"Row569TakesItsOwnTextures",
                       [](CQDCAppearanceData& r_data) { r_data.m_nAppearanceType = 569; },
                       4,
                       "pmz0",
                       {{7, "pmz0_chest001", "torso_g", "PMZ0_chest001"}},
                       {"", "", "", "", ""}},
        AppearanceCase{"SimpleHasNoHeadTailOrWings",
                       [](CQDCAppearanceData& r_data) {
                           // Row 0 is asked for a tail, wings and a cloak and must show none of
                           // them; its head number 1 gives no head either.
                           r_data.m_nAppearanceType = 0;
                           r_data.m_nTail = 1;
                           r_data.m_nWings = 1;
                           r_data.m_nCloak = 1;
                       },
                       11,
                       "c_simple",
                       {},
                       {"", "", "", "", ""}},
        AppearanceCase{"SimpleWithTail",
                       [](CQDCAppearanceData& r_data) {
                           r_data.m_nAppearanceType = 3;
                           r_data.m_nTail = 1;
                           // The wings are asked for as well, but the model type ST has no W, so
                           // only the tail is expected.
                           r_data.m_nWings = 1;
                       },
                       11,
                       "c_simple",
                       {},
                       {"", "", "c_tail", "", ""}},
        AppearanceCase{"FullWithTailAndWings",
                       [](CQDCAppearanceData& r_data) {
                           // Model type FTW: the same request for tail and wings now gives both.
                           r_data.m_nAppearanceType = 2;
                           r_data.m_nTail = 1;
                           r_data.m_nWings = 1;
                       },
                       2,
                       "c_full",
                       {},
                       {"", "", "c_tail", "c_wing", ""}}),
    [](const ::testing::TestParamInfo<AppearanceCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatureAppearanceTest, TheRowsCellsGoIntoTheRecordAndTheModelType)
{
    CQDCAppearanceData l_data = Human();
    l_data.m_nAppearanceType = 2;
    ASSERT_EQ(Update(l_data), 1);
    // Refers to the builder's own record and not to l_data, so the values checked here are the
    // cells that the builder read from row 2.
    const CQDCAppearanceData& r_record = m_pCreature->GetAppearanceRecord()->m_data;
    EXPECT_FLOAT_EQ(r_record.m_fPersonalSpace, 0.7f);
    EXPECT_FLOAT_EQ(r_record.m_fHeight, 2.5f);
    // "F" without "L": a full character model that shows its special items.
    EXPECT_EQ(m_pCreature->m_nModelType, 1);
    EXPECT_EQ(Model()->m_nModelType, 1);
    // The model's conjure node sits at 2: the head an eighth below it.
    EXPECT_FLOAT_EQ(m_pCreature->m_fTextHeight, 1.75f);
    // Gender 0 is the row Male, whose cell is M. The letter is kept for a model that is not
    // part-based, too.
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->GetGenderLetter(), 'M');
}

TEST_F(CreatureAppearanceTest, AHelmetTakesThePlaceOfTheHeadAndGivesItBack)
{
    ASSERT_EQ(Update(Human()), 1);
    EXPECT_EQ(PartModel(254), "pmh0_head001");
    CQDCItem* l_pHelmet = MakeHelmet();
    // Kept to recognise the same object later among the body's attachments; the item stays its
    // owner.
    Gob* l_pHelmetObject = l_pHelmet->GetPartObject(255);
    ASSERT_NE(l_pHelmetObject, nullptr);

    CQDCAppearanceData l_data = Human();
    l_data.m_oidHelmet = kHelmet;
    ASSERT_EQ(Update(l_data, 0x02), 1);
    // The helmet does not move into the head's slot: part 254 is empty and the helmet's object is
    // found among the attachments of the body.
    EXPECT_EQ(Part(254), nullptr);
    List<CLumObject*> l_attached;
    Part(255)->CollectAttached(l_attached);
    bool l_bHangs = false;
    for (int32_t i = 0; i < l_attached.Num(); ++i) {
        l_bHangs = l_bHangs || l_attached[i] == l_pHelmetObject;
    }
    EXPECT_TRUE(l_bHangs);

    // Human() names no helmet, so updating the head alone has to detach the helmet's object and
    // load head 1 again.
    ASSERT_EQ(Update(Human(), 0x02), 1);
    EXPECT_EQ(PartModel(254), "pmh0_head001");
    List<CLumObject*> l_after;
    Part(255)->CollectAttached(l_after);
    for (int32_t i = 0; i < l_after.Num(); ++i) {
        EXPECT_NE(l_after[i], l_pHelmetObject);
    }
    // A helmet the client does not know fails the head.
    l_data.m_oidHelmet = 0x80000099u;
    // The id 0x80000099 was never registered. UpdateHead is called directly to see the result of
    // this one step.
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->UpdateHead(l_data), 0);
}

// A monk's eyes hang on the body's head node: a new body and a removed head take them off, and
// they come back on the body that is there afterwards.
TEST_F(CreatureAppearanceTest, AMonksEyesComeBackOnTheNewBodyAndAfterTheHeadGoes)
{
    constexpr uint8_t kMonkClass = 5;
    WriteModel("vfx_monkeyes", {});
    ASSERT_EQ(Update(Human()), 1);
    CQDCCreatureStatsFull* l_pStats = m_pCreature->GetStats();
    // One class, monk at level 20, is what lets UpdateMonkVisuals give the creature its eyes.
    l_pStats->m_nNumClasses = 1;
    l_pStats->SetClassId(0, kMonkClass);
    l_pStats->SetClassLevelValue(0, 20);
    l_pStats->m_nGoodEvil = 10;
    m_pCreature->m_nAppearanceType = 1;
    m_pCreature->UpdateMonkVisuals();
    // Reads the eyes and the body afresh at each call, since both may be other objects after an
    // update. An eye object that exists but is not attached to the present body counts as missing.
    auto l_hangsOnBody = [this]() {
        Gob* l_pEyes = m_pCreature->m_pMonkEyesVisual;
        return l_pEyes != nullptr && Part(255) != nullptr && Part(255)->m_attached.IndexOf(l_pEyes) >= 0;
    };
    ASSERT_TRUE(l_hangsOnBody());

    CQDCAppearanceData l_data = Human();
    // Phenotype 2 falls back to the skeleton pmh0, so the model's name stays the same while the
    // body is made anew.
    l_data.m_nPhenotype = 2;
    ASSERT_EQ(Update(l_data), 1);
    EXPECT_TRUE(l_hangsOnBody()) << "after the body was made again";
    l_data.m_nPhenotype = 0;
    // Without 0x40 in the flags only the step for the body parts runs, and that one replaces the
    // skeleton as well.
    ASSERT_EQ(Update(l_data, 0x01), 1);
    EXPECT_TRUE(l_hangsOnBody()) << "after the body parts made the skeleton again";

    // Head number 0 means no head, so the update takes the old one off and loads nothing in its
    // place.
    l_data.m_nHead = 0;
    ASSERT_EQ(Update(l_data, 0x02), 1);
    EXPECT_EQ(Part(254), nullptr);
    EXPECT_TRUE(l_hangsOnBody()) << "after the head went";
}

TEST_F(CreatureAppearanceTest, ASkinColourChangeRecoloursWithoutReloading)
{
    ASSERT_EQ(Update(Human()), 1);
    // The two pointers are compared after the update: the same objects mean that nothing was
    // loaded again, which equal model names alone would not prove.
    Gob* l_pBody = Part(255);
    Gob* l_pHead = Part(254);
    CQDCAppearanceData l_data = Human();
    l_data.m_nSkinColor = 9;
    // The body parts' flag 0x01 is left out on purpose; the new colour has to reach the parts that
    // are already loaded.
    ASSERT_EQ(Update(l_data, 0x20 | 0x02), 1);
    EXPECT_EQ(Part(255), l_pBody);
    EXPECT_EQ(Part(254), l_pHead);
    EXPECT_EQ(PartBased()->m_anColorEntries[0], 0x0009);
    // The head remembers its palette entries apart from the body's, so both places must show skin
    // row 9 in palette 0.
    EXPECT_EQ(PartBased()->m_headColorMemory.m_anEntries[0], 0x0009);
    EXPECT_EQ(PartBased()->m_asPartModels[7], CTavString("pmh0_chest001"));
}

TEST_F(CreatureAppearanceTest, ACloakThatHidesTheLeftShoulderGivesItBackWhenItGoes)
{
    CQDCAppearanceData l_data = Human();
    l_data.m_bArmor = 1;
    // Number 3 is above the numbers 0 to 2 that fall back to the body, so the armour's own
    // shoulder is loaded.
    l_data.m_anArmorParts[CQDCAppearanceData::kPartLeftShoulder] = 3;
    l_data.m_anArmorParts[CQDCAppearanceData::kPartRightShoulder] = 3;
    ASSERT_EQ(Update(l_data), 1);
    EXPECT_EQ(PartBased()->m_asPartModels[15], CTavString("pmh0_shol003"));
    l_data.m_nCloak = 2;
    // Only the cloak's flag is given, yet the body part in slot 15 has to go, because cloak row 2
    // has 1 under HIDESHOL. Slot 14 stays, as HIDESHOR is 0.
    ASSERT_EQ(Update(l_data, 0x10), 1);
    EXPECT_EQ(PartModel(243), "pmh0_cloak_001");
    EXPECT_TRUE(PartBased()->m_asPartModels[15].IsEmpty());
    EXPECT_EQ(PartBased()->m_asPartModels[14], CTavString("pmh0_shor003"));
    l_data.m_nCloak = 0;
    // Again the cloak step alone: removing the cloak must also bring back the shoulder it hid,
    // without an update of the body parts.
    ASSERT_EQ(Update(l_data, 0x10), 1);
    EXPECT_EQ(Part(243), nullptr);
    EXPECT_EQ(PartBased()->m_asPartModels[15], CTavString("pmh0_shol003"));
}

// Rows and colours come from the server and from haks: outside their tables they give no model.
struct BadInput {
    const char* m_pName;
    void (*m_pChange)(CQDCAppearanceData& r_data);
    // Given to the builder as they are in a single call, not split in two as the fixture's Update
    // does.
    uint32_t m_nFlags;
    // A piece of the expected log line; the test searches for it in the log text, so the rest of
    // the line may vary.
    const char* m_pLogged;
};
void PrintTo(const BadInput& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class BadInputTest : public CreatureAppearanceTest, public ::testing::WithParamInterface<BadInput> {};

// The flags 0x01 run here with no body made before, so the bad row or colour has to be refused on
// its own account and not because of an earlier step.
TEST_P(BadInputTest, GivesNoModelAndALogLine)
{
    CQDCAppearanceData l_data = Human();
    GetParam().m_pChange(l_data);
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->Update(l_data, GetParam().m_nFlags, 1), 0);
    EXPECT_NE(Log().find(GetParam().m_pLogged), std::string::npos) << Log();
}

// Appearance 570 is one past the last row. Colour 256 is one past what the low byte of a palette
// entry can hold: 0x0100 would spill into the palette index in the high byte.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadInputTest,
    ::testing::Values(
        BadInput{"AppearancePastTheTable", [](CQDCAppearanceData& r_data) { r_data.m_nAppearanceType = 570; }, 0x40,
                 "appearance 570 is no row of Appearance"},
        BadInput{"UnsetAppearance",
                 [](CQDCAppearanceData& r_data) { r_data.m_nAppearanceType = CQDCAppearanceData::kNoAppearance; }, 0x01,
                 "appearance 65535 is no row"},
        BadInput{"ColourPastThePalette", [](CQDCAppearanceData& r_data) { r_data.m_nMetalColor2 = 256; }, 0x01,
                 "colour 256 is no palette row"},
        BadInput{"MissingSkeleton",
                 [](CQDCAppearanceData& r_data) {
                     // Race Z and gender F make the name PFZ0. SetUp writes pmz0 but no pfz0
                     // skeleton, so no body can be built.
                     r_data.m_nAppearanceType = 569;
                     r_data.m_nGender = 1;
                     r_data.m_nPhenotype = 1;
                 },
                 0x40, "the model PFZ0 does not load"}),
    [](const ::testing::TestParamInfo<BadInput>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatureAppearanceTest, ATailRowPastItsTableIsLoggedAndKeepsNoTail)
{
    CQDCAppearanceData l_data = Human();
    l_data.m_nTail = 7;
    // Makes the body only, so that the direct call below is the first to see the tail row.
    ASSERT_EQ(Update(l_data, 0x40), 1);
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->UpdateTail(l_data), 0);
    EXPECT_EQ(Part(253), nullptr);
    // The refused number 7 must not reach the record, where it would look like a tail that is
    // being worn.
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->m_data.m_nTail, 0u);
    EXPECT_NE(Log().find("tail 7 is no row of TailModel"), std::string::npos);
}

TEST_F(CreatureAppearanceTest, APartTableCutShortLoadsOnlyTheRowsItHas)
{
    std::string l_sRows = DataSetTable("capart.2da");
    // The header and the rows 0-6.
    size_t l_nEnd = 0;
    // Eight line ends: one for the header and seven for the rows 0 to 6, so row 7, the torso, is
    // the first one missing.
    for (int i = 0; i < 8; ++i) {
        l_nEnd = l_sRows.find('\n', l_nEnd) + 1;
    }
    // Replaces the table that SetUp made, before the first update reads it.
    g_pRules->GetTwoDimArrays()->m_pCAPart = Tables::Make(l_sRows.substr(0, l_nEnd));
    // A missing part row is logged and its part skipped; the update as a whole still succeeds.
    ASSERT_EQ(Update(Human()), 1);
    EXPECT_EQ(PartBased()->m_asPartModels[6], CTavString("pmh0_pelvis001"));
    EXPECT_TRUE(PartBased()->m_asPartModels[7].IsEmpty());
    EXPECT_NE(Log().find("part 7 is no row of CAPart"), std::string::npos);
}

TEST_F(CreatureAppearanceTest, PreloadingQueuesTheNamesWithoutBuilding)
{
    CQDCAppearanceData l_data = Human();
    // 0x40 and 0x02 ask for the body and the head, which gives two models in the queue, the body's
    // first. Only the head adds a texture.
    EXPECT_EQ(m_pCreature->PreloadAppearance(l_data, 0x40 | 0x02), 1);
    const std::vector<CResRef>& r_models = GetQueuedModelPreloads();
    // Fatal, because the next lines index into the queue.
    ASSERT_EQ(r_models.size(), 2u);
    EXPECT_EQ(r_models[0], CResRef("PMH0"));
    EXPECT_EQ(r_models[1], CResRef("PMH0_HEAD001"));
    ASSERT_EQ(GetQueuedTexturePreloads().size(), 1u);
    EXPECT_EQ(GetQueuedTexturePreloads()[0], CResRef("PMH0_HEAD001"));
    // The model of the kind waits; the body is built when it is asked for.
    ASSERT_NE(Model(), nullptr);
    // The model object of the part-based kind is there already, but it holds no engine model yet,
    // and the creature notes that the build is still to be done.
    EXPECT_EQ(Model()->m_nModelKind, 4);
    EXPECT_EQ(Model()->m_pModel, nullptr);
    EXPECT_EQ(m_pCreature->m_bAppearanceBuildPending, 1);
}

TEST_F(CreatureAppearanceTest, HeadsExistByTheirPhenotypeZeroModel)
{
    CQDCAppearanceData l_data = Human();
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->HeadModelExists(l_data), 1);
    // SetUp writes pmh0_head001 and no pmh0_head002.
    l_data.m_nHead = 2;
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->HeadModelExists(l_data), 0);
}

// ---- Model loading and animation events ----

TEST_F(CreatureAppearanceTest, TheSameKindKeepsItsModelAndAnUnknownKindIsRefused)
{
    ASSERT_EQ(m_pCreature->LoadModel(CResRef("c_simple"), 255, 11), 1);
    CQDCAnimBase* l_pModel = Model();
    const float l_afParameters[4] = {1850.0f, 6600.0f, 0.925f, 3.3f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(l_pModel->m_afSettings[i], l_afParameters[i]) << i;
    }
    // The kind is again 11, so the tail joins the model that is there instead of replacing it.
    EXPECT_EQ(m_pCreature->LoadModel(CResRef("c_tail"), 253, 11), 1);
    EXPECT_EQ(Model(), l_pModel);
    EXPECT_EQ(PartModel(253), "c_tail");
    // Kind 7 is refused before the present model is touched, even though c_simple itself could be
    // loaded.
    EXPECT_EQ(m_pCreature->LoadModel(CResRef("c_simple"), 255, 7), 0);
    EXPECT_EQ(Model(), l_pModel);
    // Another kind is another model; one whose body does not load leaves none.
    EXPECT_EQ(m_pCreature->LoadModel(CResRef("c_full"), 255, 2), 1);
    EXPECT_EQ(Model()->m_nModelKind, 2);
    // Kind 4 differs from the present kind 2, so the old model is already given up when the body
    // fails to load, and the creature ends with no model.
    EXPECT_EQ(m_pCreature->LoadModel(CResRef("c_nothing"), 255, 4), 0);
    EXPECT_EQ(Model(), nullptr);
}

TEST_F(CreatureAppearanceTest, AHitWhoseAttackerOrTargetHasGoneDoesNothing)
{
    // A local creature, destroyed at the end of the test and so before TearDown frees the array it
    // is registered in.
    auto l_pTarget = std::make_unique<CQDCCreature>(0x80000011u);
    ASSERT_EQ(l_pTarget->Register(GetQDClientApp()->GetGameObjectArray()), CQDGameObjectArray::RESULT_OK);
    CQDCAnimCallbackData l_data;
    l_data.m_nAttackResult = 1;
    l_data.m_nDamage = 3;
    l_data.m_nReactionAnimation = 14;
    l_data.m_oidTarget = l_pTarget->m_idSelf;
    // The record of the next swing. As long as a hit does nothing it stays linked here, which is
    // how the checks below tell that the call had no effect.
    l_data.m_pNext = new CQDCAnimCallbackData();
    l_data.m_pNext->m_nKind = CQDCAnimCallbackData::kAttack;
    // One id that no object has and the invalid id itself: both count as an attacker that has
    // gone.
    for (const uint32_t l_oidAttacker : {0x80000099u, QD_OBJECT_INVALID}) {
        l_data.m_oidAttacker = l_oidAttacker;
        m_pCreature->OnHit(&l_data);
        EXPECT_NE(l_data.m_pNext, nullptr);
        EXPECT_EQ(l_pTarget->GetQueueCount(), 0);
    }
    l_data.m_oidAttacker = kCreature;
    // The other way round: the attacker exists and the target does not, and the attacker's queue
    // has to stay empty.
    l_data.m_oidTarget = 0x80000099u;
    m_pCreature->OnHit(&l_data);
    EXPECT_NE(l_data.m_pNext, nullptr);
    EXPECT_EQ(m_pCreature->GetQueueCount(), 0);

    // Both there: the next swing of the round, chosen for its record, goes to the attacker's queue
    // with the record.
    l_data.m_oidTarget = l_pTarget->m_idSelf;
    // Remembered beforehand, because the hit clears m_pNext when it hands the record on.
    CQDCAnimCallbackData* l_pNext = l_data.m_pNext;
    m_pCreature->OnHit(&l_data);
    EXPECT_EQ(l_data.m_pNext, nullptr);
    ASSERT_EQ(m_pCreature->GetQueueCount(), 1);
    EXPECT_EQ(CQDCObject::IsAttackAnimation(m_pCreature->GetQueueEntry(0).m_nAnimation), 1);
    // The very same record and not a copy: it moved from the hit's data to the queue entry.
    EXPECT_EQ(m_pCreature->GetQueueEntry(0).m_pData, l_pNext);
}

TEST_F(CreatureAppearanceTest, ABowIsDrawnInTheLeftHandAndAShieldAtTheForearm)
{
    ASSERT_EQ(Update(Human()), 1);
    auto l_pBow = std::make_unique<CQDCItem>(0x80000030u, 8);
    ASSERT_EQ(l_pBow->Register(GetQDClientApp()->GetGameObjectArray()), CQDGameObjectArray::RESULT_OK);
    // The helmet's model serves for the bow and the shield as well; the test looks at hands and
    // nodes, not at shapes.
    ASSERT_EQ(l_pBow->LoadModel(CResRef("helm001"), 255), 1);
    // The bow is in the slot of the right hand, yet the node expected below is lhand: the kind of
    // item decides the node here and not the slot.
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, l_pBow->m_idSelf);
    m_pCreature->OnDrawWeapon();
    auto* l_pHands = dynamic_cast<CQDCAnimHands*>(Model());
    ASSERT_NE(l_pHands, nullptr);
    EXPECT_EQ(m_pCreature->m_bWeaponDrawn, 1);
    EXPECT_EQ(l_pHands->m_oidFirstHandItem, l_pBow->m_idSelf);
    EXPECT_EQ(l_pHands->m_sFirstHandNode, CTavString("lhand"));
    EXPECT_EQ(l_pHands->m_oidSecondHandItem, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pBow->m_oidPossessor, kCreature);

    auto l_pShield = std::make_unique<CQDCItem>(0x80000031u, 56);
    ASSERT_EQ(l_pShield->Register(GetQDClientApp()->GetGameObjectArray()), CQDGameObjectArray::RESULT_OK);
    ASSERT_EQ(l_pShield->LoadModel(CResRef("helm001"), 255), 1);
    // With the right hand emptied the shield is the only item drawn, so it is expected as the
    // first item and not as the second.
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, QD_OBJECT_INVALID);
    m_pCreature->SetItemInSlot(CQDCCreature::kSlotLeftHand, l_pShield->m_idSelf);
    m_pCreature->OnDrawWeapon();
    EXPECT_EQ(l_pHands->m_oidFirstHandItem, l_pShield->m_idSelf);
    EXPECT_EQ(l_pHands->m_sFirstHandNode, CTavString("lforearm"));
    // The bow and shield are locals and are destroyed before the fixture's creature, so the model
    // that holds them has to go first.
    m_pCreature->DestroyModel();
}

TEST_F(CreatureAppearanceTest, TheFallSoundIsTheAppearancesForTheFallingAnimationsOnly)
{
    // Row 1 has SoundAppType 0, which leads to the sound row with fs_fall_f under FallFwd and
    // nothing under FallBck.
    m_pCreature->m_nAppearanceType = 1;
    const std::pair<uint16_t, const char*> l_cases[] = {{219, "fs_fall_f"}, {220, ""}, {0, ""}};
    for (const auto& [l_nAnimation, l_pSound] : l_cases) {
        // The same creature goes through all three cases, with 219 first, so the sound it sets has
        // to be cleared by the next call and not merely left alone.
        m_pCreature->m_nAnimation = l_nAnimation;
        m_pCreature->OnHitGround();
        EXPECT_TRUE(m_pCreature->m_cHitGroundSound == l_pSound) << l_nAnimation;
    }
}

}  // namespace
