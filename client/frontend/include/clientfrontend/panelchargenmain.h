// CPanelCharGenMain ("CG_MAIN"): character generation as the front end opens it for a new or a
// customised character. The steps of generation come with their own part of the game; until then
// the panel holds what it is opened with (the game-master flag, the mode, the statistics a
// customised character brings) and answers only "back" (2): its Cancel button and Escape close it
// with 2, and its owner shows the character selection again. It deletes itself when it closes;
// the client app remembers it while it is open (SetCharGenPanel) and deletes it when the front
// end is cleared (DeleteCharGenPanel).
#pragma once

#include <cstdint>

#include "client/qdccreaturestats.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelCharGenMain final : public CPanelTop {
public:
    static constexpr uint32_t kResultBack = 2;
    static constexpr int32_t kModeNew = 0;
    static constexpr int32_t kModeCustomize = 1;
    static constexpr uint32_t kNoObject = 0x7f000000;

    explicit CPanelCharGenMain(int32_t a_bDungeonMaster);
    // Forgets the client app's link to it.
    ~CPanelCharGenMain() override;

    void OnModelLoaded() override;
    int OnEscape() override;
    void OnBack();
    // The statistics were replaced (a customised character's file): the panel shows them anew.
    void RefreshFromCreature() { ++m_nRefreshes; }

    int32_t m_bDungeonMaster = 0;
    int32_t m_nMode = kModeNew;
    uint32_t m_oidCreature = kNoObject;
    CQDCCreatureStats m_stats;
    int32_t m_nRefreshes = 0;
    CGuiLayoutTextButton m_backButton;
};
