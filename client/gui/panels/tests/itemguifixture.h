// The item panels on the engine: the headless client of itempanelfixture.h with a GUI manager of
// 1024 by 768 on offscreen Mesa, a resource manager over the installation's override folder and
// the panels' layouts and models written there (a grid model's origin is its top-left cell, rows
// running down; every panel model has the nodes its panel hangs things on).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "clientgui/guiequipmentbox.h"
#include "guitoolkit/guiman.h"
#include "itempanelfixture.h"
#include "tavbase/tavresman.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guilayoutwriter.h"
#include "testsupport/guimodelwriter.h"

namespace qdv::test {

class ItemGuiTest : public ItemPanelTest {
public:
    // One size serves the offscreen environment, the GUI_SCREEN model and the resize call. They
    // have to agree, because tests turn GUI points into mouse pixels through PixelOf.
    static constexpr int32_t kWidth = 1024;
    static constexpr int32_t kHeight = 768;

    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ItemPanelTest::SetUp();
        // Comes before the first use of a path by alias, "OVERRIDE:" below.
        m_pBase->LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        ASSERT_TRUE(m_env.Install().MakeDir("override"));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        Quad("GUI_mouse", 4, 4, {255, 255, 0}, {}, {{"root", 0, 0, 0}});
        Quad("GUI_SCREEN", kWidth, kHeight, {20, 20, 20});
        Quad("GUI_empty", 1, 1, {0, 0, 0});
        WriteItemModels();
        WriteItemLayouts();
        // The folder was registered while still empty, so it is updated once the files exist. A
        // test that writes another model later has to repeat this call, as the one adding c_body
        // does.
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kWidth, kHeight);
    }
    void TearDown() override
    {
        // Panels go while the GUI manager they hang in still lives. Panels local to a test body
        // are already gone by now.
        m_aPanels.clear();
        m_pGui.reset();
        ItemPanelTest::TearDown();
        // Cleared before the manager is freed, so the global never points at a dead object. The
        // base teardown above still runs with it set.
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }

    // A flat model with its lower left corner at (x, y) pixels from the origin.
    void Quad(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
              std::vector<std::string> a_states = {}, std::vector<GuiNode> a_nodes = {}, float a_fX = 0.0f,
              float a_fY = 0.0f)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, a_colour, std::move(a_states));
        // Only the quads move; nodes stay relative to the model's origin. With a height of 33 and
        // y of -33 the face covers -33 to 0, and a node at y -33 sits on its bottom edge.
        for (GuiQuad& r_quad : l_model.m_quads) {
            r_quad.m_fX = a_fX;
            r_quad.m_fY = a_fY;
        }
        l_model.m_nodes = std::move(a_nodes);
        // A failed ASSERT returns from this helper alone: the test is marked as failed, but the
        // caller carries on with the next model.
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    static GuiLayoutObject Object(const std::string& a_sTag, const std::string& a_sModel, float a_fX, float a_fY)
    {
        GuiLayoutObject l_object;
        l_object.m_sTag = a_sTag;
        l_object.m_sResRef = a_sModel;
        // Layout positions are in GUI units of 100 pixels, unlike the pixel sizes given to Quad. A
        // 40 by 25 button at (3.6, 4.7) covers 360 to 400 across and 470 to 495 up, just inside
        // the 400 by 500 inventory panel.
        l_object.m_fX = a_fX;
        l_object.m_fY = a_fY;
        // Lifts the object slightly off its parent's plane so that the two faces do not coincide.
        l_object.m_fZ = 0.01f;
        return l_object;
    }
    void Layout(const std::string& a_sName, const std::string& a_sModel, std::vector<GuiLayoutObject> a_children)
    {
        GuiLayout l_layout;
        // The layout's name doubles as the root's tag.
        l_layout.m_root = Object(a_sName, a_sModel, 0.0f, 0.0f);
        l_layout.m_root.m_children = std::move(a_children);
        ASSERT_TRUE(WriteGuiLayout(m_env.Install(), a_sName, l_layout)) << a_sName;
    }

    void WriteItemModels()
    {
        const std::vector<std::string> l_button = {"up", "down", "hilite", "disabled"};
        const std::vector<std::string> l_check = {"checkedup",   "uncheckedup",   "checkeddown", "uncheckeddown",
                                                  "hilite",      "checkedhilite", "disabled"};
        // Grids: the quad hangs down from the origin.
        Quad("INV_BOX_10X6", 330, 198, {70, 50, 30}, {}, {{"root", 0, 0, 0}}, 0, -198);
        // Cells are 33 pixels square, so 7 by 5 gives 231 by 165. Changing a grid's size means
        // changing its y offset to match.
        Quad("INV_BOX_7X5", 231, 165, {70, 50, 30}, {}, {{"root", 0, 0, 0}}, 0, -165);
        Quad("INV_BOX_10X10", 330, 330, {30, 70, 40}, {}, {{"root", 0, 0, 0}}, 0, -330);
        Quad("INV_BOX_3X10", 99, 330, {30, 40, 80}, {}, {{"root", 0, 0, 0}}, 0, -330);
        Quad("INV_BOX_1X1", 33, 33, {250, 230, 120}, {}, {}, 0, -33);
        Quad("INV_BOX_2X3", 66, 99, {250, 230, 120}, {}, {}, 0, -99);
        // Icons are centred on their origin, since grids place them by the middle of the block.
        // They are 3 pixels smaller than the block: 63 by 96 in 66 by 99.
        Quad("GUI_ICON_1X1L", 30, 30, {200, 200, 60}, {}, {{"icon", 0, 0, 0}}, -15, -15);
        Quad("GUI_ICON_2X3L", 63, 96, {200, 200, 60}, {}, {{"icon", 0, 0, 0}}, -31, -48);
        // Equip and Container share one point, so either page can take the other's place. A 330 by
        // 198 grid hung at repository covers 35 to 365 across and 7 to 205 up, below both pages.
        Quad("PNL_INV", 400, 500, {90, 60, 35}, {},
             {{"root", 0, 0, 0}, {"Equip", 10, 215, 1}, {"Container", 10, 215, 1}, {"repository", 35, 205, 1},
              {"tabs", 3, 205, 1}});
        Quad("CTL_INV_BTN_TAB", 28, 33, {140, 100, 60}, l_check, {{"next", 0, -33, 0}}, 0, -33);
        Quad("CTL_INV_BTN", 40, 25, {150, 110, 60}, l_button);
        Quad("PNL_INV_EQUIP", 380, 250, {110, 75, 45}, {}, {{"root", 0, 0, 0}});
        // The icon node is the middle of the 66 by 99 box, which suits icons centred on their
        // origin.
        Quad("CTL_EQ", 66, 99, {60, 40, 25}, l_button, {{"root", 0, 0, 0}, {"icon", 33, 49, 1}});
        Quad("PNL_INV_CONT", 380, 250, {120, 85, 50}, {},
             {{"root", 0, 0, 0}, {"icon", 10, 170, 1}, {"repository", 100, 230, 1}});
        Quad("CTL_RA_PORTRAIT", 64, 64, {180, 160, 140});
        Quad("INV_EQPOL_ARMOR", 66, 99, {240, 200, 80});
        // Five tabs of 66 pixels hung from y 375 end at 45, level with the 10 by 10 stock grid
        // beside them.
        Quad("PNL_STORE", 400, 440, {30, 80, 45}, {}, {{"root", 0, 0, 0}, {"tabs", 5, 375, 1}});
        for (int i = 1; i <= 5; ++i) {
            Quad("CTL_INV_STO_TAB" + std::to_string(i), 28, 66, {40, 120, 60}, l_check, {{"next", 0, -66, 0}}, 0, -66);
        }
        Quad("PNL_BARTER", 400, 440, {35, 45, 100}, {}, {{"root", 0, 0, 0}});
        Quad("CTL_BART_CHECK", 90, 25, {70, 90, 170}, l_check, {{"text", 45, 12, 1}});
        Quad("PNL_EXAMINE", 360, 300, {60, 60, 80}, {}, {{"root", 0, 0, 0}, {"Icon", 10, 220, 1}});
        Quad("CTL_EXAM_DESC", 260, 220, {40, 40, 55}, {},
             {{"text0", 5, 215, 1}, {"text1", 245, 5, 1}, {"scrollmin", 255, 215, 1}, {"scrollmax", 255, 5, 1}});
        Quad("it_model", 20, 20, {90, 200, 90});
        // A three-part item: the pieces hang on the hilt's root.
        Quad("it_hilt", 10, 10, {120, 90, 40}, {}, {{"root", 5, 5, 0}});
        Quad("it_blade", 4, 30, {200, 200, 220});
        Quad("it_pommel", 6, 6, {220, 180, 40});
        // An effect line's icon: the picture of the effect goes on its replaceable face.
        Quad("CTL_EXAMIN_EFECT", 16, 16, {80, 80, 80}, {}, {{"gui_replace01", 0, 0, 0}});
    }
    void WriteItemLayouts()
    {
        Layout("INV_PANEL", "PNL_INV",
               {Object("InspectButton", "CTL_INV_BTN", 2.9f, 4.7f), Object("GoldButton", "CTL_INV_BTN", 0.1f, 4.7f),
                Object("XButton", "CTL_INV_BTN", 3.6f, 4.7f)});
        std::vector<GuiLayoutObject> l_boxes;
        for (int i = 0; i < kEquipSlotRows; ++i) {
            // Seven boxes to a row, tagged from the slot table so each row finds its box. Index 9
            // gives column 2, row 1, at (0.6, 1.3). Neighbours overlap, being 66 pixels wide at
            // steps of 25.
            l_boxes.push_back(Object(g_aEquipSlotTable[i].m_pTag, "CTL_EQ", 0.1f + 0.25f * static_cast<float>(i % 7),
                                     0.1f + 1.2f * static_cast<float>(i / 7)));
        }
        Layout("INV_EQUIP", "PNL_INV_EQUIP", l_boxes);
        Layout("INV_CONTAINER", "PNL_INV_CONT",
               {Object("CloseButton", "CTL_INV_BTN", 0.1f, 0.05f), Object("LeftButton", "CTL_INV_BTN", 1.35f, 0.3f),
                Object("RightButton", "CTL_INV_BTN", 2.5f, 0.3f), Object("XButton", "CTL_INV_BTN", 3.4f, 2.2f)});
        Layout("INGAME_STORE", "PNL_STORE",
               {Object("InvBox", "INV_BOX_10X10", 0.4f, 3.75f), Object("ScrollUp", "CTL_INV_BTN", 0.4f, 0.05f),
                Object("ScrollDown", "CTL_INV_BTN", 3.3f, 0.05f), Object("XButton", "CTL_INV_BTN", 3.6f, 4.1f),
                Object("ExamineButton", "CTL_INV_BTN", 3.0f, 4.1f)});
        Layout("INGAME_BARTER", "PNL_BARTER",
               {Object("PlayerItems", "INV_BOX_3X10", 0.1f, 3.9f), Object("BarterItems", "INV_BOX_3X10", 2.9f, 3.9f),
                Object("LeftAcceptBut", "CTL_BART_CHECK", 1.55f, 3.0f),
                Object("RightAcceptBut", "CTL_BART_CHECK", 1.55f, 1.6f),
                Object("LeftDeclineBut", "CTL_BART_CHECK", 1.55f, 3.35f),
                Object("RightDeclineBut", "CTL_BART_CHECK", 1.55f, 1.95f),
                Object("LeftCancelBut", "CTL_INV_BTN", 1.55f, 0.6f), Object("XButton", "CTL_INV_BTN", 3.6f, 4.1f)});
        Layout("EXAMINE_ITEM", "PNL_EXAMINE",
               {Object("Description", "CTL_EXAM_DESC", 0.9f, 0.45f), Object("CloseButton", "CTL_INV_BTN", 2.7f, 0.1f),
                Object("XButton", "CTL_INV_BTN", 3.3f, 2.7f), Object("IdentifyButton", "CTL_INV_BTN", 0.1f, 0.1f)});
    }

    // An item with a 1 x 1 (or the base item's) icon the grids can draw.
    CQDCItem* AddShownItem(uint32_t a_oid, uint32_t a_nBase, int32_t a_nWidth = 1, int32_t a_nHeight = 1)
    {
        CQDCItem* l_pItem = AddItem(a_oid, a_nBase);
        // The size is in grid cells. Icon models are written only for 1 by 1 and 2 by 3, so
        // another size needs its own model first.
        l_pItem->ReplaceIcon(std::make_unique<CGuiIcon>(CResRef("it_plain"), 0, a_nWidth, a_nHeight));
        return l_pItem;
    }
    // The model's world position once the engine has placed what hangs on it.
    static Vector WorldOf(Gob* a_pModel)
    {
        Vector l_vPosition{0.0f, 0.0f, 0.0f};
        Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
        // A null model yields the origin, which looks like a valid position; check the model
        // before relying on the result.
        if (a_pModel != nullptr) {
            l_vPosition = a_pModel->GetPosition();
            (void)l_orientation;
        }
        return l_vPosition;
    }
    // The pointer's pixel over a GUI point.
    Vector PixelOf(const Vector& a_vGui) const { return CGuiMan::GuiToScreen(m_pGui.get(), a_vGui); }

    // Declared first and so destroyed last, after everything that uses its installation folder.
    GuiEnvironment m_env{kWidth, kHeight};
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CGuiMan> m_pGui;
    std::vector<std::unique_ptr<CPanel>> m_aPanels;
};

}  // namespace qdv::test
