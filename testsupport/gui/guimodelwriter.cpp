/*
 * Describes GUI test models as quads, dummy nodes, states and motions, and writes them as ASCII
 * model text with a 1x1 texture for each quad. The builders work in pixels and extend one another:
 * the list box starts from the scroll edit, which starts from the flat panel. The text step scales
 * pixels by 0.01 and turns states and motions into animations. One function names the textures for
 * both the text and the files, so the bitmap a quad refers to is the one written.
 */
#include "testsupport/guimodelwriter.h"

#include <cstdio>

#include "testsupport/imagewriters.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

namespace guimodelwriter_cpp {

// Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
// The longest result fits the buffer easily.
std::string Number(float a_fValue)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%.6g", static_cast<double>(a_fValue));
    return l_aText;
}

// Quad "track" of model "bar" uses "bar_track". A placeholder's name leaves the model out, so
// several models can refer to the same texture.
std::string TextureName(const GuiModel& a_model, const GuiQuad& a_quad)
{
    if (a_quad.m_bPlaceholder) {
        return a_quad.m_sPlaceholder.empty() ? std::string("gui_replace01") : a_quad.m_sPlaceholder;
    }
    return a_model.m_sName + "_" + a_quad.m_sName;
}

// An empty parent stands for the root dummy, which bears the model's name. The result refers to
// one of the arguments and is valid only as long as they are.
const std::string& ParentOf(const GuiModel& a_model, const std::string& a_sParent)
{
    return a_sParent.empty() ? a_model.m_sName : a_sParent;
}

// Pixels to model units: {50, -200, 0} gives "0.5 -2 0".
std::string Position(const std::array<float, 3>& a_pixels)
{
    return Number(a_pixels[0] * 0.01f) + " " + Number(a_pixels[1] * 0.01f) + " " + Number(a_pixels[2] * 0.01f);
}

}  // namespace guimodelwriter_cpp

using guimodelwriter_cpp::Number;

// The states passed in become animations without keys in GuiModelText: they give a state a name
// and a length but move nothing.
GuiModel FlatPanelModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                        std::vector<std::string> a_states)
{
    GuiModel l_model;
    l_model.m_sName = a_sName;
    GuiQuad l_quad;
    l_quad.m_fWidth = a_fWidth;
    l_quad.m_fHeight = a_fHeight;
    l_quad.m_colour = a_colour;
    l_model.m_quads.push_back(l_quad);
    l_model.m_states = std::move(a_states);
    return l_model;
}

GuiModel ButtonModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour)
{
    GuiModel l_model =
        FlatPanelModel(a_sName, a_fWidth, a_fHeight, a_colour, {"up", "down", "hilite", "disabled", "encouraged", "active"});
    // The text node sits in the middle of the panel: at (50, 20) for a button of 100 by 40.
    l_model.m_nodes.push_back({"text", a_fWidth * 0.5f, a_fHeight * 0.5f, 0.0f});
    return l_model;
}

// The slider's length is encoded in time: the animation "size" moves node "max" along the axis, so
// the moment it is frozen at decides how long the slider is.
GuiModel SliderModel(const std::string& a_sName, float a_fMaxLength, float a_fThickness, float a_fThumb,
                     bool a_bVertical)
{
    GuiModel l_model;
    l_model.m_sName = a_sName;
    // Along the axis: +x, or -y for a vertical one.
    const float l_fSign = a_bVertical ? -1.0f : 1.0f;
    // A distance of 3 gives (3, 0, 0), or (0, -3, 0) for a vertical slider.
    auto l_along = [&](float a_fDistance) -> std::array<float, 3> {
        return a_bVertical ? std::array<float, 3>{0.0f, l_fSign * a_fDistance, 0.0f}
                           : std::array<float, 3>{a_fDistance, 0.0f, 0.0f};
    };
    GuiQuad l_track;
    l_track.m_sName = "track";
    l_track.m_colour = {60, 60, 60};
    GuiQuad l_thumb;
    l_thumb.m_sName = "thumbbar";
    // The quad hangs below the "thumb" node and follows it. That node's z of 1 lifts it in front
    // of the track.
    l_thumb.m_sParent = "thumb";
    l_thumb.m_colour = {220, 220, 0};
    if (a_bVertical) {
        l_track.m_fX = -a_fThickness * 0.5f;
        // A vertical track grows downwards, but its quad still starts at the lower left corner
        // with a positive size. For length 100 and thickness 10 it spans x from -5 to 5 and y from
        // -100 to 0.
        l_track.m_fY = -a_fMaxLength;
        l_track.m_fWidth = a_fThickness;
        l_track.m_fHeight = a_fMaxLength;
        l_thumb.m_fX = -a_fThickness * 0.5f;
        l_thumb.m_fY = -a_fThumb;
        l_thumb.m_fWidth = a_fThickness;
        l_thumb.m_fHeight = a_fThumb;
    } else {
        l_track.m_fY = -a_fThickness * 0.5f;
        l_track.m_fWidth = a_fMaxLength;
        l_track.m_fHeight = a_fThickness;
        l_thumb.m_fY = -a_fThickness * 0.5f;
        l_thumb.m_fWidth = a_fThumb;
        l_thumb.m_fHeight = a_fThickness;
    }
    l_model.m_quads = {l_track, l_thumb};
    // The resting place of "max" is the same point as the first key of "size".
    const std::array<float, 3> l_max = l_along(3.0f);
    l_model.m_nodes = {{"min", 0.0f, 0.0f, 0.0f}, {"max", l_max[0], l_max[1], 0.0f}, {"thumb", 0.0f, 0.0f, 1.0f}};
    // The end moves 30 pixels a second, so after t seconds it is at 3 + 30 * t. A length of 93
    // takes 3 seconds. The length must be above 3, or the two keys would not lie at increasing
    // times.
    const float l_fSeconds = (a_fMaxLength - 3.0f) / 30.0f;
    l_model.m_motions.push_back({"size", "max", l_along(3.0f), l_along(a_fMaxLength), l_fSeconds});
    // This motion names no node, so its animation has only the root and a length, the same as that
    // of "size".
    l_model.m_motions.push_back({"thumbsize", "", {}, {}, l_fSeconds});
    return l_model;
}

// A vertical slider with places for two buttons beyond its ends. For length 200 and thickness 16,
// "up" is at y 16 and "down" at y -216.
GuiModel ScrollBarModel(const std::string& a_sName, float a_fMaxLength, float a_fThickness, float a_fThumb)
{
    GuiModel l_model = SliderModel(a_sName, a_fMaxLength, a_fThickness, a_fThumb, true);
    l_model.m_nodes.push_back({"up", 0.0f, a_fThickness, 0.0f});
    l_model.m_nodes.push_back({"down", 0.0f, -a_fMaxLength - a_fThickness, 0.0f});
    return l_model;
}

// The panel is larger than its text box by a margin on each side and a strip for the scroll bar on
// the right. A box of 200 by 100 gives a panel of 230 by 110.
GuiModel ScrollEditModel(const std::string& a_sName, float a_fBoxWidth, float a_fBoxHeight,
                         std::array<uint8_t, 3> a_colour)
{
    constexpr float kMargin = 5.0f;
    constexpr float kStrip = 20.0f;
    GuiModel l_model = FlatPanelModel(a_sName, a_fBoxWidth + 2.0f * kMargin + kStrip, a_fBoxHeight + 2.0f * kMargin,
                                      a_colour, {"up", "down", "disabled", "active"});
    const float l_fTop = kMargin + a_fBoxHeight;
    const float l_fBarX = kMargin + a_fBoxWidth + kStrip * 0.5f;
    // With that box, "text0" is the top left corner (5, 105) and "text1" the bottom right (205,
    // 5), as y points up. The bar runs down the middle of the strip at x 215, from y 105 to 5.
    l_model.m_nodes = {{"text0", kMargin, l_fTop, 1.0f},
                       {"text1", kMargin + a_fBoxWidth, kMargin, 1.0f},
                       {"scrollmin", l_fBarX, l_fTop, 1.0f},
                       {"scrollmax", l_fBarX, kMargin, 1.0f}};
    return l_model;
}

GuiModel ListBoxModel(const std::string& a_sName, float a_fBoxWidth, float a_fBoxHeight, std::array<uint8_t, 3> a_colour)
{
    GuiModel l_model = ScrollEditModel(a_sName, a_fBoxWidth, a_fBoxHeight, a_colour);
    l_model.m_nodes.push_back({"scrollpane", 0.0f, 0.0f, 0.0f});
    return l_model;
}

GuiModel ProgressBarModel(const std::string& a_sName, float a_fLength, float a_fThickness)
{
    GuiModel l_model;
    l_model.m_sName = a_sName;
    GuiQuad l_track;
    l_track.m_sName = "track";
    l_track.m_fWidth = a_fLength;
    l_track.m_fHeight = a_fThickness;
    l_track.m_colour = {60, 60, 60};
    GuiQuad l_mark;
    l_mark.m_sName = "fillmark";
    // Placed below the "fill" node, the mark moves with it and shows in an image how far the bar
    // has come.
    l_mark.m_sParent = "fill";
    l_mark.m_fWidth = a_fThickness;
    l_mark.m_fHeight = a_fThickness;
    l_mark.m_colour = {0, 220, 0};
    l_model.m_quads = {l_track, l_mark};
    l_model.m_nodes = {{"fill", 0.0f, 0.0f, 1.0f}, {"needle", 0.0f, 0.0f, 0.0f}};
    // Time carries the value at 30 steps a second: 50 percent is at 50 / 30 seconds, where "fill"
    // has covered half the length.
    l_model.m_motions.push_back({"percentage", "fill", {0.0f, 0.0f, 1.0f}, {a_fLength, 0.0f, 1.0f}, 100.0f / 30.0f});
    // The angle is carried as a y position, one pixel for each degree: at 3 seconds the needle's y
    // is 90 pixels, written as 0.9.
    l_model.m_motions.push_back({"angle", "needle", {0.0f, 0.0f, 0.0f}, {0.0f, 360.0f, 0.0f}, 360.0f / 30.0f});
    return l_model;
}

std::string GuiModelText(const GuiModel& a_model)
{
    const std::string& r_sName = a_model.m_sName;
    std::string l_s =
        "newmodel " + r_sName + "\nbeginmodelgeom " + r_sName + "\nnode dummy " + r_sName + "\n parent NULL\nendnode\n";
    // Quads on the root first, then the nodes, then the quads below nodes (a parent comes first).
    auto l_writeQuads = [&](bool a_bOnRoot) {
        for (const GuiQuad& r_quad : a_model.m_quads) {
            // Each quad passes this test in exactly one of the two calls, so none is written twice
            // or left out.
            if (r_quad.m_sParent.empty() != a_bOnRoot) {
                continue;
            }
            const float l_fX0 = r_quad.m_fX * 0.01f;
            const float l_fY0 = r_quad.m_fY * 0.01f;
            const float l_fX1 = (r_quad.m_fX + r_quad.m_fWidth) * 0.01f;
            const float l_fY1 = (r_quad.m_fY + r_quad.m_fHeight) * 0.01f;
            // Ambient and diffuse are black and the self-illumination is full, so the quad shows
            // its texture's colour whatever the lights are. The corners run counter-clockwise from
            // the lower left, and the two faces share the diagonal from corner 0 to corner 2.
            l_s += "node trimesh " + r_quad.m_sName + "\n parent " + guimodelwriter_cpp::ParentOf(a_model, r_quad.m_sParent) +
                   "\n bitmap " +
                   guimodelwriter_cpp::TextureName(a_model, r_quad) +
                   "\n ambient 0 0 0\n diffuse 0 0 0\n selfillumcolor 1 1 1\n verts 4\n  " + Number(l_fX0) + " " +
                   Number(l_fY0) + " 0\n  " + Number(l_fX1) + " " + Number(l_fY0) + " 0\n  " + Number(l_fX1) + " " +
                   Number(l_fY1) + " 0\n  " + Number(l_fX0) + " " + Number(l_fY1) +
                   " 0\n tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
                   " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\n";
        }
    };
    l_writeQuads(true);
    for (const GuiNode& r_node : a_model.m_nodes) {
        l_s += "node dummy " + r_node.m_sName + "\n parent " + r_sName + "\n position " + Number(r_node.m_fX * 0.01f) +
               " " + Number(r_node.m_fY * 0.01f) + " " + Number(r_node.m_fZ * 0.01f) + "\nendnode\n";
    }
    l_writeQuads(false);
    l_s += "endmodelgeom " + r_sName + "\n";
    for (const std::string& r_state : a_model.m_states) {
        l_s += "newanim " + r_state + " " + r_sName + "\n length " + Number(a_model.m_fStateLength) + "\n node dummy " +
               r_sName + "\n  parent NULL\n endnode\ndoneanim " + r_state + " " + r_sName + "\n";
    }
    for (const GuiNodeMotion& r_motion : a_model.m_motions) {
        // No blending: a pose shows at once at the time it is frozen at.
        l_s += "newanim " + r_motion.m_sState + " " + r_sName + "\n length " + Number(r_motion.m_fLength) +
               "\n transtime 0\n node dummy " + r_sName + "\n  parent NULL\n endnode\n";
        if (!r_motion.m_sNode.empty()) {
            // The parent is written as the root, so a motion can only name a node that stands
            // directly below it, as the entries of m_nodes do. Two keys, at 0 and at the full
            // length, give a straight movement.
            l_s += " node dummy " + r_motion.m_sNode + "\n  parent " + r_sName + "\n  positionkey 2\n   0 " +
                   guimodelwriter_cpp::Position(r_motion.m_from) + "\n   " + Number(r_motion.m_fLength) + " " +
                   guimodelwriter_cpp::Position(r_motion.m_to) + "\n endnode\n";
        }
        l_s += "doneanim " + r_motion.m_sState + " " + r_sName + "\n";
    }
    return l_s + "donemodel " + r_sName + "\n";
}

// Stops at the first write that fails; files written before it stay in the installation.
bool WriteGuiModel(const TempInstall& a_install, const GuiModel& a_model)
{
    if (!a_install.WriteFile(a_model.m_sName + ".mdl", GuiModelText(a_model))) {
        return false;
    }
    for (const GuiQuad& r_quad : a_model.m_quads) {
        const std::string l_sTexture = guimodelwriter_cpp::TextureName(a_model, r_quad);
        // One opaque texel is enough, as the whole quad has a single colour. Placeholder quads
        // with the same name write to the same file, so they need the same colour.
        const std::vector<uint8_t> l_texel = {r_quad.m_colour[0], r_quad.m_colour[1], r_quad.m_colour[2], 255};
        if (!a_install.WriteFile(l_sTexture + ".tga", TargaImage(1, 1, 4, l_texel)) ||
            !a_install.WriteFile(l_sTexture + ".txi", "mipmap 0\nfilter 0\n")) {
            return false;
        }
    }
    return true;
}

}  // namespace qdv::test
