// The HUD's side-panel dock, the toggles behind the party bar's and the game master's buttons, and
// the completion callbacks through which closed panels leave the dock.
#include <new>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/qdcjournal.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "guitoolkit/guiman.h"

namespace qdguiingame_dock_cpp {

// Manages the side panels that share the dock and the buttons that open and close them. The dock
// is a pair of parallel arrays in docking order, one of panel pointers it does not own and one of
// flags that combine a panel's rank with its screen slot. A toggle typically makes its panel, sets
// a completion callback, opens the panel and docks it. Closing runs the callback, which takes the
// panel out of the dock before its memory is released. DockPanel and UndockPanel keep the slots
// free of gaps, and LayoutDockedPanels turns them into screen positions.
template <class T, class... Args>
T* MakePanel(Args&&... a_args)
{
    // A failed allocation gives null instead of throwing, which is why the callers test the member
    // before they use it.
    return new (std::nothrow) T(std::forward<Args>(a_args)...);
}

// A button handler first takes its button out of the encouraged state.
void Discourage(CPanelPartyBar* a_pBar, uint8_t a_nButton)
{
    if (a_pBar != nullptr && a_pBar->m_aButtons[a_nButton].m_bEncouraged != 0) {
        a_pBar->SetButtonEncouraged(a_nButton, 0);
    }
}

}  // namespace qdguiingame_dock_cpp

// The limit follows the current screen width on every call, so it is not a fixed property of the
// dock.
int32_t CQDGuiInGame::DockLimit() const
{
    return ScreenWidth() >= kWideScreen ? 3 : 2;
}

// Returns the screen slot, not the position in the array; the two differ once panels have left and
// others moved. The value 3 lies past the real slots 0 to 2 and means the panel is not docked.
int32_t CQDGuiInGame::DockIndexOf(const CPanel* a_pPanel) const
{
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        if (m_apDocked[i] == a_pPanel) {
            return static_cast<int32_t>(m_anDockFlags[i] & kDockSlotMask);
        }
    }
    return 3;
}

// Returns 1 on every path, so the result does not tell whether the panel was docked. Null and a
// panel that is already docked change nothing.
int CQDGuiInGame::DockPanel(CPanel* a_pPanel, uint32_t a_nKind)
{
    if (a_pPanel == nullptr || DockIndexOf(a_pPanel) != 3) {
        return 1;
    }
    // 1. The area map makes room for any other panel.
    if (m_pAreaMap != nullptr && m_pAreaMap->IsOpen() && a_pPanel != m_pAreaMap.get()) {
        // Result 2 tells OnAreaMapDone to keep m_bReopenAreaMap, so the map can come back when the
        // dock empties.
        m_pAreaMap->Close(2);
    }
    // 2. A full dock evicts its lowest-ranked entry (pinned entries rank above every unpinned one).
    if (m_nDockedCount >= DockLimit()) {
        int32_t l_nEvict = 0;
        for (int32_t i = 1; i < m_nDockedCount; ++i) {
            // The strict comparison lets the entry docked first lose a tie. Ranks 0x40, 0x10, 0x10
            // evict index 1.
            if ((m_anDockFlags[i] & 0xF0) < (m_anDockFlags[l_nEvict] & 0xF0)) {
                l_nEvict = i;
            }
        }
        // The pointer is taken out before Close, because the callback may shift the arrays and
        // even delete the panel. UndockPanel only compares the address and does not read through
        // it.
        CPanel* l_pEvicted = m_apDocked[l_nEvict];
        l_pEvicted->Close(2);
        // A panel whose close did not reach the dock (no callback of the HUD's, or closed
        // already) still leaves it, so the dock never holds more than its limit.
        UndockPanel(l_pEvicted);
    }
    // 3. The smallest free slot.
    uint32_t l_nSlot = 0;
    // Docking order need not match slot order, so the search starts over after each hit. With
    // slots 1, 0 in the array, the second entry rules out 0, the restart rules out 1, and the next
    // pass finds 2 free.
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        if ((m_anDockFlags[i] & kDockSlotMask) == l_nSlot) {
            ++l_nSlot;
            i = -1;
        }
    }
    // Keeps the write below within the three entries the dock can hold.
    if (m_nDockedCount >= 3) {
        return 1;
    }
    // 4. Appended in docking order.
    m_apDocked[m_nDockedCount] = a_pPanel;
    // Rank and slot share one value, which needs the kind's slot bits to be clear: a conversation
    // (0x40) in slot 1 is stored as 0x41.
    m_anDockFlags[m_nDockedCount] = a_nKind | l_nSlot;
    ++m_nDockedCount;
    // 5. The player state and the action queue give way to docked panels (not to the map).
    if (m_nDockedCount > 1 && m_pEffectIcons != nullptr && m_apDocked[1] != m_pAreaMap.get()) {
        m_pEffectIcons->Close(0);
    }
    // The action queue gives way to the first docked panel, while the effect icons above stay
    // until there are two. UndockPanel brings both back at the same counts.
    if (m_pActionQueue != nullptr && m_apDocked[0] != m_pAreaMap.get()) {
        m_pActionQueue->Close(0);
    }
    DoRefresh(0x100);
    return 1;
}

// The layout comes last so that it places the panel in its opened state. The panel must not be
// null, as it is opened without a test.
void CQDGuiInGame::DockAndOpen(CPanel* a_pPanel, uint32_t a_nKind)
{
    DockPanel(a_pPanel, a_nKind);
    a_pPanel->Open();
    LayoutDockedPanels();
}

// Returns 0 when the panel is not in the dock. A closing panel's callback and the code that closed
// it may therefore both call this, and the second call does nothing.
int CQDGuiInGame::UndockPanel(CPanel* a_pPanel)
{
    int32_t l_nIndex = -1;
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        if (m_apDocked[i] == a_pPanel) {
            l_nIndex = i;
            break;
        }
    }
    if (l_nIndex < 0) {
        return 0;
    }
    // The slot is read before the shift below overwrites the entry.
    const uint32_t l_nSlot = m_anDockFlags[l_nIndex] & kDockSlotMask;
    for (int32_t i = l_nIndex; i + 1 < m_nDockedCount; ++i) {
        m_apDocked[i] = m_apDocked[i + 1];
        m_anDockFlags[i] = m_anDockFlags[i + 1];
    }
    --m_nDockedCount;
    m_apDocked[m_nDockedCount] = nullptr;
    m_anDockFlags[m_nDockedCount] = 0;
    // The entry with the highest slot above the freed one moves into it.
    int32_t l_nMove = -1;
    // Moving the highest slot down moves at most one panel and leaves no gap. If slot 0 is freed
    // while 1 and 2 are taken, the panel in 2 goes to 0 and the one in 1 stays put.
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        const uint32_t l_nEntrySlot = m_anDockFlags[i] & kDockSlotMask;
        if (l_nEntrySlot > l_nSlot && (l_nMove < 0 || l_nEntrySlot > (m_anDockFlags[l_nMove] & kDockSlotMask))) {
            l_nMove = i;
        }
    }
    if (l_nMove >= 0) {
        // Only the slot bits change; rank and pin stay with the entry.
        m_anDockFlags[l_nMove] = (m_anDockFlags[l_nMove] & ~kDockSlotMask) | l_nSlot;
        LayoutDockedPanels();
    }
    if (m_nDockedCount <= 1 && m_pEffectIcons != nullptr && !m_pEffectIcons->IsOpen()) {
        m_pEffectIcons->Open();
    }
    if (m_nDockedCount == 0) {
        if (m_pActionQueue != nullptr && !m_pActionQueue->IsOpen()) {
            m_pActionQueue->Open();
        }
        // The map returns once the last panel that displaced it has gone. The test against
        // a_pPanel keeps a map that is itself leaving from opening again at once. ToggleAreaMap
        // docks it anew, so this has to follow all changes to the arrays.
        if (m_bReopenAreaMap != 0 && m_pAreaMap != nullptr && a_pPanel != m_pAreaMap.get()) {
            ToggleAreaMap();
        }
    }
    return 1;
}

// y is the upper edge of the panels, lowered by 0.35 when the task bar is there. Slot 0 is on the
// left, slot 1 on the right and slot 2 between them. At a width of 1280 slot 1 has x = (1280 -
// 440) / 100 = 8.4 and slot 2 has half of that, 4.2.
void CQDGuiInGame::LayoutDockedPanels()
{
    const int32_t l_nWidth = ScreenWidth();
    float l_fY = static_cast<float>(ScreenHeight()) * 0.01f;
    if (m_pDMTaskBar != nullptr) {
        l_fY -= 0.35f;
    }
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        const uint32_t l_nSlot = m_anDockFlags[i] & kDockSlotMask;
        float l_fX = 0.0f;
        if (l_nSlot == 1) {
            l_fX = static_cast<float>(l_nWidth - 440) * 0.01f;
        } else if (l_nSlot == 2) {
            l_fX = static_cast<float>((l_nWidth - 440) / 2) * 0.01f;
        }
        m_apDocked[i]->MoveTo(l_fX, l_fY);
        m_apDocked[i]->Reposition();
    }
}

// The result is true when a panel was closed or a container message took the place of a close, and
// false when there is nothing left to close.
bool CQDGuiInGame::CloseLastDockedPanel(bool a_bCloseAll)
{
    if (m_nDockedCount == 0) {
        return false;
    }
    int32_t l_nHighest = 0;
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        // As the slots have no gaps, the highest one equals the count less one, and used as an
        // index it picks the entry docked last. With slots 1, 0 in docking order, the highest is 1
        // and index 1 is the later panel, in slot 0.
        l_nHighest = std::max(l_nHighest, static_cast<int32_t>(m_anDockFlags[i] & kDockSlotMask));
    }
    if (l_nHighest >= m_nDockedCount) {
        l_nHighest = m_nDockedCount - 1;
    }
    CPanel* l_pPanel = m_apDocked[l_nHighest];
    // A map alone in the dock stays. CloseAllDocked ends here too when emptying the dock has just
    // brought the map back.
    if (l_pPanel == m_pAreaMap.get() && (m_anDockFlags[l_nHighest] & kDockSlotMask) == 0) {
        return false;
    }
    if (l_pPanel == m_pInventoryPanel.get() && m_pInventoryPanel->m_oidListedContainer != kNoObject) {
        CQDClientApp* l_pApp = GetQDClientApp();
        if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
            l_pMessage->SendInputMinor11(m_pInventoryPanel->m_oidListedContainer, 0, 0);
        }
        // A single close stops at the container and leaves the inventory panel open. Closing
        // everything must go on, or the loop in CloseAllDocked would meet the same panel again and
        // never end.
        if (!a_bCloseAll) {
            return true;
        }
    }
    l_pPanel->Close(2);
    // A panel that could not close (or has no callback of the HUD's) leaves the dock all the same:
    // closing everything must come to an end.
    UndockPanel(l_pPanel);
    return true;
}

void CQDGuiInGame::CloseAllDocked()
{
    while (CloseLastDockedPanel(true)) {
    }
}

// ---------------------------------------------------------------------------------------------
// Toggles

void CQDGuiInGame::OnInventoryButton()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonInventory);
    if (m_pInventoryPanel == nullptr) {
        return;
    }
    // While a container is listed, the button only sends the message about it; the panel itself is
    // toggled once none is listed.
    if (m_pInventoryPanel->m_oidListedContainer != kNoObject) {
        CQDClientApp* l_pApp = GetQDClientApp();
        if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
            l_pMessage->SendInputMinor11(m_pInventoryPanel->m_oidListedContainer, 0, 0);
        }
        return;
    }
    m_pInventoryPanel->Show(m_pInventoryPanel->IsOpen() ? 0 : 1, 1, kNoObject);
}

void CQDGuiInGame::OnJournalButton()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonJournal);
    // The member doubles as the open state: Close runs OnJournalDone, which deletes the panel and
    // empties the member, so the next press makes a new one.
    if (m_pJournalPanel != nullptr) {
        m_pJournalPanel->Close(0);
        return;
    }
    // ---- journal panel ----
    // The panel tells the server that the player reads the journal (28/10) and stops (28/11).
    m_pJournalPanel.reset(qdguiingame_dock_cpp::MakePanel<CPanelJournal>());
    // ---- end journal panel ----
    if (m_pJournalPanel == nullptr) {
        return;
    }
    // The callback is set before the panel opens and docks, so that no close can pass without the
    // dock hearing of it.
    m_pJournalPanel->SetDoneCallback(this, &CQDGuiInGame::OnJournalDone);
    m_pJournalPanel->Open();
    DockPanel(m_pJournalPanel.get(), kDockPanel);
    DoRefresh(0x280);
}

void CQDGuiInGame::OnPvpButton()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonPvp);
    // Works like the journal button, with OnPvpDone emptying the member.
    if (m_pPvpPanel != nullptr) {
        m_pPvpPanel->Close(0);
        return;
    }
    // ---- party: the player list ----
    m_pPvpPanel.reset(qdguiingame_dock_cpp::MakePanel<CPanelPlayerList>());
    // ---- end party ----
    if (m_pPvpPanel == nullptr) {
        return;
    }
    m_pPvpPanel->SetDoneCallback(this, &CQDGuiInGame::OnPvpDone);
    m_pPvpPanel->Open();
    DockPanel(m_pPvpPanel.get(), kDockPanel);
    DoRefresh(0x280);
}

void CQDGuiInGame::OnMapButton()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonMap);
    ToggleAreaMap();
}

// The map is made on first use and outlives its closes, since OnAreaMapDone does not delete it.
// Callers must therefore ask IsOpen, not whether the pointer is set.
CPanelAreaMap* CQDGuiInGame::GetAreaMap()
{
    if (m_pAreaMap == nullptr) {
        m_pAreaMap.reset(qdguiingame_dock_cpp::MakePanel<CPanelAreaMap>());
        if (m_pAreaMap != nullptr) {
            m_pAreaMap->SetDoneCallback(this, &CQDGuiInGame::OnAreaMapDone);
        }
    }
    return m_pAreaMap.get();
}

void CQDGuiInGame::ToggleAreaMap()
{
    if (m_pAreaMap != nullptr && m_pAreaMap->IsOpen()) {
        // An open map that is hidden or suspended is out of sight, so the toggle shows it again
        // instead of closing it.
        if ((m_pAreaMap->m_nOpenState & (CPanel::kHidden | CPanel::kSuspended)) != 0) {
            m_pAreaMap->Show();
        } else {
            m_pAreaMap->Close(0);
            // The player closed the map himself, so it must not return when the dock empties.
            m_bReopenAreaMap = 0;
        }
        return;
    }
    // Records that the player wants the map, so that it survives being closed for another panel.
    m_bReopenAreaMap = 1;
    CPanelAreaMap* l_pMap = GetAreaMap();
    if (l_pMap == nullptr) {
        return;
    }
    l_pMap->ResetView();
    DockPanel(l_pMap, kDockPanel);
    l_pMap->Show();
    // The map loads its frame when it first opens, after the dock placed the panel it had no
    // model for: the frame is placed in the dock now, or it would stand at the screen's foot.
    LayoutDockedPanels();
    DoRefresh(0x280);
}

void CQDGuiInGame::ToggleDmCreator()
{
    if (m_pDMCreator != nullptr) {
        m_pDMCreator->Close(0);
        return;
    }
    m_pDMCreator.reset(qdguiingame_dock_cpp::MakePanel<CPanelDMCreator>());
    if (m_pDMCreator == nullptr) {
        return;
    }
    m_pDMCreator->SetDoneCallback(this, &CQDGuiInGame::OnDmCreatorDone);
    m_pDMCreator->Open();
    DockPanel(m_pDMCreator.get(), kDockPanel);
    DoRefresh(0x280);
}

// The chooser is held by a plain pointer, unlike the other panels here, so OnDmChooserDone has to
// delete it by hand.
void CQDGuiInGame::ToggleDmChooser()
{
    if (m_pDMChooser != nullptr) {
        m_pDMChooser->Close(0);
        return;
    }
    m_pDMChooser = qdguiingame_dock_cpp::MakePanel<CPanelDMChooser>();
    if (m_pDMChooser == nullptr) {
        return;
    }
    m_pDMChooser->SetDoneCallback(this, &CQDGuiInGame::OnDmChooserDone);
    m_pDMChooser->Open();
    DockPanel(m_pDMChooser, kDockPanel);
    DoRefresh(0x280);
}

void CQDGuiInGame::OnSpellbookButton()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonSpells);
    if (m_pSpellBook != nullptr) {
        // The memorize panel goes together with the spellbook it belongs to.
        DestroyMember(m_pSpellBook);
        DestroyMember(m_pSpellMemorize);
        DoRefresh(0x280);
        return;
    }
    m_pSpellBook.reset(qdguiingame_dock_cpp::MakePanel<CPanelSpellBook>());
    if (m_pSpellBook == nullptr) {
        return;
    }
    // The book reaches the memorize panel only through these hooks, so they are set before it
    // opens.
    m_pSpellBook->m_openMemorize.Set(this, &CQDGuiInGame::OpenMemorizePanel);
    m_pSpellBook->m_destroyMemorize.Set(this, &CQDGuiInGame::DestroyMemorizePanel);
    m_pSpellBook->m_getMemorize.Set(this, &CQDGuiInGame::GetMemorizePanelHook);
    m_pSpellBook->SetDoneCallback(this, &CQDGuiInGame::OnSpellbookDone);
    DockAndOpen(m_pSpellBook.get(), kDockPanel);
    DoRefresh(0x280);
}

int32_t CQDGuiInGame::CharacterSheetShowsPlayer() const
{
    const CQDClientApp* l_pApp = GetQDClientApp();
    return m_pCharacterSheet != nullptr && l_pApp != nullptr &&
                   m_pCharacterSheet->GetCreature() == l_pApp->GetPlayerCreatureId()
               ? 1
               : 0;
}

void CQDGuiInGame::ToggleCharacterSheet()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonCharacter);
    // Only a sheet that shows the player is closed. One that shows another creature is switched to
    // the player by the call below.
    if (m_pCharacterSheet != nullptr && CharacterSheetShowsPlayer() != 0) {
        m_pCharacterSheet->Close(0);
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    ShowCharacterSheet(l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : kNoObject);
}

void CQDGuiInGame::ShowCharacterSheet(uint32_t a_oidCreature)
{
    if (m_pCharacterSheet == nullptr) {
        m_pCharacterSheet.reset(qdguiingame_dock_cpp::MakePanel<CPanelCharacterSheet>(1));
        if (m_pCharacterSheet == nullptr) {
            return;
        }
        // The hook comes before the creature and page are set, so any request raised by them
        // already finds its way to the server.
        m_pCharacterSheet->m_request.Set(this, &CQDGuiInGame::OnCharacterSheetRequest);
        m_pCharacterSheet->SetDoneCallback(this, &CQDGuiInGame::OnCharacterSheetDone);
        m_pCharacterSheet->SetCreature(a_oidCreature);
        m_pCharacterSheet->SelectPage(0);
        DockAndOpen(m_pCharacterSheet.get(), kDockPanel);
        DoRefresh(0x280);
    } else if (m_pCharacterSheet->GetCreature() != a_oidCreature) {
        m_pCharacterSheet->SetCreature(a_oidCreature);
        // Going through page -1 makes the choice of page 0 a real change even when page 0 was
        // already showing for the previous creature.
        m_pCharacterSheet->SelectPage(-1);
        m_pCharacterSheet->SelectPage(0);
    }
    // The level-up value belongs to the player, so a sheet that shows anyone else gets 0.
    m_pCharacterSheet->SetLevelUpValue(CharacterSheetShowsPlayer() != 0 ? m_nLevelUpAvailable : 0);
}

void CQDGuiInGame::CloseCharacterSheet()
{
    if (m_pCharacterSheet != nullptr) {
        m_pCharacterSheet->Close(0);
    }
}

// Called from the spellbook, and returns the slot the book ends up in, or 3 when it is not docked,
// so the book can follow a move.
int32_t CQDGuiInGame::OpenMemorizePanel()
{
    int32_t l_nSpellbook = -1;
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        if (m_pSpellBook != nullptr && m_apDocked[i] == m_pSpellBook.get()) {
            l_nSpellbook = i;
            // Docking the memorize panel may evict an entry. The pin raises the book's rank for
            // that time, so that it is not closed and deleted in the middle of its own call.
            m_anDockFlags[i] |= kDockPinned;
        }
    }
    if (m_pSpellMemorize == nullptr) {
        m_pSpellMemorize.reset(qdguiingame_dock_cpp::MakePanel<CPanelSpellMemorize>());
        if (m_pSpellMemorize != nullptr) {
            m_pSpellMemorize->SetDoneCallback(this, &CQDGuiInGame::OnMemorizeDone);
        }
    }
    if (m_pSpellMemorize != nullptr && !m_pSpellMemorize->IsOpen()) {
        DockAndOpen(m_pSpellMemorize.get(), kDockMemorize);
        DoRefresh(0x280);
    }
    // The spellbook's entry may have moved while the memorize panel docked.
    for (int32_t i = 0; i < m_nDockedCount; ++i) {
        // The entry is found again by its pointer and unpinned, or the book would outrank other
        // panels for good.
        if (m_pSpellBook != nullptr && m_apDocked[i] == m_pSpellBook.get()) {
            m_anDockFlags[i] &= ~kDockPinned;
        }
    }
    (void)l_nSpellbook;
    return m_pSpellBook != nullptr ? DockIndexOf(m_pSpellBook.get()) : 3;
}

void CQDGuiInGame::DestroyMemorizePanel()
{
    DestroyMember(m_pSpellMemorize);
}

CPanel* CQDGuiInGame::GetMemorizePanelHook()
{
    return m_pSpellMemorize.get();
}

void CQDGuiInGame::OnOptionsButton()
{
    qdguiingame_dock_cpp::Discourage(m_pPartyBar.get(), CPanelPartyBar::kButtonOptions);
    if (m_pOptionsPanel.get() != nullptr) {
        CloseOptions();
        return;
    }
    m_pOptionsPanel.reset(qdguiingame_dock_cpp::MakePanel<CPanelOptionsMain>());
    if (m_pOptionsPanel.get() == nullptr) {
        return;
    }
    m_pOptionsPanel->SetDoneCallback(this, &CQDGuiInGame::OnOptionsDone);
    // The menu opens on top and never enters the dock, so the HUD is hidden after it and
    // OnOptionsDone shows it again.
    m_pOptionsPanel->OpenOnTop();
    HideAll();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetInternal() != nullptr) {
        l_pApp->GetInternal()->m_bOptionsMenuOpen = 1;
    }
    m_bOptionsClosed = 0;
    if (l_pApp != nullptr) {
        // Input held down as the menu opens is let go, so that it does not carry on behind the
        // menu.
        l_pApp->ClearClientHeldInput();
    }
}

void CQDGuiInGame::CloseOptions()
{
    // The menu undoes its sub-panels, closes (OnOptionsDone) and deletes itself.
    if (CPanelOptionsMain* l_pPanel = m_pOptionsPanel.get()) {
        l_pPanel->CloseAll();
    }
}

// This getter also opens: the first call makes the panel and puts it on top. It returns null only
// when the panel could not be allocated.
CPanelPortal* CQDGuiInGame::GetPortalPanel()
{
    if (m_pPortalPanel == nullptr) {
        m_pPortalPanel.reset(qdguiingame_dock_cpp::MakePanel<CPanelPortal>(GetQDClientApp()));
        if (m_pPortalPanel != nullptr) {
            m_pPortalPanel->SetDoneCallback(this, &CQDGuiInGame::OnPortalDone);
            m_pPortalPanel->OpenOnTop();
        }
    }
    return m_pPortalPanel.get();
}

CPanelDeathOptions* CQDGuiInGame::GetDeathOptions()
{
    // Like the portal panel, this one opens as it is made, but no completion callback is set for
    // it here.
    if (m_pDeathOptions == nullptr) {
        m_pDeathOptions.reset(qdguiingame_dock_cpp::MakePanel<CPanelDeathOptions>());
        if (m_pDeathOptions != nullptr) {
            m_pDeathOptions->OpenOnTop();
        }
    }
    return m_pDeathOptions.get();
}

// ---------------------------------------------------------------------------------------------
// Completion callbacks

template <class T>
void CQDGuiInGame::FinishDockedPanel(std::unique_ptr<T>& r_pMember, uint32_t a_nResult)
{
    // The dock holds a plain pointer, so the panel has to leave it before the member deletes the
    // panel on either path.
    UndockPanel(r_pMember.get());
    if (a_nResult == CPanel::kResultDestroyed) {
        // The panel is being destroyed through its member, which lets it go afterwards.
        DoRefresh(0x280);
        return;
    }
    // Deleting the panel from its own close is allowed: Close touches nothing of it afterwards.
    r_pMember.reset();
    DoRefresh(0x280);
}

void CQDGuiInGame::OnJournalDone(uint32_t a_nResult)
{
    FinishDockedPanel(m_pJournalPanel, a_nResult);
}

void CQDGuiInGame::OnPvpDone(uint32_t a_nResult)
{
    FinishDockedPanel(m_pPvpPanel, a_nResult);
}

void CQDGuiInGame::OnSpellbookDone(uint32_t a_nResult)
{
    FinishDockedPanel(m_pSpellBook, a_nResult);
}

void CQDGuiInGame::OnMemorizeDone(uint32_t a_nResult)
{
    FinishDockedPanel(m_pSpellMemorize, a_nResult);
}

void CQDGuiInGame::OnDmCreatorDone(uint32_t a_nResult)
{
    FinishDockedPanel(m_pDMCreator, a_nResult);
}

void CQDGuiInGame::OnDmChooserDone(uint32_t a_nResult)
{
    // Follows FinishDockedPanel by hand, as that takes a unique_ptr.
    UndockPanel(m_pDMChooser);
    if (a_nResult != CPanel::kResultDestroyed) {
        CPanelDMChooser* l_pChooser = m_pDMChooser;
        // The member is cleared before the delete, so code that runs during the destruction finds
        // no chooser.
        m_pDMChooser = nullptr;
        delete l_pChooser;
    }
    DoRefresh(0x280);
}

// The inventory panel is kept for its next opening, so a close empties its slots instead of
// deleting it. When it is being destroyed, its contents are left alone.
void CQDGuiInGame::OnInventoryDone(uint32_t a_nResult)
{
    UndockPanel(m_pInventoryPanel.get());
    if (a_nResult != CPanel::kResultDestroyed && m_pInventoryPanel != nullptr) {
        m_pInventoryPanel->ClearSlotsAndBoxes();
    }
    DoRefresh(0x280);
}

void CQDGuiInGame::OnOtherInventoryDone(uint32_t a_nResult)
{
    UndockPanel(m_pOtherInventoryPanel.get());
    // The same rule as for the player's own inventory: emptied on a close, untouched during
    // destruction.
    if (a_nResult != CPanel::kResultDestroyed && m_pOtherInventoryPanel != nullptr) {
        m_pOtherInventoryPanel->ClearSlotsAndBoxes();
    }
    DoRefresh(0x280);
}

void CQDGuiInGame::OnCharacterSheetDone(uint32_t a_nResult)
{
    UndockPanel(m_pCharacterSheet.get());
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pMessage != nullptr) {
        // Code -1 goes out on every close. It has to be sent before the reset below, because the
        // creature's id is read from the sheet.
        l_pMessage->SendCharacterSheetMessage(
            -1, m_pCharacterSheet != nullptr ? m_pCharacterSheet->GetCreature() : l_pApp->GetPlayerCreatureId());
    }
    if (a_nResult != CPanel::kResultDestroyed) {
        m_pCharacterSheet.reset();
    }
    DoRefresh(0x280);
}

void CQDGuiInGame::OnCharacterSheetRequest(int32_t a_nCode)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pMessage != nullptr && m_pCharacterSheet != nullptr) {
        // The code is narrowed to a signed byte for the message, so it has to lie between -128 and
        // 127.
        l_pMessage->SendCharacterSheetMessage(static_cast<int8_t>(a_nCode), m_pCharacterSheet->GetCreature());
    }
}

void CQDGuiInGame::OnAreaMapDone(uint32_t a_nResult)
{
    // Result 2 means the dock closed the map for another panel, and the wish to reopen it stays.
    // Any other result drops it. The map object itself is kept.
    if (a_nResult != 2) {
        m_bReopenAreaMap = 0;
    }
    UndockPanel(m_pAreaMap.get());
    DoRefresh(0x280);
}

void CQDGuiInGame::OnOptionsDone(uint32_t a_nResult)
{
    // The menu deletes itself as its close ends; the handle lets go of it then.
    (void)a_nResult;
    // Undoes what OnOptionsButton did: the HUD comes back only if it is still hidden, and both
    // option flags are turned round.
    if (m_bAllHidden != 0) {
        ShowAll();
    }
    m_bOptionsClosed = 1;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetInternal() != nullptr) {
        l_pApp->GetInternal()->m_bOptionsMenuOpen = 0;
    }
}

void CQDGuiInGame::OnPortalDone(uint32_t a_nResult)
{
    // The portal panel was never docked, so there is nothing to undock. During its destruction the
    // member must not be reset a second time.
    if (a_nResult != CPanel::kResultDestroyed) {
        m_pPortalPanel.reset();
    }
}
