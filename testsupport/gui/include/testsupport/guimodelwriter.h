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
};

struct GuiNode {
    std::string m_sName;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
};

struct GuiModel {
    std::string m_sName;
    std::vector<GuiQuad> m_quads;
    std::vector<GuiNode> m_nodes;
    std::vector<std::string> m_states;
    float m_fStateLength = 1.0f;
};

// A model of one quad of the size at the origin, with the states.
GuiModel FlatPanelModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                        std::vector<std::string> a_states = {});

// The model's text.
std::string GuiModelText(const GuiModel& a_model);
// Writes "<name>.mdl" and the quads' textures below the installation; false when a write fails.
bool WriteGuiModel(const TempInstall& a_install, const GuiModel& a_model);

}  // namespace qdv::test
