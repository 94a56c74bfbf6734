// Layout tests run the GUI toolkit's engine fixture with a resource manager over the
// installation's override folder, where the tests write their layout files and talk table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "guitoolkit/panel.h"
#include "guitoolkitfixture.h"
#include "lumarin/consolefunc.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/guilayoutwriter.h"
#include "testsupport/tlkwriter.h"

namespace guilayout_test {

// A panel of a layout whose controls bind their tags when the layout's models are loaded.
class LayoutPanel : public CPanel {
public:
    void OnModelLoaded() override
    {
        for (auto& r_bind : m_binds) {
            r_bind.first->BindByTag(this, r_bind.second.c_str());
        }
    }
    void Bind(CGuiObject& r_object, const std::string& a_sTag) { m_binds.emplace_back(&r_object, a_sTag); }

    std::vector<std::pair<CGuiObject*, std::string>> m_binds;
};

class GuiLayoutTest : public guitoolkit_test::GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        ASSERT_TRUE(m_env.Install().MakeDir("override"));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        WriteDialogFont();
        // Talk-table entry n reads "#n".
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(40)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalkTable.get();
        ClearPostedStrings();
    }
    void TearDown() override
    {
        ClearPostedStrings();
        g_pTlkTable = nullptr;
        m_pTalkTable.reset();
        GuiToolkitTest::TearDown();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    void WriteLayout(const std::string& a_sName, const qdv::test::GuiLayout& a_layout)
    {
        ASSERT_TRUE(qdv::test::WriteGuiLayout(m_env.Install(), a_sName, a_layout)) << a_sName;
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    void WriteLayoutBytes(const std::string& a_sName, const std::vector<uint8_t>& a_bytes)
    {
        ASSERT_TRUE(m_env.Install().WriteFile("override/" + a_sName + ".gui",
                                              std::string(a_bytes.begin(), a_bytes.end())));
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }

    // An object with a tag and a model, at an offset from its parent.
    static qdv::test::GuiLayoutObject Object(const std::string& a_sTag, const char* a_pModel = "tst_small",
                                              float a_fX = 0.0f, float a_fY = 0.0f)
    {
        qdv::test::GuiLayoutObject l_object;
        l_object.m_sTag = a_sTag;
        if (a_pModel != nullptr) {
            l_object.m_sResRef = a_pModel;
        }
        l_object.m_fX = a_fX;
        l_object.m_fY = a_fY;
        return l_object;
    }
    // A layout whose panel model is "tst_wide" with the children.
    static qdv::test::GuiLayout Layout(std::vector<qdv::test::GuiLayoutObject> a_children)
    {
        qdv::test::GuiLayout l_layout;
        l_layout.m_root = Object("panel", "tst_wide");
        l_layout.m_root.m_children = std::move(a_children);
        return l_layout;
    }
    static qdv::test::GuiLayoutCaption Caption(const char* a_pText)
    {
        qdv::test::GuiLayoutCaption l_caption;
        l_caption.m_sFont = GuiDialogFont();
        l_caption.m_sText = a_pText;
        return l_caption;
    }

    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
};

}  // namespace guilayout_test
