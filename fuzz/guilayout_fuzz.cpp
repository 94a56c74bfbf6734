// Feeds arbitrary bytes to a panel as its GUI layout file, the way layouts arrive in haks that a
// server makes players download: the bytes are read as the layout, a fixed set of controls binds
// its tags (plain objects, labels with and without a fixed box, edit boxes), the layout is built,
// and panel and controls are destroyed. No crash, no read outside the file, no leak, no endless
// walk through the object tree, and every model the layout made is gone with the panel.
//
// Seeds are in fuzz/corpus/guilayout (layouts of the test writer):
//   mkdir -p build-fuzz/corpus-guilayout
//   build-fuzz/fuzz/guilayout_fuzz -max_total_time=180 build-fuzz/corpus-guilayout fuzz/corpus/guilayout
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/panel.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "tavbase/resgff.h"
#include "testsupport/glrecorder.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tempinstall.h"

namespace {

struct Environment {
    qdv::test::TempInstall m_install;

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

void Check(bool a_bHolds, int a_nLine = __builtin_LINE())
{
    if (!a_bHolds) {
        std::fprintf(stderr, "check on line %d failed\n", a_nLine);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Environment* s_pEnvironment = new Environment();
    (void)s_pEnvironment;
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
