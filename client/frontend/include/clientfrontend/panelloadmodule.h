// CPanelLoadModule ("PRE_LOADMOD", "PRE_LOADMODM" when hosting): the modules other than the
// campaign chapters, sorted by name without regard to case, with the selected one's description.
// Load asks whether to play a new or an existing character, then starts the in-process server,
// connects to it (at once in single player, through the connect panel to "127.0.0.1" when
// hosting), asks it to load the module and hands over to character selection.
//
//   Load -> character type (hidden) -> server made -> connect -> "sModule.Load <name>"
//        -> character selection (origin 1) and the wait panel; this panel goes
//   a cancelled or failed connection: the server goes, this panel shows again as it was
//
// The client app owns the one instance (ShowLoadModulePanel, CloseLoadModulePanel). In multiplayer
// mode the server-options panel stands beside it as its companion: owned, saved when Load goes on
// and when the panel is closed, deleted once.
#pragma once

#include <cstdint>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitext.h"
#include "clientfrontend/panelcharactertype.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CPanelOptionsServer;

// One module of the list: a one-line check box whose checked state marks the selected row.
class CGuiModuleRow : public CGuiCheckBox {
public:
    static constexpr const char* kModel = "CTL_PRE_BTN_MOD";
    static constexpr float kTextScale = 0.5f;

    explicit CGuiModuleRow(const CTavString& a_sName);
    void OnModelLoaded() override;

    const CTavString& GetName() const { return m_sName; }

    CGuiText m_text;
    CTavString m_sName;
};

class CPanelLoadModule final : public CPanel {
public:
    static constexpr uint16_t kTypeModule = 2011;
    static constexpr uint16_t kTypeOfficialModule = 2062;
    static constexpr int32_t kChapterFiles = 13;
    // The campaign chapters, which the campaign panels start.
    static constexpr const char* kChapterFileNames[kChapterFiles] = {
        "prelude.qdm",      "chapter1.qdm",     "chapter1e.qdm",     "chapter2.qdm",      "chapter2e.qdm",
        "chapter3.qdm",     "chapter4.qdm",     "XP1-Chapter 1.qdm", "XP1-Interlude.qdm", "XP1-Chapter 2.qdm",
        "XP2_Chapter1.qdm", "XP2_Chapter2.qdm", "XP2_Chapter3.qdm"};
    static constexpr uint32_t kStrRefOfficialTitle = 110806;
    static constexpr uint32_t kStrRefWait = 66224;
    static constexpr int32_t kWaitMode = 1;
    static constexpr uint32_t kResultCreateNew = 69;
    static constexpr uint32_t kResultUseExisting = 70;
    static constexpr uint32_t kResultCancel = 2;
    static constexpr uint32_t kResultConnected = 3;
    static constexpr const char* kHostAddress = "127.0.0.1";

    // Takes the companion (may be null).
    CPanelLoadModule(CPanelOptionsServer* a_pCompanion, int32_t a_bOfficialOnly);
    // The companion goes with the panel, unsaved (DropCompanion saves first where it must).
    ~CPanelLoadModule() override;

    void OnModelLoaded() override;
    // Fills the list, takes the command line's module and opens the companion.
    void Refresh() override;
    int32_t Update(float a_fSeconds) override;

    void FillList();
    int ShowDescription(int32_t a_nRow);
    void Load();
    void OnCancel();
    void GetServerPassword(CTavString& r_sPassword) const;
    void OnCharacterTypeChosen(uint32_t a_nResult);
    void OnConnected(uint32_t a_nResult);
    // Saves the companion (with a_bSave) and deletes it; nothing when there is none.
    void DropCompanion(int32_t a_bSave);

    // The name of the selected row; empty when none is selected.
    CTavString GetSelectedName() const;
    int32_t GetRowCount() const { return m_moduleList.GetItemCount(); }
    // The names in row order, as the rows show them.
    const CTavArrayList<CTavString>& GetNames() const { return m_names; }
    // Whether the character-type question or the connect panel is up for this panel.
    int32_t IsStarting() const { return m_bStarting; }

    CPanelOptionsServer* m_pCompanion = nullptr;
    CGuiLabel m_title;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_loadButton;
    CGuiScrollList m_moduleList;
    CTavArrayList<CTavString> m_names;
    CGuiScrollEdit m_descriptionBox;
    uint32_t m_nCharacterType = 0;
    int32_t m_bOfficialOnly = 0;
    int32_t m_bAutoLoad = 0;
    // The name of the module whose start is under way: what the load request names.
    CTavString m_sStartingModule;

private:
    void InsertRow(const CTavString& a_sName);
    void ShowAgain();
    int32_t m_bStarting = 0;
    // The question or the connect panel while one is up.
    CPanelChildLink m_child;
};
