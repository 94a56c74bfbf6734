#include "lumarin/drawgrouping.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "lumarin/material.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"

namespace drawgrouping_cpp {

bool SharePixels(const DrawArea& a_a, const DrawArea& a_b)
{
    return a_a.m_nFirstColumn <= a_b.m_nLastColumn && a_b.m_nFirstColumn <= a_a.m_nLastColumn &&
           a_a.m_nFirstRow <= a_b.m_nLastRow && a_b.m_nFirstRow <= a_a.m_nLastRow &&
           a_a.m_nFirstColumn <= a_a.m_nLastColumn && a_a.m_nFirstRow <= a_a.m_nLastRow &&
           a_b.m_nFirstColumn <= a_b.m_nLastColumn && a_b.m_nFirstRow <= a_b.m_nLastRow;
}

// A vertex this close to a pixel centre may land on either side of it (the rasterizer snaps
// vertices to a sub-pixel grid, and the driver's transform rounds otherwise than ours).
constexpr double kPixelSlack = 0.05;

// The pixels whose centres (i + 0.5) lie within a_fFrom to a_fTo, slack included.
void PixelRange(float a_fFrom, float a_fTo, int32_t& r_nFirst, int32_t& r_nLast)
{
    const double l_fFirst = std::ceil(static_cast<double>(a_fFrom) - 0.5 - kPixelSlack);
    const double l_fLast = std::floor(static_cast<double>(a_fTo) - 0.5 + kPixelSlack);
    r_nFirst = static_cast<int32_t>(std::clamp(l_fFirst, -1.0e9, 1.0e9));
    r_nLast = static_cast<int32_t>(std::clamp(l_fLast, -1.0e9, 1.0e9));
}

// A placement of uniform scale: world = position + orientation (scale × local).
struct Frame {
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_q{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fScale = 1.0f;

    Frame Then(const Vector& a_vPosition, const Quaternion& a_q, float a_fScale) const
    {
        return Frame{m_vPosition + RotateVectorByQuaternion(m_q, a_vPosition * m_fScale), m_q * a_q,
                     m_fScale * a_fScale};
    }
    Vector Apply(const Vector& a_v) const { return m_vPosition + RotateVectorByQuaternion(m_q, a_v * m_fScale); }
};

class AreaBuilder {
public:
    explicit AreaBuilder(const OrthographicView& a_view)
        : m_vCamera(a_view.m_vPosition), m_qToView(a_view.m_qOrientation.Inverse()), m_fScale(a_view.m_fPixelsPerUnit)
    {
    }

    void Add(const Vector& a_vWorld)
    {
        const Vector l_v = RotateVectorByQuaternion(m_qToView, a_vWorld - m_vCamera) * m_fScale;
        if (!std::isfinite(l_v.x) || !std::isfinite(l_v.y)) {
            m_bKnown = false;
            return;
        }
        if (!m_bAny) {
            m_fMinX = m_fMaxX = l_v.x;
            m_fMinY = m_fMaxY = l_v.y;
            m_bAny = true;
            return;
        }
        m_fMinX = std::min(m_fMinX, l_v.x);
        m_fMaxX = std::max(m_fMaxX, l_v.x);
        m_fMinY = std::min(m_fMinY, l_v.y);
        m_fMaxY = std::max(m_fMaxY, l_v.y);
    }
    void Unknown() { m_bKnown = false; }
    void Texture(uint32_t a_nTexture)
    {
        if (!m_bTextured) {
            m_area.m_nTexture = a_nTexture;
            m_bTextured = true;
        }
    }
    DrawArea Finish()
    {
        m_area.m_bKnown = m_bKnown;
        if (m_bAny) {
            PixelRange(m_fMinX, m_fMaxX, m_area.m_nFirstColumn, m_area.m_nLastColumn);
            PixelRange(m_fMinY, m_fMaxY, m_area.m_nFirstRow, m_area.m_nLastRow);
        }
        return m_area;
    }

private:
    Vector m_vCamera;
    Quaternion m_qToView;
    float m_fScale;
    DrawArea m_area;
    float m_fMinX = 0.0f;
    float m_fMinY = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fMaxY = 0.0f;
    bool m_bKnown = true;
    bool m_bAny = false;
    bool m_bTextured = false;
};

// Every vertex a plain mesh may draw, through the same part placements as the object's drawing.
void AddPartTree(const Part& a_part, const Frame& a_parent, AreaBuilder& r_builder)
{
    const Frame l_frame = a_parent.Then(a_part.m_position, a_part.m_orientation, a_part.m_fScale);
    const std::type_info& r_type = typeid(a_part);
    if (r_type == typeid(PartTriMesh)) {
        const PartTriMesh& r_mesh = static_cast<const PartTriMesh&>(a_part);
        const MdlNodeTriMesh* l_pNode = r_mesh.GetTriMeshNode();
        Material* l_pMaterial = r_mesh.m_pMaterial;
        // Baked positions are not the node's; the environment and bump-mapped ways of drawing set
        // the current colour, which the objects after them would be lit with.
        if (r_mesh.m_nBakedPositions != kNoRequest ||
            (l_pMaterial != nullptr &&
             (l_pMaterial->HasEnvironmentMap() || l_pMaterial->HasEnvironmentCube() || l_pMaterial->HasBumpMap()))) {
            r_builder.Unknown();
        }
        else if (l_pNode != nullptr && l_pNode->m_nVertexCount > 0 && r_mesh.m_pMaterial != nullptr) {
            const int32_t l_nStored =
                RequestPool().GetSize(l_pNode->m_nVertexBuffer) / static_cast<int32_t>(3 * sizeof(float));
            const float* l_pPositions =
                static_cast<const float*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, kRequestAccessRead));
            if (l_pPositions == nullptr || l_nStored < l_pNode->m_nVertexCount) {
                r_builder.Unknown();
            }
            else {
                for (int32_t i = 0; i < l_pNode->m_nVertexCount; ++i) {
                    const float* p = l_pPositions + static_cast<ptrdiff_t>(i) * 3;
                    r_builder.Add(l_frame.Apply(Vector{p[0], p[1], p[2]}));
                }
                r_builder.Texture(static_cast<uint32_t>(r_mesh.m_pMaterial->GetGLName()));
            }
        }
    }
    else if (r_type != typeid(Part) && r_type != typeid(PartCamera)) {
        // Lights set the current colour, emitters, skins and the other kinds draw what their
        // meshes do not say.
        r_builder.Unknown();
    }
    for (int32_t i = 0; i < a_part.m_children.Num(); ++i) {
        AddPartTree(*a_part.m_children[i], l_frame, r_builder);
    }
}

// The glyphs of the visible lines, walked as the text's drawing walks them; a cursor, an object
// in front of a line or a font without its texture draws what the lines do not say.
void AddText(const StringGob& a_text, AreaBuilder& r_builder)
{
    CLumFont* l_pFont = a_text.GetFont();
    const CLumFontInfo* l_pInfo = l_pFont != nullptr ? l_pFont->GetFontInfo() : nullptr;
    CLumTexture* l_pTexture = l_pFont != nullptr ? l_pFont->GetTexture() : nullptr;
    if (l_pInfo == nullptr || l_pTexture == nullptr || a_text.IsCursorShown()) {
        r_builder.Unknown();
        return;
    }
    r_builder.Texture(static_cast<uint32_t>(GetTextureGLName(l_pTexture)));
    const CLumFontInfo& r_info = *l_pInfo;
    const Frame l_frame = Frame{}.Then(a_text.GetPosition(), a_text.GetOrientation(), 1.0f);
    const float l_fScale = a_text.GetScale();
    const auto l_add = [&](float a_fX, float a_fY) { r_builder.Add(l_frame.Apply(Vector{a_fX * l_fScale, a_fY * l_fScale, 0.0f})); };
    float l_fY = a_text.FirstDrawnLineTop() - r_info.spacingB;
    const LumStringViewState& l_view = a_text.ViewState();
    const List<CStringItem*>& r_lines = a_text.Lines();
    const int32_t l_nEnd = std::min(l_view.m_nFirstLine + l_view.m_nVisibleLines, r_lines.Num());
    const float l_fSpacing = std::fabs(r_info.spacingR);
    for (int32_t i = std::max(l_view.m_nFirstLine, 0); i < l_nEnd; ++i) {
        const CStringItem& r_line = *r_lines[i];
        if (r_line.m_object.Get() != nullptr) {
            r_builder.Unknown();
            return;
        }
        const float l_fBaseline = l_fY - r_line.ascent;
        if (r_line.count > 0) {
            const float l_fLeft = a_text.LineShift(r_line.width);
            // The glyphs start a spacing in and end a spacing past the measured width.
            const float l_fRight = l_fLeft + r_line.width + l_fSpacing;
            const float l_fTop = l_fBaseline + r_info.baselineheight + r_info.spacingB;
            const float l_fBottom = l_fTop - r_info.fontheight;
            l_add(std::min(l_fLeft, l_fLeft - l_fSpacing), std::max(l_fTop, l_fY));
            l_add(l_fRight, std::min(l_fBottom, l_fY - r_line.height));
        }
        l_fY = l_fBaseline - (r_line.height - r_line.ascent);
    }
}

}  // namespace drawgrouping_cpp

void OrderDrawsByTexture(const std::vector<DrawArea>& a_areas, size_t a_nFixed, std::vector<int32_t>& r_order)
{
    const size_t n = a_areas.size();
    r_order.clear();
    const size_t l_nFixed = std::min(a_nFixed, n);
    for (size_t i = 0; i < l_nFixed; ++i) {
        r_order.push_back(static_cast<int32_t>(i));
    }
    // Objects not yet drawn, in list order.
    static std::vector<int32_t> s_left;
    s_left.clear();
    for (size_t i = l_nFixed; i < n; ++i) {
        s_left.push_back(static_cast<int32_t>(i));
    }
    // The texture drawn last: the last fixed object's.
    bool l_bHaveTexture = l_nFixed > 0;
    uint32_t l_nTexture = l_nFixed > 0 ? a_areas[l_nFixed - 1].m_nTexture : 0;
    while (!s_left.empty()) {
        // The earliest one left is always free to go, and stays the choice unless a free one of
        // the last texture is found.
        size_t l_nPick = 0;
        for (size_t k = 0; k < s_left.size(); ++k) {
            const DrawArea& r_area = a_areas[static_cast<size_t>(s_left[k])];
            if (k > 0 && !r_area.m_bKnown) {
                break;
            }
            bool l_bFree = true;
            for (size_t j = 0; j < k && l_bFree; ++j) {
                const DrawArea& r_before = a_areas[static_cast<size_t>(s_left[j])];
                l_bFree = r_before.m_bKnown && !drawgrouping_cpp::SharePixels(r_before, r_area);
            }
            if (!l_bFree) {
                continue;
            }
            if (!l_bHaveTexture || r_area.m_nTexture == l_nTexture) {
                l_nPick = k;
                break;
            }
        }
        const int32_t l_nIndex = s_left[l_nPick];
        r_order.push_back(l_nIndex);
        s_left.erase(s_left.begin() + static_cast<std::ptrdiff_t>(l_nPick));
        l_nTexture = a_areas[static_cast<size_t>(l_nIndex)].m_nTexture;
        l_bHaveTexture = true;
    }
}

DrawArea ObjectDrawArea(Gob& a_object, const OrthographicView& a_view)
{
    drawgrouping_cpp::AreaBuilder l_builder(a_view);
    if (const StringGob* l_pText = a_object.AsStringGob()) {
        drawgrouping_cpp::AddText(*l_pText, l_builder);
        return l_builder.Finish();
    }
    // A box outline is drawn beside the meshes; the sky's objects and environment mapping set the
    // current colour.
    if (a_object.m_nBoxColorSet != 0 || a_object.m_nSky != 0 || a_object.m_nSkyOverlay != 0 ||
        a_object.m_environmentMap.Get() != nullptr || typeid(a_object) != typeid(Gob)) {
        l_builder.Unknown();
    }
    else if (a_object.m_pRoot != nullptr) {
        const drawgrouping_cpp::Frame l_object =
            drawgrouping_cpp::Frame{}.Then(a_object.m_position, a_object.m_orientation, a_object.m_fScale);
        drawgrouping_cpp::AddPartTree(*a_object.m_pRoot, l_object, l_builder);
    }
    return l_builder.Finish();
}
