// The in-game HUD: building and tearing down its panels, hiding and showing them, the refresh
// bits, the pause blocker and the settings it reads when it is built.
#include "clienthud/qdguiingame.h"

#include <new>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/guiportraitbutton.h"
#include "clientgui/panelpartybar.h"
#include "clientpanels/panelfloatytext.h"
#include "clientpanels/panelspeechbubble.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/paneltextbubble.h"
#include "guitoolkit/guiman.h"
#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "lumarin/shadow.h"
#include "lumarin/texture.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tavstring.h"

namespace qdguiingame_cpp {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kClientIni = ".\\qdv.ini";
constexpr int32_t kLevelUpTooltip = 68509;
constexpr int32_t kTimeStopTooltip = 68510;
constexpr int32_t kPauseTooltip = 68508;

// A panel made without throwing: null when the memory is not there.
template <class T, class... Args>
T* MakePanel(Args&&... a_args)
{
    return new (std::nothrow) T(std::forward<Args>(a_args)...);
}

CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

// The key's value; false when the file has none (an empty value counts as none).
bool ReadKey(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t& r_nValue)
{
    CTavIni* l_pIni = Ini();
    CTavString l_sValue;
    if (l_pIni == nullptr ||
        l_pIni->ReadIniEntry(l_sValue, CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey)) == 0 ||
        l_sValue.IsEmpty()) {
        return false;
    }
    r_nValue = l_sValue.AsINT();
    return true;
}

void WriteKey(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t a_nValue)
{
    if (CTavIni* l_pIni = Ini()) {
        l_pIni->WriteValue(CTavString(a_nValue), CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey));
    }
}

// The model of a shown portrait button goes; the GUI manager forgets the button first.
void DeleteButtonModel(CGuiButton& r_button)
{
    r_button.m_pParent = nullptr;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ForgetObject(&r_button);
    }
    delete r_button.m_pModel;
    r_button.m_pModel = nullptr;
}

}  // namespace qdguiingame_cpp

CQDGuiInGame::CQDGuiInGame()
{
    SetChatBufferSize(kDefaultChatCapacity);
    m_levelUpButton.m_nTooltipStrRef = qdguiingame_cpp::kLevelUpTooltip;
    m_timeStopButton.m_nTooltipStrRef = qdguiingame_cpp::kTimeStopTooltip;
    m_pauseButton.m_nTooltipStrRef = qdguiingame_cpp::kPauseTooltip;
}

CQDGuiInGame::~CQDGuiInGame()
{
    m_bTearingDownForGood = true;
    Teardown();
    // What a HUD that was never built may hold all the same.
    delete m_pDMChooser;
    m_pDMChooser = nullptr;
    delete m_pQuickBar;
    m_pQuickBar = nullptr;
    delete m_pPartyInvitation;
    m_pPartyInvitation = nullptr;
    for (uint32_t i = 0; i < m_nChatCount; ++i) {
        delete m_ppChatLines[i];
    }
    delete[] m_ppChatLines;
    if (m_pPauseBlocker != nullptr && m_pPauseBlocker->IsOpen()) {
        m_pPauseBlocker->CloseOnTop(0);
    }
}

int32_t CQDGuiInGame::ScreenWidth()
{
    const CGuiMan* l_pGui = GetGuiMan();
    return l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
}

int32_t CQDGuiInGame::ScreenHeight()
{
    const CGuiMan* l_pGui = GetGuiMan();
    return l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
}

int CQDGuiInGame::Build()
{
    using qdguiingame_cpp::MakePanel;
    if (m_bBuilt != 0) {
        return 1;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    // 1-2. The layer and the chat panels; a second call after a failure keeps what it made.
    if (m_pInGameLayer == nullptr) {
        m_pInGameLayer = CreateGuiLayer("InGame");
    }
    if (m_pMainChat == nullptr) {
        m_pMainChat.reset(MakePanel<CPanelChat>("EDIT_CHAT_MAIN", "BUT_CHAT_BAR720", 0, 134));
        if (m_pMainChat == nullptr) {
            return 0;
        }
    }
    if (m_pRightChat == nullptr) {
        m_pRightChat.reset(MakePanel<CPanelChat>("EDIT_CHAT_RIGHT", "BUT_CHAT_BAR360", 360, 134));
        if (m_pRightChat == nullptr) {
            return 0;
        }
    }
    if (m_pChatPrompt == nullptr) {
        m_pChatPrompt.reset(MakePanel<CPanelChatPrompt>());
        if (m_pChatPrompt == nullptr) {
            return 0;
        }
    }
    // 3. The history starts empty with the new windows; its old lines are freed, not left behind.
    for (uint32_t i = 0; i < m_nChatCount; ++i) {
        delete m_ppChatLines[i];
        m_ppChatLines[i] = nullptr;
    }
    m_nChatCount = 0;
    m_pChatPrompt->m_pTarget = m_pMainChat.get();
    m_pMainChat->m_pPrompt = m_pChatPrompt.get();
    m_pRightChat->m_pPrompt = m_pChatPrompt.get();
    m_pMainChat->m_pPartner = m_pRightChat.get();
    m_pRightChat->m_pPartner = m_pMainChat.get();
    ShowPendingChat();

    // 4. The quick bar.
    if (m_pQuickBar == nullptr) {
        m_pQuickBar = MakePanel<CPanelQuickBar>();
    }
    if (m_pQuickBar != nullptr) {
        m_pQuickBar->Open();
    }
    m_bBuilt = 1;

    // 5. Both inventory panels.
    if (m_pInventoryPanel == nullptr) {
        m_pInventoryPanel.reset(MakePanel<CPanelInventory>(l_pApp, 1));
    }
    if (m_pInventoryPanel != nullptr) {
        m_pInventoryPanel->SetDoneCallback(this, &CQDGuiInGame::OnInventoryDone);
    }
    if (m_pOtherInventoryPanel == nullptr) {
        m_pOtherInventoryPanel.reset(MakePanel<CPanelInventory>(l_pApp, 0));
    }
    if (m_pOtherInventoryPanel != nullptr) {
        m_pOtherInventoryPanel->SetDoneCallback(this, &CQDGuiInGame::OnOtherInventoryDone);
    }

    // 6. The dock follows the screen's size.
    RegisterResizeHook();

    // 7. The compass.
    if (m_pCompass == nullptr) {
        m_pCompass.reset(MakePanel<CPanelCompass>());
        if (m_pCompass != nullptr) {
            m_pCompass->Open();
            DoRefresh(0x1000);
        }
    }

    // 8. The party bar and its buttons (the rest button is not the HUD's).
    if (m_pPartyBar == nullptr) {
        m_pPartyBar.reset(MakePanel<CPanelPartyBar>());
    }
    if (m_pPartyBar != nullptr) {
        m_pPartyBar->SetPortraitHook(this, &CQDGuiInGame::ToggleCharacterSheet);
        m_pPartyBar->Open();
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonInventory, this, &CQDGuiInGame::OnInventoryButton);
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonCharacter, this, &CQDGuiInGame::ToggleCharacterSheet);
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonOptions, this, &CQDGuiInGame::OnOptionsButton);
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonJournal, this, &CQDGuiInGame::OnJournalButton);
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonSpells, this, &CQDGuiInGame::OnSpellbookButton);
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonMap, this, &CQDGuiInGame::OnMapButton);
        m_pPartyBar->SetButtonHook(CPanelPartyBar::kButtonPvp, this, &CQDGuiInGame::OnPvpButton);
        // ---- party bar ----
        // A creature the player controls before the screen is built shows at once.
        if (CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr) {
            m_pPartyBar->SetPlayerCreature(l_pPlayer);
        }
        // ---- end party bar ----
    }

    // 9. A game master's task bar, or a player's action queue and state.
    DestroyMember(m_pActionQueue);
    DestroyMember(m_pEffectIcons);
    const CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    const uint16_t l_nAssociate = l_pCreature != nullptr ? l_pCreature->m_nAssociateType : 0;
    if (l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 && (l_nAssociate == 0 || l_nAssociate == 8)) {
        if (m_pDMTaskBar == nullptr) {
            m_pDMTaskBar.reset(MakePanel<CPanelDMTaskBar>());
        }
        if (m_pDMTaskBar != nullptr) {
            m_pDMTaskBar->Open();
            m_pDMTaskBar->SetButtonHooks(this, &CQDGuiInGame::ToggleDmChooser, &CQDGuiInGame::ToggleDmCreator);
            // ---- dm task bar ----
            m_pDMTaskBar->SetPauseHook(this, &CQDGuiInGame::OnPauseButton);
            // ---- end dm task bar ----
            DoRefresh(0x280);
        }
    } else {
        m_pActionQueue.reset(MakePanel<CPanelActionQueue>());
        if (m_pActionQueue != nullptr) {
            m_pActionQueue->Open();
        }
        m_pEffectIcons.reset(MakePanel<CPanelPlayerState>());
        if (m_pEffectIcons != nullptr) {
            m_pEffectIcons->Open();
        }
    }

    // 10. The portrait buttons.
    m_levelUpButton.SetClickCallback(this, &CQDGuiInGame::OnLevelUpButton);
    m_timeStopButton.SetClickCallback(this, &CQDGuiInGame::OnTimeStopButton);
    m_pauseButton.SetClickCallback(this, &CQDGuiInGame::OnPauseButton);
    m_levelUpButton.m_nTooltipStrRef = qdguiingame_cpp::kLevelUpTooltip;
    m_timeStopButton.m_nTooltipStrRef = qdguiingame_cpp::kTimeStopTooltip;
    m_pauseButton.m_nTooltipStrRef = qdguiingame_cpp::kPauseTooltip;

    // 11. The settings.
    LoadHudOptions();

    // 12. A multiplayer game starts with the chat split.
    if (l_pApp != nullptr && l_pApp->IsMultiplayer()) {
        m_pMainChat->Split("EDIT_CHAT_LEFT", "BUT_CHAT_BAR360");
        m_pRightChat->OpenIfClosed();
    }
    // ---- chat and conversation ----
    // The windows learn the bar they stand on; the height they were made with is the one a
    // collapsed window returns to.
    SetChatTextAreaTop();
    for (CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
        l_pWindow->SetRememberedHeight(l_pWindow->GetHeight());
        l_pWindow->LayoutLog();
    }
    // ---- end chat and conversation ----
    return 1;
}

void CQDGuiInGame::Teardown()
{
    if (m_bBuilt == 0) {
        return;
    }
    // ---- floating text panel ----
    CPanelFloatyText::DeleteAll();
    // ---- end floating text panel ----
    // ---- speech bubble panel ----
    CPanelSpeechBubble::CloseAll();
    // ---- end speech bubble panel ----
    for (CGuiButton* l_pButton : {&m_levelUpButton, &m_timeStopButton, &m_pauseButton}) {
        if (l_pButton->m_pModel != nullptr) {
            qdguiingame_cpp::DeleteButtonModel(*l_pButton);
        }
    }
    m_nBarButtonsShown = 0;
    m_bReopenAreaMap = 0;
    CloseAllDocked();
    if (m_nLevelUpAvailable != 0) {
        ClearLevelUpNotice();
    }
    DestroyMember(m_pCompass);
    DestroyMember(m_pTimedEvent);
    UnregisterResizeHook();
    DestroyMember(m_pSpellMemorize);
    DestroyMember(m_pSpellBook);
    DestroyMember(m_pCharacterSheet);
    DestroyMember(m_pDialog);
    DestroyMember(m_pChatPrompt);
    DestroyMember(m_pRightChat);
    DestroyMember(m_pMainChat);
    DestroyMember(m_pInventoryPanel);
    DestroyMember(m_pOtherInventoryPanel);
    DestroyMember(m_pJournalPanel);
    DestroyMember(m_pScreenFade);
    DestroyMember(m_pPvpPanel);
    DestroyMember(m_pPortalPanel);
    DestroyMember(m_pPartyBar);
    if (m_pQuickBar != nullptr) {
        CPanelQuickBar* l_pQuickBar = m_pQuickBar;
        UndockPanel(l_pQuickBar);
        delete l_pQuickBar;
        m_pQuickBar = nullptr;
    }
    // Fresh ones stand ready, as at the start: the server's quick bar and party messages for the
    // next game come before its HUD is built (the quick bar of a player who is in no area yet).
    if (!m_bTearingDownForGood) {
        m_pPartyBar.reset(new (std::nothrow) CPanelPartyBar());
        m_pQuickBar = new (std::nothrow) CPanelQuickBar();
    }
    DestroyMember(m_pActionQueue);
    DestroyMember(m_pEffectIcons);
    DestroyMember(m_pAreaMap);
    DestroyMember(m_pDeathOptions);
    if (m_pInGameLayer != nullptr) {
        DestroyGuiLayer(m_pInGameLayer);
        m_pInGameLayer = nullptr;
    }
    if (CPanelOptionsMain* l_pOptions = m_pOptionsPanel.get()) {
        l_pOptions->m_done.Clear();
        m_pOptionsPanel.reset();
    }
    DestroyMember(m_pDMTaskBar);
    // The game master's creator and chooser leave with their dock entries; one that stood closed
    // goes here, so that nothing of the game outlives it.
    DestroyMember(m_pDMCreator);
    if (m_pDMChooser != nullptr) {
        CPanelDMChooser* l_pChooser = m_pDMChooser;
        UndockPanel(l_pChooser);
        delete l_pChooser;
        m_pDMChooser = nullptr;
    }
    // ---- journal, quick chat ----
    // The quick-chat menu is made again for the next game.
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->RebuildQuickChat();
    }
    // ---- end journal, quick chat ----
    m_bBuilt = 0;
}

void CQDGuiInGame::ForEachPanel(void (CPanel::*a_pOperation)())
{
    CPanel* const l_apFirst[] = {m_pQuickBar,
                                 m_pChatPrompt.get(),
                                 m_pMainChat.get(),
                                 m_pRightChat.get(),
                                 m_pPartyBar.get(),
                                 m_pInventoryPanel.get(),
                                 m_pOtherInventoryPanel.get(),
                                 m_pCharacterSheet.get(),
                                 m_pDialog.get(),
                                 m_pSpellBook.get(),
                                 m_pSpellMemorize.get(),
                                 m_pAreaMap.get()};
    for (CPanel* l_pPanel : l_apFirst) {
        if (l_pPanel != nullptr) {
            (l_pPanel->*a_pOperation)();
        }
    }
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        (m_apDocked[i]->*a_pOperation)();
    }
    CPanel* const l_apLast[] = {m_pCompass.get(), m_pActionQueue.get(), m_pDMTaskBar.get(), m_pEffectIcons.get()};
    for (CPanel* l_pPanel : l_apLast) {
        if (l_pPanel != nullptr) {
            (l_pPanel->*a_pOperation)();
        }
    }
}

void CQDGuiInGame::HideAll()
{
    if (m_bAllHidden != 0) {
        return;
    }
    ForEachPanel(&CPanel::Suspend);
    m_bAllHidden = 1;
    if (m_bQuickChatMenuOpen != 0) {
        m_bQuickChatMenuOpen = 0;
        m_bQuickChatHidden = 1;
    }
    // ---- journal, quick chat ----
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->HideQuickChat();
    }
    // ---- end journal, quick chat ----
    if ((m_nBarButtonsShown & kBarLevelUp) != 0 && m_levelUpButton.m_pModel != nullptr) {
        m_levelUpButton.DislodgeModel();
        m_bLevelUpButtonDislodged = 1;
    }
}

void CQDGuiInGame::ShowAll()
{
    if (m_bAllHidden == 0) {
        return;
    }
    ForEachPanel(&CPanel::Resume);
    if (m_pCompass != nullptr) {
        // The needle and the party bar's scene catch up with everything that ran while hidden.
        if (m_pCompass->m_needle.m_pModel != nullptr) {
            m_pCompass->m_needle.m_pModel->Update(1000000.0f);
        }
        if (m_pPartyBar != nullptr) {
            m_pPartyBar->UpdateLayerScene(1000000.0f);
        }
    }
    if (m_bQuickChatHidden != 0) {
        m_bQuickChatHidden = 0;
        m_bQuickChatMenuOpen = 1;
    }
    // ---- journal, quick chat ----
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->ShowQuickChat();
    }
    // ---- end journal, quick chat ----
    m_bAllHidden = 0;
    if (m_bLevelUpButtonDislodged != 0) {
        m_bLevelUpButtonDislodged = 0;
        m_levelUpButton.ReattachModel();
    } else if ((m_nBarButtonsShown & kBarLevelUp) != 0 && m_levelUpButton.m_pModel == nullptr && m_pPartyBar != nullptr &&
               m_pPartyBar->m_pModel != nullptr) {
        m_levelUpButton.LoadModel("CTL_BTN_PB_LVLUP");
        m_levelUpButton.AttachToNode(m_pPartyBar.get(), "Portrait");
        m_levelUpButton.PutModelInLayer(m_pPartyBar->GetLayer());
        if (m_levelUpButton.m_pModel != nullptr) {
            m_levelUpButton.m_pModel->SendToAttachBehavior("StopSceneChanges");
        }
    }
}

int CQDGuiInGame::Refresh(uint32_t a_nFlags)
{
    m_nRefreshFlags |= a_nFlags;
    ++m_nRefreshes;
    return DoRefresh(a_nFlags);
}

int CQDGuiInGame::DoRefresh(uint32_t a_nFlags)
{
    int l_nResult = 0;
    if ((a_nFlags & 0x1) != 0 && m_pDialog != nullptr) {
        m_pDialog->Select(CPanelConversation::kSelectEnd);
        DestroyMember(m_pDialog);
        DoRefresh(0x298);
    }
    if ((a_nFlags & 0x2) != 0 && m_pInventoryPanel != nullptr) {
        m_pInventoryPanel->ShowContainer(0, 1, 0, kNoObject);
    }
    if ((a_nFlags & 0x2000) != 0 && m_pOtherInventoryPanel != nullptr) {
        m_pOtherInventoryPanel->ShowContainer(0, 1, 0, kNoObject);
    }
    if ((a_nFlags & 0x400) != 0 && m_pCharacterSheet != nullptr) {
        m_pCharacterSheet->Close(0);
    }
    // ---- chat and conversation ----
    if ((a_nFlags & 0x8) != 0) {
        PlaceChatWindow(m_pMainChat.get(), 0x13);
    }
    if ((a_nFlags & 0x10) != 0) {
        PlaceChatWindow(m_pRightChat.get(), 0x2B);
    }
    // ---- end chat and conversation ----
    if ((a_nFlags & 0x80) != 0) {
        UpdateMaxChatHeight(m_pMainChat.get());
    }
    if ((a_nFlags & 0x200) != 0) {
        UpdateMaxChatHeight(m_pRightChat.get());
    }
    if ((a_nFlags & 0x100) != 0) {
        LayoutDockedPanels();
    }
    if ((a_nFlags & 0x800) != 0 && CloseLastDockedPanel(false)) {
        l_nResult = 1;
    }
    if ((a_nFlags & 0x1000) != 0 && m_pPartyBar != nullptr) {
        m_pPartyBar->Reposition();
    }
    return l_nResult;
}

void CQDGuiInGame::CloseGamePanels()
{
    m_bReopenAreaMap = 0;
    CloseAllDocked();
    if (m_nLevelUpAvailable != 0) {
        ClearLevelUpNotice();
    }
}

void CQDGuiInGame::ClearLevelUpNotice()
{
    m_nLevelUpAvailable = 0;
    if (m_pCharacterSheet != nullptr && m_pCharacterSheet->IsOpen() && CharacterSheetShowsPlayer() != 0) {
        m_pCharacterSheet->SetLevelUpValue(0);
    }
    if ((m_nBarButtonsShown & kBarLevelUp) != 0) {
        if (m_levelUpButton.m_pModel != nullptr) {
            qdguiingame_cpp::DeleteButtonModel(m_levelUpButton);
        }
        m_nBarButtonsShown &= ~kBarLevelUp;
    }
    m_bLevelUpButtonDislodged = 0;
}

CPanelScreenFade* CQDGuiInGame::GetFadePanel()
{
    if (m_pScreenFade == nullptr) {
        m_pScreenFade.reset(qdguiingame_cpp::MakePanel<CPanelScreenFade>());
    }
    return m_pScreenFade.get();
}

void CQDGuiInGame::ResetAreaMap()
{
    if (m_pAreaMap != nullptr) {
        // ---- area map ----
        m_pAreaMap->ClearArea();
        // ---- end area map ----
    }
}

void CQDGuiInGame::ClosePanelsForLevelUp()
{
    if (m_pInventoryPanel != nullptr && m_pInventoryPanel->IsOpen()) {
        m_pInventoryPanel->Close(0);
    }
    if (m_pOtherInventoryPanel != nullptr && m_pOtherInventoryPanel->IsOpen()) {
        m_pOtherInventoryPanel->Close(0);
    }
    if (m_pSpellBook != nullptr && m_pSpellBook->IsOpen()) {
        OnSpellbookButton();
    }
}

void CQDGuiInGame::LoadHudOptions()
{
    using qdguiingame_cpp::kClientIni;
    using qdguiingame_cpp::kPlayerIni;
    using qdguiingame_cpp::ReadKey;
    using qdguiingame_cpp::WriteKey;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    int32_t l_nValue = 0;

    // Control options.
    int32_t l_nCameraMode = 1;
    if (!ReadKey(kPlayerIni, "Control Options", "CameraMode", l_nValue) || l_nValue < 0 || l_nValue > 2) {
        WriteKey(kPlayerIni, "Control Options", "CameraMode", 1);
    } else {
        l_nCameraMode = l_nValue;
    }
    if (l_pOptions != nullptr) {
        l_pOptions->SetCameraMode(static_cast<uint8_t>(l_nCameraMode));
    }
    if (ReadKey(kPlayerIni, "Control Options", "EnableDialogZoom", l_nValue) && l_pOptions != nullptr) {
        l_pOptions->m_bDialogZoom = l_nValue != 0 ? 1 : 0;
    }
    if (ReadKey(kPlayerIni, "Control Options", "UnlockCamera", l_nValue) && l_pOptions != nullptr) {
        l_pOptions->m_bUnlockCamera = l_nValue != 0 ? 1 : 0;
    }

    // Video options.
    if (ReadKey(kClientIni, "Video Options", "Enable TextureAnimations", l_nValue) && l_nValue == 0) {
        DisableTextureAnimation();
    }
    if (ReadKey(kClientIni, "Video Options", "Enable TileBorder", l_nValue) && l_nValue == 0 && l_pOptions != nullptr) {
        l_pOptions->m_bTileBorder = 0;
    }
    if (ReadKey(kClientIni, "Video Options", "Enable CreatureEnvironmentMapping", l_nValue)) {
        m_bCreatureEnvironmentMapping = l_nValue != 0 ? 1 : 0;
    } else {
        m_bCreatureEnvironmentMapping = 1;
        WriteKey(kClientIni, "Video Options", "Enable CreatureEnvironmentMapping", 1);
    }
    int32_t l_nShadowDetail = 2;
    if (ReadKey(kClientIni, "Video Options", "CreatureShadowDetail", l_nValue) && l_nValue >= 0 && l_nValue <= 2) {
        l_nShadowDetail = l_nValue;
    }
    if (l_pOptions != nullptr) {
        l_pOptions->SetCreatureShadowDetail(static_cast<uint8_t>(l_nShadowDetail));
    }
    if (ReadKey(kClientIni, "Video Options", "EnableEnvironmentShadows", l_nValue)) {
        m_bEnvironmentShadows = l_nValue != 0 ? 1 : 0;
    } else {
        m_bEnvironmentShadows = 1;
        WriteKey(kClientIni, "Video Options", "EnableEnvironmentShadows", 1);
    }
    // ---- renderer switches ----
    // Creatures without their environment maps look flat: a grey tint stands in for the sheen.
    SetObjectEnvironmentMapping(m_bCreatureEnvironmentMapping,
                                m_bCreatureEnvironmentMapping != 0 ? Vector{1.0f, 1.0f, 1.0f} : Vector{0.7f, 0.7f, 0.7f});
    // The environment's shadows are the static geometry's: its projected shadows and its volumes.
    SetStaticShadowsSwitch(m_bEnvironmentShadows);
    // ---- end renderer switches ----

    // Game options. Mouse-over feedback is the name tag an object shows while the pointer selects it.
    int32_t l_bMouseoverFeedback = 1;
    if (ReadKey(kPlayerIni, "Game Options", "MouseoverFeedback", l_nValue)) {
        l_bMouseoverFeedback = l_nValue != 0 ? 1 : 0;
    } else {
        WriteKey(kPlayerIni, "Game Options", "MouseoverFeedback", 1);
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetShowNamesOnSelection(l_bMouseoverFeedback);
    }
    if (ReadKey(kPlayerIni, "Game Options", "TextBubbleMode", l_nValue)) {
        FloatingTextLayout::SetMode(l_nValue);
    } else {
        FloatingTextLayout::SetMode(1);
        WriteKey(kPlayerIni, "Game Options", "TextBubbleMode", 1);
    }
    // ---- speech bubble panel ----
    CPanelSpeechBubble::SetMode(FloatingTextLayout::GetMode());
    // ---- end speech bubble panel ----
    int32_t l_nTargeting = 2;
    if (ReadKey(kPlayerIni, "Game Options", "TargetingFeedbackMode", l_nValue)) {
        if (l_nValue >= 0 && l_nValue <= 2) {
            l_nTargeting = l_nValue;
        } else {
            WriteKey(kPlayerIni, "Game Options", "TargetingFeedbackMode", 2);
        }
    }
    if (l_pOptions != nullptr) {
        l_pOptions->SetTargetingFeedbackMode(static_cast<uint8_t>(l_nTargeting));
    }
    if (ReadKey(kPlayerIni, "Game Options", "DisablePartyInvitePopup", l_nValue)) {
        m_bDisablePartyInvitePopup = l_nValue != 0 ? 1 : 0;
    }
}

void CQDGuiInGame::SetPauseBlocker(int32_t a_bOn)
{
    if (m_pPauseBlocker == nullptr) {
        m_pPauseBlocker.reset(qdguiingame_cpp::MakePanel<CPanelTop>());
        if (m_pPauseBlocker == nullptr) {
            return;
        }
        m_pPauseBlocker->LoadModel("GUI_EMPTY");
    }
    CPanel* const l_apChat[] = {m_pMainChat.get(), m_pRightChat.get(), m_pChatPrompt.get()};
    if (a_bOn != 0) {
        if (!m_pPauseBlocker->IsOpen()) {
            // A pause the player asked for from a panel (the options menu) must leave that panel
            // usable: the blocker goes beneath the panels already open on top.
            CGuiMan* l_pGui = GetGuiMan();
            const bool l_bPanelsOnTop = l_pGui != nullptr && l_pGui->GetTopPanel() != nullptr;
            m_pPauseBlocker->OpenOnTop();
            if (l_bPanelsOnTop) {
                l_pGui->SinkTopPanel(m_pPauseBlocker.get());
            }
        }
        for (CPanel* l_pPanel : l_apChat) {
            if (l_pPanel != nullptr) {
                l_pPanel->m_pParent = m_pPauseBlocker.get();
            }
        }
        if (m_pPartyBar != nullptr) {
            m_pPartyBar->m_pOwnerPanel = m_pPauseBlocker.get();
        }
        return;
    }
    if (m_pPartyBar != nullptr) {
        m_pPartyBar->m_pOwnerPanel = m_pPartyBar.get();
    }
    for (CPanel* l_pPanel : l_apChat) {
        if (l_pPanel != nullptr) {
            l_pPanel->m_pParent = nullptr;
        }
    }
    if (m_pPauseBlocker->IsOpen()) {
        m_pPauseBlocker->CloseOnTop(0);
    }
}

void CQDGuiInGame::ApplyFont()
{
    const CTavString l_sFont = GetLanguageFont(GuiDialogFont());
    const char* l_pFont = l_sFont.CStr();
    // ---- journal, quick chat ----
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetQuickChatFont(l_pFont);
    }
    // ---- end journal, quick chat ----
    if (m_bBuilt == 0) {
        return;
    }
    for (CPanelChat* l_pWindow : {m_pMainChat.get(), m_pRightChat.get()}) {
        if (l_pWindow != nullptr) {
            l_pWindow->SetFont(l_pFont);
            l_pWindow->RefillLines(m_ppChatLines, m_nChatCount);
            l_pWindow->RestartUpdates(CPanelChat::kFontUpdateMicroseconds);
        }
    }
    if (m_pChatPrompt != nullptr) {
        m_pChatPrompt->SetFont(l_pFont);
    }
    // ---- quick bar ----
    if (m_pQuickBar != nullptr) {
        m_pQuickBar->SetFont(GuiDialogFont());
    }
    // ---- end quick bar ----
    // ---- party names ----
    if (m_pPartyBar != nullptr) {
        m_pPartyBar->SetNameFont(CTavString(GuiDialogFont()));
    }
    // ---- end party names ----
    CPanelTextBubble::SetFontOfAll(GuiDialogFont());
}

// ---- object under a GUI object ----
namespace qdguiingame_under {
// The object kinds the target picker is told.
constexpr int32_t kKindCreature = 5;
constexpr int32_t kKindItem = 6;

// The pointer's offset from the grid model's top-left corner in GUI units (x right, y down); false
// while the grid shows no model.
bool PointerOffsetInGrid(CGuiItemGrid& r_grid, float& r_fDx, float& r_fDy)
{
    Gob* l_pModel = r_grid.GetModel();
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pModel == nullptr || l_pGui == nullptr) {
        return false;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    const Vector l_vPointer = CGuiMan::ScreenToGui(l_pGui, l_nX, l_nY, 0.0f);
    const Vector l_vGrid = l_pModel->GetPosition();
    r_fDx = l_vPointer.x - l_vGrid.x;
    // GUI y grows upward; rows count downward from the grid's top.
    r_fDy = l_vGrid.y - l_vPointer.y;
    return true;
}
}  // namespace qdguiingame_under

void CQDGuiInGame::ObjectUnderGuiObject(CGuiObject* a_pObject, uint32_t& r_oidObject, int32_t& r_nKind)
{
    using namespace qdguiingame_under;
    if (a_pObject == nullptr) {
        return;
    }
    switch (a_pObject->GetKind()) {
    case itemkind::kPlain:
    case itemkind::kOtherInventory:
    case itemkind::kInventory:
    case itemkind::kContainer:
    case itemkind::kOtherContainer:
    case itemkind::kBarter:
    case itemkind::kStore: {
        // Another control may carry a grid's tag; only a grid has cells to look at.
        auto* l_pGrid = dynamic_cast<CGuiItemGrid*>(a_pObject);
        float l_fDx = 0.0f;
        float l_fDy = 0.0f;
        if (l_pGrid == nullptr || !PointerOffsetInGrid(*l_pGrid, l_fDx, l_fDy)) {
            return;
        }
        int32_t l_nColumn = 0;
        int32_t l_nRow = 0;
        l_pGrid->CellUnderPointer(l_fDx, l_fDy, l_nColumn, l_nRow);
        const uint32_t l_oidItem = l_pGrid->GetItemIdAt(l_nColumn, l_nRow);
        if (l_oidItem != CGuiItemGrid::kNoItem) {
            r_oidObject = l_oidItem;
            r_nKind = kKindItem;
        }
        return;
    }
    case CGuiPortraitButton::kKindPortrait: {
        if (auto* l_pPortrait = dynamic_cast<CGuiPortraitButton*>(a_pObject)) {
            r_oidObject = l_pPortrait->m_oidObject;
            r_nKind = kKindCreature;
        }
        return;
    }
    case itemkind::kEquip:
    case itemkind::kOtherEquip: {
        auto* l_pBox = dynamic_cast<CGuiEquipBox*>(a_pObject);
        CQDClientApp* l_pApp = GetQDClientApp();
        if (l_pBox == nullptr || l_pApp == nullptr || l_pBox->GetItem() == CGuiEquipBox::kNoItem) {
            return;
        }
        // The box may still name an item the server has taken away meanwhile.
        if (l_pApp->GetClientItem(l_pBox->GetItem()) != nullptr) {
            r_oidObject = l_pBox->GetItem();
            r_nKind = kKindItem;
        }
        return;
    }
    default:
        return;
    }
}
// ---- end object under a GUI object ----

void CQDGuiInGame::RegisterResizeHook()
{
    if (m_bResizeHookRegistered != 0) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->AddResizeCallback([this](int32_t, int32_t) { LayoutDockedPanels(); }, this);
        m_bResizeHookRegistered = 1;
    }
}

void CQDGuiInGame::UnregisterResizeHook()
{
    if (m_bResizeHookRegistered == 0) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->RemoveResizeCallback(this);
    }
    m_bResizeHookRegistered = 0;
}

void CQDGuiInGame::OnLevelUpButton()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendLevelUpRequest();
    }
}

void CQDGuiInGame::OnPauseButton()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendTogglePause();
    }
}

// ---- party bar ----
// The HUD's bottom offset is the height the chat anchor climbs for the same flags: the quick bar,
// the chat prompt and the compass each take their fixed band when they are shown.
float CQDGuiInGame::GetBottomOffset(uint32_t a_nFlags)
{
    return GetChatAnchor(a_nFlags).y;
}
// ---- end party bar ----
