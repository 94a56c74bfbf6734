/*
 * Checks the polygon behind a trigger, from its drawn outline to its shape on the ground, and the
 * trigger's own fields in blueprint and area files. NormalizeOutline rewrites the vertices in
 * place. Draping casts rays down along the edges into a second list of points, and
 * DrapeAndUpdateBounds also takes heights and bounds from them. Vertices are relative to the
 * polygon's position, while the ground and the casts use scene coordinates. Most draping tests run
 * on a scripted ground that records its casts; the last one uses real tile models.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "placedfixture.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "testsupport/groundscene.h"
#include "testsupport/modelwriter.h"

namespace {

// A polygon of the given vertices, placed at the origin.
class TestPolygon : public TQDPolygon {
public:
    // The vertices are taken as they are, without being normalized or draped.
    explicit TestPolygon(std::vector<Vector> a_points) { m_lPoints = std::move(a_points); }
    void SetTemplate(TQDTemplate*) override {}
};

// Leaves out z, so comparisons made with it say nothing about heights. Whole numbers print without
// decimals, as in "(2,0) ".
std::string Points(const TQDPointList& a_points)
{
    std::string l_sText;
    for (const Vector& r_point : a_points) {
        char l_aText[64];
        std::snprintf(l_aText, sizeof l_aText, "(%g,%g) ", r_point.x, r_point.y);
        l_sText += l_aText;
    }
    return l_sText;
}

// m_bNormalized is the expected return value. Where it is false, m_out equals m_in: a refused
// outline stays as it was.
struct OutlineCase {
    const char* m_pName;
    std::vector<Vector> m_in;
    bool m_bNormalized;
    std::vector<Vector> m_out;
};

void PrintTo(const OutlineCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ToolsetPolygonOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(ToolsetPolygonOutline, DrawnOutlinesBecomeSimpleAndCounterClockwise)
{
    TestPolygon l_polygon(GetParam().m_in);
    // Must run before the comparison below, because it changes m_lPoints in place.
    EXPECT_EQ(l_polygon.NormalizeOutline(), GetParam().m_bNormalized);
    EXPECT_EQ(Points(l_polygon.m_lPoints), Points(GetParam().m_out));
}

// Each normalized result starts at the first listed vertex with the smallest x, such as (0,1) for
// both squares. In the figure eight the edges cross at (1,1), where the outline turns off and
// drops the right-hand loop. Vertices about 0.018 and 0.014 from the first one count as repeats.
// The collinear outline has no area and comes out reversed behind its first vertex.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ToolsetPolygonOutline,
    ::testing::Values(
        OutlineCase{"CounterClockwiseKeepsItsOrder",
                    {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
                    true,
                    {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        OutlineCase{"ClockwiseIsReversedFromTheSameFirstVertex",
                    {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                    true,
                    {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        OutlineCase{"FigureEightTurnsAtItsCrossing",
                    {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}},
                    true,
                    {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}}},
        OutlineCase{"NearRepeatsAndTheClosingCopyGo",
                    {{0, 0, 0}, {0.01f, 0.015f, 0}, {2, 0, 0}, {2, 2, 0}, {0.01f, -0.01f, 0}},
                    true,
                    {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}},
        OutlineCase{"CollinearVerticesHaveNoCrossing", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true,
                    {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}},
        OutlineCase{"TwoVerticesAreNoOutline", {{0, 0, 0}, {3, 0, 0}}, false, {{0, 0, 0}, {3, 0, 0}}},
        OutlineCase{"NoVertices", {}, false, {}}),
    [](const ::testing::TestParamInfo<OutlineCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(ToolsetPolygon, InsideTestsAndReversalWorkAlone)
{
    TestPolygon l_square({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}});
    // Points to test are in scene coordinates: (11,11) is (1,1) within the polygon, and (13,11) is
    // (3,1), beyond its right side at 2.
    l_square.m_vPosition = Vector{10.0f, 10.0f, 0.0f};
    EXPECT_TRUE(l_square.ContainsPoint({11.0f, 11.0f, 0.0f}));
    EXPECT_FALSE(l_square.ContainsPoint({13.0f, 11.0f, 0.0f}));
    EXPECT_TRUE(l_square.HasInteriorOnLeft());
    l_square.ReverseOrder();
    // The first vertex stays in front and the others follow backwards, which moves the interior to
    // the other side.
    EXPECT_EQ(Points(l_square.m_lPoints), "(0,0) (-1,1) (0,2) (2,2) (2,0) ");
    EXPECT_FALSE(l_square.HasInteriorOnLeft());
}

// m_fStep is the height of the raised strip of ground and m_nAdded the number of points that it
// adds between the two vertices.
struct DrapeCase {
    const char* m_pName;
    float m_fStep;
    size_t m_nAdded;
};

void PrintTo(const DrapeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ToolsetPolygonDrape : public ::testing::TestWithParam<DrapeCase> {};

// An edge 3.5 long over ground that steps up under its middle sample.
TEST_P(ToolsetPolygonDrape, EdgesAreSampledEveryUnitAndKeepHeightSteps)
{
    const float l_fStep = GetParam().m_fStep;
    qdv::test::GroundScene l_scene;
    // The strip from 6.5 to 7.5 is 1.5 to 2.5 along the edge, since the polygon stands at x 5. Of
    // the samples at 0, 1, 2, 3 and 3.5 just the one at 2 falls on it.
    l_scene.m_ground = [l_fStep](float a_fX, float) {
        return std::optional<float>(a_fX >= 6.5f && a_fX < 7.5f ? 1.0f + l_fStep : 1.0f);
    };
    TestPolygon l_polygon({{0, 0, 1.0f}, {3.5f, 0, 1.0f}});
    l_polygon.m_vPosition = Vector{5.0f, 5.0f, 0.0f};
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    // Set so that the check after the call can see it cleared.
    l_hit.m_nStaticOnly = 1;
    l_polygon.DrapeAndUpdateBounds(&l_scene, l_hit);
    EXPECT_EQ(l_hit.m_nStaticOnly, 0);
    std::vector<float> l_xs;
    for (const auto& r_cast : l_scene.m_casts) {
        // Turned back into the polygon's own coordinates.
        l_xs.push_back(r_cast.m_vStart.x - 5.0f);
    }
    ASSERT_GE(l_xs.size(), 5u);
    // One sample for each unit, then the end vertex itself. The later casts belong to the edge
    // that leads back.
    EXPECT_EQ(std::vector<float>(l_xs.begin(), l_xs.begin() + 5), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f, 3.5f}));
    // The first vertex, the step's point (if any), the second vertex, the way back.
    ASSERT_GE(l_polygon.m_lDrapedPoints.size(), 2 + GetParam().m_nAdded);
    // Draped points lie 0.025 above the ground they hit.
    EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[0].z, 1.025f);
    EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[1 + GetParam().m_nAdded].x, 3.5f);
    // The edge gets a point where it has gone up, at 2, and one where it has come down again, at
    // 3. A step of 0.25 gives 1.275 and then 1.025.
    if (GetParam().m_nAdded == 2) {
        EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[1].x, 2.0f);
        EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[1].z, 1.0f + l_fStep + 0.025f);
        EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[2].x, 3.0f);
        EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[2].z, 1.025f);
    }
    EXPECT_FLOAT_EQ(l_polygon.m_lPoints[1].z, 1.025f) << "the vertex takes its draped height";
    // Bounds: the draped points' box, 0.025 wider in x and y only.
    float l_fTop = 0.0f;
    // The top depends on the case: 1.275 with the higher step, and 1.025 when the lower one adds
    // no point.
    for (const Vector& r_point : l_polygon.m_lDrapedPoints) {
        l_fTop = std::fmax(l_fTop, r_point.z);
    }
    EXPECT_FLOAT_EQ(l_polygon.m_vBoundsMin.x, -0.025f);
    EXPECT_FLOAT_EQ(l_polygon.m_vBoundsMax.x, 3.525f);
    EXPECT_FLOAT_EQ(l_polygon.m_vBoundsMin.y, -0.025f);
    EXPECT_FLOAT_EQ(l_polygon.m_vBoundsMin.z, 1.025f);
    EXPECT_FLOAT_EQ(l_polygon.m_vBoundsMax.z, l_fTop);
}

INSTANTIATE_TEST_SUITE_P(Steps, ToolsetPolygonDrape,
                         ::testing::Values(DrapeCase{"AQuarterAddsAPointUpAndDown", 0.25f, 2},
                                           DrapeCase{"ASmallerStepDoesNot", 0.15f, 0}),
                         [](const ::testing::TestParamInfo<DrapeCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST(ToolsetPolygon, DrapingPassesObjectsRaisesOverMissingGroundAndEndsOnFarVertices)
{
    qdv::test::GroundScene l_scene;
    Gob l_crate("crate");
    // The crate covers -1 to 1 in x and y and lies above the vertex's ground, so a cast from above
    // meets it first.
    l_scene.m_objects.push_back({&l_crate, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f});
    TestPolygon l_polygon({{0, 0, 0.0f}});
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    l_polygon.Drape(&l_scene, l_hit);
    ASSERT_EQ(l_polygon.m_lDrapedPoints.size(), 1u);
    // Landing on the crate would have given 0.525.
    EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[0].z, 0.025f) << "the ground under the crate";
    // Draping skips objects by way of this list, so it has to restore the list before it returns.
    EXPECT_EQ(l_hit.m_excludedObjects.Num(), 0) << "the caller's ignore list comes back";

    // Ground below the start height only after the raise; no ground at all keeps the vertex.
    l_scene.m_objects.clear();
    l_scene.m_ground = [](float a_fX, float) {
        return a_fX < 10.0f ? std::optional<float>(20.0f) : std::optional<float>();
    };
    // The first vertex starts far below its ground at 20 and is found by the raised cast. The
    // second has no ground under it and keeps its 3.0, without the 0.025 lift.
    TestPolygon l_high({{0, 0, 0.0f}, {20.0f, 0, 3.0f}});
    l_high.Drape(&l_scene, l_hit);
    EXPECT_FLOAT_EQ(l_high.m_lDrapedPoints[0].z, 20.025f);
    bool l_bSecond = false;
    // Searched by x, because the number of points added along the edge is not fixed here.
    for (const Vector& r_point : l_high.m_lDrapedPoints) {
        if (r_point.x == 20.0f) {
            l_bSecond = true;
            EXPECT_FLOAT_EQ(r_point.z, 3.0f);
        }
    }
    EXPECT_TRUE(l_bSecond);

    // A vertex at 1e30 (a damaged file) drapes in a bounded number of casts.
    l_scene.m_casts.clear();
    l_scene.m_ground = [](float, float) { return std::optional<float>(0.0f); };
    // One sample for each unit would never end here: adding 1 to a float of that size doesn't
    // change it.
    TestPolygon l_far({{0, 0, 0}, {1e30f, 1e30f, 0}, {0, 5, 0}});
    const auto l_start = std::chrono::steady_clock::now();
    l_far.DrapeAndUpdateBounds(&l_scene, l_hit);
    EXPECT_LT(std::chrono::steady_clock::now() - l_start, std::chrono::seconds(5));
    // Three edges, each with at most kMaxEdgeSamples samples and its end, and two casts for a
    // sample: the plain one and the raised one.
    EXPECT_LE(l_scene.m_casts.size(), static_cast<size_t>(3 * (TQDPolygon::kMaxEdgeSamples + 1) * 2));
}

TEST(ToolsetPolygon, TheViewsRayTestRetriesFourJitteredSegments)
{
    qdv::test::GroundScene l_scene;
    // The first two casts miss and the third hits, so the search must stop after three.
    l_scene.m_nMisses = 2;
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_point;
    EXPECT_EQ(TfrmViewerArea::SegmentHitsScene(&l_scene, {1, 1, 5}, {1, 1, -5}, l_point, l_hit),
              CHitInfo::kResultStatic);
    ASSERT_EQ(l_scene.m_casts.size(), 3u);
    // The start and the end move by different amounts, so a retry is also slightly tilted and
    // doesn't just run beside the first segment.
    EXPECT_FLOAT_EQ(l_scene.m_casts[1].m_vStart.x, 1.04f);
    EXPECT_FLOAT_EQ(l_scene.m_casts[1].m_vEnd.y, 1.1f);
    EXPECT_FLOAT_EQ(l_scene.m_casts[2].m_vStart.x, 0.9f);
    EXPECT_FLOAT_EQ(l_scene.m_casts[2].m_vStart.y, 0.96f);
    l_scene.m_casts.clear();
    // More misses than there are tries: the first cast and four retries make five.
    l_scene.m_nMisses = 10;
    EXPECT_EQ(TfrmViewerArea::SegmentHitsScene(&l_scene, {1, 1, 5}, {1, 1, -5}, l_point, l_hit),
              CHitInfo::kResultNothing);
    EXPECT_EQ(l_scene.m_casts.size(), 5u);
}

class ToolsetTrigger : public qdv::test::PlacedFixture {
protected:
    // Creates an empty GFF file and points r_top at its top structure. The caller must keep the
    // returned file for as long as it uses r_top.
    std::unique_ptr<CResGFF> Struct(CResGFFStructRef& r_top, const char* a_pFileType = "UTT ")
    {
        auto l_pGFF = std::make_unique<CResGFF>();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(l_pGFF->CreateGFFFile(&r_top, CTavString(a_pFileType), CTavString("V3.2")));
        return l_pGFF;
    }
};

TEST_F(ToolsetTrigger, AbsentFieldsReadTheFilesDefaultsAndPortraitsResolve)
{
    WriteTable("portraits", "Label BaseResRef",
               {"0 a ****", "1 b b", "2 c c", "3 d d", "4 e e", "5 f f", "6 g g", "7 h h", "8 i i", "9 j j", "10 k k",
                "11 l l", "12 m well"});
    TQDTrigger l_new;
    EXPECT_EQ(l_new.TrapOneShot, 1);
    TQDTrigger l_read;
    // This and the screen id are absent from the file. Values set beforehand show that such fields
    // are left alone, while others fall back to fixed defaults.
    l_read.LinkedToFlags = 2;
    l_read.LoadScreenID = 7;
    CResGFFStructRef l_top;
    std::unique_ptr<CResGFF> l_pGFF = Struct(l_top);
    l_pGFF->WriteFieldWORD(&l_top, 5, "PortraitId");
    l_read.Portrait = CResRef("po_old");
    l_read.ReadGFF(l_pGFF.get(), &l_top);
    // The constructor sets 1, but an absent field reads 0.
    EXPECT_EQ(l_read.TrapOneShot, 0);
    EXPECT_EQ(l_read.Faction, 0u);
    EXPECT_EQ(l_read.TrapDetectable, 1);
    EXPECT_EQ(l_read.LinkedToFlags, 2) << "kept";
    EXPECT_EQ(l_read.LoadScreenID, 7) << "kept";
    EXPECT_EQ(l_read.PortraitId, 5u);
    // A portrait given by number clears the name that was set before.
    EXPECT_TRUE(l_read.Portrait.IsEmpty());

    std::unique_ptr<CResGFF> l_pNamed = Struct(l_top);
    // The name resolves to a row of the table: without its prefix and regardless of case,
    // "PO_Well" is the "well" of row 12.
    l_pNamed->WriteFieldCResRef(&l_top, CResRef("PO_Well"), "Portrait");
    l_read.ReadGFF(l_pNamed.get(), &l_top);
    EXPECT_EQ(l_read.PortraitId, 12u);
}

TEST_F(ToolsetTrigger, BlueprintsAndPlacedTriggersRoundTrip)
{
    TQDTriggerTemplate l_blueprint;
    l_blueprint.TemplateResRef = CResRef("flags");
    l_blueprint.Tag = "flags";
    l_blueprint.HighlightHeight = 0.5f;
    l_blueprint.ScriptOnEnter = CResRef("stepped");
    // Differs from a new trigger's 1, so the load has to overwrite it.
    l_blueprint.TrapOneShot = 0;
    l_blueprint.m_pVarTable->Add(std::make_unique<TQDScriptVariable>(CTavString("f"), 1.5f));
    ASSERT_NE(l_blueprint.Save(CTavString(WorkPath("flags.utt").c_str())), 0);
    ASSERT_TRUE(WriteWorkFile("oldonly.btt", ReadWorkFile("flags.utt")));
    RescanWorkFolder();
    TQDTriggerTemplate l_read;
    ASSERT_EQ(l_read.Load("flags", kNoResType), 1);
    EXPECT_TRUE(l_read.IsEqual(l_blueprint));
    uint32_t l_nId = 0;
    CTavLocString l_lsName;
    EXPECT_TRUE(ReadTriggerPaletteInfo("flags", l_nId, l_lsName));
    // The blueprint was given no palette id, and 255 is what is read for it.
    EXPECT_EQ(l_nId, 255u);

    // The orientation comes first, with w in front of x, y and z, and the position follows. There
    // is no scene.
    TQDTriggerInstance l_placed(nullptr, &l_read, 0.9f, 0.1f, 0.2f, 0.3f, 4.0f, 5.0f, 6.0f);
    l_placed.m_lPoints = {{0, 0, 0}, {2, 0, 0.5f}, {2, 2, 1.0f}};
    CResGFFStructRef l_struct;
    std::unique_ptr<CResGFF> l_pGIT = Struct(l_struct, "GIT ");
    // A trigger can be written and read without a comment file, so both of its arguments may be
    // null.
    l_placed.WriteGITFields(l_pGIT.get(), &l_struct, nullptr, nullptr);
    CResGFFListRef l_geometry;
    ASSERT_TRUE(l_pGIT->GetList(&l_geometry, &l_struct, "Geometry"));
    ASSERT_EQ(l_pGIT->GetListCount(&l_geometry), 3u);
    CResGFFStructRef l_vertex;
    ASSERT_TRUE(l_pGIT->GetListElement(&l_vertex, &l_geometry, 0));
    // Checks the structure id that the first vertex carries in the list.
    EXPECT_EQ(l_pGIT->GetStructId(&l_vertex), 3u);
    TQDTriggerInstance l_back;
    l_back.ReadGITFields(l_pGIT.get(), &l_struct, nullptr, nullptr);
    // The area file carries no blueprint type.
    l_back.m_nResType = l_placed.m_nResType;
    // The qualified call compares the trigger's fields alone; orientation, vertices and position
    // are checked one by one below.
    EXPECT_TRUE(l_back.TQDTrigger::IsEqual(l_placed));
    EXPECT_EQ(l_back.m_qOrientation.x, 0.1f);
    EXPECT_EQ(l_back.m_qOrientation.y, 0.2f);
    EXPECT_EQ(l_back.m_qOrientation.z, 0.3f);
    EXPECT_EQ(l_back.m_qOrientation.w, 1.0f) << "w is not stored: a new trigger's stays";
    EXPECT_EQ(Points(l_back.m_lPoints), Points(l_placed.m_lPoints));
    EXPECT_EQ(l_back.m_vPosition.z, 6.0f);
    TQDTriggerInstance l_copy(l_back);
    EXPECT_TRUE(l_copy.TQDTrigger::IsEqual(l_placed));
    // The copy takes the outline along with the fields.
    EXPECT_EQ(l_copy.m_lPoints.size(), 3u);
    EXPECT_TRUE(l_copy.MatchesTemplate(&l_read));
}

}  // namespace

namespace {

// Generated tiles of an area scene, whose walkmeshes (a unit square from each tile's corner) stand
// at two heights: the outline is fitted over the engine's own ray test.
class ToolsetPolygonTiles : public qdv::test::PlacedFixture {};

TEST_F(ToolsetPolygonTiles, OutlinesDrapeOverStaticTiles)
{
    Model* l_pTile = testsupport::MakeTileModel("ptile");
    const std::string l_sText = testsupport::WriteTextModel(l_pTile, testsupport::ModelListForm::kCounted);
    // The model is needed just for its text, so it is freed as soon as that is written.
    MaxTree::Delete(l_pTile);
    ASSERT_TRUE(WriteWorkFile("ptile.mdl", l_sText));
    ASSERT_TRUE(m_install.WriteFile("ptile.mdl", l_sText));
    Scene l_scene;
    // Two tiles side by side, each 10 wide. The partition must exist before the tiles are added,
    // because their geometry goes into it.
    l_scene.BuildPartition(2, 1, 0, 0, 10.0f);
    // A tile without animated parts answers no object; its geometry goes into the partition.
    l_scene.AddTile("ptile", Vector{5.0f, 5.0f, 0.5f}, 0, nullptr, nullptr);
    l_scene.AddTile("ptile", Vector{15.0f, 5.0f, 2.0f}, 0, nullptr, nullptr);
    // With the polygon at (5,5), the first vertex lands at 5.5 on the first tile's unit square and
    // the other two at 15.5 on the second's. There is no ground in the gap between.
    TestPolygon l_polygon({{0.5f, 0.5f, 0.0f}, {10.5f, 0.5f, 0.0f}, {10.5f, 0.6f, 0.0f}});
    l_polygon.m_vPosition = Vector{5.0f, 5.0f, 0.0f};
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    l_polygon.DrapeAndUpdateBounds(&l_scene, l_hit);
    ASSERT_GE(l_polygon.m_lDrapedPoints.size(), 3u);
    EXPECT_FLOAT_EQ(l_polygon.m_lDrapedPoints[0].z, 0.525f);
    // Read from the vertices, since the draped list may have further points between the two. The
    // second tile's height of 2 plus the lift gives 2.025.
    EXPECT_FLOAT_EQ(l_polygon.m_lPoints[1].z, 2.025f);
    EXPECT_FLOAT_EQ(l_polygon.m_vBoundsMax.z, 2.025f);
}

}  // namespace
