// Grass: blades generated on the ground faces of a scene's static geometry, not modelled.
//
// A ground face whose surface type is an enabled grass type goes to the triangle bin of the grid
// cell that holds its centre (the scene owns the grid). A bin keeps one triangle list per grass
// type; a list keeps the faces' world corners and how many blades each face gets (area x density).
// Built, a list holds four pooled vertex buffers with one textured quad per blade, placed at random
// points of its face, turned at random about the vertical and textured from a random quadrant of
// the type's 2 x 2 texture. Each face reseeds the generator from its corners, so a list freed when
// its bin leaves view builds the very same blades when it comes back. Every frame the scene sways
// the blade tops of the visible bins in its wind and draws them type by type, faded with distance.
//
// Blade b of a list is vertices 4b to 4b + 3: base left, base right, top right, top left.
// Positions and normals are 3 floats a vertex, texture coordinates 2 floats, colours 4 bytes
// (colour, then alpha). The float buffers take 48 bytes a blade, the colour buffer 16.
//
// The grass types are filled from outside the engine, and only by the game client: the module
// editor has no operation that fills them, so it never shows grass.
//
// Engine thread only, like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "lumarin/safepointer.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class CLumTexture;
class PartTriMesh;
class WindManager;
struct MaxFace;
struct MdlNodeTriMesh;

// One grass type; its index in the type list is the surface type of the faces that carry it.
struct CLumGrassInfo {
    static constexpr int kTextureNameSize = 32;
    static constexpr int kQuadrants = 4;

    // A 2 x 2 atlas of blade images.
    char m_aTextureName[kTextureNameSize] = {};
    // Blades per square unit of face area.
    float m_fDensity = 0.0f;
    // Blade height; also how strongly the blades follow the wind.
    float m_fHeight = 0.0f;
    // Material colours of the blades: the diffuse alpha comes from the distance fade, the ambient
    // alpha is 1.
    Vector m_vDiffuse{0.0f, 0.0f, 0.0f};
    Vector m_vAmbient{0.0f, 0.0f, 0.0f};
    // Chance of texture quadrant 0 to 3.
    float m_aProbabilities[kQuadrants] = {0.25f, 0.25f, 0.25f, 0.25f};
    bool m_bEnabled = false;
};

// The engine-wide grass types, empty at start.
const List<CLumGrassInfo>& GetGrassTypes();
// False for a type outside the list, else the type's enabled flag.
bool IsGrassEnabled(int32_t a_nType);
// The game client's two operations; nothing in the module editor. Setting type i grows the list
// to i + 1 types when it is shorter, copies the values and the texture name and enables the type;
// probabilities whose sum is not 1 are divided by it (all 0 stay 0: every blade then takes
// quadrant 0). An index outside 0 to kMaxGrassTypes - 1 is refused (false).
constexpr int32_t kMaxGrassTypes = 65536;
void ClearGrassTypes();
bool SetGrassType(int32_t a_nType, const char* a_pTextureName, float a_fDensity, float a_fHeight,
                  const Vector& a_vDiffuse, const Vector& a_vAmbient,
                  const float a_aProbabilities[CLumGrassInfo::kQuadrants]);

// Squared distances of the fade: full below the near limit, none from the far limit on.
constexpr float kGrassFadeNearSquared = 225.0f;
constexpr float kGrassFadeFarSquared = 900.0f;
// The game client's squared range of the scene's grass pass: the far fade limit the scene passes
// to the bins, kept again by every bin with lists that draws with it. 900 at start.
float GetGrassRange();
void SetGrassRange(float a_fSquaredRange);
// The game client's switch (off at start) that sways all blades of a list by one field-wind value,
// taken at the first blade; the point sources still push each blade on its own.
void SetSimpleGrassWind(bool a_bOn);
bool IsSimpleGrassWind();
// Blades drawn since the last reset; the host resets it each frame.
int32_t GetDrawnBladeCount();
void ResetDrawnBladeCount();

// The faces of one grass type in one bin, and their blades.
class CLumTriangleList {
public:
    // Bytes a blade in the float buffers and in the colour buffer.
    static constexpr int32_t kFloatBytesPerBlade = 48;
    static constexpr int32_t kColourBytesPerBlade = 16;
    // The most blades a list holds: its float buffers stay within 32-bit sizes.
    static constexpr int32_t kMaxBlades = INT32_MAX / kFloatBytesPerBlade;

    // Takes a handle on the type's texture (for the primary pool). The type must exist.
    explicit CLumTriangleList(int32_t a_nGrassType);
    // Releases the buffers and the texture handle.
    ~CLumTriangleList();
    CLumTriangleList(const CLumTriangleList&) = delete;
    CLumTriangleList& operator=(const CLumTriangleList&) = delete;

    // Adds the face with its corners in world space (the node's positions carried by the part's
    // position and orientation) and its blade count, trunc(area x density), and widens the bin's
    // bounds by the corners; a_bFirstFace (the bin's first face) sets the bounds to the first
    // corner first. A face that gets no blade, whose corners the node's positions do not hold, or
    // whose blades would take the list past kMaxBlades is not added (0); else its blade count.
    int32_t AddFace(MaxFace* a_pFace, PartTriMesh* a_pPart, MdlNodeTriMesh* a_pNode, Vector& r_boundsMin,
                    Vector& r_boundsMax, bool a_bFirstFace);
    // Fills the buffers with the blades of every face, unless there are none or they are built;
    // then seeds the generator from the tick count, since each face reseeded it. False when a
    // buffer could not be had (nothing is kept then).
    bool Build();
    // Frees the buffers when built.
    void ReleaseBuffers();
    // Draws the blades as quads with the texture and counts them.
    void Draw();
    // Sways a built list's blade tops by the frame: each top springs back over its base and leans
    // with the field wind (scaled down to a wind of 5) and the point sources at its base's middle,
    // by the frame time (at most 0.1) times the blade height; heights stay. The scene calls it
    // while its wind animation is on.
    void Animate(WindManager* a_pWind);

    // The type, or null when the type list no longer holds it.
    const CLumGrassInfo* GetInfo() const;

    List<float> m_faceVertices;
    List<MaxFace*> m_faces;
    List<PartTriMesh*> m_parts;
    List<int32_t> m_bladeCounts;
    int32_t m_nGrassType;
    RequestHandle m_nPositions = kNoRequest;
    RequestHandle m_nNormals = kNoRequest;
    RequestHandle m_nTexCoords = kNoRequest;
    RequestHandle m_nColours = kNoRequest;
    bool m_bColoursAllocated = false;
    bool m_bVerticesAllocated = false;
    // Owned: 0, 1, 2, ... for the four vertices of every blade.
    int32_t* m_pIndices = nullptr;
    int32_t m_nTotal = 0;
    bool m_bBuilt = false;
    SafePointer<CLumTexture> m_texture;

private:
    // The blades of face a_nFace from blade a_nFirst on.
    void GenerateBlades(const Vector& a_w0, const Vector& a_w1, const Vector& a_w2, int32_t a_nBlades,
                        int32_t a_nFirst, int32_t a_nFace);
    void FreeBuffers();
};

// The grass of one grid cell: a list per grass type, bounds around all their faces.
class CLumTriangleBin {
public:
    // Bounds and centre zero, no lists.
    CLumTriangleBin() = default;
    // Deletes the lists, last first.
    ~CLumTriangleBin();
    CLumTriangleBin(const CLumTriangleBin&) = delete;
    CLumTriangleBin& operator=(const CLumTriangleBin&) = delete;

    // Adds the face to the list of its surface type (made when the bin has none) and recentres
    // the bin. The node is the mesh node whose positions the face's indices name; the part places
    // them in the world.
    void AddFace(MaxFace* a_pFace, PartTriMesh* a_pPart, MdlNodeTriMesh* a_pNode);
    // The sphere around the bounds; the scene calls it before it places the bin.
    void ComputeBoundingSphere();
    // The squared distance from the camera, set by the scene for a visible bin.
    void SetDistance(float a_fSquaredDistance) { m_fDistance = a_fSquaredDistance; }
    void BuildAll();
    // Releases and builds again every built list (after the lighting changed).
    void RebuildBuilt();
    void ReleaseAll();
    // Sets the blade material of the type, faded by the bin's distance, and draws its lists of the
    // type. The game client fades out at a_fFarSquared (and keeps it as the grass range when the
    // bin has lists); the module editor always at 900.
    void DrawType(int32_t a_nType, float a_fFarSquared = kGrassFadeFarSquared);
    void AnimateAll(WindManager* a_pWind);

    float m_fDistance = 0.0f;
    Vector m_vBoundsMin{0.0f, 0.0f, 0.0f};
    Vector m_vBoundsMax{0.0f, 0.0f, 0.0f};
    Vector m_vCentre{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    // Owned.
    List<CLumTriangleList*> m_lists;
};
