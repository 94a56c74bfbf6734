/*
 * Loads a tile's walk mesh from text or binary records and tells which face, height and surface
 * material lie under a point. Reader fills a RawMesh, ParseData splits it into walkable and
 * non-walkable lists by material, BuildAdjacency links the walkable faces and FinishCounts works
 * out the sizes of the levels. Two things are built on first need: BuildSubdivisions cuts each
 * walkable face into four, level by level, and BuildFaceGrid makes a grid for point lookups. Input
 * that can't be read is replaced by the flat square of SetDefaultMesh.
 */
#include "gamegeometry/qdwalkmesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/walkmeshtext.h"
#include "objectwalkmeshreader.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace walkmeshload {

// Set through SetSurfaceMaterialTable and preferred over the table of the rules. It is a plain
// pointer that is never freed here, so the table must outlive its use.
const C2DA* g_pSurfaceOverride = nullptr;
// Shared by all meshes. Bit n stands for row n of the surface table, and the value counts only
// once the flag below is set.
uint32_t g_nLineOfSightMask = 0;
bool g_bLineOfSightMaskBuilt = false;

// Null means that there is no table yet. The mask is then left unbuilt, and IsMaterialWalkable
// lets everything pass.
const C2DA* SurfaceTable()
{
    if (g_pSurfaceOverride != nullptr) {
        return g_pSurfaceOverride;
    }
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        return g_pRules->GetTwoDimArrays()->m_pSURFACEMAT.get();
    }
    return nullptr;
}

// Binary records are little-endian 32-bit words.
uint32_t Word(const uint8_t* a_pRecord, int a_nWord)
{
    // Putting the word together byte by byte works at any address and on any host byte order.
    const uint8_t* l_p = a_pRecord + 4 * a_nWord;
    return static_cast<uint32_t>(l_p[0]) | (static_cast<uint32_t>(l_p[1]) << 8) | (static_cast<uint32_t>(l_p[2]) << 16) |
           (static_cast<uint32_t>(l_p[3]) << 24);
}

float WordFloat(const uint8_t* a_pRecord, int a_nWord)
{
    const uint32_t l_nBits = Word(a_pRecord, a_nWord);
    float l_f;
    // Copies the bit pattern into the float; reading it through a cast pointer would break the
    // aliasing rules.
    std::memcpy(&l_f, &l_nBits, sizeof(l_f));
    return l_f;
}

// 1/512 grid: authoring tools leave coordinates a hair off the grid; pull them onto it.
float Snap(float a_f)
{
    // Only values next to a whole number change. 4.9995 gives trunc(2560.244) = 2560, a multiple
    // of 512, and becomes 5. 2.25 gives 1152, which is no multiple, and is returned untouched.
    const float l_fP = std::trunc(a_f * 512.0f + 0.5f);
    if (std::fmod(l_fP, 512.0f) == 0.0f) {
        return l_fP / 512.0f;
    }
    return a_f;
}

uint32_t KeyBits(float a_f)
{
    const float l_f = a_f == 0.0f ? 0.0f : a_f;  // -0 and +0 are the same coordinate
    uint32_t l_n;
    std::memcpy(&l_n, &l_f, sizeof(l_n));
    return l_n;
}

// Holds the bit patterns of the coordinates, so two vertices merge only when they are exactly
// equal after snapping.
struct VertexKey {
    uint32_t x, y, z;
    bool operator==(const VertexKey& a_o) const { return x == a_o.x && y == a_o.y && z == a_o.z; }
};

struct VertexKeyHash {
    size_t operator()(const VertexKey& a_k) const
    {
        // The mixing only spreads the bits over the table. Two points with the same hash cost time
        // but never merge, as operator== decides.
        uint64_t l_n = a_k.x * 0x9E3779B97F4A7C15ull;
        l_n ^= (l_n >> 29) + a_k.y * 0xBF58476D1CE4E5B9ull;
        l_n ^= (l_n >> 31) + a_k.z * 0x94D049BB133111EBull;
        return static_cast<size_t>(l_n ^ (l_n >> 32));
    }
};

// One line of the tree: two opposite corners of a box, in any order, and the face it holds, or -1
// for an inner node.
struct RawNode {
    float a[3];
    float b[3];
    int32_t face;
};

// The mesh as read, before the walkable split.
struct RawMesh {
    std::vector<float> vertices;   // kept vertices, xyz
    std::vector<int32_t> alias;    // input vertex -> kept vertex
    // Three indices of kept vertices per face. The materials and planeD below have one entry per
    // face and the normals three, in the same order.
    std::vector<int32_t> faces;
    std::vector<int32_t> materials;
    std::vector<float> normals;
    std::vector<float> planeD;
    std::vector<CQDWalkMeshAABB> tree;
    // Index into the tree; it stays -1 until AddNode has closed the last open node.
    int32_t root = -1;
    // These two flags keep the lists in order: no vertices after faces, and no faces after the
    // tree.
    bool hasFaces = false;
    bool hasTree = false;
};

// Names the axis on which the centres of two sibling boxes lie furthest apart, and the side the
// right box is on: 1, 2 or 4 for x, y or z when it lies on the positive side, otherwise 8, 16 or
// 32. Centres that differ by (5, 1, 0) give 1, and (-5, 1, 0) gives 8. Centres that coincide give
// 32.
int32_t SplitDirection(const CQDWalkMeshAABB& a_l, const CQDWalkMeshAABB& a_r)
{
    float l_d[3];
    for (int l_n = 0; l_n < 3; ++l_n) {
        l_d[l_n] = (a_r.m_vMin[l_n] + a_r.m_vMax[l_n]) * 0.5f - (a_l.m_vMin[l_n] + a_l.m_vMax[l_n]) * 0.5f;
    }
    const float l_fX = std::fabs(l_d[0]), l_fY = std::fabs(l_d[1]), l_fZ = std::fabs(l_d[2]);
    if (l_fX > l_fY && l_fX > l_fZ) {
        return l_d[0] > 0.0f ? 1 : 8;
    }
    if (l_fY > l_fZ) {
        return l_d[1] > 0.0f ? 2 : 16;
    }
    return l_d[2] > 0.0f ? 4 : 32;
}

// Reads one mesh and is then done. Its methods share the position in m_lines, so each list has to
// take exactly its own lines or bytes for the next keyword to be found.
class Reader {
public:
    // The centre is set at once, so a node without a position line is moved as well: an unturned
    // vertex at (-5, -5) lands on (0, 0).
    Reader(const uint8_t* a_pData, size_t a_nSize) : m_lines(a_pData, a_nSize) { m_placement.m_vOffset = kTileCentre; }

    // False when a list is cut short or breaks a count or index; r_bFound tells whether the
    // mesh node was met.
    bool Read(RawMesh& r_mesh, bool& r_bFound);

private:
    // A tile's mesh is authored about the tile's centre.
    static constexpr Vector kTileCentre{5.0f, 5.0f, 0.0f};

    Vector Place(const Vector& a_v) const { return m_placement.Place(a_v); }
    bool ReadVertices(const char* a_pRest, RawMesh& r_mesh);
    bool ReadFaces(const char* a_pRest, RawMesh& r_mesh);
    bool ReadTree(const char* a_pRest, RawMesh& r_mesh);
    void AddVertex(const Vector& a_v, RawMesh& r_mesh);
    void AddFace(int32_t a_nA, int32_t a_nB, int32_t a_nC, int32_t a_nMaterial, RawMesh& r_mesh);
    bool AddNode(const RawNode& a_node, RawMesh& r_mesh, std::vector<int32_t>& r_stack, bool& r_bDone);

    CQDWalkMeshLineReader m_lines;
    objectwalkmesh::Placement m_placement;
    // Maps a position to its kept vertex and is emptied for each new vertex list.
    std::unordered_map<VertexKey, int32_t, VertexKeyHash> m_merge;
};

bool Reader::Read(RawMesh& r_mesh, bool& r_bFound)
{
    // Walks the text line by line; the list readers move the same reader forward, so the loop
    // continues behind each list.
    r_bFound = false;
    bool l_bInMesh = false;
    while (const char* l_pLine = m_lines.NextLine()) {
        if (WalkMeshKeyword(l_pLine, "endnode")) {
            l_bInMesh = false;
            continue;
        }
        if (WalkMeshKeyword(l_pLine, "node")) {
            // Only the first mesh node counts; any other node's lines are skipped.
            l_bInMesh = !r_bFound && WalkMeshKeyword(l_pLine + 4, " aabb");
            r_bFound = r_bFound || l_bInMesh;
            continue;
        }
        if (!l_bInMesh) {
            continue;
        }
        if (WalkMeshKeyword(l_pLine, "position")) {
            float l_fX, l_fY, l_fZ;
            // A line without three numbers is ignored and the offset stays as it was.
            if (std::sscanf(l_pLine + 8, "%f %f %f", &l_fX, &l_fY, &l_fZ) == 3) {
                m_placement.m_vOffset = kTileCentre + Vector{l_fX, l_fY, l_fZ};
            }
        } else if (WalkMeshKeyword(l_pLine, "orientation")) {
            m_placement.ReadOrientation(l_pLine + 11);
        } else if (WalkMeshKeyword(l_pLine, "vertices") || WalkMeshKeyword(l_pLine, "verts")) {
            // 8 and 5 are the lengths of the two keywords, so the rest of the line starts with the
            // count.
            if (!ReadVertices(l_pLine + (WalkMeshKeyword(l_pLine, "vertices") ? 8 : 5), r_mesh)) {
                return false;
            }
        } else if (WalkMeshKeyword(l_pLine, "faces")) {
            if (!ReadFaces(l_pLine + 5, r_mesh)) {
                return false;
            }
        } else if (WalkMeshKeyword(l_pLine, "aabb")) {
            if (!ReadTree(l_pLine + 4, r_mesh)) {
                return false;
            }
        }
    }
    // Also reached when no mesh node was met, which is why ParseData checks r_bFound as well.
    return true;
}

void Reader::AddVertex(const Vector& a_vIn, RawMesh& r_mesh)
{
    // Snapping comes after placing, because it is the coordinates within the tile that must meet
    // whole numbers, such as 0 and 10 on the tile's sides.
    Vector l_v = Place(a_vIn);
    l_v = Vector{Snap(l_v.x), Snap(l_v.y), Snap(l_v.z)};
    const int32_t l_nNext = static_cast<int32_t>(r_mesh.vertices.size() / 3);
    // NaN equals nothing, so such a vertex is never merged.
    if (!std::isnan(l_v.x) && !std::isnan(l_v.y) && !std::isnan(l_v.z)) {
        // emplace keeps the older entry when the position is already known, and its index becomes
        // the alias. Inputs A, B, A give the aliases 0, 1, 0 and two kept vertices.
        const auto l_insert = m_merge.emplace(VertexKey{KeyBits(l_v.x), KeyBits(l_v.y), KeyBits(l_v.z)}, l_nNext);
        if (!l_insert.second) {
            r_mesh.alias.push_back(l_insert.first->second);
            return;
        }
    }
    // The alias list grows by one for each input vertex, merged or not, so the numbers used by the
    // faces can be looked up in it directly.
    r_mesh.alias.push_back(l_nNext);
    r_mesh.vertices.insert(r_mesh.vertices.end(), {l_v.x, l_v.y, l_v.z});
}

bool Reader::ReadVertices(const char* a_pRest, RawMesh& r_mesh)
{
    if (r_mesh.hasFaces) {
        return false;  // faces already refer to the earlier vertex list
    }
    int l_nCount = 0;
    char l_cBinary = 0;
    // A character after the count marks binary records, which makes two fields; a count alone
    // means one text line per vertex.
    const int l_nFields = std::sscanf(a_pRest, "%d %c", &l_nCount, &l_cBinary);
    if (l_nFields < 1 || l_nCount < 0) {
        return false;
    }
    const size_t l_nCount64 = static_cast<size_t>(l_nCount);
    // Every vertex takes at least 40 bytes (binary) or 2 bytes (text) of what is left.
    if (l_nCount64 > m_lines.Remaining() / (l_nFields == 2 ? 40 : 2)) {
        return false;
    }
    // A second vertex list before any faces replaces the first, so the merge table has to go too,
    // or it would point at vertices that no longer exist.
    r_mesh.vertices.clear();
    r_mesh.alias.clear();
    m_merge.clear();
    // The count was held against the bytes that are left, so the size of the input bounds what is
    // reserved here.
    r_mesh.vertices.reserve(3 * l_nCount64);
    r_mesh.alias.reserve(l_nCount64);
    m_merge.reserve(l_nCount64);
    if (l_nFields == 2) {
        const uint8_t* l_pRecords = m_lines.TakeBytes(40 * l_nCount64);
        if (l_pRecords == nullptr) {
            return false;
        }
        for (size_t l_n = 0; l_n < l_nCount64; ++l_n) {
            const uint8_t* l_p = l_pRecords + 40 * l_n;
            // Of the ten words in a record only 1 to 3 are used, as x, y and z.
            AddVertex(Vector{WordFloat(l_p, 1), WordFloat(l_p, 2), WordFloat(l_p, 3)}, r_mesh);
        }
        return true;
    }
    for (size_t l_n = 0; l_n < l_nCount64; ++l_n) {
        const char* l_pLine = m_lines.NextLine();
        Vector l_v;
        // One missing or malformed line fails the whole list, since the numbers of the following
        // vertices would shift.
        if (l_pLine == nullptr || std::sscanf(l_pLine, "%f %f %f", &l_v.x, &l_v.y, &l_v.z) != 3) {
            return false;
        }
        AddVertex(l_v, r_mesh);
    }
    return true;
}

void Reader::AddFace(int32_t a_nA, int32_t a_nB, int32_t a_nC, int32_t a_nMaterial, RawMesh& r_mesh)
{
    // Turns input numbers into kept ones. ReadFaces has already checked the three indices against
    // the alias list; there is no check here.
    const int32_t l_aIndex[3] = {r_mesh.alias[static_cast<size_t>(a_nA)], r_mesh.alias[static_cast<size_t>(a_nB)],
                                 r_mesh.alias[static_cast<size_t>(a_nC)]};
    Vector l_aV[3];
    for (int l_n = 0; l_n < 3; ++l_n) {
        const float* l_p = &r_mesh.vertices[3 * static_cast<size_t>(l_aIndex[l_n])];
        l_aV[l_n] = Vector{l_p[0], l_p[1], l_p[2]};
    }
    // The normal is computed from the placed and snapped vertices, so it agrees with the mesh as
    // it is used and not with the values in the input.
    const Vector l_vNormal = WalkMeshFaceNormal(l_aV[0], l_aV[1], l_aV[2]);
    r_mesh.faces.insert(r_mesh.faces.end(), {l_aIndex[0], l_aIndex[1], l_aIndex[2]});
    r_mesh.materials.push_back(a_nMaterial);
    r_mesh.normals.insert(r_mesh.normals.end(), {l_vNormal.x, l_vNormal.y, l_vNormal.z});
    // Chosen so that the normal times a point plus planeD is 0 on the face. A level face at height
    // 2 with normal (0, 0, 1) gets -2, and PlaneHeight turns that back into 2.
    r_mesh.planeD.push_back(-DotProduct(l_vNormal, l_aV[0]));
}

bool Reader::ReadFaces(const char* a_pRest, RawMesh& r_mesh)
{
    if (r_mesh.hasTree) {
        return false;  // the tree's leaves were classified without these faces
    }
    int l_nCount = 0;
    char l_cBinary = 0;
    const int l_nFields = std::sscanf(a_pRest, "%d %c", &l_nCount, &l_cBinary);
    if (l_nFields < 1 || l_nCount < 0) {
        return false;
    }
    const size_t l_nCount64 = static_cast<size_t>(l_nCount);
    // Every face takes at least 60 bytes (binary) or 16 bytes (eight numbers) of text; the finest
    // subdivision level must stay countable in 32 bits.
    if (l_nCount64 > m_lines.Remaining() / (l_nFields == 2 ? 60 : 16) ||
        l_nCount64 > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 64) - r_mesh.vertices.size() / 3) {
        return false;
    }
    r_mesh.faces.clear();
    r_mesh.materials.clear();
    r_mesh.normals.clear();
    r_mesh.planeD.clear();
    r_mesh.faces.reserve(3 * l_nCount64);
    r_mesh.materials.reserve(l_nCount64);
    r_mesh.normals.reserve(3 * l_nCount64);
    r_mesh.planeD.reserve(l_nCount64);
    // Indices are checked against the number of input vertices, not the smaller number that is
    // left after merging.
    const int64_t l_nVertices = static_cast<int64_t>(r_mesh.alias.size());
    const auto l_valid = [l_nVertices](int64_t a_n) { return a_n >= 0 && a_n < l_nVertices; };
    r_mesh.hasFaces = true;
    if (l_nFields == 2) {
        const uint8_t* l_pRecords = m_lines.TakeBytes(60 * l_nCount64);
        if (l_pRecords == nullptr) {
            return false;
        }
        for (size_t l_n = 0; l_n < l_nCount64; ++l_n) {
            const uint8_t* l_p = l_pRecords + 60 * l_n;
            // Words 3 to 5 of the fifteen are the corners and word 7 is the material; the others
            // are skipped.
            const int32_t l_nA = static_cast<int32_t>(Word(l_p, 3));
            const int32_t l_nB = static_cast<int32_t>(Word(l_p, 4));
            const int32_t l_nC = static_cast<int32_t>(Word(l_p, 5));
            if (!l_valid(l_nA) || !l_valid(l_nB) || !l_valid(l_nC)) {
                return false;
            }
            AddFace(l_nA, l_nB, l_nC, static_cast<int32_t>(Word(l_p, 7)), r_mesh);
        }
        return true;
    }
    for (size_t l_n = 0; l_n < l_nCount64; ++l_n) {
        const char* l_pLine = m_lines.NextLine();
        int l_a[8];
        // Eight numbers are required, although only the first three, the corners, and the last,
        // the material, are used.
        if (l_pLine == nullptr || std::sscanf(l_pLine, "%d %d %d %d %d %d %d %d", &l_a[0], &l_a[1], &l_a[2], &l_a[3],
                                              &l_a[4], &l_a[5], &l_a[6], &l_a[7]) != 8) {
            return false;
        }
        if (!l_valid(l_a[0]) || !l_valid(l_a[1]) || !l_valid(l_a[2])) {
            return false;
        }
        AddFace(l_a[0], l_a[1], l_a[2], l_a[7], r_mesh);
    }
    return true;
}

// Builds the tree from nodes listed parent first and left before right. Inner nodes wait on
// r_stack for two children, and a leaf closes as many of them as it can. For an inner node
// followed by two leaves, the first leaf becomes the left child, the second becomes the right
// child, the stack runs empty and the inner node is the root.
bool Reader::AddNode(const RawNode& a_node, RawMesh& r_mesh, std::vector<int32_t>& r_stack, bool& r_bDone)
{
    const int64_t l_nFaces = static_cast<int64_t>(r_mesh.materials.size());
    // A leaf may only name a face that has already been read, so the face list has to come before
    // the tree.
    if (a_node.face < -1 || a_node.face >= l_nFaces) {
        return false;
    }
    CQDWalkMeshAABB l_box{};
    // The corners are placed before the lower and upper ends are chosen, since a turn can change
    // which of the two is lower.
    const Vector l_vA = Place(Vector{a_node.a[0], a_node.a[1], a_node.a[2]});
    const Vector l_vB = Place(Vector{a_node.b[0], a_node.b[1], a_node.b[2]});
    const float l_aA[3] = {l_vA.x, l_vA.y, l_vA.z};
    const float l_aB[3] = {l_vB.x, l_vB.y, l_vB.z};
    for (int l_n = 0; l_n < 3; ++l_n) {
        // The margin of 0.01 gives thickness to the box of a level face, which would otherwise
        // have none in z.
        l_box.m_vMin[l_n] = (l_aA[l_n] < l_aB[l_n] ? l_aA[l_n] : l_aB[l_n]) - 0.01f;
        l_box.m_vMax[l_n] = (l_aA[l_n] < l_aB[l_n] ? l_aB[l_n] : l_aA[l_n]) + 0.01f;
    }
    l_box.m_nFace = a_node.face;
    l_box.m_nLeft = -1;
    l_box.m_nRight = -1;
    const int32_t l_nIndex = static_cast<int32_t>(r_mesh.tree.size());
    r_mesh.tree.push_back(l_box);
    if (a_node.face == -1) {
        r_stack.push_back(l_nIndex);
        return true;
    }
    // Climbs from the new leaf: a node that gets its right child is complete and is carried on to
    // its own parent.
    int32_t l_nCarried = l_nIndex;
    for (;;) {
        if (r_stack.empty()) {
            // Nothing is waiting any more, so the carried node holds the whole tree. A first node
            // that is a leaf becomes the root in the same way.
            r_mesh.root = l_nCarried;
            r_bDone = true;
            return true;
        }
        const int32_t l_nTop = r_stack.back();
        // The reference stays valid because the tree doesn't grow inside this loop.
        CQDWalkMeshAABB& l_top = r_mesh.tree[static_cast<size_t>(l_nTop)];
        // Still without a left child, so this is the first of the two, and the node goes on
        // waiting on the stack.
        if (l_top.m_nLeft == -1) {
            l_top.m_nLeft = l_nCarried;
            return true;
        }
        l_top.m_nRight = l_nCarried;
        // The split needs the boxes of both children, so it can't be set before the right one
        // arrives.
        l_top.m_nSplit = SplitDirection(r_mesh.tree[static_cast<size_t>(l_top.m_nLeft)],
                                        r_mesh.tree[static_cast<size_t>(l_nCarried)]);
        r_stack.pop_back();
        l_nCarried = l_nTop;
    }
}

bool Reader::ReadTree(const char* a_pRest, RawMesh& r_mesh)
{
    if (r_mesh.hasTree) {
        return false;
    }
    // Set before the nodes are read; from here on ReadFaces refuses another face list and a second
    // tree is refused as well.
    r_mesh.hasTree = true;
    std::vector<int32_t> l_stack;
    l_stack.reserve(16);
    bool l_bDone = false;
    RawNode l_node;
    const char* l_pLine = a_pRest;
    while (!l_bDone) {
        // The first node may stand on the line of the keyword itself. If nothing readable follows
        // the keyword, the tree starts on the next line.
        if (std::sscanf(l_pLine, "%f %f %f %f %f %f %d", &l_node.a[0], &l_node.a[1], &l_node.a[2], &l_node.b[0],
                        &l_node.b[1], &l_node.b[2], &l_node.face) == 7) {
            if (!AddNode(l_node, r_mesh, l_stack, l_bDone)) {
                return false;
            }
        } else if (l_pLine != a_pRest) {
            return false;  // a broken node line cuts the tree short
        }
        if (!l_bDone) {
            l_pLine = m_lines.NextLine();
            // The text has ended while inner nodes still wait for children, so the tree can't be
            // used.
            if (l_pLine == nullptr) {
                return false;
            }
        }
    }
    return true;
}

// The walkable entry of every material, looked up once per distinct material.
class WalkLookup {
public:
    // The answers live as long as this object, which ParseData makes anew for each mesh, so a
    // table that is changed between two loads is seen.
    bool Walkable(int32_t a_nMaterial)
    {
        const auto l_it = m_cache.find(a_nMaterial);
        if (l_it != m_cache.end()) {
            return l_it->second;
        }
        const bool l_bWalk = CQDWalkMesh::IsMaterialWalkable(a_nMaterial);
        m_cache.emplace(a_nMaterial, l_bWalk);
        return l_bWalk;
    }

private:
    std::unordered_map<int32_t, bool> m_cache;
};

// Copies the chosen faces into a list of their own with just the vertices they use, numbered
// afresh in the old order. Faces that use vertices 4, 7 and 9 end up with 0, 1 and 2. A vertex
// used by both walkable and non-walkable faces is copied into both lists.
void BuildList(const RawMesh& a_raw, const std::vector<int32_t>& a_faces, CQDWalkMeshFaces& r_list)
{
    const size_t l_nVertices = a_raw.vertices.size() / 3;
    // -1 marks a vertex that no chosen face uses and 0 one that is used; the next loop replaces
    // each 0 by the new number.
    std::vector<int32_t> l_map(l_nVertices, -1);
    for (const int32_t l_nFace : a_faces) {
        for (int l_n = 0; l_n < 3; ++l_n) {
            l_map[static_cast<size_t>(a_raw.faces[3 * static_cast<size_t>(l_nFace) + l_n])] = 0;
        }
    }
    int32_t l_nNext = 0;
    for (size_t l_n = 0; l_n < l_nVertices; ++l_n) {
        // Each entry is tested once, before its own number is written, so the new number 0 can't
        // be mistaken for the mark.
        if (l_map[l_n] == 0) {
            l_map[l_n] = l_nNext++;
            r_list.m_vertices.insert(r_list.m_vertices.end(), &a_raw.vertices[3 * l_n], &a_raw.vertices[3 * l_n] + 3);
        }
    }
    r_list.m_nVertices = l_nNext;
    r_list.m_nFaces = static_cast<int32_t>(a_faces.size());
    // The order of a_faces is kept, because ParseData has noted the position of each face in it
    // for the leaves of the tree.
    for (const int32_t l_nFace : a_faces) {
        const size_t l_nAt = static_cast<size_t>(l_nFace);
        for (int l_n = 0; l_n < 3; ++l_n) {
            r_list.m_faces.push_back(l_map[static_cast<size_t>(a_raw.faces[3 * l_nAt + l_n])]);
            r_list.m_normals.push_back(a_raw.normals[3 * l_nAt + l_n]);
        }
        r_list.m_materials.push_back(a_raw.materials[l_nAt]);
        r_list.m_planeD.push_back(a_raw.planeD[l_nAt]);
    }
}

}  // namespace walkmeshload

using namespace walkmeshload;

CQDWalkMesh::CQDWalkMesh()
{
    // Called for its side effect: it builds the shared mask if a surface table is already there.
    GetLineOfSightMask();
}

CQDWalkMesh::~CQDWalkMesh() = default;

// Only quarter turns between -360 and 360 are known, and 270 and -90 both give 3. Anything else,
// such as 45, gives kInvalidOrientation, which RegisterPathNodes skips.
int32_t CQDWalkMesh::OrientationFromDegrees(int32_t a_nDegrees)
{
    switch (a_nDegrees) {
    case 0:
    case 360:
    case -360:
        return 0;
    case 90:
    case -270:
        return 1;
    case 180:
    case -180:
        return 2;
    case 270:
    case -90:
        return 3;
    default:
        return kInvalidOrientation;
    }
}

void CQDWalkMesh::RegisterPathNodes() const
{
    // Without a cache there is nowhere to keep the templates, so nothing is built.
    if (g_pTileSetCache == nullptr) {
        return;
    }
    const auto l_register = [](char a_cLetter, int32_t a_nOrientation) {
        if (a_nOrientation >= 0 && a_nOrientation < kInvalidOrientation) {
            // The returned template isn't needed; asking for it makes the cache build and keep it.
            // A letter outside the known range is refused there.
            g_pTileSetCache->GetPathNodeTemplate(a_cLetter, static_cast<uint8_t>(a_nOrientation));
        }
    };
    l_register(m_cPathNode, m_nOrientation);
    l_register(m_cVisibilityNode, m_nVisibilityOrientation);
    l_register(m_cDoorVisibilityNode, m_nDoorVisibilityOrientation);
}

uint32_t CQDWalkMesh::GetLineOfSightMask()
{
    if (!g_bLineOfSightMaskBuilt) {
        // Built once a table exists: a mask made before the rules are loaded would let every
        // sight line through for the rest of the run.
        const C2DA* l_pTable = SurfaceTable();
        if (l_pTable != nullptr) {
            uint32_t l_nMask = 0;
            for (int32_t l_nRow = 0; l_nRow < 32; ++l_nRow) {
                int32_t l_nValue = 0;
                // Only a value of exactly 1 sets the bit, so row 5 with the value 1 adds 32 to the
                // mask. An entry that can't be read leaves its bit clear.
                if (l_pTable->GetINTEntry(l_nRow, CTavString("LineOfSight"), l_nValue) && l_nValue == 1) {
                    l_nMask |= 1u << l_nRow;
                }
            }
            g_nLineOfSightMask = l_nMask;
            g_bLineOfSightMaskBuilt = true;
        }
    }
    return g_nLineOfSightMask;
}

// Without a table everything can be walked on. With one, the value starts at 0, so an entry that
// GetINTEntry doesn't fill counts as not walkable.
bool CQDWalkMesh::IsMaterialWalkable(int32_t a_nMaterial)
{
    const C2DA* l_pTable = SurfaceTable();
    if (l_pTable == nullptr) {
        return true;
    }
    int32_t l_nValue = 0;
    l_pTable->GetINTEntry(a_nMaterial, CTavString("Walk"), l_nValue);
    return l_nValue != 0;
}

// Null goes back to the table of the rules. Meshes that are already loaded keep the split they
// were given by the table of that time.
void CQDWalkMesh::SetSurfaceMaterialTable(const C2DA* a_pTable)
{
    g_pSurfaceOverride = a_pTable;
    // The mask came from the previous table, so it must be built again on the next call.
    g_bLineOfSightMaskBuilt = false;
    g_nLineOfSightMask = 0;
}

void CQDWalkMesh::ClearMesh()
{
    // The grid holds face numbers of the old mesh. If it were kept, FirstWalkableFace would look
    // up faces that no longer exist.
    m_faceGrid = FaceGrid();
    m_walkable = CQDWalkMeshFaces();
    m_nonWalkable = CQDWalkMeshFaces();
    FreeSubdivisions();
    m_neighbours[0].clear();
    m_tree.clear();
    m_nTreeRoot = -1;
    for (int l_n = 0; l_n < 4; ++l_n) {
        m_nLevelVertices[l_n] = 0;
        m_nLevelFaces[l_n] = 0;
    }
}

// Frees the levels from 1 upwards. Assigning new vectors gives the memory back, which clear() need
// not do; the neighbours of level 0 are not touched.
void CQDWalkMesh::FreeSubdivisions()
{
    for (int l_n = 1; l_n < kLevels; ++l_n) {
        m_levelVertices[l_n] = std::vector<float>();
        m_levelFaces[l_n] = std::vector<int32_t>();
        m_neighbours[l_n] = std::vector<int32_t>();
    }
}

// Works out the level sizes without building them. A cut adds three vertices per face and makes
// four faces out of one, so the vertices grow by 3, then 12, then 48 for each original face. The
// default mesh with 4 vertices and 2 faces gives 4, 10, 34 and 130 vertices and 2, 8, 32 and 128
// faces.
void CQDWalkMesh::FinishCounts()
{
    // ReadFaces has limited the faces to INT32_MAX / 64 less the vertices, so the largest sums
    // below fit in 32 bits.
    const int32_t l_nV = m_walkable.m_nVertices;
    const int32_t l_nF = m_walkable.m_nFaces;
    m_nLevelVertices[0] = l_nV;
    m_nLevelVertices[1] = l_nV + 3 * l_nF;
    m_nLevelVertices[2] = l_nV + 15 * l_nF;
    m_nLevelVertices[3] = l_nV + 63 * l_nF;
    m_nLevelFaces[0] = l_nF;
    m_nLevelFaces[1] = 4 * l_nF;
    m_nLevelFaces[2] = 16 * l_nF;
    m_nLevelFaces[3] = 64 * l_nF;
}

// Makes a level square of 10 by 10 at height 0 from two faces that share the edge between vertices
// 1 and 2. Both run counter-clockwise, which FaceContains needs. There is no tree and there are no
// non-walkable faces.
void CQDWalkMesh::SetDefaultMesh()
{
    ClearMesh();
    m_walkable.m_nVertices = 4;
    m_walkable.m_vertices = {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f};
    m_walkable.m_nFaces = 2;
    m_walkable.m_faces = {0, 1, 2, 1, 3, 2};
    m_walkable.m_materials = {3, 3};
    m_walkable.m_normals = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    m_walkable.m_planeD = {0.0f, 0.0f};
    // Neighbours come from the faces and vertices, so these must be filled in first.
    BuildAdjacency();
    FinishCounts();
    m_bLoaded = 1;
}

void CQDWalkMesh::LoadWalkMesh()
{
    // Makes the call cheap to repeat, so lookups can start with it. The flag is also set when the
    // default mesh was used, so a missing resource isn't asked for again.
    if (m_bLoaded) {
        return;
    }
    SetResRef(m_cRequested);
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        SetDefaultMesh();
        return;
    }
    m_pRes->OnDemand();
    LoadFromData(m_pRes->GetData(), m_pRes->GetSize());
    // The mesh now lives in its own vectors, so the resource's bytes are no longer needed.
    m_pRes->Release();
    m_pRes->Dump();
}

void CQDWalkMesh::LoadFromData(const uint8_t* a_pData, size_t a_nSize)
{
    ClearMesh();
    if (a_pData == nullptr || !ParseData(a_pData, a_nSize)) {
        // SetDefaultMesh clears the mesh itself, so nothing from a failed parse stays behind.
        SetDefaultMesh();
    }
    m_bLoaded = 1;
}

// Reads into a raw mesh first and fills the members only after the reading has succeeded. False
// tells the caller to use the default mesh.
bool CQDWalkMesh::ParseData(const uint8_t* a_pData, size_t a_nSize)
{
    RawMesh l_raw;
    bool l_bFound = false;
    Reader l_reader(a_pData, a_nSize);
    if (!l_reader.Read(l_raw, l_bFound) || !l_bFound) {
        // No mesh node: "No Walk Mesh On Tile: %s\n" is a trace this build leaves out.
        return false;
    }
    const int32_t l_nFaces = static_cast<int32_t>(l_raw.materials.size());
    if (l_raw.hasTree && l_raw.root < 0) {
        return false;
    }
    if (l_raw.root < 0) {
        // Without a tree nothing tells the lists apart: every face stays walkable.
        m_walkable.m_nVertices = static_cast<int32_t>(l_raw.vertices.size() / 3);
        m_walkable.m_vertices = std::move(l_raw.vertices);
        m_walkable.m_nFaces = l_nFaces;
        m_walkable.m_faces = std::move(l_raw.faces);
        m_walkable.m_materials = std::move(l_raw.materials);
        m_walkable.m_normals = std::move(l_raw.normals);
        m_walkable.m_planeD = std::move(l_raw.planeD);
    } else {
        WalkLookup l_lookup;
        std::vector<int32_t> l_lists[2];
        std::vector<int32_t> l_listIndex(static_cast<size_t>(l_nFaces));
        std::vector<int32_t> l_listOf(static_cast<size_t>(l_nFaces));
        // Puts each face into list 0 (walkable) or 1 and notes its place there. For faces that are
        // walkable, not and walkable, the lists are {0, 2} and {1} and the places are 0, 0, 1.
        for (int32_t l_n = 0; l_n < l_nFaces; ++l_n) {
            const int l_nList = l_lookup.Walkable(l_raw.materials[static_cast<size_t>(l_n)]) ? 0 : 1;
            l_listOf[static_cast<size_t>(l_n)] = l_nList;
            l_listIndex[static_cast<size_t>(l_n)] = static_cast<int32_t>(l_lists[l_nList].size());
            l_lists[l_nList].push_back(l_n);
        }
        BuildList(l_raw, l_lists[0], m_walkable);
        BuildList(l_raw, l_lists[1], m_nonWalkable);
        // Leaves still carry face numbers of the raw mesh, so each gets its list and its place in
        // that list. Inner nodes keep -1.
        for (CQDWalkMeshAABB& l_node : l_raw.tree) {
            l_node.m_nList = 0;
            if (l_node.m_nFace >= 0) {
                l_node.m_nList = l_listOf[static_cast<size_t>(l_node.m_nFace)];
                l_node.m_nFace = l_listIndex[static_cast<size_t>(l_node.m_nFace)];
            }
        }
        m_tree = std::move(l_raw.tree);
        m_nTreeRoot = l_raw.root;
    }
    // Works on the walkable list alone, so a walkable face never has a non-walkable one as its
    // neighbour.
    BuildAdjacency();
    FinishCounts();
    return true;
}

// Fills three slots per walkable face. Edge n runs from corner n to corner n + 1, with corner 0
// after corner 2, and its slot holds the neighbouring face, kBorder on a side of the tile, or
// kOpenEdge where nothing adjoins.
void CQDWalkMesh::BuildAdjacency()
{
    const int32_t l_nFaces = m_walkable.m_nFaces;
    const std::vector<int32_t>& l_faces = m_walkable.m_faces;
    const std::vector<float>& l_verts = m_walkable.m_vertices;
    std::vector<int32_t>& l_nb = m_neighbours[0];
    l_nb.assign(3 * static_cast<size_t>(l_nFaces), kOpenEdge);
    const auto l_vertex = [&](int32_t a_nVertex) { return &l_verts[3 * static_cast<size_t>(a_nVertex)]; };
    // The tile spans 0 to 10 in x and y; the tolerance of 0.0001 takes in vertices that miss the
    // side by a rounding error.
    const auto l_onBorder = [](const float* a_p) {
        return a_p[0] <= 0.0001f || a_p[1] <= 0.0001f || a_p[0] >= 9.9999f || a_p[1] >= 9.9999f;
    };
    // Every edge by its unordered vertex pair, in face and edge order, so that a shared edge is
    // found without a scan of all later faces.
    std::unordered_map<uint64_t, std::vector<int32_t>> l_edges;
    l_edges.reserve(3 * static_cast<size_t>(l_nFaces));
    // The smaller vertex number goes first, so an edge has the same key whichever way a face runs
    // along it.
    const auto l_key = [](int32_t a_nA, int32_t a_nB) {
        const uint32_t l_nLo = static_cast<uint32_t>(a_nA < a_nB ? a_nA : a_nB);
        const uint32_t l_nHi = static_cast<uint32_t>(a_nA < a_nB ? a_nB : a_nA);
        return (static_cast<uint64_t>(l_nLo) << 32) | l_nHi;
    };
    for (int32_t l_nFace = 0; l_nFace < l_nFaces; ++l_nFace) {
        for (int l_nEdge = 0; l_nEdge < 3; ++l_nEdge) {
            const size_t l_nAt = 3 * static_cast<size_t>(l_nFace);
            // Face and edge are packed into one number that is also the slot's index: 7 is edge 1
            // of face 2, recovered by 7 / 3 and 7 % 3.
            l_edges[l_key(l_faces[l_nAt + l_nEdge], l_faces[l_nAt + (l_nEdge + 1) % 3])].push_back(3 * l_nFace + l_nEdge);
        }
    }
    for (int32_t l_nFace = 0; l_nFace < l_nFaces; ++l_nFace) {
        for (int l_nEdge = 0; l_nEdge < 3; ++l_nEdge) {
            const size_t l_nSlot = 3 * static_cast<size_t>(l_nFace) + l_nEdge;
            // A neighbour with a lower number has already filled this slot from its side.
            if (l_nb[l_nSlot] != kOpenEdge) {
                continue;
            }
            const int32_t l_nA = l_faces[3 * static_cast<size_t>(l_nFace) + l_nEdge];
            const int32_t l_nB = l_faces[3 * static_cast<size_t>(l_nFace) + (l_nEdge + 1) % 3];
            const float* l_pA = l_vertex(l_nA);
            const float* l_pB = l_vertex(l_nB);
            // Both ends must lie on the same side of the tile. An edge from (0, 3) to (3, 0) has
            // both ends on sides, but on different ones, and so is no border.
            if (l_onBorder(l_pA) && l_onBorder(l_pB) &&
                ((l_pA[0] <= 0.0001f && l_pB[0] <= 0.0001f) || (l_pA[0] >= 9.9999f && l_pB[0] >= 9.9999f) ||
                 (l_pA[1] <= 0.0001f && l_pB[1] <= 0.0001f) || (l_pA[1] >= 9.9999f && l_pB[1] >= 9.9999f))) {
                l_nb[l_nSlot] = kBorder;
                continue;
            }
            // Only faces with a higher number are linked, and both slots are written at once. If
            // faces 0, 1 and 2 share one edge, 1 and 2 both point to 0, while 0 ends up pointing
            // to 2.
            for (const int32_t l_nOther : l_edges[l_key(l_nA, l_nB)]) {
                const int32_t l_nOtherFace = l_nOther / 3;
                if (l_nOtherFace > l_nFace) {
                    l_nb[l_nSlot] = l_nOtherFace;
                    l_nb[static_cast<size_t>(l_nOther)] = l_nFace;
                }
            }
        }
    }
}

// Cuts the walkable faces into finer levels, where face f of one level becomes faces 4f to 4f + 3
// of the next. It loads the mesh itself if needed and does nothing when the levels exist or there
// is nothing to walk on.
void CQDWalkMesh::BuildSubdivisions()
{
    LoadWalkMesh();
    if (!m_levelFaces[1].empty() || m_walkable.m_nFaces == 0) {
        return;
    }
    for (int32_t l_nLevel = 1; l_nLevel < kLevels; ++l_nLevel) {
        // Level 1 is cut from the mesh itself, and the level after it from level 1.
        const std::vector<float>& l_srcVerts = l_nLevel == 1 ? m_walkable.m_vertices : m_levelVertices[1];
        const std::vector<int32_t>& l_srcFaces = l_nLevel == 1 ? m_walkable.m_faces : m_levelFaces[1];
        const std::vector<int32_t>& l_srcNb = m_neighbours[l_nLevel - 1];
        const size_t l_nSrcFaces = l_srcFaces.size() / 3;
        const size_t l_nSrcVerts = l_srcVerts.size() / 3;
        std::vector<float>& l_verts = m_levelVertices[l_nLevel];
        std::vector<int32_t>& l_faces = m_levelFaces[l_nLevel];
        std::vector<int32_t>& l_nb = m_neighbours[l_nLevel];
        // The source vertices stay in front under their old numbers, so corners taken over from
        // the parent face need no renumbering.
        l_verts.assign(l_srcVerts.begin(), l_srcVerts.end());
        l_verts.reserve(3 * (l_nSrcVerts + 3 * l_nSrcFaces));
        // Four children with three entries each make 12 per source face.
        l_faces.assign(12 * l_nSrcFaces, 0);
        l_nb.assign(12 * l_nSrcFaces, kOpenEdge);
        // The children along each parent edge, in edge order.
        static const int s_aAlong[3][2] = {{0, 1}, {1, 3}, {3, 0}};
        for (size_t l_nFace = 0; l_nFace < l_nSrcFaces; ++l_nFace) {
            const int32_t l_nP = l_srcFaces[3 * l_nFace];
            const int32_t l_nQ = l_srcFaces[3 * l_nFace + 1];
            const int32_t l_nR = l_srcFaces[3 * l_nFace + 2];
            // Reads from the source level and appends to the new one, so growing l_verts can't
            // invalidate what is being read.
            const auto l_mid = [&](int32_t a_nA, int32_t a_nB) {
                for (int l_n = 0; l_n < 3; ++l_n) {
                    l_verts.push_back((l_srcVerts[3 * static_cast<size_t>(a_nA) + l_n] +
                                       l_srcVerts[3 * static_cast<size_t>(a_nB) + l_n]) * 0.5f);
                }
            };
            // The numbers are worked out before the points exist, so the three l_mid calls below
            // must run in the order PQ, PR, QR. With 4 source vertices, face 1 gets 7, 8 and 9. An
            // edge shared by two faces gets its midpoint twice, once from each.
            const int32_t l_nPQ = static_cast<int32_t>(l_nSrcVerts + 3 * l_nFace);
            const int32_t l_nPR = l_nPQ + 1;
            const int32_t l_nQR = l_nPQ + 2;
            l_mid(l_nP, l_nQ);
            l_mid(l_nP, l_nR);
            l_mid(l_nQ, l_nR);
            // Child 0 lies at P, 1 at Q, 3 at R and 2 in the middle. Each one runs the same way
            // round as its parent, which the side tests need, and ChildByMiddle relies on the
            // middle being number 2.
            const int32_t l_aChildren[4][3] = {
                {l_nP, l_nPQ, l_nPR}, {l_nPQ, l_nQ, l_nQR}, {l_nPR, l_nPQ, l_nQR}, {l_nPR, l_nQR, l_nR}};
            const size_t l_nBase = 4 * l_nFace;
            for (int l_nChild = 0; l_nChild < 4; ++l_nChild) {
                for (int l_n = 0; l_n < 3; ++l_n) {
                    l_faces[3 * (l_nBase + l_nChild) + l_n] = l_aChildren[l_nChild][l_n];
                }
            }
            // The six slots between the middle child and the other three follow from the corner
            // order above; a change there has to be repeated here.
            const int32_t l_nMiddle = static_cast<int32_t>(l_nBase + 2);
            l_nb[3 * (l_nBase + 0) + 1] = l_nMiddle;
            l_nb[3 * (l_nBase + 1) + 2] = l_nMiddle;
            l_nb[3 * (l_nBase + 3) + 0] = l_nMiddle;
            l_nb[3 * (l_nBase + 2) + 0] = static_cast<int32_t>(l_nBase);
            l_nb[3 * (l_nBase + 2) + 1] = static_cast<int32_t>(l_nBase + 1);
            l_nb[3 * (l_nBase + 2) + 2] = static_cast<int32_t>(l_nBase + 3);
            // Each outer edge of the parent is split between two children, and in both of them it
            // keeps the parent's edge number.
            for (int l_nEdge = 0; l_nEdge < 3; ++l_nEdge) {
                const int32_t l_nN = l_srcNb[3 * l_nFace + l_nEdge];
                const size_t l_nFirst = 3 * (l_nBase + s_aAlong[l_nEdge][0]) + l_nEdge;
                const size_t l_nSecond = 3 * (l_nBase + s_aAlong[l_nEdge][1]) + l_nEdge;
                if (l_nN < 0 || static_cast<size_t>(l_nN) >= l_nSrcFaces) {
                    // The negative marks for border and open edges pass to both halves, so a child
                    // on the tile's side is still known as a border face.
                    const int32_t l_nValue = l_nN < 0 ? l_nN : kOpenEdge;
                    l_nb[l_nFirst] = l_nValue;
                    l_nb[l_nSecond] = l_nValue;
                    continue;
                }
                int l_nBack = -1;
                // Looks for the edge on which the neighbour points back to this face, because that
                // decides which of its children lie along the shared edge.
                for (int l_n = 0; l_n < 3 && l_nBack < 0; ++l_n) {
                    if (l_srcNb[3 * static_cast<size_t>(l_nN) + l_n] == static_cast<int32_t>(l_nFace)) {
                        l_nBack = l_n;
                    }
                }
                // Happens when three faces share an edge, since the one in common points back to
                // only one of the others. The halves then become open edges.
                if (l_nBack < 0) {
                    l_nb[l_nFirst] = kOpenEdge;
                    l_nb[l_nSecond] = kOpenEdge;
                    continue;
                }
                const int32_t l_nTheirs = 4 * l_nN;
                // The neighbour runs along the shared edge in the opposite direction, so the first
                // half here meets the second half there. For neighbour 5 with its edge 0, the
                // halves get 21 and 20.
                l_nb[l_nFirst] = l_nTheirs + s_aAlong[l_nBack][1];
                l_nb[l_nSecond] = l_nTheirs + s_aAlong[l_nBack][0];
            }
        }
    }
}

// For levels above 0 this is the number actually built, so it is 0 until BuildSubdivisions has
// run, whereas FinishCounts fills in its sizes beforehand.
int32_t CQDWalkMesh::GetLevelFaceCount(int32_t a_nLevel) const
{
    const int32_t l_nLevel = ClampLevel(a_nLevel);
    return l_nLevel == 0 ? m_walkable.m_nFaces : static_cast<int32_t>(m_levelFaces[l_nLevel].size() / 3);
}

int32_t CQDWalkMesh::GetLevelVertexCount(int32_t a_nLevel) const
{
    const int32_t l_nLevel = ClampLevel(a_nLevel);
    return l_nLevel == 0 ? m_walkable.m_nVertices : static_cast<int32_t>(m_levelVertices[l_nLevel].size() / 3);
}

const std::vector<float>& CQDWalkMesh::GetLevelVertices(int32_t a_nLevel) const
{
    const int32_t l_nLevel = ClampLevel(a_nLevel);
    return l_nLevel == 0 ? m_walkable.m_vertices : m_levelVertices[l_nLevel];
}

const std::vector<int32_t>& CQDWalkMesh::GetLevelFaces(int32_t a_nLevel) const
{
    const int32_t l_nLevel = ClampLevel(a_nLevel);
    return l_nLevel == 0 ? m_walkable.m_faces : m_levelFaces[l_nLevel];
}

namespace walkmeshload {

// Twice the signed area of S, T and the point: positive when the point lies left of the line from
// S to T, 0 on it. For S (0, 0), T (10, 0) and the point (3, 4) it is 40.
float TurnZ(const float* a_pS, const float* a_pT, float a_fX, float a_fY)
{
    return (a_pT[0] - a_pS[0]) * (a_fY - a_pS[1]) - (a_pT[1] - a_pS[1]) * (a_fX - a_pS[0]);
}

}  // namespace walkmeshload

// Takes faces that run counter-clockwise as seen from above, so a point inside lies left of each
// edge. Points on an edge count as inside, so they belong to both neighbours. The face number
// isn't checked here and must be valid for the level.
bool CQDWalkMesh::FaceContains(int32_t a_nLevel, int32_t a_nFace, float a_fX, float a_fY) const
{
    const std::vector<float>& l_verts = GetLevelVertices(a_nLevel);
    const std::vector<int32_t>& l_faces = GetLevelFaces(a_nLevel);
    const size_t l_nAt = 3 * static_cast<size_t>(a_nFace);
    const float* l_p[3];
    for (int l_n = 0; l_n < 3; ++l_n) {
        l_p[l_n] = &l_verts[3 * static_cast<size_t>(l_faces[l_nAt + l_n])];
    }
    return TurnZ(l_p[0], l_p[1], a_fX, a_fY) >= 0.0f && TurnZ(l_p[1], l_p[2], a_fX, a_fY) >= 0.0f &&
           TurnZ(l_p[2], l_p[0], a_fX, a_fY) >= 0.0f;
}

namespace walkmeshgrid {

// Face boxes are widened by this much (units) against rounding in the containment test.
constexpr float kBoxMargin = 0.05f;
// A face whose doubled area is below this share of its longest edge squared counts as thin.
constexpr float kThinShare = 1.0e-2f;
// Limits the grid to 64 by 64 cells, however many faces the mesh has.
constexpr int32_t kMostCells = 64;

int32_t CellOf(float a_fValue, float a_fMin, float a_fCell, int32_t a_nCells)
{
    // Value 4.3 with minimum -0.05 and a cell size of 1 gives floor(4.35) = 4. Values below the
    // grid go to the first cell and values beyond it to the last.
    const float l_fCell = std::floor((a_fValue - a_fMin) / a_fCell);
    if (!(l_fCell >= 0.0f)) {
        // The negated test above also sends a value that is not a number here. Casting that to an
        // integer would be undefined.
        return 0;
    }
    return l_fCell >= static_cast<float>(a_nCells - 1) ? a_nCells - 1 : static_cast<int32_t>(l_fCell);
}

}  // namespace walkmeshgrid

// Sorts the level 0 faces into a square grid of cells by their bounding boxes, so a lookup tests a
// few faces instead of the whole list. Thin faces go into a list of their own: for them rounding
// in the side tests can accept points well outside the box, where the grid would miss them.
void CQDWalkMesh::BuildFaceGrid()
{
    using namespace walkmeshgrid;
    FaceGrid& r_grid = m_faceGrid;
    r_grid = FaceGrid();
    // Set even if no face gets a cell, so that a mesh without faces isn't gone through again on
    // each lookup.
    r_grid.m_bBuilt = true;
    const int32_t l_nFaces = m_walkable.m_nFaces;
    const std::vector<float>& l_verts = m_walkable.m_vertices;
    const std::vector<int32_t>& l_faces = m_walkable.m_faces;
    struct Box {
        float m_fMinX, m_fMinY, m_fMaxX, m_fMaxY;
    };
    std::vector<Box> l_boxes;
    std::vector<int32_t> l_boxed;
    float l_fMinX = 0.0f, l_fMinY = 0.0f, l_fMaxX = 0.0f, l_fMaxY = 0.0f;
    for (int32_t l_n = 0; l_n < l_nFaces; ++l_n) {
        const float* l_p[3];
        for (int l_nV = 0; l_nV < 3; ++l_nV) {
            l_p[l_nV] = &l_verts[3 * static_cast<size_t>(l_faces[3 * static_cast<size_t>(l_n) + l_nV])];
        }
        float l_fLongest = 0.0f;
        bool l_bFinite = true;
        for (int l_nV = 0; l_nV < 3; ++l_nV) {
            const float* l_a = l_p[l_nV];
            const float* l_b = l_p[(l_nV + 1) % 3];
            const float l_fSquare = (l_b[0] - l_a[0]) * (l_b[0] - l_a[0]) + (l_b[1] - l_a[1]) * (l_b[1] - l_a[1]);
            l_fLongest = std::fmax(l_fLongest, l_fSquare);
            l_bFinite = l_bFinite && std::isfinite(l_a[0]) && std::isfinite(l_a[1]);
        }
        const float l_fArea = std::fabs(walkmeshload::TurnZ(l_p[0], l_p[1], l_p[2][0], l_p[2][1]));
        // With a longest edge of 10 the limit is 1, so a triangle less than 0.1 high counts as
        // thin. The negated comparison also catches results that are not a number.
        if (!l_bFinite || !std::isfinite(l_fLongest) || !(l_fArea >= kThinShare * l_fLongest) || l_fLongest == 0.0f) {
            r_grid.m_thinFaces.push_back(l_n);
            continue;
        }
        Box l_box{std::fmin(l_p[0][0], std::fmin(l_p[1][0], l_p[2][0])) - kBoxMargin,
                  std::fmin(l_p[0][1], std::fmin(l_p[1][1], l_p[2][1])) - kBoxMargin,
                  std::fmax(l_p[0][0], std::fmax(l_p[1][0], l_p[2][0])) + kBoxMargin,
                  std::fmax(l_p[0][1], std::fmax(l_p[1][1], l_p[2][1])) + kBoxMargin};
        // The first box sets the bounds. Starting from the zeros above would stretch the grid to
        // the origin for a mesh that lies away from it.
        if (l_boxes.empty()) {
            l_fMinX = l_box.m_fMinX;
            l_fMinY = l_box.m_fMinY;
            l_fMaxX = l_box.m_fMaxX;
            l_fMaxY = l_box.m_fMaxY;
        }
        l_fMinX = std::fmin(l_fMinX, l_box.m_fMinX);
        l_fMinY = std::fmin(l_fMinY, l_box.m_fMinY);
        l_fMaxX = std::fmax(l_fMaxX, l_box.m_fMaxX);
        l_fMaxY = std::fmax(l_fMaxY, l_box.m_fMaxY);
        l_boxes.push_back(l_box);
        l_boxed.push_back(l_n);
    }
    if (l_boxes.empty()) {
        return;
    }
    // About one face per cell, at most kMostCells a side.
    const int32_t l_nSide =
        std::clamp(static_cast<int32_t>(std::sqrt(static_cast<float>(l_boxes.size()))), 1, kMostCells);
    // 100 faces with boxes give 10 by 10 cells, and 3 faces give a single one.
    r_grid.m_nColumns = l_nSide;
    r_grid.m_nRows = l_nSide;
    r_grid.m_fMinX = l_fMinX;
    r_grid.m_fMinY = l_fMinY;
    // The lower limit keeps CellOf from dividing by zero.
    r_grid.m_fCellX = std::fmax((l_fMaxX - l_fMinX) / static_cast<float>(l_nSide), 1.0e-3f);
    r_grid.m_fCellY = std::fmax((l_fMaxY - l_fMinY) / static_cast<float>(l_nSide), 1.0e-3f);
    const size_t l_nCells = static_cast<size_t>(l_nSide) * static_cast<size_t>(l_nSide);
    // One entry more than there are cells, so the faces of cell c run from entry c up to entry c +
    // 1, the last cell included.
    std::vector<int32_t> l_counts(l_nCells + 1, 0);
    // Visits the cells a box touches. Counting and filling both go through it, so each face finds
    // exactly the places that were counted for it.
    const auto l_fnCells = [&](const Box& a_box, auto&& a_fnVisit) {
        const int32_t l_nC0 = CellOf(a_box.m_fMinX, r_grid.m_fMinX, r_grid.m_fCellX, l_nSide);
        const int32_t l_nC1 = CellOf(a_box.m_fMaxX, r_grid.m_fMinX, r_grid.m_fCellX, l_nSide);
        const int32_t l_nR0 = CellOf(a_box.m_fMinY, r_grid.m_fMinY, r_grid.m_fCellY, l_nSide);
        const int32_t l_nR1 = CellOf(a_box.m_fMaxY, r_grid.m_fMinY, r_grid.m_fCellY, l_nSide);
        for (int32_t l_nR = l_nR0; l_nR <= l_nR1; ++l_nR) {
            for (int32_t l_nC = l_nC0; l_nC <= l_nC1; ++l_nC) {
                a_fnVisit(static_cast<size_t>(l_nR) * static_cast<size_t>(l_nSide) + static_cast<size_t>(l_nC));
            }
        }
    };
    for (const Box& r_box : l_boxes) {
        // Counting one place higher lets the running sum below give the starts directly: cells
        // with 2, 0 and 3 faces are counted as 0, 2, 0, 3 and become 0, 2, 2, 5.
        l_fnCells(r_box, [&](size_t a_nCell) { ++l_counts[a_nCell + 1]; });
    }
    for (size_t l_n = 1; l_n <= l_nCells; ++l_n) {
        l_counts[l_n] += l_counts[l_n - 1];
    }
    // Copied before the filling below, which moves l_counts forward as it hands out places.
    r_grid.m_cellStart = l_counts;
    r_grid.m_cellFaces.resize(static_cast<size_t>(l_counts[l_nCells]));
    // Faces go in by ascending index, so every cell's list is in index order.
    for (size_t l_n = 0; l_n < l_boxes.size(); ++l_n) {
        l_fnCells(l_boxes[l_n], [&](size_t a_nCell) {
            r_grid.m_cellFaces[static_cast<size_t>(l_counts[a_nCell]++)] = l_boxed[l_n];
        });
    }
}

// Gives the lowest-numbered face that contains the point, or -1, as a scan of the faces in order
// would. That matters for points on a shared edge, which more than one face contains.
int32_t CQDWalkMesh::FirstWalkableFace(float a_fX, float a_fY)
{
    if (!m_faceGrid.m_bBuilt) {
        BuildFaceGrid();
    }
    const FaceGrid& r_grid = m_faceGrid;
    int32_t l_nFound = -1;
    // The number of columns is 0 when no face got a box. A point on the upper edge still counts as
    // inside, and CellOf puts it into the last cell.
    const bool l_bInside = r_grid.m_nColumns > 0 && a_fX >= r_grid.m_fMinX && a_fY >= r_grid.m_fMinY &&
                           a_fX <= r_grid.m_fMinX + r_grid.m_fCellX * static_cast<float>(r_grid.m_nColumns) &&
                           a_fY <= r_grid.m_fMinY + r_grid.m_fCellY * static_cast<float>(r_grid.m_nRows);
    if (l_bInside) {
        const int32_t l_nColumn = walkmeshgrid::CellOf(a_fX, r_grid.m_fMinX, r_grid.m_fCellX, r_grid.m_nColumns);
        const int32_t l_nRow = walkmeshgrid::CellOf(a_fY, r_grid.m_fMinY, r_grid.m_fCellY, r_grid.m_nRows);
        const size_t l_nCell = static_cast<size_t>(l_nRow) * static_cast<size_t>(r_grid.m_nColumns) + static_cast<size_t>(l_nColumn);
        // The cell's faces are in ascending order, so the first hit is the lowest one and the loop
        // can stop.
        for (int32_t l_n = r_grid.m_cellStart[l_nCell]; l_n < r_grid.m_cellStart[l_nCell + 1]; ++l_n) {
            const int32_t l_nFace = r_grid.m_cellFaces[static_cast<size_t>(l_n)];
            if (FaceContains(0, l_nFace, a_fX, a_fY)) {
                l_nFound = l_nFace;
                break;
            }
        }
    }
    // Thin faces are in ascending order too. One of them replaces the hit from the grid only if
    // its number is lower, so the loop ends at the first higher one.
    for (const int32_t l_nFace : r_grid.m_thinFaces) {
        if (l_nFound >= 0 && l_nFace > l_nFound) {
            break;
        }
        if (FaceContains(0, l_nFace, a_fX, a_fY)) {
            l_nFound = l_nFace;
            break;
        }
    }
    return l_nFound;
}

// Picks the child by the sides of the middle triangle alone, without testing that the point is in
// the parent, so it always gives one of the four. The level must have been built and the parent
// must be valid.
int32_t CQDWalkMesh::ChildByMiddle(int32_t a_nLevel, int32_t a_nParent, float a_fX, float a_fY) const
{
    // a_nLevel is the children's level; their middle triangle decides.
    const int32_t l_nMiddle = 4 * a_nParent + 2;
    const std::vector<float>& l_verts = m_levelVertices[a_nLevel];
    const std::vector<int32_t>& l_faces = m_levelFaces[a_nLevel];
    const float* l_p[3];
    for (int l_n = 0; l_n < 3; ++l_n) {
        l_p[l_n] = &l_verts[3 * static_cast<size_t>(l_faces[3 * static_cast<size_t>(l_nMiddle) + l_n])];
    }
    // The middle triangle's edges face children 0, 1 and 3 in this order. A point exactly on an
    // edge isn't below zero and stays with the middle.
    if (TurnZ(l_p[0], l_p[1], a_fX, a_fY) < 0.0f) {
        return 4 * a_nParent;
    }
    if (TurnZ(l_p[1], l_p[2], a_fX, a_fY) < 0.0f) {
        return 4 * a_nParent + 1;
    }
    if (TurnZ(l_p[2], l_p[0], a_fX, a_fY) < 0.0f) {
        return 4 * a_nParent + 3;
    }
    return l_nMiddle;
}

// Finds the face at a_nLevel, then goes down a_nExtra levels and returns the number at the level
// it reaches. With a parent given, the search at a_nLevel is limited to that parent's four
// children. With level 0 and extra 2, face 3 may lead to child 13 and then to one of 52 to 55.
int32_t CQDWalkMesh::FindFace(int32_t a_nLevel, int32_t a_nExtra, float a_fX, float a_fY, int32_t a_nParent)
{
    LoadWalkMesh();
    if (a_nLevel < 0 || a_nExtra < 0 || a_nLevel + a_nExtra > 2) {
        return -1;
    }
    // The finer levels cost memory, so a plain lookup at level 0 doesn't build them.
    if (a_nLevel + a_nExtra > 0 || a_nParent >= 0) {
        BuildSubdivisions();
        // Still empty after the build means that the mesh has no walkable faces.
        if (m_levelFaces[1].empty()) {
            return -1;
        }
    }
    int32_t l_nFace = -1;
    int32_t l_nLevel = a_nLevel;
    // The grid covers level 0 only; a search at a finer level without a parent goes through its
    // faces one by one.
    if (a_nParent < 0 && a_nLevel == 0) {
        l_nFace = FirstWalkableFace(a_fX, a_fY);
        if (l_nFace < 0) {
            return -1;
        }
    } else if (a_nParent < 0) {
        const int32_t l_nCount = GetLevelFaceCount(a_nLevel);
        for (int32_t l_n = 0; l_n < l_nCount && l_nFace < 0; ++l_n) {
            if (FaceContains(a_nLevel, l_n, a_fX, a_fY)) {
                l_nFace = l_n;
            }
        }
        if (l_nFace < 0) {
            return -1;
        }
    } else {
        // The parent belongs to the level above, so level 0 can't have one.
        if (a_nLevel < 1 || a_nParent >= GetLevelFaceCount(a_nLevel - 1)) {
            return -1;
        }
        l_nFace = ChildByMiddle(a_nLevel, a_nParent, a_fX, a_fY);
    }
    // The point is known to be in the face or was assigned to it, so each step down needs at most
    // three side tests.
    for (int32_t l_n = 0; l_n < a_nExtra; ++l_n) {
        ++l_nLevel;
        l_nFace = ChildByMiddle(l_nLevel, l_nFace, a_fX, a_fY);
    }
    return l_nFace;
}

// A face number outside the level leaves the three results untouched, so the caller should give
// them a starting value.
void CQDWalkMesh::GetFaceVertices(int32_t a_nLevel, int32_t a_nFace, int32_t& r_nA, int32_t& r_nB, int32_t& r_nC) const
{
    if (a_nFace < 0 || a_nFace >= GetLevelFaceCount(a_nLevel)) {
        return;
    }
    const std::vector<int32_t>& l_faces = GetLevelFaces(a_nLevel);
    const size_t l_nAt = 3 * static_cast<size_t>(a_nFace);
    r_nA = l_faces[l_nAt];
    r_nB = l_faces[l_nAt + 1];
    r_nC = l_faces[l_nAt + 2];
}

// The results follow the order of the edges and can be kBorder or kOpenEdge, so test them before
// using them as face numbers. An invalid face leaves them untouched.
void CQDWalkMesh::GetFaceNeighbours(int32_t a_nLevel, int32_t a_nFace, int32_t& r_nA, int32_t& r_nB,
                                    int32_t& r_nC) const
{
    if (a_nFace < 0 || a_nFace >= GetLevelFaceCount(a_nLevel)) {
        return;
    }
    const std::vector<int32_t>& l_nb = m_neighbours[ClampLevel(a_nLevel)];
    const size_t l_nAt = 3 * static_cast<size_t>(a_nFace);
    r_nA = l_nb[l_nAt];
    r_nB = l_nb[l_nAt + 1];
    r_nC = l_nb[l_nAt + 2];
}

// Averages the three corners of a level 2 face. Before BuildSubdivisions has run that level has no
// faces, and the results stay as the caller left them.
void CQDWalkMesh::GetSubFaceCentre(int32_t a_nFace, float& r_fX, float& r_fY, float& r_fZ) const
{
    if (a_nFace < 0 || a_nFace >= GetLevelFaceCount(2)) {
        return;
    }
    float l_aSum[3] = {0.0f, 0.0f, 0.0f};
    for (int l_n = 0; l_n < 3; ++l_n) {
        const float* l_p = &m_levelVertices[2][3 * static_cast<size_t>(m_levelFaces[2][3 * static_cast<size_t>(a_nFace) + l_n])];
        for (int l_nAxis = 0; l_nAxis < 3; ++l_nAxis) {
            l_aSum[l_nAxis] += l_p[l_nAxis];
        }
    }
    const float l_fThird = 1.0f / 3.0f;
    r_fX = l_aSum[0] * l_fThird;
    r_fY = l_aSum[1] * l_fThird;
    r_fZ = l_aSum[2] * l_fThird;
}

namespace walkmeshload {

float PlaneHeight(const CQDWalkMeshFaces& a_list, int32_t a_nFace, float a_fX, float a_fY)
{
    const float* l_n = &a_list.m_normals[3 * static_cast<size_t>(a_nFace)];
    // An upright face has no single height at a point, and the division below would be by zero.
    if (l_n[2] == 0.0f) {
        return 0.0f;
    }
    // Solves the plane equation for z. With normal (0, 0, 1) and planeD -2 the result is 2 at any
    // point.
    return -(l_n[0] * a_fX + l_n[1] * a_fY + a_list.m_planeD[static_cast<size_t>(a_nFace)]) / l_n[2];
}

}  // namespace walkmeshload

// Walkable faces come first, so where both kinds overlap the walkable one gives the height. A
// point over no face gives 0, which can't be told from ground at height 0.
float CQDWalkMesh::ComputeHeight(float a_fX, float a_fY)
{
    LoadWalkMesh();
    const int32_t l_nFace = FindFace(0, 0, a_fX, a_fY, -1);
    if (l_nFace >= 0) {
        return PlaneHeight(m_walkable, l_nFace, a_fX, a_fY);
    }
    // The grid and the levels cover walkable faces only, so this list is scanned from the start
    // with the same side tests.
    for (int32_t l_n = 0; l_n < m_nonWalkable.m_nFaces; ++l_n) {
        const size_t l_nAt = 3 * static_cast<size_t>(l_n);
        const float* l_p[3];
        for (int l_nV = 0; l_nV < 3; ++l_nV) {
            l_p[l_nV] = &m_nonWalkable.m_vertices[3 * static_cast<size_t>(m_nonWalkable.m_faces[l_nAt + l_nV])];
        }
        if (TurnZ(l_p[0], l_p[1], a_fX, a_fY) >= 0.0f && TurnZ(l_p[1], l_p[2], a_fX, a_fY) >= 0.0f &&
            TurnZ(l_p[2], l_p[0], a_fX, a_fY) >= 0.0f) {
            return PlaneHeight(m_nonWalkable, l_n, a_fX, a_fY);
        }
    }
    return 0.0f;
}

// Looks at walkable faces only. A point over a non-walkable face gives 0, just like a point over
// no face. FindFace loads the mesh if needed.
int32_t CQDWalkMesh::GetSurfaceMaterial(float a_fX, float a_fY)
{
    const int32_t l_nFace = FindFace(0, 0, a_fX, a_fY, -1);
    return l_nFace >= 0 ? m_walkable.m_materials[static_cast<size_t>(l_nFace)] : 0;
}
