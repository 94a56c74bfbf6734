// The server list filters. One flag word and a module name, held by the online services, decide
// which servers of the online listing reach the internet page:
//
//   0x1   hide servers asking for a player password        "ServerList Hide Passworded"
//   0x2   hide servers without local-vault characters      "ServerList Hide Server Vault"
//   0x4   hide servers with local-vault characters         "ServerList Hide Local Vault"
//   0x8   hide empty servers                               "ServerList HideEmptyServers"
//   0x10  hide full servers                                "ServerList HideFullServers"
//   0x20  ping filter on, with one limit of 0x40 (50), 0x80 (100), 0x100 (250), 0x200 (500)
//                                                          "ServerList PingFilter"
//   0x400 only servers of this module name (whole name, any case)
//                                                          "ServerList ModuleNameFilter"
//
// ReadFilters turns the [Profile] keys into the word when a browser opens (the two vault bits
// never both); CPanelServerFilter ("SERVERLIST_FILT") edits the ping, population and module
// filters: OK saves the keys and applies the word, keeping the internet page's quick filters
// (0x1, 0x2, 0x4); Cancel and the close box change nothing.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CQDOnlineServices;

class CPanelServerFilter : public CPanelCentered {
public:
    static constexpr const char* kLayout = "SERVERLIST_FILT";
    static constexpr int32_t kPingChoices = 4;
    static constexpr int32_t kPingLimits[kPingChoices] = {50, 100, 250, 500};
    static constexpr uint32_t kPingBits[kPingChoices] = {0x40, 0x80, 0x100, 0x200};
    static constexpr const char* kPingTags[kPingChoices] = {"Ping50Box", "Ping100Box", "Ping250Box", "Ping500Box"};
    static constexpr uint32_t kQuickBits = 0x1 | 0x2 | 0x4;
    static constexpr uint32_t kPingOn = 0x20;
    static constexpr uint32_t kHideEmpty = 0x8;
    static constexpr uint32_t kHideFull = 0x10;
    static constexpr uint32_t kModuleName = 0x400;

    // The flag word and module name of the [Profile] keys.
    static uint32_t ReadFilterWord(CTavString& r_sModule);
    // The same handed to the online services (the browser calls it when it is created).
    static void ReadFilters(CQDOnlineServices& r_services);

    CPanelServerFilter();

    void OnModelLoaded() override;
    int OnEscape() override;

    void Load();
    void OnOk();
    void OnCancel();
    void OnPingBox(int32_t a_bChecked);
    int OnPingChoice(int32_t a_nIndex);
    void Save();
    void Apply();

    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiButton m_closeButton;
    CGuiSelectButton m_aPingBoxes[kPingChoices];
    CGuiTabGroup m_pingGroup;
    CGuiCheckBox m_pingBox;
    CGuiCheckBox m_peopleBox;
    CGuiCheckBox m_notFullBox;
    CGuiEditBox m_moduleBox{1};
    // Whether the four ping choices take clicks.
    int32_t m_bPingChoicesEnabled = 1;

private:
    void CloseAndDelete();
};
