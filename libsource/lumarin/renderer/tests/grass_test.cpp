#include "lumarin/grass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/engineclock.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxface.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"
#include "lumarin/windmanager.h"
#include "platform/crtrand.h"
#include "platform/gldispatch.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/stillclock.h"

namespace grass_test {

constexpr float kPi = 3.14159265f;

// Draws scripted in order, repeating from the start when they run out.
class ScriptedRand : public qdv::CrtRandSource {
public:
    explicit ScriptedRand(std::vector<int> a_draws) : m_draws(std::move(a_draws)) {}
    int Next() override { return m_draws[m_nNext++ % m_draws.size()]; }

private:
    std::vector<int> m_draws;
    size_t m_nNext = 0;
};

// A walk mesh of the given corners and faces (three corner indices and a surface type each), and
// the static part that places it in the world.
class Ground {
public:
    struct Face {
        int16_t m_aCorners[3];
        int32_t m_nSurface;
    };

    Ground(const std::vector<Vector>& a_corners, const std::vector<Face>& a_faces)
    {
        m_pNode = NewMdlNodeOfKind(kMdlNodeAABB, "ground")->AsTriMesh();
        RequestPoolAllocate(1, static_cast<int32_t>(a_corners.size() * 12), 0, 0, m_pNode->m_nVertexBuffer);
        std::memcpy(RequestPoolGetData(m_pNode->m_nVertexBuffer, 0), a_corners.data(), a_corners.size() * 12);
        m_pNode->m_nVertexCount = static_cast<int16_t>(a_corners.size());
        for (const Face& r_face : a_faces) {
            MaxFace l_face;
            std::memcpy(l_face.m_aVertexIndices, r_face.m_aCorners, sizeof(l_face.m_aVertexIndices));
            l_face.m_nSurfaceId = r_face.m_nSurface;
            l_face.m_vPlaneNormal = Vector{0.0f, 0.0f, 1.0f};
            m_pNode->m_faces.Add(l_face);
        }
        m_pPart = std::make_unique<PartAABB>(m_pNode->AsAABB());
    }
    ~Ground()
    {
        m_pPart.reset();
        MdlNode::Delete(m_pNode);
    }

    MaxFace* FaceAt(int32_t a_nFace) { return &m_pNode->m_faces[a_nFace]; }
    void AddTo(CLumTriangleBin& r_bin, int32_t a_nFace) { r_bin.AddFace(FaceAt(a_nFace), m_pPart.get(), m_pNode); }
    // Gives the part its own vertex colours, 4 bytes a corner.
    void SetColours(const std::vector<std::array<uint8_t, 4>>& a_colours)
    {
        RequestPoolAllocate(1, static_cast<int32_t>(a_colours.size() * 4), 0, 0, m_pPart->m_nVertexColors);
        std::memcpy(RequestPoolGetData(m_pPart->m_nVertexColors, 0), a_colours.data(), a_colours.size() * 4);
        m_pPart->m_nHasVertexColors = 1;
    }

    MdlNodeTriMesh* m_pNode;
    std::unique_ptr<PartAABB> m_pPart;
};

struct Blade {
    Vector m_aPositions[4];
    Vector m_aNormals[4];
    float m_aTexCoords[8];
    uint8_t m_aColours[16];
};

// Blade b of a built list, read back from its buffers.
Blade ReadBlade(const CLumTriangleList& a_list, int32_t a_nBlade)
{
    Blade l_blade;
    const auto l_read = [&](RequestHandle a_nHandle, int32_t a_nBytes, void* r_pOut) {
        const uint8_t* l_pData = static_cast<const uint8_t*>(RequestPool().GetData(a_nHandle));
        std::memcpy(r_pOut, l_pData + static_cast<ptrdiff_t>(a_nBlade) * a_nBytes, static_cast<size_t>(a_nBytes));
    };
    l_read(a_list.m_nPositions, 48, l_blade.m_aPositions);
    l_read(a_list.m_nNormals, 48, l_blade.m_aNormals);
    l_read(a_list.m_nTexCoords, 32, l_blade.m_aTexCoords);
    l_read(a_list.m_nColours, 16, l_blade.m_aColours);
    return l_blade;
}

// Every byte of the four buffers.
std::vector<uint8_t> BufferBytes(const CLumTriangleList& a_list)
{
    std::vector<uint8_t> l_bytes;
    for (RequestHandle l_nHandle : {a_list.m_nPositions, a_list.m_nNormals, a_list.m_nTexCoords, a_list.m_nColours}) {
        const uint8_t* l_pData = static_cast<const uint8_t*>(RequestPool().GetData(l_nHandle));
        l_bytes.insert(l_bytes.end(), l_pData, l_pData + RequestPool().GetSize(l_nHandle));
    }
    return l_bytes;
}

void ExpectNear(const Vector& a_actual, const Vector& a_expected, const char* a_pWhat, float a_fTolerance = 1e-5f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_fTolerance) << a_pWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, a_fTolerance) << a_pWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, a_fTolerance) << a_pWhat;
}

// The glMaterialfv calls that reach the driver, with their values.
struct MaterialCall {
    GLenum m_nFace;
    GLenum m_nName;
    std::array<float, 4> m_values;
};
std::vector<MaterialCall> g_materials;
void CaptureMaterial(GLenum a_nFace, GLenum a_nName, const GLfloat* a_pValues)
{
    g_materials.push_back({a_nFace, a_nName, {a_pValues[0], a_pValues[1], a_pValues[2], a_pValues[3]}});
}

const float kEvenChances[4] = {0.25f, 0.25f, 0.25f, 0.25f};

// Grass types are the game client's: the fixture is the client, with two types (1 and 2) of blade
// height 2, and a clock that stands still.
class GrassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumHostKind(LumHostKind::kClient);
        ClearGrassTypes();
        qdv::os::SetClock(&m_clock);
        ResetEngineClock();
        ResetDrawnBladeCount();
        m_nRequests = RequestPool().LiveRequests();
        m_nTextures = GetTextureRegistry().Num();
        SetType(1, 0.5f);
        SetType(2, 0.5f, "");
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        SetLumHostKind(LumHostKind::kClient);
        ClearGrassTypes();
        SetGrassRange(kGrassFadeFarSquared);
        SetSimpleGrassWind(false);
        SetLumHostKind(LumHostKind::kEditor);
        qdv::os::SetClock(nullptr);
        ResetEngineClock();
        // Mesh materials hold the shared empty texture once any was asked for.
        ReleaseEmptyTexture();
        EXPECT_EQ(RequestPool().LiveRequests(), m_nRequests);
        EXPECT_EQ(GetTextureRegistry().Num(), m_nTextures);
    }

    static void SetType(int32_t a_nType, float a_fDensity, const char* a_pTexture = "grass_tuft",
                        const float* a_pChances = kEvenChances)
    {
        ASSERT_TRUE(SetGrassType(a_nType, a_pTexture, a_fDensity, 2.0f, {0.4f, 0.6f, 0.2f}, {0.1f, 0.2f, 0.3f},
                                 a_pChances));
    }

    qdv::test::StillClock m_clock;
    int32_t m_nRequests = 0;
    int32_t m_nTextures = 0;
};

// --- grass types

TEST_F(GrassTest, OnlyTheGameClientFillsTheGrassTypes)
{
    // Type 2 grew the list from nothing: types 0 and 1 exist, 0 with its defaults.
    ASSERT_EQ(GetGrassTypes().Num(), 3);
    const CLumGrassInfo& r_default = GetGrassTypes()[0];
    EXPECT_FALSE(r_default.m_bEnabled);
    EXPECT_EQ(r_default.m_fDensity, 0.0f);
    EXPECT_EQ(r_default.m_aProbabilities[3], 0.25f);
    EXPECT_STREQ(r_default.m_aTextureName, "");
    const bool l_aEnabled[] = {false, false, true, true, false};
    for (int32_t l_nType = -1; l_nType < 4; ++l_nType) {
        EXPECT_EQ(IsGrassEnabled(l_nType), l_aEnabled[l_nType + 1]) << l_nType;
    }

    const float l_aChances[4] = {1.0f, 0.5f, 0.25f, 0.25f};
    const float l_aNone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(SetGrassType(1, "a_very_long_grass_texture_name_indeed", 0.2f, 1.5f, {1, 1, 1}, {0, 0, 0}, l_aChances));
    EXPECT_TRUE(SetGrassType(0, "bare", 0.2f, 1.5f, {1, 1, 1}, {0, 0, 0}, l_aNone));
    const CLumGrassInfo& r_set = GetGrassTypes()[1];
    EXPECT_EQ(r_set.m_fDensity, 0.2f);
    EXPECT_EQ(r_set.m_fHeight, 1.5f);
    EXPECT_STREQ(r_set.m_aTextureName, "a_very_long_grass_texture_name_");
    EXPECT_EQ(r_set.m_aProbabilities[0], 0.5f);
    EXPECT_EQ(r_set.m_aProbabilities[1], 0.25f);
    EXPECT_EQ(r_set.m_aProbabilities[2], 0.125f);
    EXPECT_EQ(GetGrassTypes()[0].m_aProbabilities[0], 0.0f);
    EXPECT_TRUE(IsGrassEnabled(0));
    EXPECT_FALSE(SetGrassType(-1, "grass", 1.0f, 1.0f, {}, {}, kEvenChances));
    EXPECT_FALSE(SetGrassType(kMaxGrassTypes, "grass", 1.0f, 1.0f, {}, {}, kEvenChances));
    EXPECT_EQ(GetGrassTypes().Num(), 3);

    // The module editor has no operation that fills or empties the list.
    SetLumHostKind(LumHostKind::kEditor);
    EXPECT_FALSE(SetGrassType(5, "grass", 1.0f, 1.0f, {}, {}, kEvenChances));
    ClearGrassTypes();
    EXPECT_EQ(GetGrassTypes().Num(), 3);
    SetLumHostKind(LumHostKind::kClient);
    ClearGrassTypes();
    EXPECT_EQ(GetGrassTypes().Num(), 0);
    EXPECT_FALSE(IsGrassEnabled(1));
}

// --- faces

struct FaceCase {
    const char* m_pName;
    std::vector<Vector> m_corners;
    int16_t m_aIndices[3];
    float m_fDensity;
    int32_t m_nBlades;
};

void PrintTo(const FaceCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class GrassFaceTest : public GrassTest, public ::testing::WithParamInterface<FaceCase> {};

// A right triangle with legs 4 and 5 has area 10.
TEST_P(GrassFaceTest, AFaceGetsItsAreaTimesTheDensityInBlades)
{
    const FaceCase& r_case = GetParam();
    SetType(1, r_case.m_fDensity);
    Ground l_ground(r_case.m_corners, {{{r_case.m_aIndices[0], r_case.m_aIndices[1], r_case.m_aIndices[2]}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    ASSERT_EQ(l_bin.m_lists.Num(), 1);
    const CLumTriangleList& r_list = *l_bin.m_lists[0];
    EXPECT_EQ(r_list.m_nTotal, r_case.m_nBlades);
    EXPECT_EQ(r_list.m_faces.Num(), r_case.m_nBlades > 0 ? 1 : 0);
    EXPECT_EQ(r_list.m_faceVertices.Num(), r_case.m_nBlades > 0 ? 9 : 0);
    if (r_case.m_nBlades == 0) {
        // Nothing was added, so the bounds are still empty.
        EXPECT_EQ(l_bin.m_vBoundsMin, (Vector{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(l_bin.m_vBoundsMax, (Vector{0.0f, 0.0f, 0.0f}));
    }
}

const std::vector<Vector> kAreaTen = {{0, 0, 0}, {4, 0, 0}, {0, 5, 0}};

const FaceCase kFaceCases[] = {
    {"HalfABladeASquareUnitGivesFive", kAreaTen, {0, 1, 2}, 0.5f, 5},
    {"TheWindingDoesNotMatter", kAreaTen, {0, 2, 1}, 0.5f, 5},
    {"BelowOneBladeTheFaceIsNotStored", kAreaTen, {0, 1, 2}, 0.05f, 0},
    {"TheCountIsTruncated", kAreaTen, {0, 1, 2}, 0.39f, 3},
    {"ANegativeDensityGivesNone", kAreaTen, {0, 1, 2}, -0.5f, 0},
    {"ADegenerateFaceGivesNone", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, {0, 1, 2}, 100.0f, 0},
    {"ACornerBeyondTheMeshIsRefused", kAreaTen, {0, 1, 3}, 0.5f, 0},
    {"ANegativeCornerIsRefused", kAreaTen, {-1, 1, 2}, 0.5f, 0},
    {"AFaceTooLargeForTheBuffersIsRefused", {{0, 0, 0}, {1e6f, 0, 0}, {0, 1e6f, 0}}, {0, 1, 2}, 1e3f, 0},
};

INSTANTIATE_TEST_SUITE_P(Faces, GrassFaceTest, ::testing::ValuesIn(kFaceCases),
                         [](const ::testing::TestParamInfo<FaceCase>& a_info) { return a_info.param.m_pName; });

TEST_F(GrassTest, ABinKeepsAListPerTypeAndBoundsAroundAllItsFaces)
{
    // Corners far from the origin: the bounds must not keep the zero they start from.
    Ground l_ground({{100, 200, 5}, {104, 200, 5}, {100, 205, 6}, {90, 210, 4}, {0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}},
                    {{{4, 5, 6}, 1}, {{0, 1, 2}, 1}, {{1, 2, 3}, 2}, {{0, 2, 3}, 1}});
    // The part turns the mesh a quarter about z and moves it: w = p + q v.
    const float l_fHalf = kPi / 4.0f;
    l_ground.m_pPart->m_orientation = Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
    l_ground.m_pPart->m_position = Vector{1.0f, 2.0f, 3.0f};
    CLumTriangleBin l_bin;
    for (int32_t f = 0; f < 4; ++f) {
        l_ground.AddTo(l_bin, f);
    }
    ASSERT_EQ(l_bin.m_lists.Num(), 2);
    const CLumTriangleList& r_first = *l_bin.m_lists[0];
    const CLumTriangleList& r_second = *l_bin.m_lists[1];
    EXPECT_EQ(r_first.m_nGrassType, 1);
    EXPECT_EQ(r_second.m_nGrassType, 2);
    // Each list holds a handle on its type's texture; type 2 names none.
    ASSERT_NE(r_first.m_texture.Get(), nullptr);
    EXPECT_STREQ(r_first.m_texture->GetName(), "grass_tuft");
    EXPECT_EQ(r_second.m_texture.Get(), nullptr);
    // The tiny face 0 got no blade; faces 1 and 3 went to type 1, face 2 to type 2.
    ASSERT_EQ(r_first.m_faces.Num(), 2);
    EXPECT_EQ(r_first.m_faces[0], l_ground.FaceAt(1));
    EXPECT_EQ(r_first.m_faces[1], l_ground.FaceAt(3));
    EXPECT_EQ(r_first.m_parts[1], l_ground.m_pPart.get());
    EXPECT_EQ(r_second.m_faces.Num(), 1);
    const Vector l_w0{1.0f - 200.0f, 2.0f + 100.0f, 8.0f};
    ExpectNear({r_first.m_faceVertices[0], r_first.m_faceVertices[1], r_first.m_faceVertices[2]}, l_w0, "w0", 1e-4f);
    ExpectNear({r_first.m_faceVertices[6], r_first.m_faceVertices[7], r_first.m_faceVertices[8]},
               {1.0f - 205.0f, 2.0f + 100.0f, 9.0f}, "w2", 1e-4f);
    EXPECT_EQ(r_first.m_bladeCounts[0], 5);
    EXPECT_EQ(r_first.m_nTotal, r_first.m_bladeCounts[0] + r_first.m_bladeCounts[1]);

    ExpectNear(l_bin.m_vBoundsMin, {1.0f - 210.0f, 2.0f + 90.0f, 7.0f}, "minimum", 1e-4f);
    ExpectNear(l_bin.m_vBoundsMax, {1.0f - 200.0f, 2.0f + 104.0f, 9.0f}, "maximum", 1e-4f);
    ExpectNear(l_bin.m_vCentre, (l_bin.m_vBoundsMin + l_bin.m_vBoundsMax) * 0.5f, "centre");
    l_bin.ComputeBoundingSphere();
    EXPECT_NEAR(l_bin.m_fRadius, (l_bin.m_vBoundsMax - l_bin.m_vBoundsMin).Magnitude() / 2.0f, 1e-4f);
    EXPECT_NEAR(l_bin.m_fRadius, std::sqrt(10.0f * 10.0f + 14.0f * 14.0f + 2.0f * 2.0f) / 2.0f, 1e-4f);
}

// --- blades

TEST_F(GrassTest, BladesStandOnTheirFaceTurnedAboutTheVertical)
{
    SetType(1, 4.0f);
    Ground l_ground({{10, 20, 2}, {14, 20, 2}, {10, 25, 2}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    CLumTriangleList& r_list = *l_bin.m_lists[0];
    ASSERT_EQ(r_list.m_nTotal, 40);
    ASSERT_TRUE(r_list.Build());
    EXPECT_TRUE(r_list.m_bBuilt);
    EXPECT_EQ(RequestPool().GetSize(r_list.m_nPositions), 40 * 48);
    EXPECT_EQ(RequestPool().GetSize(r_list.m_nNormals), 40 * 48);
    EXPECT_EQ(RequestPool().GetSize(r_list.m_nTexCoords), 40 * 48);
    EXPECT_EQ(RequestPool().GetSize(r_list.m_nColours), 40 * 16);
    ASSERT_NE(r_list.m_pIndices, nullptr);
    EXPECT_EQ(r_list.m_pIndices[0], 0);
    EXPECT_EQ(r_list.m_pIndices[159], 159);

    std::vector<float> l_angles;
    for (int32_t b = 0; b < r_list.m_nTotal; ++b) {
        SCOPED_TRACE("blade " + std::to_string(b));
        const Blade l_blade = ReadBlade(r_list, b);
        const Vector& b0 = l_blade.m_aPositions[0];
        const Vector& b1 = l_blade.m_aPositions[1];
        const Vector& t2 = l_blade.m_aPositions[2];
        const Vector& t3 = l_blade.m_aPositions[3];
        const Vector l_base = (b0 + b1) * 0.5f;
        // The base stands on the face, its middle inside it; the blade is as wide as it is high.
        EXPECT_NEAR(b0.z, 2.0f, 1e-6f);
        EXPECT_EQ(b1.z, b0.z);
        EXPECT_GE(l_base.x, 10.0f - 1e-4f);
        EXPECT_GE(l_base.y, 20.0f - 1e-4f);
        EXPECT_LE((l_base.x - 10.0f) / 4.0f + (l_base.y - 20.0f) / 5.0f, 1.0f + 1e-4f);
        EXPECT_NEAR((b1 - b0).Magnitude(), 2.0f, 1e-5f);
        // The top is the base scaled about the blade's point, 0.8 to 1.2 times.
        const float l_fScale = (t2.z - b0.z) / 2.0f;
        EXPECT_GE(l_fScale, 0.8f - 1e-5f);
        EXPECT_LE(l_fScale, 1.2f + 1e-5f);
        EXPECT_EQ(t3.z, t2.z);
        ExpectNear(t2 - l_base, (b1 - l_base) * l_fScale + Vector{0.0f, 0.0f, t2.z - b0.z}, "top right", 1e-4f);
        ExpectNear(t3 - l_base, (b0 - l_base) * l_fScale + Vector{0.0f, 0.0f, t3.z - b0.z}, "top left", 1e-4f);
        l_angles.push_back(std::atan2(b1.y - b0.y, b1.x - b0.x));
        // One quadrant of the atlas, corners in vertex order; the face's normal; black, opaque.
        const float qs = l_blade.m_aTexCoords[0];
        const float qt = l_blade.m_aTexCoords[1];
        EXPECT_TRUE((qs == 0.0f || qs == 0.5f) && (qt == 0.0f || qt == 0.5f));
        const float l_aExpected[8] = {qs, qt, qs + 0.5f, qt, qs + 0.5f, qt + 0.5f, qs, qt + 0.5f};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(l_blade.m_aTexCoords[i], l_aExpected[i]) << i;
        }
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(l_blade.m_aNormals[v], (Vector{0.0f, 0.0f, 1.0f}));
            EXPECT_EQ(l_blade.m_aColours[v * 4 + 0], 0);
            EXPECT_EQ(l_blade.m_aColours[v * 4 + 3], 255);
        }
    }
    // The blades face every way, not one.
    std::sort(l_angles.begin(), l_angles.end());
    EXPECT_GT(l_angles.back() - l_angles.front(), kPi);
}

// The draws of one blade taken apart: three barycentric draws, the turn, the quadrant, the height.
TEST_F(GrassTest, OneBladeFromKnownDraws)
{
    SetType(1, 1.0f / 16.0f);
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, {{{0, 1, 2}, 1}});
    l_ground.SetColours({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    CLumTriangleList& r_list = *l_bin.m_lists[0];
    ASSERT_EQ(r_list.m_nTotal, 1);
    // Shares 0.5, 0.25, 0.25 (the point (1, 2, 0)); a quarter turn; u 0.3 passes quadrant 0 and
    // lands in 1; height 1.1.
    ScriptedRand l_draws({5000, 2500, 2500, 2500, 3000, 7500});
    qdv::SetCrtRandSource(&l_draws);
    ASSERT_TRUE(r_list.Build());
    qdv::SetCrtRandSource(nullptr);
    const Blade l_blade = ReadBlade(r_list, 0);
    ExpectNear(l_blade.m_aPositions[0], {1.0f, 1.0f, 0.0f}, "base left");
    ExpectNear(l_blade.m_aPositions[1], {1.0f, 3.0f, 0.0f}, "base right");
    ExpectNear(l_blade.m_aPositions[2], {1.0f, 3.1f, 2.2f}, "top right");
    ExpectNear(l_blade.m_aPositions[3], {1.0f, 0.9f, 2.2f}, "top left");
    const float l_aTexCoords[8] = {0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(l_blade.m_aTexCoords[i], l_aTexCoords[i]) << i;
    }
    // Each byte is the corners' bytes weighted by the shares, truncated.
    const uint8_t l_aColour[4] = {127, 63, 63, 191};
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(l_blade.m_aColours[v * 4 + k], l_aColour[k]) << v << " " << k;
        }
    }
    r_list.ReleaseBuffers();

    // Three zero shares would put the blade at the world's origin; it stands at the face's centre.
    ScriptedRand l_zeros({0, 0, 0, 0, 0, 5000});
    qdv::SetCrtRandSource(&l_zeros);
    ASSERT_TRUE(r_list.Build());
    qdv::SetCrtRandSource(nullptr);
    const Blade l_centred = ReadBlade(r_list, 0);
    ExpectNear((l_centred.m_aPositions[0] + l_centred.m_aPositions[1]) * 0.5f, {4.0f / 3.0f, 8.0f / 3.0f, 0.0f},
               "centre");
    ExpectNear(l_centred.m_aPositions[3], l_centred.m_aPositions[0] + Vector{0.0f, 0.0f, 2.0f}, "upright");
}

struct QuadrantCase {
    const char* m_pName;
    float m_aChances[4];
    int m_nDraw;
    int m_nQuadrant;
};

void PrintTo(const QuadrantCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class GrassQuadrantTest : public GrassTest, public ::testing::WithParamInterface<QuadrantCase> {};

TEST_P(GrassQuadrantTest, TheDrawPassesTheChancesInOrder)
{
    const QuadrantCase& r_case = GetParam();
    SetType(1, 1.0f / 16.0f, "grass_tuft", r_case.m_aChances);
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    ScriptedRand l_draws({5000, 2500, 2500, 0, r_case.m_nDraw, 5000});
    qdv::SetCrtRandSource(&l_draws);
    ASSERT_TRUE(l_bin.m_lists[0]->Build());
    qdv::SetCrtRandSource(nullptr);
    const Blade l_blade = ReadBlade(*l_bin.m_lists[0], 0);
    const int l_nQuadrant = (l_blade.m_aTexCoords[0] == 0.5f ? 1 : 0) + (l_blade.m_aTexCoords[1] == 0.5f ? 2 : 0);
    EXPECT_EQ(l_nQuadrant, r_case.m_nQuadrant);
}

const QuadrantCase kQuadrantCases[] = {
    {"BelowTheFirstChance", {0.7f, 0.1f, 0.1f, 0.1f}, 6999, 0},
    {"PastTheFirstChance", {0.7f, 0.1f, 0.1f, 0.1f}, 7000, 1},
    {"IntoTheLastChance", {0.7f, 0.1f, 0.1f, 0.1f}, 9999, 3},
    {"AZeroChanceIsSkipped", {0.5f, 0.0f, 0.5f, 0.0f}, 5000, 2},
    // With no chance at all nothing qualifies and quadrant 0 takes the blade.
    {"WithoutChancesQuadrantZero", {0.0f, 0.0f, 0.0f, 0.0f}, 9999, 0},
    {"NormalisedChances", {2.0f, 2.0f, 0.0f, 0.0f}, 5000, 1},
};

INSTANTIATE_TEST_SUITE_P(Chances, GrassQuadrantTest, ::testing::ValuesIn(kQuadrantCases),
                         [](const ::testing::TestParamInfo<QuadrantCase>& a_info) { return a_info.param.m_pName; });

TEST_F(GrassTest, AboutSeventyPercentOfTheBladesTakeAQuadrantOfChanceSeventyPercent)
{
    const float l_aChances[4] = {0.7f, 0.1f, 0.1f, 0.1f};
    SetType(1, 200.0f, "grass_tuft", l_aChances);
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    CLumTriangleList& r_list = *l_bin.m_lists[0];
    ASSERT_EQ(r_list.m_nTotal, 2000);
    ASSERT_TRUE(r_list.Build());
    int l_aCounts[4] = {0, 0, 0, 0};
    for (int32_t b = 0; b < r_list.m_nTotal; ++b) {
        const Blade l_blade = ReadBlade(r_list, b);
        ++l_aCounts[(l_blade.m_aTexCoords[0] == 0.5f ? 1 : 0) + (l_blade.m_aTexCoords[1] == 0.5f ? 2 : 0)];
    }
    EXPECT_NEAR(l_aCounts[0], 1400, 100);
    for (int q = 1; q < 4; ++q) {
        EXPECT_NEAR(l_aCounts[q], 200, 60) << q;
    }
}

// The generator is seeded from the face's corners: the same face always grows the same blades,
// wherever it stands in its list, after a rebuild and whatever drew from the generator before.
TEST_F(GrassTest, AFaceAlwaysGrowsTheSameBlades)
{
    Ground l_ground({{3.5f, 0.25f, 0}, {7.5f, 0.25f, 0}, {3.5f, 5.25f, 0}, {20, 20, 0}, {24, 20, 0}, {20, 25, 0}},
                    {{{0, 1, 2}, 1}, {{3, 4, 5}, 1}});
    CLumTriangleBin l_alone;
    l_ground.AddTo(l_alone, 0);
    CLumTriangleBin l_second;
    l_ground.AddTo(l_second, 1);
    l_ground.AddTo(l_second, 0);
    qdv::CrtSrand(1);
    l_alone.BuildAll();
    qdv::CrtSrand(777);
    l_second.BuildAll();
    const CLumTriangleList& r_alone = *l_alone.m_lists[0];
    const CLumTriangleList& r_second = *l_second.m_lists[0];
    ASSERT_EQ(r_alone.m_nTotal, 5);
    ASSERT_EQ(r_second.m_nTotal, 10);
    const std::vector<uint8_t> l_first = BufferBytes(r_alone);
    for (int32_t b = 0; b < 5; ++b) {
        const Blade l_one = ReadBlade(r_alone, b);
        const Blade l_other = ReadBlade(r_second, 5 + b);
        EXPECT_EQ(std::memcmp(&l_one, &l_other, sizeof(Blade)), 0) << b;
    }
    // The bins were built, so a rebuild makes them again: the same bytes.
    qdv::CrtSrand(4242);
    l_alone.RebuildBuilt();
    EXPECT_TRUE(r_alone.m_bBuilt);
    EXPECT_EQ(BufferBytes(r_alone), l_first);
    // A bin that was never built is not built by a rebuild.
    CLumTriangleBin l_unbuilt;
    l_ground.AddTo(l_unbuilt, 0);
    l_unbuilt.RebuildBuilt();
    EXPECT_FALSE(l_unbuilt.m_lists[0]->m_bBuilt);

    // After building, the generator runs on from the tick count.
    const int l_nAfterBuild = qdv::CrtRand();
    qdv::CrtSrand(m_clock.TickCount());
    EXPECT_EQ(l_nAfterBuild, qdv::CrtRand());
}

// The seed is trunc(w0.x + w1.y + w2.z): a face moved by a quarter in x keeps it (3.5 + 0.1 + 0
// and 3.75 + 0.1 + 0 both truncate to 3) and grows the same blades moved with it; a face moved by
// one more has another seed.
TEST_F(GrassTest, TheSeedComesFromTheFirstCornersXTheSecondsYAndTheThirdsZ)
{
    Ground l_ground({{3.5f, 0.1f, 0}, {7.5f, 0.1f, 0}, {3.5f, 5.1f, 0}, {3.75f, 0.1f, 0}, {7.75f, 0.1f, 0},
                     {3.75f, 5.1f, 0}, {4.5f, 0.1f, 0}, {8.5f, 0.1f, 0}, {4.5f, 5.1f, 0}},
                    {{{0, 1, 2}, 1}, {{3, 4, 5}, 2}, {{6, 7, 8}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    l_ground.AddTo(l_bin, 1);
    CLumTriangleBin l_moved;
    l_ground.AddTo(l_moved, 2);
    l_bin.BuildAll();
    l_moved.BuildAll();
    const CLumTriangleList& r_base = *l_bin.m_lists[0];
    const CLumTriangleList& r_quarter = *l_bin.m_lists[1];
    const CLumTriangleList& r_one = *l_moved.m_lists[0];
    int32_t l_nDiffering = 0;
    for (int32_t b = 0; b < r_base.m_nTotal; ++b) {
        const Blade l_base = ReadBlade(r_base, b);
        const Blade l_quarter = ReadBlade(r_quarter, b);
        const Blade l_one = ReadBlade(r_one, b);
        for (int v = 0; v < 4; ++v) {
            ExpectNear(l_quarter.m_aPositions[v], l_base.m_aPositions[v] + Vector{0.25f, 0.0f, 0.0f}, "quarter");
        }
        const Vector l_shift = l_one.m_aPositions[0] - l_base.m_aPositions[0];
        if (std::fabs(l_shift.x - 1.0f) > 1e-3f || std::fabs(l_shift.y) > 1e-3f) {
            ++l_nDiffering;
        }
    }
    EXPECT_EQ(l_nDiffering, r_base.m_nTotal);
}

TEST_F(GrassTest, ReleasedBuffersGoBackToThePool)
{
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {{{0, 1, 2}, 1}, {{0, 1, 2}, 2}});
    const int32_t l_nBefore = RequestPool().LiveRequests();
    {
        CLumTriangleBin l_bin;
        l_ground.AddTo(l_bin, 0);
        l_ground.AddTo(l_bin, 1);
        l_bin.BuildAll();
        EXPECT_EQ(RequestPool().LiveRequests(), l_nBefore + 8);
        l_bin.BuildAll();
        EXPECT_EQ(RequestPool().LiveRequests(), l_nBefore + 8);
        l_bin.ReleaseAll();
        EXPECT_EQ(RequestPool().LiveRequests(), l_nBefore);
        for (int32_t i = 0; i < 2; ++i) {
            const CLumTriangleList& r_list = *l_bin.m_lists[i];
            EXPECT_FALSE(r_list.m_bBuilt);
            EXPECT_EQ(r_list.m_nPositions, kNoRequest);
            EXPECT_EQ(r_list.m_nColours, kNoRequest);
            EXPECT_EQ(r_list.m_pIndices, nullptr);
        }
        l_bin.BuildAll();
    }
    // The bin died built: its lists took their buffers and texture handles with them.
    EXPECT_EQ(RequestPool().LiveRequests(), l_nBefore);
}

// A list keeps the index of its type: a client that empties the types leaves lists that neither
// build nor draw.
TEST_F(GrassTest, AListWhoseTypeIsGoneDoesNothing)
{
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    ClearGrassTypes();
    EXPECT_FALSE(l_bin.m_lists[0]->Build());
    qdv::test::GLRecorder l_recorder;
    l_bin.DrawType(1);
    EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
    l_ground.AddTo(l_bin, 0);
    EXPECT_EQ(l_bin.m_lists[0]->m_nTotal, 5);
}

// --- swaying

struct SwayCase {
    const char* m_pName;
    int64_t m_nFrameMilliseconds;
    Vector m_wind;
    bool m_bBlast;
    float m_fTimeStep;
    float m_fWindScale;
};

void PrintTo(const SwayCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class GrassSwayTest : public GrassTest, public ::testing::WithParamInterface<SwayCase> {
protected:
    // The frame time becomes exactly the given milliseconds.
    void SetFrameTime(int64_t a_nMilliseconds)
    {
        UpdateEngineClock();
        m_clock.m_nValue += a_nMilliseconds * 1000;
        UpdateEngineClock();
    }
};

// Two blades from known draws, upright and along x: the first at (1, 2, 0), the second at
// (3.2, 0.8, 0), in other gust cells.
constexpr int kTwoBlades[] = {5000, 2500, 2500, 0, 0, 5000, 1000, 8000, 1000, 0, 0, 5000};

// The tops move by frame time x height x ((base - top) + (wind + blast) / 2), x and y only; the
// wind is read at the middle of the base, scaled down to a length of 5.
TEST_P(GrassSwayTest, TheTopsLeanWithTheWindAndSpringBack)
{
    const SwayCase& r_case = GetParam();
    SetType(1, 2.0f / 16.0f);
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    ScriptedRand l_draws({std::begin(kTwoBlades), std::end(kTwoBlades)});
    qdv::SetCrtRandSource(&l_draws);
    l_bin.BuildAll();
    qdv::SetCrtRandSource(nullptr);
    CLumTriangleList& r_list = *l_bin.m_lists[0];
    ASSERT_EQ(r_list.m_nTotal, 2);
    WindManager l_wind;
    l_wind.SetVariation(0.0f, 0.0f);
    l_wind.SetWind(r_case.m_wind.x, r_case.m_wind.y, r_case.m_wind.z);
    if (r_case.m_bBlast) {
        l_wind.AddPointSource(1.0f, -2.0f, 0.0f, 10.0f, 1.0f, 5.0f);
    }
    SetFrameTime(r_case.m_nFrameMilliseconds);

    // Twice: the second sway starts from the tops the first one left.
    for (int l_nSway = 0; l_nSway < 2; ++l_nSway) {
        std::vector<Blade> l_before;
        for (int32_t b = 0; b < 2; ++b) {
            l_before.push_back(ReadBlade(r_list, b));
        }
        l_bin.AnimateAll(&l_wind);
        for (int32_t b = 0; b < 2; ++b) {
            SCOPED_TRACE("sway " + std::to_string(l_nSway) + " blade " + std::to_string(b));
            const Blade& r_was = l_before[b];
            const Blade l_now = ReadBlade(r_list, b);
            const Vector& b0 = r_was.m_aPositions[0];
            const Vector& b1 = r_was.m_aPositions[1];
            const Vector& t3 = r_was.m_aPositions[3];
            const Vector m{(b0.x + b1.x) / 2.0f, (b0.y + b1.y) / 2.0f, b0.z};
            const Vector l_push = l_wind.GetFieldWindAt(m, 1.0f) * r_case.m_fWindScale + l_wind.GetPointSourceWindAt(m);
            const float l_fFactor = r_case.m_fTimeStep * 2.0f;
            const Vector l_top{t3.x + l_fFactor * ((b0.x - t3.x) + l_push.x / 2.0f),
                               t3.y + l_fFactor * ((b0.y - t3.y) + l_push.y / 2.0f), t3.z};
            ExpectNear(l_now.m_aPositions[3], l_top, "top left");
            ExpectNear(l_now.m_aPositions[2], b1 + (l_top - b0), "top right");
            EXPECT_EQ(l_now.m_aPositions[2].z, r_was.m_aPositions[2].z);
            EXPECT_EQ(l_now.m_aPositions[0], b0);
            EXPECT_EQ(l_now.m_aPositions[1], b1);
            EXPECT_EQ(std::memcmp(l_now.m_aNormals, r_was.m_aNormals, sizeof(l_now.m_aNormals)), 0);
        }
    }
}

const SwayCase kSwayCases[] = {
    {"AFrameOfFiftyMilliseconds", 50, {2.0f, 1.0f, 0.0f}, true, 0.05f, 1.0f},
    {"ALongFrameCountsATenth", 5000, {2.0f, 1.0f, 0.0f}, false, 0.1f, 1.0f},
    {"AWindOfFiveIsNotScaled", 50, {3.0f, 4.0f, 0.0f}, false, 0.05f, 1.0f},
    {"AGaleIsScaledToFive", 50, {6.0f, 8.0f, 0.0f}, true, 0.05f, 0.5f},
    {"StillAirLeavesTheBlast", 20, {0.0f, 0.0f, 0.0f}, true, 0.02f, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Winds, GrassSwayTest, ::testing::ValuesIn(kSwayCases),
                         [](const ::testing::TestParamInfo<SwayCase>& a_info) { return a_info.param.m_pName; });

// In still air an upright blade of its full height stays as it is; a list that is not built, or no
// wind manager, sways nothing.
TEST_F(GrassSwayTest, NothingSwaysWithoutWindOrBlades)
{
    SetType(1, 2.0f / 16.0f);
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    WindManager l_wind;
    SetFrameTime(50);
    l_bin.AnimateAll(&l_wind);
    EXPECT_EQ(l_bin.m_lists[0]->m_nPositions, kNoRequest);
    ScriptedRand l_draws({std::begin(kTwoBlades), std::end(kTwoBlades)});
    qdv::SetCrtRandSource(&l_draws);
    l_bin.BuildAll();
    qdv::SetCrtRandSource(nullptr);
    const std::vector<uint8_t> l_built = BufferBytes(*l_bin.m_lists[0]);
    l_bin.AnimateAll(nullptr);
    l_bin.AnimateAll(&l_wind);
    EXPECT_EQ(BufferBytes(*l_bin.m_lists[0]), l_built);
}

// The game client's simple wind takes the field wind once, at the first blade, for all of them;
// the blasts still push each blade where it stands. The module editor cannot switch it on.
TEST_F(GrassSwayTest, SimpleWindTakesTheFirstBladesWindForAll)
{
    SetType(1, 2.0f / 16.0f);
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, {{{0, 1, 2}, 1}});
    WindManager l_wind;
    l_wind.SetVariation(0.0f, 0.0f);
    l_wind.SetWind(2.0f, 1.0f, 0.0f);
    l_wind.AddPointSource(1.0f, -2.0f, 0.0f, 10.0f, 1.0f, 5.0f);
    const Vector l_first{1.0f, 2.0f, 0.0f};
    const Vector l_second{3.2f, 0.8f, 0.0f};
    ASSERT_NE(l_wind.GetFieldWindAt(l_first, 1.0f), l_wind.GetFieldWindAt(l_second, 1.0f));
    SetFrameTime(50);

    // The top of the second blade after one sway, from each way of taking the wind.
    const auto l_sway = [&](bool a_bClient, bool a_bSimple) {
        SetLumHostKind(a_bClient ? LumHostKind::kClient : LumHostKind::kEditor);
        SetSimpleGrassWind(a_bSimple);
        CLumTriangleBin l_bin;
        l_ground.AddTo(l_bin, 0);
        ScriptedRand l_draws({std::begin(kTwoBlades), std::end(kTwoBlades)});
        qdv::SetCrtRandSource(&l_draws);
        l_bin.BuildAll();
        qdv::SetCrtRandSource(nullptr);
        l_bin.AnimateAll(&l_wind);
        const Vector l_top = ReadBlade(*l_bin.m_lists[0], 1).m_aPositions[3];
        SetLumHostKind(LumHostKind::kClient);
        SetSimpleGrassWind(false);
        return l_top;
    };
    // Blade 2 stands upright from (2.2, 0.8) to (4.2, 0.8); its top left starts over (2.2, 0.8).
    const auto l_expected = [&](const Vector& a_wind) {
        const Vector l_push = a_wind + l_wind.GetPointSourceWindAt(l_second);
        return Vector{2.2f + 0.1f * l_push.x / 2.0f, 0.8f + 0.1f * l_push.y / 2.0f, 2.0f};
    };
    ExpectNear(l_sway(true, false), l_expected(l_wind.GetFieldWindAt(l_second, 1.0f)), "per blade");
    ExpectNear(l_sway(true, true), l_expected(l_wind.GetFieldWindAt(l_first, 1.0f)), "simple");
    ExpectNear(l_sway(false, true), l_expected(l_wind.GetFieldWindAt(l_second, 1.0f)), "editor");
    EXPECT_FALSE(IsSimpleGrassWind());
}

// --- drawing

struct FadeCase {
    const char* m_pName;
    float m_fDistance;
    float m_fAlpha;
};

void PrintTo(const FadeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

// Material colours as they reach the driver.
class GrassMaterialTest : public GrassTest {
protected:
    void SetUp() override
    {
        GrassTest::SetUp();
        m_savedMaterial = qdv::gl::DriverDispatch().glMaterialfv;
        qdv::gl::DriverDispatch().glMaterialfv = &CaptureMaterial;
        g_materials.clear();
    }
    void TearDown() override
    {
        qdv::gl::DriverDispatch().glMaterialfv = m_savedMaterial;
        GrassTest::TearDown();
    }

    decltype(qdv::gl::Dispatch::glMaterialfv) m_savedMaterial = nullptr;
};

class GrassFadeTest : public GrassMaterialTest, public ::testing::WithParamInterface<FadeCase> {};

// Two faces of type 1 and one of type 2; only the lists of the drawn type draw.
TEST_P(GrassFadeTest, TheBinFadesOutWithItsSquaredDistance)
{
    const FadeCase& r_case = GetParam();
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {{{0, 1, 2}, 1}, {{0, 1, 2}, 2}, {{0, 2, 1}, 1}});
    CLumTriangleBin l_bin;
    for (int32_t f = 0; f < 3; ++f) {
        l_ground.AddTo(l_bin, f);
    }
    l_bin.BuildAll();
    l_bin.SetDistance(r_case.m_fDistance);
    SetLumHostKind(LumHostKind::kEditor);
    qdv::test::GLRecorder l_recorder;
    l_bin.DrawType(1, 400.0f);
    const std::vector<qdv::test::GLCall> l_draws = l_recorder.CallsOf("glDrawArrays");
    if (r_case.m_fAlpha == 0.0f) {
        EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
        EXPECT_EQ(GetDrawnBladeCount(), 0);
        return;
    }
    ASSERT_EQ(g_materials.size(), 2u);
    EXPECT_EQ(g_materials[0].m_nFace, static_cast<GLenum>(GL_FRONT));
    EXPECT_EQ(g_materials[0].m_nName, static_cast<GLenum>(GL_AMBIENT));
    EXPECT_EQ(g_materials[0].m_values, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(g_materials[1].m_nName, static_cast<GLenum>(GL_DIFFUSE));
    EXPECT_EQ(g_materials[1].m_values[0], 0.4f);
    EXPECT_EQ(g_materials[1].m_values[2], 0.2f);
    EXPECT_NEAR(g_materials[1].m_values[3], r_case.m_fAlpha, 1e-6f);
    ASSERT_EQ(l_draws.size(), 1u);
    EXPECT_EQ(l_draws[0].m_args, (std::vector<double>{GL_QUADS, 0, 40}));
    EXPECT_EQ(l_recorder.CallsOf("glBindTexture").size(), 1u);
    EXPECT_EQ(GetDrawnBladeCount(), 10);
}

const FadeCase kFadeCases[] = {
    {"NearIsFull", 100.0f, 1.0f},
    {"TheNearLimitIsStillFull", 225.0f, 1.0f},
    {"HalfwayIsFaded", 500.0f, 1.0f - 275.0f / 675.0f},
    {"JustBeforeTheFarLimit", 899.0f, 1.0f / 675.0f},
    {"TheFarLimitIsSkipped", 900.0f, 0.0f},
    {"BeyondIsSkipped", 5000.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Distances, GrassFadeTest, ::testing::ValuesIn(kFadeCases),
                         [](const ::testing::TestParamInfo<FadeCase>& a_info) { return a_info.param.m_pName; });

// The game client fades out at the range it passes and keeps that range; a bin without lists
// keeps nothing.
TEST_F(GrassMaterialTest, TheClientFadesOutAtItsOwnRange)
{
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {{{0, 1, 2}, 2}});
    CLumTriangleBin l_empty;
    l_empty.DrawType(2, 300.0f);
    EXPECT_EQ(GetGrassRange(), kGrassFadeFarSquared);
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    l_bin.BuildAll();
    l_bin.SetDistance(300.0f);
    qdv::test::GLRecorder l_recorder;
    l_bin.DrawType(2, 400.0f);
    EXPECT_EQ(GetGrassRange(), 400.0f);
    ASSERT_EQ(g_materials.size(), 2u);
    EXPECT_NEAR(g_materials[1].m_values[3], 1.0f - 75.0f / 175.0f, 1e-6f);
    // Type 2 has no texture name, so no handle: it binds name 0.
    const std::vector<qdv::test::GLCall> l_binds = l_recorder.CallsOf("glBindTexture");
    ASSERT_EQ(l_binds.size(), 1u);
    EXPECT_EQ(l_binds[0].m_args[1], 0.0);
    l_bin.SetDistance(400.0f);
    g_materials.clear();
    l_bin.DrawType(2, 400.0f);
    EXPECT_TRUE(g_materials.empty());
}

TEST_F(GrassTest, AListDrawsOnlyWhenBuilt)
{
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {{{0, 1, 2}, 1}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    qdv::test::GLRecorder l_recorder;
    l_bin.m_lists[0]->Draw();
    EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
    l_bin.BuildAll();
    l_bin.m_lists[0]->Draw();
    EXPECT_EQ(l_recorder.CallsOf("glDrawArrays").size(), 1u);
    EXPECT_EQ(GetDrawnBladeCount(), 5);
    ResetDrawnBladeCount();
    EXPECT_EQ(GetDrawnBladeCount(), 0);
}

// One blade drawn for real: turned by 0, upright in the x-z plane from (1, 0) to (3, 2), black
// from its colour array, seen along +y on white.
TEST_F(GrassTest, ABladeDrawsAsAnUprightQuad)
{
    constexpr int kSize = 16;
    qdv::test::OffscreenGL l_context(kSize, kSize);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    SetType(2, 1.0f / 16.0f, "");
    Ground l_ground({{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, {{{0, 1, 2}, 2}});
    CLumTriangleBin l_bin;
    l_ground.AddTo(l_bin, 0);
    // Shares 0.5, 0.5, 0 (the point (2, 0, 0)); no turn; the type's full height, 2.
    ScriptedRand l_draws({5000, 5000, 0, 0, 0, 5000});
    qdv::SetCrtRandSource(&l_draws);
    l_bin.BuildAll();
    qdv::SetCrtRandSource(nullptr);

    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glViewport(0, 0, kSize, kSize);
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glLoadIdentity();
    r_gl.glOrtho(0.0, 4.0, 0.0, 4.0, -10.0, 10.0);
    r_gl.glMatrixMode(GL_MODELVIEW);
    r_gl.glLoadIdentity();
    // World z becomes the screen's up.
    r_gl.glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_CULL_FACE);
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    r_gl.glClear(GL_COLOR_BUFFER_BIT);
    for (GLenum l_nArray : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
        r_gl.glEnableClientState(l_nArray);
    }
    l_bin.SetDistance(0.0f);
    l_bin.DrawType(2);
    r_gl.glFinish();
    for (GLenum l_nArray : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY}) {
        r_gl.glDisableClientState(l_nArray);
    }

    // The quad covers pixel columns 4 to 11 and the bottom 8 rows (rows 8 to 15 from the top).
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool l_bInside = x >= 4 && x < 12 && y >= 8;
            const bool l_bEdge = x == 3 || x == 4 || x == 11 || x == 12 || y == 7 || y == 8;
            if (l_bEdge) {
                continue;
            }
            EXPECT_EQ(l_context.Pixel(x, y), l_bInside ? 0x000000FFu : 0xFFFFFFFFu) << x << ", " << y;
        }
    }
}

}  // namespace grass_test
