// GUI model fixtures: text models of flat quads lying in the GUI plane (z 0), each a pixel size at
// a pixel offset from the model's origin and filled with one colour, plus named nodes and named
// states. A state is a short animation of the model: playing it works, and a control that asks for
// a state the model lacks finds none. 100 pixels make one GUI unit, as on the GUI's cameras.
//
// A quad's colour comes from a one-texel texture written beside the model ("<model>_<quad>.tga");
// a quad marked as placeholder names the texture "gui_replace01" instead, which the GUI replaces
// with an icon or portrait. The meshes glow fully and take no light, so what a GUI camera draws is
// exactly the texture's colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

class TempInstall;

struct GuiQuad {
    std::string m_sName = "quad";
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fWidth = 10.0f;
    float m_fHeight = 10.0f;
    std::array<uint8_t, 3> m_colour{255, 255, 255};
    bool m_bPlaceholder = false;
    // The node the quad hangs below (its offset is then from that node); empty: the model's root.
    std::string m_sParent;
    // The placeholder texture's name when m_bPlaceholder ("gui_replace01" when empty).
    std::string m_sPlaceholder;
};

struct GuiNode {
    std::string m_sName;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
};

// A state whose animation moves one node (of the model's root) in a straight line, from its place at time 0 to its place
// at the end (pixels below the node's parent); the pose controls freeze such states part way.
struct GuiNodeMotion {
    std::string m_sState;
    std::string m_sNode;
    std::array<float, 3> m_from{0.0f, 0.0f, 0.0f};
    std::array<float, 3> m_to{0.0f, 0.0f, 0.0f};
    float m_fLength = 1.0f;
};

struct GuiModel {
    std::string m_sName;
    std::vector<GuiQuad> m_quads;
    std::vector<GuiNode> m_nodes;
    std::vector<std::string> m_states;
    float m_fStateLength = 1.0f;
    std::vector<GuiNodeMotion> m_motions;
};

// A model of one quad of the size at the origin, with the states.
GuiModel FlatPanelModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                        std::vector<std::string> a_states = {});

// The generated control models. Lengths are pixels; the poses "size" and "thumbsize" follow the
// GUI's convention that a length of L pixels is the pose frozen at (L - 3) / 30 of a second.
//
// A button: one quad of the size with the states "up", "down", "hilite", "disabled",
// "encouraged" and "active", and a node "text" at its centre.
GuiModel ButtonModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour);
// A slider along +x (a_bVertical: along -y, as scroll bars run): the nodes "min" at the origin and
// "max", which the pose "size" moves out to the track's length (3 pixels at time 0, 30 pixels more
// each second, up to a_fMaxLength), a track quad "track" of a_fMaxLength along the axis and
// a_fThickness across, and the node "thumb" at "min" carrying the quad "thumbbar" of a_fThumb
// pixels along the axis (in front of the track). "thumbsize" is a pose of no motion.
GuiModel SliderModel(const std::string& a_sName, float a_fMaxLength, float a_fThickness, float a_fThumb,
                     bool a_bVertical = false);
// A vertical slider that also has the arrow nodes "up" (above "min") and "down" (below the
// longest track).
GuiModel ScrollBarModel(const std::string& a_sName, float a_fMaxLength, float a_fThickness, float a_fThumb);

// A scrolling edit's frame: one quad of the text box's size plus a margin of 5 pixels and a 20 pixel
// strip on the right for the scroll bar, origin at its bottom left. The box's corners are the nodes
// "text0" (top left, 5 pixels in) and "text1" (bottom right); the bar hangs on "scrollmin" (in the
// strip, level with "text0") and reaches down to "scrollmax" (level with "text1"). List boxes add
// the node "scrollpane" at the origin, which their row grid hangs on.
GuiModel ScrollEditModel(const std::string& a_sName, float a_fBoxWidth, float a_fBoxHeight,
                         std::array<uint8_t, 3> a_colour);
GuiModel ListBoxModel(const std::string& a_sName, float a_fBoxWidth, float a_fBoxHeight, std::array<uint8_t, 3> a_colour);
// A progress bar along +x: a track quad "track" of the length, and the node "fill" carrying the
// quad "fillmark" (a_fThickness square, in front of the track), which the pose "percentage" moves
// from the origin to the track's end (p percent, frozen at p / 30 seconds, puts it p percent along).
// The pose "angle" moves the node "needle" one pixel along +y for each degree (a degrees frozen at
// a / 30 seconds), up to 360.
GuiModel ProgressBarModel(const std::string& a_sName, float a_fLength, float a_fThickness);

// The model's text.
std::string GuiModelText(const GuiModel& a_model);
// Writes "<name>.mdl" and the quads' textures below the installation; false when a write fails.
bool WriteGuiModel(const TempInstall& a_install, const GuiModel& a_model);

}  // namespace qdv::test
