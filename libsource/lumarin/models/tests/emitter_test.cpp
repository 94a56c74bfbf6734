// Emitters over small text models: one object per model, its emitter "e" below the root. Every
// random draw comes from the seeded generator; frame times are handed to Advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/emitter.h"
#include "lumarin/tiledata.h"
#include "lumarin/windmanager.h"
#include "platform/crtrand.h"

namespace emitter_test {

// Owns the objects of a test and checks at its end that their emitters have deleted each particle
// they made.
class Emitters : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // A fixed seed makes the random draws the same in each run; the tests that expect the ends
        // of a range to be drawn depend on it.
        qdv::CrtSrand(1234);
        // The count covers all emitters of the program, so the tests compare against this starting
        // value and not against zero.
        m_nLiveParticles = Particle::CountLive();
    }
    void TearDown() override
    {
        // Scenes and cameras are locals of the test bodies and no longer exist here. The pointers
        // to them are dropped before deleting the objects could make use of them.
        SetCurrentCamera(nullptr);
        SetCurrentScene(nullptr);
        m_objects.clear();
        // Has to follow the clearing of the objects, since it is the emitters' destruction that
        // deletes their particles.
        EXPECT_EQ(Particle::CountLive(), m_nLiveParticles);
        GobTest::TearDown();
    }

    // The text of a model whose emitter "e" has the lines (and whatever nodes follow it).
    std::string ModelText(const std::string& a_sName, const std::string& a_sLines, const std::string& a_sHeader = "",
                          const std::string& a_sMore = "")
    {
        // The pieces are joined as they are, so each has to end in a line break. The header goes
        // between newmodel and beginmodelgeom, and a_sMore has to bring complete nodes.
        return "newmodel " + a_sName + "\n" + a_sHeader + "beginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
               "\n parent NULL\nendnode\nnode emitter e\n parent " + a_sName + "\n" + a_sLines + "endnode\n" +
               a_sMore + "endmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
    }
    // Writes the model under a name numbered by the objects made so far, so that each object loads
    // its own text. The fixture keeps the object; the caller gets a borrowed pointer.
    Gob* MakeObject(const std::string& a_sLines, const std::string& a_sHeader = "", const std::string& a_sMore = "")
    {
        const std::string l_sName = "fx" + std::to_string(m_objects.size());
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", ModelText(l_sName, a_sLines, a_sHeader, a_sMore)));
        Gob* l_pObject = NewGob(l_sName.c_str(), nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr);
        m_objects.emplace_back(l_pObject);
        return l_pObject;
    }
    // Gives null for a missing object, a missing node or a part of another kind, so a model that
    // failed to load ends in the test's own assertion.
    static PartEmitter* EmitterOf(Gob* a_pObject)
    {
        Part* l_pPart = a_pObject != nullptr ? FindPart(a_pObject->m_pRoot, "e") : nullptr;
        return l_pPart != nullptr ? l_pPart->AsEmitter() : nullptr;
    }
    PartEmitter* MakeEmitter(const std::string& a_sLines)
    {
        PartEmitter* l_pEmitter = EmitterOf(MakeObject(a_sLines));
        EXPECT_NE(l_pEmitter, nullptr);
        return l_pEmitter;
    }

    // Objects stay alive until TearDown unless a test clears them, so anything local that a test
    // hangs on an emitter has to be taken off again before the test ends.
    std::vector<std::unique_ptr<Gob>> m_objects;
    int32_t m_nLiveParticles = 0;
};

struct KindCase {
    // Also becomes the name of the generated test, so it may hold letters and digits only, without
    // spaces.
    const char* m_pName;
    std::string m_sLines;
    const char* m_pKind;
    int32_t m_nStyle;
    PartEmitter::RenderRoutine m_eRender;
    uint8_t m_nBlend;
};

// GoogleTest finds this by the type of its argument and uses it to name the case in messages;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const KindCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class EmitterKinds : public Emitters, public ::testing::WithParamInterface<KindCase> {};

// Tells the kind from the type of the object and not from its fields, so that the test can compare
// the two. The pointer must not be null, since the last question is a method call.
const char* KindOf(PartEmitter* a_pEmitter)
{
    if (dynamic_cast<FountainEmitter*>(a_pEmitter) != nullptr) {
        return "fountain";
    }
    if (dynamic_cast<ExplosionEmitter*>(a_pEmitter) != nullptr) {
        return "explosion";
    }
    if (dynamic_cast<SingleEmitter*>(a_pEmitter) != nullptr) {
        return "single";
    }
    return a_pEmitter->AsLightning() != nullptr ? "lightning" : "none";
}

TEST_P(EmitterKinds, TheKeywordsChooseKindStyleRoutineAndBlend)
{
    const KindCase& r_case = GetParam();
    // The emitter is looked at as it comes out of loading, before any frame has run.
    PartEmitter* l_pEmitter = MakeEmitter(r_case.m_sLines);
    ASSERT_NE(l_pEmitter, nullptr);
    EXPECT_STREQ(KindOf(l_pEmitter), r_case.m_pKind);
    EXPECT_EQ(l_pEmitter->m_nRenderStyle, r_case.m_nStyle);
    EXPECT_EQ(l_pEmitter->m_eRender, r_case.m_eRender);
    EXPECT_EQ(l_pEmitter->m_nBlendMode, r_case.m_nBlend);
    ASSERT_NE(l_pEmitter->m_pMaterial, nullptr);
    ASSERT_NE(l_pEmitter->m_pHitInfo, nullptr);
    const bool l_bLightning = std::string(r_case.m_pKind) == "lightning";
    // The tag tells lightning from the rest and no more; fountain, explosion and single share one
    // value.
    EXPECT_EQ(l_pEmitter->m_nKindTag, l_bLightning ? PartEmitter::kKindLightning : PartEmitter::kKindOther);
    // A lightning emitter lives a second. It listened for its target too, but withdrew when the
    // new object's event found no reference part below it.
    EXPECT_EQ(l_pEmitter->m_fLifeExp, l_bLightning ? 1.0f : 0.0f);
    EXPECT_EQ(l_pEmitter->m_pTargetCallback, nullptr);
    EXPECT_EQ(l_pEmitter->m_eMotion, PartEmitter::MotionRoutine::kBallistic);
}

// The keywords are matched with their case. "fountain" is not "Fountain" and ends as lightning,
// just like a missing update line; "normal" gives no style and leaves the blend additive, as a
// missing blend line does. A chunk name changes the routine to kChunks while the style stays
// linked, even though no such chunk model is there.
INSTANTIATE_TEST_SUITE_P(
    Keywords, EmitterKinds,
    ::testing::Values(
        KindCase{"Fountain", " update Fountain\n render Normal\n blend Normal\n", "fountain",
                 PartEmitter::kStyleNormal, PartEmitter::RenderRoutine::kQuads, PartEmitter::kBlendAlpha},
        KindCase{"Explosion", " update Explosion\n render Linked\n blend Punch-Through\n", "explosion",
                 PartEmitter::kStyleLinked, PartEmitter::RenderRoutine::kLinked, PartEmitter::kBlendPunchThrough},
        KindCase{"Single", " update Single\n render Motion_Blur\n blend Lighten\n", "single",
                 PartEmitter::kStyleMotionBlur, PartEmitter::RenderRoutine::kMotionBlur, PartEmitter::kBlendAdditive},
        KindCase{"LowerCaseFountain", " update fountain\n render Billboard_to_Local_Z\n", "lightning",
                 PartEmitter::kStyleBillboardToLocalZ, PartEmitter::RenderRoutine::kQuads, PartEmitter::kBlendAdditive},
        KindCase{"NoUpdate", " render Aligned_to_Particle_Dir\n", "lightning",
                 PartEmitter::kStyleAlignedToParticleDir, PartEmitter::RenderRoutine::kQuads,
                 PartEmitter::kBlendAdditive},
        KindCase{"UnknownRender", " update Fountain\n render normal\n blend normal\n", "fountain",
                 PartEmitter::kStyleNone, PartEmitter::RenderRoutine::kQuads, PartEmitter::kBlendAdditive},
        KindCase{"LinkedChunks", " update Fountain\n render Linked\n chunkName nosuchchunk\n", "fountain",
                 PartEmitter::kStyleLinked, PartEmitter::RenderRoutine::kChunks, PartEmitter::kBlendAdditive},
        KindCase{"WorldZ", " update Fountain\n render Billboard_to_World_Z\n", "fountain",
                 PartEmitter::kStyleBillboardToWorldZ, PartEmitter::RenderRoutine::kQuads,
                 PartEmitter::kBlendAdditive},
        KindCase{"AlignedWorldZ", " update Fountain\n render Aligned_to_World_Z\n", "fountain",
                 PartEmitter::kStyleAlignedToWorldZ, PartEmitter::RenderRoutine::kQuads,
                 PartEmitter::kBlendAdditive}),
    [](const ::testing::TestParamInfo<KindCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(Emitters, TheModelsControllerValuesReachTheEmitter)
{
    // Covers a number, a colour and an integer percentage, so that each way of converting a
    // controller's value is used.
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n birthrate 12\n colorStart 1 0.5 0.25\n sizeMid 3\n"
                                          " percentMid 40\n");
    ASSERT_NE(l_pEmitter, nullptr);
    // Constant controllers of the text, given when the tree is built; the reach follows them.
    EXPECT_EQ(l_pEmitter->m_fBirthrate, 12.0f);
    EXPECT_EQ(l_pEmitter->m_colorStart, (Vector{1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(l_pEmitter->m_fSizeMid, 3.0f);
    EXPECT_EQ(l_pEmitter->m_nPercentMid, 40);
    // Speed and life are 0 here, so the reach is the particle alone: half the diagonal of a square
    // of side 3, or sqrt(1.5^2 + 1.5^2) = 2.12.
    EXPECT_NEAR(l_pEmitter->m_fBoundingRadius, std::sqrt(1.5f * 1.5f * 2.0f), 1e-5f);
}

TEST_F(Emitters, TimedFountainStartsByItsBirthTimer)
{
    // A birth rate of 10 a second makes the period 0.1 s. A life of -1 never ends, so the count of
    // active particles is the count of particles started.
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n birthrate 10\n lifeExp -1\n");
    ASSERT_NE(l_pEmitter, nullptr);
    // The period 0.1 is passed every second frame of 0.06 s, each time by one particle.
    std::vector<int32_t> l_counts;
    for (int i = 0; i < 6; ++i) {
        l_pEmitter->Advance(0.06f);
        l_counts.push_back(l_pEmitter->m_activeParticles.Num());
    }
    // The first frame brings the timer to 0.06, short of 0.1, and starts nothing; the second
    // brings it to 0.12 and starts one. The same pair of frames then repeats twice.
    EXPECT_EQ(l_counts, (std::vector<int32_t>{0, 1, 1, 2, 2, 3}));
    // A stall of 2 s counts as 0.5: trunc(0.5 x 10) mod 11 new ones, the others half a second
    // older (endless life).
    const float l_fAge = l_pEmitter->m_activeParticles[0]->m_fAge;
    l_pEmitter->Advance(2.0f);
    // The three from before and five from the stall. Without the bound of 0.5 s the stall would
    // count as 2 s, which is 20 periods.
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 3 + 5);
    EXPECT_FLOAT_EQ(l_pEmitter->m_activeParticles[0]->m_fAge, l_fAge + 0.5f);
    EXPECT_EQ(l_pEmitter->m_fBirthTimer, 0.0f);

    // A fading tile holds the emitter still.
    TileData l_tile;
    l_tile.m_fFadeValue = 0.5f;
    l_pEmitter->m_pTileData = &l_tile;
    l_pEmitter->Advance(0.5f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 8);
    // l_tile is a local of this test and the emitter outlives it, so the pointer has to go.
    l_pEmitter->m_pTileData = nullptr;

    // Below one a second nothing starts, but the living particles still age.
    l_pEmitter->m_fBirthrate = 0.9f;
    l_pEmitter->Advance(0.5f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 8);
    // Half a second from the stall and half from this frame. The frame under the fading tile is
    // missing from the sum, so it did not age the particles either.
    EXPECT_FLOAT_EQ(l_pEmitter->m_activeParticles[0]->m_fAge, l_fAge + 1.0f);
}

TEST_F(Emitters, DistanceFountainSpacesParticlesAlongThePathAndCarriesTheRest)
{
    // With spawntype 1 the birth rate counts particles per unit of distance: 2 a unit puts them
    // 0.5 apart, and the frame times do not matter for the number.
    Gob* l_pObject = MakeObject(" update Fountain\n spawntype 1\n birthrate 2\n lifeExp -1\n");
    PartEmitter* l_pEmitter = EmitterOf(l_pObject);
    ASSERT_NE(l_pEmitter, nullptr);
    // Gives the path its starting point. The object has not moved yet, so there is no distance to
    // fill.
    l_pEmitter->Advance(0.1f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 0);
    // Alone, the first particle goes to the start of the path.
    l_pObject->m_position = Vector{0.5f, 0.0f, 0.0f};
    l_pEmitter->Advance(0.1f);
    ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 1);
    EXPECT_EQ(l_pEmitter->m_activeParticles[0]->m_position, (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_pEmitter->m_spawnCarry, (Vector{0.0f, 0.0f, 0.0f}));
    // 1.25 further: two at 0.5 and 1.0 along it, 0.25 carried in the direction of travel.
    l_pObject->m_position = Vector{1.75f, 0.0f, 0.0f};
    l_pEmitter->Advance(0.1f);
    // The path leads from 0.5 to 1.75. Steps of 0.5 fall on 1.0 and 1.5, and 1.75 - 1.5 = 0.25 is
    // left over for the next frame.
    ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 3);
    EXPECT_EQ(l_pEmitter->m_activeParticles[1]->m_position, (Vector{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_pEmitter->m_activeParticles[2]->m_position, (Vector{1.5f, 0.0f, 0.0f}));
    EXPECT_EQ(l_pEmitter->m_spawnCarry, (Vector{0.25f, 0.0f, 0.0f}));
    // The carry completes the next step.
    l_pObject->m_position = Vector{2.0f, 0.0f, 0.0f};
    l_pEmitter->Advance(0.1f);
    ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 4);
    // The carried 0.25 and the new 0.25 make one full step, which ends exactly at the new
    // position. Without the carry this frame would start nothing and slow movement would leave
    // gaps.
    EXPECT_EQ(l_pEmitter->m_activeParticles[3]->m_position, (Vector{2.0f, 0.0f, 0.0f}));
    // Standing still starts nothing and keeps the carry finite.
    l_pEmitter->Advance(0.1f);
    // Repeated because the second standing frame starts from the carry that the first one left. A
    // direction taken from a movement of length zero would be a division by zero, and its result
    // would stay in the carry.
    l_pEmitter->Advance(0.1f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 4);
    EXPECT_EQ(l_pEmitter->m_spawnCarry, (Vector{0.0f, 0.0f, 0.0f}));
}

TEST_F(Emitters, DistanceFountainStartsAtMostTheLimitAfterAJumpAndLogsItOnce)
{
    Gob* l_pObject = MakeObject(" update Fountain\n spawntype 1\n birthrate 10\n lifeExp -1\n");
    PartEmitter* l_pEmitter = EmitterOf(l_pObject);
    ASSERT_NE(l_pEmitter, nullptr);
    // Stores the origin as the start of the path, so that the jump is measured from there.
    l_pEmitter->Advance(0.1f);
    // 1000 units at 10 a unit would be 10000 particles in one frame; the rest of the path is
    // dropped, so standing still afterwards starts nothing.
    l_pObject->m_position = Vector{1000.0f, 0.0f, 0.0f};
    l_pEmitter->Advance(0.1f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), FountainEmitter::kMaxDistanceStarts);
    EXPECT_EQ(l_pEmitter->m_spawnCarry, (Vector{0.0f, 0.0f, 0.0f}));
    l_pEmitter->Advance(0.1f);
    // Had the dropped part of the path been carried instead, the 5904 particles over the limit
    // would start to come out here.
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), FountainEmitter::kMaxDistanceStarts);
    // A second jump is bounded too, without a second line; the largest float is a jump as well.
    l_pObject->m_position = Vector{-2000.0f, 0.0f, 0.0f};
    l_pEmitter->Advance(0.1f);
    l_pObject->m_position = Vector{3.0e38f, 0.0f, 0.0f};
    // The square of 3e38 does not fit in a float, so a length taken through squares would be
    // infinite. The count still has to come out as the limit.
    l_pEmitter->Advance(0.1f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 3 * FountainEmitter::kMaxDistanceStarts);
    const std::string l_sLog = m_install.ReadFile("LM_ERROR.LOG");
    const std::string l_sLine = "Emitter e: a jump of 1000 units would start 10000 particles at once; 4096 start";
    EXPECT_NE(l_sLog.find(l_sLine), std::string::npos) << l_sLog;
    // The search goes on from behind the first line, so any further mention of a jump would be
    // found, whatever its numbers.
    EXPECT_EQ(l_sLog.find("a jump", l_sLog.find(l_sLine) + l_sLine.size()), std::string::npos) << l_sLog;
    // A step of normal play is no jump: 100 units at 10 a unit is 1000 particles.
    l_pObject->m_position = l_pObject->m_position + Vector{0.0f, 100.0f, 0.0f};
    l_pEmitter->Advance(0.1f);
    // The object keeps its x of 3e38, so only the 100 along y count as movement. 1000 particles
    // are below the limit of 4096 and all of them start.
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 3 * FountainEmitter::kMaxDistanceStarts + 1000);
}

TEST_F(Emitters, AnAbsurdBirthrateIsBoundedPerFrameAndInAllAndLoggedOnce)
{
    // A billion a second, by time and as a burst: each frame starts the limit, one line each.
    struct Case {
        const char* m_pUpdate;
        bool m_bDetonate;
    };
    for (const Case& r_case : {Case{"Fountain", false}, Case{"Explosion", true}}) {
        SCOPED_TRACE(r_case.m_pUpdate);
        // The log goes on growing through both cases. Its present length is remembered so that
        // each emitter is judged by its own lines.
        const std::string l_sBefore = m_install.ReadFile("LM_ERROR.LOG");
        Gob* l_pObject =
            MakeObject(std::string(" update ") + r_case.m_pUpdate + "\n birthrate 1000000000\n lifeExp -1\n");
        PartEmitter* l_pEmitter = EmitterOf(l_pObject);
        ASSERT_NE(l_pEmitter, nullptr);
        for (int i = 0; i < 2; ++i) {
            if (r_case.m_bDetonate) {
                l_pEmitter->m_nDetonate = 1;
                // A raised flag bursts on its first frame only. Setting the flag and clearing the
                // timer before each frame makes each of them such a first frame.
                l_pEmitter->m_fEventTimer = 0.0f;
            }
            l_pEmitter->Advance(0.1f);
        }
        // Two frames of 4096 each. Both stay below the total limit, so this number comes from the
        // limit per frame alone.
        EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 2 * kMaxEmitterFrameStarts);
        // Endless particles stop growing at the most one emitter keeps, said once too.
        for (int i = 0; i < kMaxEmitterParticles / kMaxEmitterFrameStarts; ++i) {
            if (r_case.m_bDetonate) {
                l_pEmitter->m_nDetonate = 1;
                l_pEmitter->m_fEventTimer = 0.0f;
            }
            l_pEmitter->Advance(0.1f);
        }
        // 16 more frames follow the first two. Uncapped they would make 18 x 4096 = 73728
        // particles, so the total limit of 65536 is reached and has to hold for the last two.
        EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), kMaxEmitterParticles);
        const std::string l_sLog = m_install.ReadFile("LM_ERROR.LOG").substr(l_sBefore.size());
        for (const char* l_pLine : {"particles in one frame; 4096 start", "65536 particles alive"}) {
            const std::string l_sLine = l_pLine;
            ASSERT_NE(l_sLog.find(l_sLine), std::string::npos) << l_sLog;
            // Looks again from one character past the first hit, so a second copy of the message
            // would be found.
            EXPECT_EQ(l_sLog.find(l_sLine, l_sLog.find(l_sLine) + 1), std::string::npos) << l_sLog;
        }
    }
}

TEST_F(Emitters, ExplosionBurstsOnTheFirstFrameOfARaisedFlag)
{
    Scene l_scene("scene");
    // The blast goes into the current scene's wind manager, so without a scene there would be no
    // point source to look at.
    SetCurrentScene(&l_scene);
    Gob* l_pObject = MakeObject(" update Explosion\n birthrate 3\n lifeExp -1\n blastRadius 4\n blastLength 2\n");
    PartEmitter* l_pEmitter = EmitterOf(l_pObject);
    ASSERT_NE(l_pEmitter, nullptr);
    ASSERT_NE(l_pEmitter->m_pDetonateCallback, nullptr);
    // Detonate in frames 1, 2, 4 and 6; none in 3 and 5.
    const bool l_abEvent[6] = {true, true, false, true, false, true};
    std::vector<int32_t> l_counts;
    for (bool l_bEvent : l_abEvent) {
        if (l_bEvent) {
            l_pObject->FireEvent("Detonate", nullptr);
        }
        l_pEmitter->Advance(0.05f);
        l_counts.push_back(l_pEmitter->m_activeParticles.Num());
    }
    // Frame 2 adds nothing, because its flag directly follows the one of frame 1 and is not newly
    // raised. The quiet frames 3 and 5 let the flag go down, so frames 4 and 6 burst again with 3
    // particles each.
    EXPECT_EQ(l_counts, (std::vector<int32_t>{3, 3, 3, 6, 6, 9}));
    // One wind source for each of the three bursts and none for the repeated flag. blastRadius
    // becomes its radius and blastLength its life.
    ASSERT_EQ(l_scene.GetWindManager()->GetPointSources().Num(), 3);
    EXPECT_EQ(l_scene.GetWindManager()->GetPointSources()[0].m_fRadius, 4.0f);
    EXPECT_EQ(l_scene.GetWindManager()->GetPointSources()[0].m_fLife, 2.0f);
    // The controller raises the same flag, once the flag of the last frame has gone down.
    l_pEmitter->Advance(0.05f);
    // Sets by hand the field that a controller would write. The frame just before is needed
    // because the last event's flag was still up.
    l_pEmitter->m_nDetonate = 1;
    l_pEmitter->Advance(0.05f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 12);
    // An event that brings data of its own does not reach the emitter through it.
    int l_nOther = 0;
    l_pEmitter->Advance(0.05f);
    l_pObject->FireEvent("Detonate", &l_nOther);
    l_pEmitter->Advance(0.05f);
    // The flag had gone down in the frame before, so an accepted event would have made 15.
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 12);
}

TEST_F(Emitters, SingleEmitterKeepsOneParticle)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Single\n birthrate 1\n lifeExp 2\n");
    PartEmitter* l_pLooping = MakeEmitter(" update Single\n birthrate 1\n lifeExp 2\n loop 1\n");
    // Two emitters that differ in the loop line alone run through the same frames, so a difference
    // in age can only come from it.
    ASSERT_NE(l_pEmitter, nullptr);
    ASSERT_NE(l_pLooping, nullptr);
    for (int i = 0; i < 6; ++i) {
        l_pEmitter->Advance(0.5f);
        l_pLooping->Advance(0.5f);
    }
    // Made in the first frame, aged by five: without loop it stays past its end.
    ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 1);
    // Five frames of 0.5 s make 2.5, already past the life of 2. A single emitter keeps its
    // particle even then, while the looping one is back at age 0 after the same frame.
    EXPECT_FLOAT_EQ(l_pEmitter->m_activeParticles[0]->m_fAge, 2.5f);
    ASSERT_EQ(l_pLooping->m_activeParticles.Num(), 1);
    EXPECT_FLOAT_EQ(l_pLooping->m_activeParticles[0]->m_fAge, 0.0f);
    // The particle that outlived its time was not retired to the free list, where a fountain's
    // would go.
    EXPECT_EQ(l_pEmitter->m_freeParticles.Num(), 0);
    const int32_t l_nLive = Particle::CountLive();
    l_pEmitter->m_fBirthrate = 0.0f;
    l_pEmitter->Advance(0.5f);
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 0);
    // With a birth rate of 0 the particle is deleted and not set aside for reuse, which the count
    // of living particles shows.
    EXPECT_EQ(Particle::CountLive(), l_nLive - 1);
}

TEST_F(Emitters, RetiredParticlesAreReusedAndAnEndlessLifeNeverRetires)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n birthrate 10\n lifeExp 0.3\n");
    PartEmitter* l_pEndless = MakeEmitter(" update Fountain\n birthrate 10\n lifeExp -1\n");
    ASSERT_NE(l_pEmitter, nullptr);
    ASSERT_NE(l_pEndless, nullptr);
    int32_t l_nMostMade = 0;
    int32_t l_nMostRetired = 0;
    for (int i = 0; i < 40; ++i) {
        l_pEmitter->Advance(0.05f);
        l_pEndless->Advance(0.05f);
        // Active and free particles together are the ones allocated so far, since retiring moves a
        // particle from one list to the other.
        const int32_t l_nMade = l_pEmitter->m_activeParticles.Num() + l_pEmitter->m_freeParticles.Num();
        if (i == 20) {
            // By frame 21 the emitter has run for 1.05 s, more than three lives of 0.3 s, so
            // births and retirements are in balance and later births have to take from the free
            // list.
            l_nMostMade = l_nMade;
        }
        l_nMostRetired = std::max(l_nMostRetired, l_pEmitter->m_freeParticles.Num());
        for (int32_t j = 0; j < l_pEmitter->m_activeParticles.Num(); ++j) {
            // Ages are checked once a frame, so a particle can pass its life by up to one frame of
            // 0.05 s before it is retired.
            EXPECT_LT(l_pEmitter->m_activeParticles[j]->m_fAge, 0.3f + 0.05f);
        }
    }
    EXPECT_GT(l_nMostRetired, 0);
    // The same total 19 frames later means that nothing was allocated in between.
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num() + l_pEmitter->m_freeParticles.Num(), l_nMostMade);
    EXPECT_EQ(l_pEndless->m_freeParticles.Num(), 0);
    // A period of 0.1 s and frames of 0.05 s start one particle in every second frame, 20 in 40.
    // The oldest dates from frame 2 and has aged for 38 frames, 38 x 0.05 = 1.9 s.
    EXPECT_EQ(l_pEndless->m_activeParticles.Num(), 20);
    EXPECT_NEAR(l_pEndless->m_activeParticles[0]->m_fAge, 1.9f, 1e-4f);
}

// The speeds are the lowest and highest that must really be drawn. The two distances are bounds
// from the emitter's centre, and the set holds exactly the frames that must occur.
struct StartCase {
    const char* m_pName;
    std::string m_sLines;
    float m_fMinSpeed;
    float m_fMaxSpeed;
    float m_fMaxX;
    float m_fMaxY;
    std::set<int32_t> m_frames;
};

void PrintTo(const StartCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ParticleStarts : public Emitters, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ParticleStarts, SpeedPlaceAndFrameStayInTheirRanges)
{
    const StartCase& r_case = GetParam();
    // An explosion makes all 400 particles in a single frame, so they can be looked at before they
    // fly. The velocity of 2 is the middle of each speed range.
    Gob* l_pObject = MakeObject(" update Explosion\n birthrate 400\n lifeExp -1\n velocity 2\n" + r_case.m_sLines);
    PartEmitter* l_pEmitter = EmitterOf(l_pObject);
    ASSERT_NE(l_pEmitter, nullptr);
    // Away from the origin, so that positions taken in the emitter's frame instead of the world
    // would be noticed.
    l_pObject->m_position = Vector{5.0f, -3.0f, 1.0f};
    l_pObject->FireEvent("Detonate", nullptr);
    l_pEmitter->Advance(0.1f);
    ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 400);
    std::set<int32_t> l_frames;
    float l_fMinSpeed = 1e9f;
    float l_fMaxSpeed = -1e9f;
    float l_fMaxX = 0.0f;
    float l_fMaxY = 0.0f;
    for (int32_t i = 0; i < l_pEmitter->m_activeParticles.Num(); ++i) {
        const Particle* l_pParticle = l_pEmitter->m_activeParticles[i];
        // Speed along the Z axis of the emitter, in steps of 0.01.
        const float l_fSpeed = l_pParticle->m_velocity.z;
        EXPECT_EQ(l_pParticle->m_velocity.x, 0.0f);
        EXPECT_EQ(l_pParticle->m_direction, (Vector{0.0f, 0.0f, 1.0f}));
        // The offset from 2 counted in hundredths has to be a whole number: a speed of 1.51 gives
        // -49.
        const float l_fSteps = (l_fSpeed - 2.0f) * 100.0f;
        EXPECT_NEAR(l_fSteps, std::nearbyint(l_fSteps), 1e-2f);
        l_fMinSpeed = std::fmin(l_fMinSpeed, l_fSpeed);
        l_fMaxSpeed = std::fmax(l_fMaxSpeed, l_fSpeed);
        l_fMaxX = std::fmax(l_fMaxX, std::fabs(l_pParticle->m_position.x - 5.0f));
        l_fMaxY = std::fmax(l_fMaxY, std::fabs(l_pParticle->m_position.y + 3.0f));
        EXPECT_EQ(l_pParticle->m_position.z, 1.0f);
        EXPECT_EQ(l_pParticle->m_previousPosition, l_pParticle->m_position);
        l_frames.insert(l_pParticle->m_nFrame);
    }
    // Both ends have to be drawn. For randvel 0.5 that means 1.51 and 2.49 out of 99 possible
    // speeds in 400 draws, which the fixed seed decides; another seed or an added draw before this
    // can lose an end.
    EXPECT_NEAR(l_fMinSpeed, r_case.m_fMinSpeed, 1e-5f);
    EXPECT_NEAR(l_fMaxSpeed, r_case.m_fMaxSpeed, 1e-5f);
    EXPECT_LE(l_fMaxX, r_case.m_fMaxX + 1e-5f);
    EXPECT_LE(l_fMaxY, r_case.m_fMaxY + 1e-5f);
    // Four hundred draws reach near the rim of a rectangle that has room.
    EXPECT_GE(l_fMaxX, r_case.m_fMaxX * 0.9f);
    EXPECT_GE(l_fMaxY, r_case.m_fMaxY * 0.9f);
    // Equality of the sets means that no frame outside the range occurs and none inside it is
    // missed.
    EXPECT_EQ(l_frames, r_case.m_frames);
}

// The frame count is end - start + 1: 2 to 5 gives 4 frames, and 5 to 2 gives -2, taken as 2, so
// frames 5 and 6. The ends of randvel and of the rectangle are not reached: 0.5 varies by 0.49 at
// most, and xsize 2 places particles up to 0.0099 from the centre. A randvel of 0.005 or a side of
// 0.015 is too small to vary anything.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ParticleStarts,
    ::testing::Values(StartCase{"Plain", " frameStart 2\n frameEnd 5\n", 2.0f, 2.0f, 0.0f, 0.0f, {2}},
                      StartCase{"RandvelBelowThreshold", " randvel 0.005\n", 2.0f, 2.0f, 0.0f, 0.0f, {0}},
                      StartCase{"Randvel", " randvel 0.5\n", 1.51f, 2.49f, 0.0f, 0.0f, {0}},
                      StartCase{"RandomFrames", " random 1\n frameStart 2\n frameEnd 5\n", 2.0f, 2.0f, 0.0f,
                                0.0f, {2, 3, 4, 5}},
                      // The count of frames is taken as positive: upwards from frameStart all the same.
                      StartCase{"RandomFramesReversed", " random 1\n frameStart 5\n frameEnd 2\n", 2.0f, 2.0f,
                                0.0f, 0.0f, {5, 6}},
                      StartCase{"Rectangle", " xsize 2\n ysize 4\n", 2.0f, 2.0f, 0.0099f, 0.0199f, {0}},
                      StartCase{"SidesOfOneHundredth", " xsize 0.015\n ysize 0.015\n", 2.0f, 2.0f, 0.0f, 0.0f,
                                {0}}),
    [](const ::testing::TestParamInfo<StartCase>& a_info) { return std::string(a_info.param.m_pName); });

// The angle between the unit vectors.
float AngleBetween(const Vector& a_a, const Vector& a_b)
{
    // Rounding can push the product of two unit vectors slightly past 1, for which acos gives NaN,
    // so it is held between -1 and 1.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, DotProduct(a_a, a_b))));
}

TEST_F(Emitters, SpreadTurnsWithinTheConeAndOutOfTheDeadspace)
{
    // Turned a quarter about X: the emitter's Z axis is world -Y.
    const float l_fHalf = std::sqrt(0.5f);
    // w and x are both the root of 0.5, which is 90 degrees about x.
    const Quaternion l_turn{l_fHalf, l_fHalf, 0.0f, 0.0f};
    const Vector l_axis{0.0f, -1.0f, 0.0f};
    Camera l_camera("cam");
    SetCurrentCamera(&l_camera);
    // Seen from the side, every direction of a cone of 0.5 lies in the band of 0.5 around the view
    // plane; seen at 75 degrees from the axis, a cone of 0.1 lies in it on one side of the plane
    // only, where one turn takes each direction out.
    const Vector l_side{10.0f, 0.0f, 0.0f};
    // 1.3089969 is 75 degrees in radians. The view from here to the emitter is (sin 75, -cos 75,
    // 0), and its product with the axis (0, -1, 0) is cos 75, so the two are 75 degrees apart.
    const Vector l_slant{-10.0f * std::sin(1.3089969f), 10.0f * std::cos(1.3089969f), 0.0f};
    struct {
        const char* m_pLines;
        Vector m_camera;
        // A spread is the full opening of the cone, so spread 1 allows 0.5 to each side. The value
        // 3.2 is more than pi and lets any direction pass.
        float m_fMaxAngle;
        // A direction outside a band of 0.5 around the view plane has a product with the view of
        // at least sin 0.5 = 0.479. The value -1 switches the check off, since an absolute value
        // is never below it.
        float m_fMinAbsViewDot;
    } const s_aCases[] = {
        {"", l_side, 0.0f, -1.0f},
        {" spread 1\n", l_side, 0.5f, -1.0f},
        {" spread 0.2\n deadspace 0.5\n", l_slant, 3.2f, std::sin(0.5f) - 1e-4f},
        // Behind the view plane the push can swing to and fro inside the band; the pass limit ends
        // it, as it ends the push out of a band too wide to leave.
        {" spread 1\n deadspace 0.5\n", l_side, 3.2f, -1.0f},
        {" spread 3\n deadspace 2\n", l_side, 3.2f, -1.0f},
    };
    for (const auto& r_case : s_aCases) {
        SCOPED_TRACE(r_case.m_pLines);
        // The deadspace depends on where the camera stands when a particle starts, so the camera
        // is placed before the burst.
        l_camera.m_position = r_case.m_camera;
        Gob* l_pObject = MakeObject(std::string(" update Explosion\n birthrate 200\n lifeExp -1\n velocity 1\n") +
                                    r_case.m_pLines);
        PartEmitter* l_pEmitter = EmitterOf(l_pObject);
        ASSERT_NE(l_pEmitter, nullptr);
        l_pObject->m_orientation = l_turn;
        l_pObject->FireEvent("Detonate", nullptr);
        l_pEmitter->Advance(0.1f);
        ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 200);
        float l_fMaxAngle = 0.0f;
        for (int32_t i = 0; i < 200; ++i) {
            const Particle* l_pParticle = l_pEmitter->m_activeParticles[i];
            const Vector l_direction = l_pParticle->m_direction;
            // The turns for spread and deadspace must leave the length alone, or they would change
            // the speed as well.
            ASSERT_NEAR(l_direction.Magnitude(), 1.0f, 1e-4f);
            l_fMaxAngle = std::fmax(l_fMaxAngle, AngleBetween(l_direction, l_axis));
            const Vector l_view = NormalizeVector(l_pParticle->m_position - l_camera.m_position);
            EXPECT_GE(std::fabs(DotProduct(l_view, l_direction)), r_case.m_fMinAbsViewDot);
            // The speed is 1 in these cases, so velocity and direction have to be the same vector.
            EXPECT_NEAR((l_pParticle->m_velocity - l_direction).Magnitude(), 0.0f, 1e-5f);
        }
        EXPECT_LE(l_fMaxAngle, r_case.m_fMaxAngle + 1e-3f);
        // The case without extra lines has no spread, so its particles have to leave straight
        // along the emitter's turned axis.
        if (r_case.m_pLines[0] == '\0') {
            EXPECT_NEAR(l_pEmitter->m_activeParticles[0]->m_direction.y, -1.0f, 1e-6f);
        }
    }
}

TEST_F(Emitters, InheritedVelocityIsTheEmittersMovement)
{
    struct {
        float m_fElapsed;
        float m_fMove;
        float m_fSpeed;
    } const s_aCases[] = {{0.5f, 1.0f, 2.0f}, {0.0f, 1.0f, 0.01f}, {0.5f, 0.0f, 0.0f}};
    for (const auto& r_case : s_aCases) {
        SCOPED_TRACE(r_case.m_fElapsed);
        Gob* l_pObject = MakeObject(" update Explosion\n birthrate 2\n lifeExp -1\n inheritvel 1\n");
        PartEmitter* l_pEmitter = EmitterOf(l_pObject);
        ASSERT_NE(l_pEmitter, nullptr);
        // Stores the position that the movement is measured from. No event has been fired yet, so
        // this frame starts no particles.
        l_pEmitter->Advance(0.1f);
        l_pObject->m_position = Vector{0.0f, r_case.m_fMove, 0.0f};
        l_pObject->FireEvent("Detonate", nullptr);
        l_pEmitter->Advance(r_case.m_fElapsed);
        ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 2);
        const Particle* l_pParticle = l_pEmitter->m_activeParticles[1];
        EXPECT_FLOAT_EQ(l_pParticle->m_fInheritedSpeed, r_case.m_fSpeed);
        const Vector l_expected = r_case.m_fSpeed > 0.0f ? Vector{0.0f, 1.0f, 0.0f} : Vector{0.0f, 0.0f, 0.0f};
        EXPECT_EQ(l_pParticle->m_inheritedDirection, l_expected);
    }
}

TEST_F(Emitters, RadiusOfEffectsTargetsAndFlight)
{
    PartEmitter* l_pEffect =
        EmitterOf(MakeObject(" update Fountain\n velocity 3\n lifeExp 2\n", "classification effect\n"));
    ASSERT_NE(l_pEffect, nullptr);
    l_pEffect->ComputeRadius();
    // The classification in the model's header sets this radius; speed 3 over 2 seconds would
    // reach only about 6.
    EXPECT_EQ(l_pEffect->m_fBoundingRadius, 1000.0f);

    // (velocity + randvel) lifeExp + lifeExp^2 |mass x -9.81| / 2 + the half diagonal of 2 x 4.
    PartEmitter* l_pEmitter =
        MakeEmitter(" update Fountain\n velocity 3\n randvel 1\n lifeExp 2\n mass 0.5\n sizeStart 2\n sizeEnd_y 4\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->ComputeRadius();
    // (3 + 1) x 2 = 8 for the flight, 4 x 4.905 / 2 = 9.81 for the fall and half of sqrt(2^2 +
    // 4^2) = 2.24 for the size, about 20.05 in all.
    EXPECT_NEAR(l_pEmitter->m_fBoundingRadius, 8.0f + 4.0f * 9.81f * 0.25f + std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(l_pEmitter->m_fBoundsAcceleration, 4.905f, 1e-5f);

    Gob l_target("target");
    l_target.m_position = Vector{3.0f, 4.0f, 0.0f};
    l_pEmitter->m_pTarget = &l_target;
    l_pEmitter->ComputeRadius();
    // With a target the distance to it, here the 5 of a 3-4-5 triangle, replaces the reach
    // computed from the flight, although it is smaller.
    EXPECT_FLOAT_EQ(l_pEmitter->m_fBoundingRadius, 5.0f);
    // The target is a local object that is destroyed before the emitter, so the pointer is cleared
    // first.
    l_pEmitter->m_pTarget = nullptr;
}

TEST_F(Emitters, TheTargetEventFindsTheReferenceChildOrWithdraws)
{
    ASSERT_TRUE(m_install.WriteFile("goal.mdl", "newmodel goal\nbeginmodelgeom goal\nnode dummy goal\n parent "
                                                "NULL\nendnode\nendmodelgeom goal\ndonemodel goal\n"));
    // The reference hangs below the emitter itself, which is where the emitter looks for its
    // target, and names the goal model that has just been written.
    const std::string l_sReference = "node reference r\n parent e\n refModel goal\n position 0 6 8\nendnode\n";
    Gob* l_pPulled = MakeObject(" update Fountain\n p2p 1\n grav 3\n", "", l_sReference);
    Gob* l_pCurved = MakeObject(" update Fountain\n p2p 1\n p2p_sel 1\n", "", l_sReference);
    Gob* l_pBolt = MakeObject(" update Lightning\n", "", l_sReference);
    // Asks for a target too, but has no reference below its emitter.
    Gob* l_pLonely = MakeObject(" update Fountain\n p2p 1\n");
    for (Gob* l_pObject : {l_pPulled, l_pCurved, l_pBolt}) {
        PartEmitter* l_pEmitter = EmitterOf(l_pObject);
        ASSERT_NE(l_pEmitter, nullptr);
        PartReference* l_pReference = FindPart(l_pObject->m_pRoot, "r")->AsReference();
        ASSERT_NE(l_pReference, nullptr);
        ASSERT_NE(l_pReference->m_pReferencedObject, nullptr);
        EXPECT_EQ(l_pEmitter->m_pTarget, l_pReference->m_pReferencedObject);
        const Vector l_toTarget = l_pEmitter->m_pTarget->m_position - l_pEmitter->m_worldPosition;
        // The reference sits at (0, 6, 8) from the emitter, so the distance is 10. The radius
        // already follows the target without a call of ComputeRadius here.
        EXPECT_FLOAT_EQ(l_pEmitter->m_fBoundingRadius, l_toTarget.Magnitude());
        ASSERT_NE(l_pEmitter->m_pTargetCallback, nullptr);
    }
    // p2p alone pulls the particles to the target; p2p_sel 1 chooses the curved path instead.
    EXPECT_EQ(EmitterOf(l_pPulled)->m_eMotion, PartEmitter::MotionRoutine::kToTarget);
    EXPECT_EQ(EmitterOf(l_pCurved)->m_eMotion, PartEmitter::MotionRoutine::kBezier);
    LightningEmitter* l_pLightning = EmitterOf(l_pBolt)->AsLightning();
    ASSERT_NE(l_pLightning, nullptr);
    // Lightning additionally stores the vector to its target, at full length and not normalised,
    // and its own position.
    EXPECT_EQ(l_pLightning->m_targetDirection, l_pLightning->m_pTarget->m_position - l_pLightning->m_worldPosition);
    EXPECT_EQ(l_pLightning->m_emitterPosition, l_pLightning->m_worldPosition);

    // Without a reference child the emitter withdrew at the first event; later ones pass it by.
    PartEmitter* l_pLonelyEmitter = EmitterOf(l_pLonely);
    ASSERT_NE(l_pLonelyEmitter, nullptr);
    EXPECT_EQ(l_pLonelyEmitter->m_pTargetCallback, nullptr);
    const int32_t l_nHandlers = l_pLonely->m_callbacks.Num();
    l_pLonely->FireEvent("_EmitterTarget", nullptr);
    // An equal count shows that the later event neither registered the emitter again nor removed a
    // handler of someone else.
    EXPECT_EQ(l_pLonely->m_callbacks.Num(), l_nHandlers);
    EXPECT_EQ(l_pLonelyEmitter->m_pTarget, nullptr);
}

TEST_F(Emitters, AnObjectsEmittersCanBeAimedAtAnotherObjectAndFreedAgain)
{
    Gob* l_pBeam = MakeObject(" update Lightning\n");
    Gob* l_pTarget = MakeObject(" update Fountain\n");
    l_pTarget->SetPosition(0.0f, 6.0f, 8.0f);
    PartEmitter* l_pEmitter = EmitterOf(l_pBeam);
    ASSERT_NE(l_pEmitter, nullptr);
    // The target's model has no part called "impact", yet the aim succeeds and is measured to the
    // position of the object itself.
    EXPECT_EQ(l_pBeam->SetEmitterTarget(l_pTarget, "impact"), 1);
    EXPECT_EQ(l_pEmitter->m_pTarget, l_pTarget);
    EXPECT_FLOAT_EQ(l_pEmitter->m_fBoundingRadius, (l_pTarget->m_position - l_pEmitter->m_worldPosition).Magnitude());
    // A null target releases the emitters. The result is still 1, so it tells that the object has
    // an emitter and not that a target is set.
    EXPECT_EQ(l_pBeam->SetEmitterTarget(nullptr, nullptr), 1);
    EXPECT_EQ(l_pEmitter->m_pTarget, nullptr);
    // An object without emitters aims none.
    ASSERT_TRUE(m_install.WriteFile("goalless.mdl", "newmodel goalless\nbeginmodelgeom goalless\nnode dummy goalless\n"
                                                    " parent NULL\nendnode\nendmodelgeom goalless\n"
                                                    "donemodel goalless\n"));
    Gob* l_pPlain = NewGob("goalless", nullptr, nullptr);
    ASSERT_NE(l_pPlain, nullptr);
    m_objects.emplace_back(l_pPlain);
    EXPECT_EQ(l_pPlain->SetEmitterTarget(l_pTarget, "root"), 0);
}

TEST_F(Emitters, ATargetMotionWithoutAnOwnerIsRefused)
{
    const std::string l_sName = "ownerless";
    ASSERT_TRUE(m_install.WriteFile(l_sName + ".mdl", ModelText(l_sName, " update Fountain\n p2p 1\n")));
    Model* l_pModel = FindOrLoadModel(l_sName.c_str());
    ASSERT_NE(l_pModel, nullptr);
    MdlNode* l_pNode = l_pModel->m_pRoot->m_children[0];
    // The emitter is made directly from the model's node, without an object as owner. The
    // unique_ptr deletes it with its particles at the end of the test, before TearDown counts
    // them.
    std::unique_ptr<Part> l_part(CreateEmitterPart(l_pNode, nullptr));
    PartEmitter* l_pEmitter = l_part->AsEmitter();
    ASSERT_NE(l_pEmitter, nullptr);
    EXPECT_EQ(l_pEmitter->m_pTargetCallback, nullptr);
    // The text asks for p2p, but without an owner there is no event to listen for, so the motion
    // falls back to plain flight.
    EXPECT_EQ(l_pEmitter->m_eMotion, PartEmitter::MotionRoutine::kBallistic);
    EXPECT_NE(m_install.ReadFile("LM_ERROR.LOG").find("Emitter e: a target needs an owning object"),
              std::string::npos);
    // Without an owner the particles start at scale 1 and the emitter still runs.
    l_pEmitter->m_fBirthrate = 10.0f;
    l_pEmitter->m_fLifeExp = -1.0f;
    l_pEmitter->Advance(0.2f);
    // 0.2 s at 10 a second are two periods, and the frame is below the stall bound of 0.5 s, so
    // nothing is cut.
    EXPECT_EQ(l_pEmitter->m_activeParticles.Num(), 2);
}

TEST_F(Emitters, DestructionDeletesEveryParticleAndEveryHandler)
{
    Gob* l_pObject = MakeObject(" update Explosion\n birthrate 15\n lifeExp -1\n");
    PartEmitter* l_pEmitter = EmitterOf(l_pObject);
    ASSERT_NE(l_pEmitter, nullptr);
    l_pObject->FireEvent("Detonate", nullptr);
    l_pEmitter->Advance(0.1f);
    ASSERT_EQ(l_pEmitter->m_activeParticles.Num(), 15);
    for (int i = 0; i < 5; ++i) {
        // Added to the free list before it leaves the active one, so the particle always has an
        // owner. Going down from 14 to 10 keeps the remaining indices right while entries are
        // removed.
        l_pEmitter->m_freeParticles.Add(l_pEmitter->m_activeParticles[14 - i]);
        l_pEmitter->m_activeParticles.RemoveAt(14 - i);
    }
    // Free particles count as living: ten active and five free ones still make 15, and the
    // destructor has to delete both lists.
    EXPECT_EQ(Particle::CountLive(), m_nLiveParticles + 15);

    // A second emitter of the node on the same object, gone before it: its handler goes with it.
    const int32_t l_nHandlers = l_pObject->m_callbacks.Num();
    Part* l_pSecond = CreateEmitterPart(l_pEmitter->m_pNode, l_pObject);
    // Of the two emitters on this object each has its own handler, so deleting the second must
    // take away its own and leave the first one's.
    EXPECT_EQ(l_pObject->m_callbacks.Num(), l_nHandlers + 1);
    delete l_pSecond;
    EXPECT_EQ(l_pObject->m_callbacks.Num(), l_nHandlers);
    // Had the deleted emitter's handler stayed behind, this event would call into freed memory.
    l_pObject->FireEvent("Detonate", nullptr);

    // An emitter that dies while its object stays in a scene leaves the scene's emitter list.
    Scene l_scene("stage");
    l_pObject->SetScene(&l_scene);
    ASSERT_EQ(l_scene.GetEmitters().Num(), 1);
    Part* l_pRoot = l_pObject->m_pRoot;
    ASSERT_EQ(l_pRoot->m_children.Num(), 1);
    // Takes the emitter out of the tree before it is deleted by hand. Otherwise the root would
    // still hold the pointer and delete it a second time with the object.
    l_pRoot->m_children.SetCount(0);
    delete l_pEmitter;
    EXPECT_EQ(l_scene.GetEmitters().Num(), 0);
    EXPECT_EQ(Particle::CountLive(), m_nLiveParticles);
    // The scene is a local of this test, so the object leaves it before either of them is
    // destroyed.
    l_pObject->SetScene(nullptr);
    m_objects.clear();
    EXPECT_EQ(Particle::CountLive(), m_nLiveParticles);
}

}  // namespace emitter_test
