// The pointer picture by cursor id: up/down pairing, repeated ids, refreshes, unknown ids, and the
// two pointer modes' pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "clientcontrol/qdcmousecursor.h"
#include "controlfixture.h"

namespace qdv::test {
namespace {

// Drives the cursor object directly and checks which picture index, texture name or system handle
// it would show, without a real window cursor. Setting an id stores it with its flags and picks a
// picture; refreshing picks again with a new button state. System mode is tested with made-up
// handles, which must be taken out again before the cursor object is destroyed.
class CursorTest : public ControlTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the pointer mode is read from the input object it creates.
        ControlTest::SetUp();
        m_pCursor = std::make_unique<CQDCMouseCursor>();
    }
    void TearDown() override
    {
        // The made-up handles below are no cursors of the window layer: none may be freed.
        for (int32_t i = 0; i < CQDCMouseCursor::kCursorCount; ++i) {
            m_pCursor->SetSystemCursor(i, nullptr);
        }
        m_pCursor.reset();
        ControlTest::TearDown();
    }
    // Makes a distinct non-null value for each index, enough for comparing but not for use:
    // Handle(60) is 0x103C.
    static qdv::window::CursorHandle Handle(int32_t a_nIndex)
    {
        return reinterpret_cast<qdv::window::CursorHandle>(static_cast<uintptr_t>(0x1000 + a_nIndex));
    }
    std::unique_ptr<CQDCMouseCursor> m_pCursor;
};

// One call of SetCursor and the index it should show. The centred flag is left out because the
// test passes 0 for it throughout.
struct ShownCase {
    const char* name;
    int32_t id;
    int32_t pressSensitive;
    int32_t held;
    int32_t shown;
};

void PrintTo(const ShownCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class CursorShownIndex : public CursorTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(CursorShownIndex, ShowsTheDownPictureOnlyForAPressSensitiveHeldUpId)
{
    const ShownCase& r_case = GetParam();
    m_pCursor->SetCursor(r_case.id, 0, r_case.pressSensitive, r_case.held);
    EXPECT_EQ(m_pCursor->GetShownIndex(), r_case.shown);
}

// Pictures come in pairs, an odd id for up and the next even one for down, so held 3 gives 4 and
// held 91 gives 92. An id that is already the down one, such as 4, does not move on. Ids outside 1
// to 92 fall back to the default pair before the press is applied: 200 gives 1, while 93 held
// gives 2.
INSTANTIATE_TEST_SUITE_P(Ids, CursorShownIndex,
                         ::testing::Values(ShownCase{"UpIdHeldShowsDown", 3, 1, 1, 4},
                                           ShownCase{"DownIdHeldStays", 4, 1, 1, 4},
                                           ShownCase{"HeldWithoutPressSensitivityStaysUp", 3, 0, 1, 3},
                                           ShownCase{"PressSensitiveNotHeldStaysUp", 3, 1, 0, 3},
                                           ShownCase{"LastPairHeld", 91, 1, 1, 92},
                                           ShownCase{"IdPastTheTableShowsDefault", 200, 1, 0, 1},
                                           ShownCase{"IdPastTheTableHeldShowsDefaultDown", 93, 1, 1, 2},
                                           ShownCase{"NegativeIdShowsDefault", -7, 0, 0, 1}),
                         [](const ::testing::TestParamInfo<ShownCase>& a_info) { return a_info.param.name; });

TEST_F(CursorTest, TheSameIdTwiceChangesNothingEvenWithOtherFlags)
{
    m_pCursor->SetCursor(3, 1, 1, 0);
    // Every flag differs from the first call, and held would turn 3 into 4 if the call were not
    // ignored for its repeated id.
    m_pCursor->SetCursor(3, 0, 0, 1);
    EXPECT_EQ(m_pCursor->GetShownIndex(), 3);
    EXPECT_EQ(m_pCursor->IsCentred(), 1);
    EXPECT_EQ(m_pCursor->IsPressSensitive(), 1);
}

TEST_F(CursorTest, RefreshShowsTheDefaultFirstAndThenTheCurrentIdWithTheNewButtonState)
{
    // Before any id has been set, a refresh settles on the default id 1.
    m_pCursor->RefreshCursor(0);
    EXPECT_EQ(m_pCursor->GetCurrentId(), 1);
    EXPECT_EQ(m_pCursor->GetShownIndex(), 1);
    m_pCursor->SetCursor(7, 0, 1, 0);
    // A refresh is the way to pass on a new button state for an unchanged id, as setting the same
    // id again does nothing: 7 becomes 8 when held and 7 again when released.
    m_pCursor->RefreshCursor(1);
    EXPECT_EQ(m_pCursor->GetShownIndex(), 8);
    m_pCursor->RefreshCursor(0);
    EXPECT_EQ(m_pCursor->GetShownIndex(), 7);
}

TEST_F(CursorTest, DrawnModeShowsTheStandardPictureForAnUnnamedArrowSystemModeItsOwnCursor)
{
    Input().SetMouseMode(1);
    // Id 60 has no texture name, so drawn mode finds no picture of its own for it, and no system
    // cursor is offered either.
    m_pCursor->SetCursor(60, 1, 0, 0);
    EXPECT_EQ(CQDCMouseCursor::GetTextureName(m_pCursor->GetShownIndex()), nullptr);
    EXPECT_EQ(m_pCursor->GetShownSystemCursor(), nullptr);

    Input().SetMouseMode(0);
    m_pCursor->SetSystemCursor(60, Handle(60));
    m_pCursor->SetSystemCursor(61, Handle(61));
    // Id 60 is still current from the first half, so setting it again would be ignored. Going
    // through 61 first makes the next call count.
    m_pCursor->SetCursor(61, 1, 0, 0);
    m_pCursor->SetCursor(60, 1, 0, 0);
    EXPECT_EQ(m_pCursor->GetShownSystemCursor(), Handle(60));
}

TEST_F(CursorTest, EveryIdOneToNinetyTwoHasASystemPictureName)
{
    char l_aName[32];
    // Starts at 1 because id 0 has no name, which is checked after the loop together with 93, the
    // first id past the end.
    for (int32_t i = 1; i < CQDCMouseCursor::kCursorCount; ++i) {
        ASSERT_TRUE(CQDCMouseCursor::GetSystemImageName(i, l_aName, sizeof(l_aName))) << i;
        // Compares the seven characters of the common start and leaves the rest of the name open.
        EXPECT_EQ(std::strncmp(l_aName, "gui_mp_", 7), 0) << i;
    }
    EXPECT_FALSE(CQDCMouseCursor::GetSystemImageName(0, l_aName, sizeof(l_aName)));
    EXPECT_FALSE(CQDCMouseCursor::GetSystemImageName(93, l_aName, sizeof(l_aName)));
    ASSERT_TRUE(CQDCMouseCursor::GetSystemImageName(62, l_aName, sizeof(l_aName)));
    EXPECT_STREQ(l_aName, "gui_mp_arrun03");
    EXPECT_STREQ(CQDCMouseCursor::GetTextureName(39), "gui_mp_noactionu");
    EXPECT_STREQ(CQDCMouseCursor::GetTextureName(75), "gui_mp_arwalk00");
}

}  // namespace
}  // namespace qdv::test
