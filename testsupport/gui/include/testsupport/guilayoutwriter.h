// GUI layout fixtures: a layout file (GFF, file type "GUI ", resource type 2047, extension "gui")
// written through CResGFF's writer from a small tree of objects. Every field is written only when
// the description sets it, so a test can leave out exactly the fields whose defaults it checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdv::test {

class TempInstall;

struct GuiLayoutCaption {
    std::optional<std::string> m_sFont;
    std::optional<uint32_t> m_nStrRef;
    std::optional<std::string> m_sText;
    // R, G, B, A; a missing one is not written.
    std::optional<float> m_aColour[4];
    std::optional<float> m_fAlignH;
    std::optional<float> m_fAlignV;
};

struct GuiLayoutObject {
    std::optional<std::string> m_sTag;
    std::optional<std::string> m_sResRef;
    std::optional<float> m_fX, m_fY, m_fZ;
    std::optional<int32_t> m_nType;
    std::optional<std::string> m_sParentHook;
    std::optional<GuiLayoutCaption> m_caption;
    std::optional<float> m_fLabelX, m_fLabelY, m_fLabelZ;
    std::optional<float> m_fLabelWidth, m_fLabelHeight;
    std::optional<int32_t> m_nSliderLength;
    std::vector<GuiLayoutObject> m_children;
};

struct GuiLayout {
    // "Obj_NumTags" of the top-level struct; not written when unset.
    std::optional<int32_t> m_nNumTags;
    GuiLayoutObject m_root;
};

// The file's bytes; empty when the writer failed.
std::vector<uint8_t> GuiLayoutBytes(const GuiLayout& a_layout);
// Writes "override/<name>.gui" below the installation; false when a write fails.
bool WriteGuiLayout(const TempInstall& a_install, const std::string& a_sName, const GuiLayout& a_layout);

}  // namespace qdv::test
