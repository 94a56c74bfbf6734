/*
 * Starts a campaign chapter, from the button click to the running module. A click stores the
 * chapter code and asks for a character type; the answer starts an in-process server and connects
 * to it, and OnConnected then sends the load and run requests and hands over to the module panel.
 * Because these steps run through callbacks, the choice is kept in members, and m_bStarting blocks
 * further clicks meanwhile. Cancelling or failing brings the panel back. In multiplayer a
 * companion panel with the server options is owned alongside and supplies the password.
 */
#include "clientfrontend/panelnewgame.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcampaign.h"
#include "clientfrontend/panelcharactertype.h"
#include "clientfrontend/paneloptionsserver.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientfrontend/qdfrontend.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace panelnewgame_cpp {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kDMTextures[2][2] = {{"gui_pre_bknd1", "DM_Load1"}, {"gui_pre_bknd2", "DM_Load2"}};

// Ties a button of one campaign to the code kept while the start is under way and to the module
// that gets loaded.
struct Chapter {
    uint32_t m_nCode;
    int32_t m_nCampaign;
    int32_t m_nButton;
    const char* m_pModule;
};
// Codes are unique but not contiguous, so they are searched for and never used as an index. Code 0
// is a real chapter, the Prelude; only kNoChapter means none. A new row also needs its entries in
// kLevels and kCaptions.
constexpr Chapter kChapters[] = {
    {0, 0, CPanelNewGame::kPrelude, "Prelude"},         {1, 0, CPanelNewGame::kChapter1, "Chapter1"},
    {2, 0, CPanelNewGame::kChapter2, "Chapter2"},       {3, 0, CPanelNewGame::kChapter3, "Chapter3"},
    {4, 0, CPanelNewGame::kChapter4, "Chapter4"},       {11, 1, CPanelNewGame::kChapter1, "XP1-Chapter 1"},
    {12, 1, CPanelNewGame::kChapter2, "XP1-Interlude"}, {13, 1, CPanelNewGame::kChapter3, "XP1-Chapter 2"},
    {21, 2, CPanelNewGame::kChapter1, "XP2_Chapter1"},  {22, 2, CPanelNewGame::kChapter2, "XP2_Chapter2"},
    {23, 2, CPanelNewGame::kChapter3, "XP2_Chapter3"},
};
// The level each chapter button needs, by campaign (-1: hidden), Prelude to Chapter4.
constexpr int32_t kLevels[CPanelNewGame::kCampaigns][5] = {{0, 1, 3, 5, 6}, {-1, 0, 1, 2, -1}, {-1, 0, 1, 3, -1}};
// A 0 keeps the caption the button already has.
constexpr uint32_t kCaptions[CPanelNewGame::kCampaigns][5] = {
    {0, 0, 0, 0, 0}, {0, 40041, 40042, 40043, 0}, {0, 100777, 100778, 100779, 0}};

bool IsMultiplayer()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

}  // namespace panelnewgame_cpp

// The mode is read once, so the layout, the companion and the way of connecting stay in step even
// if the application's flag changes later.
CPanelNewGame::CPanelNewGame() : m_bMultiplayer(panelnewgame_cpp::IsMultiplayer() ? 1 : 0)
{
    SetLayoutName(m_bMultiplayer != 0 ? "PRE_NEWGAMEM" : "PRE_NEWGAME");
}

CPanelNewGame::~CPanelNewGame()
{
    // Other methods that delete the companion also null the pointer, which keeps this from freeing
    // it twice.
    delete m_pCompanion;
}

uint32_t CPanelNewGame::ChapterCode(int32_t a_nCampaign, int32_t a_nButton)
{
    for (const auto& r_chapter : panelnewgame_cpp::kChapters) {
        if (r_chapter.m_nCampaign == a_nCampaign && r_chapter.m_nButton == a_nButton) {
            return r_chapter.m_nCode;
        }
    }
    // Reached for a button the campaign does not use, such as the Prelude in campaign 1.
    return kNoChapter;
}

const char* CPanelNewGame::ChapterModule(uint32_t a_nCode)
{
    for (const auto& r_chapter : panelnewgame_cpp::kChapters) {
        if (r_chapter.m_nCode == a_nCode) {
            return r_chapter.m_pModule;
        }
    }
    return nullptr;
}

// Out-of-range arguments count as hidden, which also guards the table access. In campaign 0 at
// level 4, Chapter2 (needs 3) is enabled and Chapter3 (needs 5) disabled; in campaign 1 the
// Prelude's -1 hides it at every level.
CPanelNewGame::EState CPanelNewGame::ChapterState(int32_t a_nCampaign, int32_t a_nButton, int32_t a_nLevel)
{
    if (a_nCampaign < 0 || a_nCampaign >= kCampaigns || a_nButton < kPrelude || a_nButton > kChapter4) {
        return kHidden;
    }
    const int32_t l_nNeeded = panelnewgame_cpp::kLevels[a_nCampaign][a_nButton];
    if (l_nNeeded < 0) {
        return kHidden;
    }
    return a_nLevel >= l_nNeeded ? kEnabled : kDisabled;
}

uint32_t CPanelNewGame::ChapterCaption(int32_t a_nCampaign, int32_t a_nButton)
{
    if (a_nCampaign < 0 || a_nCampaign >= kCampaigns || a_nButton < kPrelude || a_nButton > kChapter4) {
        return 0;
    }
    return panelnewgame_cpp::kCaptions[a_nCampaign][a_nButton];
}

std::string CPanelNewGame::LoadRequest(uint32_t a_nCode)
{
    const char* l_pModule = ChapterModule(a_nCode);
    // Code 12 gives "Module.Load XP1-Interlude"; an unknown code gives an empty string, which
    // OnConnected avoids sending by checking ChapterModule first.
    return l_pModule != nullptr ? std::string("Module.Load ") + l_pModule : std::string();
}

void CPanelNewGame::OnModelLoaded()
{
    using Handler = void (CPanelNewGame::*)();
    static constexpr Handler s_aHandlers[kButtons] = {&CPanelNewGame::OnPrelude,  &CPanelNewGame::OnChapter1,
                                                      &CPanelNewGame::OnChapter2, &CPanelNewGame::OnChapter3,
                                                      &CPanelNewGame::OnChapter4, nullptr,
                                                      &CPanelNewGame::OnCancel};
    for (int32_t i = 0; i < kButtons; ++i) {
        m_aButtons[i].BindByTag(this, kButtonTags[i]);
        // The kOther slot has no handler; its model is removed below.
        if (s_aHandlers[i] != nullptr) {
            m_aButtons[i].SetClickCallback(this, s_aHandlers[i]);
        }
    }
    if (m_bMultiplayer == 0) {
        m_aButtons[kPrelude].m_text.SetTextByStrRef(kStrRefPreludeCaption);
    }
    DislodgeGuiModel(m_aButtons[kOther].m_pModel);
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 && m_pModel != nullptr) {
        for (const auto& r_pair : panelnewgame_cpp::kDMTextures) {
            m_pModel->ReplaceTexture(r_pair[0], r_pair[1]);
        }
    }
}

void CPanelNewGame::Refresh()
{
    CPanel::Refresh();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        // Levels are refreshed before SetChapterButtons reads them, or the buttons would show old
        // progress.
        l_pApp->RefreshChapterLevels();
    }
    // Refresh can run more than once, so the companion is made only while there is none.
    if (m_bMultiplayer != 0 && m_pCompanion == nullptr) {
        m_pCompanion = new CPanelOptionsServer();
        m_pCompanion->Open();
    }
    SetChapterButtons();
}

void CPanelNewGame::SetChapterButtons()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const int32_t l_nCampaign = l_pApp != nullptr ? l_pApp->GetCampaign() : 0;
    const int32_t l_nLevel = l_pApp != nullptr ? l_pApp->GetChapterLevel(l_nCampaign) : 0;
    for (int32_t i = kPrelude; i <= kChapter4; ++i) {
        const EState l_eState = ChapterState(l_nCampaign, i, l_nLevel);
        // Hidden chapters are disabled too, so OnChapterButton turns them away by the same test as
        // chapters not yet reached.
        if (l_eState == kHidden) {
            DislodgeGuiModel(m_aButtons[i].m_pModel);
            m_aButtons[i].SetEnabled(0);
            continue;
        }
        m_aButtons[i].SetEnabled(l_eState == kEnabled ? 1 : 0);
        if (const uint32_t l_nCaption = ChapterCaption(l_nCampaign, i)) {
            m_aButtons[i].m_text.SetTextByStrRef(l_nCaption);
        }
    }
}

int CPanelNewGame::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelNewGame::CloseAndDelete()
{
    // CloseOnTop may destroy the panel itself; the delete runs only if the safe pointer still
    // finds it alive.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanelNewGame::OnChapterButton(int32_t a_nButton)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const int32_t l_nCampaign = l_pApp != nullptr ? l_pApp->GetCampaign() : 0;
    const uint32_t l_nCode = ChapterCode(l_nCampaign, a_nButton);
    // A start under way, or a chapter not reached, starts nothing.
    if (m_bStarting != 0 || l_nCode == kNoChapter || m_aButtons[a_nButton].IsEnabled() == 0) {
        return;
    }
    // Kept in a member because OnConnected needs it after the question and the connection have
    // called back.
    m_nChapterCode = l_nCode;
    OnChapterChosen();
}

void CPanelNewGame::OnChapterChosen()
{
    // A refusal here comes before m_bStarting is set, so the buttons go on working.
    if (!SaveStartingCompanion(*this, m_pCompanion)) {
        return;
    }
    m_bStarting = 1;
    AskCharacterType(this, &CPanelNewGame::OnCharacterTypeChosen, m_child, m_pCompanion);
}

void CPanelNewGame::ShowAgain()
{
    m_bStarting = 0;
    ShowStartingPanel(*this, m_pCompanion, true);
}

void CPanelNewGame::OnCharacterTypeChosen(uint32_t a_nResult)
{
    m_child.Forget();
    // A question destroyed unanswered starts nothing.
    if (a_nResult == kResultShutdown || a_nResult == kResultDestroyed) {
        m_bStarting = 0;
        return;
    }
    // Cancelling the question returns the player to the chapter list, and ShowAgain clears
    // m_bStarting so that a new choice is possible.
    if (a_nResult == kResultCancel) {
        ShowAgain();
        return;
    }
    // Every remaining result is taken as the character type itself; OnConnected later compares it
    // with kResultCreateNew.
    m_nCharacterType = a_nResult;
    StartChapter();
}

void CPanelNewGame::StartChapter()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->CreateInProcessServer() == 0) {
        // Failure takes the same path as a refused connection, so the cleanup stands in one place.
        OnConnected(0);
        return;
    }
    if (m_bMultiplayer != 0) {
        CTavString l_sPassword;
        // The companion's password goes first; without a companion it is read from the player's
        // ini, under an entry that depends on whether this is a game master's client.
        if (m_pCompanion != nullptr) {
            l_sPassword = m_pCompanion->GetSessionPassword();
        } else if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
            g_pTavBase->m_pIni->ReadProtectedEntry(
                l_sPassword, CTavString(panelnewgame_cpp::kPlayerIni), CTavString("Server Options"),
                CTavString(l_pApp->IsDungeonMasterClient() != 0 ? "DMPassword" : "PlayerPassword"));
        }
        auto* l_pConnect = new CPanelServerConnect(CTavString(kHostAddress), 0, 0, 0, l_sPassword);
        l_pConnect->m_pOwner = this;
        l_pConnect->SetDoneCallback(this, &CPanelNewGame::OnConnected);
        l_pConnect->OpenOnTop();
        m_child.Set(l_pConnect);
        return;
    }
    // Single player connects directly, with no panel in between, so the yes-or-no answer is turned
    // into the result code that OnConnected expects.
    OnConnected(l_pApp->ConnectToInProcessServer() != 0 ? kResultConnected : 0);
}

void CPanelNewGame::OnConnected(uint32_t a_nResult)
{
    m_child.Forget();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_nResult == kResultConnected && l_pApp != nullptr && ChapterModule(m_nChapterCode) != nullptr) {
        // The load request stands ahead of the run request, since there must be a module to run.
        CQDFrontEnd::SendStartRequests(*l_pApp, {LoadRequest(m_nChapterCode), kRunRequest});
        delete m_pCompanion;
        m_pCompanion = nullptr;
        auto* l_pSelection =
            static_cast<CPanelPlayModule*>(l_pApp->ShowPlayModulePanel(CPanelPlayModule::kOriginNewGame));
        // A player who chose to create a character is taken straight on to that step.
        if (l_pSelection != nullptr && m_nCharacterType == kResultCreateNew) {
            l_pSelection->OnNewCharacter();
            l_pSelection->m_bBackCancels = 1;
        }
        m_bStarting = 0;
        Unhide();
        // The panel may be gone after this call, so what follows uses only the local l_pApp and
        // constants.
        CloseAndDelete();
        l_pApp->ShowWaitPanel(kWaitMode, kStrRefWait);
        return;
    }
    m_nChapterCode = 0;
    if (l_pApp != nullptr) {
        // The server made for this attempt is torn down, and the next attempt creates its own.
        l_pApp->DestroyInProcessServer();
    }
    ShowAgain();
}

void CPanelNewGame::OnCancel()
{
    if (m_pCompanion != nullptr) {
        // Settings are saved while the companion still exists; the pointer is then cleared for the
        // destructor's sake.
        m_pCompanion->SaveSettings();
        delete m_pCompanion;
        m_pCompanion = nullptr;
    }
    auto* l_pCampaign = new CPanelCampaign(0);
    l_pCampaign->OpenOnTop();
    CloseAndDelete();
}
