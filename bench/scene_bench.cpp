// Frames per second of the scene graph drawing offscreen on the software rasterizer (EGL
// surfaceless, llvmpipe here), a fixed 1024 x 768 frame finished with glFinish, against a minimal GL
// loop of our own that draws the same triangles with the same GL textures from plain client arrays
// in world space, grouped by texture, with its state set once: no scene graph, no per-object
// matrices, no materials, no lighting.
//
//   BM_TexturedScene     300 textured objects (subdivided boxes, eight textures, 192 triangles
//                        each) through Camera::Render and Scene::Render
//   BM_AnimatedScene/0   120 keyed models (a mesh on a turning node) and 120 skinned models (a
//                        two-bone strip bending), updated by the frame time and drawn, skins
//                        blended on the CPU
//   BM_AnimatedScene/1   the same with program skinning (bone rows in a vertex program)
//   BM_DemoYard          the demo yard: the demo installation built from data/demo, the yard laid
//                        out from its area file into an area partition, baked by one static light
//                        and drawn by the partitioned frame; the minimal loop draws the baked
//                        triangles with their vertex colours, untextured
//
// Each iteration draws one frame of the scene and one frame of the minimal loop, timed apart;
// counters: "scene_fps", "minimal_fps" and "ratio" (scene fps / minimal fps), and "gl_calls", the GL
// calls of one frame of the scene (counted by a table in front of the driver's), and
// "scene_thread_ms" and "minimal_thread_ms", the processor time of the thread sending the GL calls
// per frame of each (the rasterizer's own threads not counted). The minimal loop of the animated
// scene draws the same posed frame: in its own frame it takes each object's bone transforms from
// the updated parts, blends the rest vertices by them on the CPU into its arrays and draws one
// array per texture, unlit in white, which is what the self-illuminated models light to. Before
// timing, the two pictures of every scene are compared: "scene_drawn_pixels" and
// "minimal_drawn_pixels" count the pixels of each that are not the clear colour, and
// "differing_pixels" the pixels that differ between them by more than 8 in a channel (edges of two
// rasterizations of the same triangles may differ; the count stays small). When more than 2 % of
// the drawn pixels differ the two do not draw the same picture, their ratio tells nothing: the run
// is marked failed and ends with exit status 1. SCENE_BENCH_CALLS=1 in the environment prints the counted frame's GL calls
// by function, most first, on the error stream. With SCENE_BENCH_PICTURES=<folder> in the
// environment both pictures of every scene are written there as TGA. The rasterizer runs on threads of its own, so the figures move with the
// load of the machine: compare ratios of one run. SCENE_BENCH_FRAMES=<n> times n frames a run
// instead of 120.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include "failrun.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/skinning.h"
#include "lumarin/texture.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"
#include "../tools/qddemobuild/lib/tests/demoyard.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTextures = 8;
constexpr int kTextureSize = 64;
constexpr float kPi = 3.14159265358979f;
constexpr float kFrameTime = 1.0f / 60.0f;

Quaternion AxisAngle(const Vector& a_vAxis, float a_fDegrees)
{
    const float l_fHalf = a_fDegrees * kPi / 360.0f;
    const Vector l_vAxis = NormalizeVector(a_vAxis) * std::sin(l_fHalf);
    return Quaternion{std::cos(l_fHalf), l_vAxis.x, l_vAxis.y, l_vAxis.z};
}

// Triangles in model space, with texture coordinates, as written into a model text.
struct Geometry {
    std::vector<Vector> m_positions;
    std::vector<float> m_texCoords;
    std::vector<uint32_t> m_indices;
};

// A box of the given size centred on (0, 0, size.z / 2), every face a grid of a_nCells x a_nCells
// quads showing the whole texture.
Geometry MakeBox(const Vector& a_vSize, int a_nCells)
{
    Geometry l_box;
    // Each face: the origin corner, the two edge directions (their cross product points outwards).
    const Vector l_aCorner[6] = {{-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}, {-1, 1, -1}};
    const Vector l_aU[6] = {{2, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {2, 0, 0}, {0, 0, 2}};
    const Vector l_aV[6] = {{0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 2}, {2, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        const uint32_t l_nBase = static_cast<uint32_t>(l_box.m_positions.size());
        for (int j = 0; j <= a_nCells; ++j) {
            for (int i = 0; i <= a_nCells; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(a_nCells);
                const float v = static_cast<float>(j) / static_cast<float>(a_nCells);
                const Vector l_vUnit = l_aCorner[f] + l_aU[f] * u + l_aV[f] * v;
                l_box.m_positions.push_back(Vector{l_vUnit.x * a_vSize.x * 0.5f, l_vUnit.y * a_vSize.y * 0.5f,
                                                   (l_vUnit.z + 1.0f) * a_vSize.z * 0.5f});
                l_box.m_texCoords.push_back(u);
                l_box.m_texCoords.push_back(v);
            }
        }
        const uint32_t l_nRow = static_cast<uint32_t>(a_nCells + 1);
        for (uint32_t j = 0; j < static_cast<uint32_t>(a_nCells); ++j) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(a_nCells); ++i) {
                const uint32_t a = l_nBase + j * l_nRow + i;
                l_box.m_indices.insert(l_box.m_indices.end(),
                                       {a, a + 1, a + l_nRow + 1, a, a + l_nRow + 1, a + l_nRow});
            }
        }
    }
    return l_box;
}

// A flat strip along x in the x-y plane: a_nAlong x a_nAcross quads of a_fCell units.
Geometry MakeStrip(int a_nAlong, int a_nAcross, float a_fCell)
{
    Geometry l_strip;
    for (int j = 0; j <= a_nAcross; ++j) {
        for (int i = 0; i <= a_nAlong; ++i) {
            l_strip.m_positions.push_back(
                Vector{static_cast<float>(i) * a_fCell, static_cast<float>(j) * a_fCell, 0.0f});
            l_strip.m_texCoords.push_back(static_cast<float>(i) / static_cast<float>(a_nAlong));
            l_strip.m_texCoords.push_back(static_cast<float>(j) / static_cast<float>(a_nAcross));
        }
    }
    const uint32_t l_nRow = static_cast<uint32_t>(a_nAlong + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(a_nAcross); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(a_nAlong); ++i) {
            const uint32_t a = j * l_nRow + i;
            l_strip.m_indices.insert(l_strip.m_indices.end(),
                                     {a, a + 1, a + l_nRow + 1, a, a + l_nRow + 1, a + l_nRow});
        }
    }
    return l_strip;
}

std::string Number(float a_f)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%.6g", static_cast<double>(a_f));
    return l_aText;
}

// The verts, tverts and faces lines of a mesh node.
std::string MeshLines(const Geometry& a_geometry)
{
    std::string l_s = " verts " + std::to_string(a_geometry.m_positions.size()) + "\n";
    for (const Vector& r_v : a_geometry.m_positions) {
        l_s += "  " + Number(r_v.x) + " " + Number(r_v.y) + " " + Number(r_v.z) + "\n";
    }
    l_s += " tverts " + std::to_string(a_geometry.m_positions.size()) + "\n";
    for (size_t i = 0; i < a_geometry.m_positions.size(); ++i) {
        l_s += "  " + Number(a_geometry.m_texCoords[2 * i]) + " " + Number(a_geometry.m_texCoords[2 * i + 1]) + " 0\n";
    }
    l_s += " faces " + std::to_string(a_geometry.m_indices.size() / 3) + "\n";
    for (size_t i = 0; i + 2 < a_geometry.m_indices.size(); i += 3) {
        const std::string l_sFace = std::to_string(a_geometry.m_indices[i]) + " " +
                                    std::to_string(a_geometry.m_indices[i + 1]) + " " +
                                    std::to_string(a_geometry.m_indices[i + 2]);
        l_s += "  " + l_sFace + " 1 " + l_sFace + " 0\n";
    }
    return l_s;
}

std::string ModelText(const std::string& a_sName, const std::string& a_sNodes, const std::string& a_sAnimations = "")
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\n" + a_sNodes + "endmodelgeom " + a_sName + "\n" + a_sAnimations + "donemodel " +
           a_sName + "\n";
}

// An uncompressed 32-bit TGA of a pattern of its own for texture a_nIndex.
std::string TextureFile(int a_nIndex)
{
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = static_cast<char>(kTextureSize);
    l_bytes[14] = static_cast<char>(kTextureSize);
    l_bytes[16] = 32;
    l_bytes[17] = 8;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const bool l_bCheck = ((x / 8) + (y / 8)) % 2 == 0;
            const int l_nShade = l_bCheck ? 230 : 90;
            l_bytes += static_cast<char>((a_nIndex & 1) != 0 ? l_nShade : 60);
            l_bytes += static_cast<char>((a_nIndex & 2) != 0 ? l_nShade : 40 + 10 * a_nIndex);
            l_bytes += static_cast<char>((a_nIndex & 4) != 0 || a_nIndex == 0 ? l_nShade : 120);
            l_bytes += static_cast<char>(255);
        }
    }
    return l_bytes;
}

// A frame read back (RGBA, rows from the top) as an uncompressed 32-bit TGA, top row first.
void WritePicture(const std::string& a_sPath, const std::vector<uint8_t>& a_pixels)
{
    FILE* l_pFile = std::fopen(a_sPath.c_str(), "wb");
    if (l_pFile == nullptr) {
        return;
    }
    const uint8_t l_aHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kWidth & 0xFF, kWidth >> 8, kHeight & 0xFF,
                                   kHeight >> 8, 32, 0x28};
    std::fwrite(l_aHeader, 1, sizeof(l_aHeader), l_pFile);
    for (size_t i = 0; i + 3 < a_pixels.size(); i += 4) {
        const uint8_t l_aPixel[4] = {a_pixels[i + 2], a_pixels[i + 1], a_pixels[i], a_pixels[i + 3]};
        std::fwrite(l_aPixel, 1, 4, l_pFile);
    }
    std::fclose(l_pFile);
}

// Column-major 4 x 4.
void Transform(const float a_aMatrix[16], const Vector& a_v, float r_aOut[3])
{
    for (int r = 0; r < 3; ++r) {
        r_aOut[r] = a_aMatrix[r] * a_v.x + a_aMatrix[4 + r] * a_v.y + a_aMatrix[8 + r] * a_v.z + a_aMatrix[12 + r];
    }
}

// The minimal loop's triangles of one texture, in world space; a batch of vertex colours is drawn
// with them, untextured.
struct Batch {
    uint32_t m_nTexture = 0;
    std::vector<float> m_positions;
    std::vector<float> m_texCoords;
    std::vector<uint8_t> m_colours;
    std::vector<uint32_t> m_indices;
};

// How an animated object's vertices follow its bones: the rest vertices in the model's space, the
// one or two bones by part name with their rest places in that space (no bone is turned at rest),
// and each vertex's weight of the second bone (the first has the rest).
struct Rig {
    std::vector<Vector> m_rest;
    std::vector<float> m_second;
    const char* m_apBones[2] = {nullptr, nullptr};
    Vector m_avBind[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
};

// One posed object of the minimal loop: its rig, its bones' parts and its first vertex in its batch.
struct Posed {
    size_t m_nRig = 0;
    size_t m_nBatch = 0;
    size_t m_nFirst = 0;
    Part* m_apBones[2] = {nullptr, nullptr};
};

// What the two pictures of a scene drew: the pixels of each that are not the clear colour, and the
// pixels where they differ.
struct PictureCheck {
    int64_t m_nSceneDrawn = 0;
    int64_t m_nMinimalDrawn = 0;
    int64_t m_nDiffering = 0;
};

// Both pictures must agree on all but this share of the pixels they drew, or the run fails.
constexpr double kPixelTolerance = 0.02;

// The pixels of a frame that differ from the colour by more than 8 in a channel.
int64_t CountDrawnPixels(const std::vector<uint8_t>& a_pixels, const uint8_t a_aClear[4])
{
    int64_t l_nDrawn = 0;
    for (size_t i = 0; i + 3 < a_pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(a_pixels[i + c]) - static_cast<int>(a_aClear[c])) > 8) {
                ++l_nDrawn;
                break;
            }
        }
    }
    return l_nDrawn;
}

// The pixels of two frames that differ by more than 8 in a channel.
int64_t CountDifferingPixels(const std::vector<uint8_t>& a_first, const std::vector<uint8_t>& a_second)
{
    int64_t l_nDiffering = 0;
    for (size_t i = 0; i + 3 < a_first.size() && i + 3 < a_second.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(a_first[i + c]) - static_cast<int>(a_second[i + c])) > 8) {
                ++l_nDiffering;
                break;
            }
        }
    }
    return l_nDiffering;
}

// A table in front of the driver's that counts every GL call and forwards it.
class CallCounter {
public:
    // The GL calls a_step makes.
    template <class Step>
    static int64_t Count(Step a_step)
    {
        qdv::gl::Dispatch& r_table = Table();
#define QDV_BENCH_COUNT_CORE(name) Fill<&qdv::gl::Dispatch::name>(r_table.name);
#define QDV_BENCH_COUNT_EXT(name, type) Fill<&qdv::gl::Dispatch::name>(r_table.name);
        QDV_GL_ENTRIES(QDV_BENCH_COUNT_CORE, QDV_BENCH_COUNT_EXT)
#undef QDV_BENCH_COUNT_CORE
#undef QDV_BENCH_COUNT_EXT
        Calls() = 0;
        qdv::gl::SetActiveDispatch(&r_table);
        a_step();
        qdv::gl::SetActiveDispatch(nullptr);
        return Calls();
    }

private:
    static qdv::gl::Dispatch& Table()
    {
        static qdv::gl::Dispatch s_table;
        return s_table;
    }
    static int64_t& Calls()
    {
        static int64_t s_nCalls = 0;
        return s_nCalls;
    }
    template <auto MEMBER, class F>
    struct Entry;
    template <auto MEMBER, class R, class... A>
    struct Entry<MEMBER, R (*)(A...)> {
        static R Call(A... a_args)
        {
            ++Calls();
            return (qdv::gl::DriverDispatch().*MEMBER)(a_args...);
        }
    };
    template <auto MEMBER, class F>
    static void Fill(F& r_slot)
    {
        r_slot = (qdv::gl::DriverDispatch().*MEMBER) != nullptr ? &Entry<MEMBER, F>::Call : nullptr;
    }
};

// One offscreen context, installation and scene with its camera; models are written into the
// installation and loaded by name, as the engine loads them.
class World {
public:
    // a_prepare (when given) fills the installation folder first, before anything opens a file in it.
    explicit World(const std::function<bool(const std::string&, std::string&)>& a_prepare = {})
    {
        if (a_prepare && !a_prepare(m_install.Root(), m_sPrepareError) && m_sPrepareError.empty()) {
            m_sPrepareError = "the installation was not prepared";
        }
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        if (!m_context.IsReady()) {
            return;
        }
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        TrackVertexProgramMatrices();
        for (int i = 0; i < kTextures; ++i) {
            m_install.WriteFile("benchtex" + std::to_string(i) + ".tga", TextureFile(i));
        }
        m_pScene = std::make_unique<Scene>();
        m_pCamera = std::make_unique<Camera>();
        m_pCamera->SetScene(m_pScene.get());
        m_pCamera->SetNearFar(0.5f, 80.0f);
        // Above the objects' rows, looking along +y and 35 degrees down.
        m_pCamera->SetPosition(0.0f, -14.0f, 13.0f);
        m_pCamera->SetOrientation(AxisAngle(Vector{1.0f, 0.0f, 0.0f}, 90.0f - 35.0f));
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kWidth, kHeight);
        r_gl.glClearColor(0.2f, 0.25f, 0.3f, 1.0f);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glDisable(GL_DITHER);
    }
    ~World()
    {
        m_objects.clear();
        m_pCamera.reset();
        m_pScene.reset();
        MaxTree::DeleteAll();
        ReleaseEmptyTexture();
        FreeSkinning();
        if (m_context.IsReady()) {
            DisconnectGLBackends();
        }
        VertexMemory().SetGL(nullptr, 0, 0);
        SetVertexProgramLighting(0);
        ResetGLCapabilities();
        ResetEngineSwitches();
        SetLumErrorLogPath("LM_ERROR.LOG");
        g_pTavBase = nullptr;
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool IsReady(benchmark::State& a_state) const
    {
        if (!m_context.IsReady()) {
            a_state.SkipWithError(("no offscreen GL context: " + m_context.Error()).c_str());
            return false;
        }
        if (!m_sPrepareError.empty()) {
            a_state.SkipWithError(m_sPrepareError.c_str());
            return false;
        }
        return true;
    }

    void Install(const std::string& a_sName, const std::string& a_sText)
    {
        m_install.WriteFile(a_sName + ".mdl", a_sText);
    }

    // An object of the model at (x, y) on the ground turned by a_fYaw degrees, in the scene; its
    // triangles (the geometry as placed) join the minimal loop's batch of the texture.
    Gob* Place(const char* a_pModel, float a_fX, float a_fY, float a_fYaw)
    {
        Gob* l_pObject = NewGob(a_pModel, nullptr, nullptr);
        if (l_pObject == nullptr) {
            return nullptr;
        }
        m_objects.emplace_back(l_pObject);
        l_pObject->SetPosition(a_fX, a_fY, 0.0f);
        l_pObject->SetOrientation(AxisAngle(Vector{0.0f, 0.0f, 1.0f}, a_fYaw));
        l_pObject->SetScene(m_pScene.get());
        return l_pObject;
    }

    // The GL name of the diffuse texture of the object's mesh part (loading pending textures first).
    static uint32_t TextureOf(Gob* a_pObject, const char* a_pPart)
    {
        LoadPendingTextures();
        Part* l_pPart = a_pObject->FindPart(a_pPart);
        PartTriMesh* l_pMesh = l_pPart != nullptr ? l_pPart->AsTriMesh() : nullptr;
        if (l_pMesh == nullptr || l_pMesh->m_pMaterial == nullptr) {
            return 0;
        }
        const int32_t l_nName = l_pMesh->m_pMaterial->GetGLName();
        return l_nName > 0 ? static_cast<uint32_t>(l_nName) : 0;
    }

    // Adds the geometry, placed by the object and then by a_vOffset in the object's frame, to the
    // batch of the texture.
    void AddToBatch(uint32_t a_nTexture, const Geometry& a_geometry, Gob* a_pObject, const Vector& a_vOffset)
    {
        Batch* l_pBatch = nullptr;
        for (Batch& r_batch : m_batches) {
            if (r_batch.m_nTexture == a_nTexture) {
                l_pBatch = &r_batch;
            }
        }
        if (l_pBatch == nullptr) {
            m_batches.emplace_back();
            l_pBatch = &m_batches.back();
            l_pBatch->m_nTexture = a_nTexture;
        }
        float l_aMatrix[16];
        RotationTranslationMatrix(a_pObject->GetPosition(), a_pObject->GetOrientation(), l_aMatrix);
        const uint32_t l_nBase = static_cast<uint32_t>(l_pBatch->m_positions.size() / 3);
        for (size_t i = 0; i < a_geometry.m_positions.size(); ++i) {
            float l_aWorld[3];
            Transform(l_aMatrix, a_geometry.m_positions[i] + a_vOffset, l_aWorld);
            l_pBatch->m_positions.insert(l_pBatch->m_positions.end(), l_aWorld, l_aWorld + 3);
            l_pBatch->m_texCoords.push_back(a_geometry.m_texCoords[2 * i]);
            l_pBatch->m_texCoords.push_back(a_geometry.m_texCoords[2 * i + 1]);
        }
        for (uint32_t l_nIndex : a_geometry.m_indices) {
            l_pBatch->m_indices.push_back(l_nBase + l_nIndex);
        }
        m_nTriangles += static_cast<int64_t>(a_geometry.m_indices.size() / 3);
    }

    // The rig's vertices join the batch of the texture at rest (as AddToBatch places them) and are
    // posed by the object's bones in every minimal frame. False when a bone is not a part of it.
    bool AddPosed(uint32_t a_nTexture, const Geometry& a_geometry, Gob* a_pObject, const Rig& a_rig)
    {
        Posed l_posed;
        for (int b = 0; b < 2 && a_rig.m_apBones[b] != nullptr; ++b) {
            l_posed.m_apBones[b] = a_pObject->FindPart(a_rig.m_apBones[b]);
            if (l_posed.m_apBones[b] == nullptr) {
                return false;
            }
        }
        if (a_rig.m_rest.size() != a_geometry.m_positions.size() ||
            (!a_rig.m_second.empty() && (a_rig.m_second.size() != a_rig.m_rest.size() || l_posed.m_apBones[1] == nullptr))) {
            return false;
        }
        AddToBatch(a_nTexture, a_geometry, a_pObject, Vector{0.0f, 0.0f, 0.0f});
        for (size_t i = 0; i < m_batches.size(); ++i) {
            if (m_batches[i].m_nTexture == a_nTexture) {
                l_posed.m_nBatch = i;
            }
        }
        l_posed.m_nFirst = m_batches[l_posed.m_nBatch].m_positions.size() / 3 - a_geometry.m_positions.size();
        l_posed.m_nRig = m_rigs.size();
        m_rigs.push_back(a_rig);
        m_posed.push_back(l_posed);
        return true;
    }

    // The camera draws that scene from now on; null: the world's own.
    void View(Scene* a_pScene) { m_pCamera->SetScene(a_pScene != nullptr ? a_pScene : m_pScene.get()); }
    Camera& GetCamera() { return *m_pCamera; }

    // A batch of triangles in world space with their colours.
    void AddColoured(const std::vector<qdv::demoyard::YardTriangle>& a_triangles)
    {
        m_batches.emplace_back();
        Batch& r_batch = m_batches.back();
        for (const qdv::demoyard::YardTriangle& r_triangle : a_triangles) {
            for (int k = 0; k < 3; ++k) {
                const Vector& r_at = r_triangle.m_aPoints[k];
                r_batch.m_positions.insert(r_batch.m_positions.end(), {r_at.x, r_at.y, r_at.z});
                const uint8_t* l_pColour = r_triangle.m_aColours[k];
                r_batch.m_colours.insert(r_batch.m_colours.end(), l_pColour, l_pColour + 4);
                r_batch.m_indices.push_back(static_cast<uint32_t>(r_batch.m_indices.size()));
            }
        }
        m_nTriangles += static_cast<int64_t>(a_triangles.size());
    }

    // One frame of the scene as a host draws it: clear, the scene's update when asked, the camera's
    // render, finished.
    void SceneFrame(bool a_bUpdate)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (a_bUpdate) {
            m_pScene->UpdateObjects(kFrameTime);
        }
        m_pCamera->Render();
        r_gl.glFinish();
    }

    // The camera's matrices, taken after a render of the scene for the minimal loop.
    void TakeCameraMatrices()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pCamera->Render();
        r_gl.glGetFloatv(GL_PROJECTION_MATRIX, m_aProjection);
        r_gl.glGetFloatv(GL_MODELVIEW_MATRIX, m_aView);
    }

    // The posed objects' vertices blended into their batches by the bones' transforms of the
    // frame: each bone's world transform with its rest place taken off, then each vertex carried
    // by its one bone or blended between its two.
    void Pose()
    {
        for (const Posed& r_posed : m_posed) {
            const Rig& r_rig = m_rigs[r_posed.m_nRig];
            float l_aaBone[2][16];
            for (int b = 0; b < 2 && r_posed.m_apBones[b] != nullptr; ++b) {
                Vector l_vAt;
                Quaternion l_qTurn;
                r_posed.m_apBones[b]->GetWorldTransform(l_vAt, l_qTurn);
                float* m = l_aaBone[b];
                RotationTranslationMatrix(l_vAt, l_qTurn, m);
                const Vector& r_vBind = r_rig.m_avBind[b];
                for (int r = 0; r < 3; ++r) {
                    m[12 + r] -= m[r] * r_vBind.x + m[4 + r] * r_vBind.y + m[8 + r] * r_vBind.z;
                }
            }
            float* l_pOut = m_batches[r_posed.m_nBatch].m_positions.data() + 3 * r_posed.m_nFirst;
            const size_t l_nCount = r_rig.m_rest.size();
            for (size_t i = 0; i < l_nCount; ++i, l_pOut += 3) {
                const float l_fSecond = r_rig.m_second.empty() ? 0.0f : r_rig.m_second[i];
                if (l_fSecond <= 0.0f) {
                    Transform(l_aaBone[0], r_rig.m_rest[i], l_pOut);
                } else if (l_fSecond >= 1.0f) {
                    Transform(l_aaBone[1], r_rig.m_rest[i], l_pOut);
                } else {
                    float l_aFirst[3];
                    float l_aOther[3];
                    Transform(l_aaBone[0], r_rig.m_rest[i], l_aFirst);
                    Transform(l_aaBone[1], r_rig.m_rest[i], l_aOther);
                    for (int c = 0; c < 3; ++c) {
                        l_pOut[c] = l_aFirst[c] + (l_aOther[c] - l_aFirst[c]) * l_fSecond;
                    }
                }
            }
        }
    }

    // The minimal loop: the posed objects blended, its whole state set, then one draw per texture
    // from client arrays.
    void MinimalFrame()
    {
        Pose();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadMatrixf(m_aProjection);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadMatrixf(m_aView);
        r_gl.glDisable(GL_LIGHTING);
        r_gl.glDisable(GL_BLEND);
        r_gl.glDisable(GL_ALPHA_TEST);
        r_gl.glDisable(GL_FOG);
        r_gl.glDisable(GL_COLOR_MATERIAL);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glDepthFunc(GL_LEQUAL);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        r_gl.glDisableClientState(GL_NORMAL_ARRAY);
        r_gl.glDisableClientState(GL_COLOR_ARRAY);
        r_gl.glEnableClientState(GL_VERTEX_ARRAY);
        r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (const Batch& r_batch : m_batches) {
            if (r_batch.m_colours.empty()) {
                r_gl.glBindTexture(GL_TEXTURE_2D, r_batch.m_nTexture);
                r_gl.glTexCoordPointer(2, GL_FLOAT, 0, r_batch.m_texCoords.data());
            } else {
                r_gl.glDisable(GL_TEXTURE_2D);
                r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                r_gl.glEnableClientState(GL_COLOR_ARRAY);
                r_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, r_batch.m_colours.data());
            }
            r_gl.glVertexPointer(3, GL_FLOAT, 0, r_batch.m_positions.data());
            r_gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r_batch.m_indices.size()), GL_UNSIGNED_INT,
                                r_batch.m_indices.data());
        }
        r_gl.glDisableClientState(GL_COLOR_ARRAY);
        r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glFinish();
    }

    std::vector<uint8_t> Pixels() const { return m_context.ReadPixels(); }

    // One frame of the scene (a_sceneFrame) and one of the minimal loop, compared; with
    // SCENE_BENCH_PICTURES set both are written there as <a_sName>_scene.tga and _minimal.tga.
    template <typename SceneStep>
    PictureCheck ComparePictures(const std::string& a_sName, SceneStep a_sceneFrame)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r_gl.glFinish();
        const std::vector<uint8_t> l_cleared = Pixels();
        uint8_t l_aClear[4] = {0, 0, 0, 0};
        if (l_cleared.size() >= 4) {
            std::copy(l_cleared.begin(), l_cleared.begin() + 4, l_aClear);
        }
        a_sceneFrame();
        const std::vector<uint8_t> l_scene = Pixels();
        MinimalFrame();
        const std::vector<uint8_t> l_minimal = Pixels();
        if (const char* l_pFolder = std::getenv("SCENE_BENCH_PICTURES")) {
            WritePicture(std::string(l_pFolder) + "/" + a_sName + "_scene.tga", l_scene);
            WritePicture(std::string(l_pFolder) + "/" + a_sName + "_minimal.tga", l_minimal);
        }
        PictureCheck l_check;
        l_check.m_nSceneDrawn = CountDrawnPixels(l_scene, l_aClear);
        l_check.m_nMinimalDrawn = CountDrawnPixels(l_minimal, l_aClear);
        l_check.m_nDiffering = CountDifferingPixels(l_scene, l_minimal);
        return l_check;
    }
    int64_t Triangles() const { return m_nTriangles; }
    int64_t Objects() const { return static_cast<int64_t>(m_objects.size()); }

private:
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    qdv::test::OffscreenGL m_context{kWidth, kHeight};
    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Camera> m_pCamera;
    std::vector<std::unique_ptr<Gob>> m_objects;
    std::vector<Batch> m_batches;
    std::vector<Rig> m_rigs;
    std::vector<Posed> m_posed;
    int64_t m_nTriangles = 0;
    float m_aProjection[16] = {};
    float m_aView[16] = {};
    std::string m_sPrepareError;
};

// SCENE_BENCH_CALLS=1: one frame of a_step's GL calls by function, most first, on the error stream.
template <typename Step>
void PrintCallsByEntry(const std::string& a_sName, Step a_step)
{
    std::vector<unsigned long long> l_before(qdv::gl::kEntryCount);
    qdv::gl::CountCalls(true);
    for (int i = 0; i < qdv::gl::kEntryCount; ++i) {
        l_before[i] = qdv::gl::CountedCallsOf(i);
    }
    a_step();
    std::vector<std::pair<unsigned long long, int>> l_counts;
    for (int i = 0; i < qdv::gl::kEntryCount; ++i) {
        const unsigned long long l_nCalls = qdv::gl::CountedCallsOf(i) - l_before[i];
        if (l_nCalls > 0) {
            l_counts.emplace_back(l_nCalls, i);
        }
    }
    qdv::gl::CountCalls(false);
    std::sort(l_counts.rbegin(), l_counts.rend());
    std::fprintf(stderr, "GL calls of one frame, %s:\n", a_sName.c_str());
    for (const auto& [l_nCalls, l_nEntry] : l_counts) {
        std::fprintf(stderr, "  %8llu %s\n", l_nCalls, qdv::gl::EntryName(l_nEntry));
    }
}

// Processor time of the calling thread, which sends the GL calls (the rasterizer's threads draw).
double ThreadSeconds()
{
    timespec l_time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &l_time);
    return static_cast<double>(l_time.tv_sec) + static_cast<double>(l_time.tv_nsec) * 1e-9;
}

// Frames timed per run: 120, or SCENE_BENCH_FRAMES=<n> from the environment (a short run under a
// profiler).
int64_t FrameCount()
{
    const char* l_pText = std::getenv("SCENE_BENCH_FRAMES");
    const long long l_nFrames = l_pText != nullptr ? std::atoll(l_pText) : 0;
    return l_nFrames > 0 ? static_cast<int64_t>(l_nFrames) : 120;
}

// Times the two frames side by side in every iteration.
template <typename SceneStep>
void TimeSideBySide(benchmark::State& a_state, World& a_world, SceneStep a_sceneFrame)
{
    double l_fScene = 0.0;
    double l_fMinimal = 0.0;
    double l_fSceneThread = 0.0;
    double l_fMinimalThread = 0.0;
    for (auto _ : a_state) {
        const double l_fThreadStart = ThreadSeconds();
        const Clock::time_point l_start = Clock::now();
        a_sceneFrame();
        const Clock::time_point l_middle = Clock::now();
        const double l_fThreadMiddle = ThreadSeconds();
        a_world.MinimalFrame();
        const Clock::time_point l_end = Clock::now();
        l_fSceneThread += l_fThreadMiddle - l_fThreadStart;
        l_fMinimalThread += ThreadSeconds() - l_fThreadMiddle;
        l_fScene += std::chrono::duration<double>(l_middle - l_start).count();
        l_fMinimal += std::chrono::duration<double>(l_end - l_middle).count();
    }
    const double l_fFrames = static_cast<double>(a_state.iterations());
    const double l_fSceneFps = l_fScene > 0.0 ? l_fFrames / l_fScene : 0.0;
    const double l_fMinimalFps = l_fMinimal > 0.0 ? l_fFrames / l_fMinimal : 0.0;
    a_state.counters["scene_fps"] = l_fSceneFps;
    a_state.counters["minimal_fps"] = l_fMinimalFps;
    a_state.counters["ratio"] = l_fMinimalFps > 0.0 ? l_fSceneFps / l_fMinimalFps : 0.0;
    a_state.counters["scene_thread_ms"] = l_fFrames > 0.0 ? l_fSceneThread * 1000.0 / l_fFrames : 0.0;
    a_state.counters["minimal_thread_ms"] = l_fFrames > 0.0 ? l_fMinimalThread * 1000.0 / l_fFrames : 0.0;
    a_state.counters["gl_calls"] = static_cast<double>(CallCounter::Count(a_sceneFrame));
    if (std::getenv("SCENE_BENCH_CALLS") != nullptr) {
        PrintCallsByEntry(std::to_string(a_world.Objects()) + " objects", a_sceneFrame);
    }
    a_state.counters["objects"] = static_cast<double>(a_world.Objects());
    a_state.counters["triangles"] = static_cast<double>(a_world.Triangles());
}

// The pictures' counts as counters; more than kPixelTolerance of the drawn pixels differing fails
// the run: a ratio of two loops that draw different pictures tells nothing.
void ReportPictures(benchmark::State& a_state, const PictureCheck& a_check)
{
    a_state.counters["scene_drawn_pixels"] = static_cast<double>(a_check.m_nSceneDrawn);
    a_state.counters["minimal_drawn_pixels"] = static_cast<double>(a_check.m_nMinimalDrawn);
    a_state.counters["differing_pixels"] = static_cast<double>(a_check.m_nDiffering);
    const double l_fDrawn = static_cast<double>(std::max(a_check.m_nSceneDrawn, a_check.m_nMinimalDrawn));
    const double l_fShare = l_fDrawn > 0.0 ? static_cast<double>(a_check.m_nDiffering) / l_fDrawn : 1.0;
    if (l_fShare > kPixelTolerance) {
        char l_aText[200];
        std::snprintf(l_aText, sizeof(l_aText),
                      "the scene drew %lld pixels and the minimal loop %lld; %lld differ (%.1f %%, more than %.0f %%)",
                      static_cast<long long>(a_check.m_nSceneDrawn), static_cast<long long>(a_check.m_nMinimalDrawn),
                      static_cast<long long>(a_check.m_nDiffering), l_fShare * 100.0, kPixelTolerance * 100.0);
        qdv::bench::FailRun();
        a_state.SkipWithError(l_aText);
    }
}

void BM_TexturedScene(benchmark::State& a_state)
{
    World l_world;
    if (!l_world.IsReady(a_state)) {
        return;
    }
    const Geometry l_box = MakeBox(Vector{1.2f, 1.2f, 1.2f}, 4);
    for (int i = 0; i < kTextures; ++i) {
        const std::string l_sName = "crate" + std::to_string(i);
        l_world.Install(l_sName, ModelText(l_sName, "node trimesh box\n parent " + l_sName + "\n bitmap benchtex" +
                                                        std::to_string(i) + "\n" + MeshLines(l_box) + "endnode\n"));
    }
    // 20 columns by 15 rows, two units apart, each turned its own way.
    int l_nIndex = 0;
    for (int l_nRow = 0; l_nRow < 15; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < 20; ++l_nColumn, ++l_nIndex) {
            const std::string l_sModel = "crate" + std::to_string((l_nIndex * 5) % kTextures);
            const float l_fYaw = static_cast<float>((l_nIndex * 37) % 360);
            Gob* l_pObject = l_world.Place(l_sModel.c_str(), -19.0f + 2.0f * static_cast<float>(l_nColumn),
                                           2.0f * static_cast<float>(l_nRow), l_fYaw);
            if (l_pObject == nullptr) {
                a_state.SkipWithError(("model did not load: " + l_sModel).c_str());
                return;
            }
            l_world.AddToBatch(World::TextureOf(l_pObject, "box"), l_box, l_pObject, Vector{0.0f, 0.0f, 0.0f});
        }
    }
    l_world.TakeCameraMatrices();
    const PictureCheck l_check = l_world.ComparePictures("textured", [&] { l_world.SceneFrame(false); });
    TimeSideBySide(a_state, l_world, [&] { l_world.SceneFrame(false); });
    ReportPictures(a_state, l_check);
}
BENCHMARK(BM_TexturedScene)->Unit(benchmark::kMillisecond)->Iterations(FrameCount());

void BM_AnimatedScene(benchmark::State& a_state)
{
    World l_world;
    if (!l_world.IsReady(a_state)) {
        return;
    }
    SetVertexProgramLighting(static_cast<int32_t>(a_state.range(0)));
    if (a_state.range(0) != 0 && HasNVVertexProgram() == 0) {
        a_state.SkipWithError("no vertex programs: program skinning cannot run");
        return;
    }
    // Keyed: a paddle on a node turning about z once every two seconds.
    const Geometry l_paddle = MakeBox(Vector{2.0f, 0.3f, 0.6f}, 4);
    l_world.Install("mill", ModelText("mill",
                                      "node dummy hub\n parent mill\n position 0 0 0.8\nendnode\n"
                                      "node trimesh paddle\n parent hub\n bitmap benchtex3\n selfillumcolor 1 1 1\n" +
                                          MeshLines(l_paddle) + "endnode\n",
                                      "newanim spin mill\n length 2\n transtime 0\n node dummy mill\n  parent NULL\n"
                                      " endnode\n node dummy hub\n  parent mill\n  orientationkey 3\n"
                                      "   0 0 0 1 0\n   1 0 0 1 3.14159\n   2 0 0 1 6.28318\n endnode\n"
                                      "doneanim spin mill\n"));
    // Skinned: a strip of 16 x 4 cells along x, the first half on "upper", the second on "lower",
    // blended across the middle, bending up and down at the joint.
    const int l_nAlong = 16;
    const int l_nAcross = 4;
    const float l_fCell = 0.15f;
    const Geometry l_strip = MakeStrip(l_nAlong, l_nAcross, l_fCell);
    std::string l_sWeights = " weights " + std::to_string(l_strip.m_positions.size()) + "\n";
    // The minimal loop's rigs: the paddle follows its part, the strip blends between its bones.
    Rig l_paddleRig;
    l_paddleRig.m_apBones[0] = "paddle";
    l_paddleRig.m_avBind[0] = Vector{0.0f, 0.0f, 0.8f};
    for (const Vector& r_v : l_paddle.m_positions) {
        l_paddleRig.m_rest.push_back(r_v + l_paddleRig.m_avBind[0]);
    }
    Rig l_stripRig;
    l_stripRig.m_apBones[0] = "upper";
    l_stripRig.m_apBones[1] = "lower";
    l_stripRig.m_avBind[0] = Vector{0.0f, 0.0f, 0.3f};
    l_stripRig.m_avBind[1] = Vector{1.2f, 0.0f, 0.3f};
    l_stripRig.m_rest = l_strip.m_positions;
    for (const Vector& r_v : l_strip.m_positions) {
        const float l_fLower = std::fmin(1.0f, std::fmax(0.0f, (r_v.x - 0.9f) / 0.6f));
        l_stripRig.m_second.push_back(l_fLower);
        if (l_fLower <= 0.0f) {
            l_sWeights += "  upper 1\n";
        } else if (l_fLower >= 1.0f) {
            l_sWeights += "  lower 1\n";
        } else {
            l_sWeights += "  upper " + Number(1.0f - l_fLower) + " lower " + Number(l_fLower) + "\n";
        }
    }
    l_world.Install("worm", ModelText("worm",
                                      "node dummy upper\n parent worm\n position 0 0 0.3\nendnode\n"
                                      "node dummy lower\n parent upper\n position 1.2 0 0\nendnode\n"
                                      "node skin body\n parent worm\n bitmap benchtex5\n selfillumcolor 1 1 1\n" +
                                          MeshLines(l_strip) + l_sWeights + "endnode\n",
                                      "newanim bend worm\n length 2\n transtime 0\n node dummy worm\n  parent NULL\n"
                                      " endnode\n node dummy upper\n  parent worm\n endnode\n"
                                      " node dummy lower\n  parent upper\n  orientationkey 3\n"
                                      "   0 0 1 0 0\n   1 0 1 0 -1.2\n   2 0 1 0 0\n endnode\n"
                                      "doneanim bend worm\n"));
    int l_nIndex = 0;
    for (int l_nRow = 0; l_nRow < 12; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < 20; ++l_nColumn, ++l_nIndex) {
            const bool l_bSkin = (l_nIndex % 2) != 0;
            const char* l_pModel = l_bSkin ? "worm" : "mill";
            const float l_fYaw = static_cast<float>((l_nIndex * 37) % 360);
            Gob* l_pObject = l_world.Place(l_pModel, -19.0f + 2.0f * static_cast<float>(l_nColumn),
                                           2.4f * static_cast<float>(l_nRow), l_fYaw);
            if (l_pObject == nullptr) {
                a_state.SkipWithError(std::string("model did not load: ").append(l_pModel).c_str());
                return;
            }
            // Each starts at its own time, so that the frames differ from object to object.
            const float l_fStart = static_cast<float>(l_nIndex % 16) * 0.125f;
            if (l_pObject->PlayAnimation(l_bSkin ? "bend" : "spin", 1.0f, 0, l_fStart) != 1) {
                a_state.SkipWithError("animation did not start");
                return;
            }
            const bool l_bRigged = l_bSkin ? l_world.AddPosed(World::TextureOf(l_pObject, "body"), l_strip, l_pObject, l_stripRig)
                                           : l_world.AddPosed(World::TextureOf(l_pObject, "paddle"), l_paddle, l_pObject, l_paddleRig);
            if (!l_bRigged) {
                a_state.SkipWithError("the minimal loop found no bones to pose");
                return;
            }
        }
    }
    l_world.TakeCameraMatrices();
    const PictureCheck l_check = l_world.ComparePictures("animated_" + std::to_string(a_state.range(0)),
                                                         [&] { l_world.SceneFrame(true); });
    TimeSideBySide(a_state, l_world, [&] { l_world.SceneFrame(true); });
    ReportPictures(a_state, l_check);
}
BENCHMARK(BM_AnimatedScene)->Arg(0)->Arg(1)->ArgName("program")->Unit(benchmark::kMillisecond)->Iterations(FrameCount());

void BM_DemoYard(benchmark::State& a_state)
{
    World l_world([](const std::string& a_sFolder, std::string& r_sError) {
        return qdv::demoyard::BuildDemoInto(a_sFolder, r_sError);
    });
    if (!l_world.IsReady(a_state)) {
        return;
    }
    qdv::demoyard::DemoYard l_yard;
    std::string l_sError;
    if (!l_yard.Open(l_sError)) {
        a_state.SkipWithError(l_sError.c_str());
        return;
    }
    l_world.AddColoured(l_yard.Triangles());
    // Default lighting off, as the minimal loop draws the baked colours alone: a fresh context's
    // headlight state lets the static pass switch the headlight on.
    DisableLight0();
    l_world.View(l_yard.GetScene());
    qdv::demoyard::AimAtYard(l_world.GetCamera());
    l_world.TakeCameraMatrices();
    const PictureCheck l_check = l_world.ComparePictures("demoyard", [&] { l_world.SceneFrame(false); });
    TimeSideBySide(a_state, l_world, [&] { l_world.SceneFrame(false); });
    ReportPictures(a_state, l_check);
    // The yard's scene goes before the world, so the camera lets go of it.
    l_world.View(nullptr);
}
BENCHMARK(BM_DemoYard)->Unit(benchmark::kMillisecond)->Iterations(FrameCount());

}  // namespace
