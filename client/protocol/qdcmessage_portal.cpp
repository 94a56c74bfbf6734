// The server's panels over play and its steering of the client: pop-up panels (major 36), the
// move to another server (42), save and load results (45), the shut-down notice (47), timed events
// (48) and the characters in play on the play-module panel (49).
#include <cstdint>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clientapp/qdclientoptions.h"
#include "clientfrontend/frontendpanels.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientgui/panelok.h"
#include "clientprotocol/qdcmessage.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_portal {

constexpr uint32_t kShutDownText = 67470;
// Either of these portrait ids means that the portrait's name follows in the message.
constexpr uint16_t kNoPortrait = 0xffff;
constexpr uint16_t kNoPortraitRow = 0xfffe;

// A missing table and a failed fetch both give an empty text, so callers need no check of their
// own.
CTavString TalkText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// Kinds 2, 4 and 5 only inform the player. Any other kind ends the game and picks its text by
// result: 2 gives 68660, 3 gives 68541 and the rest 67271. The flag is written on every path.
uint32_t SaveLoadText(uint8_t a_nKind, uint32_t a_nResult, int& r_bEndsGame)
{
    r_bEndsGame = 0;
    switch (a_nKind) {
    case 2:
        return 67271;
    case 4:
        return 12327;
    case 5:
        return 110624;
    default:
        r_bEndsGame = 1;
        return a_nResult == 2 ? 68660 : (a_nResult == 3 ? 68541 : 67271);
    }
}

// Reasons count from 1 and the array from 0, so reason 3 gives 66921. The labels have gaps and
// can't be computed. Reason 0 or anything above 8 gives -1.
int32_t TimedEventLabel(uint8_t a_nReason)
{
    static const int32_t s_anLabels[] = {66918, 66919, 66921, 66923, 66924, 66925, 66926, 66928};
    return a_nReason >= 1 && a_nReason <= 8 ? s_anLabels[a_nReason - 1] : -1;
}

// The context must be the CQDClientApp that the save and load handler registers along with this
// function; the cast can't check it.
void OnGameEndingPanelDone(CPanel* /*a_pPanel*/, uint32_t /*a_nResult*/, void* a_pContext)
{
    static_cast<CQDClientApp*>(a_pContext)->EndGame();
}

}  // namespace qdcmessage_portal

// Minor 1 fills the death panel, 2 takes it down and 3 shows a party invitation. Other minors are
// accepted without effect.
int CQDCMessage::HandlePopUpPanelMessage(uint8_t a_nMinor)
{
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (a_nMinor == 1) {
        if (IsReadOverflow()) {
            return 0;
        }
        const int32_t l_bRespawn = ReadBool();
        const int32_t l_bWait = ReadBool();
        const uint32_t l_nStrRef = ReadDword(32);
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // The death panel takes the screen: an open options menu closes with what it undoes, and a
        // level-up under way ends.
        if (l_pGui != nullptr) {
            l_pGui->CloseOptions();
        }
        // Ends the level-up even when there is no in-game interface, which is why the null check
        // comes after it.
        m_pApp->EndLevelUp();
        if (l_pGui == nullptr) {
            return 1;
        }
        CPanelDeathOptions* l_pPanel = l_pGui->GetDeathOptions();
        if (l_pPanel == nullptr) {
            return 1;
        }
        CPanelDeathOptions& r_panel = *l_pPanel;
        // Buttons are only taken away here; none is put back for a flag that is set.
        if (l_bRespawn == 0) {
            r_panel.RemoveButton(CPanelDeathOptions::kRespawn);
        }
        if (l_bWait == 0) {
            r_panel.RemoveButton(CPanelDeathOptions::kWait);
        }
        if (l_nStrRef != 0) {
            r_panel.SetMessage(qdcmessage_portal::TalkText(l_nStrRef));
        }
        // The free text is set last and so wins over the talk-table text. With reference 0 and an
        // empty text the panel keeps the message it had.
        if (!l_sText.IsEmpty()) {
            r_panel.SetMessage(l_sText);
        }
        return 1;
    }
    if (a_nMinor == 2) {
        if (l_pGui != nullptr && l_pGui->m_pDeathOptions != nullptr) {
            if (CGuiMan* l_pGuiMan = GetClientProgram().m_pGuiMan.get()) {
                // The panel manager is given the raw pointer, so the panel must leave it before
                // the reset below destroys the panel.
                l_pGuiMan->RemoveTopPanel(l_pGui->m_pDeathOptions.get());
            }
            l_pGui->m_pDeathOptions.reset();
        }
        return 1;
    }
    if (a_nMinor == 3) {
        const CTavString l_sPlayer = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        // The HUD refuses it itself while the player has turned the popup off.
        if (l_pGui != nullptr) {
            l_pGui->ShowPartyInvitation(l_sPlayer);
        }
        return 1;
    }
    return 1;
}

// All four fields are read and the message must end there before a connection state machine is
// made, so a damaged message starts no transfer.
int CQDCMessage::HandlePortalTransfer(uint8_t a_nMinor)
{
    if (a_nMinor != 1 || IsReadOverflow()) {
        return 0;
    }
    const CTavString l_sAddress = ReadString(32);
    const CTavString l_sPassword = ReadString(32);
    const CTavString l_sTarget = ReadString(32);
    const int32_t l_bDirect = ReadBool();
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    m_pApp->CreateConnectionStateMachine()->StartTransfer(l_sAddress, l_sPassword, l_sTarget, l_bDirect);
    return 1;
}

int CQDCMessage::HandleSaveLoadMessage(uint8_t a_nMinor)
{
    if (a_nMinor != 1) {
        return 1;
    }
    const uint8_t l_nKind = ReadByte(8);
    // The result takes only four bits, so it lies between 0 and 15. Zero shows nothing.
    const uint32_t l_nResult = ReadDword(4);
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    if (l_nResult == 0) {
        return 1;
    }
    int l_bEndsGame = 0;
    const uint32_t l_nText = qdcmessage_portal::SaveLoadText(l_nKind, l_nResult, l_bEndsGame);
    // Only a game-ending failure takes down the play-module panel and the load screen, and it does
    // so before the message appears.
    if (l_bEndsGame != 0) {
        m_pApp->DeletePlayModulePanel();
        m_pApp->CloseLoadScreen();
    }
    m_pApp->ShowShellMessage(l_nText);
    // The callback can only be attached once ShowShellMessage has run, and the panel may be
    // absent. The game then ends when the player is done with the message, not right away.
    if (l_bEndsGame != 0 && m_pApp->GetInternal()->m_pShellMessagePanel != nullptr) {
        m_pApp->GetInternal()->m_pShellMessagePanel->SetDoneCallback(&qdcmessage_portal::OnGameEndingPanelDone,
                                                                     m_pApp);
    }
    return 1;
}

int CQDCMessage::HandleShutDownServer(uint8_t /*a_nMinor*/)
{
    if (IsReadOverflow()) {
        return 0;
    }
    const int32_t l_nValue = static_cast<int32_t>(ReadDword(32));
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CTavString l_sValue;
    l_sValue.Format("%i", l_nValue);
    // The text takes its number from token 0, so the token is filled before the message is shown:
    // a value of 30 is stored as "30".
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->PutCustomToken(0, l_sValue);
    }
    m_oidTokenSubject = 0x7f000000;
    m_pApp->ShowShellMessage(qdcmessage_portal::kShutDownText);
    return 1;
}

// Duration and reason are in the message only while an event runs. Only overflow is checked here;
// HandleLevelUpSecond, which passes its message on, makes the check for data left over.
int CQDCMessage::HandleTimedEvent(uint8_t /*a_nMinor*/)
{
    const int32_t l_bRunning = ReadBool();
    uint32_t l_nDuration = 0;
    uint8_t l_nReason = 0;
    if (l_bRunning != 0) {
        l_nDuration = ReadDword(32);
        l_nReason = ReadByte(8);
    }
    if (IsReadOverflow()) {
        return 0;
    }
    CQDClientOptions* l_pOptions = m_pApp->GetOptions();
    // This comes after the reading on purpose: with the notices off the message must still be
    // consumed, or the caller's check would find data left.
    if (l_pOptions == nullptr || l_pOptions->m_bTimedEventNotices != 1) {
        return 1;
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (l_pGui == nullptr || l_pGui->IsBuilt() == 0) {
        return 0;
    }
    if (l_bRunning == 0) {
        l_pGui->RemoveTimedEvent();
        return 1;
    }
    // Reason 6 also drops a target choice under way, before the event is shown.
    if (l_nReason == 6) {
        m_pApp->ClearTargetPicker();
    }
    l_pGui->ShowTimedEvent(l_nDuration, qdcmessage_portal::TimedEventLabel(l_nReason));
    return 1;
}

// The answer of HandleTimedEvent is ignored; only a message of the wrong length gives 0. Other
// minors are therefore accepted only when empty.
int CQDCMessage::HandleLevelUpSecond(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    if (a_nMinor == 1) {
        HandleTimedEvent(a_nMinor);
    }
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

// Only minor 3 does anything: it adds or updates one character, or removes it when the presence
// flag is zero. The removal form ends after the id.
int CQDCMessage::HandlePlayModuleCharacterList(uint8_t a_nMinor)
{
    using namespace qdcmessage_portal;
    if (IsReadOverflow()) {
        return 0;
    }
    if (a_nMinor != 3) {
        return 1;
    }
    const int32_t l_bPresent = ReadBool();
    CPanelPlayModule::Entry l_entry;
    l_entry.m_nId = ReadDword(32);
    if (l_bPresent != 0) {
        const CTavString l_sFirst = ReadLocText();
        const CTavString l_sLast = ReadLocText();
        l_entry.m_sLabel.Format("%s %s", l_sFirst.CStr(), l_sLast.CStr());
        l_entry.m_nPortraitId = ReadWord(16);
        if (l_entry.m_nPortraitId == kNoPortrait || l_entry.m_nPortraitId == kNoPortraitRow) {
            l_entry.m_sPortrait = ReadResRef(16).GetResRefStr();
        }
        const uint8_t l_nCount = ReadByte(8);
        // Every pair is read; the entry keeps the first ten.
        for (uint32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
            const uint8_t l_nClass = ReadByte(8);
            const uint8_t l_nLevel = ReadByte(8);
            // With a count of 12 all twelve pairs are read, the first ten are stored and
            // m_nClassCount ends at 10. Without this bound the arrays would be overrun.
            if (i < CPanelPlayModule::Entry::kClasses) {
                l_entry.m_anClass[i] = l_nClass;
                l_entry.m_anLevel[i] = l_nLevel;
                l_entry.m_nClassCount = static_cast<uint8_t>(i + 1);
            }
        }
    }
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // Looked up after the message is read and checked, so a missing panel changes nothing in the
    // answer.
    auto* l_pPanel = static_cast<CPanelPlayModule*>(m_pApp->GetInternal()->m_pPlayModulePanel.get());
    if (l_pPanel != nullptr) {
        if (l_bPresent != 0) {
            l_pPanel->AddOrUpdateEntry(l_entry);
        } else {
            l_pPanel->RemoveEntry(l_entry.m_nId);
        }
    }
    return 1;
}
