// The multi-part visual over real engine objects: pieces by part number and where they hang, the
// environment-map memory of pieces 2 and 3, shadows, alpha, and the texture and animation calls it
// refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientvisuals/qdcmultipartvisual.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "qdcanimfixture.h"
#include "testsupport/imagewriters.h"

namespace qdcmultipartvisual_test {

// A model whose top node has a "root" dummy below it, a small mesh, and a "drink" animation.
std::string PieceModel(const std::string& a_sName)
{
    // The nodes form a chain: the top dummy carries the model's name, "root" hangs on it, and the
    // one-triangle "blade" mesh hangs on "root". The animation block has a length and no keys, so
    // a run of it can be counted without moving anything.
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode dummy root\n parent " + a_sName +
           "\nendnode\nnode trimesh blade\n parent root\n bitmap bodytex\n"
           " verts 3\n  0 0 0\n  1 0 0\n  0 1 0\n tverts 3\n  0 0 0\n  1 0 0\n  0 1 0\n"
           " faces 1\n  0 1 2 1 0 1 2 0\nendnode\nendmodelgeom " +
           a_sName + "\nnewanim drink " + a_sName + "\n length 2\n node dummy " + a_sName +
           "\n  parent NULL\n endnode\ndoneanim drink " + a_sName + "\ndonemodel " + a_sName + "\n";
}

// Null stands for two cases: the child has no attach behavior, or the behavior it has is not an
// attachment. The child itself must not be null.
Gob* ParentOf(Gob* a_pChild)
{
    CLumBehavior* l_pBehavior = a_pChild->GetAttachBehavior(-1);
    CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
    return l_pAttach != nullptr ? l_pAttach->GetParent() : nullptr;
}

// A null object, an object without a map and a map without a name all give the empty string, so a
// test that expects "" must know by other means that the object exists.
std::string MapOf(Gob* a_pObject)
{
    CLumTexture* l_pMap = a_pObject != nullptr ? a_pObject->m_environmentMap.Get() : nullptr;
    return l_pMap != nullptr && l_pMap->GetName() != nullptr ? std::string(l_pMap->GetName()) : std::string();
}

// The visual is made together with the fixture, before SetUp writes the model files. That order
// works because only the test bodies load models.
class MultiPartVisual : public qdcanim_test::AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        for (const char* l_pName : {"qdc_hilt", "qdc_blade", "qdc_grip", "qdc_gem", "qdc_glow"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pName) + ".mdl", PieceModel(l_pName)));
        }
        // The tests tell the two maps apart by name, so a single pixel is enough for each.
        ASSERT_TRUE(m_install.WriteFile("chrome1.tga", qdv::test::TargaImage(1, 1, 4, {10, 20, 30, 255})));
        ASSERT_TRUE(m_install.WriteFile("qdc_dull.tga", qdv::test::TargaImage(1, 1, 4, {1, 2, 3, 255})));
    }
    void TearDown() override
    {
        // As a member the visual would live until the fixture's destructor, which runs after
        // TearDown. It is dropped here so that its engine objects are gone before the base class
        // takes its own state down.
        m_visual.reset();
        AnimModelTest::TearDown();
    }
    // The visual with the main model and pieces 2 and 3 loaded.
    CQDCMultiPartVisual& LoadThree()
    {
        // The main model goes in first, because a piece loaded without one stays unattached. The
        // checks are EXPECT and not ASSERT, since a fatal assertion needs a function that returns
        // void.
        EXPECT_EQ(m_visual->LoadModel(CResRef("qdc_hilt"), CQDCAnimBase::kBodyPart), 1);
        EXPECT_EQ(m_visual->LoadModel(CResRef("qdc_blade"), CQDCMultiPartVisual::kPiece2), 1);
        EXPECT_EQ(m_visual->LoadModel(CResRef("qdc_grip"), CQDCMultiPartVisual::kPiece3), 1);
        return *m_visual;
    }

    std::unique_ptr<CQDCMultiPartVisual> m_visual = std::make_unique<CQDCMultiPartVisual>();
};

TEST_F(MultiPartVisual, PiecesHangOnTheMainModelsRootAndAreReachedByPartNumber)
{
    CQDCMultiPartVisual& r_visual = *m_visual;
    EXPECT_EQ(r_visual.m_nModelKind, CQDCAnimBase::kModelMultiPart);
    ASSERT_EQ(r_visual.LoadModel(CResRef("qdc_hilt"), CQDCAnimBase::kBodyPart), 1);
    ASSERT_EQ(r_visual.LoadModel(CResRef("qdc_gem"), CQDCMultiPartVisual::kPiece4), 1);
    Gob* l_pMain = r_visual.GetPartObject(CQDCAnimBase::kBodyPart);
    Gob* l_pPiece4 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece4);
    ASSERT_NE(l_pMain, nullptr);
    ASSERT_NE(l_pPiece4, nullptr);
    EXPECT_EQ(l_pMain, r_visual.m_pModel);
    EXPECT_EQ(ParentOf(l_pPiece4), l_pMain);
    EXPECT_EQ(r_visual.GetPartObject(CQDCMultiPartVisual::kPiece2), nullptr);
    // 250 lies just below the lowest part number, 251. It finds no object, and a load under it is
    // refused even though the model file exists.
    EXPECT_EQ(r_visual.GetPartObject(250), nullptr);
    EXPECT_EQ(r_visual.LoadModel(CResRef("qdc_gem"), 250), 0);
    // Here the part number is good and the model is missing: the load answers 0 and the part stays
    // empty.
    EXPECT_EQ(r_visual.LoadModel(CResRef("qdc_none"), CQDCMultiPartVisual::kPiece3), 0);
    EXPECT_EQ(r_visual.GetPartObject(CQDCMultiPartVisual::kPiece3), nullptr);

    // Counted with the main model and piece 4 alive. One fewer after the unload shows that the
    // piece was deleted and not merely taken off its parent.
    const int32_t l_nLive = Gob::CountLive();
    r_visual.UnloadModelPart(CQDCMultiPartVisual::kPiece4);
    EXPECT_EQ(r_visual.GetPartObject(CQDCMultiPartVisual::kPiece4), nullptr);
    EXPECT_EQ(r_visual.GetPartObject(CQDCAnimBase::kBodyPart), l_pMain);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);

    // Taking the main model out leaves the pieces.
    ASSERT_EQ(r_visual.LoadModel(CResRef("qdc_blade"), CQDCMultiPartVisual::kPiece2), 1);
    r_visual.UnloadModelPart(CQDCAnimBase::kBodyPart);
    EXPECT_EQ(r_visual.GetPartObject(CQDCAnimBase::kBodyPart), nullptr);
    EXPECT_NE(r_visual.GetPartObject(CQDCMultiPartVisual::kPiece2), nullptr);
}

// The item's model kind knows its parts by number before anything is loaded: the pieces and the
// main model are all null, and a number outside 251 to 255 never names anything.
TEST_F(MultiPartVisual, ANewModelAnswersNullForEveryPart)
{
    CQDCMultiPartModel l_model;
    EXPECT_EQ(l_model.m_nModelKind, CQDCAnimBase::kModelMultiPart);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int l_nPart = 0; l_nPart <= 255; ++l_nPart) {
        EXPECT_EQ(l_model.GetPartObject(static_cast<uint8_t>(l_nPart)), nullptr) << l_nPart;
    }
}

TEST_F(MultiPartVisual, APieceLoadedBeforeTheMainModelStaysUnattached)
{
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_blade"), CQDCMultiPartVisual::kPiece2), 1);
    Gob* l_pPiece2 = m_visual->GetPartObject(CQDCMultiPartVisual::kPiece2);
    ASSERT_NE(l_pPiece2, nullptr);
    EXPECT_EQ(ParentOf(l_pPiece2), nullptr);
    // The engine object is named after its place in the visual and not after the model it was
    // loaded from.
    EXPECT_STREQ(l_pPiece2->GetName(), "part2");
}

TEST_F(MultiPartVisual, LoadingAPartAgainLeavesNoOldEngineObjectBehind)
{
    LoadThree();
    // Counted with three objects alive. The two loads below each replace one object, a piece and
    // then the main model that the pieces hang on, so the count must come out the same.
    const int32_t l_nLive = Gob::CountLive();
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_gem"), CQDCMultiPartVisual::kPiece2), 1);
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_glow"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(Gob::CountLive(), l_nLive);
    // A failed load empties the part and still frees what was there.
    EXPECT_EQ(m_visual->LoadModel(CResRef("qdc_none"), CQDCMultiPartVisual::kPiece3), 0);
    EXPECT_EQ(m_visual->GetPartObject(CQDCMultiPartVisual::kPiece3), nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);
    // Loading piece 3 again brings the count back to the starting value, so the three objects that
    // DestroyModel frees show as exactly three fewer.
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_grip"), CQDCMultiPartVisual::kPiece3), 1);
    m_visual->DestroyModel();
    EXPECT_EQ(m_visual->GetPartObject(CQDCMultiPartVisual::kPiece3), nullptr);
    EXPECT_EQ(m_visual->GetPartObject(CQDCAnimBase::kBodyPart), nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 3);
}

TEST_F(MultiPartVisual, EnvironmentMapsAreRememberedPerPieceAndRestored)
{
    CQDCMultiPartVisual& r_visual = LoadThree();
    Gob* l_pMain = r_visual.GetPartObject(CQDCAnimBase::kBodyPart);
    Gob* l_pPiece2 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece2);
    Gob* l_pPiece3 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece3);
    // Reads the maps afresh at each call, in the order piece 2, piece 3, main model. "||" means
    // that none of them has a map.
    auto l_maps = [&]() { return MapOf(l_pPiece2) + "|" + MapOf(l_pPiece3) + "|" + MapOf(l_pMain); };

    // The first argument turns the map on or off and the second says whether to remember that. The
    // next call turns the maps off without remembering it, so the restore brings chrome1 back on
    // all three.
    ASSERT_EQ(r_visual.SetEnvironmentMap(1, 1, CResRef("chrome1")), 1);
    ASSERT_EQ(r_visual.SetEnvironmentMap(0, 0, CResRef("chrome1")), 1);
    EXPECT_EQ(l_maps(), "||");
    ASSERT_EQ(r_visual.RestoreEnvironmentMap(), 1);
    EXPECT_EQ(l_maps(), "chrome1|chrome1|chrome1");

    // Piece 3 now remembers being off, together with the name qdc_dull. The unremembered call for
    // the whole visual does not change that, so the restore leaves piece 3 bare while piece 2 and
    // the main model return to chrome1.
    EXPECT_EQ(r_visual.SetPartEnvironmentMap(CQDCMultiPartVisual::kPiece3, 0, 1, CResRef("qdc_dull")), 1);
    EXPECT_EQ(l_maps(), "chrome1||chrome1");
    ASSERT_EQ(r_visual.SetEnvironmentMap(1, 0, CResRef("qdc_dull")), 1);
    ASSERT_EQ(r_visual.RestoreEnvironmentMap(), 1);
    EXPECT_EQ(l_maps(), "chrome1||chrome1");

    // Pieces 4 and 5 have no memory: nothing is kept for them.
    for (uint8_t l_nPart : {CQDCMultiPartVisual::kPiece4, CQDCMultiPartVisual::kPiece5}) {
        EXPECT_EQ(r_visual.SetPartEnvironmentMap(l_nPart, 1, 1, CResRef("qdc_dull")), 0) << int(l_nPart);
    }
    EXPECT_EQ(r_visual.m_cPiece2EnvironmentMap, CResRef("chrome1"));
    // The name is kept even though the map was remembered as off, so a name in this field does not
    // mean that a restore will show it.
    EXPECT_EQ(r_visual.m_cPiece3EnvironmentMap, CResRef("qdc_dull"));
}

TEST_F(MultiPartVisual, ARestoreWithoutPiece2sMemoryClearsItsMapOnly)
{
    CQDCMultiPartVisual& r_visual = LoadThree();
    Gob* l_pPiece2 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece2);
    Gob* l_pPiece3 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece3);
    ASSERT_EQ(r_visual.SetPartEnvironmentMap(CQDCMultiPartVisual::kPiece3, 1, 1, CResRef("chrome1")), 1);
    // Piece 2 shows qdc_dull, but the 0 in third place keeps it out of the memory. The restore
    // therefore finds nothing for piece 2 and takes its map away.
    ASSERT_EQ(r_visual.SetPartEnvironmentMap(CQDCMultiPartVisual::kPiece2, 1, 0, CResRef("qdc_dull")), 1);
    EXPECT_EQ(MapOf(l_pPiece2), "qdc_dull");
    EXPECT_EQ(r_visual.RestoreEnvironmentMap(), 1);
    EXPECT_EQ(MapOf(l_pPiece2), "");
    EXPECT_EQ(MapOf(l_pPiece3), "chrome1");
}

TEST_F(MultiPartVisual, AMissingPieceIsRememberedForButAnswersNothingApplied)
{
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_hilt"), CQDCAnimBase::kBodyPart), 1);
    // The 0 only says that no object took the map. The choice is still remembered, and the restore
    // puts it on the piece that is loaded afterwards.
    EXPECT_EQ(m_visual->SetPartEnvironmentMap(CQDCMultiPartVisual::kPiece2, 1, 1, CResRef("chrome1")), 0);
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_blade"), CQDCMultiPartVisual::kPiece2), 1);
    EXPECT_EQ(m_visual->RestoreEnvironmentMap(), 1);
    EXPECT_EQ(MapOf(m_visual->GetPartObject(CQDCMultiPartVisual::kPiece2)), "chrome1");
}

TEST_F(MultiPartVisual, Piece5NeverCastsAShadow)
{
    CQDCMultiPartVisual& r_visual = LoadThree();
    ASSERT_EQ(r_visual.LoadModel(CResRef("qdc_gem"), CQDCMultiPartVisual::kPiece4), 1);
    ASSERT_EQ(r_visual.LoadModel(CResRef("qdc_glow"), CQDCMultiPartVisual::kPiece5), 1);
    Gob* l_pPiece5 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece5);
    // Piece 5 is already without a shadow straight after loading, before any call that turns
    // shadows off.
    EXPECT_EQ(l_pPiece5->CastsShadow(), 0);
    r_visual.DisableShadowCasting();
    for (uint8_t l_nPart : {uint8_t{255}, uint8_t{254}, uint8_t{253}, uint8_t{252}}) {
        EXPECT_EQ(r_visual.GetPartObject(l_nPart)->CastsShadow(), 0) << int(l_nPart);
    }
    r_visual.EnableShadowCasting();
    // The loop runs over 252 to 255 and leaves out 251, which is piece 5: turning shadows on
    // reaches the other four parts and passes it by.
    for (uint8_t l_nPart : {uint8_t{255}, uint8_t{254}, uint8_t{253}, uint8_t{252}}) {
        EXPECT_EQ(r_visual.GetPartObject(l_nPart)->CastsShadow(), 1) << int(l_nPart);
    }
    EXPECT_EQ(l_pPiece5->CastsShadow(), 0);
}

TEST_F(MultiPartVisual, APieceTakesTheTintWithTheAlphaAndTheMainModelKeepsItsOwn)
{
    CQDCMultiPartVisual& r_visual = LoadThree();
    Gob* l_pPiece2 = r_visual.GetPartObject(CQDCMultiPartVisual::kPiece2);
    // Without a tint the piece is left as it is.
    EXPECT_EQ(r_visual.SetAlpha(0.5f, CQDCMultiPartVisual::kPiece2), 1);
    EXPECT_EQ(l_pPiece2->m_aColorShift[3], 1.0f);
    ASSERT_EQ(r_visual.SetTint(0.25f, 0.5f, 0.75f, 2, 0), 1);
    EXPECT_EQ(r_visual.SetAlpha(0.5f, CQDCMultiPartVisual::kPiece2), 1);
    // The color comes from the tint set before and the fourth value from the SetAlpha call. The
    // visual's own m_fAlpha stays at 1, as only a call for the main model changes it.
    EXPECT_EQ(l_pPiece2->m_aColorShift[0], 0.25f);
    EXPECT_EQ(l_pPiece2->m_aColorShift[2], 0.75f);
    EXPECT_EQ(l_pPiece2->m_aColorShift[3], 0.5f);
    EXPECT_EQ(r_visual.m_fAlpha, 1.0f);
    EXPECT_EQ(r_visual.SetAlpha(0.5f, CQDCMultiPartVisual::kPiece5), 1) << "not loaded";
    // 7 names no part, yet the answer is 1, so the return value does not tell whether an object
    // was changed.
    EXPECT_EQ(r_visual.SetAlpha(0.5f, 7), 1);
    EXPECT_EQ(r_visual.SetAlpha(0.25f, CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(r_visual.m_fAlpha, 0.25f);
}

TEST_F(MultiPartVisual, TexturesAndAnimationsAreRefusedButOverlaysPlayOnTheMainModel)
{
    CQDCMultiPartVisual& r_visual = LoadThree();
    const uint16_t l_anColors[10] = {};
    CQDCAnimBase& r_base = r_visual;
    EXPECT_EQ(r_base.ReplaceTexture(CResRef("bodytex"), CResRef("chrome1"), 1), 0);
    EXPECT_EQ(r_base.ReplacePartTexture(255, CResRef("bodytex"), CResRef("chrome1"), 1), 0);
    EXPECT_EQ(r_base.SetTextureColors(CResRef(), CResRef("chrome1"), 10, l_anColors, 0, 1), 0);
    EXPECT_EQ(r_base.SetPartTextureColors(255, CResRef(), CResRef("chrome1"), 10, l_anColors, 0, 1), 0);
    EXPECT_EQ(r_base.ReapplyTextures(), 0);
    EXPECT_TRUE(r_visual.m_cRememberedTexture.IsEmpty());
    Gob* l_pMain = r_visual.GetPartObject(CQDCAnimBase::kBodyPart);
    // The same number 70 plays as an overlay further down, so these zeros are refusals and not a
    // sign that the main model lacks the animation. The run count goes from 0 to 1 only with the
    // overlay.
    EXPECT_EQ(r_base.PlayAnimation(70, 1.0f, 0, 0.0f), 0);
    EXPECT_EQ(r_base.PlayPartAnimation(255, 70, 1.0f, 0, 0.0f), 0);
    EXPECT_EQ(l_pMain->m_runs.Num(), 0);
    EXPECT_EQ(r_base.PlayOverlayAnimation(70, 1), 1);
    EXPECT_EQ(l_pMain->m_runs.Num(), 1);
}

TEST_F(MultiPartVisual, APieceHungOnTheMainModelJoinsItsSceneAndTheUnloadTakesTheMainModelOut)
{
    std::unique_ptr<Scene> l_pScene(NewScene("qdc_itemscene"));
    ASSERT_NE(l_pScene, nullptr);
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_hilt"), CQDCAnimBase::kBodyPart), 1);
    // The scene is set before piece 2 is loaded, so the piece can only have got it by being hung
    // on the main model.
    m_visual->SetScene(l_pScene.get());
    ASSERT_EQ(m_visual->LoadModel(CResRef("qdc_blade"), CQDCMultiPartVisual::kPiece2), 1);
    Gob* l_pMain = m_visual->GetPartObject(CQDCAnimBase::kBodyPart);
    Gob* l_pPiece2 = m_visual->GetPartObject(CQDCMultiPartVisual::kPiece2);
    EXPECT_EQ(l_pMain->GetScene(), l_pScene.get());
    EXPECT_EQ(l_pPiece2->GetScene(), l_pScene.get());
    m_visual->UnloadModelPart(CQDCAnimBase::kBodyPart);
    EXPECT_EQ(m_visual->GetPartObject(CQDCAnimBase::kBodyPart), nullptr);
    EXPECT_EQ(m_visual->GetPartObject(CQDCMultiPartVisual::kPiece2), l_pPiece2);
    // The scene is a local and would be destroyed at the end of this body, before TearDown drops
    // the visual. Dropping the visual here keeps piece 2 from outliving its scene; the later reset
    // then finds a null pointer and does nothing.
    m_visual.reset();
}

}  // namespace qdcmultipartvisual_test
