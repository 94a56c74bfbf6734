/*
 * Checks the starting state of a CPanelCharSheetPage and when its completion callback fires, using
 * a minimal subclass and a callback that stores the result code.
 */
#include "clientgui/panelcharsheetpage.h"

#include <gtest/gtest.h>

#include "client/qdccreaturestats.h"

namespace panelcharsheetpage_test {

class TestPage : public CPanelCharSheetPage {
public:
    void ShowStats(CQDCCreatureStats*, uint8_t) override { ++m_nFills; }
    void ShowCreature(uint32_t, uint8_t) override { ++m_nFills; }
    void SetBottomEdge(float) override {}
    int m_nFills = 0;
};

// The context must point to a uint32_t that outlives the panel, since the destructor may be the
// caller.
void RecordResult(CPanel*, uint32_t a_nResult, void* a_pContext) { *static_cast<uint32_t*>(a_pContext) = a_nResult; }

TEST(CPanelCharSheetPage, ANewPageIsAnEmptyPanelWithStampZero)
{
    TestPage l_page;
    EXPECT_EQ(l_page.m_nFillStamp, 0u);
    EXPECT_EQ(l_page.m_pParent, nullptr);
    EXPECT_EQ(l_page.m_notices.num, 0);
    EXPECT_EQ(l_page.m_nFlags, 0u);
    EXPECT_FALSE(l_page.IsOpen());
    l_page.Close(5);  // the default completion callback does nothing

    uint32_t l_nResult = 0;
    {
        TestPage l_open;
        l_open.SetDoneCallback(&RecordResult, &l_nResult);
        // Leaving the block destroys a page that is still open, which reports kResultDestroyed.
        // The page below was never opened and reports nothing.
        l_open.Open();
    }
    EXPECT_EQ(l_nResult, CPanel::kResultDestroyed);
    l_nResult = 0;
    {
        TestPage l_closed;
        l_closed.SetDoneCallback(&RecordResult, &l_nResult);
    }
    EXPECT_EQ(l_nResult, 0u);
}

}  // namespace panelcharsheetpage_test
