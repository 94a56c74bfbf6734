// Conjure and cast visuals on a caster's model: the models at the conjure nodes, the conjure sounds
// at the hand, the fade that ends the conjure set, and the delays that remove both sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientapp/clientsound.h"
#include "clientvisuals/qdccastvisuals.h"
#include "clientworld/qdcobject.h"
#include "qdcanimfixture.h"

namespace qdcanim_test {
namespace {

// A caster whose model is a plain animated model.
class Caster : public CQDCObject {
public:
    // The object type and id are fixed, so the tests using this caster differ only in whether it
    // has a model.
    Caster() : CQDCObject(QD_OBJECT_TYPE_CREATURE, 0x80000001u) {}
    ~Caster() override { DestroyModel(); }
    void AIUpdate() override {}
    // Each call puts a fresh model in place of the one held before, so parts loaded by an earlier
    // call go with it. The tests load the body part only.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override
    {
        m_pModel = std::make_unique<CQDCAnimBase>();
        return m_pModel->LoadModel(a_cModel, a_nPart);
    }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }
};

// A spell visual: it loops "conjure01", flashes "cast01" and reports the end of its "fade".
std::string SpellVisual(const std::string& a_sName)
{
    // Builds the model as text around a single root dummy node without a mesh, which is enough for
    // something that is only attached, animated and asked for its events.
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\nendmodelgeom " + a_sName + "\n";
    for (const char* l_pAnim : {"conjure01", "cast01", "fade"}) {
        // Only "fade" gets an event, "donefade" at 0.25 of its 0.5 seconds. A test can thus carry
        // one model past the event with a step of 0.3 while another stays before it.
        l_s += std::string("newanim ") + l_pAnim + " " + a_sName + "\n length 0.5\n" +
               (std::string(l_pAnim) == "fade" ? " event 0.25 donefade\n" : "") + " node dummy " + a_sName +
               "\n  parent NULL\n endnode\ndoneanim " + l_pAnim + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

class ConjureVisualsTest : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        // The hand node stands half a unit aside and 1.2 up.
        ASSERT_TRUE(m_install.WriteFile("qcv_caster.mdl", BodyModel("qcv_caster", " position 0.5 0 1.2\n", {})));
        ASSERT_TRUE(m_install.WriteFile("qcv_glow.mdl", SpellVisual("qcv_glow")));
        ASSERT_TRUE(m_install.WriteFile("qcv_flash.mdl", SpellVisual("qcv_flash")));
        // The list of played sounds is reached through free functions and outlives a test, so it
        // is emptied here for the exact counts the tests expect.
        ClearPlayedClientSounds();
        m_caster.SetPosition(5.0f, 5.0f, 0.0f);
    }
    void TearDown() override
    {
        // Both sets go before the caster's model, because their models hang at its nodes.
        m_visuals.RemoveConjure();
        m_visuals.RemoveCast();
        m_caster.DestroyModel();
        AnimModelTest::TearDown();
    }
    void GiveModel()
    {
        ASSERT_EQ(m_caster.LoadModel(CResRef("qcv_caster"), CQDCAnimBase::kBodyPart), 1);
        // The position given in SetUp was set while there was no model, so it is set again now
        // that one is loaded.
        m_caster.SetPosition(5.0f, 5.0f, 0.0f);
    }
    // Reads the newest run, the last in the list. A null object, an empty list and a run without
    // an animation all give an empty name, so a wrong state shows as a failed comparison.
    static std::string LastRunName(Gob* a_pGob)
    {
        if (a_pGob == nullptr || a_pGob->m_runs.Num() == 0) {
            return "";
        }
        const AnimRun* l_pRun = a_pGob->m_runs[a_pGob->m_runs.Num() - 1];
        return l_pRun->m_pAnimation != nullptr ? l_pRun->m_pAnimation->m_aName : "";
    }

    Caster m_caster;
    CQDCConjureVisuals m_visuals;
};

TEST_F(ConjureVisualsTest, AHandOnlyConjureHangsOneModelAtTheHandAndSoundsThere)
{
    GiveModel();
    EXPECT_EQ(m_visuals.StartConjure(CResRef(), CResRef("qcv_glow"), CResRef(), CResRef("qcs_chant"),
                                     CResRef("qcs_hum"), &m_caster),
              1);
    EXPECT_EQ(m_visuals.m_apConjure[CQDCConjureVisuals::kHead], nullptr);
    EXPECT_EQ(m_visuals.m_apConjure[CQDCConjureVisuals::kGround], nullptr);
    Gob* l_pGlow = m_visuals.m_apConjure[CQDCConjureVisuals::kHand];
    ASSERT_NE(l_pGlow, nullptr);
    EXPECT_STREQ(l_pGlow->GetName(), "conjurevisual");
    EXPECT_NE(l_pGlow->GetAttachBehavior(-1), nullptr);
    EXPECT_EQ(LastRunName(l_pGlow), "conjure01");
    // "conjure01" must keep looping until the cast, so its run may not carry the play-once flag
    // that the flash of a cast has.
    EXPECT_EQ(l_pGlow->m_runs[l_pGlow->m_runs.Num() - 1]->m_nFlags & AnimRun::kPlayOnce, 0);
    const std::vector<CQDCPlayedSound>& r_sounds = GetPlayedClientSounds();
    ASSERT_EQ(r_sounds.size(), 2u);
    for (const CQDCPlayedSound& r_sound : r_sounds) {
        EXPECT_EQ(r_sound.m_nGroup, 11);
        // The caster's 5, 5, 0 plus the hand's 0.5, 0, 1.2 gives 5.5, 5, 1.2. The remaining 1.5 in
        // height is the same lift that the sound of a caster without a model gets, hence 2.7.
        EXPECT_NEAR(r_sound.m_vPosition.x, 5.5f, 1e-4f);
        EXPECT_NEAR(r_sound.m_vPosition.y, 5.0f, 1e-4f);
        EXPECT_NEAR(r_sound.m_vPosition.z, 2.7f, 1e-4f);
    }
    EXPECT_EQ(r_sounds[1].m_cName, CResRef("qcs_hum"));
}

TEST_F(ConjureVisualsTest, ACasterWithoutAModelSoundsAtItsOwnPlace)
{
    m_visuals.StartConjure(CResRef(), CResRef(), CResRef("qcv_glow"), CResRef("qcs_chant"), CResRef(), &m_caster);
    ASSERT_NE(m_visuals.m_apConjure[CQDCConjureVisuals::kGround], nullptr);
    EXPECT_STREQ(m_visuals.m_apConjure[CQDCConjureVisuals::kGround]->GetName(), "conjuregroundvisual");
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    EXPECT_FLOAT_EQ(GetPlayedClientSounds()[0].m_vPosition.x, 5.0f);
    // With no hand node to ask, x stays at the caster's 5 and the height is its 0 plus 1.5.
    EXPECT_FLOAT_EQ(GetPlayedClientSounds()[0].m_vPosition.z, 1.5f);
}

TEST_F(ConjureVisualsTest, ACastFlashesOnceAndTheConjureSetGoesAtTheEndOfItsFade)
{
    GiveModel();
    m_visuals.StartConjure(CResRef("qcv_glow"), CResRef("qcv_glow"), CResRef("qcv_missing"), CResRef(), CResRef(),
                           &m_caster);
    EXPECT_EQ(m_visuals.m_apConjure[CQDCConjureVisuals::kGround], nullptr) << "a model that is not there";
    m_visuals.ResetDelays();
    m_visuals.StartCast(CResRef(), CResRef("qcv_flash"), CResRef(), &m_caster);
    // The test raises this flag itself after StartCast. The updates that follow count the delays
    // down, and the flag is back at 0 once both sets are gone.
    m_visuals.m_bPending = 1;
    Gob* l_pFlash = m_visuals.m_apCast[CQDCConjureVisuals::kHand];
    ASSERT_NE(l_pFlash, nullptr);
    EXPECT_STREQ(l_pFlash->GetName(), "castvisual");
    EXPECT_EQ(LastRunName(l_pFlash), "cast01");
    EXPECT_EQ(l_pFlash->m_runs[l_pFlash->m_runs.Num() - 1]->m_nFlags & AnimRun::kPlayOnce, AnimRun::kPlayOnce);
    Gob* l_pHead = m_visuals.m_apConjure[CQDCConjureVisuals::kHead];
    ASSERT_NE(l_pHead, nullptr);
    // Starting the cast has moved the conjure model still hanging there from its loop to "fade".
    EXPECT_EQ(LastRunName(l_pHead), "fade");

    // Only the head model's fade reaches its event.
    l_pHead->Update(0.3f);
    // The head model was stepped past its event at 0.25 by hand, the hand model was not. This
    // update therefore removes the first alone, well before the delay would.
    m_visuals.Update(16);
    EXPECT_EQ(m_visuals.m_apConjure[CQDCConjureVisuals::kHead], nullptr);
    EXPECT_NE(m_visuals.m_apConjure[CQDCConjureVisuals::kHand], nullptr);
    EXPECT_EQ(m_visuals.m_apCast[CQDCConjureVisuals::kHand], l_pFlash);
    // The delay starts at 5000 milliseconds and has lost just this one frame of 16, although one
    // of the models it covers is already gone.
    EXPECT_EQ(m_visuals.m_nConjureDelay, 5000u - 16u);
}

struct DelayCase {
    const char* name;
    // Each frame's elapsed time and, after it, whether the conjure and the cast set are there.
    struct Frame {
        // In milliseconds, as passed to the visuals' Update.
        uint32_t elapsed;
        bool conjure;
        bool cast;
    };
    std::vector<Frame> frames;
};

void PrintTo(const DelayCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class ConjureDelayTest : public ConjureVisualsTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(ConjureDelayTest, TheSetsGoFiveAndTenSecondsAfterTheCast)
{
    GiveModel();
    // No test frame steps the models themselves, so "donefade" is never reached here and the
    // delays alone remove the sets.
    m_visuals.StartConjure(CResRef(), CResRef("qcv_glow"), CResRef(), CResRef(), CResRef(), &m_caster);
    m_visuals.ResetDelays();
    // Nothing counts before the cast.
    m_visuals.Update(60000);
    ASSERT_NE(m_visuals.m_apConjure[CQDCConjureVisuals::kHand], nullptr);
    m_visuals.StartCast(CResRef(), CResRef("qcv_flash"), CResRef(), &m_caster);
    m_visuals.m_bPending = 1;
    int l_nFrame = 0;
    for (const DelayCase::Frame& r_frame : GetParam().frames) {
        m_visuals.Update(r_frame.elapsed);
        EXPECT_EQ(m_visuals.m_apConjure[CQDCConjureVisuals::kHand] != nullptr, r_frame.conjure) << l_nFrame;
        EXPECT_EQ(m_visuals.m_apCast[CQDCConjureVisuals::kHand] != nullptr, r_frame.cast) << l_nFrame;
        ++l_nFrame;
    }
    // Every case must run until both sets are gone, or the flag would still be up here.
    EXPECT_EQ(m_visuals.m_bPending, 0u);
}

// In the first case 4999 leaves one millisecond of the conjure delay and the next frame uses it
// up; the cast delay then takes another 4999 and 1, ten seconds in all. In the second, 7000
// overshoots the first 5000 by 2000, which is dropped, so the cast set still lasts a full 5000 and
// goes after 12000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConjureDelayTest,
    ::testing::Values(
        DelayCase{"ToTheMillisecond", {{4999, true, true}, {1, false, true}, {4999, false, true}, {1, false, false}}},
        // The frame that ends the conjure delay leaves the cast delay whole for the next.
        DelayCase{"ALongFrameCarriesOverNothing", {{7000, false, true}, {4999, false, true}, {1, false, false}}}),
    [](const auto& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace qdcanim_test
