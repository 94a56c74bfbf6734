/*
 * Checks what blueprints and placed instances share, through one small concrete class for each.
 * Blueprint bytes are built in memory and put in the work folder, where Load finds them by
 * resource name; Save goes the other way, to a full path, and the folder is rescanned before a
 * Load looks for the result. The bounds test writes generated models as text, lets the engine load
 * them and measures the object made from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/scene.h"
#include "qdtoolset/qdtclassdef.h"
#include "tavbase/resgff.h"
#include "testsupport/modelwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// The test's own kind: a blueprint of the trigger's types whose kind data is the common data and
// a "Tag", written in a blueprint file as a real kind would.
class TTestBlueprint : public TQDTemplate, public TQDObject {
public:
    int Load(const CTavString& a_sResName, int32_t a_nResType) override
    {
        // The object stands in the call twice because it is both a TQDTemplate and a TQDObject.
        // With kNoResType the loader picks the type itself, the current one before the old; a
        // definite type is taken as given. The result is 1 when a blueprint was read and 0
        // otherwise.
        return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kTrigger));
    }
    void ReadGFF(CResGFF* a_pGFF) override
    {
        CResGFFStructRef l_top;
        a_pGFF->GetTopLevelStruct(&l_top);
        int32_t l_bFound = 0;
        TemplateResRef = a_pGFF->ReadFieldCResRef(&l_top, "TemplateResRef", &l_bFound);
        Tag = a_pGFF->ReadFieldCTavString(&l_top, "Tag", &l_bFound);
        LocalizedName = a_pGFF->ReadFieldCTavLocString(&l_top, "LocalizedName", &l_bFound);
        m_pVarTable->ReadGFF(a_pGFF, &l_top);
        ReadBlueprintFields(*this, *this, a_pGFF, &l_top);
    }
    int Save(const CTavString& a_sPath) override
    {
        // The callback writes what this kind owns; SaveBlueprint puts PaletteID and Comment behind
        // it. The labels must stay those ReadGFF asks for, or a saved value would not come back.
        return SaveBlueprint(*this, *this, a_sPath, "UTT ", [this](CResGFF* a_pGFF, const CResGFFStructRef* a_pTop) {
            a_pGFF->WriteFieldCResRef(a_pTop, TemplateResRef, "TemplateResRef");
            a_pGFF->WriteFieldCTavString(a_pTop, Tag, "Tag");
            a_pGFF->WriteFieldCTavLocString(a_pTop, LocalizedName, "LocalizedName");
            m_pVarTable->WriteGFF(a_pGFF, a_pTop);
        });
    }
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};

// A placed instance of the test's kind, with a model from the engine.
class TTestInstance : public TQDBase {
public:
    // The flag belongs to the caller and must outlive the instance, since the destructor writes
    // through the pointer; null leaves the deletion unrecorded.
    explicit TTestInstance(Scene* a_pScene, bool* r_pDeleted = nullptr) : TQDBase(a_pScene), m_pDeleted(r_pDeleted) {}
    ~TTestInstance() override
    {
        if (m_pDeleted != nullptr) {
            *m_pDeleted = true;
        }
    }
    void RecreateModel() override
    {
        // The old object goes before the new one is made; on the first call the pointer is null
        // and the delete does nothing. The bounds come last because they are measured on the new
        // model. m_slModelNames must be filled beforehand, or the instance ends up without a
        // model.
        delete m_pModel;
        m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
        UpdateBounds();
    }
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& /*a_others*/) override
    {
        // The first name alone decides the model; further names are ignored, and an empty list
        // gives null.
        if (a_models.empty()) {
            return nullptr;
        }
        Gob* l_pObject = NewGob(a_models.front().CStr(), nullptr, nullptr);
        if (l_pObject != nullptr) {
            // The instance may have been moved or turned before it had a model, as in the bounds
            // test, so its placement is handed to the new object here. The user data leads from
            // the object back to the instance.
            l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
            l_pObject->SetOrientation(m_qOrientation);
            l_pObject->SetUserData(this);
        }
        return l_pObject;
    }
    void SetTemplate(TQDTemplate* /*a_pNewTemplate*/) override {}

    bool* m_pDeleted;
};

CTavString Text(const char* a_pText)
{
    return CTavString(a_pText);
}

// The bytes of a blueprint file of the test's kind; files of the old type carry "BTT ".
std::string BlueprintFile(const char* a_pTemplateResRef, const char* a_pTag, int a_nPaletteId,
                          const char* a_pComment, const char* a_pFileType = "UTT ")
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    // The type in the header is a parameter so that a file can carry one type in its name and
    // another inside, as mislabelled.btt does.
    EXPECT_TRUE(l_gff.CreateGFFFile(&l_top, a_pFileType, "V3.2"));
    l_gff.WriteFieldCResRef(&l_top, CResRef(a_pTemplateResRef), "TemplateResRef");
    l_gff.WriteFieldCTavString(&l_top, a_pTag, "Tag");
    CTavLocString l_sName;
    l_sName.AddString(0, Text("Trap Line"));
    l_gff.WriteFieldCTavLocString(&l_top, l_sName, "LocalizedName");
    // A negative id leaves the field out altogether, and so does a null comment below; this is how
    // the load test gets files in which these fields are absent.
    if (a_nPaletteId >= 0) {
        l_gff.WriteFieldBYTE(&l_top, static_cast<uint8_t>(a_nPaletteId), "PaletteID");
    }
    if (a_pComment != nullptr) {
        l_gff.WriteFieldCTavString(&l_top, a_pComment, "Comment");
    }
    std::vector<uint8_t> l_bytes;
    EXPECT_TRUE(l_gff.SaveToBuffer(l_bytes));
    // Built from the byte range and not from a C string, because GFF data holds zero bytes that
    // would end it early.
    return std::string(l_bytes.begin(), l_bytes.end());
}

class ToolsetObjectBase : public qdv::test::ToolsetFixture {};

TEST_F(ToolsetObjectBase, LoadPrefersTheCurrentTypeAndKeepsTheNameItWasLoadedUnder)
{
    ASSERT_TRUE(WriteWorkFile("trap.utt", BlueprintFile("trap", "current", 7, "new file")));
    ASSERT_TRUE(WriteWorkFile("trap.btt", BlueprintFile("trap", "old", 7, "old file", "BTT ")));
    ASSERT_TRUE(WriteWorkFile("oldtrap.btt", BlueprintFile("elsewhere", "old", 3, nullptr, "BTT ")));
    // An old file that calls itself current is no blueprint of the old type.
    ASSERT_TRUE(WriteWorkFile("mislabelled.btt", BlueprintFile("mislabelled", "old", 3, nullptr)));

    TTestBlueprint l_both;
    EXPECT_EQ(l_both.Load(Text("Trap"), kNoResType), 1);
    EXPECT_STREQ(l_both.Tag.CStr(), "current");
    EXPECT_EQ(l_both.m_nResType, 2032);
    EXPECT_EQ(l_both.m_nPaletteID, 7u);
    EXPECT_STREQ(l_both.Comment.CStr(), "new file");
    EXPECT_STREQ(l_both.m_sDisplayName.CStr(), "Trap Line");

    TTestBlueprint l_explicit;
    EXPECT_EQ(l_explicit.Load(Text("trap"), 2031), 1);
    EXPECT_STREQ(l_explicit.Tag.CStr(), "old");
    EXPECT_EQ(l_explicit.m_nResType, 2031);

    // Another name inside the file: the blueprint still carries the one it was loaded under; no
    // "PaletteID" reads 255 and no "Comment" keeps the comment it had.
    TTestBlueprint l_old;
    l_old.Comment = "kept";
    EXPECT_EQ(l_old.Load(Text("oldtrap"), kNoResType), 1);
    EXPECT_EQ(l_old.m_nResType, 2031);
    EXPECT_STREQ(l_old.TemplateResRef.GetTextStatic(), "oldtrap");
    EXPECT_EQ(l_old.m_nPaletteID, 3u);
    EXPECT_STREQ(l_old.Comment.CStr(), "kept");

    ASSERT_TRUE(WriteWorkFile("bare.utt", BlueprintFile("bare", "t", -1, nullptr)));
    TTestBlueprint l_bare;
    // Starts from 9 so that the value expected below must have been stored by the load and cannot
    // be left over.
    l_bare.m_nPaletteID = 9;
    EXPECT_EQ(l_bare.Load(Text("bare"), kNoResType), 1);
    EXPECT_EQ(l_bare.m_nPaletteID, kNoPaletteID);

    TTestBlueprint l_mislabelled;
    EXPECT_EQ(l_mislabelled.Load(Text("mislabelled"), kNoResType), 0);

    TTestBlueprint l_missing;
    l_missing.Tag = "untouched";
    EXPECT_EQ(l_missing.Load(Text("nosuch"), kNoResType), 0);
    EXPECT_EQ(l_missing.Load(Text("trap"), 2025), 0) << "a type of another kind opens nothing";
    EXPECT_STREQ(l_missing.Tag.CStr(), "untouched");
    // The failed loads leave the tag alone but still store the requested name, here that of the
    // second attempt.
    EXPECT_STREQ(l_missing.TemplateResRef.GetTextStatic(), "trap");
    EXPECT_EQ(l_missing.m_nResType, kNoResType);
}

TEST_F(ToolsetObjectBase, SaveWritesTheKindFieldsThenPaletteIdAndComment)
{
    TTestBlueprint l_blueprint;
    l_blueprint.TemplateResRef = "saved";
    l_blueprint.Tag = "SAVED_TAG";
    l_blueprint.Comment = "by hand";
    l_blueprint.m_nPaletteID = 12;
    l_blueprint.m_pVarTable->Add(std::make_unique<TQDScriptVariable>(Text("nLevel"), 2));
    ASSERT_NE(l_blueprint.Save(CTavString(GetWorkFolderFile("saved.utt").c_str())), 0);
    // Save wrote straight to a path, so the folder is read again before Load looks for the name.
    RescanWorkFolder();

    CResGFF l_file;
    const std::string l_sBytes = ReadWorkFile("saved.utt");
    ASSERT_TRUE(l_file.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
    CTavString l_sType;
    CTavString l_sVersion;
    l_file.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_STREQ(l_sType.CStr(), "UTT ");
    EXPECT_STREQ(l_sVersion.CStr(), "V3.2");
    CResGFFStructRef l_top;
    l_file.GetTopLevelStruct(&l_top);
    const uint32_t l_nFields = l_file.GetFieldCount(&l_top);
    // Stops the test before the unsigned subtractions below could wrap: with one field, l_nFields
    // - 2 would be a huge index.
    ASSERT_GE(l_nFields, 2u);
    EXPECT_STREQ(l_file.GetFieldLabel(&l_top, l_nFields - 2), "PaletteID");
    EXPECT_STREQ(l_file.GetFieldLabel(&l_top, l_nFields - 1), "Comment");

    // The type takes part in IsEqual and a load sets it, while this blueprint was filled by hand,
    // so it is brought to the value the load will give.
    l_blueprint.m_nResType = 2032;
    TTestBlueprint l_back;
    ASSERT_EQ(l_back.Load(Text("saved"), kNoResType), 1);
    EXPECT_TRUE(l_back.IsEqual(l_blueprint));
    EXPECT_EQ(l_back.m_nPaletteID, 12u);
    EXPECT_TRUE(l_back.m_pVarTable->IsEqual(*l_blueprint.m_pVarTable));
}

TEST_F(ToolsetObjectBase, CommonDataCopiesAndComparesWithoutTheVariables)
{
    TTestBlueprint l_source;
    l_source.Tag = "T";
    l_source.Comment = "c";
    l_source.TemplateResRef = "src";
    l_source.m_nResType = 2032;
    l_source.LocalizedName.AddString(0, Text("Name"));
    l_source.m_lsDescription.AddString(1, Text("Nom"));
    l_source.m_pVarTable->Add(std::make_unique<TQDScriptVariable>(Text("a"), 1));

    TTestBlueprint l_copy;
    // Gives the copy a variable of its own: CopyFrom must neither replace it nor add the source's,
    // and IsEqual must still hold with two different tables.
    l_copy.m_pVarTable->Add(std::make_unique<TQDScriptVariable>(Text("mine"), 3.0f));
    l_copy.CopyFrom(l_source);
    EXPECT_TRUE(l_copy.IsEqual(l_source));
    ASSERT_EQ(l_copy.m_pVarTable->GetCount(), 1);
    EXPECT_STREQ(l_copy.m_pVarTable->GetVariable(0)->GetName().CStr(), "mine");

    l_copy.Comment = "other";
    EXPECT_FALSE(l_copy.IsEqual(l_source));
    l_copy.Comment = "c";
    l_copy.m_nResType = 2031;
    EXPECT_FALSE(l_copy.IsEqual(l_source));
    l_copy.m_nResType = 2032;
    // The text is unchanged; the string reference by itself is enough to make two localized names
    // differ.
    l_copy.LocalizedName.m_nStringRef = 5;
    EXPECT_FALSE(l_copy.IsEqual(l_source));
}

TEST_F(ToolsetObjectBase, AnInstanceStartsUnturnedAtTheOriginAndDiesThroughItsBase)
{
    bool l_bDeleted = false;
    std::unique_ptr<TQDBase> l_pInstance = std::make_unique<TTestInstance>(nullptr, &l_bDeleted);
    EXPECT_FLOAT_EQ(l_pInstance->m_qOrientation.w, 1.0f);
    EXPECT_FLOAT_EQ(l_pInstance->m_qOrientation.x, 0.0f);
    EXPECT_FLOAT_EQ(l_pInstance->m_qOrientation.y, 0.0f);
    EXPECT_FLOAT_EQ(l_pInstance->m_qOrientation.z, 0.0f);
    EXPECT_FLOAT_EQ(l_pInstance->m_vPosition.x + l_pInstance->m_vPosition.y + l_pInstance->m_vPosition.z, 0.0f);
    EXPECT_EQ(l_pInstance->m_nUndoAge, 0);
    EXPECT_EQ(l_pInstance->m_pModel, nullptr);
    EXPECT_EQ(l_pInstance->GetModelSize(), 0) << "no model names, no bytes";
    // Without a model the bounds stay, and the model operations leave it alone.
    l_pInstance->m_vBoundsMax = Vector{1.0f, 2.0f, 3.0f};
    l_pInstance->UpdateBounds();
    l_pInstance->ShowModel(true);
    l_pInstance->SetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(l_pInstance->m_vBoundsMax.z, 3.0f);
    EXPECT_FLOAT_EQ(l_pInstance->m_vPosition.y, 2.0f);
    l_pInstance.reset();
    EXPECT_TRUE(l_bDeleted) << "an instance deleted through its base runs its own destructor";
}

// A generated model of two levels: the root holds a unit cube mesh and a plain "arm" node three
// units along x, which holds a 1 x 2 x 1 box mesh; and a model without any mesh.
void InstallModels(qdv::test::TempInstall& r_install)
{
    Model* l_pModel = testsupport::MakeCubeModel("twolevel");
    MdlNode* l_pArm = NewMdlNodeOfKind(kMdlNodePlain, "arm");
    l_pArm->m_pTree = l_pModel;
    l_pModel->m_pRoot->AddChild(l_pArm);
    l_pModel->NumberNode(l_pArm);
    const float l_fTime = 0.0f;
    const float l_aPosition[] = {3.0f, 0.0f, 0.0f};
    // One key at time 0 with three floats moves the arm to (3, 0, 0), and the box below it moves
    // along.
    l_pArm->AddController(kControllerPosition, 1, 3, &l_fTime, l_aPosition);
    MdlNodeTriMesh* l_pBox = NewMdlNodeOfKind(kMdlNodeTriMesh, "box")->AsTriMesh();
    l_pBox->m_pTree = l_pModel;
    l_pArm->AddChild(l_pBox);
    l_pModel->NumberNode(l_pBox);
    l_pBox->m_pPostProcess = new MdlNodeTriMesh_PostProcess;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: bit 0 gives x, bit 1 gives y doubled, bit 2 gives z. For
        // i = 6 that is (0, 2, 1).
        l_pBox->m_pPostProcess->m_verts.Add(Vector{static_cast<float>(i & 1), static_cast<float>(((i >> 1) & 1) * 2),
                                                   static_cast<float>((i >> 2) & 1)});
    }
    static const int32_t s_aFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& l_aFace : s_aFaces) {
        MaxFace_PostProcess l_face;
        for (int j = 0; j < 3; ++j) {
            l_face.m_aVertexIndices[j] = l_aFace[j];
            l_face.m_aTextureVertexIndices[j] = l_aFace[j];
        }
        l_face.m_nSmoothingGroup = 1;
        // The indices go into the post-process list, and a plain MaxFace is added to the mesh's
        // own list so that both hold twelve.
        l_pBox->m_pPostProcess->m_faces.Add(l_face);
        l_pBox->m_faces.Add(MaxFace());
    }
    ASSERT_TRUE(r_install.WriteFile("twolevel.mdl",
                                    testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted)));
    MaxTree::Delete(l_pModel);

    Model* l_pEmpty = new Model("nomesh");
    MdlNode* l_pRoot = NewMdlNodeOfKind(kMdlNodePlain, "nomesh");
    l_pRoot->m_pTree = l_pEmpty;
    l_pEmpty->m_pRoot = l_pRoot;
    l_pEmpty->NumberNode(l_pRoot);
    ASSERT_TRUE(r_install.WriteFile("nomesh.mdl",
                                    testsupport::WriteTextModel(l_pEmpty, testsupport::ModelListForm::kCounted)));
    MaxTree::Delete(l_pEmpty);
}

TEST_F(ToolsetObjectBase, BoundsCoverEveryMeshInTheInstancesOwnFrame)
{
    InstallModels(m_install);
    // The engine's resource interface finds models through the resource manager.
    ASSERT_TRUE(WriteWorkFile("twolevel.mdl", m_install.ReadFile("twolevel.mdl")));
    Scene l_scene;
    {
        TTestInstance l_instance(&l_scene);
        // Place and turn are set before the model exists and must leave no trace in the box: in
        // the instance's own frame, x ends at 3 + 1 = 4 through the box on the arm, y at 2 through
        // the same box, and z at 1.
        l_instance.SetPosition(10.0f, 20.0f, 1.0f);
        // A quarter turn about the vertical axis.
        l_instance.SetOrientation(std::cos(0.7853982f), 0.0f, 0.0f, std::sin(0.7853982f));
        l_instance.m_slModelNames = {Text("twolevel")};
        l_instance.RecreateModel();
        ASSERT_NE(l_instance.m_pModel, nullptr);
        const Vector l_vMin = l_instance.m_vBoundsMin;
        const Vector l_vMax = l_instance.m_vBoundsMax;
        EXPECT_NEAR(l_vMin.x, 0.0f, 1e-4f);
        EXPECT_NEAR(l_vMin.y, 0.0f, 1e-4f);
        EXPECT_NEAR(l_vMin.z, 0.0f, 1e-4f);
        EXPECT_NEAR(l_vMax.x, 4.0f, 1e-4f);
        EXPECT_NEAR(l_vMax.y, 2.0f, 1e-4f);
        EXPECT_NEAR(l_vMax.z, 1.0f, 1e-4f);
        EXPECT_GT(l_instance.GetModelSize(), 0);

        // Moving the model keeps its own-frame box.
        l_instance.SetPosition(-5.0f, 0.0f, 0.0f);
        l_instance.UpdateBounds();
        EXPECT_NEAR(l_instance.m_vBoundsMax.x, 4.0f, 1e-4f);
        l_instance.ShowModel(true);
        l_instance.ShowModel(false);

        TTestInstance l_flat(&l_scene);
        l_flat.m_slModelNames = {Text("nomesh"), Text("missing")};
        // A value set by hand that must survive RecreateModel, since the node tree has no mesh to
        // measure. CreateModel does not use the second name, so its model need not exist.
        l_flat.m_vBoundsMin = Vector{-1.0f, -1.0f, -1.0f};
        l_flat.RecreateModel();
        ASSERT_NE(l_flat.m_pModel, nullptr);
        EXPECT_FLOAT_EQ(l_flat.m_vBoundsMin.x, -1.0f) << "a model without geometry leaves the bounds";
    }
    // Deleting a model takes its entry out of the registry, so index 0 is another model each time
    // and the loop ends when none is left. The instances are gone by then, as the block above
    // closed first.
    while (GetModelRegistry().Num() > 0) {
        MaxTree::Delete(GetModelRegistry()[0]);
    }
}

}  // namespace
