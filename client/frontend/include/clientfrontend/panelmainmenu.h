// CPanelMainMenu ("PRE_MAIN"): the first menu of the client: new game, load game, multiplayer,
// movies, options and exit. The client application owns it (ShowMainMenu makes and opens it,
// CloseMainMenu closes and deletes it).
//
// Its first frame either passes a module named on the command line on to the New action, or
// cancels every panel that was open when the menu opened (what a return from a game left behind);
// a message opened after the menu (the reason a game ended) stays for the player to read.
//
// New and Load close the menu and go on to the campaign choice or the saved games; Multiplayer
// opens the login over the menu, and a sign-in that goes on hands over to the multiplayer menu;
// Movies and Options hide the menu until their panel closes.
#pragma once

#include <cstdint>
#include <vector>

#include "clientfrontend/frontendpanels.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guitextbutton.h"
#include "lumarin/safepointer.h"

class CPanelMainMenu final : public CPanelShell {
public:
    static constexpr int32_t kButtons = 6;
    // In member order.
    static constexpr const char* kButtonTags[kButtons] = {"ExitButton",   "MultiButton", "LoadButton",
                                                          "MoviesButton", "NewButton",   "OptionsButton"};
    enum EButton : int32_t { kExit = 0, kMulti, kLoad, kMovies, kNew, kOptions };
    static constexpr const char* kFont = "fnt_galahad14";
    static constexpr uint32_t kResultLoggedIn = 1;

    // Clears the app manager's multiplayer flag.
    CPanelMainMenu();

    // Stays on the update list for one frame (see above).
    int32_t Update(float a_fSeconds) override;
    // Notes the panels open behind the new menu: what its first frame cancels.
    void OnOpened() override;
    // The binding, each time the menu opens with its layout built.
    void Refresh() override;

    void OnNew();
    void OnLoad();
    void OnMulti();
    void OnMovies();
    void OnOptions();
    void OnExit();
    // The completions of the submenus (movies, options) and of the multiplayer login.
    void OnSubmenuDone(uint32_t a_nResult);
    void OnLoginDone(uint32_t a_nResult);

    CGuiLayoutTextButton m_aButtons[kButtons];
    CGuiButton m_xp1Caption;
    CGuiButton m_xp2Caption;
    CGuiButton m_spare;
    // Frames the menu has run its first-frame step in (once per life).
    int32_t m_nFirstFrames = 0;
    // The panels that were open when the menu opened, guarded (they may die meanwhile).
    std::vector<SafePointer<CGuiObjectLife>> m_leftOver;

private:
    void Bind();
    void CancelLeftOverPanels();
};

// Posts the quit message with exit code 0: the end of a client started for one server.
void QuitProgram();
