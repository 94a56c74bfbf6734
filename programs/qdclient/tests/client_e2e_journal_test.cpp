// The journal, the area map and the spell book against the real server on the demo: the journal
// opens and closes (the server hears both and keeps the player), a pin dropped on the yard's map
// shows once the server's answer adds it, stays through a rebuilt map, and its text change and
// deletion go to the server; a wizard picks a spell on the book's page, prepares it with the arrow
// and drags it out of its slot again.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client_e2e_fixture.h"
#include "client/qdccreaturestats.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientfrontend/qdfrontend.h"
#include "clientgui/guimapnotepin.h"
#include "clientgui/panelareamap.h"
#include "clientgui/paneljournal.h"
#include "clientgui/panelspellbook.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guiman.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmappin.h"
#include "net/networklayer.h"
#include "testsupport/hostrun.h"

namespace qdv::test::client_e2e {
namespace {

class ClientJournalEndToEnd : public ClientEndToEnd {
protected:
    CQDCArea* Area()
    {
        CQDCModule* l_pModule = App().GetModule();
        return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    }
    bool Connected() { return App().GetNetworkLayer() != nullptr && App().GetNetworkLayer()->IsConnectedToServer(); }
    // The front end's join with a first-level wizard who knows the spell of a level.
    void JoinAsWizard(const char* a_pName, uint8_t a_nLevel, uint16_t a_nSpell)
    {
        TestCharacter l_wizard{a_pName, "Tester", 16, 20, 0};
        l_wizard.classId = kWizard;
        l_wizard.knownSpells = {{a_nLevel, a_nSpell}};
        const std::vector<uint8_t> l_character = CharacterFileBytes(l_wizard);
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/" + ToLower(a_pName) + ".bic",
                                        std::string(l_character.begin(), l_character.end())));
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the join stopped in state " << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys();
        // The join reaches play once the area is loaded; the server sends the wizard's creature after that.
        ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; }, kJoinMs))
            << "the wizard's creature never arrived; received " << ReceivedKeys();
    }
    static constexpr int32_t kWizard = 10;
    // Some frames of play, so that the server's answers (or its dropping the player) arrive.
    void PlayFrames(int32_t a_nFrames)
    {
        for (int32_t i = 0; i < a_nFrames; ++i) {
            Play([] { return false; }, 20);
        }
    }
};

TEST_F(ClientJournalEndToEnd, TheJournalOpensAndClosesAndAPinOnTheYardGoesThroughTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    CQDGuiInGame* l_pHud = App().GetGuiInGame();
    ASSERT_NE(l_pHud, nullptr);

    // The journal: opened (28/10) and closed (28/11); the server keeps the player.
    l_pHud->OnJournalButton();
    ASSERT_NE(l_pHud->m_pJournalPanel, nullptr);
    EXPECT_TRUE(l_pHud->m_pJournalPanel->IsOpen());
    PlayFrames(5);
    l_pHud->OnJournalButton();
    EXPECT_EQ(l_pHud->m_pJournalPanel, nullptr);
    PlayFrames(5);
    ASSERT_TRUE(Connected()) << "the server dropped the player after the journal";

    // The map of the yard, with a pin dropped where the player stands.
    CPanelAreaMap* l_pMap = l_pHud->GetAreaMap();
    ASSERT_NE(l_pMap, nullptr);
    l_pHud->ToggleAreaMap();
    ASSERT_TRUE(Play([&] { return Area() != nullptr && l_pMap->Rebuild(1) != 0; })) << "no area for the map";
    const size_t l_nNotes = Area()->m_aMapPins.size();
    const int32_t l_nPins = l_pMap->GetPinCount();
    const Vector l_vPlayer = App().GetPlayerCreature()->GetPosition();
    ASSERT_EQ(l_pMap->OpenNewPinAt(CGuiMapSurface::kKindMap, Vector{0.0f, 0.0f, 0.0f}), 1);
    ASSERT_NE(l_pMap->m_pPinText, nullptr);
    // The drop's world place is the map's centre; the player's place makes a tile the player saw.
    l_pMap->m_pPinText->m_vPosition = l_vPlayer;
    l_pMap->m_pPinText->m_textBox.SetText("Camp");
    l_pMap->m_pPinText->OnOk();
    EXPECT_EQ(l_pMap->GetPinCount(), l_nPins) << "the pin waits for the server";
    ASSERT_TRUE(Play([&] { return l_pMap->GetPinCount() == l_nPins + 1; }))
        << "the server's pin never arrived; received " << ReceivedKeys();
    ASSERT_EQ(Area()->m_aMapPins.size(), l_nNotes + 1);
    CGuiMapNotePin* l_pPin = l_pMap->GetPin(l_nPins);
    ASSERT_NE(l_pPin, nullptr);
    EXPECT_EQ(l_pPin->m_bEditable, 1);
    ASSERT_NE(l_pPin->FindNote(), nullptr);
    EXPECT_STREQ(l_pPin->FindNote()->m_sText.CStr(), "Camp");
    const int32_t l_nNoteId = l_pPin->m_nNoteId;

    // A rebuilt map keeps it.
    l_pMap->Rebuild(1);
    ASSERT_EQ(l_pMap->GetPinCount(), l_nPins + 1);
    EXPECT_EQ(l_pMap->GetPin(l_nPins)->m_nNoteId, l_nNoteId);

    // Its text changes, then it goes; the server takes both and keeps the player.
    l_pMap->OnPinClicked(l_pMap->GetPin(l_nPins));
    ASSERT_NE(l_pMap->m_pPinText, nullptr);
    EXPECT_STREQ(l_pMap->m_pPinText->GetText().CStr(), "Camp");
    l_pMap->m_pPinText->m_textBox.SetText("Old camp");
    l_pMap->m_pPinText->OnOk();
    EXPECT_STREQ(l_pMap->GetPin(l_nPins)->FindNote()->m_sText.CStr(), "Old camp");
    PlayFrames(5);
    l_pMap->OnPinClicked(l_pMap->GetPin(l_nPins));
    ASSERT_NE(l_pMap->m_pPinText, nullptr);
    l_pMap->m_pPinText->OnDelete();
    EXPECT_EQ(l_pMap->GetPinCount(), l_nPins);
    EXPECT_EQ(Area()->m_aMapPins.size(), l_nNotes);
    PlayFrames(10);
    EXPECT_TRUE(Connected()) << "the server dropped the player after the pin's change and deletion";
    EXPECT_EQ(l_pMap->GetPinCount(), l_nPins) << "no pin came back";
}

// A first-level wizard picks Magic Missile on the spell book's page, prepares it with the arrow,
// and forgets it again by dragging it out of its slot.
TEST_F(ClientJournalEndToEnd, AWizardPreparesASpellWithTheSpellBooksArrowAndForgetsIt)
{
    constexpr uint16_t kMagicMissile = 2;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinAsWizard("Wiz", 1, kMagicMissile));
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    CQDCCreatureStatsFull* l_pStats = l_pOwn->GetStats();
    // The book lists a level once the client knows the wizard's slots there and an intelligence
    // that casts it.
    ASSERT_TRUE(Play([&] {
        return l_pStats->GetClass(0) == kWizard && l_pStats->GetNumMemorizedSpells(0, 1) > 0 &&
               l_pStats->m_anAbilities[CQDCCreatureStats::kIntelligence] >= 11;
    })) << "the wizard's slots and intelligence never arrived; received "
        << ReceivedKeys();

    CQDGuiInGame* l_pHud = App().GetGuiInGame();
    l_pHud->OnSpellbookButton();
    CPanelSpellBook* l_pBook = l_pHud->m_pSpellBook.get();
    ASSERT_NE(l_pBook, nullptr);
    // The page shows the wizard's tab, opened on the first class.
    ASSERT_EQ(l_pBook->GetPageCount(), 1);
    EXPECT_EQ(l_pBook->GetShownPage(), &l_pBook->m_page);
    ASSERT_EQ(l_pBook->PreparesSpells(), 1);
    CPanelSpellMemorize* l_pMemorize = l_pHud->GetMemorizePanel();
    ASSERT_NE(l_pMemorize, nullptr) << "the book asked for the memorisation panel";
    // Both frames stand in their dock slots along the screen's top, though each is made only by
    // its opening, after the dock placed it.
    CGuiMan* l_pScreen = GetGuiMan();
    ASSERT_NE(l_pScreen, nullptr);
    ASSERT_NE(l_pBook->GetModel(), nullptr);
    ASSERT_NE(l_pMemorize->GetModel(), nullptr);
    const float l_fTop = static_cast<float>(l_pScreen->m_nScreenHeight) * 0.01f;
    EXPECT_FLOAT_EQ(l_pBook->GetModel()->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(l_pBook->GetModel()->GetPosition().y, l_fTop);
    EXPECT_FLOAT_EQ(l_pMemorize->GetModel()->GetPosition().x,
                    static_cast<float>(l_pScreen->m_nScreenWidth - 440) * 0.01f);
    EXPECT_FLOAT_EQ(l_pMemorize->GetModel()->GetPosition().y, l_fTop);
    l_pBook->OnLevelSelected(1);
    ASSERT_EQ(l_pMemorize->GetRow(1).IsChecked(), 1);
    ASSERT_TRUE(Play([&] { return l_pMemorize->GetSlotCount(1) > 0 && l_pBook->GetEntryCount(0) > 0; }))
        << "slots " << static_cast<int>(l_pStats->GetNumMemorizedSpells(0, 1)) << " rows " << l_pMemorize->GetRowsShown()
        << " entries " << l_pBook->GetEntryCount(0) << " levels " << l_pBook->m_nEnabledLevels;
    CGuiSpellEntry* l_pEntry = l_pBook->GetEntry(0, 0);
    ASSERT_EQ(l_pEntry->GetSpell(), kMagicMissile) << "the page lists the known spell";
    EXPECT_EQ(l_pBook->m_chain.GetAt(0), &l_pBook->m_aRows[0]);

    // A press on the entry's icon selects it and picks the icon up; a release where no slot is
    // leaves the book's locked copy as it was.
    CGuiMan* l_pGui = GetGuiMan();
    ASSERT_NE(l_pGui, nullptr);
    const int32_t l_nWidth = l_pGui->m_nScreenWidth;
    const int32_t l_nHeight = l_pGui->m_nScreenHeight;
    int32_t l_nAwayX = -1;
    int32_t l_nAwayY = -1;
    // A place without a spell slot, book entry or quick-bar slot (the panels' frames and the world
    // count as away); picked anew, not the frame's cached pick.
    const auto l_noSlotAt = [&](int32_t a_nX, int32_t a_nY) {
        CGuiObject* l_pObject = l_pGui->PickObject(a_nX, a_nY, 1);
        return dynamic_cast<CGuiSpellSlot*>(l_pObject) == nullptr &&
               dynamic_cast<CGuiSpellEntry*>(l_pObject) == nullptr &&
               dynamic_cast<CGuiQuickBarSlot*>(l_pObject) == nullptr;
    };
    // The docked book and memorisation panel cover much of a small screen: the first such place of
    // a grid of 10 pixels, its point and the one 20 pixels further both without a slot, so that the
    // pointer's moves below stay on it.
    for (int32_t l_nY = 10; l_nY + 20 < l_nHeight && l_nAwayX < 0; l_nY += 10) {
        for (int32_t l_nX = 10; l_nX + 20 < l_nWidth; l_nX += 10) {
            if (l_noSlotAt(l_nX, l_nY) && l_noSlotAt(l_nX + 20, l_nY + 20)) {
                l_nAwayX = l_nX;
                l_nAwayY = l_nY;
                break;
            }
        }
    }
    ASSERT_GE(l_nAwayX, 0) << "no place on the screen without a GUI object";
    // The pointer leaves the press's place (a press released on the spot only picks the icon up)
    // and comes to rest where no slot is.
    const auto l_dropAway = [&] {
        l_pGui->m_dragTracker.OnCapturedMouseMove(l_nAwayX + 20, l_nAwayY + 20);
        l_pGui->OnMouseMove(l_nAwayX, l_nAwayY);
        l_pGui->m_dragTracker.OnCapturedMouseMove(l_nAwayX, l_nAwayY);
        l_pGui->m_dragTracker.OnLeftButtonUp();
    };
    l_pEntry->m_slot.OnLeftButtonDown();
    EXPECT_EQ(l_pBook->GetSelectedEntry(), l_pEntry);
    ASSERT_EQ(l_pBook->IsArrowShown(), 1);
    EXPECT_EQ(l_pBook->m_arrowButton.m_pParent, l_pEntry);
    l_dropAway();
    EXPECT_EQ(l_pEntry->GetSpell(), kMagicMissile);

    l_pBook->OnArrowClicked();
    // The server's update of the prepared spells names it in the first slot.
    ASSERT_TRUE(Play([&] { return l_pStats->GetMemorizedSpell(0, 1, 0) == kMagicMissile; }))
        << "the server never prepared the spell; level 0 slot 0 holds " << l_pStats->GetMemorizedSpell(0, 0, 0)
        << "; received " << ReceivedKeys();
    CGuiSpellSlot* l_pSlot = l_pMemorize->GetSlot(1, 0);
    ASSERT_NE(l_pSlot, nullptr);
    EXPECT_EQ(l_pSlot->m_nSpell, kMagicMissile);

    // Dragged onto a quick-bar slot, the prepared spell goes on the bar and stays prepared.
    int32_t l_nBarX = -1;
    int32_t l_nBarY = -1;
    CGuiQuickBarSlot* l_pBarSlot = nullptr;
    for (int32_t l_nY = 2; l_nY < l_nHeight && l_pBarSlot == nullptr; l_nY += 4) {
        for (int32_t l_nX = 2; l_nX < l_nWidth && l_pBarSlot == nullptr; l_nX += 4) {
            l_pBarSlot = dynamic_cast<CGuiQuickBarSlot*>(l_pGui->PickObject(l_nX, l_nY, 1));
            l_nBarX = l_nX;
            l_nBarY = l_nY;
        }
    }
    ASSERT_NE(l_pBarSlot, nullptr) << "no quick-bar slot on the screen";
    l_pSlot->OnLeftButtonDown();
    ASSERT_EQ(l_pGui->GetCapture(), &l_pGui->m_dragTracker) << "the slot's drag began";
    l_pGui->m_dragTracker.OnCapturedMouseMove(l_nBarX + 20, l_nBarY + 20);
    l_pGui->OnMouseMove(l_nBarX, l_nBarY);
    l_pGui->m_dragTracker.OnCapturedMouseMove(l_nBarX, l_nBarY);
    l_pGui->m_dragTracker.OnLeftButtonUp();
    EXPECT_EQ(l_pBarSlot->GetEntryKind(), 2) << "the bar slot holds a spell";
    EXPECT_EQ(l_pBarSlot->m_nSpellData & 0xFFFu, static_cast<uint32_t>(kMagicMissile));
    EXPECT_EQ(l_pSlot->m_nSpell, kMagicMissile) << "the prepared spell stays";

    // Dragged out of its slot to where no slot is, the spell is forgotten (6/17).
    l_pSlot->OnLeftButtonDown();
    ASSERT_EQ(l_pGui->GetCapture(), &l_pGui->m_dragTracker) << "the slot's drag began";
    l_dropAway();
    EXPECT_EQ(l_pSlot->m_nSpell, -1);
    ASSERT_TRUE(Play([&] { return l_pStats->GetMemorizedSpell(0, 1, 0) == -1; }))
        << "the server never cleared the slot; received " << ReceivedKeys();
    EXPECT_TRUE(Connected());
}

}  // namespace
}  // namespace qdv::test::client_e2e
