// CPanelNewGame ("PRE_NEWGAME", "PRE_NEWGAMEM" when hosting): the chapters of the chosen campaign,
// each unlocked by the chapter level the player has reached. A chapter asks for the character type,
// then the in-process server is made, the client connects to it (at once in single player, through
// the connect panel to "127.0.0.1" when hosting) and asks it to load and run the chapter's module;
// character selection follows. The panel waits hidden while the question and the connect panel are
// up and shows again, its chapter code cleared, when they are cancelled or fail.
//
// In multiplayer mode the server-options panel stands beside it as its companion: owned, saved
// when a chapter goes on or on Cancel, deleted once.
#pragma once

#include <cstdint>
#include <string>

#include "clientfrontend/panelcharactertype.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelOptionsServer;

class CPanelNewGame final : public CPanel {
public:
    enum EButton : int32_t { kPrelude = 0, kChapter1, kChapter2, kChapter3, kChapter4, kOther, kCancel, kButtons };
    static constexpr const char* kButtonTags[kButtons] = {"PreludeButton",  "Chapter1Button", "Chapter2Button",
                                                          "Chapter3Button", "Chapter4Button", "OtherButton",
                                                          "CancelButton"};
    enum EState : int32_t { kHidden = 0, kDisabled, kEnabled };
    static constexpr int32_t kCampaigns = 3;
    static constexpr uint32_t kNoChapter = 0xffffffffu;
    static constexpr uint32_t kStrRefPreludeCaption = 67705;
    static constexpr uint32_t kStrRefWait = 66224;
    static constexpr int32_t kWaitMode = 1;
    static constexpr uint32_t kResultCreateNew = 69;
    static constexpr uint32_t kResultCancel = 2;
    static constexpr uint32_t kResultConnected = 3;
    static constexpr const char* kHostAddress = "127.0.0.1";

    CPanelNewGame();
    // The companion goes with the panel, unsaved.
    ~CPanelNewGame() override;

    void OnModelLoaded() override;
    // Every opening: the chapter levels and the chapter buttons for the current campaign.
    void Refresh() override;
    // The cancel slot: as Cancel.
    int OnEscape() override;

    // The chapter code a button of the campaign starts; kNoChapter where it starts none.
    static uint32_t ChapterCode(int32_t a_nCampaign, int32_t a_nButton);
    // The module a chapter code loads; null for a code that is no chapter.
    static const char* ChapterModule(uint32_t a_nCode);
    // How a chapter button of the campaign shows at the chapter level reached.
    static EState ChapterState(int32_t a_nCampaign, int32_t a_nButton, int32_t a_nLevel);
    // The caption STRREF of a chapter button of an expansion; 0 keeps the layout's.
    static uint32_t ChapterCaption(int32_t a_nCampaign, int32_t a_nButton);
    // The load request of the chapter code and the run request, as the admin channel sends them
    // after its direction letter; empty for a code that is no chapter.
    static std::string LoadRequest(uint32_t a_nCode);
    static constexpr const char* kRunRequest = "Module.Run";

    void OnChapterButton(int32_t a_nButton);
    void OnPrelude() { OnChapterButton(kPrelude); }
    void OnChapter1() { OnChapterButton(kChapter1); }
    void OnChapter2() { OnChapterButton(kChapter2); }
    void OnChapter3() { OnChapterButton(kChapter3); }
    void OnChapter4() { OnChapterButton(kChapter4); }
    void OnChapterChosen();
    void OnCharacterTypeChosen(uint32_t a_nResult);
    void StartChapter();
    void OnConnected(uint32_t a_nResult);
    void OnCancel();

    CPanelOptionsServer* m_pCompanion = nullptr;
    CGuiLayoutTextButton m_aButtons[kButtons];
    uint32_t m_nChapterCode = 0;
    int32_t m_bMultiplayer = 0;
    uint32_t m_nCharacterType = 0;

private:
    void ShowAgain();
    void SetChapterButtons();
    void CloseAndDelete();
    int32_t m_bStarting = 0;
    // The question or the connect panel while one is up.
    CPanelChildLink m_child;
};
