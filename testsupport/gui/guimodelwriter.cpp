#include "testsupport/guimodelwriter.h"

#include <cstdio>

#include "testsupport/imagewriters.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

namespace guimodelwriter_cpp {

std::string Number(float a_fValue)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%.6g", static_cast<double>(a_fValue));
    return l_aText;
}

std::string TextureName(const GuiModel& a_model, const GuiQuad& a_quad)
{
    return a_quad.m_bPlaceholder ? std::string("gui_replace01") : a_model.m_sName + "_" + a_quad.m_sName;
}

}  // namespace guimodelwriter_cpp

using guimodelwriter_cpp::Number;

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

std::string GuiModelText(const GuiModel& a_model)
{
    const std::string& r_sName = a_model.m_sName;
    std::string l_s =
        "newmodel " + r_sName + "\nbeginmodelgeom " + r_sName + "\nnode dummy " + r_sName + "\n parent NULL\nendnode\n";
    for (const GuiQuad& r_quad : a_model.m_quads) {
        const float l_fX0 = r_quad.m_fX * 0.01f;
        const float l_fY0 = r_quad.m_fY * 0.01f;
        const float l_fX1 = (r_quad.m_fX + r_quad.m_fWidth) * 0.01f;
        const float l_fY1 = (r_quad.m_fY + r_quad.m_fHeight) * 0.01f;
        l_s += "node trimesh " + r_quad.m_sName + "\n parent " + r_sName + "\n bitmap " +
               guimodelwriter_cpp::TextureName(a_model, r_quad) +
               "\n ambient 0 0 0\n diffuse 0 0 0\n selfillumcolor 1 1 1\n verts 4\n  " + Number(l_fX0) + " " +
               Number(l_fY0) + " 0\n  " + Number(l_fX1) + " " + Number(l_fY0) + " 0\n  " + Number(l_fX1) + " " +
               Number(l_fY1) + " 0\n  " + Number(l_fX0) + " " + Number(l_fY1) +
               " 0\n tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
               " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\n";
    }
    for (const GuiNode& r_node : a_model.m_nodes) {
        l_s += "node dummy " + r_node.m_sName + "\n parent " + r_sName + "\n position " + Number(r_node.m_fX * 0.01f) +
               " " + Number(r_node.m_fY * 0.01f) + " " + Number(r_node.m_fZ * 0.01f) + "\nendnode\n";
    }
    l_s += "endmodelgeom " + r_sName + "\n";
    for (const std::string& r_state : a_model.m_states) {
        l_s += "newanim " + r_state + " " + r_sName + "\n length " + Number(a_model.m_fStateLength) + "\n node dummy " +
               r_sName + "\n  parent NULL\n endnode\ndoneanim " + r_state + " " + r_sName + "\n";
    }
    return l_s + "donemodel " + r_sName + "\n";
}

bool WriteGuiModel(const TempInstall& a_install, const GuiModel& a_model)
{
    if (!a_install.WriteFile(a_model.m_sName + ".mdl", GuiModelText(a_model))) {
        return false;
    }
    for (const GuiQuad& r_quad : a_model.m_quads) {
        const std::string l_sTexture = guimodelwriter_cpp::TextureName(a_model, r_quad);
        const std::vector<uint8_t> l_texel = {r_quad.m_colour[0], r_quad.m_colour[1], r_quad.m_colour[2], 255};
        if (!a_install.WriteFile(l_sTexture + ".tga", TargaImage(1, 1, 4, l_texel)) ||
            !a_install.WriteFile(l_sTexture + ".txi", "mipmap 0\nfilter 0\n")) {
            return false;
        }
    }
    return true;
}

}  // namespace qdv::test
