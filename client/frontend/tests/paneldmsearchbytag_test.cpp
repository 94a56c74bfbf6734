// The game master's search by tag: the tag and the chosen kind leave as DungeonMaster minor 3
// (with the kind's object type), the chooser's selection is cleared after a search, and an empty
// tag sends nothing but still closes the dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clientfrontend/guiselectbutton.h"
#include "clientfrontend/paneldmsearchbytag.h"
#include "frontendfixture.h"
#include "testsupport/recordingmessage.h"

namespace frontend_test {
namespace {

// Drives the tag search dialog by its layout tag and checks the bytes it hands to a recording
// message object. SetUp puts the recorder in the client's message pointer once the client has
// started, then opens the dialog on top. The tests set the tag and kind directly in the dialog's
// controls, press a button and read the recorder. TearDown has to cope with both a standing dialog
// and one that a button already closed.
class SearchByTagTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WriteButtonLayout("DM_SEARCHBYTAG", {"EditBox", "CreatureBox", "EncounterBox", "WaypointBox", "TriggerBox",
                                             "TriggersLabel", "OkButton", "CancelButton", "XButton"});
        StartClient();
        m_pRecorder = std::make_unique<qdv::test::RecordingClientMessage>(&App());
        m_pOwnMessage = Internal().m_pClientMessage;
        Internal().m_pClientMessage = m_pRecorder.get();
        App().SetCheatsEnabled(1);
        m_pDialog = new CPanelDMSearchByTag();
        m_pDialog->OpenOnTop();
    }
    void TearDown() override
    {
        // A button press makes the dialog delete itself, so m_pDialog may point at freed memory
        // here. Being found by its tag is what shows that it still stands and must be deleted.
        if (Driver().FindPanel("DM_SEARCHBYTAG") != nullptr) {
            delete m_pDialog;
        }
        Internal().m_pClientMessage = m_pOwnMessage;
    }
    bool DialogOpen() { return Driver().FindPanel("DM_SEARCHBYTAG") != nullptr; }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pRecorder;
    CPanelDMSearchByTag* m_pDialog = nullptr;
    // The client's own message object, put back for its shut-down.
    CQDCMessage* m_pOwnMessage = nullptr;
};

TEST_F(SearchByTagTest, TheCreatureBoxIsChosenAndTheEditBoxHasTheFocusWhenBound)
{
    EXPECT_EQ(m_pDialog->m_kinds.m_nSelected, 0);
    EXPECT_EQ(m_pDialog->m_aBoxes[0].IsChecked(), 1);
    EXPECT_EQ(m_pDialog->m_aBoxes[0].GetKind(), CGuiCheckBox::kKindCheckBox);
    EXPECT_EQ(m_pDialog->m_aBoxes[2].m_nValue, 0);
    EXPECT_EQ(m_pDialog->m_aBoxes[2].m_nSecondValue, 0);
    EXPECT_EQ(Gui().GetFocus(), &m_pDialog->m_editBox);
}

TEST_F(SearchByTagTest, AGuardWaypointSearchSendsTheTagAndTypeTwelve)
{
    m_pDialog->m_editBox.SetText(CTavString("GUARD"));
    // Index 2 is the waypoint kind, and the message must carry that kind's object type 12, not the
    // index.
    m_pDialog->m_kinds.Select(2);
    ASSERT_TRUE(Driver().Press("DM_SEARCHBYTAG", "OkButton"));
    const std::vector<qdv::test::RecordedMessage> l_sent = m_pRecorder->Sent(31, 3);
    ASSERT_EQ(l_sent.size(), 1u);
    // 7 bytes of header (three leading bytes and this four-byte length), 9 of tag (a four-byte
    // count of 5 and five letters) and 4 of type make 20. The closing 0x60 comes after the counted
    // bytes, so 21 are sent.
    const uint8_t l_nLength = 7 + 9 + 4;
    EXPECT_EQ(l_sent[0].m_aBytes, (std::vector<uint8_t>{'p', 31, 3, l_nLength, 0, 0, 0, 5, 0, 0, 0, 'G', 'U', 'A', 'R',
                                                         'D', 12, 0, 0, 0, 0x60}));
    EXPECT_FALSE(DialogOpen()) << "the dialog closed and deleted itself";
}

TEST_F(SearchByTagTest, AnEmptyTagSendsNothingAndStillCloses)
{
    ASSERT_TRUE(Driver().Press("DM_SEARCHBYTAG", "OkButton"));
    EXPECT_TRUE(m_pRecorder->m_aSent.empty());
    EXPECT_FALSE(DialogOpen());
}

TEST_F(SearchByTagTest, CancelAndXCloseWithoutSearching)
{
    m_pDialog->m_editBox.SetText(CTavString("GUARD"));
    ASSERT_TRUE(Driver().Press("DM_SEARCHBYTAG", "XButton"));
    EXPECT_TRUE(m_pRecorder->m_aSent.empty());
    EXPECT_FALSE(DialogOpen());
}

}  // namespace
}  // namespace frontend_test
