/*
 * Turns a layout tree into GFF bytes by walking it depth first. Each object writes its own fields,
 * then its caption as a nested struct, and its children as a list whose elements go through the
 * same function again. Helpers treat an unset value as success and a zero from the writer as
 * failure, and one flag gathers the results. The bytes are saved only if that flag is still true,
 * so a caller gets a whole file or nothing.
 */
#include "testsupport/guilayoutwriter.h"

#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"

namespace guilayoutwriter_cpp {

using qdv::test::GuiLayoutCaption;
using qdv::test::GuiLayoutObject;

// The test is for presence, not for the value: a field set to 0.0 is written, an unset one is not.
bool WriteFloat(CResGFF& r_gff, const CResGFFStructRef& a_struct, const std::optional<float>& a_fValue,
                const char* a_pLabel)
{
    return !a_fValue || r_gff.WriteFieldFLOAT(&a_struct, *a_fValue, a_pLabel) != 0;
}

// A text that is set but empty is still written, as an empty field. The text passes through
// c_str(), so it ends at its first zero byte.
bool WriteText(CResGFF& r_gff, const CResGFFStructRef& a_struct, const std::optional<std::string>& a_sValue,
               const char* a_pLabel)
{
    return !a_sValue || r_gff.WriteFieldCTavString(&a_struct, CTavString(a_sValue->c_str()), a_pLabel) != 0;
}

bool WriteCaption(CResGFF& r_gff, const CResGFFStructRef& a_object, const GuiLayoutCaption& a_caption)
{
    CResGFFStructRef l_caption{};
    if (r_gff.AddStruct(&l_caption, &a_object, "Obj_Caption", 0) == 0) {
        // Without the struct there is nothing to write the caption's fields into.
        return false;
    }
    bool l_bOk = true;
    if (a_caption.m_sFont) {
        // The comparison with 0 matters because &= works on bits: true & 2 would be 0 and turn a
        // success into a failure.
        l_bOk &= r_gff.WriteFieldCResRef(&l_caption, CResRef(a_caption.m_sFont->c_str()), "LumString_Font") != 0;
    }
    if (a_caption.m_nStrRef) {
        l_bOk &= r_gff.WriteFieldDWORD(&l_caption, *a_caption.m_nStrRef, "Obj_StrRef") != 0;
    }
    l_bOk &= WriteText(r_gff, l_caption, a_caption.m_sText, "LumString_Text");
    // The order must match m_aColour: R, G, B, A.
    static const char* const s_aColours[4] = {"LumString_ColorR", "LumString_ColorG", "LumString_ColorB",
                                              "LumString_ColorA"};
    for (int i = 0; i < 4; ++i) {
        l_bOk &= WriteFloat(r_gff, l_caption, a_caption.m_aColour[i], s_aColours[i]);
    }
    l_bOk &= WriteFloat(r_gff, l_caption, a_caption.m_fAlignH, "LumString_AlignH");
    l_bOk &= WriteFloat(r_gff, l_caption, a_caption.m_fAlignV, "LumString_AlignV");
    return l_bOk;
}

// Serves the root and every child alike. As &= does not short-circuit, the remaining fields are
// still tried after one fails, and the failure shows in the result.
bool WriteObject(CResGFF& r_gff, const CResGFFStructRef& a_struct, const GuiLayoutObject& a_object)
{
    bool l_bOk = WriteText(r_gff, a_struct, a_object.m_sTag, "Obj_Tag");
    if (a_object.m_sResRef) {
        l_bOk &= r_gff.WriteFieldCResRef(&a_struct, CResRef(a_object.m_sResRef->c_str()), "Obj_ResRef") != 0;
    }
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fX, "Obj_X");
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fY, "Obj_Y");
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fZ, "Obj_Z");
    if (a_object.m_nType) {
        l_bOk &= r_gff.WriteFieldINT(&a_struct, *a_object.m_nType, "Obj_Type") != 0;
    }
    l_bOk &= WriteText(r_gff, a_struct, a_object.m_sParentHook, "Obj_Parent_Hook");
    if (a_object.m_caption) {
        l_bOk &= WriteCaption(r_gff, a_struct, *a_object.m_caption);
    }
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fLabelX, "Obj_Label_X");
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fLabelY, "Obj_Label_Y");
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fLabelZ, "Obj_Label_Z");
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fLabelWidth, "Obj_Label_Width");
    l_bOk &= WriteFloat(r_gff, a_struct, a_object.m_fLabelHeight, "Obj_Label_Height");
    if (a_object.m_nSliderLength) {
        l_bOk &= r_gff.WriteFieldINT(&a_struct, *a_object.m_nSliderLength, "SliderLength") != 0;
    }
    // An object without children gets no list field at all, rather than an empty list.
    if (!a_object.m_children.empty()) {
        CResGFFListRef l_list{};
        l_bOk &= r_gff.AddList(&l_list, &a_struct, "Obj_ChildList") != 0;
        for (const GuiLayoutObject& r_child : a_object.m_children) {
            CResGFFStructRef l_child{};
            // Here && is used instead of &=, so that no element is added to a list that failed and
            // no child is written into a struct that was not made.
            l_bOk = l_bOk && r_gff.AddListElement(&l_child, &l_list, 0) != 0 && WriteObject(r_gff, l_child, r_child);
        }
    }
    return l_bOk;
}

}  // namespace guilayoutwriter_cpp

namespace qdv::test {

std::vector<uint8_t> GuiLayoutBytes(const GuiLayout& a_layout)
{
    CResGFF l_gff;
    CResGFFStructRef l_root{};
    // The file type has four characters, so the space after GUI belongs to it.
    if (l_gff.CreateGFFFile(&l_root, CTavString("GUI "), CTavString("V3.2")) == 0) {
        return {};
    }
    bool l_bOk = true;
    if (a_layout.m_nNumTags) {
        l_bOk &= l_gff.WriteFieldINT(&l_root, *a_layout.m_nNumTags, "Obj_NumTags") != 0;
    }
    l_bOk &= guilayoutwriter_cpp::WriteObject(l_gff, l_root, a_layout.m_root);
    std::vector<uint8_t> l_bytes;
    if (!l_bOk || l_gff.SaveToBuffer(l_bytes) == 0) {
        // A new empty vector is returned, whatever a failed save left in l_bytes.
        return {};
    }
    return l_bytes;
}

bool WriteGuiLayout(const TempInstall& a_install, const std::string& a_sName, const GuiLayout& a_layout)
{
    const std::vector<uint8_t> l_bytes = GuiLayoutBytes(a_layout);
    if (l_bytes.empty()) {
        return false;
    }
    // The name comes without folder or extension: "panel" gives "override/panel.gui". The length
    // is passed along because the bytes can contain zeros.
    return a_install.WriteFile("override/" + a_sName + ".gui",
                               std::string_view(reinterpret_cast<const char*>(l_bytes.data()), l_bytes.size()));
}

}  // namespace qdv::test
