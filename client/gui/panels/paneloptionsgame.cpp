/*
 * Runs the game options panel and the password panel that guards its violence setting. Refresh and
 * RevertSettings both go through LoadSettings, which reads difficulty and violence from the player
 * ini; handlers apply changes at once and SaveSettings writes the ini on OK. Difficulty is offered
 * only where OwnsDifficulty allows it and is sent to the server through CQDCMessage. If a password
 * digest is stored, moving the violence slider snaps it back and opens a prompt, and the requested
 * level is applied once the entered text gives the same digest. Sub-panels are held in member
 * handles and report through callbacks.
 */
#include "clientpanels/paneloptionsgame.h"

#include <initializer_list>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientpanels/optionsini.h"
#include "clientprotocol/qdcmessage.h"
#include "lumarin/lumstring.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"

namespace paneloptionsgame_cpp {

constexpr const char* kSection = "Game Options";
constexpr const char* kStoryTags[3] = {"NeverBox", "AutoBox", "AlwaysBox"};
// The stored second-story value of each tab: Never, Auto, Always.
constexpr int32_t kStoryValues[3] = {1, 0, 2};

using options_ini::Options;

// The ini holds this hex digest and not the password, so checks compare digest with digest.
CTavString Digest(const CTavString& a_sText)
{
    return g_pTavBase != nullptr ? g_pTavBase->GetDigestHex(a_sText) : CTavString("");
}

// The stored digest; empty when the key is missing or empty.
CTavString StoredDigest()
{
    CTavString l_sValue;
    return options_ini::Read(options_ini::kPlayerIni, kSection, "Memory Checksum", l_sValue) != 0 ? l_sValue
                                                                                                 : CTavString("");
}

}  // namespace paneloptionsgame_cpp

// ---- the password panel ----

CPanelGorePassword::CPanelGorePassword()
{
    SetLayoutResRef(CResRef(kLayout));
    SetDeleteOnClose();
}

CPanelGorePassword::~CPanelGorePassword() = default;

void CPanelGorePassword::BindControls()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelGorePassword::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelGorePassword::OnCancel);
    // Both arrays must keep the same order, since one index picks box and tag.
    CGuiEditBox* l_apBoxes[3] = {&m_oldPassword, &m_newPassword, &m_confirmPassword};
    const char* l_apTags[3] = {"OldPassword", "NewPassword", "ConfirmPassword"};
    for (int32_t i = 0; i < 3; ++i) {
        l_apBoxes[i]->BindByTag(this, l_apTags[i]);
        // Passwords show as '*' and are never kept anywhere but in the box.
        if (StringGob* l_pString = l_apBoxes[i]->m_text.GetString()) {
            l_pString->SetMaskedFont("fnt_galahad14", '*');
        }
        // Enter in any of the three boxes acts like the OK button.
        l_apBoxes[i]->m_enter.Set(this, &CPanelGorePassword::OnOk);
        // Tab runs in a ring: old to new, new to confirm, and (2 + 1) % 3 leads from confirm back
        // to old.
        l_apBoxes[i]->SetTabNext(l_apBoxes[(i + 1) % 3]);
    }
}

void CPanelGorePassword::ShowMessage(uint32_t a_nStrRef)
{
    m_nLastMessage = a_nStrRef;
    // The handle holds one message at a time; a new one takes the place of the last.
    m_message.reset(new CPanelOk(a_nStrRef));
    m_message->m_pOwner = this;
    m_message->OpenOnTop();
}

void CPanelGorePassword::OnOk()
{
    using namespace options_ini;
    using namespace paneloptionsgame_cpp;
    const CTavString l_sStored = StoredDigest();
    // The old password matters only if a digest is stored; with none, whatever is in the box is
    // ignored. A wrong one leaves the panel open and the ini untouched.
    if (!l_sStored.IsEmpty() && !(Digest(m_oldPassword.GetText()) == l_sStored)) {
        ShowMessage(kWrongPassword);
        return;
    }
    const CTavString l_sNew = m_newPassword.GetText();
    const CTavString l_sConfirm = m_confirmPassword.GetText();
    // Leaving both boxes empty removes the password: StoredDigest then reports none, and
    // LoadViolenceSettings leaves the slider unlocked.
    if (l_sNew.IsEmpty() && l_sConfirm.IsEmpty()) {
        Write(kPlayerIni, kSection, "Memory Checksum", CTavString(""));
    } else if (!(l_sNew == l_sConfirm)) {
        // Filling just one of the two boxes ends here too, since the case of both empty is handled
        // above.
        ShowMessage(kMismatch);
        m_confirmPassword.TakeFocus();
        return;
    } else {
        Write(kPlayerIni, kSection, "Memory Checksum", Digest(l_sNew));
    }
    // This result tells CPanelOptionsGame to read the digest again; the cancel result does not.
    CloseOnTop(kResultSaved);
}

// Nothing has to be undone, because the ini is written only in OnOk.
void CPanelGorePassword::OnCancel() { CloseOnTop(kResultCancelled); }

int CPanelGorePassword::OnHotKey()
{
    OnCancel();
    return 1;
}

// ---- the game options panel ----

CPanelOptionsGame::CPanelOptionsGame(int32_t a_bFeedbackLive) : m_bFeedbackLive(a_bFeedbackLive)
{
    SetLayoutResRef(CResRef(kLayout));
    SetDeleteOnClose();
}

CPanelOptionsGame::~CPanelOptionsGame()
{
    // Sub-panels still open must not report to a panel that is gone: their handles delete them.
    for (CPanelTop* l_pPanel : std::initializer_list<CPanelTop*>{m_feedback.get(), m_password.get(), m_unlock.get(),
                                                                  m_message.get()}) {
        if (l_pPanel != nullptr) {
            l_pPanel->m_done.Clear();
            l_pPanel->m_pOwner = nullptr;
        }
    }
}

int32_t CPanelOptionsGame::TabToSecondStory(int32_t a_nIndex)
{
    // Tab order and stored values differ: tab 0 gives 1, tab 1 gives 0, tab 2 gives 2. Anything
    // else gives -1, which callers must test before using it as a setting.
    return a_nIndex >= 0 && a_nIndex < 3 ? paneloptionsgame_cpp::kStoryValues[a_nIndex] : -1;
}

int32_t CPanelOptionsGame::SecondStoryToTab(int32_t a_nValue)
{
    for (int32_t i = 0; i < 3; ++i) {
        if (paneloptionsgame_cpp::kStoryValues[i] == a_nValue) {
            return i;
        }
    }
    // An unknown value, such as 7, selects tab 1, whose stored value is 0.
    return 1;
}

// The difficulty belongs to this client in single player, or in multiplayer when the server app
// runs in the same program. A dungeon master client is turned away first, whatever the server.
// With no app manager the game counts as single player.
bool CPanelOptionsGame::OwnsDifficulty()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0) {
        return false;
    }
    const bool l_bMultiplayer = g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
    const bool l_bOwnServer = g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr;
    return !l_bMultiplayer || l_bOwnServer;
}

// Takes the model away but keeps the control object, so code that still reads or sets the control
// has something to work on.
void CPanelOptionsGame::HideControl(CGuiObject& r_control) { r_control.DislodgeModel(); }

void CPanelOptionsGame::BindControls()
{
    using namespace paneloptionsgame_cpp;
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsGame::OnOk);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsGame::OnCancel);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsGame::OnCancel);
    m_feedbackButton.BindByTag(this, "FeedbackButton");
    m_feedbackButton.SetClickCallback(this, &CPanelOptionsGame::OnFeedbackClicked);
    for (int32_t i = 0; i < 3; ++i) {
        m_aStoryBoxes[i].BindByTag(this, kStoryTags[i]);
        m_storyTabs.Add(&m_aStoryBoxes[i]);
    }
    m_storyTabs.SetSelectionCallback(this, &CPanelOptionsGame::OnSecondStoryChanged);
    m_violenceSlider.BindByTag(this, "ViolenceSlider");
    m_violenceSlider.SetRange(kViolenceSteps);
    m_violenceSlider.SetPositionCallback(this, &CPanelOptionsGame::OnViolenceChanged);
    m_violenceLabel.BindByTag(this, "ViolenceLabel");
    m_violenceTitle.BindByTag(this, "ViolenceTitle");
    m_passwordButton.BindByTag(this, "PasswordButton");
    m_passwordButton.SetClickCallback(this, &CPanelOptionsGame::OnPasswordClicked);
    m_difficultySlider.BindByTag(this, "DiffSlider");
    m_difficultySlider.SetRange(kDifficultySteps);
    m_difficultySlider.SetPositionCallback(this, &CPanelOptionsGame::OnDifficultyChanged);
    m_difficultyText.BindByTag(this, "DiffEdit");
    m_difficultyText.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_difficultyLabel.BindByTag(this, "DifficultyLabel");
    // Players who do not own the difficulty, such as those on someone else's server, do not get
    // its controls.
    if (!OwnsDifficulty()) {
        HideControl(m_difficultySlider);
        HideControl(m_difficultyText);
        HideControl(m_difficultyLabel);
    }
}

void CPanelOptionsGame::Refresh()
{
    CPanelCentered::Refresh();
    LoadSettings();
    const CQDClientOptions* l_pOptions = paneloptionsgame_cpp::Options();
    // The story tab is not part of LoadSettings; it follows the live option, and without options
    // the value 0 selects tab 1.
    m_storyTabs.Select(SecondStoryToTab(l_pOptions != nullptr ? l_pOptions->m_nSecondStoryTiles : 0));
}

// Returns 1 if the violence setting is offered. If "Memory Level" is missing or 0 it returns 0
// early and leaves level, digest and lock as they were.
int CPanelOptionsGame::LoadViolenceSettings()
{
    using namespace options_ini;
    using paneloptionsgame_cpp::kSection;
    int32_t l_nValue = 0;
    if (ReadInt(kPlayerIni, kSection, "Memory Level", l_nValue) == 0 || l_nValue == 0) {
        return 0;
    }
    // The level later indexes kViolenceNames, so a number outside 0 to kViolenceSteps - 1 is
    // replaced by 0.
    m_nViolenceLevel = ReadInt(kPlayerIni, kSection, "Memory Access", l_nValue) != 0 && l_nValue >= 0 &&
                               l_nValue < kViolenceSteps
                           ? l_nValue
                           : 0;
    m_sDigest = paneloptionsgame_cpp::StoredDigest();
    // Having a digest is what locks the slider. This is decided afresh on loading, so an earlier
    // unlock does not outlast the next refresh.
    m_bLocked = m_sDigest.IsEmpty() ? 0 : 1;
    return 1;
}

void CPanelOptionsGame::LoadSettings()
{
    using namespace options_ini;
    using paneloptionsgame_cpp::kSection;
    if (OwnsDifficulty()) {
        int32_t l_nValue = 0;
        // The ini counts levels from 1 and the slider from 0: a stored 3 gives position 2. A
        // missing key gives position 1, which is level 2.
        const int32_t l_nPosition =
            ReadInt(kPlayerIni, kSection, "Difficulty Level", l_nValue) != 0 ? l_nValue - 1 : 1;
        // The handler also sends the level to the server, so loading does more than fill the
        // display.
        OnDifficultyChanged(m_difficultySlider.SetPosition(l_nPosition, 0));
    }
    m_bViolenceOffered = LoadViolenceSettings();
    if (m_bViolenceOffered != 0) {
        m_violenceSlider.SetRange(kViolenceSteps);
        m_violenceSlider.SetPosition(m_nViolenceLevel, 0);
        // Sets the label alone and leaves the option untouched, which is why RevertSettings copies
        // the level into the options itself.
        m_violenceLabel.m_text.SetTextByStrRef(kViolenceNames[m_nViolenceLevel]);
    } else {
        HideControl(m_violenceSlider);
        HideControl(m_passwordButton);
        HideControl(m_violenceLabel);
    }
}

void CPanelOptionsGame::SaveSettings()
{
    using namespace options_ini;
    using paneloptionsgame_cpp::kSection;
    // If the setting is not offered, the stored level is left as it is, because the slider was not
    // filled from it.
    if (m_bViolenceOffered != 0) {
        WriteInt(kPlayerIni, kSection, "Memory Access", m_violenceSlider.m_nPosition);
    }
    WriteInt(kPlayerIni, kSection, "Difficulty Level", m_difficultySlider.m_nPosition + 1);
    const int32_t l_nStory = TabToSecondStory(m_storyTabs.m_nSelected);
    // With no tab selected the lookup gives -1, and 0 is stored instead.
    WriteInt(kPlayerIni, kSection, "Hide SecondStoryTiles", l_nStory >= 0 ? l_nStory : 0);
}

void CPanelOptionsGame::RevertSettings()
{
    using namespace options_ini;
    using paneloptionsgame_cpp::kSection;
    // Has to run first: it puts the ini's level back into m_nViolenceLevel, which is copied to the
    // options below.
    LoadSettings();
    int32_t l_nStory = 0;
    if (ReadInt(kPlayerIni, kSection, "Hide SecondStoryTiles", l_nStory) == 0 || l_nStory < 0 || l_nStory > 2) {
        l_nStory = 0;
    }
    CQDClientOptions* l_pOptions = paneloptionsgame_cpp::Options();
    if (l_pOptions != nullptr) {
        l_pOptions->SetSecondStoryTiles(static_cast<uint8_t>(l_nStory));
    }
    if (OwnsDifficulty()) {
        OnDifficultyChanged(m_difficultySlider.m_nPosition);
    }
    if (m_bViolenceOffered != 0 && l_pOptions != nullptr) {
        l_pOptions->m_nViolenceLevel = static_cast<uint8_t>(m_nViolenceLevel);
    }
}

void CPanelOptionsGame::OnOk()
{
    SaveSettings();
    CloseOnTop(0);
}

void CPanelOptionsGame::OnCancel()
{
    RevertSettings();
    CloseOnTop(0);
}

int CPanelOptionsGame::OnHotKey()
{
    OnCancel();
    return 1;
}

int CPanelOptionsGame::OnSecondStoryChanged(int32_t a_nIndex)
{
    const int32_t l_nValue = TabToSecondStory(a_nIndex);
    CQDClientOptions* l_pOptions = paneloptionsgame_cpp::Options();
    // A -1 must be dropped here, as the cast would turn it into 255.
    if (l_nValue >= 0 && l_pOptions != nullptr) {
        l_pOptions->SetSecondStoryTiles(static_cast<uint8_t>(l_nValue));
    }
    return 1;
}

// Keeps option, member and label on the same level. The member is also where a locked slider snaps
// back to. The range check guards both the name lookup and the cast.
void CPanelOptionsGame::ShowViolence(int32_t a_nLevel)
{
    if (a_nLevel < 0 || a_nLevel >= kViolenceSteps) {
        return;
    }
    if (CQDClientOptions* l_pOptions = paneloptionsgame_cpp::Options()) {
        l_pOptions->m_nViolenceLevel = static_cast<uint8_t>(a_nLevel);
    }
    m_nViolenceLevel = a_nLevel;
    m_violenceLabel.m_text.SetTextByStrRef(kViolenceNames[a_nLevel]);
}

void CPanelOptionsGame::OnViolenceChanged(int32_t a_nLevel)
{
    if (m_bLocked == 0) {
        ShowViolence(a_nLevel);
        return;
    }
    // For example, at level 1 a move to 0 puts the slider back at 1 and keeps 0 in
    // m_nRequestedLevel. The level in force stays 1 until OnUnlockEntered accepts the password.
    m_violenceSlider.SetPosition(m_nViolenceLevel, 0);
    m_nRequestedLevel = a_nLevel;
    // A prompt is already open, so another move just replaces the requested level and the last one
    // wins.
    if (m_bPromptPending != 0) {
        return;
    }
    auto* l_pPrompt = new CPanelEditPopup(kUnlockQuestion, 66, 67);
    m_unlock.reset(l_pPrompt);
    l_pPrompt->m_pOwner = this;
    l_pPrompt->m_textCallback.Set(this, &CPanelOptionsGame::OnUnlockEntered);
    l_pPrompt->SetDoneCallback(this, &CPanelOptionsGame::OnUnlockClosed);
    // Set before opening, so that a slider move arriving from then on does not create a second
    // prompt.
    m_bPromptPending = 1;
    l_pPrompt->OpenOnTop();
    l_pPrompt->SetMasked(true);
}

void CPanelOptionsGame::OnUnlockEntered(const CTavString& a_sText)
{
    m_bPromptPending = 0;
    if (paneloptionsgame_cpp::Digest(a_sText) == m_sDigest) {
        // The lock has to go before the slider moves: a change reported by that move must reach
        // ShowViolence and not ask for the password again.
        m_bLocked = 0;
        m_violenceSlider.SetPosition(m_nRequestedLevel, 1);
        return;
    }
    // On a wrong password the slider is already back at the old level, so a message is enough. The
    // pending flag was cleared above, so the next move asks again.
    auto* l_pMessage = new CPanelOk(CPanelGorePassword::kWrongPassword);
    m_message.reset(l_pMessage);
    l_pMessage->m_pOwner = this;
    l_pMessage->SetDoneCallback(this, &CPanelOptionsGame::OnMessageClosed);
    l_pMessage->OpenOnTop();
}

void CPanelOptionsGame::OnUnlockClosed(uint32_t /*a_nResult*/)
{
    // However the prompt closes, the next move of the slider asks again.
    m_bPromptPending = 0;
}

void CPanelOptionsGame::OnMessageClosed(uint32_t /*a_nResult*/) {}

void CPanelOptionsGame::OnDifficultyChanged(int32_t a_nPosition)
{
    // An out-of-range position is ignored as a whole: the texts stay and nothing is sent.
    if (a_nPosition < 0 || a_nPosition >= kDifficultySteps) {
        return;
    }
    m_difficultyLabel.m_text.SetTextByStrRef(kDifficultyNames[a_nPosition]);
    m_difficultyText.m_text.SetTextByStrRef(kDifficultyTexts[a_nPosition]);
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // Without a client app or message object the texts still change, but no server is told.
    if (l_pMessage != nullptr) {
        // Both forms: the server decides which one applies.
        l_pMessage->SendDMSetDifficulty(a_nPosition + 1);
        l_pMessage->SendGameDifficulty(a_nPosition + 1);
    }
}

void CPanelOptionsGame::OnFeedbackClicked()
{
    // One feedback panel at a time; a click while one is held does nothing.
    if (m_feedback.get() != nullptr) {
        return;
    }
    auto* l_pFeedback = new CPanelOptionsFeedback(m_bFeedbackLive);
    m_feedback.reset(l_pFeedback);
    l_pFeedback->m_pOwner = this;
    l_pFeedback->SetDoneCallback(this, &CPanelOptionsGame::OnFeedbackClosed);
    l_pFeedback->OpenOnTop();
    // OnFeedbackClosed is registered before this, because it is what brings the panel back.
    Hide();
}

void CPanelOptionsGame::OnFeedbackClosed(uint32_t a_nResult)
{
    if (a_nResult != kResultShutdown) {
        Unhide();
    }
}

void CPanelOptionsGame::OnPasswordClicked()
{
    if (m_password.get() != nullptr) {
        return;
    }
    auto* l_pPassword = new CPanelGorePassword();
    m_password.reset(l_pPassword);
    l_pPassword->m_pOwner = this;
    l_pPassword->SetDoneCallback(this, &CPanelOptionsGame::OnPasswordPanelClosed);
    // Opens over this panel, which stays visible, unlike the feedback panel above.
    l_pPassword->OpenOnTop();
}

void CPanelOptionsGame::OnPasswordPanelClosed(uint32_t a_nResult)
{
    // The lock stays as it was read: a new password counts from the next refresh.
    if (a_nResult == CPanelGorePassword::kResultSaved) {
        // A prompt answered after this is checked against the new digest.
        m_sDigest = paneloptionsgame_cpp::StoredDigest();
    }
}
