/*
 * Checks how an object's look changes at run time: textures, palettes, environment map, colours,
 * fog, lights and single node lines. The fixture writes a small text model into a temporary
 * install, makes one object from it before each test and deletes what was made afterwards, then
 * counts models and textures to see that nothing stayed behind. Tests call the object's methods
 * and read the result from its parts, materials and textures. A second object of the same model
 * shows that a change stays with the object it was made on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "testsupport/modelwriter.h"
#include "testsupport/tempinstall.h"

namespace gobappearance_test {

// Shared geometry lines for the three meshes. They are pasted between a node's header and its
// "endnode", so each line has to keep its line end.
std::string Triangle()
{
    return "  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n"
           "  tverts 3\n    0 0 0\n    1 0 0\n    0 1 0\n"
           "  faces 1\n    0 1 2 1 0 1 2 0\n";
}

// A dummy root with three meshes (one below another) whose bitmaps differ only where it matters,
// and two lights, one of them a level further down.
std::string LooksModel()
{
    // "NULL" on cap and "null" on strap tell the exact spelling from a mere lookalike. The cap
    // hangs below body for the subtree tests, and lamp2 has no colour line, so its colour stays at
    // zero.
    return "newmodel looks\n"
           "beginmodelgeom looks\n"
           "node dummy looks\n  parent NULL\nendnode\n"
           "node trimesh body\n  parent looks\n  bitmap bodytex\n  position 0 0 1\n" +
           Triangle() +
           "endnode\n"
           "node trimesh cap\n  parent body\n  bitmap NULL\n" +
           Triangle() +
           "endnode\n"
           "node trimesh strap\n  parent looks\n  bitmap null\n" +
           Triangle() +
           "endnode\n"
           "node light lamp\n  parent looks\n  color 1 1 1\n  radius 5\nendnode\n"
           "node dummy holder\n  parent looks\nendnode\n"
           "node light lamp2\n  parent holder\n  radius 9\nendnode\n"
           "endmodelgeom looks\n"
           "donemodel looks\n";
}

// The data must be the vector given at registration, and that vector has to live as long as the
// handler can still be called.
void RecordEvent(CLumObject*, const char* a_pEvent, void* a_pData)
{
    static_cast<std::vector<std::string>*>(a_pData)->push_back(a_pEvent);
}

// Owns the objects and texture handles a test makes through it. Tests reach parts by name through
// the helpers, which answer null instead of failing, so a test asserts before it follows a
// pointer.
class GobAppearance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the first object is made, so that anything logged on the way goes into the
        // temporary install.
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // Taken before the first object loads its textures; TearDown expects to come back to
        // exactly this number.
        m_nTextures = GetTextureRegistry().Num();
        ASSERT_TRUE(m_install.WriteFile("looks.mdl", LooksModel()));
        m_pObject = Make("first");
        ASSERT_NE(m_pObject, nullptr);
    }
    void TearDown() override
    {
        // Objects and kept handles both go before the counts below, since either would hold
        // textures in the registry.
        for (Gob* l_pObject : m_objects) {
            delete l_pObject;
        }
        for (CLumTexture* l_pHandle : m_handles) {
            CLumTexture::Release(l_pHandle);
        }
        // Models are expected to leave with the last object that uses them, so no test may keep a
        // model reference.
        EXPECT_EQ(GetModelRegistry().Num(), 0);
        // Let go before the textures are counted, so that it cannot be taken for one left behind.
        ReleaseEmptyTexture();
        // Whatever the objects' materials held went with them.
        EXPECT_EQ(GetTextureRegistry().Num(), m_nTextures);
    }

    // Makes another object from the same model file. TearDown deletes it, so a test must not. Null
    // if the file cannot be opened or NewGob fails.
    Gob* Make(const char* a_pName)
    {
        FILE* l_pFile = std::fopen(m_install.Path("looks.mdl").c_str(), "rb");
        Gob* l_pObject = l_pFile != nullptr ? NewGob("looks", a_pName, l_pFile) : nullptr;
        if (l_pObject != nullptr) {
            m_objects.push_back(l_pObject);
        }
        return l_pObject;
    }
    // Null both for a missing part and for a part that is not a mesh. Without an object it looks
    // in the first one.
    PartTriMesh* Mesh(const char* a_pName, Gob* a_pObject = nullptr)
    {
        Part* l_pPart = (a_pObject != nullptr ? a_pObject : m_pObject)->FindPart(a_pName);
        return l_pPart != nullptr ? l_pPart->AsTriMesh() : nullptr;
    }
    // The same for lights, but only in the first object.
    PartLight* Light(const char* a_pName)
    {
        Part* l_pPart = m_pObject->FindPart(a_pName);
        return l_pPart != nullptr ? l_pPart->AsLight() : nullptr;
    }
    // Follows the material's diffuse handle to the texture behind it, so comparing two results
    // tells whether two meshes share one texture. Null when the mesh has none, as with a bitmap of
    // "NULL".
    CLumTextureBasic* Diffuse(const char* a_pMesh, Gob* a_pObject = nullptr)
    {
        PartTriMesh* l_pMesh = Mesh(a_pMesh, a_pObject);
        CLumTexture* l_pHandle = l_pMesh != nullptr ? l_pMesh->m_pMaterial->GetSlot(Material::kDiffuse) : nullptr;
        return l_pHandle != nullptr ? l_pHandle->Basic() : nullptr;
    }
    // Empty when there is no texture, which keeps that case apart from a source really called
    // "null".
    std::string SourceOf(const char* a_pMesh, Gob* a_pObject = nullptr)
    {
        CLumTextureBasic* l_pBasic = Diffuse(a_pMesh, a_pObject);
        return l_pBasic != nullptr ? l_pBasic->GetSourceName() : "";
    }
    // A handle the test keeps until the end, so that its texture stays registered.
    CLumTexture* Keep(CLumTexture* a_pHandle)
    {
        m_handles.push_back(a_pHandle);
        return a_pHandle;
    }

    qdv::test::TempInstall m_install;
    // Size of the texture registry before the test made anything.
    int32_t m_nTextures = 0;
    // Owned here and deleted in TearDown; an object made without Make has to be added by hand.
    std::vector<Gob*> m_objects;
    // References released one by one in TearDown, after the objects.
    std::vector<CLumTexture*> m_handles;
    // The object called "first", also listed in m_objects, which owns it.
    Gob* m_pObject = nullptr;
};

TEST_F(GobAppearance, DownsampleSkipsOnlyTheExactNullBitmapAndASecondEqualCallChangesNothing)
{
    // Every object starts at 1.
    EXPECT_EQ(m_pObject->SetDownsample(1), 0);
    // The answer counts body and strap; cap has no texture to change.
    EXPECT_EQ(m_pObject->SetDownsample(3), 2);
    ASSERT_NE(Diffuse("body"), nullptr);
    ASSERT_NE(Diffuse("strap"), nullptr);
    EXPECT_EQ(Diffuse("body")->m_nDownsampleMax, 3);
    // "null" is a texture name like any other; only "NULL" means none.
    EXPECT_STREQ(Diffuse("strap")->GetTextureName(), "null");
    EXPECT_EQ(Diffuse("strap")->m_nDownsampleMax, 3);
    EXPECT_EQ(Diffuse("cap"), nullptr);

    // Planted behind the object's back: if the equal call below touched the textures, the 7 would
    // turn into 3.
    Diffuse("body")->m_nDownsampleMax = 7;
    EXPECT_EQ(m_pObject->SetDownsample(3), 0);
    EXPECT_EQ(Diffuse("body")->m_nDownsampleMax, 7);

    // A value the stored byte cannot hold is held as its nearest; repeating it still changes nothing.
    EXPECT_EQ(m_pObject->SetDownsample(300), 2);
    EXPECT_EQ(Diffuse("body")->m_nDownsampleMax, 255);
    // The comparison uses the held 255, not the 300 asked for, so both 300 and 255 count as no
    // change.
    EXPECT_EQ(m_pObject->SetDownsample(300), 0);
    EXPECT_EQ(m_pObject->SetDownsample(255), 0);
}

TEST_F(GobAppearance, ReplacedTexturesAreTheObjectsOwnAndRestoreGivesTheBitmapsBack)
{
    Gob* l_pOther = Make("second");
    ASSERT_NE(l_pOther, nullptr);

    // The texture name matches in any case, and the answer 1 stands for the one material that
    // changed.
    EXPECT_EQ(m_pObject->ReplaceTexture("BODYTEX", "stone"), 1);
    EXPECT_EQ(SourceOf("body"), "stone");
    EXPECT_EQ(SourceOf("strap"), "null");
    EXPECT_EQ(SourceOf("body", l_pOther), "bodytex");
    // The node keeps its bitmap name. That is what RestoreTextures can go back to after any number
    // of replacements.
    EXPECT_STREQ(Mesh("body")->GetTriMeshNode()->m_aTextureNames[0], "bodytex");

    // Without a name every material moves to the source; the answer is still 0.
    EXPECT_EQ(m_pObject->ReplaceTexture("", "slate"), 0);
    EXPECT_EQ(SourceOf("body"), "slate");
    EXPECT_EQ(SourceOf("strap"), "slate");
    EXPECT_EQ(SourceOf("strap", l_pOther), "null");

    EXPECT_EQ(m_pObject->RestoreTextures(), 1);
    EXPECT_EQ(SourceOf("body"), "bodytex");
    EXPECT_EQ(SourceOf("strap"), "null");
    // Restoring leads back to the very texture the other object uses, not to a copy of it.
    EXPECT_EQ(Diffuse("body"), Diffuse("body", l_pOther));
}

TEST_F(GobAppearance, PaletteColoursGoToTheNamedTextureOrToTheSubtreeOfANamedPart)
{
    // Three entries, although the first call passes a count of 2, to show that the third is not
    // taken.
    const uint16_t l_aEntries[] = {3, 5, 9};
    EXPECT_EQ(m_pObject->SetPaletteColors("bodytex", "bodypal", 2, l_aEntries), 1);
    ASSERT_NE(Diffuse("body"), nullptr);
    EXPECT_EQ(SourceOf("body"), "bodypal");
    EXPECT_EQ(Diffuse("body")->m_nPaletteCount, 2);
    ASSERT_NE(Diffuse("body")->m_pPaletteSelection, nullptr);
    EXPECT_EQ(Diffuse("body")->m_pPaletteSelection[0], 3);
    EXPECT_EQ(Diffuse("body")->m_pPaletteSelection[1], 5);
    // Beyond the count the selection reads 0, not the 9 that stood next in the array.
    EXPECT_EQ(Diffuse("body")->m_pPaletteSelection[2], 0);
    EXPECT_EQ(SourceOf("strap"), "null");
    // A mesh without a texture takes one of its part's name first; that name is not "bodytex".
    ASSERT_NE(Diffuse("cap"), nullptr);
    EXPECT_STREQ(Diffuse("cap")->GetTextureName(), "cap");
    EXPECT_EQ(Diffuse("cap")->m_nPaletteCount, 0);

    // By node name only: "root" names no part here, and a missing part changes nothing.
    EXPECT_EQ(m_pObject->SetPartPaletteColors("root", "strappal", 1, l_aEntries), 0);
    EXPECT_EQ(m_pObject->SetPartPaletteColors("nothing", "strappal", 1, l_aEntries), 0);
    EXPECT_EQ(SourceOf("strap"), "null");

    // The subtree of body is body and cap; strap hangs beside it under the root and keeps its own
    // texture.
    EXPECT_EQ(m_pObject->SetPartPaletteColors("body", "newpal", 3, l_aEntries), 1);
    EXPECT_EQ(SourceOf("body"), "newpal");
    EXPECT_EQ(Diffuse("body")->m_nPaletteCount, 3);
    EXPECT_EQ(Diffuse("body")->m_pPaletteSelection[2], 9);
    // One source and selection, one texture.
    EXPECT_EQ(Diffuse("cap"), Diffuse("body"));
    EXPECT_EQ(SourceOf("strap"), "null");

    // Without a source the rows go to the textures as they are; a bare mesh takes the given name.
    Gob* l_pOther = Make("second");
    ASSERT_NE(l_pOther, nullptr);
    EXPECT_EQ(l_pOther->SetPartPaletteColors("Body", "", 1, l_aEntries), 1);
    ASSERT_NE(Diffuse("cap", l_pOther), nullptr);
    EXPECT_STREQ(Diffuse("cap", l_pOther)->GetTextureName(), "Body");
    EXPECT_EQ(Diffuse("cap", l_pOther)->m_nPaletteCount, 1);
    EXPECT_EQ(SourceOf("body", l_pOther), "bodytex");
    EXPECT_EQ(Diffuse("body", l_pOther)->m_nPaletteCount, 1);
    EXPECT_EQ(Diffuse("strap", l_pOther)->m_nPaletteCount, 0);
}

TEST_F(GobAppearance, TextureInfoAppliesToTexturesOfTheNameInAnyCase)
{
    // Written into the install so that the info can be found under the name "shiny".
    ASSERT_TRUE(m_install.WriteFile("shiny.txi", "clamp 3\n"));
    // No texture of that name, so nothing is applied and the answer is 0.
    EXPECT_EQ(m_pObject->ApplyTextureInfo("nosuch", "shiny"), 0);
    EXPECT_EQ(m_pObject->ApplyTextureInfo("BodyTex", "shiny"), 1);
    EXPECT_EQ(Diffuse("body")->m_nClamp, 3);
    EXPECT_EQ(Diffuse("strap")->m_nClamp, 0);
    // The changed texture is queued among the pending ones.
    EXPECT_NE(GetPendingTextures().Contains(Diffuse("body")), 0);
}

TEST_F(GobAppearance, EnvironmentMapMarksTheDiffuseTexturesAndAMissingOneKeepsThePrevious)
{
    EXPECT_EQ(m_pObject->SetEnvironmentMap("chrome"), 1);
    ASSERT_NE(m_pObject->m_environmentMap.Get(), nullptr);
    EXPECT_STREQ(m_pObject->m_environmentMap->GetName(), "chrome");
    EXPECT_TRUE(Diffuse("body")->m_bIsEnvironmentMapped);
    EXPECT_TRUE(Diffuse("strap")->m_bIsEnvironmentMapped);

    // A texture known to have no image.
    CLumTexture* l_pGone = Keep(GetTexture("gone", nullptr));
    // The load is tried here first, so the texture is already known to be missing when
    // SetEnvironmentMap meets it. Keep holds it registered until then.
    l_pGone->Basic()->LoadImageData();
    ASSERT_TRUE(l_pGone->IsMissing());
    EXPECT_EQ(m_pObject->SetEnvironmentMap("gone"), 0);
    ASSERT_NE(m_pObject->m_environmentMap.Get(), nullptr);
    EXPECT_STREQ(m_pObject->m_environmentMap->GetName(), "chrome");

    // While the map is set, a replaced texture is environment-mapped too.
    EXPECT_EQ(m_pObject->ReplaceTexture("bodytex", "steel"), 1);
    EXPECT_TRUE(Diffuse("body")->m_bIsEnvironmentMapped);

    // Any case of "NULL" lets go of the map, unlike a bitmap name.
    for (const char* l_pName : {"null", "NULL", ""}) {
        // Set again on each round, so that every spelling has a map to let go of.
        EXPECT_EQ(m_pObject->SetEnvironmentMap("chrome"), 1);
        EXPECT_EQ(m_pObject->SetEnvironmentMap(l_pName), 1) << l_pName;
        EXPECT_EQ(m_pObject->m_environmentMap.Get(), nullptr) << l_pName;
    }
    // A null name is accepted as well, even with no map left to drop.
    EXPECT_EQ(m_pObject->SetEnvironmentMap(nullptr), 1);
}

TEST_F(GobAppearance, ColourShiftAndIlluminationAreStoredAndPropagateOnlyWhenAsked)
{
    std::vector<std::string> l_events;
    // Registered for these two events only: the list is gone by the time TearDown deletes the
    // object, so no handler may match an event fired then.
    m_pObject->AddEventCallback(&RecordEvent, "propagatecolorshift", &l_events);
    m_pObject->AddEventCallback(&RecordEvent, "propagateillumination", &l_events);

    m_pObject->SetColorShift(0.5f, 0.25f, 1.0f, 0.75f, 0);
    m_pObject->SetIllumination(0.1f, 0.2f, 0.3f, 0);
    // With a last argument of 0 the values are stored but nobody is told.
    EXPECT_TRUE(l_events.empty());
    EXPECT_EQ(m_pObject->m_nColorShiftSet, 1);
    EXPECT_EQ(m_pObject->m_nIlluminationSet, 1);
    EXPECT_EQ(std::vector<float>(m_pObject->m_aColorShift, m_pObject->m_aColorShift + 4),
              (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_EQ(m_pObject->m_illumination.y, 0.2f);

    m_pObject->SetColorShift(1.0f, 1.0f, 1.0f, 1.0f, 1);
    // The argument is a flag, not a count: 2 still fires a single event.
    m_pObject->SetIllumination(0.0f, 0.0f, 0.0f, 2);
    EXPECT_EQ(l_events, (std::vector<std::string>{"propagatecolorshift", "propagateillumination"}));
}

TEST_F(GobAppearance, LightsTakeTheParameterAndTheLargestRadiusAnswers)
{
    m_pObject->SetLightParameter(7);
    EXPECT_EQ(Light("lamp")->m_nLightParameter, 7);
    EXPECT_EQ(Light("lamp2")->m_nLightParameter, 7);
    // The lights have radius 5 and 9, and the larger one sits a level further down, so the search
    // has to go below the root's children.
    EXPECT_EQ(m_pObject->GetLightRadius(), 9.0f);

    Model* l_pQuad = testsupport::MakeQuadModel("plainquad");
    testsupport::FinishModelReading(l_pQuad);
    Gob* l_pPlain = NewGob("plainquad", nullptr, nullptr);
    ASSERT_NE(l_pPlain, nullptr);
    // Not made through Make, so it is listed by hand for TearDown to delete.
    m_objects.push_back(l_pPlain);
    // A model without lights answers 0.
    EXPECT_EQ(l_pPlain->GetLightRadius(), 0.0f);
}

TEST_F(GobAppearance, FogSwitchesReachEveryMeshPartAtAnyDepth)
{
    m_pObject->FogOff();
    // The cap hangs below body, so a walk over the root's children alone would miss it.
    for (const char* l_pMesh : {"body", "cap", "strap"}) {
        EXPECT_EQ(Mesh(l_pMesh)->m_nFog, 0) << l_pMesh;
    }
    m_pObject->FogOn();
    for (const char* l_pMesh : {"body", "cap", "strap"}) {
        EXPECT_EQ(Mesh(l_pMesh)->m_nFog, 1) << l_pMesh;
    }
}

TEST_F(GobAppearance, LightColourChangesOnlyANamedLightAndNeverTheModel)
{
    // Remembered to show at the end that naming a mesh as the light left it alone.
    const Vector l_bodyPosition = Mesh("body")->m_position;
    const Vector l_bodyIllum = Mesh("body")->m_selfIllumColor;

    m_pObject->SetLightColor("LAMP", 0.25f, 0.5f, 1.0f);
    EXPECT_EQ(Light("lamp")->m_colour.x, 0.25f);
    EXPECT_EQ(Light("lamp")->m_colour.y, 0.5f);
    EXPECT_EQ(Light("lamp")->m_colour.z, 1.0f);
    // Only the colour is replaced; the radius from the model file stays.
    EXPECT_EQ(Light("lamp")->m_fRadius, 5.0f);
    const MdlNode* l_pNode = Light("lamp")->m_pNode;
    const NewController* l_pColor = l_pNode->FindController(kControllerLightColor);
    ASSERT_NE(l_pColor, nullptr);
    // The node still holds the 1 from the file: the new colour lives in the part, so other objects
    // of the model do not see it.
    EXPECT_EQ(l_pNode->ControllerValues(*l_pColor)[0], 1.0f);
    // One controller for the colour line and one for the radius line, as read from the file.
    EXPECT_EQ(l_pNode->m_controllers.Num(), 2);

    // A mesh, the root and a missing part: none is a light, so each call must pass without effect.
    for (const char* l_pName : {"body", "root", "nothing"}) {
        m_pObject->SetLightColor(l_pName, 0.0f, 0.0f, 0.0f);
    }
    EXPECT_EQ(Light("lamp")->m_colour.x, 0.25f);
    EXPECT_EQ(Light("lamp2")->m_colour.x, 0.0f);
    EXPECT_EQ(Mesh("body")->m_position.z, l_bodyPosition.z);
    EXPECT_EQ(Mesh("body")->m_selfIllumColor.x, l_bodyIllum.x);
    EXPECT_EQ(Mesh("body")->m_fAlpha, 1.0f);
}

TEST_F(GobAppearance, ANodeLineMovesOnlyThePartAndAnOverlongOneIsRefused)
{
    PartTriMesh* l_pBody = Mesh("body");
    // The height given in the model file, kept as the value a second object must still start from.
    EXPECT_EQ(l_pBody->m_position.z, 1.0f);
    EXPECT_EQ(m_pObject->ApplyNodeLine(l_pBody, "position 1 2 3"), 1);
    EXPECT_EQ(l_pBody->m_position.x, 1.0f);
    EXPECT_EQ(l_pBody->m_position.z, 3.0f);
    EXPECT_EQ(m_pObject->ApplyNodeLine(l_pBody, "alpha 0.5"), 1);
    EXPECT_EQ(l_pBody->m_fAlpha, 0.5f);
    // The model's node keeps its one controller; a second object starts from it.
    EXPECT_EQ(l_pBody->m_pNode->m_controllers.Num(), 1);
    Gob* l_pOther = Make("second");
    ASSERT_NE(l_pOther, nullptr);
    EXPECT_EQ(Mesh("body", l_pOther)->m_position.z, 1.0f);

    // Padding of a whole console line makes it too long whatever the limit is. Cut short it would
    // still be a valid line and move the part to 9, so the unchanged 3 below proves it is refused
    // outright.
    const std::string l_long = "position 9 9 9" + std::string(kConsoleLineSize, ' ');
    EXPECT_EQ(m_pObject->ApplyNodeLine(l_pBody, l_long.c_str()), 0);
    EXPECT_EQ(l_pBody->m_position.z, 3.0f);
    // A null part is answered with 0, like a refused line.
    EXPECT_EQ(m_pObject->ApplyNodeLine(nullptr, "position 1 1 1"), 0);
}

TEST_F(GobAppearance, ControlPartAnswers)
{
    struct Row {
        const char* m_pLine;
        const char* m_pAnswer;
    };
    // All rows run in order on the same object. The first four must leave it as it was; the last
    // two take effect and are checked below.
    const Row l_aRows[] = {
        {"controlpart", "usage:  setcolor objectname partname r g b"},
        {"controlpart first", "usage:  setcolor objectname partname r g b"},
        {"controlpart nobody lamp radius 2", "no object by that name"},
        {"controlpart first nolamp radius 2", "no part by that name"},
        {"controlpart FIRST lamp    radius 20", "OK"},
        {"controlpart first root position 0 0 4", "OK"},
    };
    for (const Row& r_row : l_aRows) {
        EXPECT_STREQ(RunConsoleCommand(r_row.m_pLine), r_row.m_pAnswer) << r_row.m_pLine;
    }
    EXPECT_EQ(Light("lamp")->m_fRadius, 20.0f);
    // This lookup accepts "root" for the topmost part although its node is called "looks";
    // SetPartPaletteColors, which goes by node names, does not.
    EXPECT_EQ(m_pObject->FindPart("root")->m_position.z, 4.0f);
}

}  // namespace gobappearance_test
