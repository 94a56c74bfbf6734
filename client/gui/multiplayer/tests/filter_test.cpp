// The server list filters: the flag word read from the player settings, the filter panel's load,
// OK and Cancel, and the online services' test of a listed server against the word.
#include <gtest/gtest.h>

#include <ostream>

#include "clientmultiplayer/panelserverfilter.h"
#include "loginfixture.h"
#include "platform/online.h"

namespace mplogin_test {
namespace {

// A filter panel is created with new and never deleted by the tests: OK, Cancel and Escape each
// end it. A reference from OpenFilter() is therefore dead after such a call.
class FilterTest : public LoginTest {
protected:
    CPanelServerFilter& OpenFilter()
    {
        auto* l_pPanel = new CPanelServerFilter();
        l_pPanel->OpenOnTop();
        return *l_pPanel;
    }
    // The panel is found by its resource name, so a null result shows that it has closed and is no
    // longer registered.
    CPanelServerFilter* FilterPanel() { return Panel<CPanelServerFilter>("SERVERLIST_FILT"); }
};

TEST_F(FilterTest, TheWordComesFromTheProfileKeys)
{
    struct Case {
        const char* name;
        const char* keys;
        uint32_t word;
        const char* module;
    };
    // The expected words show the rules: hiding both vaults gives only 0x4, the local one; a ping
    // of 100 gives the switch 0x20 plus the limit bit 0x80; 75 is no known limit and sets neither.
    // A key value of 2 counts as set, so empty and full together give 0x8 | 0x10 = 0x18.
    const Case l_cases[] = {
        {"nothing set", "", 0, ""},
        {"both vault keys give only the local one", "ServerList Hide Local Vault=1\nServerList Hide Server Vault=1\n",
         0x4, ""},
        {"the server vault key alone", "ServerList Hide Local Vault=0\nServerList Hide Server Vault=1\n", 0x2, ""},
        {"passworded", "ServerList Hide Passworded=1\n", 0x1, ""},
        {"a ping that is no limit", "ServerList PingFilter=75\n", 0, ""},
        {"ping 100", "ServerList PingFilter=100\n", 0x20 | 0x80, ""},
        {"ping 500", "ServerList PingFilter=500\n", 0x20 | 0x200, ""},
        {"empty and full", "ServerList HideEmptyServers=1\nServerList HideFullServers=2\n", 0x18, ""},
        {"module name", "ServerList ModuleNameFilter=Old Town\n", 0x400, "Old Town"},
    };
    Start();
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // The settings file is written anew for each case, so no key of the case before carries
        // over.
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", std::string("[Profile]\n") + l_case.keys));
        // The preset text proves that the name is overwritten even when the profile has no module
        // key and the result is empty.
        CTavString l_sModule("stale");
        EXPECT_EQ(CPanelServerFilter::ReadFilterWord(l_sModule), l_case.word);
        EXPECT_STREQ(l_sModule.CStr(), l_case.module);
        CPanelServerFilter::ReadFilters(Services());
        CTavString l_sHeld;
        EXPECT_EQ(Services().GetServerFilter(&l_sHeld), l_case.word);
        EXPECT_STREQ(l_sHeld.CStr(), l_case.module);
    }
}

TEST_F(FilterTest, ThePanelLoadsTheLimitAndAnyOtherValueTurnsThePingFilterOff)
{
    struct Case {
        const char* value;
        int32_t checked;
        int32_t choice;
    };
    Start();
    // The choice is an index into the limits: 50 is 0, 100 is 1 and 250 is 2. An unknown or empty
    // value also leaves index 0, so the index means something only while the ping box is checked.
    for (const Case& l_case : {Case{"75", 0, 0}, Case{"", 0, 0}, Case{"250", 1, 2}, Case{"50", 1, 0}}) {
        SCOPED_TRACE(l_case.value);
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", std::string("[Profile]\nServerList PingFilter=") +
                                                             l_case.value + "\nServerList HideFullServers=1\n"));
        // The panel takes its values from the profile when it opens, so the file must be written
        // first and each value needs a new panel.
        CPanelServerFilter& r_panel = OpenFilter();
        EXPECT_EQ(r_panel.m_pingBox.IsChecked(), l_case.checked);
        EXPECT_EQ(r_panel.m_bPingChoicesEnabled, l_case.checked);
        EXPECT_EQ(r_panel.m_pingGroup.m_nSelected, l_case.choice);
        EXPECT_EQ(r_panel.m_notFullBox.IsChecked(), 1);
        EXPECT_EQ(r_panel.m_peopleBox.IsChecked(), 0);
        r_panel.OnPingBox(1);
        EXPECT_EQ(r_panel.m_bPingChoicesEnabled, 1);
        r_panel.OnCancel();
        EXPECT_EQ(FilterPanel(), nullptr);
    }
}

TEST_F(FilterTest, OkSavesAndAppliesKeepingTheQuickFiltersAndCancelChangesNothing)
{
    Start("[Profile]\nServerList PingFilter=50\nServerList ModuleNameFilter=Keep\n");
    const CTavString l_sOld("Keep");
    // 0x1 and 0x4 are the quick filters, which this panel has no boxes for; it must carry them
    // over from the services when it saves. 0x400 marks the module name.
    Services().SetServerFilter(0x1 | 0x4 | 0x400, &l_sOld);

    CPanelServerFilter& r_cancelled = OpenFilter();
    r_cancelled.m_peopleBox.SetChecked(1);
    r_cancelled.m_moduleBox.SetText("");
    EXPECT_EQ(r_cancelled.OnEscape(), 1);
    EXPECT_EQ(PlayerValue("ServerList HideEmptyServers"), "<missing>");
    EXPECT_EQ(PlayerValue("ServerList ModuleNameFilter"), "Keep");
    EXPECT_EQ(Services().GetServerFilter(nullptr), 0x1u | 0x4u | 0x400u);

    // A new panel loads "Keep" again, so nothing of the cancelled edit was held back.
    CPanelServerFilter& r_panel = OpenFilter();
    EXPECT_STREQ(r_panel.m_moduleBox.GetText().CStr(), "Keep");
    r_panel.m_peopleBox.SetChecked(1);
    r_panel.m_pingGroup.Select(1);
    r_panel.m_moduleBox.SetText("");
    r_panel.OnOk();
    EXPECT_EQ(FilterPanel(), nullptr);
    EXPECT_EQ(PlayerValue("ServerList PingFilter"), "100");
    EXPECT_EQ(PlayerValue("ServerList HideEmptyServers"), "1");
    EXPECT_EQ(PlayerValue("ServerList HideFullServers"), "0");
    EXPECT_EQ(PlayerValue("ServerList ModuleNameFilter"), "");
    // From 0x405 the empty module name removes 0x400, limit 100 adds 0x20 | 0x80 and the people
    // box adds 0x8, which makes 0xAD.
    EXPECT_EQ(Services().GetServerFilter(nullptr), 0x1u | 0x4u | 0x20u | 0x80u | 0x8u) << "no module bit";

    // Without the ping box the choice's bit stays, but the filter is off.
    CPanelServerFilter& r_off = OpenFilter();
    r_off.m_pingBox.SetChecked(0);
    r_off.OnPingBox(0);
    r_off.OnOk();
    EXPECT_EQ(PlayerValue("ServerList PingFilter"), "0");
    // The limit bit 0x80 is left from the choice of 100, while the switch 0x20 is gone. The
    // profile holds only "0", so the choice does not survive in the settings.
    EXPECT_EQ(Services().GetServerFilter(nullptr) & 0x2E0u, 0x80u);
}

// The keys are the numbered values a server reports. In the table below, 5 is the module name, 8
// the players, 10 the most players, 19 the password and 60 the vault, where 1 means local. The
// ping is a field of its own, not a key.
struct ServerCase {
    const char* name;
    uint32_t flags;
    const char* filterText;
    std::map<int, qdv::online::KeyValue> keys;
    int32_t ping;
    bool passes;
};
void PrintTo(const ServerCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

// The first member tells a text from a number; the part that is not used stays 0 or empty.
qdv::online::KeyValue Number(int32_t a_n)
{
    return {false, a_n, {}};
}
qdv::online::KeyValue Words(const char* a_p)
{
    return {true, 0, a_p};
}

class ServerFilterTableTest : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerFilterTableTest, AListedServerPassesOnlyWhatTheWordAllows)
{
    // The decision rests only on the word and the record, so the services are built without an
    // application and no client is started.
    CQDOnlineServices l_services(nullptr);
    const ServerCase& l_case = GetParam();
    const CTavString l_sText(l_case.filterText);
    l_services.SetServerFilter(l_case.flags, &l_sText);
    qdv::online::ServerRecord l_server;
    l_server.keys = l_case.keys;
    l_server.ping = l_case.ping;
    // The call needs this output argument, but its value is not part of what is tested.
    int32_t l_nNewer = 0;
    EXPECT_EQ(l_services.PassesServerFilter(l_server, l_nNewer), l_case.passes);
}

// The limits are inclusive: with 50 chosen, ping 50 passes and 51 does not. If several limit bits
// are set, the lowest decides, so 120 fails against 50 although 500 is set too. Without 0x20 a
// limit bit has no effect, and even 5000 passes. The module name must match as a whole, ignoring
// case: "Town" does not find "Old Town", but "old town" does.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerFilterTableTest,
    ::testing::Values(ServerCase{"WholeModuleNameOnly", 0x400, "Town", {{5, Words("Old Town")}}, 10, false},
                      ServerCase{"ModuleNameInAnyCase", 0x400, "old town", {{5, Words("Old Town")}}, 10, true},
                      ServerCase{"PasswordOfAnyValue", 0x1, "", {{19, Number(2)}}, 10, false},
                      ServerCase{"NoPassword", 0x1, "", {{19, Number(0)}}, 10, true},
                      ServerCase{"ServerVaultOnlyHidden", 0x2, "", {{60, Number(0)}}, 10, false},
                      ServerCase{"LocalVaultHidden", 0x4, "", {{60, Number(1)}}, 10, false},
                      ServerCase{"LocalVaultPassesTheServerVaultFilter", 0x2, "", {{60, Number(1)}}, 10, true},
                      ServerCase{"Empty", 0x8, "", {{8, Number(0)}}, 10, false},
                      ServerCase{"Full", 0x10, "", {{8, Number(6)}, {10, Number(6)}}, 10, false},
                      ServerCase{"NotFull", 0x10, "", {{8, Number(5)}, {10, Number(6)}}, 10, true},
                      ServerCase{"Ping50Exceeded", 0x20 | 0x40, "", {}, 51, false},
                      ServerCase{"Ping50Kept", 0x20 | 0x40, "", {}, 50, true},
                      ServerCase{"TheFirstLimitDecides", 0x20 | 0x40 | 0x200, "", {}, 120, false},
                      ServerCase{"ALimitWithoutTheSwitchIsOff", 0x40, "", {}, 5000, true},
                      ServerCase{"Ping500Kept", 0x20 | 0x200, "", {}, 500, true}));

}  // namespace
}  // namespace mplogin_test
