/*
 * Turns a model tree into two kinds of text and runs the end-of-reading steps on trees made in
 * code. WriteTextModel walks the nodes through WriteNode, which passes controllers and meshes to
 * their own writers and puts lists out through WriteList. A mesh with its reading record is
 * written straight from it, while a prepared one goes through PreparedMeshText, which rebuilds
 * read vertices and smoothing groups from the buffers in the request pool. DumpModel walks the
 * same trees with a Dumper that prints both reading data and prepared data, so a dump taken before
 * FinishModelReading differs from one taken after it.
 */
#include "testsupport/modelwriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "lumarin/mdlnode.h"
#include "lumarin/meshprep.h"
#include "lumarin/requestpool.h"

namespace testsupport {

namespace modelwriter_cpp {

// The arguments are doubles, so the format may use floating conversions such as %.0f or %.4f but
// not %d; integers are passed as doubles and printed without decimals. Longer lines are joined
// from several calls, as one call takes four values and cuts its result at 255 characters.
std::string Format(const char* a_pFormat, double a_a = 0, double a_b = 0, double a_c = 0, double a_d = 0)
{
    char l_aText[256];
    std::snprintf(l_aText, sizeof(l_aText), a_pFormat, a_a, a_b, a_c, a_d);
    return l_aText;
}

// Nine digits give every float back exactly.
std::string Number(float a_f) { return Format("%.9g", static_cast<double>(a_f)); }

// The separator goes before every value but the first, so {1, 0.5} gives "1 0.5" with no trailing
// space, and a count of zero gives an empty string.
std::string Floats(const float* a_pValues, int a_nCount)
{
    std::string l_text;
    for (int i = 0; i < a_nCount; ++i) {
        l_text += (i > 0 ? " " : "") + Number(a_pValues[i]);
    }
    return l_text;
}

std::string VectorText(const Vector& a_v)
{
    const float l_a[3] = {a_v.x, a_v.y, a_v.z};
    return Floats(l_a, 3);
}

// Writes a list in the form asked for; a_line gives the text of element i,
// a_pRaw its bytes.
template <class T, class LINE>
void WriteList(std::string& r_text, const char* a_pKeyword, const List<T>& a_list, ModelListForm a_form, LINE a_line,
               bool a_bRawAllowed = true)
{
    // Lists whose elements cannot stand in the text as bytes fall back to the counted form, so one
    // a_form can be passed down for a whole model.
    ModelListForm l_form = a_form == ModelListForm::kRaw && !a_bRawAllowed ? ModelListForm::kCounted : a_form;
    r_text += a_pKeyword;
    if (l_form == ModelListForm::kRaw) {
        r_text += " " + std::to_string(a_list.Num()) + " r\n";
        // The bytes start right after the line break and nothing closes them, so the count and the
        // element size alone tell where the next keyword begins. The bytes are the elements as
        // they lie in memory, and a_line is not called.
        r_text.append(reinterpret_cast<const char*>(a_list.Data()), static_cast<size_t>(a_list.Num()) * sizeof(T));
        return;
    }
    // The counted form gives "verts 4" and the open form just "verts"; the open form needs the
    // "endlist" below to mark its end.
    if (l_form == ModelListForm::kCounted) {
        r_text += " " + std::to_string(a_list.Num());
    }
    r_text += "\n";
    for (int32_t i = 0; i < a_list.Num(); ++i) {
        r_text += "  " + a_line(a_list[i]) + "\n";
    }
    if (l_form == ModelListForm::kOpen) {
        r_text += "endlist\n";
    }
}

std::string FloatLine(float a_f) { return Number(a_f); }
std::string IntLine(int32_t a_n) { return std::to_string(a_n); }

// Puts name and weight side by side for the pairs in use, for example "upper 0.25 lower 0.75". The
// second bound keeps the loop within the arrays if the count is larger than they are; a count of
// zero gives an empty line.
std::string WeightLine(const SkinVertexWeight& a_weight)
{
    std::string l_line;
    for (int i = 0; i < a_weight.m_nPairs && i < SkinVertexWeight::kBones; ++i) {
        l_line += std::string(i > 0 ? " " : "") + a_weight.m_aBoneNames[i] + " " + Number(a_weight.m_aWeights[i]);
    }
    return l_line;
}

// Finds the keyword in two stages: types shared by all nodes first, then the ones belonging to the
// node's kind, because the meaning of other numbers depends on it. Null means there is no word,
// and WriteControllers then leaves the controller out of the text.
const char* ControllerWord(const MdlNode* a_pNode, int32_t a_nType)
{
    switch (a_nType) {
        case kControllerPosition: return "position";
        case kControllerOrientation: return "orientation";
        case kControllerScale: return "scale";
        default: break;
    }
    if (MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeLight)) {
        switch (a_nType) {
            case kControllerLightColor: return "color";
            case kControllerLightRadius: return "radius";
            case kControllerLightShadowRadius: return "shadowradius";
            case kControllerLightVerticalDisplacement: return "verticaldisplacement";
            case kControllerLightMultiplier: return "multiplier";
            default: return nullptr;
        }
    }
    // Emitter types come from the library's table instead of a switch here, so a type missing from
    // that table yields null.
    if (MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeEmitter)) {
        const MdlControllerName* l_pName = FindEmitterControllerByType(a_nType);
        return l_pName != nullptr ? l_pName->m_pName : nullptr;
    }
    if (MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeTriMesh)) {
        return a_nType == kControllerSelfIllumColor ? "selfillumcolor"
               : a_nType == kControllerAlpha        ? "alpha"
                                                    : nullptr;
    }
    return nullptr;
}

// Four values are read as an axis and an angle: a unit quaternion (x, y, z, w) is written that way.
void QuaternionAsAxisAngle(const float* a_pXYZW, float* r_pAxisAngle)
{
    // Rounding can leave w slightly beyond 1, for example 1.0000001, and acos would then return
    // NaN, as would the square root below.
    const float l_fW = std::fmax(-1.0f, std::fmin(1.0f, a_pXYZW[3]));
    // Since w is the cosine of half the angle, (0, 0, 0.7071068, 0.7071068) gives an angle of
    // about 1.5708 and, divided by the sine 0.7071068, the axis (0, 0, 1).
    const float l_fAngle = 2.0f * std::acos(l_fW);
    const float l_fSin = std::sqrt(1.0f - l_fW * l_fW);
    // With a sine near zero the division would blow up rounding noise or divide by zero. The
    // rotation is then none or a full turn, for which the axis does not matter, so x is used.
    if (l_fSin < 1e-6f) {
        r_pAxisAngle[0] = 1.0f;
        r_pAxisAngle[1] = 0.0f;
        r_pAxisAngle[2] = 0.0f;
    }
    else {
        for (int i = 0; i < 3; ++i) {
            r_pAxisAngle[i] = a_pXYZW[i] / l_fSin;
        }
    }
    r_pAxisAngle[3] = l_fAngle;
}

// Writes one key list per controller that has a keyword. A row of times and a row of values lie
// apart in the controller data and are joined here into lines of time followed by values.
void WriteControllers(std::string& r_text, const MdlNode* a_pNode, ModelListForm a_form)
{
    for (int32_t c = 0; c < a_pNode->m_controllers.Num(); ++c) {
        const NewController& r_controller = a_pNode->m_controllers[c];
        const char* l_pWord = ControllerWord(a_pNode, r_controller.m_nType);
        if (l_pWord == nullptr) {
            continue;
        }
        const bool l_bBezier = (r_controller.m_nColumns & 0x10) != 0;
        const int l_nColumns = r_controller.m_nColumns & 0x0F;
        // A Bezier row holds value, in tangent and out tangent for each column: 0x11 means one
        // column and three floats per row. Without the 0x10 bit the column field is the row length
        // itself.
        const int l_nPerRow = l_bBezier ? l_nColumns * 3 : r_controller.m_nColumns;
        // Slot 0 takes the time; the nine behind it have room for three Bezier columns of three
        // floats.
        struct Key {
            float m_aValues[10] = {};
            int32_t m_nCount = 0;
        };
        List<Key> l_keys;
        const float* l_pTimes = a_pNode->ControllerTimes(r_controller);
        const float* l_pValues = a_pNode->ControllerValues(r_controller);
        for (int32_t r = 0; r < r_controller.m_nRows; ++r) {
            Key l_key;
            l_key.m_aValues[0] = l_pTimes[r];
            for (int v = 0; v < l_nPerRow && v < 9; ++v) {
                // Rows are packed without gaps, so value v of row r lies at r * l_nPerRow + v;
                // with three per row, value 1 of row 2 is float 7.
                l_key.m_aValues[v + 1] = l_pValues[r * l_nPerRow + v];
            }
            l_key.m_nCount = l_nPerRow + 1;
            l_keys.Add(l_key);
        }
        // The form of the controller picks the keyword: "position" becomes "positionkey", or
        // "positionbezierkey" for a Bezier controller.
        const std::string l_keyword = std::string(l_pWord) + (l_bBezier ? "bezierkey" : "key");
        WriteList(r_text, l_keyword.c_str(), l_keys, a_form, [](const Key& a_key) {
            // Five numbers are a time and four values, which are taken as a quaternion and turned
            // into axis and angle. The time stays in front, so the conversion starts one slot
            // later on both sides.
            if (a_key.m_nCount == 5) {
                float l_aLine[5] = {a_key.m_aValues[0]};
                QuaternionAsAxisAngle(a_key.m_aValues + 1, l_aLine + 1);
                return Floats(l_aLine, 5);
            }
            return Floats(a_key.m_aValues, a_key.m_nCount);
        });
    }
}

// The first a_nCount entries of a request of a_nFloats floats each, as vectors (missing components
// 0); empty when the request is missing or short.
List<Vector> RequestVectors(RequestHandle a_nHandle, int32_t a_nCount, int a_nFloats)
{
    List<Vector> l_vectors;
    const float* l_pData = a_nHandle != kNoRequest ? static_cast<const float*>(RequestPool().GetData(a_nHandle))
                                                   : nullptr;
    // The size is in bytes and a float takes four: four vertices of three floats need 48. A short
    // buffer is refused as a whole, so callers can tell failure by comparing the list's length
    // with the count they asked for.
    if (l_pData == nullptr || RequestPool().GetSize(a_nHandle) < a_nCount * a_nFloats * 4) {
        return l_vectors;
    }
    for (int32_t i = 0; i < a_nCount; ++i) {
        const float* l_p = l_pData + static_cast<size_t>(i) * static_cast<size_t>(a_nFloats);
        // Texture coordinates have two floats per entry, so l_p[2] would already belong to the
        // next entry or lie past the end.
        l_vectors.Add(Vector{l_p[0], l_p[1], a_nFloats > 2 ? l_p[2] : 0.0f});
    }
    return l_vectors;
}

// Compares all kBones slots, including those beyond m_nPairs, and compares weights exactly. Two
// records that write the same text but differ in an unused slot therefore count as different and
// keep their vertices apart.
bool SameWeights(const SkinVertexWeight& a_a, const SkinVertexWeight& a_b)
{
    for (int i = 0; i < SkinVertexWeight::kBones; ++i) {
        if (std::strcmp(a_a.m_aBoneNames[i], a_b.m_aBoneNames[i]) != 0 || a_a.m_aWeights[i] != a_b.m_aWeights[i]) {
            return false;
        }
    }
    return a_a.m_nPairs == a_b.m_nPairs;
}

// A prepared mesh as the model text held it. The welded vertices that agree in all the text keeps
// per read vertex (position, colour, constraint, weights, samples) become one read vertex again, so
// that faces share their corners as read and find their neighbours; texture coordinates stay per
// welded vertex. Smoothing groups are made from the normals: faces meeting at a read vertex with
// equal normals there share a group, faces with different ones share none.
class PreparedMeshText {
public:
    // Keeps just the pointer; the buffers are fetched in Write, so the mesh must stay alive until
    // then.
    explicit PreparedMeshText(MdlNodeTriMesh* a_pMesh) : m_pMesh(a_pMesh) {}

    // Meant for one call per object: the vertex tables are appended to and not cleared, so a
    // second call would continue from the first one's entries.
    void Write(std::string& r_text, ModelListForm a_form);

private:
    bool SameReadVertex(int32_t a_nA, int32_t a_nB) const;
    // A group bit for every face.
    std::vector<int32_t> Groups() const;
    // Follows parent links to the face that stands for the whole set, which is its own parent.
    // With parents {0, 0, 1}, face 2 leads to 1 and then to 0. Two faces are in one set exactly
    // when this gives the same result.
    int32_t Find(std::vector<int32_t>& r_parents, int32_t a_n) const
    {
        while (r_parents[static_cast<size_t>(a_n)] != a_n) {
            a_n = r_parents[static_cast<size_t>(a_n)];
        }
        return a_n;
    }

    // Not owned; the mesh belongs to the tree being written.
    MdlNodeTriMesh* m_pMesh;
    // Indexed by welded vertex, like the normals below, and filled by Write before anything reads
    // them.
    List<Vector> m_positions;
    List<Vector> m_normals;
    // Null means the mesh has no usable colours. Otherwise it points into the request pool's own
    // data, four bytes per welded vertex, and is not freed here.
    const uint8_t* m_pColours = nullptr;
    // The welded vertex each read vertex is made from, and the read vertex of each welded one.
    std::vector<int32_t> m_readOf;
    // Holds the first welded vertex found for each read vertex, so its size is the number of read
    // vertices. If welded vertex 3 of five matches vertex 1, m_readOf is {0, 1, 2, 1, 3} and this
    // is {0, 1, 2, 4}.
    std::vector<int32_t> m_weldedOf;
};

// Decides whether two welded vertices can become one read vertex. Normals and texture coordinates
// are left out on purpose of the comparison: they may differ between faces that share a corner,
// and the text expresses them by smoothing groups and separate indices.
bool PreparedMeshText::SameReadVertex(int32_t a_nA, int32_t a_nB) const
{
    // Comparison is exact. Three of the four colour bytes are compared, the same three that Write
    // puts into the text.
    if (m_positions[a_nA] != m_positions[a_nB] ||
        (m_pColours != nullptr && std::memcmp(m_pColours + a_nA * 4, m_pColours + a_nB * 4, 3) != 0)) {
        return false;
    }
    if (MdlNodeDanglyMesh* l_pDangly = m_pMesh->AsDanglyMesh()) {
        const List<float>& l_constraints = l_pDangly->m_constraints;
        // The lists may be shorter than the vertex count. A vertex without an entry does not keep
        // the two apart.
        if (a_nA < l_constraints.Num() && a_nB < l_constraints.Num() && l_constraints[a_nA] != l_constraints[a_nB]) {
            return false;
        }
    }
    if (MdlNodeSkin* l_pSkin = m_pMesh->AsSkin()) {
        const List<SkinVertexWeight>& l_weights = l_pSkin->m_weights;
        if (a_nA < l_weights.Num() && a_nB < l_weights.Num() && !SameWeights(l_weights[a_nA], l_weights[a_nB])) {
            return false;
        }
    }
    // Animated vertices must agree in every sample, as the text has one position per read vertex
    // in each sample block. Vertices that coincide at rest but move apart stay separate.
    if (MdlNodeAnimMesh* l_pAnim = m_pMesh->AsAnimMesh(); l_pAnim != nullptr && l_pAnim->m_pPreparedVerts != nullptr) {
        const int32_t l_nSamples = l_pAnim->m_aFurther[0];
        for (int32_t s = 0; s < l_nSamples; ++s) {
            // A vertex's samples lie together: with two samples, vertex 3 owns entries 6 and 7.
            if (l_pAnim->m_pPreparedVerts[a_nA * l_nSamples + s] != l_pAnim->m_pPreparedVerts[a_nB * l_nSamples + s]) {
                return false;
            }
        }
    }
    return true;
}

// Works in two passes: faces that share a normal at a common read vertex are merged into sets,
// then each set gets a bit that differs from those of the sets it touches. Needs m_normals,
// m_readOf and m_weldedOf, so Write calls it after filling them.
std::vector<int32_t> PreparedMeshText::Groups() const
{
    const int32_t l_nFaces = m_pMesh->m_faces.Num();
    auto l_corner = [&](int32_t a_nFace, int a_nCorner) {
        return m_pMesh->m_faces[a_nFace].m_aVertexIndices[a_nCorner];
    };
    std::vector<int32_t> l_parents(static_cast<size_t>(l_nFaces));
    // Every face starts as a set of its own.
    for (int32_t f = 0; f < l_nFaces; ++f) {
        l_parents[static_cast<size_t>(f)] = f;
    }
    // Faces meeting at a read vertex, with the welded vertex each has there.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> l_atRead(m_weldedOf.size());
    for (int32_t f = 0; f < l_nFaces; ++f) {
        for (int c = 0; c < 3; ++c) {
            // Goes from the face corner to its welded vertex and from there to the read vertex.
            // The welded vertex is kept in the pair because the normal hangs on it, not on the
            // read vertex.
            l_atRead[static_cast<size_t>(m_readOf[static_cast<size_t>(l_corner(f, c))])].push_back({f, l_corner(f, c)});
        }
    }
    for (const auto& r_faces : l_atRead) {
        for (const auto& r_a : r_faces) {
            for (const auto& r_b : r_faces) {
                // Equal normals at one read vertex join the sets, and joining is transitive: if
                // face 0 joins 1 and face 1 joins 2, all three end in one set even where 0 and 2
                // do not meet. A face paired with itself changes nothing.
                if (m_normals[r_a.second] == m_normals[r_b.second]) {
                    l_parents[static_cast<size_t>(Find(l_parents, r_a.first))] = Find(l_parents, r_b.first);
                }
            }
        }
    }
    // Each set of faces takes the lowest bit no set it meets with other normals has taken.
    std::vector<int32_t> l_bits(static_cast<size_t>(l_nFaces), -1);
    // For a cube with one normal per side, opposite sides share no vertex and can reuse a bit. In
    // the face order of MakeCubeModel the three pairs of sides get bits 0, 1 and 2, which makes
    // the groups 1, 2 and 4.
    for (int32_t f = 0; f < l_nFaces; ++f) {
        const int32_t l_nSet = Find(l_parents, f);
        // Bits are stored at the set's representative, so later faces of the same set find it
        // done.
        if (l_bits[static_cast<size_t>(l_nSet)] >= 0) {
            continue;
        }
        uint32_t l_nTaken = 0;
        for (int32_t g = 0; g < l_nFaces; ++g) {
            const int32_t l_nOther = Find(l_parents, g);
            // Sets without a bit yet put no limit on this one; they will see this set's bit when
            // their own turn comes.
            if (l_nOther == l_nSet || l_bits[static_cast<size_t>(l_nOther)] < 0) {
                continue;
            }
            // The sets touch if some read vertex has a face of this set and face g. Testing g
            // alone is enough, since the loop over g reaches the other members of its set as well.
            for (const auto& r_faces : l_atRead) {
                bool l_bSet = false;
                bool l_bOther = false;
                for (const auto& r_face : r_faces) {
                    l_bSet = l_bSet || Find(l_parents, r_face.first) == l_nSet;
                    l_bOther = l_bOther || r_face.first == g;
                }
                if (l_bSet && l_bOther) {
                    l_nTaken |= 1u << l_bits[static_cast<size_t>(l_nOther)];
                }
            }
        }
        int32_t l_nBit = 0;
        // Takes the lowest free bit: with bits 0 and 1 taken, the mask is 3 and the result is 2.
        // The search ends at 31, which keeps the shift within the 32-bit word.
        while (l_nBit < 31 && (l_nTaken & (1u << l_nBit)) != 0) {
            ++l_nBit;
        }
        l_bits[static_cast<size_t>(l_nSet)] = l_nBit;
    }
    std::vector<int32_t> l_groups(static_cast<size_t>(l_nFaces));
    for (int32_t f = 0; f < l_nFaces; ++f) {
        // The shift is done unsigned, since bit 31 does not fit a positive signed value.
        l_groups[static_cast<size_t>(f)] = static_cast<int32_t>(1u << l_bits[static_cast<size_t>(Find(l_parents, f))]);
    }
    return l_groups;
}

// Loads the buffers, groups welded vertices into read vertices, then writes the lists. The vertex
// tables must be complete before Groups and the face lines, which translate corners through them.
void PreparedMeshText::Write(std::string& r_text, ModelListForm a_form)
{
    const int32_t l_nVertices = m_pMesh->m_nVertexCount;
    m_positions = RequestVectors(m_pMesh->m_nVertexBuffer, l_nVertices, 3);
    m_normals = RequestVectors(m_pMesh->m_nNormalBuffer, l_nVertices, 3);
    // If positions or normals are missing or short, nothing of the geometry is written, not even
    // empty lists.
    if (m_positions.Num() != l_nVertices || m_normals.Num() != l_nVertices) {
        return;
    }
    // Colours are optional: without a buffer large enough for four bytes per vertex the pointer
    // stays null, and both the comparison and the "colors" list leave them out.
    if (m_pMesh->m_nColorBuffer != kNoRequest && RequestPool().GetSize(m_pMesh->m_nColorBuffer) >= l_nVertices * 4) {
        m_pColours = static_cast<const uint8_t*>(RequestPool().GetData(m_pMesh->m_nColorBuffer));
    }
    // Each welded vertex is checked against the first member of every read vertex found so far and
    // takes the first match, or founds a new one. Read vertices are thus numbered in order of
    // first appearance, which keeps the text the same from run to run.
    for (int32_t w = 0; w < l_nVertices; ++w) {
        int32_t l_nRead = 0;
        while (l_nRead < static_cast<int32_t>(m_weldedOf.size()) &&
               !SameReadVertex(m_weldedOf[static_cast<size_t>(l_nRead)], w)) {
            ++l_nRead;
        }
        if (l_nRead == static_cast<int32_t>(m_weldedOf.size())) {
            m_weldedOf.push_back(w);
        }
        m_readOf.push_back(l_nRead);
    }
    List<Vector> l_verts;
    List<Vector> l_colours;
    // One entry per read vertex, taken from its first welded vertex; the others agree with it in
    // what is written here.
    for (int32_t l_nWelded : m_weldedOf) {
        l_verts.Add(m_positions[l_nWelded]);
        if (m_pColours != nullptr) {
            const uint8_t* l_p = m_pColours + l_nWelded * 4;
            // Bytes become the 0 to 1 range the text uses: 255 gives 1 and 51 gives 0.2.
            l_colours.Add(Vector{l_p[0] / 255.0f, l_p[1] / 255.0f, l_p[2] / 255.0f});
        }
    }
    WriteList(r_text, "verts", l_verts, a_form, VectorText);
    if (m_pColours != nullptr) {
        WriteList(r_text, "colors", l_colours, a_form, VectorText);
    }
    static const char* const s_apTVerts[] = {"tverts", "tverts1", "tverts2", "tverts3"};
    // The first set has no index list of its own because its indices are part of the face lines.
    static const char* const s_apTexIndices[] = {nullptr, "texindices1", "texindices2", "texindices3"};
    List<Vector> l_triples;
    // Corners are stored as floats so that VectorText can write them; 16-bit integers fit a float
    // exactly and print without a decimal point. The triples are the same for every further set,
    // as all sets are numbered by welded vertex.
    for (int32_t f = 0; f < m_pMesh->m_faces.Num(); ++f) {
        const int16_t* l_aCorners = m_pMesh->m_faces[f].m_aVertexIndices;
        l_triples.Add(Vector{static_cast<float>(l_aCorners[0]), static_cast<float>(l_aCorners[1]),
                             static_cast<float>(l_aCorners[2])});
    }
    for (int i = 0; i < m_pMesh->m_nTextureSetCount && i < MdlNodeTriMesh::kTextureSets; ++i) {
        // A set whose buffer is missing is still announced, with an empty list.
        WriteList(r_text, s_apTVerts[i], RequestVectors(m_pMesh->m_aTextureBuffers[i], l_nVertices, 2), a_form,
                  VectorText);
        if (i > 0) {
            WriteList(r_text, s_apTexIndices[i], l_triples, a_form, VectorText);
        }
    }
    // Runs after the vertex loop above, since it looks up read vertices through m_readOf.
    const std::vector<int32_t> l_groups = Groups();
    List<std::string> l_faces;
    // A line has the same eight numbers as in WriteMesh: three read vertices, the group, three
    // texture vertices and the surface id. A corner at welded vertex 3 that matches vertex 1
    // writes 1 as its vertex and 3 as its texture vertex.
    for (int32_t f = 0; f < m_pMesh->m_faces.Num(); ++f) {
        const int16_t* l_a = m_pMesh->m_faces[f].m_aVertexIndices;
        std::string l_line;
        for (int c = 0; c < 3; ++c) {
            l_line += std::to_string(m_readOf[static_cast<size_t>(l_a[c])]) + " ";
        }
        l_line += std::to_string(l_groups[static_cast<size_t>(f)]);
        for (int c = 0; c < 3; ++c) {
            l_line += " " + std::to_string(l_a[c]);
        }
        l_faces.Add(l_line + " " + std::to_string(m_pMesh->m_faces[f].m_nSurfaceId));
    }
    // The elements are string objects, whose bytes are not their text, so the raw form is ruled
    // out.
    WriteList(r_text, "faces", l_faces, a_form, [](const std::string& a_line) { return a_line; }, false);
    // What the text keeps per read vertex, in read order.
    if (MdlNodeDanglyMesh* l_pDangly = m_pMesh->AsDanglyMesh()) {
        List<float> l_constraints;
        for (int32_t l_nWelded : m_weldedOf) {
            // A read vertex without a constraint gets 0, so the list keeps one entry per read
            // vertex and later entries do not slide forward.
            l_constraints.Add(l_nWelded < l_pDangly->m_constraints.Num() ? l_pDangly->m_constraints[l_nWelded] : 0.0f);
        }
        WriteList(r_text, "constraints", l_constraints, a_form, FloatLine);
    }
    if (MdlNodeSkin* l_pSkin = m_pMesh->AsSkin()) {
        List<SkinVertexWeight> l_weights;
        for (int32_t l_nWelded : m_weldedOf) {
            if (l_nWelded < l_pSkin->m_weights.Num()) {
                l_weights.Add(l_pSkin->m_weights[l_nWelded]);
            }
        }
        WriteList(r_text, "weights", l_weights, a_form, WeightLine, false);
    }
    if (MdlNodeAnimMesh* l_pAnim = m_pMesh->AsAnimMesh()) {
        // The prepared samples hold every vertex's samples together; the text holds one block per
        // sample, of the read vertices for positions and of the texture vertices for coordinates.
        List<Vector> l_blocks;
        // Without prepared samples the count is zero and the list is written empty.
        const int32_t l_nSamples = l_pAnim->m_pPreparedVerts != nullptr ? l_pAnim->m_aFurther[0] : 0;
        // The loops swap the order of storage: sample on the outside, vertex inside. With two
        // samples the first block takes entries 0, 2, 4 and so on for welded vertices 0, 1, 2, the
        // second 1, 3, 5.
        for (int32_t s = 0; s < l_nSamples; ++s) {
            for (int32_t l_nWelded : m_weldedOf) {
                l_blocks.Add(l_pAnim->m_pPreparedVerts[l_nWelded * l_nSamples + s]);
            }
        }
        WriteList(r_text, "animverts", l_blocks, a_form, VectorText);
        // The list is used again for the texture samples; without emptying it the positions would
        // be written a second time under "animtverts".
        l_blocks.SetCount(0);
        const int32_t l_nTSamples = l_pAnim->m_pPreparedTVerts != nullptr ? l_pAnim->m_aFurther[1] : 0;
        for (int32_t s = 0; s < l_nTSamples; ++s) {
            // Runs over all welded vertices, not the read ones, to match the texture coordinate
            // lists above.
            for (int32_t w = 0; w < l_nVertices; ++w) {
                l_blocks.Add(l_pAnim->m_pPreparedTVerts[w * l_nTSamples + s]);
            }
        }
        WriteList(r_text, "animtverts", l_blocks, a_form, VectorText);
    }
}

// Writes the settings first and then the geometry from one of two sources: the reading record if
// it is still there, otherwise the prepared buffers. Lists that PreparedMeshText writes itself are
// guarded below by l_pData, so that none appears twice.
void WriteMesh(std::string& r_text, MdlNodeTriMesh* a_pMesh, ModelListForm a_form)
{
    for (int i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        if (a_pMesh->m_aTextureNames[i][0] != '\0') {
            r_text += "texture" + std::to_string(i) + " " + a_pMesh->m_aTextureNames[i] + "\n";
        }
    }
    r_text += "diffuse " + VectorText(a_pMesh->m_vDiffuse) + "\n";
    r_text += "ambient " + VectorText(a_pMesh->m_vAmbient) + "\n";
    r_text += "specular " + VectorText(a_pMesh->m_vSpecular) + "\n";
    // Preparation grows the box from these by every vertex.
    r_text += "bmin " + VectorText(a_pMesh->m_vBoundsMin) + "\n";
    r_text += "bmax " + VectorText(a_pMesh->m_vBoundsMax) + "\n";
    r_text += "shininess " + Number(a_pMesh->m_fShininess) + "\n";
    // The integers travel through Format as doubles, which hold 32-bit values exactly, and %.0f
    // prints them whole.
    r_text += Format("shadow %.0f\ntransparencyhint %.0f\nbeaming %.0f\nrender %.0f\n", a_pMesh->m_nShadow,
                     a_pMesh->m_nTransparencyHint, a_pMesh->m_nBeaming, a_pMesh->m_nRender);
    r_text += Format("tilefade %.0f\nrotatetexture %.0f\nlightmapped %.0f\n", a_pMesh->m_nTileFade,
                     a_pMesh->m_nRotateTexture, a_pMesh->m_nLightmapped);
    const MdlNodeTriMesh_PostProcess* l_pData = a_pMesh->m_pPostProcess;
    if (l_pData != nullptr) {
        WriteList(r_text, "verts", l_pData->m_verts, a_form, VectorText);
        static const char* const s_apTVerts[] = {"tverts", "tverts1", "tverts2", "tverts3"};
        for (int i = 0; i < 4; ++i) {
            if (l_pData->m_tverts[i].Num() > 0) {
                WriteList(r_text, s_apTVerts[i], l_pData->m_tverts[i], a_form, VectorText);
            }
        }
        if (l_pData->m_colors.Num() > 0) {
            WriteList(r_text, "colors", l_pData->m_colors, a_form, VectorText);
        }
        // The corner order here is vertices, group, texture vertices, surface id. Faces stay
        // counted even when the raw form is asked for.
        WriteList(
            r_text, "faces", l_pData->m_faces, a_form,
            [](const MaxFace_PostProcess& a_face) {
                // Eight ints of at most 11 characters and seven spaces need 95 characters, so the
                // buffer does not cut the line.
                char l_aText[160];
                std::snprintf(l_aText, sizeof(l_aText), "%d %d %d %d %d %d %d %d", a_face.m_aVertexIndices[0],
                              a_face.m_aVertexIndices[1], a_face.m_aVertexIndices[2], a_face.m_nSmoothingGroup,
                              a_face.m_aTextureVertexIndices[0], a_face.m_aTextureVertexIndices[1],
                              a_face.m_aTextureVertexIndices[2], a_face.m_nSurfaceId);
                return std::string(l_aText);
            },
            false);
    }
    else if (a_pMesh->m_nVertexCount > 0) {
        PreparedMeshText(a_pMesh).Write(r_text, a_form);
    }
    // Written from the mesh itself in both cases, as these indices are not part of the reading
    // record.
    if (a_pMesh->m_leftoverIndices.Num() > 0) {
        WriteList(r_text, "leftoverfaces", a_pMesh->m_leftoverIndices, a_form,
                  [](uint32_t a_n) { return std::to_string(a_n); });
    }
    if (MdlNodeSkin* l_pSkin = a_pMesh->AsSkin()) {
        // For a prepared skin the weights were written by PreparedMeshText, reduced to read
        // vertices; the list here is the one in reading order.
        if (l_pData != nullptr) {
            WriteList(r_text, "weights", l_pSkin->m_weights, a_form, WeightLine, false);
        }
        WriteList(r_text, "qbone_ref_inv", l_pSkin->m_boneRefInvOrientations, a_form, [](const Quaternion& a_q) {
            // The values are copied by name into the order x, y, z, w that QuaternionAsAxisAngle
            // expects, so the member order of Quaternion does not matter.
            const float l_aXYZW[4] = {a_q.x, a_q.y, a_q.z, a_q.w};
            float l_aLine[4];
            QuaternionAsAxisAngle(l_aXYZW, l_aLine);
            return Floats(l_aLine, 4);
        });
        WriteList(r_text, "tbone_ref_inv", l_pSkin->m_boneRefInvPositions, a_form, VectorText);
        WriteList(r_text, "boneconstantindices", l_pSkin->m_boneConstantIndices, a_form, IntLine);
    }
    if (MdlNodeAnimMesh* l_pAnim = a_pMesh->AsAnimMesh()) {
        r_text += "sampleperiod " + Number(l_pAnim->m_fSamplePeriod) + "\n";
        // The period is written either way, but the sample lists come from here just for a mesh
        // with its reading record.
        if (l_pData != nullptr) {
            WriteList(r_text, "animverts", l_pAnim->m_animVerts, a_form, VectorText);
            WriteList(r_text, "animtverts", l_pAnim->m_animTVerts, a_form, VectorText);
        }
    }
    if (MdlNodeDanglyMesh* l_pDangly = a_pMesh->AsDanglyMesh()) {
        r_text += "displacement " + Number(l_pDangly->m_fDisplacement) + "\n";
        r_text += "period " + Number(l_pDangly->m_fPeriod) + "\n";
        r_text += "tightness " + Number(l_pDangly->m_fTightness) + "\n";
        if (l_pData != nullptr) {
            WriteList(r_text, "constraints", l_pDangly->m_constraints, a_form, FloatLine);
        }
    }
}

// Writes a box before its children, first child first. The keyword stands on the first line alone:
// the walkmesh of MakeTileModel gives "aabb 0 0 0 1 1 0 -1 1" and then two indented lines ending
// in "0 0" and "1 0". The box passed in must not be null.
void WriteBox(std::string& r_text, const AABBTreeNode* a_pBox, bool a_bFirst)
{
    r_text += std::string(a_bFirst ? "aabb " : "  ") + VectorText(a_pBox->m_vMin) + " " + VectorText(a_pBox->m_vMax) +
              " " + std::to_string(a_pBox->m_nFace) + " " + std::to_string(a_pBox->m_nFurther) + "\n";
    // Face -1 marks an inner box. A box that names a face is a leaf, and its children are not
    // looked at.
    if (a_pBox->m_nFace == -1) {
        for (const AABBTreeNode* l_pChild : a_pBox->m_apChildren) {
            if (l_pChild != nullptr) {
                WriteBox(r_text, l_pChild, false);
            }
        }
    }
}

// Plain nodes, and kinds not listed, are written as "dummy".
const char* TypeWord(int32_t a_nFlags)
{
    switch (MdlNodeKindOf(a_nFlags)) {
        case kMdlNodeLight: return "light";
        case kMdlNodeEmitter: return "emitter";
        case kMdlNodeCamera: return "camera";
        case kMdlNodeReference: return "reference";
        case kMdlNodeTriMesh: return "trimesh";
        case kMdlNodeSkin: return "skin";
        case kMdlNodeAnimMesh: return "animmesh";
        case kMdlNodeDanglyMesh: return "danglymesh";
        case kMdlNodeAABB: return "aabb";
        default: return "dummy";
    }
}

// The blocks are not nested: a node is closed by "endnode" before its children begin, and the tree
// is carried by the parent names. Parents must therefore come first, or a child would name a node
// not yet read.
void WriteNode(std::string& r_text, MdlNode* a_pNode, ModelListForm a_form)
{
    r_text += std::string("node ") + TypeWord(a_pNode->m_nFlags) + " " + a_pNode->m_aName + "\n";
    r_text += std::string("  parent ") + (a_pNode->m_pParent != nullptr ? a_pNode->m_pParent->m_aName : "NULL") + "\n";
    r_text += "  inheritcolor " + std::to_string(a_pNode->m_nInheritColor) + "\n";
    WriteControllers(r_text, a_pNode, a_form);
    // A node passes through each of the kind tests below, so a node that is both a mesh and a box
    // tree holder, such as an aabb node, writes both parts.
    if (MdlNodeLight* l_pLight = a_pNode->AsLight()) {
        r_text += "  flareradius " + Number(l_pLight->m_fFlareRadius) + "\n";
        const std::pair<const char*, int32_t> l_aSettings[] = {
            {"lightpriority", l_pLight->m_nLightPriority}, {"ambientonly", l_pLight->m_nAmbientOnly},
            {"isdynamic", l_pLight->m_nIsDynamic},         {"affectdynamic", l_pLight->m_nAffectDynamic},
            {"shadow", l_pLight->m_nShadow},               {"generateflare", l_pLight->m_nGenerateFlare},
            {"fadingLight", l_pLight->m_nFadingLight}};
        for (const auto& r_setting : l_aSettings) {
            r_text += std::string("  ") + r_setting.first + " " + std::to_string(r_setting.second) + "\n";
        }
        // The elements are pointers, so the raw form would write addresses instead of names.
        WriteList(
            r_text, "texturenames", l_pLight->m_flareTextureNames, a_form,
            [](char* a_pName) { return std::string(a_pName); }, false);
        WriteList(r_text, "flaresizes", l_pLight->m_flareSizes, a_form, FloatLine);
        WriteList(r_text, "flarepositions", l_pLight->m_flarePositions, a_form, FloatLine);
        WriteList(r_text, "flarecolorshifts", l_pLight->m_flareColorShifts, a_form, VectorText);
    }
    if (MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter()) {
        // The position in this table is the bit number, so entries must not be moved: "bounce" is
        // entry 4 and belongs to the value 16.
        static const char* const s_apFlags[] = {"p2p",           "p2p_sel", "affectedByWind", "m_isTinted",
                                                "bounce",        "random",  "inherit",        "inheritvel",
                                                "inherit_local", "splat",   "inherit_part"};
        // Flags that are clear write nothing. The limit 11 is the length of the table and has to
        // change with it.
        for (int i = 0; i < 11; ++i) {
            if ((l_pEmitter->m_nEmitterFlags & (1 << i)) != 0) {
                r_text += std::string("  ") + s_apFlags[i] + " 1\n";
            }
        }
        const std::pair<const char*, int32_t> l_aInts[] = {
            {"renderorder", l_pEmitter->m_nRenderOrder}, {"spawntype", l_pEmitter->m_nSpawnType},
            {"xgrid", l_pEmitter->m_nXGrid},             {"ygrid", l_pEmitter->m_nYGrid},
            {"loop", l_pEmitter->m_nLoop},               {"twosidedtex", l_pEmitter->m_nTwoSidedTex}};
        for (const auto& r_int : l_aInts) {
            r_text += std::string("  ") + r_int.first + " " + std::to_string(r_int.second) + "\n";
        }
        // The pairs hold pointers into the emitter's own arrays, not copies. Empty words are
        // skipped, as the keyword would stand there without a value.
        for (const auto& r_word :
             {std::make_pair("update", l_pEmitter->m_aUpdate), std::make_pair("render", l_pEmitter->m_aRender),
              std::make_pair("blend", l_pEmitter->m_aBlend), std::make_pair("texture", l_pEmitter->m_aTexture),
              std::make_pair("chunkName", l_pEmitter->m_aChunkName)}) {
            if (r_word.second[0] != '\0') {
                r_text += std::string("  ") + r_word.first + " " + r_word.second + "\n";
            }
        }
        r_text += "  deadspace " + Number(l_pEmitter->m_fDeadSpace) + "\n";
        r_text += "  blastRadius " + Number(l_pEmitter->m_fBlastRadius) + "\n";
        r_text += "  blastLength " + Number(l_pEmitter->m_fBlastLength) + "\n";
    }
    if (MdlNodeReference* l_pReference = a_pNode->AsReference()) {
        if (l_pReference->m_aRefModel[0] != '\0') {
            r_text += std::string("  refModel ") + l_pReference->m_aRefModel + "\n";
        }
        r_text += "  reattachable " + std::to_string(l_pReference->m_nReattachable) + "\n";
    }
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        WriteMesh(r_text, l_pMesh, a_form);
    }
    // Comes after the mesh part, whose faces the boxes name by number.
    if (MdlNodeAABB* l_pAABB = a_pNode->AsAABB(); l_pAABB != nullptr && l_pAABB->m_pBoxTree != nullptr) {
        WriteBox(r_text, l_pAABB->m_pBoxTree, true);
    }
    r_text += "endnode\n";
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        WriteNode(r_text, a_pNode->m_children[i], a_form);
    }
}

// Dumped numbers: four places, and nothing that rounds to zero shows a sign.
std::string DumpNumber(float a_f)
{
    // The limit is half of the last printed place: -0.00001 would print as "-0.0000" and differ
    // from "0.0000", though both mean the same here.
    const double l_f = std::fabs(a_f) < 0.00005f ? 0.0 : static_cast<double>(a_f);
    return Format("%.4f", l_f);
}

std::string DumpVector(const Vector& a_v)
{
    return DumpNumber(a_v.x) + " " + DumpNumber(a_v.y) + " " + DumpNumber(a_v.z);
}

// Appends to a string owned by the caller, so the caller can add lines of its own between nodes.
// The indent is shared by all methods; Node sets it and the others write with it.
class Dumper {
public:
    explicit Dumper(std::string& r_text) : m_text(r_text) {}

    void Node(MdlNode* a_pNode, int a_nDepth);

private:
    void Line(const std::string& a_line) { m_text += m_indent + a_line + "\n"; }
    // A count of zero prints the name and a colon without reading the pointer, so an empty list
    // still shows as a line.
    void Vectors(const char* a_pName, const Vector* a_pVectors, int32_t a_nCount)
    {
        std::string l_line = std::string(a_pName) + ":";
        for (int32_t i = 0; i < a_nCount; ++i) {
            l_line += " (" + DumpVector(a_pVectors[i]) + ")";
        }
        Line(l_line);
    }
    void Vectors(const char* a_pName, const List<Vector>& a_list) { Vectors(a_pName, a_list.Data(), a_list.Num()); }
    // The element's text comes from the function passed in, such as DumpNumber for floats; an
    // empty list leaves just the name and colon.
    template <class T, class TEXT>
    void Values(const char* a_pName, const List<T>& a_list, TEXT a_text)
    {
        std::string l_line = std::string(a_pName) + ":";
        for (int32_t i = 0; i < a_list.Num(); ++i) {
            l_line += " " + a_text(a_list[i]);
        }
        Line(l_line);
    }
    // A request's contents as a_nPerEntry values of the kind, or its absence.
    template <class T>
    void Request(const char* a_pName, RequestHandle a_nHandle, int a_nPerEntry);
    void Mesh(MdlNodeTriMesh* a_pMesh);

    std::string& m_text;
    std::string m_indent;
};

template <class T>
void Dumper::Request(const char* a_pName, RequestHandle a_nHandle, int a_nPerEntry)
{
    std::string l_line = std::string(a_pName) + ":";
    // A handle without a request and a request without data both show as "none", which differs
    // from an empty one.
    const T* l_pData = a_nHandle != kNoRequest ? static_cast<const T*>(RequestPool().GetData(a_nHandle)) : nullptr;
    if (l_pData == nullptr) {
        Line(l_line + " none");
        return;
    }
    // The number of values comes from the size of the request, not from the vertex count, so a
    // buffer of the wrong length shows in the dump.
    const int32_t l_nValues = RequestPool().GetSize(a_nHandle) / static_cast<int32_t>(sizeof(T));
    for (int32_t i = 0; i < l_nValues; ++i) {
        // A space starts an entry and commas join its values: six floats at three per entry print
        // as two groups, "a,b,c d,e,f".
        l_line += (i % a_nPerEntry == 0 ? " " : ",");
        // Floats are rounded to four places while integers stay whole; to_string also makes a
        // number, not a character, of a colour byte.
        if constexpr (std::is_floating_point_v<T>) {
            l_line += DumpNumber(l_pData[i]);
        }
        else {
            l_line += std::to_string(l_pData[i]);
        }
    }
    Line(l_line);
}

// Prints the prepared arrays and, where present, the reading record. Both are shown so that trees
// compare equal just when they are at the same stage.
void Dumper::Mesh(MdlNodeTriMesh* a_pMesh)
{
    std::string l_textures = "textures";
    // Empty names are printed too, as a bare space, so a name moving to another slot changes the
    // line.
    for (const auto& r_name : a_pMesh->m_aTextureNames) {
        l_textures += std::string(" ") + r_name;
    }
    Line(l_textures);
    Line("material " + DumpVector(a_pMesh->m_vDiffuse) + " / " + DumpVector(a_pMesh->m_vAmbient) + " / " +
         DumpVector(a_pMesh->m_vSpecular) + " / " + DumpNumber(a_pMesh->m_fShininess));
    Line(Format("shadow %.0f hint %.0f beaming %.0f render %.0f", a_pMesh->m_nShadow, a_pMesh->m_nTransparencyHint,
                a_pMesh->m_nBeaming, a_pMesh->m_nRender) +
         Format(" tilefade %.0f rotate %.0f lightmapped %.0f faces %.0f", a_pMesh->m_nTileFade,
                a_pMesh->m_nRotateTexture, a_pMesh->m_nLightmapped, a_pMesh->m_faces.Num()));
    Line("mesh bounds " + DumpVector(a_pMesh->m_vBoundsMin) + " / " + DumpVector(a_pMesh->m_vBoundsMax) + " centre " +
         DumpVector(a_pMesh->m_vCenter) + " radius " + DumpNumber(a_pMesh->m_fRadius));
    // What preparation made: the welded vertices, the faces over them and the arrays.
    Line(Format("prepared vertices %.0f sets %.0f kind %.0f leftover %.0f", a_pMesh->m_nVertexCount,
                a_pMesh->m_nTextureSetCount, a_pMesh->m_nPrimitiveKind, a_pMesh->m_nLeftoverCount) +
         " area " + DumpNumber(a_pMesh->m_fSurfaceArea) + Format(" further %.0f", a_pMesh->m_nFurther));
    std::string l_faces = "prepared faces:";
    for (int32_t i = 0; i < a_pMesh->m_faces.Num(); ++i) {
        const MaxFace& r_face = a_pMesh->m_faces[i];
        l_faces += Format(" [%.0f %.0f %.0f", r_face.m_aVertexIndices[0], r_face.m_aVertexIndices[1],
                          r_face.m_aVertexIndices[2]) +
                   Format(" s%.0f a%.0f,%.0f,%.0f n", r_face.m_nSurfaceId, r_face.m_aAdjacentFaces[0],
                          r_face.m_aAdjacentFaces[1], r_face.m_aAdjacentFaces[2]) +
                   DumpVector(r_face.m_vPlaneNormal) + " d" + DumpNumber(r_face.m_fPlaneDistance) + "]";
    }
    Line(l_faces);
    Request<float>("positions", a_pMesh->m_nVertexBuffer, 3);
    Request<float>("normals", a_pMesh->m_nNormalBuffer, 3);
    Request<uint8_t>("colours", a_pMesh->m_nColorBuffer, 4);
    for (int i = 0; i < MdlNodeTriMesh::kTextureSets; ++i) {
        Request<float>(("texture set " + std::to_string(i)).c_str(), a_pMesh->m_aTextureBuffers[i], 2);
    }
    // The six handles lie in two rows of three: number 4 is row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        Request<float>(("further " + std::to_string(i)).c_str(), a_pMesh->m_aFurtherBuffers[i / 3][i % 3], 3);
    }
    Values("index lengths", a_pMesh->m_indexArrayLengths, [](int32_t a_n) { return std::to_string(a_n); });
    for (int32_t i = 0; i < a_pMesh->m_indexBuffers.Num(); ++i) {
        Request<uint16_t>(("index buffer " + std::to_string(i)).c_str(), a_pMesh->m_indexBuffers[i], 3);
    }
    // An array is a bare pointer whose length stands in the other list, so the loop stops at the
    // shorter of the two.
    for (int32_t i = 0; i < a_pMesh->m_indexArrays.Num() && i < a_pMesh->m_indexArrayLengths.Num(); ++i) {
        std::string l_line = "index array " + std::to_string(i) + ":";
        for (int32_t k = 0; k < a_pMesh->m_indexArrayLengths[i]; ++k) {
            l_line += " " + std::to_string(a_pMesh->m_indexArrays[i][k]);
        }
        Line(l_line);
    }
    Values("leftover indices", a_pMesh->m_leftoverIndices, [](uint32_t a_n) { return std::to_string(a_n); });
    Request<uint16_t>("leftover buffer", a_pMesh->m_nLeftoverBuffer, 3);
    // Meshes that have dropped their reading record print none of these lines.
    if (const MdlNodeTriMesh_PostProcess* l_pData = a_pMesh->m_pPostProcess) {
        Vectors("verts", l_pData->m_verts);
        for (int i = 0; i < 4; ++i) {
            Vectors("tverts", l_pData->m_tverts[i]);
        }
        Vectors("colors", l_pData->m_colors);
        std::string l_read = "faces:";
        for (int32_t i = 0; i < l_pData->m_faces.Num(); ++i) {
            const MaxFace_PostProcess& r_face = l_pData->m_faces[i];
            l_read += Format(" [%.0f %.0f %.0f", r_face.m_aVertexIndices[0], r_face.m_aVertexIndices[1],
                             r_face.m_aVertexIndices[2]) +
                      Format(" g%.0f t%.0f %.0f %.0f", r_face.m_nSmoothingGroup, r_face.m_aTextureVertexIndices[0],
                             r_face.m_aTextureVertexIndices[1], r_face.m_aTextureVertexIndices[2]) +
                      Format(" s%.0f]", r_face.m_nSurfaceId);
        }
        Line(l_read);
    }
    if (MdlNodeSkin* l_pSkin = a_pMesh->AsSkin()) {
        std::string l_weights = "weights:";
        for (int32_t i = 0; i < l_pSkin->m_weights.Num(); ++i) {
            const SkinVertexWeight& r_weight = l_pSkin->m_weights[i];
            l_weights += Format(" [%.0f", r_weight.m_nPairs);
            // All slots are printed, beyond m_nPairs as well, so a difference in an unused one
            // shows although the model text would not contain it.
            for (int b = 0; b < SkinVertexWeight::kBones; ++b) {
                l_weights += std::string(" ") + r_weight.m_aBoneNames[b] + " " + DumpNumber(r_weight.m_aWeights[b]);
            }
            l_weights += Format(" bones %.0f %.0f]", r_weight.m_aBoneIndices[0], r_weight.m_aBoneIndices[1]);
        }
        Line(l_weights);
        Values("qbone_ref_inv", l_pSkin->m_boneRefInvOrientations, [](const Quaternion& a_q) {
            return "(" + DumpNumber(a_q.w) + " " + DumpNumber(a_q.x) + " " + DumpNumber(a_q.y) + " " +
                   DumpNumber(a_q.z) + ")";
        });
        Vectors("tbone_ref_inv", l_pSkin->m_boneRefInvPositions);
        Values("boneconstantindices", l_pSkin->m_boneConstantIndices, [](int32_t a_n) { return std::to_string(a_n); });
        Request<float>("bone weights", l_pSkin->m_aSkinBuffers[0], 4);
        Request<int16_t>("bone slots", l_pSkin->m_aSkinBuffers[1], 4);
    }
    if (MdlNodeAnimMesh* l_pAnim = a_pMesh->AsAnimMesh()) {
        Line("sampleperiod " + DumpNumber(l_pAnim->m_fSamplePeriod) +
             Format(" samples %.0f %.0f", l_pAnim->m_aFurther[0], l_pAnim->m_aFurther[1]));
        Vectors("animverts", l_pAnim->m_animVerts);
        Vectors("animtverts", l_pAnim->m_animTVerts);
        Vectors("animthird", l_pAnim->m_animThird);
        // A negative vertex count is taken as zero, so the products below cannot become negative.
        const int32_t l_nVertices = a_pMesh->m_nVertexCount > 0 ? a_pMesh->m_nVertexCount : 0;
        if (l_pAnim->m_pPreparedVerts != nullptr && l_pAnim->m_aFurther[0] > 0) {
            // The array has no length of its own; its size follows from vertices times samples,
            // for example 8 for four vertices and two samples.
            Vectors("prepared samples", l_pAnim->m_pPreparedVerts, l_nVertices * l_pAnim->m_aFurther[0]);
        }
        if (l_pAnim->m_pPreparedTVerts != nullptr && l_pAnim->m_aFurther[1] > 0) {
            Vectors("prepared texture samples", l_pAnim->m_pPreparedTVerts, l_nVertices * l_pAnim->m_aFurther[1]);
        }
    }
    if (MdlNodeDanglyMesh* l_pDangly = a_pMesh->AsDanglyMesh()) {
        Line("dangly " + DumpNumber(l_pDangly->m_fDisplacement) + " " + DumpNumber(l_pDangly->m_fTightness) + " " +
             DumpNumber(l_pDangly->m_fPeriod));
        Values("constraints", l_pDangly->m_constraints, DumpNumber);
    }
}

void Dumper::Node(MdlNode* a_pNode, int a_nDepth)
{
    // Set afresh from the depth because the calls for child nodes overwrite it. The node's own
    // lines must thus be out before the children are visited. At depth 2 the heading is indented
    // by four spaces and its details by five.
    m_indent = std::string(static_cast<size_t>(a_nDepth) * 2, ' ');
    Line(std::string("node ") + std::to_string(a_pNode->m_nFlags) + " " + a_pNode->m_aName + " #" +
         std::to_string(a_pNode->m_nNodeNumber) + " inheritcolor " + std::to_string(a_pNode->m_nInheritColor));
    m_indent += " ";
    for (int32_t c = 0; c < a_pNode->m_controllers.Num(); ++c) {
        const NewController& r_controller = a_pNode->m_controllers[c];
        // Uses the same row length as WriteControllers: 0x11 gives three floats per row and a
        // plain column count gives itself. Controllers that have no keyword in the text are
        // printed here too, by number.
        const int l_nPerRow =
            (r_controller.m_nColumns & 0x10) != 0 ? (r_controller.m_nColumns & 0x0F) * 3 : r_controller.m_nColumns;
        std::string l_line = Format("controller %.0f rows %.0f columns %.0f:", r_controller.m_nType,
                                    r_controller.m_nRows, r_controller.m_nColumns);
        // All times come first and then all values, so two rows of one Bezier column print two
        // times and six values.
        for (int32_t r = 0; r < r_controller.m_nRows; ++r) {
            l_line += " " + DumpNumber(a_pNode->ControllerTimes(r_controller)[r]);
        }
        for (int32_t v = 0; v < r_controller.m_nRows * l_nPerRow; ++v) {
            l_line += " " + DumpNumber(a_pNode->ControllerValues(r_controller)[v]);
        }
        Line(l_line);
    }
    if (MdlNodeLight* l_pLight = a_pNode->AsLight()) {
        std::string l_line =
            "flare radius " + DumpNumber(l_pLight->m_fFlareRadius) +
            Format(" priority %.0f generate %.0f ambient %.0f dynamic %.0f", l_pLight->m_nLightPriority,
                   l_pLight->m_nGenerateFlare, l_pLight->m_nAmbientOnly, l_pLight->m_nIsDynamic) +
            Format(" affect %.0f shadow %.0f fading %.0f textures %.0f", l_pLight->m_nAffectDynamic,
                   l_pLight->m_nShadow, l_pLight->m_nFadingLight, l_pLight->m_flareTextures.Num());
        for (int32_t i = 0; i < l_pLight->m_flareTextureNames.Num(); ++i) {
            l_line += std::string(" ") + l_pLight->m_flareTextureNames[i];
        }
        Line(l_line);
        Values("flaresizes", l_pLight->m_flareSizes, DumpNumber);
        Values("flarepositions", l_pLight->m_flarePositions, DumpNumber);
        Vectors("flarecolorshifts", l_pLight->m_flareColorShifts);
    }
    if (MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter()) {
        // The line is joined from several Format calls, as each takes four values; the words are
        // separated by slashes so that empty ones keep their place.
        Line(Format("emitter flags %.0f order %.0f spawn %.0f grid %.0f", l_pEmitter->m_nEmitterFlags,
                    l_pEmitter->m_nRenderOrder, l_pEmitter->m_nSpawnType, l_pEmitter->m_nXGrid) +
             Format("x%.0f loop %.0f twosided %.0f", l_pEmitter->m_nYGrid, l_pEmitter->m_nLoop,
                    l_pEmitter->m_nTwoSidedTex) +
             " dead " + DumpNumber(l_pEmitter->m_fDeadSpace) + " blast " + DumpNumber(l_pEmitter->m_fBlastRadius) +
             " " + DumpNumber(l_pEmitter->m_fBlastLength) + " " + l_pEmitter->m_aUpdate + "/" +
             l_pEmitter->m_aRender + "/" + l_pEmitter->m_aBlend + "/" + l_pEmitter->m_aTexture + "/" +
             l_pEmitter->m_aChunkName);
    }
    if (MdlNodeReference* l_pReference = a_pNode->AsReference()) {
        Line(std::string("refModel ") + l_pReference->m_aRefModel + " reattachable " +
             std::to_string(l_pReference->m_nReattachable));
    }
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        Mesh(l_pMesh);
    }
    if (MdlNodeAABB* l_pAABB = a_pNode->AsAABB()) {
        // The boxes are walked with a list used as a stack, not by recursion. The last one added
        // is taken first, so the second child is printed before the first, unlike in WriteBox;
        // equal trees still print alike.
        List<const AABBTreeNode*> l_pending;
        if (l_pAABB->m_pBoxTree != nullptr) {
            l_pending.Add(l_pAABB->m_pBoxTree);
        }
        std::string l_line = "boxes:";
        while (l_pending.Num() > 0) {
            const AABBTreeNode* l_pBox = l_pending[l_pending.Num() - 1];
            // The box is removed before its children are added, since they take its place at the
            // end of the list.
            l_pending.RemoveAt(l_pending.Num() - 1);
            l_line += " [" + DumpVector(l_pBox->m_vMin) + " " + DumpVector(l_pBox->m_vMax) +
                      Format(" %.0f %.0f]", l_pBox->m_nFace, l_pBox->m_nFurther);
            for (const AABBTreeNode* l_pChild : l_pBox->m_apChildren) {
                if (l_pChild != nullptr) {
                    l_pending.Add(l_pChild);
                }
            }
        }
        Line(l_line);
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        Node(a_pNode->m_children[i], a_nDepth + 1);
    }
}

// Visits the node and everything below it, since a skin can hang at any depth; other kinds are
// passed through to reach their children.
void PrepareSkinsBelow(MdlNode* a_pNode)
{
    if (MdlNodeSkin* l_pSkin = a_pNode->AsSkin()) {
        PrepareSkinMesh(l_pSkin);
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        PrepareSkinsBelow(a_pNode->m_children[i]);
    }
}

// Children are finished before their parent, so a node's FinishReading runs when everything below
// it is done.
void FinishNodeReading(MdlNode* a_pNode)
{
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        FinishNodeReading(a_pNode->m_children[i]);
    }
    a_pNode->FinishReading();
}

}  // namespace modelwriter_cpp

// The model must not be null, unlike in DumpModel. The order of the parts is the order a reader
// meets them: header, geometry block, animations, end.
std::string WriteTextModel(Model* a_pModel, ModelListForm a_form)
{
    using namespace modelwriter_cpp;
    std::string l_text = std::string("# generated\nnewmodel ") + a_pModel->m_aName + "\n";
    if (a_pModel->m_aSuperModelName[0] != '\0') {
        l_text += std::string("setsupermodel ") + a_pModel->m_aName + " " + a_pModel->m_aSuperModelName + "\n";
    }
    // Indexed by the classification number; numbers with a null entry, and those above 8, write no
    // classification line.
    static const char* const s_apClasses[] = {nullptr, "effect", "tile",  nullptr, "character",
                                              nullptr, nullptr,  nullptr, "door"};
    if (a_pModel->m_nClassification <= 8 && s_apClasses[a_pModel->m_nClassification] != nullptr) {
        l_text += std::string("classification ") + s_apClasses[a_pModel->m_nClassification] + "\n";
    }
    // The keyword has the opposite sense of the field: fog 0, as MakeTileModel sets it, becomes
    // "ignorefog 1", and any other value writes nothing.
    if (a_pModel->m_nFog == 0) {
        l_text += "ignorefog 1\n";
    }
    l_text += "setanimationscale " + Number(a_pModel->m_fAnimationScale) + "\n";
    l_text += std::string("beginmodelgeom ") + a_pModel->m_aName + "\n";
    // Without a root the geometry block is still opened and closed, just with no nodes in it.
    if (a_pModel->m_pRoot != nullptr) {
        WriteNode(l_text, a_pModel->m_pRoot, a_form);
    }
    // After the nodes: an emitter's end of reading raises the radius, and the tree's own value wins.
    l_text += "bmin " + VectorText(a_pModel->m_vBoundsMin) + "\nbmax " + VectorText(a_pModel->m_vBoundsMax) + "\n";
    l_text += "radius " + Number(a_pModel->m_fRadius) + "\n";
    l_text += std::string("endmodelgeom ") + a_pModel->m_aName + "\n";
    // Animations follow the closed geometry block. Their nodes go through the same WriteNode, so
    // keys and settings have the same form in both.
    for (int32_t i = 0; i < a_pModel->m_animations.Num(); ++i) {
        Animation* l_pAnimation = a_pModel->m_animations[i];
        l_text += std::string("newanim ") + l_pAnimation->m_aName + " " + a_pModel->m_aName + "\n";
        l_text += "  length " + Number(l_pAnimation->m_fLength) + "\n  transtime " +
                  Number(l_pAnimation->m_fTransitionTime) + "\n";
        if (l_pAnimation->m_aAnimRoot[0] != '\0') {
            l_text += std::string("  animroot ") + l_pAnimation->m_aAnimRoot + "\n";
        }
        // Events of equal time are read newest first: written in reverse, they read back in order.
        for (int32_t e = l_pAnimation->m_events.Num() - 1; e >= 0; --e) {
            l_text += "  event " + Number(l_pAnimation->m_events[e].m_fTime) + " " + l_pAnimation->m_events[e].m_aName +
                      "\n";
        }
        if (l_pAnimation->m_pRoot != nullptr) {
            WriteNode(l_text, l_pAnimation->m_pRoot, a_form);
        }
        l_text += std::string("doneanim ") + l_pAnimation->m_aName + " " + a_pModel->m_aName + "\n";
    }
    l_text += std::string("donemodel ") + a_pModel->m_aName + "\n";
    return l_text;
}

// A null model gives a fixed line instead of failing, so a model that could not be loaded can be
// compared like the others.
std::string DumpModel(Model* a_pModel)
{
    using namespace modelwriter_cpp;
    if (a_pModel == nullptr) {
        return "(none)\n";
    }
    std::string l_text = std::string("model ") + a_pModel->m_aName + " super " + a_pModel->m_aSuperModelName +
                         Format(" class %.0f fog %.0f flags %.0f %.0f", a_pModel->m_nClassification, a_pModel->m_nFog,
                                a_pModel->m_nRendererFlagA, a_pModel->m_nRendererFlagB) +
                         " scale " + DumpNumber(a_pModel->m_fAnimationScale) + " radius " +
                         DumpNumber(a_pModel->m_fRadius) + "\n bounds " + DumpVector(a_pModel->m_vBoundsMin) + " " +
                         DumpVector(a_pModel->m_vBoundsMax) + "\n";
    // The dumper writes into l_text itself, so its lines and the ones appended here stay in the
    // order of the calls.
    Dumper l_dumper(l_text);
    if (a_pModel->m_pRoot != nullptr) {
        l_dumper.Node(a_pModel->m_pRoot, 1);
    }
    for (int32_t i = 0; i < a_pModel->m_animations.Num(); ++i) {
        Animation* l_pAnimation = a_pModel->m_animations[i];
        l_text += std::string("anim ") + l_pAnimation->m_aName + " length " + DumpNumber(l_pAnimation->m_fLength) +
                  " trans " + DumpNumber(l_pAnimation->m_fTransitionTime) + " root " + l_pAnimation->m_aAnimRoot +
                  "\n";
        // Events are printed in list order, not reversed as in the model text, so a change of
        // order by writing and reading would show.
        for (int32_t e = 0; e < l_pAnimation->m_events.Num(); ++e) {
            l_text += " event " + DumpNumber(l_pAnimation->m_events[e].m_fTime) + " " +
                      l_pAnimation->m_events[e].m_aName + "\n";
        }
        if (l_pAnimation->m_pRoot != nullptr) {
            l_dumper.Node(l_pAnimation->m_pRoot, 1);
        }
    }
    return l_text;
}

// Covers the geometry tree and the tree of each animation. A null model or a missing root is
// passed over.
void FinishModelReading(Model* a_pModel)
{
    if (a_pModel == nullptr) {
        return;
    }
    if (a_pModel->m_pRoot != nullptr) {
        modelwriter_cpp::FinishNodeReading(a_pModel->m_pRoot);
    }
    // Animation trees are separate from the geometry tree and would not be reached through the
    // model's root.
    for (int32_t i = 0; i < a_pModel->m_animations.Num(); ++i) {
        if (a_pModel->m_animations[i]->m_pRoot != nullptr) {
            modelwriter_cpp::FinishNodeReading(a_pModel->m_animations[i]->m_pRoot);
        }
    }
}

// Looks for skins in the geometry tree alone; animation trees are not visited. It does nothing for
// a null model or one without a root.
void PrepareSkinMeshes(Model* a_pModel)
{
    if (a_pModel != nullptr && a_pModel->m_pRoot != nullptr) {
        modelwriter_cpp::PrepareSkinsBelow(a_pModel->m_pRoot);
    }
}

}  // namespace testsupport
