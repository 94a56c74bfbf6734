#include <memory>
#include <vector>

#include "clientapp/clientprogram.h"

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdcwalkorder.h"
#include "clientcontrol/qdcselectionbox.h"
#include "clienthud/panelloadscreen.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "sound/tavsound.h"

namespace qdclientgame {

int32_t s_bLoginConfirmed = 0;

}  // namespace qdclientgame

int32_t GetLoginConfirmed()
{
    return qdclientgame::s_bLoginConfirmed;
}

void SetLoginConfirmed(int32_t a_bConfirmed)
{
    qdclientgame::s_bLoginConfirmed = a_bConfirmed;
}

int CQDClientApp::IsHostingAllowed() const
{
    return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr ? 1 : 0;
}

void CQDClientApp::CloseLoadGamePanel(uint32_t a_nResult)
{
    m_nLoadGamePanelResult = a_nResult;
    std::unique_ptr<CPanel> l_pPanel = std::move(m_pInternal->m_pLoadGamePanel);
    if (l_pPanel == nullptr) {
        return;
    }
    if (CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get()) {
        l_pGui->RemoveTopPanel(l_pPanel.get());
    }
    if (l_pPanel->IsOpen()) {
        l_pPanel->Close(a_nResult);
    }
    l_pPanel->SetDoneCallback(nullptr, nullptr);
}

void CQDClientApp::SetEndGameMovie(const CTavString& a_sMovie)
{
    m_pInternal->m_sEndGameMovie = a_sMovie;
}

CTavString CQDClientApp::GetEndGameMovie() const
{
    return m_pInternal->m_sEndGameMovie;
}

void CQDClientApp::ClearGame()
{
    CQDClientAppInternal& r_in = *m_pInternal;
    // ---- level-up ----
    // A level-up in progress ends with the game, its temporary creature and panels included.
    EndLevelUp();
    // ---- end of level-up ----
    if (r_in.m_pGuiInGame != nullptr) {
        // The game's HUD is torn down with the game.
        r_in.m_pGuiInGame->Teardown();
    }
    // An options menu still open goes with the HUD without its close, which is what lets the keys
    // through again: the next game would start with the keyboard held by a menu that is gone.
    r_in.m_bOptionsMenuOpen = 0;
    if (g_pTavSound != nullptr) {
        g_pTavSound->DeleteOneShots();
    }
    r_in.m_nPlayerCreatureId = CQDClientAppInternal::kInvalidObjectId;
    r_in.SetPauseState(1, 0, nullptr);
    r_in.SetPauseState(2, 0, nullptr);
    r_in.ReleasePauseExempt();
    if (r_in.m_pModule == nullptr) {
        return;
    }
    if (r_in.m_nCutsceneMode != 0) {
        r_in.SetCutsceneMode(0, 0);
    }
    // ---- the walk marker leaves with the game ----
    // The marker stands in the area's scene: it goes before the module that owns the scene.
    r_in.m_pWalkOrder.reset();
    // ---- end the walk marker leaves with the game ----
    // ---- selection box model ----
    r_in.m_pSelectionBox.reset();
    // ---- end selection box model ----
    delete r_in.m_pModule;
    r_in.m_pModule = nullptr;
    if (g_pAppManager != nullptr) {
        if (CQDConnectionSlotTable* l_pSlots = g_pAppManager->GetSlotTable(0)) {
            for (std::unique_ptr<std::vector<uint8_t>>& r_pSlot : l_pSlots->m_aSlots) {
                r_pSlot.reset();
            }
            l_pSlots->m_nCount = 0;
        }
    }
    delete r_in.m_pGameObjects;
    r_in.m_pGameObjects = nullptr;
    r_in.ClearPickObjects();
    // The journal's quest records and entries belong to the game that ends.
    if (r_in.m_pJournalNotes != nullptr) {
        r_in.m_pJournalNotes->ClearNotes();
    }
    if (r_in.m_pJournal != nullptr) {
        r_in.m_pJournal->Clear();
    }
    if (r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->CloseGamePanels();
        r_in.m_pGuiInGame->ResetAreaMap();
    }
    r_in.m_pGameObjects = new CQDGameObjectArray(1);
    if (r_in.m_pWalkMeshCache != nullptr) {
        delete r_in.m_pWalkMeshCache;
        r_in.m_pWalkMeshCache = new CQDCWalkMeshCache();
    }
}

void CQDClientApp::EndGame()
{
    RequestReturnToMainMenu(1);
}

CQDCCreature* CQDClientApp::GetPlayerCreature() const
{
    return GetClientCreature(GetPlayerCreatureId());
}

void CQDClientApp::ClearPickObjects()
{
    m_pInternal->m_aPickList.clear();
}
