// Labels and their text part: where the text hangs with and without a model, the box between a
// parent's nodes, the box fitted to the text and highlighting.
#include <gtest/gtest.h>

#include <string>

#include "guitoolkit/guilabel.h"
#include "guitoolkitfixture.h"
#include "lumarin/lumstring.h"

namespace guilabel_test {

using guitoolkit_test::GuiToolkitTest;

// Checks where a label's text hangs and which box and colour it gets, using one framed model as
// both the label's own and its parent's. The labels are built directly, without a panel, and the
// tests read the results from the text object inside them.
class GuiLabelTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        WriteQuad("tst_framed", 100, 50, {0, 100, 0}, {},
                  {{"text", 10.0f, 20.0f, 0.0f}, {"corner0", 10.0f, 40.0f, 0.0f}, {"corner1", 90.0f, 10.0f, 0.0f}});
    }
};

TEST_F(GuiLabelTest, TheTextHangsOnTheModelsTextNodeOrOnTheParentsNodeWithoutAModel)
{
    CGuiObject l_parent;
    l_parent.LoadModel("tst_framed");
    CGuiLabel l_withModel(1);
    l_withModel.LoadModel("tst_framed");
    // A non-null behaviour means that the text is attached to something.
    EXPECT_NE(l_withModel.m_text.GetString()->GetAttachBehavior(-1), nullptr);

    CGuiLabel l_bare(1);
    l_bare.AttachToParent(&l_parent, "text");
    EXPECT_EQ(l_bare.m_pParent, &l_parent);
    ASSERT_NE(l_bare.m_text.GetString()->GetAttachBehavior(-1), nullptr);
    l_bare.DislodgeModel();
    EXPECT_EQ(l_bare.m_text.GetString()->GetScene(), nullptr) << "without a model the text is dislodged";
}

TEST_F(GuiLabelTest, AttachBetweenNodesSizesTheBoxToTheParentsCorners)
{
    CGuiObject l_parent;
    l_parent.LoadModel("tst_framed");
    CGuiLabel l_label(1);
    l_label.AttachBetweenNodes(&l_parent, "corner0", "corner1");
    EXPECT_EQ(l_label.m_pParent, &l_parent);
    // A hundred pixels make one unit: the corners are 90 - 10 = 80 pixels apart across and 40 - 10
    // = 30 down, giving 0.8 by 0.3.
    EXPECT_NEAR(l_label.m_text.GetString()->GetBoxWidth(), 0.8f, 1e-5f);
    EXPECT_NEAR(l_label.m_text.GetString()->GetBoxHeight(), 0.3f, 1e-5f);
}

TEST_F(GuiLabelTest, HighlightTurnsTheTextYellowAndBackToWhite)
{
    CGuiLabel l_label(1);
    l_label.SetHighlight(1);
    // Yellow and white differ only in blue, so this one component tells them apart.
    EXPECT_FLOAT_EQ(l_label.m_text.GetString()->GetColorEntry(0).b, 0.0f);
    l_label.SetHighlight(0);
    EXPECT_FLOAT_EQ(l_label.m_text.GetString()->GetColorEntry(0).b, 1.0f);
}

}  // namespace guilabel_test
