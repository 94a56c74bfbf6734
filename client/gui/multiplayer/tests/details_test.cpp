// The server details on the demo installation, over a server list page whose rows the test adds:
// the values split from the row texts, the build with its expansion marks and its warning colour,
// Next and Previous, the password prompt and the connection by browse record.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverdetails.h"
#include "clientmultiplayer/serverlist.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/multiplayerfixture.h"

namespace details_test {

using qdv::test::MultiplayerTest;

// A page that reads its connection target from the selected row, as the browser's pages and the
// LAN list define it.
class RowPage : public CPanelServerListPage {
public:
    // RowPage keeps no copy of its target. Each getter looks the selected row up again, so a later
    // SelectRow() or ClearRows() counts at once. Where GetRow() finds no row, the three fall back
    // to an empty host, port 0 and record index -1.
    CTavString GetSelectedAddress() override
    {
        const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
        return l_pRow != nullptr ? l_pRow->m_sHost : CTavString();
    }
    int32_t GetSelectedPort() override
    {
        const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
        return l_pRow != nullptr ? l_pRow->m_nPort : 0;
    }
    // The fallback -1 is also the index of a row that gave no answer, so both cases read as a row
    // without a record.
    int32_t GetSelectedRecordIndex() override
    {
        const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
        return l_pRow != nullptr ? l_pRow->m_nRecordIndex : -1;
    }
};

// The fixture owns the page, but holds the panel by a raw pointer, because the panel can end by
// itself while a test runs. m_detailsAlive follows the panel's life object and tells whether
// m_pDetails may still be used.
class DetailsTest : public MultiplayerTest {
protected:
    // The panel goes first because it was given a pointer to the page, and the page goes before
    // the base fixture is torn down. A panel that has already closed itself must be skipped here,
    // or it would be deleted twice.
    void TearDown() override
    {
        if (m_detailsAlive.Get() != nullptr) {
            delete m_pDetails;
        }
        m_pPage.reset();
        MultiplayerTest::TearDown();
    }
    // The page is made on first use, which in these tests comes after Start(). After
    // m_pPage.reset() the next call makes a new page without rows, so row numbers start at 0
    // again.
    CPanelServerListPage& Page()
    {
        if (m_pPage == nullptr) {
            m_pPage = std::make_unique<RowPage>();
        }
        return *m_pPage;
    }
    // A row of the online listing.
    void AddListed(uint32_t a_nHandle, const std::string& a_sName, const std::string& a_sBuild,
                   uint32_t a_nExpansions = 0, int32_t a_bPassword = 0)
    {
        // The tests rely on these fixed values: 7 of 32 players, levels 1 to 40, ping 25 and port
        // 5121. The welcome text is wrapped in a colour token with three raw bytes, so that the
        // panel has something to strip from the description.
        Page().AddInternetRow(a_nHandle, CTavString(a_sName.c_str()), CTavString("Demo"), 7, 32, 1, 40,
                              CTavString("Party"), 25, a_bPassword, CTavString("10.0.0.5"), 5121, 1, 0,
                              CTavString(a_sBuild.c_str()), CTavString("<c\x01\x02\x03>Welcome</c>"), 0, 1, 0, 1,
                              a_nExpansions, 0);
    }
    // The row must be selected before this call, as the panel shows the page's selection. The life
    // pointer is set before the panel opens, so it covers the whole time on screen. A second call
    // overwrites m_pDetails without deleting the earlier panel, which must be gone by then.
    CPanelServerDetails& OpenDetails(int32_t a_nMode = CPanelServerDetails::kModeBrowser)
    {
        m_pDetails = new CPanelServerDetails(&Page(), a_nMode);
        m_detailsAlive.Assign(&m_pDetails->m_life);
        return OpenRecorded(m_pDetails);
    }
    bool DetailsAlive() const { return m_detailsAlive.Get() != nullptr; }
    std::string Value(int32_t a_nValue) const { return m_pDetails->ValueText(a_nValue).CStr(); }
    // The colour is read from the first colour entry of the version text. Comparing floats exactly
    // works here because 1.0 and 0.0 have exact representations.
    bool VersionIsRed() const
    {
        const LumTextColor& r_colour =
            m_pDetails->m_aValues[CPanelServerDetails::kVersion].m_text.GetString()->GetColorEntry(0);
        return r_colour.r == 1.0f && r_colour.g == 0.0f && r_colour.b == 0.0f;
    }
    // A row with this text has the same build as the client, so the build gives no reason to
    // refuse the connection.
    std::string OwnBuild() const { return std::to_string(m_pDriver->App().GetBuildNumber()); }

    std::unique_ptr<CPanelServerListPage> m_pPage;
    CPanelServerDetails* m_pDetails = nullptr;
    SafePointer<CGuiObjectLife> m_detailsAlive;
};

TEST_F(DetailsTest, ValuesComeFromTheSelectedRowWithPlayersAndLevelsSplit)
{
    Start();
    AddListed(11, "Keep", OwnBuild());
    Page().SelectRow(0);
    OpenDetails();
    ASSERT_TRUE(IsOnTop("SRV_SRVDETAILS"));
    EXPECT_EQ(Value(CPanelServerDetails::kServerName), "Keep");
    EXPECT_EQ(Value(CPanelServerDetails::kModule), "Demo");
    EXPECT_EQ(Value(CPanelServerDetails::kNumPlayers), "7");
    EXPECT_EQ(Value(CPanelServerDetails::kMaxPlayers), "32");
    EXPECT_EQ(Value(CPanelServerDetails::kMinLevel), "1");
    EXPECT_EQ(Value(CPanelServerDetails::kMaxLevel), "40");
    EXPECT_EQ(Value(CPanelServerDetails::kAddress), "10.0.0.5:5121");
    EXPECT_EQ(Value(CPanelServerDetails::kPing), "25");
    EXPECT_EQ(Value(CPanelServerDetails::kPvp), "Party");
    EXPECT_EQ(m_pDetails->m_aSwitches[CPanelServerDetails::kOneParty].IsChecked(), 1);
    EXPECT_EQ(m_pDetails->m_aSwitches[CPanelServerDetails::kLegal].IsChecked(), 1);
    EXPECT_EQ(m_pDetails->m_aSwitches[CPanelServerDetails::kPassword].IsChecked(), 0);
    EXPECT_EQ(m_pDetails->m_aSwitches[CPanelServerDetails::kPause].IsEnabled(), 0);
    // The description carries the row's text without its colour tokens.
    const std::string l_sDescription = m_pDetails->m_description.GetText().CStr();
    EXPECT_NE(l_sDescription.find("Welcome"), std::string::npos) << l_sDescription;
    EXPECT_EQ(l_sDescription.find("<c"), std::string::npos) << l_sDescription;
    EXPECT_TRUE(m_pDetails->m_aValues[CPanelServerDetails::kServerName].IsReadOnly());
}

// The build offset is added to the client's own build number. The two expansion fields are bit
// masks, one for the listed server and one for the client: bit 0 stands for XP1, bit 1 for XP2 and
// so on, so 5 (1 + 4) gives " + XP1 + XP3". Red and joinable are separate results, since a higher
// build warns and can still be joined.
struct VersionCase {
    // The name also becomes the suffix of the generated test name, so it must be unique and made
    // of letters and digits.
    const char* m_pName;
    int32_t m_nBuildOffset;
    uint32_t m_nExpansions;
    uint32_t m_nInstalled;
    const char* m_pMarks;
    bool m_bRed;
    bool m_bJoinable;
};

// GoogleTest finds this overload through the namespace of VersionCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const VersionCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// DetailsTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class DetailsVersionTest : public DetailsTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DetailsVersionTest, TheBuildShowsItsExpansionsAndWarnsInRed)
{
    const VersionCase& r_case = GetParam();
    Start();
    // The installed expansions are set before the panel opens, because its version text, colour
    // and Connect button are checked against them.
    SetExpansions(r_case.m_nInstalled);
    // The sum is made in 64 bits, so the offset cannot overflow it. With a client build of 8109,
    // an offset of 1 lists the server as "8110", and the same string is the start of the expected
    // version text.
    const std::string l_sBuild = std::to_string(static_cast<int64_t>(App().GetBuildNumber()) + r_case.m_nBuildOffset);
    AddListed(3, "Far", l_sBuild, r_case.m_nExpansions);
    Page().SelectRow(0);
    OpenDetails();
    EXPECT_EQ(Value(CPanelServerDetails::kVersion), l_sBuild + r_case.m_pMarks);
    EXPECT_EQ(VersionIsRed(), r_case.m_bRed);
    EXPECT_EQ(m_pDetails->m_connectButton.IsEnabled(), r_case.m_bJoinable ? 1 : 0);
    // Connect does nothing for a server that cannot be joined.
    m_pDetails->OnConnect();
    EXPECT_EQ(IsOnTop("SERVER_CONNECT"), r_case.m_bJoinable);
    if (r_case.m_bJoinable) {
        EXPECT_EQ(Driver().FindPanel("SERVER_CONNECT") != nullptr, true);
    }
}

// Traced through the masks: 5 against installed 7 leaves nothing missing, while 5 against 3 leaves
// bit 4, the third expansion, so the text turns red and Connect is disabled. The marks show what
// the server uses, not what the client has, so they are the same in both cases.
INSTANTIATE_TEST_SUITE_P(
    Builds, DetailsVersionTest,
    ::testing::Values(VersionCase{"SameBuildFirstAndThirdExpansion", 0, 5, 7, " + XP1 + XP3", false, true},
                      VersionCase{"ThirdExpansionMissing", 0, 5, 3, " + XP1 + XP3", true, false},
                      VersionCase{"HigherBuildJoinable", 1, 0, 0, "", true, true},
                      VersionCase{"AllFourMarks", 0, 15, 15, " + XP1 + XP2 + XP3 + XP4", false, true}),
    [](const ::testing::TestParamInfo<VersionCase>& a_info) { return std::string(a_info.param.m_pName); });

// BuildNumber() is static and needs no running client, hence no fixture. Leading blanks are
// skipped, reading stops at the first character that is no digit, and a text without a number
// gives 0. The last value must give 0 as well, neither the 32-bit maximum nor 1215752191, which is
// what remains if the upper bits are cut off.
TEST(DetailsBuildNumberTest, ReadsThirtyTwoBitDecimalsWithoutTheLocale)
{
    EXPECT_EQ(CPanelServerDetails::BuildNumber(CTavString("8109")), 8109);
    EXPECT_EQ(CPanelServerDetails::BuildNumber(CTavString(" 42abc")), 42);
    EXPECT_EQ(CPanelServerDetails::BuildNumber(CTavString("")), 0);
    EXPECT_EQ(CPanelServerDetails::BuildNumber(CTavString("x")), 0);
    // Beyond 32 bits the text is no build number.
    EXPECT_EQ(CPanelServerDetails::BuildNumber(CTavString("99999999999")), 0);
}

// Three rows are needed to tell the directions apart, since with two, Next and Previous would
// reach the same row. The path is 2, then 0 by Next, then 2 and 1 by Previous.
TEST_F(DetailsTest, NextAndPreviousStepThroughTheRowsAndWrapAround)
{
    Start();
    AddListed(1, "Alpha", OwnBuild());
    AddListed(2, "Beta", OwnBuild());
    AddListed(3, "Gamma", OwnBuild());
    Page().SelectRow(2);
    OpenDetails();
    EXPECT_EQ(Value(CPanelServerDetails::kServerName), "Gamma");
    // Next on the last row shows the first.
    m_pDetails->OnNext();
    EXPECT_EQ(Value(CPanelServerDetails::kServerName), "Alpha");
    m_pDetails->OnPrevious();
    EXPECT_EQ(Value(CPanelServerDetails::kServerName), "Gamma");
    m_pDetails->OnPrevious();
    EXPECT_EQ(Value(CPanelServerDetails::kServerName), "Beta");
}

TEST_F(DetailsTest, TheOwnerLosingItsRowsClosesThePanelAtTheNextRefresh)
{
    Start();
    AddListed(1, "Alpha", OwnBuild());
    Page().SelectRow(0);
    OpenDetails(CPanelServerDetails::kModeLan);
    Page().ClearRows();
    // Clearing the rows does not close the panel at once; it notices the loss at its own refresh,
    // so frames have to run first. It then closes with result 0 and deletes itself, which is why
    // TearDown() checks the life pointer.
    Driver().Run(1.2);
    EXPECT_FALSE(DetailsAlive());
    EXPECT_EQ(m_results, (std::vector<uint32_t>{0}));
}

TEST_F(DetailsTest, ARowWithoutAnswerShowsNoReplyAndNoSwitches)
{
    Start();
    // A browse row that stopped answering: its record index is -1.
    Page().AddQueryRow(4, CTavString("Hall"), CTavString("10.0.0.9"), CTavString("Demo"), 1, 4, 1, 5,
                       CTavString("None"), 12, 1, 5121, 1, 1, CTavString(), CTavString(), 0, 1, 1, 1, 0);
    // The 4 is the handle given to AddQueryRow(), not a row number; the row itself is at index 0.
    // It is marked before the panel opens, so the panel never shows the answered state.
    Page().MarkNoReply(4);
    Page().SelectRow(0);
    OpenDetails();
    // The gender is state of the shared text table. Setting it before the fetch keeps the expected
    // text independent of the value left there.
    g_pTlkTable->m_nGender = 0;
    EXPECT_EQ(Value(CPanelServerDetails::kServerName), g_pTlkTable->FetchText(CPanelServerDetails::kTextNoReply).CStr());
    EXPECT_EQ(Value(CPanelServerDetails::kModule), "");
    EXPECT_EQ(Value(CPanelServerDetails::kAddress), "10.0.0.9:5121");
    for (const CGuiCheckBox& r_switch : m_pDetails->m_aSwitches) {
        EXPECT_EQ(r_switch.IsChecked(), 0);
    }
    // Nothing to connect to.
    m_pDetails->OnConnect();
    EXPECT_TRUE(IsOnTop("SRV_SRVDETAILS"));
}

TEST_F(DetailsTest, APasswordServerAndAGameMastersClientAskForThePasswordFirst)
{
    Start();
    // Each pass has exactly one reason for the prompt: first a server with a password and a
    // player's client, then a server without one and a game master's client.
    for (const bool l_bGameMaster : {false, true}) {
        SCOPED_TRACE(l_bGameMaster ? "game master" : "password server");
        App().SetDungeonMasterClient(l_bGameMaster ? 1 : 0);
        // The panel of the previous pass is deleted by now, so nothing uses the old page. The new
        // page starts empty, which makes this pass's row number 0.
        m_pPage.reset();
        AddListed(8, "Vault", OwnBuild(), 0, l_bGameMaster ? 0 : 1);
        Page().SelectRow(0);
        OpenDetails();
        m_pDetails->OnConnect();
        ASSERT_TRUE(IsOnTop("PLAYERPASSWORD"));
        // Cancel empties the password and connects to nothing.
        ASSERT_NE(m_pDetails->m_pPasswordPrompt, nullptr);
        m_pDetails->m_pPasswordPrompt->OnCancel();
        EXPECT_TRUE(IsOnTop("SRV_SRVDETAILS"));
        EXPECT_TRUE(m_pDetails->m_sPassword.IsEmpty());
        // OK connects with the typed password, to the listed address.
        m_pDetails->OnConnect();
        // The cancelled prompt has deleted itself, so this second connect must have opened a new
        // one.
        ASSERT_NE(m_pDetails->m_pPasswordPrompt, nullptr);
        m_pDetails->m_pPasswordPrompt->m_passwordBox.SetText(CTavString("sesame"));
        m_pDetails->m_pPasswordPrompt->OnOk();
        ASSERT_TRUE(IsOnTop("SERVER_CONNECT"));
        auto* l_pConnect = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
        EXPECT_EQ(std::string(l_pConnect->m_sPassword.CStr()), "sesame");
        EXPECT_EQ(std::string(l_pConnect->m_sAddress.CStr()), "10.0.0.5");
        EXPECT_EQ(l_pConnect->m_nPort, 5121);
        l_pConnect->OnCancel();
        // A failed connection leaves the panel open.
        EXPECT_TRUE(DetailsAlive());
        // The cancelled connection left the panel open, and the next OpenDetails() would overwrite
        // the only pointer to it.
        delete m_pDetails;
        Driver().Run(0.1);
    }
    App().SetDungeonMasterClient(0);
}

TEST_F(DetailsTest, ABrowseRowConnectsByItsRecordAndAJoinEndsTheLanList)
{
    Start();
    // The LAN list is a page of its own; here a page whose rows are browse records.
    auto* l_pOwner = new RowPage();
    SafePointer<CGuiObjectLife> l_ownerAlive(&l_pOwner->m_life);
    l_pOwner->AddQueryRow(6, CTavString("Hall"), CTavString("10.0.0.9"), CTavString("Demo"), 1, 4, 1, 5,
                          CTavString("None"), 12, 0, 5130, 0, 0, CTavString(), CTavString(), 0, 0, 0, 1, 0);
    l_pOwner->SelectRow(0);
    l_pOwner->OpenOnTop();
    // The steps of OpenDetails() are repeated by hand, since that helper always passes Page() as
    // the owner.
    m_pDetails = new CPanelServerDetails(l_pOwner, CPanelServerDetails::kModeLan);
    m_detailsAlive.Assign(&m_pDetails->m_life);
    OpenRecorded(m_pDetails);
    m_pDetails->OnConnect();
    ASSERT_TRUE(IsOnTop("SERVER_CONNECT"));
    auto* l_pConnect = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
    // By the address the record answered from.
    EXPECT_EQ(l_pConnect->m_bExistingSlot, 0);
    EXPECT_EQ(l_pConnect->m_nPort, 5130);
    EXPECT_EQ(std::string(l_pConnect->m_sAddress.CStr()), "10.0.0.9");
    // The target is stored in the owner as well as in the connect panel, and the two must agree.
    // Port 5130 differs from the 5121 of the other rows, so it can only have come from this row.
    EXPECT_EQ(std::string(l_pOwner->m_sTargetHost.CStr()), "10.0.0.9");
    EXPECT_EQ(l_pOwner->m_nTargetPort, 5130);
    // Joined: character selection with Back to the LAN list; this panel and the list end.
    l_pConnect->CloseOnTop(CPanelServerConnect::kResultConnected);
    // Closing only reports the result; the test deletes the connect panel itself, as the panel
    // would do at the end of a real join.
    delete l_pConnect;
    EXPECT_FALSE(DetailsAlive());
    EXPECT_EQ(l_ownerAlive.Get(), nullptr);
    EXPECT_EQ(App().GetPlayModuleBack(), 7);
}

}  // namespace details_test
