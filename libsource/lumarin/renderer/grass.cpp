/*
 * Grows grass blades on mesh faces, then draws and sways them. A bin sorts faces into one list for
 * each surface number, which doubles as the index of the grass type. A list first counts blades in
 * AddFace, creates their vertices in Build, and after that Draw and Animate work on the built
 * positions. Types have to be set before faces are added, because the constructor looks up the
 * texture and AddFace the density. The type table, range and wind mode are shared by all bins, and
 * their setters act on the client alone.
 */
#include "lumarin/grass.h"

#include <cmath>
#include <cstring>
#include <new>

#include "lumarin/engineclock.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxface.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/windmanager.h"
#include "math3d/quaternion.h"
#include "platform/crtrand.h"
#include "platform/gldispatch.h"
#include "platform/os.h"
#include "tavbase/tavreslog.h"

namespace grass_cpp {

// The range is a squared distance, like the one a bin compares with it.
struct GrassState {
    List<CLumGrassInfo> types;
    float range = kGrassFadeFarSquared;
    bool simpleWind = false;
    int32_t drawnBlades = 0;
};

// Created on first use, so it is ready even for a caller that runs during static initialisation.
GrassState& State()
{
    static GrassState s_state;
    return s_state;
}

bool IsClient() { return GetLumHostKind() == LumHostKind::kClient; }

// trunc(a_f) for the generator's seed; values outside 32 bits are held at the limits.
int32_t TruncateToInt(float a_f)
{
    // Converting NaN or a value outside the range of int32_t is undefined in C++, so those cases
    // are settled before the cast. The upper limit is 2 to the 31st, as INT32_MAX itself has no
    // exact float.
    if (std::isnan(a_f)) {
        return 0;
    }
    if (a_f >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (a_f <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(a_f);
}

// A draw of the generator as a fraction 0 to 0.9999.
float Fraction() { return static_cast<float>(qdv::CrtRand() % 10000) * 0.0001f; }

// Requests carry no alignment promise for their floats.
Vector ReadVector(const uint8_t* a_pData)
{
    float l_aValues[3];
    std::memcpy(l_aValues, a_pData, sizeof(l_aValues));
    return {l_aValues[0], l_aValues[1], l_aValues[2]};
}

void WriteFloats(uint8_t* r_pData, const float* a_pValues, int a_nCount)
{
    std::memcpy(r_pData, a_pValues, sizeof(float) * static_cast<size_t>(a_nCount));
}

void WriteVector(uint8_t* r_pData, const Vector& a_v)
{
    const float l_aValues[3] = {a_v.x, a_v.y, a_v.z};
    WriteFloats(r_pData, l_aValues, 3);
}

// The handle is cleared as well, so FreeBuffers can run again on the same list.
void Free(RequestHandle& r_nHandle)
{
    RequestPoolFreeChecked(r_nHandle);
    r_nHandle = kNoRequest;
}

// The face's three vertex colours when its part has its own colours and they hold the face's
// vertices.
bool ReadFaceColours(const PartTriMesh* a_pPart, const MaxFace* a_pFace, uint8_t r_aColours[3][4])
{
    if (a_pPart == nullptr || a_pFace == nullptr || a_pPart->m_nHasVertexColors == 0 ||
        a_pPart->m_nVertexColors == kNoRequest) {
        return false;
    }
    const int32_t l_nSize = RequestPool().GetSize(a_pPart->m_nVertexColors);
    const uint8_t* l_pColours = static_cast<const uint8_t*>(RequestPool().GetData(a_pPart->m_nVertexColors));
    if (l_pColours == nullptr) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int32_t l_nIndex = a_pFace->m_aVertexIndices[i];
        // Four bytes a vertex: index 10 needs 44 bytes. The 64-bit product keeps a huge index from
        // wrapping past the test.
        if (l_nIndex < 0 || (int64_t{l_nIndex} + 1) * 4 > l_nSize) {
            return false;
        }
        std::memcpy(r_aColours[i], l_pColours + static_cast<ptrdiff_t>(l_nIndex) * 4, 4);
    }
    return true;
}

template <class T>
void TrimTo(List<T>& r_list, int32_t a_nCount)
{
    // Removes from the end, so the entries of earlier faces keep their places.
    while (r_list.Num() > a_nCount) {
        r_list.RemoveAt(r_list.Num() - 1);
    }
}

uint8_t ClampByte(float a_f)
{
    // Written as a negated comparison so that NaN also ends up as 0. Fractions are cut: 254.9
    // gives 254.
    if (!(a_f > 0.0f)) {
        return 0;
    }
    return a_f >= 255.0f ? 255 : static_cast<uint8_t>(a_f);
}

}  // namespace grass_cpp

// --- grass types
// ----------------------------------------------------------------------------------

const List<CLumGrassInfo>& GetGrassTypes() { return grass_cpp::State().types; }

bool IsGrassEnabled(int32_t a_nType)
{
    const List<CLumGrassInfo>& r_types = grass_cpp::State().types;
    return a_nType >= 0 && a_nType < r_types.Num() && r_types[a_nType].m_bEnabled;
}

// Triangle lists hold a type number and no pointer, so afterwards their GetInfo returns null, and
// AddFace and Animate do nothing.
void ClearGrassTypes()
{
    if (grass_cpp::IsClient()) {
        grass_cpp::State().types.SetCount(0);
    }
}

bool SetGrassType(int32_t a_nType, const char* a_pTextureName, float a_fDensity, float a_fHeight,
                  const Vector& a_vDiffuse, const Vector& a_vAmbient,
                  const float a_aProbabilities[CLumGrassInfo::kQuadrants])
{
    if (!grass_cpp::IsClient() || a_nType < 0 || a_nType >= kMaxGrassTypes || a_aProbabilities == nullptr) {
        return false;
    }
    List<CLumGrassInfo>& r_types = grass_cpp::State().types;
    // Fills the table up to the wanted number: setting type 3 in an empty table adds entries 0 to
    // 3, the first three with default values.
    while (r_types.Num() <= a_nType) {
        if (r_types.Add(CLumGrassInfo{}) < 0) {
            return false;
        }
    }
    CLumGrassInfo& r_info = r_types[a_nType];
    r_info.m_fDensity = a_fDensity;
    r_info.m_fHeight = a_fHeight;
    r_info.m_vDiffuse = a_vDiffuse;
    r_info.m_vAmbient = a_vAmbient;
    // The chances are scaled to a sum of 1, because GenerateBlades compares them with a draw
    // between 0 and 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0.
    float l_fSum = 0.0f;
    for (int q = 0; q < CLumGrassInfo::kQuadrants; ++q) {
        l_fSum += a_aProbabilities[q];
    }
    for (int q = 0; q < CLumGrassInfo::kQuadrants; ++q) {
        // A zero sum would make every chance NaN; nothing then qualifies and quadrant 0 takes all.
        r_info.m_aProbabilities[q] =
            l_fSum != 1.0f && l_fSum != 0.0f ? a_aProbabilities[q] / l_fSum : a_aProbabilities[q];
    }
    std::strncpy(r_info.m_aTextureName, a_pTextureName != nullptr ? a_pTextureName : "",
                 CLumGrassInfo::kTextureNameSize - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set here and
    // longer names are cut.
    r_info.m_aTextureName[CLumGrassInfo::kTextureNameSize - 1] = '\0';
    r_info.m_bEnabled = true;
    return true;
}

float GetGrassRange() { return grass_cpp::State().range; }

void SetGrassRange(float a_fSquaredRange)
{
    if (grass_cpp::IsClient()) {
        grass_cpp::State().range = a_fSquaredRange;
    }
}

void SetSimpleGrassWind(bool a_bOn)
{
    if (grass_cpp::IsClient()) {
        grass_cpp::State().simpleWind = a_bOn;
    }
}

bool IsSimpleGrassWind() { return grass_cpp::State().simpleWind; }

int32_t GetDrawnBladeCount() { return grass_cpp::State().drawnBlades; }

void ResetDrawnBladeCount() { grass_cpp::State().drawnBlades = 0; }

// --- triangle list
// --------------------------------------------------------------------------------

CLumTriangleList::CLumTriangleList(int32_t a_nGrassType) : m_nGrassType(a_nGrassType)
{
    const CLumGrassInfo* l_pInfo = GetInfo();
    if (l_pInfo == nullptr) {
        return;
    }
    // The game client keeps grass textures in the primary pool.
    SetTextureSwapMode(false);
    CLumTexture* l_pTexture = GetTexture(l_pInfo->m_aTextureName, nullptr);
    SetTextureSwapMode(true);
    // When the handle does not take the texture, it is released here; otherwise the destructor
    // does that.
    if (l_pTexture != nullptr && !m_texture.Assign(l_pTexture)) {
        CLumTexture::Release(l_pTexture);
    }
}

CLumTriangleList::~CLumTriangleList()
{
    // ReleaseBuffers returns at once for a list that was not built, so FreeBuffers runs after it
    // regardless.
    ReleaseBuffers();
    FreeBuffers();
    // The pointer is fetched before the handle is cleared, since the handle no longer gives it
    // afterwards.
    CLumTexture* l_pTexture = m_texture.Get();
    m_texture.Assign(nullptr);
    CLumTexture::Release(l_pTexture);
}

// The pointer leads into the type table. SetGrassType can grow that table, so fetch it anew and do
// not store it.
const CLumGrassInfo* CLumTriangleList::GetInfo() const
{
    const List<CLumGrassInfo>& r_types = GetGrassTypes();
    return m_nGrassType >= 0 && m_nGrassType < r_types.Num() ? &r_types[m_nGrassType] : nullptr;
}

// Records a face and returns its number of blades; 0 means that nothing was stored and the bounds
// are unchanged. The corners are kept in world space as the part stands now, so moving the part
// later does not move its grass.
int32_t CLumTriangleList::AddFace(MaxFace* a_pFace, PartTriMesh* a_pPart, MdlNodeTriMesh* a_pNode,
                                  Vector& r_boundsMin, Vector& r_boundsMax, bool a_bFirstFace)
{
    const CLumGrassInfo* l_pInfo = GetInfo();
    if (l_pInfo == nullptr || a_pFace == nullptr || a_pPart == nullptr || a_pNode == nullptr) {
        return 0;
    }
    // The node's count and the real size of its buffer may differ; the smaller one limits the
    // indices, so no read goes past the data.
    const int32_t l_nStored = RequestPool().GetSize(a_pNode->m_nVertexBuffer) / static_cast<int32_t>(sizeof(Vector));
    const int32_t l_nVertices = a_pNode->m_nVertexCount < l_nStored ? a_pNode->m_nVertexCount : l_nStored;
    const uint8_t* l_pPositions =
        static_cast<const uint8_t*>(RequestPoolGetData(a_pNode->m_nVertexBuffer, kRequestAccessRead));
    if (l_pPositions == nullptr) {
        return 0;
    }
    Vector l_aWorld[3];
    bool l_bInside = true;
    for (int i = 0; i < 3; ++i) {
        const int32_t l_nIndex = a_pFace->m_aVertexIndices[i];
        // Leaves the loop and not the method, so that the buffer is still unlocked below.
        if (l_nIndex < 0 || l_nIndex >= l_nVertices) {
            l_bInside = false;
            break;
        }
        const Vector l_local = grass_cpp::ReadVector(l_pPositions + static_cast<ptrdiff_t>(l_nIndex) * 12);
        l_aWorld[i] = a_pPart->m_position + RotateVectorByQuaternion(a_pPart->m_orientation, l_local);
    }
    // Read only: the request stays clean, and ending the access uploads nothing.
    UnlockRequest(a_pNode->m_nVertexBuffer);
    if (!l_bInside) {
        TavResLog("grass: a face names a vertex beyond the %d of mesh %s; no blades", l_nVertices, a_pNode->m_aName);
        return 0;
    }
    // Half the length of the cross product of two edges is the face's area. Edges of 3 and 4 at a
    // right angle give 6, and a density of 2.5 makes that 15 blades.
    const Vector l_cross = CrossProduct(l_aWorld[2] - l_aWorld[1], l_aWorld[1] - l_aWorld[0]);
    const float l_fBlades = l_cross.Magnitude() / 2.0f * l_pInfo->m_fDensity;
    // Below one blade (or a density that is not a number) the face carries nothing.
    if (!(l_fBlades >= 1.0f)) {
        return 0;
    }
    // Compared as floats before the cast, so a huge face cannot overflow the integer. The face is
    // refused whole, not cut to the room left.
    if (l_fBlades > static_cast<float>(kMaxBlades - m_nTotal)) {
        TavResLog("grass: a face of %g blades would take a list past %d; no blades", static_cast<double>(l_fBlades),
                  kMaxBlades);
        return 0;
    }
    const int32_t l_nBlades = static_cast<int32_t>(l_fBlades);
    const int32_t l_nFaces = m_faces.Num();
    // Adding stops at the first failure, which can leave the lists with different lengths until
    // the trimming below.
    bool l_bStored = m_bladeCounts.Add(l_nBlades) >= 0 && m_faces.Add(a_pFace) >= 0 && m_parts.Add(a_pPart) >= 0;
    // Nine floats a face, corner by corner: i = 5 is corner 5 / 3 = 1, axis 5 % 3 = 2, its z.
    for (int i = 0; l_bStored && i < 9; ++i) {
        const Vector& r_corner = l_aWorld[i / 3];
        l_bStored = m_faceVertices.Add(i % 3 == 0 ? r_corner.x : i % 3 == 1 ? r_corner.y : r_corner.z) >= 0;
    }
    if (!l_bStored) {
        // The lists stay in step: what went in comes out again.
        grass_cpp::TrimTo(m_bladeCounts, l_nFaces);
        grass_cpp::TrimTo(m_faces, l_nFaces);
        grass_cpp::TrimTo(m_parts, l_nFaces);
        grass_cpp::TrimTo(m_faceVertices, l_nFaces * 9);
        return 0;
    }
    m_nTotal += l_nBlades;
    // The first face replaces the bounds, otherwise their starting values would be stretched into
    // the box.
    if (a_bFirstFace) {
        r_boundsMin = l_aWorld[0];
        r_boundsMax = l_aWorld[0];
    }
    for (const Vector& r_corner : l_aWorld) {
        r_boundsMin = VectorMin(r_boundsMin, r_corner);
        r_boundsMax = VectorMax(r_boundsMax, r_corner);
    }
    return l_nBlades;
}

void CLumTriangleList::FreeBuffers()
{
    grass_cpp::Free(m_nPositions);
    grass_cpp::Free(m_nNormals);
    grass_cpp::Free(m_nTexCoords);
    grass_cpp::Free(m_nColours);
    m_bVerticesAllocated = false;
    m_bColoursAllocated = false;
    delete[] m_pIndices;
    m_pIndices = nullptr;
}

// Drops the vertex data and keeps the faces and blade counts, so Build can create the same list
// again.
void CLumTriangleList::ReleaseBuffers()
{
    if (!m_bBuilt) {
        return;
    }
    FreeBuffers();
    m_bBuilt = false;
}

// Returns true at once for a list that is already built, and false for one without blades. On
// failure nothing stays allocated.
bool CLumTriangleList::Build()
{
    if (m_nTotal <= 0 || m_bBuilt) {
        return m_bBuilt;
    }
    if (GetInfo() == nullptr || m_faceVertices.Num() != m_bladeCounts.Num() * 9) {
        return false;
    }
    // Frees what may be left over, because the allocations below write over the handles.
    FreeBuffers();
    const int32_t l_nFloatBytes = m_nTotal * kFloatBytesPerBlade;
    RequestPoolAllocate(1, l_nFloatBytes, 0, 0, m_nPositions);
    RequestPoolAllocate(1, l_nFloatBytes, 0, 0, m_nNormals);
    // Positions use 48 bytes a blade, four vertices of 12. Texture coordinates need 32, but their
    // request gets the same size.
    RequestPoolAllocate(1, l_nFloatBytes, 0, 0, m_nTexCoords);
    m_bVerticesAllocated = true;
    RequestPoolAllocate(1, m_nTotal * kColourBytesPerBlade, 0, 0, m_nColours);
    m_bColoursAllocated = true;
    m_pIndices = new (std::nothrow) int32_t[static_cast<size_t>(m_nTotal) * 4];
    if (m_nPositions == kNoRequest || m_nNormals == kNoRequest || m_nTexCoords == kNoRequest ||
        m_nColours == kNoRequest || m_pIndices == nullptr) {
        TavResLog("grass: no room for the %d blades of a list", m_nTotal);
        FreeBuffers();
        return false;
    }
    for (int32_t i = 0; i < m_nTotal * 4; ++i) {
        m_pIndices[i] = i;
    }
    // Running index of the next face's first blade: counts of 15 and 4 put the faces at blades 0
    // and 15.
    int32_t l_nFirst = 0;
    for (int32_t i = 0; i < m_bladeCounts.Num(); ++i) {
        const int32_t l_nBlades = m_bladeCounts[i];
        if (l_nBlades > 0) {
            const float* l_pCorners = &m_faceVertices[i * 9];
            GenerateBlades({l_pCorners[0], l_pCorners[1], l_pCorners[2]}, {l_pCorners[3], l_pCorners[4], l_pCorners[5]},
                           {l_pCorners[6], l_pCorners[7], l_pCorners[8]}, l_nBlades, l_nFirst, i);
        }
        l_nFirst += l_nBlades;
    }
    m_bBuilt = true;
    // GenerateBlades seeds the shared generator from face positions. Seeding it from the clock
    // afterwards keeps later users from drawing the same numbers after every build.
    qdv::CrtSrand(qdv::os::GetClock().TickCount());
    return true;
}

void CLumTriangleList::GenerateBlades(const Vector& a_w0, const Vector& a_w1, const Vector& a_w2, int32_t a_nBlades,
                                      int32_t a_nFirst, int32_t a_nFace)
{
    using grass_cpp::Fraction;
    const CLumGrassInfo* l_pInfo = GetInfo();
    uint8_t* l_pPositions = static_cast<uint8_t*>(RequestPoolGetData(m_nPositions, 0));
    uint8_t* l_pNormals = static_cast<uint8_t*>(RequestPoolGetData(m_nNormals, 0));
    uint8_t* l_pTexCoords = static_cast<uint8_t*>(RequestPoolGetData(m_nTexCoords, 0));
    uint8_t* l_pColours = static_cast<uint8_t*>(RequestPoolGetData(m_nColours, 0));
    // The blades of this face must fit between the first index and the list's total. The test
    // subtracts, so that the sum cannot overflow.
    if (l_pInfo == nullptr || l_pPositions == nullptr || l_pNormals == nullptr || l_pTexCoords == nullptr ||
        l_pColours == nullptr || a_nFirst < 0 || a_nBlades > m_nTotal - a_nFirst) {
        return;
    }
    // The same face always gets the same blades.
    qdv::CrtSrand(static_cast<uint32_t>(grass_cpp::TruncateToInt(a_w0.x + a_w1.y + a_w2.z)));
    const float h = l_pInfo->m_fHeight;
    // An upright square as wide as it is high, standing on z = 0: corners 0 and 1 are the base, 2
    // lies above 1 and 3 above 0. Animate relies on this order.
    const Vector l_aCorners[4] = {{-h / 2.0f, 0.0f, 0.0f}, {h / 2.0f, 0.0f, 0.0f}, {h / 2.0f, 0.0f, h},
                                  {-h / 2.0f, 0.0f, h}};
    const MaxFace* l_pFace = m_faces[a_nFace];
    const Vector l_normal = l_pFace->m_vPlaneNormal;
    uint8_t l_aFaceColours[3][4];
    const bool l_bColoured = grass_cpp::ReadFaceColours(m_parts[a_nFace], l_pFace, l_aFaceColours);

    for (int32_t j = 0; j < a_nBlades; ++j) {
        const int32_t l_nBlade = a_nFirst + j;
        // A blade takes six draws in a fixed order: three weights, angle, quadrant and scale. An
        // added or moved draw changes the look of the whole face, although its seed stays the
        // same.
        float r1 = Fraction();
        float r2 = Fraction();
        float r3 = Fraction();
        const float s = r1 + r2 + r3;
        if (s != 0.0f) {
            // Dividing by the sum makes the weights add up to 1, which puts the point inside the
            // triangle: 0.9, 0.6, 0.3 become 0.5, 0.333, 0.167.
            r1 /= s;
            r2 /= s;
            r3 /= s;
        } else {
            // Three zero draws would put the blade at the world's origin, far from its face: it
            // stands at the face's centre instead.
            r1 = r2 = r3 = 1.0f / 3.0f;
        }
        const Vector l_point = a_w0 * r1 + a_w1 * r2 + a_w2 * r3;
        const float l_fAngle = Fraction() * 6.2831855f;
        const float l_fCos = std::cos(l_fAngle);
        const float l_fSin = std::sin(l_fAngle);
        float u = Fraction();
        int l_nQuadrant = 0;
        // Walks through the chances, taking each off the draw. With 0.5, 0.25, 0.25, 0 a draw of
        // 0.6 passes quadrant 0, drops to 0.1 and lands in quadrant 1. If rounding leaves none
        // matching, quadrant 0 stays.
        for (int q = 0; q < CLumGrassInfo::kQuadrants; ++q) {
            if (u < l_pInfo->m_aProbabilities[q]) {
                l_nQuadrant = q;
                break;
            }
            u -= l_pInfo->m_aProbabilities[q];
        }
        // Gives 0.8 for a draw of 0 and just under 1.2 for the largest one.
        const float l_fScale = (Fraction() - 0.5f) * 0.4f + 1.0f;
        // A quadrant covers half the texture in both directions: number 3 starts at 0.5, 0.5 and
        // ends at 1, 1.
        const float qs = l_nQuadrant == 1 || l_nQuadrant == 3 ? 0.5f : 0.0f;
        const float qt = l_nQuadrant == 2 || l_nQuadrant == 3 ? 0.5f : 0.0f;
        const float l_aTexCoords[8] = {qs, qt, qs + 0.5f, qt, qs + 0.5f, qt + 0.5f, qs, qt + 0.5f};

        // Black with full alpha stands when the face has no colours. Otherwise the corner colours
        // are mixed with the weights that placed the blade, so the colour fits its spot on the
        // face.
        uint8_t l_aColour[4] = {0, 0, 0, 255};
        if (l_bColoured) {
            for (int k = 0; k < 4; ++k) {
                l_aColour[k] = grass_cpp::ClampByte(r1 * l_aFaceColours[0][k] + r2 * l_aFaceColours[1][k] +
                                                    r3 * l_aFaceColours[2][k]);
            }
        }
        for (int v = 0; v < 4; ++v) {
            const Vector& c = l_aCorners[v];
            Vector l_turned{c.x * l_fCos - c.y * l_fSin, c.x * l_fSin + c.y * l_fCos, c.z};
            // Just the top corners are scaled, so the base keeps its width and stays on the face
            // while the height varies.
            if (v >= 2) {
                l_turned = l_turned * l_fScale;
            }
            const ptrdiff_t l_nVertex = static_cast<ptrdiff_t>(l_nBlade) * 4 + v;
            grass_cpp::WriteVector(l_pPositions + l_nVertex * 12, l_point + l_turned);
            grass_cpp::WriteVector(l_pNormals + l_nVertex * 12, l_normal);
            grass_cpp::WriteFloats(l_pTexCoords + l_nVertex * 8, l_aTexCoords + v * 2, 2);
            std::memcpy(l_pColours + l_nVertex * 4, l_aColour, 4);
        }
    }
    RequestPool().Flush(m_nPositions);
    RequestPool().Flush(m_nNormals);
    RequestPool().Flush(m_nTexCoords);
    RequestPool().Flush(m_nColours);
}

void CLumTriangleList::Draw()
{
    // Checked before the texture is bound, so an unbuilt list changes no GL state and adds nothing
    // to the count.
    if (m_nTotal <= 0 || !m_bBuilt) {
        return;
    }
    if (m_texture.Get() != nullptr) {
        m_texture->Bind(-1);
    } else {
        // A type without a texture name has no handle: it draws untextured.
        BindTextureName(0, false);
    }
    DrawQuadArrays(m_nPositions, m_nNormals, m_nTexCoords, m_nColours, m_nTotal * 4);
    // Adds up over the lists drawn until ResetDrawnBladeCount is called.
    grass_cpp::State().drawnBlades += m_nTotal;
}

// Moves the top corners in the position buffer itself. The sway therefore carries over from frame
// to frame, and releasing and rebuilding the list sets it back.
void CLumTriangleList::Animate(WindManager* a_pWind)
{
    const CLumGrassInfo* l_pInfo = GetInfo();
    if (!m_bBuilt || a_pWind == nullptr || l_pInfo == nullptr) {
        return;
    }
    const int64_t l_nBytes = int64_t{m_nTotal} * kFloatBytesPerBlade;
    uint8_t* l_pPositions = static_cast<uint8_t*>(RequestPoolGetData(m_nPositions, 0));
    // Uses the same 64-bit size as the loop below walks, so a shorter buffer is left alone.
    if (l_pPositions == nullptr || RequestPool().GetSize(m_nPositions) < l_nBytes) {
        return;
    }
    // A long frame would throw the tops far past their bases.
    const float l_fFrameTime = GetFrameTime();
    const float dt = l_fFrameTime < 0.1f ? l_fFrameTime : 0.1f;
    // A gale bends grass no further than a wind of 5.
    const float l_fWind = a_pWind->GetWind().Magnitude();
    // A wind of 10 is scaled by 0.5. Still air takes the other branch, so there is no division by
    // zero.
    const float s = l_fWind > 5.0f ? 5.0f / l_fWind : 1.0f;
    const float k = l_pInfo->m_fHeight;
    const auto l_baseMiddle = [&](int32_t a_nBlade) {
        const uint8_t* l_pBlade = l_pPositions + static_cast<ptrdiff_t>(a_nBlade) * kFloatBytesPerBlade;
        const Vector b0 = grass_cpp::ReadVector(l_pBlade);
        const Vector b1 = grass_cpp::ReadVector(l_pBlade + 12);
        // Blades were turned about z alone, so both base corners have the same height and one z is
        // enough.
        return Vector{(b0.x + b1.x) / 2.0f, (b0.y + b1.y) / 2.0f, b0.z};
    };
    const bool l_bSimple = grass_cpp::IsClient() && IsSimpleGrassWind() && m_nTotal > 0;
    // Simple wind takes one field sample at the first blade for the whole list. Point sources are
    // still asked for blade by blade.
    const Vector l_simpleWind = l_bSimple ? a_pWind->GetFieldWindAt(l_baseMiddle(0), 1.0f) * s : Vector{};
    for (int32_t b = 0; b < m_nTotal; ++b) {
        uint8_t* l_pBlade = l_pPositions + static_cast<ptrdiff_t>(b) * kFloatBytesPerBlade;
        const Vector b0 = grass_cpp::ReadVector(l_pBlade);
        const Vector b1 = grass_cpp::ReadVector(l_pBlade + 12);
        Vector t2 = grass_cpp::ReadVector(l_pBlade + 24);
        Vector t3 = grass_cpp::ReadVector(l_pBlade + 36);
        const Vector m = l_baseMiddle(b);
        const Vector W = l_bSimple ? l_simpleWind : a_pWind->GetFieldWindAt(m, 1.0f) * s;
        const Vector P = a_pWind->GetPointSourceWindAt(m);
        // The top springs back over its base and leans with the wind; only x and y move.
        const float l_fDx = (b0.x - t3.x) + (W.x + P.x) / 2.0f;
        const float l_fDy = (b0.y - t3.y) + (W.y + P.y) / 2.0f;
        // Closes a part of the gap in each frame: a frame of 0.05 and a height of 0.8 move the top
        // by 0.04 of it. The gap is zero at half the summed wind, so a steady wind of 2 along x
        // ends in a lean of 1.
        t3.x += dt * k * l_fDx;
        t3.y += dt * k * l_fDy;
        // The other top corner gets the same offset from its own base corner, so the top edge
        // stays parallel to the base and as long.
        t2.x = b1.x + (t3.x - b0.x);
        t2.y = b1.y + (t3.y - b0.y);
        grass_cpp::WriteVector(l_pBlade + 24, t2);
        grass_cpp::WriteVector(l_pBlade + 36, t3);
    }
    RequestPool().Flush(m_nPositions);
}

// --- triangle bin
// ---------------------------------------------------------------------------------

CLumTriangleBin::~CLumTriangleBin()
{
    // The bin owns its lists; deleting them also releases their buffers and textures.
    for (int32_t i = m_lists.Num() - 1; i >= 0; --i) {
        delete m_lists[i];
    }
    m_lists.SetCount(0);
}

void CLumTriangleBin::AddFace(MaxFace* a_pFace, PartTriMesh* a_pPart, MdlNodeTriMesh* a_pNode)
{
    if (a_pFace == nullptr) {
        return;
    }
    CLumTriangleList* l_pList = nullptr;
    bool l_bFirstFace = true;
    // Runs through the full set even after a match, because it also finds out whether some list
    // already holds a face. A list whose faces were all refused does not count, so the bounds
    // still start with the first face accepted.
    for (int32_t i = 0; i < m_lists.Num(); ++i) {
        if (m_lists[i]->m_nGrassType == a_pFace->m_nSurfaceId) {
            l_pList = m_lists[i];
        }
        if (m_lists[i]->m_faces.Num() > 0) {
            l_bFirstFace = false;
        }
    }
    if (l_pList == nullptr) {
        l_pList = new (std::nothrow) CLumTriangleList(a_pFace->m_nSurfaceId);
        if (l_pList == nullptr) {
            return;
        }
        if (m_lists.Add(l_pList) < 0) {
            // The bin did not take the list, so nothing else would delete it.
            delete l_pList;
            return;
        }
    }
    l_pList->AddFace(a_pFace, a_pPart, a_pNode, m_vBoundsMin, m_vBoundsMax, l_bFirstFace);
    m_vCentre = (m_vBoundsMin + m_vBoundsMax) * 0.5f;
}

// Call this once the faces are in: AddFace updates the centre but not the radius. The radius is
// half the box's diagonal, so a flat box of 6 by 8 gives 5.
void CLumTriangleBin::ComputeBoundingSphere()
{
    m_vCentre = (m_vBoundsMin + m_vBoundsMax) * 0.5f;
    m_fRadius = (m_vBoundsMax - m_vBoundsMin).Magnitude() / 2.0f;
}

void CLumTriangleBin::BuildAll()
{
    for (int32_t i = 0; i < m_lists.Num(); ++i) {
        m_lists[i]->Build();
    }
}

// Creates the blades anew from the current type, for instance after a change of height. The number
// of blades stays, since AddFace fixed it from the density at that time.
void CLumTriangleBin::RebuildBuilt()
{
    for (int32_t i = 0; i < m_lists.Num(); ++i) {
        if (m_lists[i]->m_bBuilt) {
            m_lists[i]->ReleaseBuffers();
            m_lists[i]->Build();
        }
    }
}

void CLumTriangleBin::ReleaseAll()
{
    for (int32_t i = 0; i < m_lists.Num(); ++i) {
        m_lists[i]->ReleaseBuffers();
    }
}

// Draws the lists of one type with a fade by distance. On the client the given limit also becomes
// the shared grass range; other hosts use the constant.
void CLumTriangleBin::DrawType(int32_t a_nType, float a_fFarSquared)
{
    if (m_lists.Num() == 0) {
        return;
    }
    float l_fFar = kGrassFadeFarSquared;
    if (grass_cpp::IsClient()) {
        l_fFar = a_fFarSquared;
        SetGrassRange(a_fFarSquared);
    }
    const List<CLumGrassInfo>& r_types = GetGrassTypes();
    if (a_nType < 0 || a_nType >= r_types.Num()) {
        return;
    }
    // The distance is compared with squared limits, so it has to be a squared one too.
    const float d = m_fDistance;
    float l_fFade = 0.0f;
    if (d < kGrassFadeNearSquared) {
        l_fFade = 1.0f;
    } else if (d < l_fFar) {
        // This branch holds just when the far limit lies above the near one, so the divisor is
        // positive. Halfway between the squared limits the fade is 0.5.
        l_fFade = 1.0f - (d - kGrassFadeNearSquared) / (l_fFar - kGrassFadeNearSquared);
    }
    if (l_fFade == 0.0f) {
        return;
    }
    const CLumGrassInfo& r_info = r_types[a_nType];
    const float l_aAmbient[4] = {r_info.m_vAmbient.x, r_info.m_vAmbient.y, r_info.m_vAmbient.z, 1.0f};
    // The fade travels as the alpha of the diffuse material.
    const float l_aDiffuse[4] = {r_info.m_vDiffuse.x, r_info.m_vDiffuse.y, r_info.m_vDiffuse.z, l_fFade};
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glMaterialfv(GL_FRONT, GL_AMBIENT, l_aAmbient);
    r_gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, l_aDiffuse);
    for (int32_t i = 0; i < m_lists.Num(); ++i) {
        if (m_lists[i]->m_nGrassType == a_nType) {
            m_lists[i]->Draw();
        }
    }
}

void CLumTriangleBin::AnimateAll(WindManager* a_pWind)
{
    if (a_pWind == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_lists.Num(); ++i) {
        m_lists[i]->Animate(a_pWind);
    }
}
