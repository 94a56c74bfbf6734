// Feeds arbitrary bytes to a panel as its GUI layout file, the way layouts arrive in haks that a
// server makes players download: the bytes are read as the layout, a fixed set of controls binds
// its tags (plain objects, labels with and without a fixed box, edit boxes, check boxes, sliders,
// scroll bars and text buttons), the layout is built, and panel and controls are destroyed. No
// crash, no read outside the file, no leak, no endless walk through the object tree, and every
// model the layout made is gone with the panel.
//
// Seeds are in fuzz/corpus/guilayout (layouts of the test writer; everykind.gui holds an object
// of every kind the layout reader builds, bound and unbound, and is remade with
//   GUILAYOUT_WRITE_SEEDS=fuzz/corpus/guilayout build-fuzz/fuzz/guilayout_fuzz -runs=0):
//   mkdir -p build-fuzz/corpus-guilayout
//   build-fuzz/fuzz/guilayout_fuzz -max_total_time=180 build-fuzz/corpus-guilayout fuzz/corpus/guilayout
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "tavbase/resgff.h"
#include "testsupport/glrecorder.h"
#include "testsupport/guilayoutwriter.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

struct Environment {
    qdv::fuzz::KeptInstall m_install;

    Environment()
    {
        SetLumErrorLogPath("/dev/null");
        qdv::test::GuiModel l_texted = qdv::test::FlatPanelModel("tst_texted", 40, 20, {0, 200, 0});
        l_texted.m_nodes = {{"text", 5, 10, 0}, {"text0", 2, 18, 0}, {"text1", 38, 2, 0}};
        if (!qdv::test::WriteGuiModel(m_install, qdv::test::FlatPanelModel("tst_small", 40, 30, {0, 0, 200})) ||
            !qdv::test::WriteGuiModel(m_install, qdv::test::FlatPanelModel("tst_wide", 120, 80, {200, 0, 0})) ||
            !qdv::test::WriteGuiModel(m_install, qdv::test::FlatPanelModel("GUI_EMPTY", 1, 1, {0, 0, 0})) ||
            !qdv::test::WriteGuiModel(m_install, l_texted)) {
            std::abort();
        }
    }
};

using qdv::fuzz::Check;

}  // namespace

namespace {

qdv::test::GuiLayoutObject Object(const char* a_pTag, const char* a_pModel, int32_t a_nType)
{
    qdv::test::GuiLayoutObject l_object;
    l_object.m_sTag = a_pTag;
    l_object.m_sResRef = a_pModel;
    l_object.m_nType = a_nType;
    l_object.m_fX = 4.0f;
    l_object.m_fY = -6.0f;
    l_object.m_fZ = 0.5f;
    return l_object;
}

qdv::test::GuiLayoutCaption Caption(const char* a_pText)
{
    qdv::test::GuiLayoutCaption l_caption;
    l_caption.m_sFont = "fnt_dialog16x16";
    l_caption.m_nStrRef = 0xFFFFFFFFu;
    l_caption.m_sText = a_pText;
    l_caption.m_aColour[0] = 1.0f;
    l_caption.m_aColour[1] = 0.5f;
    l_caption.m_aColour[2] = 0.25f;
    l_caption.m_aColour[3] = 1.0f;
    l_caption.m_fAlignH = 0.5f;
    l_caption.m_fAlignV = 1.0f;
    return l_caption;
}

// A layout with an object of every kind the reader builds: each control's tag with its fields,
// static labels and texts on models that no control binds, parent hooks and nested children.
void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::GuiLayout l_layout;
    l_layout.m_nNumTags = 16;
    l_layout.m_root = Object("panel", "tst_wide", 0);
    qdv::test::GuiLayoutObject l_title = Object("title", "tst_texted", 5);
    l_title.m_caption = Caption("Title");
    l_title.m_fLabelX = 2.0f;
    l_title.m_fLabelY = 3.0f;
    l_title.m_fLabelZ = 0.1f;
    l_title.m_fLabelWidth = 30.0f;
    l_title.m_fLabelHeight = 10.0f;
    qdv::test::GuiLayoutObject l_caption = Object("caption", "tst_texted", 9);
    l_caption.m_caption = Caption("On the model");
    l_caption.m_sParentHook = "text0";
    qdv::test::GuiLayoutObject l_edit = Object("edit", "tst_texted", 1);
    l_edit.m_caption = Caption("typed");
    qdv::test::GuiLayoutObject l_number = Object("EDIT", "tst_texted", 1);
    qdv::test::GuiLayoutObject l_check = Object("check", "tst_small", 2);
    l_check.m_caption = Caption("Check");
    qdv::test::GuiLayoutObject l_slider = Object("slider", "tst_small", 3);
    l_slider.m_nSliderLength = 80;
    qdv::test::GuiLayoutObject l_scroll = Object("scroll", "tst_small", 3);
    l_scroll.m_nSliderLength = -5;
    qdv::test::GuiLayoutObject l_button = Object("button", "tst_texted", 4);
    l_button.m_caption = Caption("Press");
    l_button.m_sParentHook = "text1";
    qdv::test::GuiLayoutObject l_ok = Object("ok", "tst_small", 0);
    qdv::test::GuiLayoutObject l_static = Object("deco", "", 5);
    l_static.m_caption = Caption("Unbound label");
    qdv::test::GuiLayoutObject l_onModel = Object("deco9", "tst_texted", 9);
    l_onModel.m_caption = Caption("Unbound text");
    l_onModel.m_sParentHook = "text";
    qdv::test::GuiLayoutObject l_hooked = Object("hooked", "tst_small", 0);
    l_hooked.m_sParentHook = "text";
    l_hooked.m_children = {Object("inner", "tst_small", 5), Object("title", "GUI_EMPTY", 5)};
    l_ok.m_children = {l_hooked, l_static};
    l_layout.m_root.m_children = {l_title,  l_caption, l_edit,   l_number, l_check,
                                  l_slider, l_scroll,  l_button, l_ok,     l_onModel};
    const std::vector<uint8_t> l_bytes = qdv::test::GuiLayoutBytes(l_layout);
    std::ofstream l_out(a_sFolder + "/everykind.gui", std::ios::binary);
    l_out.write(reinterpret_cast<const char*>(l_bytes.data()), static_cast<std::streamsize>(l_bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("GUILAYOUT_WRITE_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::Kept<Environment>();
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    qdv::test::GLRecorder l_recorder;
    const int32_t l_nLiveBefore = Gob::CountLive();
    {
        CPanel l_panel;
        // Controls die before their panel, as they do embedded in one.
        CGuiObject l_plain;
        CGuiLabel l_label(1);
        CGuiLabel l_fixed(-1);
        l_fixed.m_nFlags |= CGuiObject::kFlagFixedBox;
        CGuiEditBox l_edit(1);
        CGuiNumberEditBox l_number(1);
        CGuiCheckBox l_check;
        CGuiSlider l_slider;
        CGuiScrollBar l_scroll;
        CGuiTextButton l_button;
        auto l_pReader = std::make_unique<CResGFF>();
        l_pReader->LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize));
        l_panel.LoadLayout(std::move(l_pReader));
        Check(l_panel.GetModel() != nullptr || l_panel.m_pLayoutTable != nullptr);
        l_plain.BindByTag(&l_panel, "panel");
        l_plain.BindByTag(&l_panel, "ok");
        l_label.BindByTag(&l_panel, "title");
        l_fixed.BindByTag(&l_panel, "caption");
        l_edit.BindByTag(&l_panel, "edit");
        l_number.BindByTag(&l_panel, "EDIT");
        l_check.BindByTag(&l_panel, "check");
        l_slider.BindByTag(&l_panel, "slider");
        l_scroll.BindByTag(&l_panel, "scroll");
        l_button.BindByTag(&l_panel, "button");
        l_panel.BuildFromLayout();
        Check(l_panel.m_pLayoutTable == nullptr && l_panel.m_pLayoutReader == nullptr);
        l_edit.TakeFocus();
        l_edit.OnChar('a');
        l_edit.ReleaseFocus();
    }
    Check(Gob::CountLive() == l_nLiveBefore);
    ClearPostedStrings();
    // The models are read again for the next input; nothing holds the shared empty texture now.
    MaxTree::DeleteAll();
    ReleaseEmptyTexture();
    return 0;
}
