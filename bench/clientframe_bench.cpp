// Frames per second of the game client's whole frame on the demo yard, offscreen on the software
// rasterizer (EGL surfaceless, llvmpipe here), against a minimal GL loop of our own that draws the
// same pixels in the same run.
//
// The client is the program's own: the demo installation built from data/demo into a temporary
// folder, the client started in this process as "qdclient --headless +LoadNewModule demo" starts
// (its window a pbuffer of the size its settings give, 800 x 600 unless CLIENTFRAME_BENCH_SIZE=<w>x<h>
// asks for another; its server in the process), played until the player stands in the yard. Then N
// creatures of the demo's creature model (N = 1, 16, 64, 256, added as the runs go up) walk loops of
// their own on the yard's open ground, as creatures the server moves walk theirs; the module's
// camera is held above the yard's south edge looking north, so that all of it and the rubble ring
// round it show, without the sun's fog and with the module's far clip held off (the autoplay's
// fixed camera draws so).
//
//   BM_ClientFrame/N   each iteration times one client frame (the client application's frame:
//                      the AI list with every creature's update, the area's update, the scene's
//                      draw and the GUI over it, finished with glFinish), then, untimed, a frame of
//                      the in-process server, then times one frame of the minimal loop
//
// The minimal loop draws the same view: every tile of the yard and of its ring (put into world
// space and compiled into one display list once), every mesh of each object's model in the scene
// (creatures at rest, where their models stand this frame) from plain client arrays, one flat
// colour a mesh, and the HUD: the GUI's own picture read back once into one texture, drawn as
// alpha-tested quads from one array where the GUI draws. Its state is set once a frame: no scene
// graph, no animation, no lighting. Its meshes come from the demo's sources: the tile grids made
// into models the way the demo build makes them, and the model texts of data/demo/models.
//
// Counters: "client_fps", "minimal_fps", "ratio" (client fps / minimal fps), "creatures" (the
// walking ones), "walked_units" (ground they covered a frame, to show that they walk),
// "triangles" (the minimal loop's last frame), "hud_quads", "client_gl_calls" and
// "minimal_gl_calls" (GL calls of one frame of each), "client_thread_ms" and "minimal_thread_ms"
// (processor time of the program's thread a frame: the rasterizer's setup and binning run there too),
// "client_cpu_ms" and "minimal_cpu_ms" (processor time of all the program's threads a frame, the
// rasterizer's included: the work a frame costs, which moves far less with the machine's load than
// the frames per second do), "client_drawn_pixels" and
// "minimal_drawn_pixels" (pixels of one frame of each that are not the clear colour). When the
// drawn pixels differ by more than 2 % the two loops do not draw the same view: the run is marked
// with the error and the program ends with status 1. CLIENTFRAME_BENCH_CALLS=1 in the environment
// lists the GL calls of one client frame by function on the error stream, and the GUI's layers
// with their calls, draws and texture binds. The rasterizer runs on threads of its own, so
// the figures move with the load of the machine: compare ratios of one run. The client lives until
// the program ends: a game client is started once in a process.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "failrun.h"
#include "clientapp/clientprogram.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"
#include "platform/path.h"
#include "platform/window.h"
#include "qddemobuild/demobuild.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/hostrun.h"
#include "testsupport/tempinstall.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The window the settings ask for (CLIENTFRAME_BENCH_SIZE=<w>x<h>, 800x600 when not given); the
// frames are drawn at the size the window has.
struct WindowSize {
    int32_t m_nWidth = 800;
    int32_t m_nHeight = 600;
};

WindowSize AskedSize()
{
    WindowSize l_size;
    if (const char* l_pText = std::getenv("CLIENTFRAME_BENCH_SIZE")) {
        int l_nWidth = 0;
        int l_nHeight = 0;
        if (std::sscanf(l_pText, "%dx%d", &l_nWidth, &l_nHeight) == 2 && l_nWidth >= 320 && l_nHeight >= 240 &&
            l_nWidth <= 2560 && l_nHeight <= 1600) {
            l_size.m_nWidth = l_nWidth;
            l_size.m_nHeight = l_nHeight;
        }
    }
    return l_size;
}

// The desktop the headless program lists: big enough for every size the bench is asked for.
std::vector<qdv::window::DisplayMode> BenchDesktopModes()
{
    return {{2560, 1600, 32, 60}, {1600, 1200, 32, 60}, {1280, 1024, 32, 60},
            {1024, 768, 32, 60},  {800, 600, 32, 60},   {640, 480, 32, 60}};
}
constexpr int kJoinSeconds = 60;
constexpr uint32_t kFirstWalkerId = 0x80200000u;
// The HUD's quads of the minimal loop: one a cell of this many pixels that the GUI draws in.
constexpr int32_t kHudCell = 16;
// Both loops must draw the same pixels within this share, or the run fails.
constexpr double kPixelTolerance = 0.02;
// The yard's tiles: 3 x 3 of 10 units, their models authored about the tile's centre.
constexpr int kYardTiles = 3;
constexpr float kTileSize = 10.0f;

// Column-major 4 x 4 matrices.
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Matrix operator*(const Matrix& a_other) const
    {
        Matrix l_out;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                float l_f = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    l_f += m[k * 4 + r] * a_other.m[c * 4 + k];
                }
                l_out.m[c * 4 + r] = l_f;
            }
        }
        return l_out;
    }
    Vector Apply(const Vector& a_v) const
    {
        return Vector{m[0] * a_v.x + m[4] * a_v.y + m[8] * a_v.z + m[12],
                      m[1] * a_v.x + m[5] * a_v.y + m[9] * a_v.z + m[13],
                      m[2] * a_v.x + m[6] * a_v.y + m[10] * a_v.z + m[14]};
    }
};

Matrix Placed(const Vector& a_vAt, const Quaternion& a_q)
{
    Matrix l_out;
    RotationTranslationMatrix(a_vAt, a_q, l_out.m);
    return l_out;
}

Quaternion AxisAngle(float a_fX, float a_fY, float a_fZ, float a_fRadians)
{
    const float l_fLength = std::sqrt(a_fX * a_fX + a_fY * a_fY + a_fZ * a_fZ);
    if (l_fLength <= 0.0f) {
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const float l_fSin = std::sin(a_fRadians * 0.5f) / l_fLength;
    return Quaternion{std::cos(a_fRadians * 0.5f), a_fX * l_fSin, a_fY * l_fSin, a_fZ * l_fSin};
}

// One mesh of a model text in the model's frame, with its flat colour.
struct Mesh {
    std::vector<Vector> m_positions;
    std::vector<uint32_t> m_indices;
    uint8_t m_aColour[4] = {204, 204, 204, 255};
};

// The trimesh nodes of a model text, each placed by its node's and its parents' positions and
// orientations; the walk mesh and the animations are left out.
std::vector<Mesh> ReadModelMeshes(const std::string& a_sText)
{
    std::vector<Mesh> l_meshes;
    std::map<std::string, Matrix> l_frames;
    std::istringstream l_lines(a_sText);
    std::string l_sLine;
    bool l_bGeometry = false;
    std::string l_sType;
    std::string l_sParent;
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string l_sName;
    Mesh l_mesh;
    std::vector<Vector> l_local;
    const auto l_word = [](std::istringstream& a_in) {
        std::string l_s;
        a_in >> l_s;
        for (char& r_c : l_s) {
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
        return l_s;
    };
    while (std::getline(l_lines, l_sLine)) {
        std::istringstream l_in(l_sLine);
        const std::string l_sKey = l_word(l_in);
        if (l_sKey == "beginmodelgeom") {
            l_bGeometry = true;
        } else if (l_sKey == "endmodelgeom") {
            break;
        } else if (!l_bGeometry) {
            continue;
        } else if (l_sKey == "node") {
            l_sType = l_word(l_in);
            l_sName = l_word(l_in);
            l_sParent.clear();
            l_vPosition = Vector{0.0f, 0.0f, 0.0f};
            l_orientation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
            l_mesh = Mesh();
            l_local.clear();
        } else if (l_sKey == "parent") {
            l_sParent = l_word(l_in);
        } else if (l_sKey == "position") {
            l_in >> l_vPosition.x >> l_vPosition.y >> l_vPosition.z;
        } else if (l_sKey == "orientation") {
            float l_aAxis[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            l_in >> l_aAxis[0] >> l_aAxis[1] >> l_aAxis[2] >> l_aAxis[3];
            l_orientation = AxisAngle(l_aAxis[0], l_aAxis[1], l_aAxis[2], l_aAxis[3]);
        } else if (l_sKey == "diffuse") {
            float l_aRgb[3] = {0.8f, 0.8f, 0.8f};
            l_in >> l_aRgb[0] >> l_aRgb[1] >> l_aRgb[2];
            for (int i = 0; i < 3; ++i) {
                l_mesh.m_aColour[i] = static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, l_aRgb[i])) * 255.0f));
            }
        } else if (l_sKey == "verts" || l_sKey == "faces") {
            int l_nCount = 0;
            l_in >> l_nCount;
            for (int i = 0; i < l_nCount && std::getline(l_lines, l_sLine); ++i) {
                std::istringstream l_row(l_sLine);
                if (l_sKey == "verts") {
                    Vector l_v{0.0f, 0.0f, 0.0f};
                    l_row >> l_v.x >> l_v.y >> l_v.z;
                    l_local.push_back(l_v);
                } else {
                    uint32_t l_a = 0;
                    uint32_t l_b = 0;
                    uint32_t l_c = 0;
                    l_row >> l_a >> l_b >> l_c;
                    if (l_a < l_local.size() && l_b < l_local.size() && l_c < l_local.size()) {
                        l_mesh.m_indices.insert(l_mesh.m_indices.end(), {l_a, l_b, l_c});
                    }
                }
            }
        } else if (l_sKey == "endnode") {
            const auto l_parent = l_frames.find(l_sParent);
            const Matrix l_frame =
                (l_parent != l_frames.end() ? l_parent->second : Matrix()) * Placed(l_vPosition, l_orientation);
            l_frames[l_sName] = l_frame;
            if (l_sType == "trimesh" && !l_mesh.m_indices.empty()) {
                for (const Vector& r_v : l_local) {
                    l_mesh.m_positions.push_back(l_frame.Apply(r_v));
                }
                l_meshes.push_back(std::move(l_mesh));
            }
            l_mesh = Mesh();
        }
    }
    return l_meshes;
}

std::string ReadText(const fs::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

// The minimal loop's triangles of one frame in world space, with their colours.
struct Batch {
    std::vector<float> m_positions;
    std::vector<uint8_t> m_colours;
    std::vector<uint32_t> m_indices;

    void Clear()
    {
        m_positions.clear();
        m_colours.clear();
        m_indices.clear();
    }
    void Add(const std::vector<Mesh>& a_meshes, const Matrix& a_placed)
    {
        for (const Mesh& r_mesh : a_meshes) {
            const uint32_t l_nBase = static_cast<uint32_t>(m_positions.size() / 3);
            for (const Vector& r_v : r_mesh.m_positions) {
                const Vector l_vWorld = a_placed.Apply(r_v);
                m_positions.insert(m_positions.end(), {l_vWorld.x, l_vWorld.y, l_vWorld.z});
                m_colours.insert(m_colours.end(), r_mesh.m_aColour, r_mesh.m_aColour + 4);
            }
            for (const uint32_t l_nIndex : r_mesh.m_indices) {
                m_indices.push_back(l_nBase + l_nIndex);
            }
        }
    }
    int64_t Triangles() const { return static_cast<int64_t>(m_indices.size() / 3); }
};

// The client program started in this process on the demo installation, in single player.
class DemoClient {
public:
    DemoClient()
    {
        if (!BuildInstallation() || !Start() || !TakeHud()) {
            return;
        }
        ReadMinimalMeshes();
        CompileTiles();
    }
    DemoClient(const DemoClient&) = delete;
    DemoClient& operator=(const DemoClient&) = delete;

    const std::string& Error() const { return m_sError; }
    bool IsReady() const { return m_sError.empty(); }
    CQDClientApp& App() { return *GetQDClientApp(); }

    // Creatures of the demo's creature model walking their loops, up to a_nCount of them.
    bool AddWalkers(size_t a_nCount)
    {
        CQDClientAppInternal& r_in = *App().GetInternal();
        CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
        while (m_walkers.size() < a_nCount) {
            const size_t l_n = m_walkers.size();
            // Eight columns of loops on the open ground west of the pillar and the wall.
            const float l_fX = 2.0f + 2.5f * static_cast<float>(l_n % 6);
            const float l_fY = 2.0f + 3.0f * static_cast<float>((l_n / 6) % 9);
            auto l_pCreature = std::make_unique<CQDCCreature>(kFirstWalkerId + static_cast<uint32_t>(l_n));
            l_pCreature->Register(r_in.m_pGameObjects);
            if (l_pCreature->LoadModel(CResRef("c_demo"), CQDCAnimBase::kBodyPart) == 0) {
                m_sError = "the creature model c_demo does not load";
                return false;
            }
            l_pCreature->SetArea(l_pArea);
            l_pCreature->SetPosition(Vector{l_fX, l_fY, 0.0f});
            l_pCreature->m_vPathPosition = l_pCreature->m_vPosition;
            l_pCreature->m_fWalkSpeed = 2000.0f;
            l_pCreature->m_fRunSpeed = 4000.0f;
            l_pCreature->AddToScene(l_pArea);
            r_in.m_pAIList->AddObject(l_pCreature.get());
            m_loops.push_back({Vector{l_fX, l_fY, 0.0f}, Vector{l_fX + 1.5f, l_fY, 0.0f},
                               Vector{l_fX + 1.5f, l_fY + 1.5f, 0.0f}, Vector{l_fX, l_fY + 1.5f, 0.0f},
                               Vector{l_fX, l_fY, 0.0f}});
            m_walkers.push_back(std::move(l_pCreature));
            SendRound(m_walkers.size() - 1);
        }
        return true;
    }
    size_t Walkers() const { return m_walkers.size(); }

    // One client frame as the program runs it, finished; the ground the walkers covered.
    float ClientFrame()
    {
        std::vector<Vector> l_before;
        for (const auto& r_pWalker : m_walkers) {
            l_before.push_back(r_pWalker->m_vPosition);
        }
        HoldCamera();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        App().MainLoop();
        r_gl.glFinish();
        float l_fWalked = 0.0f;
        for (size_t l_n = 0; l_n < m_walkers.size(); ++l_n) {
            CQDCCreature& r_walker = *m_walkers[l_n];
            l_fWalked += std::hypot(r_walker.m_vPosition.x - l_before[l_n].x, r_walker.m_vPosition.y - l_before[l_n].y);
        }
        return l_fWalked;
    }

    // What keeps the game going between the timed frames: the server's frame, and a walker that
    // came round is sent round again.
    void BetweenFrames()
    {
        if (g_pAppManager->GetServerApp() != nullptr) {
            g_pAppManager->RunServerFrame();
        }
        for (size_t l_n = 0; l_n < m_walkers.size(); ++l_n) {
            if (CQDCObject::IsStationaryAnimation(m_walkers[l_n]->GetAnimation()) != 0) {
                SendRound(l_n);
            }
        }
    }

    // The minimal loop: the yard's tiles and every object's model meshes where they stand, from
    // client arrays, its whole state set, one draw.
    void MinimalFrame()
    {
        m_batch.Clear();
        for (const uint32_t l_nId : App().GetAIList()->GetObjectIds()) {
            CQDGameObject* l_pFound = App().GetGameObject(l_nId);
            CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
            CQDCAnimBase* l_pBase = l_pObject != nullptr ? l_pObject->GetAnimBase() : nullptr;
            Gob* l_pModel = l_pBase != nullptr ? l_pBase->m_pModel : nullptr;
            if (l_pModel == nullptr || l_pModel->GetScene() == nullptr || l_pModel->GetModel() == nullptr) {
                continue;
            }
            const std::vector<Mesh>* l_pMeshes = ObjectMeshes(l_pModel->GetModel()->m_aName);
            if (l_pMeshes != nullptr) {
                m_batch.Add(*l_pMeshes, Placed(l_pModel->GetPosition(), l_pModel->GetOrientation()));
            }
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        // The client keeps the GL state it set last and does not set it again: what this loop
        // changes is put back after it.
        r_gl.glPushAttrib(GL_ALL_ATTRIB_BITS);
        r_gl.glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glPushMatrix();
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glPushMatrix();
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r_gl.glViewport(0, 0, m_nWidth, m_nHeight);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadMatrixf(m_aProjection);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadMatrixf(m_aView);
        r_gl.glDisable(GL_LIGHTING);
        r_gl.glDisable(GL_BLEND);
        r_gl.glDisable(GL_ALPHA_TEST);
        r_gl.glDisable(GL_FOG);
        r_gl.glDisable(GL_TEXTURE_2D);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glDepthFunc(GL_LEQUAL);
        r_gl.glDepthMask(GL_TRUE);
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glDisableClientState(GL_NORMAL_ARRAY);
        r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        r_gl.glEnableClientState(GL_VERTEX_ARRAY);
        r_gl.glEnableClientState(GL_COLOR_ARRAY);
        r_gl.glCallList(m_nTileList);
        r_gl.glVertexPointer(3, GL_FLOAT, 0, m_batch.m_positions.data());
        r_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_batch.m_colours.data());
        r_gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_batch.m_indices.size()), GL_UNSIGNED_INT,
                            m_batch.m_indices.data());
        r_gl.glDisableClientState(GL_COLOR_ARRAY);
        DrawHud();
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glPopMatrix();
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glPopMatrix();
        r_gl.glPopClientAttrib();
        r_gl.glPopAttrib();
        r_gl.glFinish();
    }

    // The HUD as the client draws it, taken once: the GUI alone drawn over a key colour and read
    // back into one texture, and a quad for every cell of kHudCell pixels the GUI drew in, so that
    // the minimal loop draws the same GUI pixels from one array, one texture, one draw.
    bool TakeHud()
    {
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        if (l_pGui == nullptr) {
            m_sError = "the client has no GUI";
            return false;
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        GLfloat l_afClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        r_gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, l_afClear);
        r_gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        l_pGui->Update(0.0f);
        r_gl.glFinish();
        r_gl.glClearColor(l_afClear[0], l_afClear[1], l_afClear[2], l_afClear[3]);
        const int32_t w = m_nWidth;
        const int32_t h = m_nHeight;
        std::vector<uint8_t> l_pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        r_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        std::vector<uint8_t> l_cells(static_cast<size_t>((w + kHudCell - 1) / kHudCell) *
                                     static_cast<size_t>((h + kHudCell - 1) / kHudCell));
        const int32_t l_nColumns = (w + kHudCell - 1) / kHudCell;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = &l_pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                const bool l_bKey = p[0] == 255 && p[1] == 0 && p[2] == 255;
                p[3] = l_bKey ? 0 : 255;
                if (!l_bKey) {
                    l_cells[static_cast<size_t>(y / kHudCell) * static_cast<size_t>(l_nColumns) + static_cast<size_t>(x / kHudCell)] = 1;
                }
            }
        }
        GLuint l_nTexture = 0;
        r_gl.glGenTextures(1, &l_nTexture);
        m_nHudTexture = l_nTexture;
        r_gl.glBindTexture(GL_TEXTURE_2D, m_nHudTexture);
        r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        r_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        r_gl.glBindTexture(GL_TEXTURE_2D, 0);
        m_hudQuads.clear();
        for (size_t l_n = 0; l_n < l_cells.size(); ++l_n) {
            if (l_cells[l_n] == 0) {
                continue;
            }
            const float l_fX0 = static_cast<float>(static_cast<int32_t>(l_n) % l_nColumns * kHudCell);
            const float l_fY0 = static_cast<float>(static_cast<int32_t>(l_n) / l_nColumns * kHudCell);
            const float l_fX1 = std::min(l_fX0 + kHudCell, static_cast<float>(w));
            const float l_fY1 = std::min(l_fY0 + kHudCell, static_cast<float>(h));
            for (const auto& [l_fX, l_fY] : {std::pair{l_fX0, l_fY0}, std::pair{l_fX1, l_fY0}, std::pair{l_fX1, l_fY1},
                                            std::pair{l_fX0, l_fY1}}) {
                m_hudQuads.insert(m_hudQuads.end(), {l_fX, l_fY, l_fX / static_cast<float>(w), l_fY / static_cast<float>(h)});
            }
        }
        return true;
    }
    size_t HudQuads() const { return m_hudQuads.size() / 16; }

    void DrawHud()
    {
        if (m_hudQuads.empty()) {
            return;
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(0.0, static_cast<double>(m_nWidth), 0.0, static_cast<double>(m_nHeight), -1.0, 1.0);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glBindTexture(GL_TEXTURE_2D, m_nHudTexture);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        r_gl.glEnable(GL_ALPHA_TEST);
        r_gl.glAlphaFunc(GL_GREATER, 0.5f);
        r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        r_gl.glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), m_hudQuads.data());
        r_gl.glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), m_hudQuads.data() + 2);
        r_gl.glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_hudQuads.size() / 4));
        r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        r_gl.glDisable(GL_ALPHA_TEST);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        r_gl.glBindTexture(GL_TEXTURE_2D, 0);
        r_gl.glDisable(GL_TEXTURE_2D);
        r_gl.glEnable(GL_DEPTH_TEST);
    }
    int64_t MinimalTriangles() const { return m_tileBatch.Triangles() + m_batch.Triangles(); }

    // The pixels of the last frame that are not the clear colour: both loops draw the yard. With
    // CLIENTFRAME_BENCH_PICTURES=<folder> in the environment the frame is written there as
    // <a_pName>.tga (32-bit, rows from the bottom).
    int64_t DrawnPixels(const char* a_pName) const
    {
        const int32_t w = m_nWidth;
        const int32_t h = m_nHeight;
        std::vector<uint8_t> l_pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        if (const char* l_pFolder = std::getenv("CLIENTFRAME_BENCH_PICTURES")) {
            if (FILE* l_pFile = std::fopen((std::string(l_pFolder) + "/" + a_pName + ".tga").c_str(), "wb")) {
                const uint8_t l_aHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                                               static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8), 32, 8};
                std::fwrite(l_aHeader, 1, sizeof(l_aHeader), l_pFile);
                for (size_t i = 0; i + 3 < l_pixels.size(); i += 4) {
                    const uint8_t l_aPixel[4] = {l_pixels[i + 2], l_pixels[i + 1], l_pixels[i], 255};
                    std::fwrite(l_aPixel, 1, 4, l_pFile);
                }
                std::fclose(l_pFile);
            }
        }
        int64_t l_nDrawn = 0;
        for (size_t i = 0; i + 3 < l_pixels.size(); i += 4) {
            l_nDrawn += (l_pixels[i] | l_pixels[i + 1] | l_pixels[i + 2]) != 0 ? 1 : 0;
        }
        return l_nDrawn;
    }

private:
    bool BuildInstallation()
    {
        qdv::demobuild::DemoBuildOptions l_options;
        l_options.target = m_install.Root();
        l_options.demo = std::string(QDV_SOURCE_DIR) + "/data/demo";
        l_options.rules = std::string(QDV_SOURCE_DIR) + "/data/rules";
        l_options.texts.emplace_back(std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt");
        l_options.compiler = QDV_SCRIPT_COMPILER;
        std::vector<std::string> l_errors;
        std::string l_sSummary;
        if (!qdv::demobuild::BuildDemoInstallation(l_options, l_errors, l_sSummary)) {
            m_sError = "the demo installation does not build: " + (l_errors.empty() ? std::string("?") : l_errors.front());
            return false;
        }
        const std::string l_sPort = std::to_string(qdv::test::FreeUdpPort());
        if (!m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nWidth=" + std::to_string(m_asked.m_nWidth) +
                                                "\nHeight=" + std::to_string(m_asked.m_nHeight) +
                                                "\n[Sound Options]\nDisableSound=1\n") ||
            !m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + l_sPort + "\nPlayer Name=Bench\n")) {
            m_sError = "the client settings cannot be written";
            return false;
        }
        return true;
    }

    // The program's start-up as "qdclient --headless +LoadNewModule demo" makes it, then frames
    // until the player stands in the yard.
    bool Start()
    {
        if (::chdir(m_install.Root().c_str()) != 0) {
            m_sError = "cannot work in the installation folder";
            return false;
        }
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", m_install.Root().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_install.Root().c_str(), 1);
        CQDClientProgram& r_program = GetClientProgram();
        r_program.m_bHeadless = true;
        qdv::window::SetDisplayModes(&m_desktop);
        SetLumHostKind(LumHostKind::kClient);
        ProgramKind = PROGRAM_KIND_CLIENT;
        g_pTavBase = new CTavBase();
        g_pTavBase->ReadVersionInfo();
        g_pAppManager = new CQDAppManager();
        g_pAppManager->TakeClientApp(std::make_unique<CQDClientApp>());
        if (!CreateMainWindows()) {
            m_sError = "no render window: " + qdv::window::LastError();
            return false;
        }
        std::vector<std::string> l_words = {"qdclient", "+LoadNewModule", "demo"};
        std::vector<char*> l_arguments;
        for (std::string& r_sWord : l_words) {
            l_arguments.push_back(r_sWord.data());
        }
        ParseCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data());
        if (App().Initialize() != 0) {
            m_sError = "the client did not start";
            return false;
        }
        App().PostInitialize();
        App().SetActive(1);
        App().StartShell();
        const Clock::time_point l_end = Clock::now() + std::chrono::seconds(kJoinSeconds);
        int64_t l_nExit = 0;
        while (Clock::now() < l_end) {
            if (!RunMainLoopPass(l_nExit)) {
                m_sError = "the client ended before the player entered the yard";
                return false;
            }
            CQDCModule* l_pModule = App().GetModule();
            CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
            if (l_pArea != nullptr && l_pArea->GetLoadedScene() != nullptr && App().GetPlayerCreature() != nullptr) {
                // A few frames more, so that the load screen is gone and the objects are in.
                for (int i = 0; i < 60 && RunMainLoopPass(l_nExit); ++i) {
                }
                const CQDClientProgram& r_shown = GetClientProgram();
                m_nWidth = r_shown.m_pRenderWindow->GetClientWidth();
                m_nHeight = r_shown.m_pRenderWindow->GetClientHeight();
                // Both loops must draw the same pixels: the window is the one qdv.ini asks for.
                if (m_nWidth != m_asked.m_nWidth || m_nHeight != m_asked.m_nHeight) {
                    m_sError = "the window is " + std::to_string(m_nWidth) + "x" + std::to_string(m_nHeight) +
                               ", not the " + std::to_string(m_asked.m_nWidth) + "x" +
                               std::to_string(m_asked.m_nHeight) + " of qdv.ini";
                    return false;
                }
                TakeCameraMatrices();
                return true;
            }
        }
        m_sError = "the player did not enter the yard within " + std::to_string(kJoinSeconds) + " s";
        return false;
    }

    // Above the yard's south edge, looking north and 50 degrees down: all of the yard in view.
    void HoldCamera()
    {
        Camera* l_pCamera = App().GetModule()->GetEngineCamera();
        if (l_pCamera == nullptr) {
            return;
        }
        l_pCamera->SetAttachBehavior(nullptr);
        // The module would put the area's fog and far clip back in its frame.
        App().GetModule()->m_bFixedView = 1;
        l_pCamera->SetPosition(15.0f, -4.0f, 22.0f);
        l_pCamera->SetOrientation(AxisAngle(1.0f, 0.0f, 0.0f, (90.0f - 50.0f) * 3.14159265f / 180.0f));
        l_pCamera->SetFieldOfView(60.0f);
        l_pCamera->SetNearFar(0.5f, 120.0f);
        // As the autoplay's fixed camera: the sun's fog is meant for the follow camera near the
        // player and would hide the yard from up here.
        if (Scene* l_pScene = l_pCamera->GetScene()) {
            l_pScene->SetFogRange(120.0f, 121.0f);
        }
    }

    // The projection and view the client's camera draws with, for the minimal loop: the camera's
    // frustum and the inverse of its placement.
    void TakeCameraMatrices()
    {
        HoldCamera();
        Camera* l_pCamera = App().GetModule()->GetEngineCamera();
        const float l_fNear = 0.5f;
        const float l_fFar = 120.0f;
        const float l_fTop = std::tan(30.0f * 3.14159265f / 180.0f) * l_fNear;
        const float l_fRight = l_fTop * static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight);
        float* p = m_aProjection;
        std::fill(p, p + 16, 0.0f);
        p[0] = l_fNear / l_fRight;
        p[5] = l_fNear / l_fTop;
        p[10] = -(l_fFar + l_fNear) / (l_fFar - l_fNear);
        p[11] = -1.0f;
        p[14] = -2.0f * l_fFar * l_fNear / (l_fFar - l_fNear);
        const Matrix l_placed = Placed(l_pCamera->GetPosition(), l_pCamera->GetOrientation());
        // The inverse of a rotation and translation: the rotation transposed, the translation
        // turned back.
        Matrix l_view;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                l_view.m[c * 4 + r] = l_placed.m[r * 4 + c];
            }
        }
        for (int r = 0; r < 3; ++r) {
            l_view.m[12 + r] = -(l_view.m[r] * l_placed.m[12] + l_view.m[4 + r] * l_placed.m[13] +
                                 l_view.m[8 + r] * l_placed.m[14]);
        }
        std::copy(l_view.m, l_view.m + 16, m_aView);
    }

    void ReadMinimalMeshes()
    {
        const fs::path l_tiles = fs::path(QDV_SOURCE_DIR) / "data" / "demo" / "tileset";
        // The yard's tile list: pillar in the middle, the wall tile in the south-east, open ground.
        static const char* const s_aYard[kYardTiles * kYardTiles] = {"demo_floor", "demo_floor", "demo_wall",
                                                                     "demo_floor", "demo_pillar", "demo_floor",
                                                                     "demo_floor", "demo_floor", "demo_floor"};
        for (int i = 0; i < kYardTiles * kYardTiles; ++i) {
            const std::string l_sName = s_aYard[i];
            auto l_it = m_tileMeshes.find(l_sName);
            if (l_it == m_tileMeshes.end()) {
                std::string l_sModel;
                std::string l_sError;
                const fs::path l_grid = l_tiles / (l_sName + ".tile");
                if (!qdv::demobuild::TileGridModel(ReadText(l_grid), l_grid.string(), l_sName, l_sModel, l_sError)) {
                    m_sError = l_sError;
                    return;
                }
                l_it = m_tileMeshes.emplace(l_sName, ReadModelMeshes(l_sModel)).first;
            }
            m_tiles.push_back({Placed(Vector{(static_cast<float>(i % kYardTiles) + 0.5f) * kTileSize,
                                             (static_cast<float>(i / kYardTiles) + 0.5f) * kTileSize, 0.0f},
                                      Quaternion{1.0f, 0.0f, 0.0f, 0.0f}),
                               &l_it->second});
        }
        // The ring of rubble five tiles wide round the yard, as the client lays it: the sides
        // unturned but for their outer corners, the caps a quarter turn.
        std::string l_sModel;
        std::string l_sError;
        const fs::path l_edge = l_tiles / "demo_edge.tile";
        if (!qdv::demobuild::TileGridModel(ReadText(l_edge), l_edge.string(), "demo_edge", l_sModel, l_sError)) {
            m_sError = l_sError;
            return;
        }
        const std::vector<Mesh>* l_pEdge = &m_tileMeshes.emplace("demo_edge", ReadModelMeshes(l_sModel)).first->second;
        constexpr int kRing = 5;
        for (int l_nRow = -kRing; l_nRow < kYardTiles + kRing; ++l_nRow) {
            for (int l_nColumn = -kRing; l_nColumn < kYardTiles + kRing; ++l_nColumn) {
                const bool l_bSide = l_nColumn < 0 || l_nColumn >= kYardTiles;
                if (!l_bSide && l_nRow >= 0 && l_nRow < kYardTiles) {
                    continue;
                }
                int l_nTurn = 1;
                if (l_bSide) {
                    const bool l_bLeft = l_nColumn < 0;
                    l_nTurn = (l_bLeft && l_nRow < 0) || (!l_bLeft && l_nRow >= kYardTiles) ? 2 : 0;
                }
                m_tiles.push_back({Placed(Vector{(static_cast<float>(l_nColumn) + 0.5f) * kTileSize,
                                                 (static_cast<float>(l_nRow) + 0.5f) * kTileSize, 0.0f},
                                          AxisAngle(0.0f, 0.0f, 1.0f, static_cast<float>(l_nTurn) * 1.5707963f)),
                                   l_pEdge});
            }
        }
    }

    // The tiles do not move: put into world space once and handed to the driver once, as a list
    // that the minimal loop calls every frame.
    void CompileTiles()
    {
        for (const auto& [r_placed, r_meshes] : m_tiles) {
            m_tileBatch.Add(*r_meshes, r_placed);
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        r_gl.glEnableClientState(GL_VERTEX_ARRAY);
        r_gl.glEnableClientState(GL_COLOR_ARRAY);
        r_gl.glDisableClientState(GL_NORMAL_ARRAY);
        r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        r_gl.glVertexPointer(3, GL_FLOAT, 0, m_tileBatch.m_positions.data());
        r_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_tileBatch.m_colours.data());
        m_nTileList = r_gl.glGenLists(1);
        r_gl.glNewList(m_nTileList, GL_COMPILE);
        r_gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_tileBatch.m_indices.size()), GL_UNSIGNED_INT,
                            m_tileBatch.m_indices.data());
        r_gl.glEndList();
        r_gl.glPopClientAttrib();
    }

    const std::vector<Mesh>* ObjectMeshes(const char* a_pModel)
    {
        std::string l_sName = a_pModel;
        for (char& r_c : l_sName) {
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
        auto l_it = m_objectMeshes.find(l_sName);
        if (l_it == m_objectMeshes.end()) {
            const fs::path l_file = fs::path(QDV_SOURCE_DIR) / "data" / "demo" / "models" / (l_sName + ".mdl");
            l_it = m_objectMeshes.emplace(l_sName, ReadModelMeshes(ReadText(l_file))).first;
        }
        return l_it->second.empty() ? nullptr : &l_it->second;
    }

    void SendRound(size_t a_nWalker)
    {
        m_walkers[a_nWalker]->SetPath(static_cast<uint16_t>(m_loops[a_nWalker].size()), m_loops[a_nWalker].data());
        m_walkers[a_nWalker]->PlayAnimation(2);
    }

    qdv::test::TempInstall m_install;
    // The desktop the headless program lists, so that the window is the size qdv.ini asks for.
    qdv::window::ListedDisplayModes m_desktop{BenchDesktopModes()};
    std::string m_sError;
    std::vector<std::unique_ptr<CQDCCreature>> m_walkers;
    std::vector<std::vector<Vector>> m_loops;
    std::map<std::string, std::vector<Mesh>> m_tileMeshes;
    std::map<std::string, std::vector<Mesh>> m_objectMeshes;
    // Every tile of the view where it lies, with its meshes.
    std::vector<std::pair<Matrix, const std::vector<Mesh>*>> m_tiles;
    Batch m_tileBatch;
    uint32_t m_nTileList = 0;
    Batch m_batch;
    uint32_t m_nHudTexture = 0;
    // x, y, u, v of every corner of the HUD's quads, in window pixels.
    std::vector<float> m_hudQuads;
    float m_aProjection[16] = {};
    WindowSize m_asked = AskedSize();
    int32_t m_nWidth = m_asked.m_nWidth;
    int32_t m_nHeight = m_asked.m_nHeight;
    float m_aView[16] = {};
};

double CpuSeconds(clockid_t a_nClock)
{
    timespec l_time{};
    ::clock_gettime(a_nClock, &l_time);
    return static_cast<double>(l_time.tv_sec) + static_cast<double>(l_time.tv_nsec) * 1e-9;
}

// Processor time of the program's own thread (the rasterizer's threads left out).
double ThreadSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Processor time of every thread of the program, the rasterizer's included.
double ProcessSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

DemoClient& Client()
{
    // Started once and left running: its objects are the program's until it ends.
    static DemoClient* s_pClient = new DemoClient();
    return *s_pClient;
}

// CLIENTFRAME_BENCH_CALLS=1 in the environment: the client frame's GL calls by function, most
// first, on the error stream (a_before holds each function's count before the frame).
void PrintCallsByEntry(int64_t a_nWalkers, const std::vector<unsigned long long>& a_before)
{
    std::vector<std::pair<unsigned long long, int>> l_counts;
    for (int i = 0; i < qdv::gl::kEntryCount; ++i) {
        const unsigned long long l_nCalls = qdv::gl::CountedCallsOf(i) - a_before[i];
        if (l_nCalls > 0) {
            l_counts.emplace_back(l_nCalls, i);
        }
    }
    std::sort(l_counts.rbegin(), l_counts.rend());
    std::fprintf(stderr, "GL calls of one client frame, %lld creatures:\n", static_cast<long long>(a_nWalkers));
    for (const auto& [l_nCalls, l_nEntry] : l_counts) {
        std::fprintf(stderr, "  %8llu %s\n", l_nCalls, qdv::gl::EntryName(l_nEntry));
    }
}

// CLIENTFRAME_BENCH_CALLS=1: the GUI's share of the frame, layer by layer (each layer's camera
// draws its scene once more, after the pictures are taken): its objects, GL calls, draws and
// texture binds, so that what batching the GUI could save is visible.
void PrintGuiLayers()
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    if (l_pGui == nullptr) {
        return;
    }
    const auto l_draws = [] {
        return qdv::gl::CountedCallsOf(qdv::gl::kEntry_glDrawElements) +
               qdv::gl::CountedCallsOf(qdv::gl::kEntry_glDrawArrays);
    };
    std::fprintf(stderr, "GUI layers of one frame (objects, GL calls, draws, texture binds):\n");
    for (int32_t l = 0; l <= l_pGui->m_layers.num; ++l) {
        GuiLayer* l_pLayer = l < l_pGui->m_layers.num ? l_pGui->m_layers[l] : l_pGui->GetOverlay();
        if (l_pLayer == nullptr || l_pLayer->m_pCamera == nullptr || l_pLayer->m_pScene == nullptr) {
            continue;
        }
        qdv::gl::CountCalls(true);
        const unsigned long long l_nCalls = qdv::gl::CountedCalls();
        const unsigned long long l_nDraws = l_draws();
        const unsigned long long l_nBinds = qdv::gl::CountedCallsOf(qdv::gl::kEntry_glBindTexture);
        l_pLayer->m_pCamera->Render();
        std::fprintf(stderr, "  %-32s %4d %6llu %5llu %5llu\n", l_pLayer->m_pCamera->GetName(),
                     l_pLayer->m_pScene->GetObjects().Num(), qdv::gl::CountedCalls() - l_nCalls, l_draws() - l_nDraws,
                     qdv::gl::CountedCallsOf(qdv::gl::kEntry_glBindTexture) - l_nBinds);
        qdv::gl::CountCalls(false);
    }
    // The whole GUI pass (its update lists, its scenes' updates and their drawing) on the
    // program's thread.
    constexpr int kPasses = 50;
    qdv::gl::GL().glFinish();
    const double l_fStart = ThreadSeconds();
    for (int i = 0; i < kPasses; ++i) {
        l_pGui->Update(0.0f);
    }
    std::fprintf(stderr, "  GUI pass: %.3f ms of the program's thread\n", (ThreadSeconds() - l_fStart) * 1000.0 / kPasses);
    qdv::gl::GL().glFinish();
}

void BM_ClientFrame(benchmark::State& a_state)
{
    DemoClient& r_client = Client();
    if (!r_client.IsReady()) {
        a_state.SkipWithError(r_client.Error().c_str());
        return;
    }
    const size_t l_nWalkers = static_cast<size_t>(a_state.range(0));
    if (r_client.Walkers() > l_nWalkers) {
        a_state.SkipWithError("the runs go from fewer creatures to more");
        return;
    }
    if (!r_client.AddWalkers(l_nWalkers)) {
        a_state.SkipWithError(r_client.Error().c_str());
        return;
    }
    // The new walkers' first frames load and start their animations.
    for (int i = 0; i < 10; ++i) {
        r_client.ClientFrame();
        r_client.BetweenFrames();
    }
    double l_fClient = 0.0;
    double l_fMinimal = 0.0;
    double l_fWalked = 0.0;
    double l_fClientThread = 0.0;
    double l_fMinimalThread = 0.0;
    double l_fClientCpu = 0.0;
    double l_fMinimalCpu = 0.0;
    for (auto _ : a_state) {
        const double l_fCpuStart = ProcessSeconds();
        const double l_fThreadStart = ThreadSeconds();
        const Clock::time_point l_start = Clock::now();
        l_fWalked += r_client.ClientFrame();
        const Clock::time_point l_middle = Clock::now();
        l_fClientThread += ThreadSeconds() - l_fThreadStart;
        l_fClientCpu += ProcessSeconds() - l_fCpuStart;
        r_client.BetweenFrames();
        const Clock::time_point l_minimal = Clock::now();
        const double l_fMinimalCpuStart = ProcessSeconds();
        const double l_fMinimalStart = ThreadSeconds();
        r_client.MinimalFrame();
        const Clock::time_point l_end = Clock::now();
        l_fMinimalThread += ThreadSeconds() - l_fMinimalStart;
        l_fMinimalCpu += ProcessSeconds() - l_fMinimalCpuStart;
        l_fClient += std::chrono::duration<double>(l_middle - l_start).count();
        l_fMinimal += std::chrono::duration<double>(l_end - l_minimal).count();
    }
    // One frame of each, untimed, with their GL calls counted, for the pictures and the pixels.
    qdv::gl::CountCalls(true);
    const unsigned long long l_nBeforeClient = qdv::gl::CountedCalls();
    std::vector<unsigned long long> l_byEntry(qdv::gl::kEntryCount);
    for (int i = 0; i < qdv::gl::kEntryCount; ++i) {
        l_byEntry[i] = qdv::gl::CountedCallsOf(i);
    }
    r_client.ClientFrame();
    const unsigned long long l_nClientCalls = qdv::gl::CountedCalls() - l_nBeforeClient;
    qdv::gl::CountCalls(false);
    if (std::getenv("CLIENTFRAME_BENCH_CALLS") != nullptr) {
        PrintCallsByEntry(static_cast<int64_t>(l_nWalkers), l_byEntry);
    }
    const int64_t l_nClientPixels = r_client.DrawnPixels(("client_" + std::to_string(l_nWalkers)).c_str());
    qdv::gl::CountCalls(true);
    const unsigned long long l_nBeforeMinimal = qdv::gl::CountedCalls();
    r_client.MinimalFrame();
    const unsigned long long l_nMinimalCalls = qdv::gl::CountedCalls() - l_nBeforeMinimal;
    qdv::gl::CountCalls(false);
    const int64_t l_nMinimalPixels = r_client.DrawnPixels(("minimal_" + std::to_string(l_nWalkers)).c_str());
    if (std::getenv("CLIENTFRAME_BENCH_CALLS") != nullptr) {
        PrintGuiLayers();
    }
    a_state.counters["client_drawn_pixels"] = static_cast<double>(l_nClientPixels);
    a_state.counters["minimal_drawn_pixels"] = static_cast<double>(l_nMinimalPixels);
    a_state.counters["client_gl_calls"] = static_cast<double>(l_nClientCalls);
    a_state.counters["minimal_gl_calls"] = static_cast<double>(l_nMinimalCalls);
    const double l_fFrames = static_cast<double>(a_state.iterations());
    const double l_fClientFps = l_fClient > 0.0 ? l_fFrames / l_fClient : 0.0;
    const double l_fMinimalFps = l_fMinimal > 0.0 ? l_fFrames / l_fMinimal : 0.0;
    a_state.counters["client_fps"] = l_fClientFps;
    a_state.counters["minimal_fps"] = l_fMinimalFps;
    a_state.counters["ratio"] = l_fMinimalFps > 0.0 ? l_fClientFps / l_fMinimalFps : 0.0;
    a_state.counters["creatures"] = static_cast<double>(r_client.Walkers());
    a_state.counters["walked_units"] = l_fFrames > 0.0 ? l_fWalked / l_fFrames : 0.0;
    a_state.counters["triangles"] = static_cast<double>(r_client.MinimalTriangles());
    a_state.counters["hud_quads"] = static_cast<double>(r_client.HudQuads());
    a_state.counters["client_thread_ms"] = l_fFrames > 0.0 ? l_fClientThread * 1000.0 / l_fFrames : 0.0;
    a_state.counters["minimal_thread_ms"] = l_fFrames > 0.0 ? l_fMinimalThread * 1000.0 / l_fFrames : 0.0;
    a_state.counters["client_cpu_ms"] = l_fFrames > 0.0 ? l_fClientCpu * 1000.0 / l_fFrames : 0.0;
    a_state.counters["minimal_cpu_ms"] = l_fFrames > 0.0 ? l_fMinimalCpu * 1000.0 / l_fFrames : 0.0;
    // Like for like: a ratio of two loops that draw different pictures tells nothing.
    const double l_fMost = static_cast<double>(std::max(l_nClientPixels, l_nMinimalPixels));
    const double l_fShare =
        l_fMost > 0.0 ? static_cast<double>(std::llabs(l_nClientPixels - l_nMinimalPixels)) / l_fMost : 1.0;
    if (l_fShare > kPixelTolerance) {
        char l_aText[200];
        std::snprintf(l_aText, sizeof(l_aText),
                      "the client drew %lld pixels and the minimal loop %lld: they differ by %.1f %%, more than %.0f %%",
                      static_cast<long long>(l_nClientPixels), static_cast<long long>(l_nMinimalPixels),
                      l_fShare * 100.0, kPixelTolerance * 100.0);
        qdv::bench::FailRun();
        a_state.SkipWithError(l_aText);
    }
}
BENCHMARK(BM_ClientFrame)->Arg(1)->Arg(16)->Arg(64)->Arg(256)->ArgName("creatures")->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
