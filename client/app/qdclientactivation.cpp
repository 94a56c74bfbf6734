// The client's activation with the window's focus, the forgetting of held input, the closing of the
// load screen, cutscene mode and a few slots of the internal object.
#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/guitargetpicker.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientapp/qdclientoptions.h"
#include "tavinput/tavinput.h"
#include "clientgui/panel.h"
#include "clientprotocol/qdcmessage.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace client_activation {

constexpr int32_t kChapterFlags = 3;

}  // namespace client_activation

void CQDClientAppInternal::SetActive(int32_t a_bActive)
{
    CQDClientProgram& r_program = GetClientProgram();
    if (CTavInput* l_pInput = r_program.m_pInput.get()) {
        if (a_bActive != 0) {
            l_pInput->Acquire();
        } else {
            l_pInput->Release();
        }
    }
    if (a_bActive != 0) {
        return;
    }
    ClearHeldInput();
    if (CGuiMan* l_pGui = r_program.m_pGuiMan.get()) {
        l_pGui->ReleaseCapture(l_pGui->GetCapture());
    }
    m_nPendingClick = 0;
    ClearCameraDrag();
    ReleaseRightButton();
}

int CQDClientAppInternal::ClearHeldInput()
{
    CQDClientProgram& r_program = GetClientProgram();
    CTavInput* l_pInput = r_program.m_pInput.get();
    if (l_pInput != nullptr) {
        l_pInput->ClearHeldState();
    }
    bool l_bDriving = false;
    for (int32_t& r_bDrive : m_abKeyboardDrive) {
        l_bDriving = l_bDriving || r_bDrive != 0;
    }
    if (l_bDriving) {
        for (int32_t& r_bDrive : m_abKeyboardDrive) {
            r_bDrive = 0;
        }
        m_nForwardPressTime = 0;
        m_bDriveChanged = 1;
        // The server moves the creature while the player drives it with the keys; it must hear
        // that the driving ended.
        if (m_pClientMessage != nullptr) {
            m_pClientMessage->SendInputMinor33();
        }
    }
    if (CGuiMan* l_pGui = r_program.m_pGuiMan.get()) {
        l_pGui->m_nHoverDelay = l_pGui->m_nTooltipDelay;
    }
    // A drag of the camera by the middle button ends with the button's state: the release may
    // never arrive.
    m_bMiddleButtonHeld = 0;
    m_nControlFlags &= ~2u;
    if (m_pModule != nullptr && m_pModule->GetCurrentArea() != nullptr) {
        m_pModule->GetCurrentArea()->HighlightAllObjects(0);
    }
    CPanelQuickBar* l_pQuickBar = m_pGuiInGame != nullptr ? m_pGuiInGame->m_pQuickBar : nullptr;
    if (l_pQuickBar == nullptr) {
        return 0;
    }
    // The bar follows the modifier held; held input, the modifiers with it, was forgotten above,
    // so the plain bar shows.
    l_pQuickBar->SelectBar(0);
    return 1;
}

void CQDClientAppInternal::CloseLoadScreen()
{
    if (m_bLoadScreenUp == 0) {
        return;
    }
    // The panel goes with the flag (and the input comes back): a save or load that ends the game
    // shows its message over the main menu, not over a load screen left behind.
    m_pApp->HideLoadScreen();
    CQDClientProgram& r_program = GetClientProgram();
    if (g_pAppManager != nullptr) {
        CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
        l_pRequest->m_bPending = 0;
        l_pRequest->m_bStarted = 0;
        l_pRequest->m_bFinished = 0;
    }
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->ShowMousePointer();
    }
}

void CQDClientAppInternal::SetCutsceneMode(int32_t a_nMode, int32_t a_nValue)
{
    if (a_nMode == m_nCutsceneMode) {
        return;
    }
    m_nCutsceneMode = a_nMode;
    CQDClientProgram& r_program = GetClientProgram();
    if (a_nMode != 0) {
        if (m_pGuiInGame != nullptr) {
            m_bGuiShownBeforeCutscene = m_pGuiInGame->ArePanelsShown();
            m_pGuiInGame->HideAll();
        }
        if (m_pOptions != nullptr) {
            m_pOptions->m_bSavedScreenEdgeCameraTurn = m_pOptions->m_bScreenEdgeCameraTurn;
            m_pOptions->m_bScreenEdgeCameraTurn = 0;
        }
        if (CGuiMan* l_pGui = r_program.m_pGuiMan.get()) {
            l_pGui->HideTooltip();
            l_pGui->WalkOpenPanels();
        }
        if (r_program.m_pInput != nullptr) {
            r_program.m_pInput->ClearHeldState();
        }
        m_nPendingClick = 0;
        for (int32_t& r_bDrive : m_abKeyboardDrive) {
            r_bDrive = 0;
        }
        if (m_pOptions != nullptr) {
            m_pOptions->SetSecondStoryTiles(1);
        }
        m_nCutsceneValue = a_nValue;
        return;
    }

    if (m_bGuiShownBeforeCutscene != 0 && m_pGuiInGame != nullptr) {
        m_pGuiInGame->ShowAll();
    }
    if (m_pOptions != nullptr) {
        m_pOptions->m_bScreenEdgeCameraTurn = m_pOptions->m_bSavedScreenEdgeCameraTurn;
        CTavString l_sValue;
        CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
        int32_t l_nTiles = 0;
        if (l_pIni != nullptr && l_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"),
                                                      CTavString("Game Options"),
                                                      CTavString("Hide SecondStoryTiles")) != 0) {
            l_nTiles = l_sValue.AsINT();
        }
        m_pOptions->SetSecondStoryTiles(static_cast<uint8_t>(l_nTiles));
    }
    if (m_pModule != nullptr) {
        m_pModule->ApplyCameraLimits(m_pOptions != nullptr ? m_pOptions->m_bUnlockCamera : 0);
        // The view the cutscene's camera messages stored comes back.
        m_pModule->RestoreCamera();
    }
    m_nCutsceneValue = 0;
}

int CQDClientAppInternal::CollectTexts(std::vector<std::pair<int32_t, CTavString>>& r_list) const
{
    for (int32_t i = 0; i < kTextCount; ++i) {
        if (!m_aTexts[i].IsEmpty()) {
            r_list.emplace_back(i, m_aTexts[i]);
        }
    }
    return kTextCount > 0 ? 1 : 0;
}

void CQDClientAppInternal::SetPendingPanel(CPanel* a_pPanel)
{
    if (a_pPanel != m_pPendingPanel) {
        DeletePendingPanel();
    }
    m_pPendingPanel = a_pPanel;
}

void CQDClientAppInternal::DeletePendingPanel()
{
    delete m_pPendingPanel;
    m_pPendingPanel = nullptr;
}

void CQDClientAppInternal::HideDebuggerWaitPanel()
{
    CPanelOk* l_pPanel = m_pDebuggerWaitPanel.get();
    if (l_pPanel == nullptr) {
        return;
    }
    l_pPanel->CloseOnTop(0);
    m_pDebuggerWaitPanel.reset();
}

CPanel* CQDClientAppInternal::ShowInGameOptions()
{
    // The menu is made once and kept; it is not opened: only its exit question shows.
    if (m_pInGameOptions.get() == nullptr) {
        m_pInGameOptions.reset(new CPanelOptionsMain());
    }
    m_abQuitFlags[1] = 0;
    m_abQuitFlags[0] = 1;
    // A message waiting in the pending slot would sit under the question: it goes.
    DeletePendingPanel();
    m_pInGameOptions->ConfirmExit();
    return m_pInGameOptions.get();
}

void CQDClientAppInternal::ClearTargetPicker()
{
    if (m_pCurrentTargetPicker != nullptr) {
        // Its cancel takes it off this slot.
        m_pCurrentTargetPicker->Cancel();
        m_pCurrentTargetPicker = nullptr;
    }
}

uint8_t CQDClientAppInternal::GetChapterFlag(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < client_activation::kChapterFlags ? m_anChapterLevels[a_nIndex] : 0;
}

void CQDClientAppInternal::SetChapterFlag(int32_t a_nIndex, uint8_t a_nValue)
{
    if (a_nIndex >= 0 && a_nIndex < client_activation::kChapterFlags) {
        m_anChapterLevels[a_nIndex] = a_nValue;
    }
}
