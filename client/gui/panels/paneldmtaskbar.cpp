/*
 * Drives a bar of five captioned buttons and a difficulty slider for a dungeon master. The
 * constructor takes a first reading of the creature's visibility and the game's pause, and
 * OnModelLoaded turns those readings into captions. Presses on the trigger and manifest buttons go
 * through ShowTriggers and SetManifest, which change the caption together with the state behind
 * it. Update polls the pause state so that its caption follows changes made elsewhere. The
 * slider's handler reports to the server unless m_bSetByProgram marks the move as the program's
 * own.
 */
#include "clientpanels/paneldmtaskbar.h"

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/gametalktable.h"
#include "tavbase/tlktable.h"

namespace paneldmtaskbar_cpp {

constexpr uint8_t kMinorManifest = 48;
constexpr uint8_t kMinorInvisible = 49;
// Fills the object argument of the manifest commands, which are sent without a target.
constexpr uint32_t kNoObject = 0x7f000000u;

CQDCCreature* OwnCreature()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

uint8_t PauseState()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPauseState() : 0;
}

// The talk table may substitute a font for the current language; with no table loaded the plain
// font name is used as it is.
const char* CaptionFont()
{
    return GameTalkTable != nullptr ? GameTalkTable->GetFontForLanguage("fnt_galahad14") : "fnt_galahad14";
}

}  // namespace paneldmtaskbar_cpp

namespace ptb = paneldmtaskbar_cpp;

CPanelDMTaskBar::CPanelDMTaskBar()
{
    m_creator.SetClickCallback(this, &CPanelDMTaskBar::OnCreatorPressed);
    m_chooser.SetClickCallback(this, &CPanelDMTaskBar::OnChooserPressed);
    m_trigger.SetClickCallback(this, &CPanelDMTaskBar::ToggleTriggers);
    m_manifest.SetClickCallback(this, &CPanelDMTaskBar::ToggleManifest);
    m_pause.SetClickCallback(this, &CPanelDMTaskBar::OnPausePressed);
    m_difficulty.SetPositionCallback(this, &CPanelDMTaskBar::OnDifficultyChanged);
    m_difficulty.SetRange(kDifficulties);
    const CQDCCreature* l_pOwn = ptb::OwnCreature();
    // Without a creature this is 0, the same as for an invisible one. Both this and m_nLastPause
    // are set before LoadModel because OnModelLoaded builds captions from them.
    m_bManifest = l_pOwn != nullptr && l_pOwn->m_bInvisible == 0 ? 1 : 0;
    m_nLastPause = ptb::PauseState();
    LoadModel("PNL_DM_TASKBAR");
}

CPanelDMTaskBar::~CPanelDMTaskBar() = default;

void CPanelDMTaskBar::Caption(CGuiTextButton& r_button, uint32_t a_nStrRef)
{
    r_button.m_text.SetFont(ptb::CaptionFont());
    r_button.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    r_button.m_text.SetTextByStrRef(a_nStrRef);
}

void CPanelDMTaskBar::OnModelLoaded()
{
    const struct {
        CGuiTextButton* m_pButton;
        const char* m_pNode;
        const char* m_pModel;
    } l_aButtons[] = {{&m_creator, "creator", "CTL_DM_BTN_TASK"}, {&m_chooser, "chooser", "CTL_DM_BTN_TASKB"},
                      {&m_trigger, "trigger", "CTL_DM_BTN_TASK"}, {&m_manifest, "manifest", "CTL_DM_BTN_TASK"},
                      {&m_pause, "pause", "CTL_DM_BTN_TASK"}};
    for (const auto& r_entry : l_aButtons) {
        r_entry.m_pButton->LoadModel(r_entry.m_pModel);
        r_entry.m_pButton->AttachToNode(this, r_entry.m_pNode);
    }
    Caption(m_creator, kCaptionCreator);
    Caption(m_chooser, kCaptionChooser);
    // The switches show what is true now: outlines hidden from the start, the creature's
    // manifest state, the game's pause.
    ShowTriggers(0);
    // The two captions are neighbours in the talk table: 0 picks kCaptionInvisible itself, 1 the
    // entry after it. This is why m_bManifest must be exactly 0 or 1.
    m_nManifestCaption = kCaptionInvisible + static_cast<uint32_t>(m_bManifest);
    Caption(m_manifest, m_nManifestCaption);
    CaptionPause(m_nLastPause);
    m_difficulty.LoadModel("CTL_IG_SLIDER");
    m_difficulty.AttachToNode(this, "difficulty");
    m_difficulty.SetRange(kDifficulties);
    // The mark is up while the default position is set, so that OnDifficultyChanged does not send
    // the default to the server as if the user had chosen it.
    m_bSetByProgram = 1;
    m_nSliderValue = m_difficulty.SetPosition(kDefaultDifficulty, 1);
    m_bSetByProgram = 0;
    m_difficulty.m_nTooltipStrRef = kTooltipDifficulty + m_nSliderValue;
}

void CPanelDMTaskBar::OnOpened()
{
    StartUpdates();
}

int32_t CPanelDMTaskBar::Update(float /*a_fSeconds*/)
{
    const uint8_t l_nPause = ptb::PauseState();
    // Captions are rebuilt only on a change. The raw state is compared, so a step from 1 to 2
    // captions again, though both give kCaptionPaused.
    if (l_nPause != m_nLastPause) {
        m_nLastPause = l_nPause;
        CaptionPause(l_nPause);
    }
    return 0;
}

void CPanelDMTaskBar::CaptionPause(uint8_t a_nState)
{
    m_nPauseCaption = a_nState != 0 ? kCaptionPaused : kCaptionRunning;
    Caption(m_pause, m_nPauseCaption);
}

// Own flag and caption come first, so the button stays right even when there is no app. The app
// keeps the general setting, while the highlight itself is applied to the current area, if there
// is one.
void CPanelDMTaskBar::ShowTriggers(int32_t a_bShown)
{
    m_bTriggersShown = a_bShown;
    m_nTriggerCaption = a_bShown != 0 ? kCaptionTriggersShown : kCaptionTriggersHidden;
    Caption(m_trigger, m_nTriggerCaption);
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    l_pApp->SetTriggerDisplayOn(a_bShown);
    CQDCModule* l_pModule = l_pApp->GetModule();
    if (CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr) {
        l_pArea->SetTriggersHighlighted(a_bShown);
    }
}

void CPanelDMTaskBar::ToggleTriggers()
{
    ShowTriggers(m_bTriggersShown != 0 ? 0 : 1);
}

void CPanelDMTaskBar::ToggleManifest()
{
    const CQDCCreature* l_pOwn = ptb::OwnCreature();
    // The creature's real state wins over the remembered one, since it may have changed by other
    // means. With m_bInvisible at 1, l_bManifest is 0 and SetManifest(1) follows; m_bManifest
    // counts only when there is no creature.
    const int32_t l_bManifest = l_pOwn != nullptr ? (l_pOwn->m_bInvisible == 0 ? 1 : 0) : m_bManifest;
    SetManifest(l_bManifest != 0 ? 0 : 1);
}

void CPanelDMTaskBar::SetManifest(int32_t a_bManifest)
{
    CQDCCreature* l_pOwn = ptb::OwnCreature();
    m_bManifest = a_bManifest != 0 ? 1 : 0;
    if (CQDCMessage* l_pMessage = ptb::Message()) {
        l_pMessage->SendDungeonMasterObjectCommand(m_bManifest != 0 ? ptb::kMinorManifest : ptb::kMinorInvisible,
                                                   ptb::kNoObject);
    }
    // The local creature is switched at once, without waiting for an answer to the command.
    if (l_pOwn != nullptr) {
        l_pOwn->SetInvisible(m_bManifest != 0 ? 0 : 1);
    }
    m_nManifestCaption = kCaptionInvisible + static_cast<uint32_t>(m_bManifest);
    Caption(m_manifest, m_nManifestCaption);
}

void CPanelDMTaskBar::OnDifficultyChanged(int32_t a_nValue)
{
    m_nSliderValue = a_nValue;
    // Positions 0 to kDifficulties - 1 have consecutive tooltip entries; a value outside them gets
    // the general one instead of an unrelated string.
    m_difficulty.m_nTooltipStrRef =
        a_nValue >= 0 && a_nValue < kDifficulties ? kTooltipDifficulty + a_nValue : kTooltipDifficultyOther;
    if (m_bSetByProgram == 0) {
        if (CQDCMessage* l_pMessage = ptb::Message()) {
            l_pMessage->SendDMSetDifficulty(a_nValue);
        }
    }
    // The mark covers one notification only, so the next move by the user is sent again.
    m_bSetByProgram = 0;
}

void CPanelDMTaskBar::SetDifficultyFromServer(int32_t a_nValue)
{
    m_bSetByProgram = 1;
    m_nSliderValue = m_difficulty.SetPosition(a_nValue, 1);
    // An unchanged position tells nobody: the mark must not outlive this call.
    m_bSetByProgram = 0;
    // Set here as well, because OnDifficultyChanged does not run when the position was already the
    // same.
    m_difficulty.m_nTooltipStrRef = kTooltipDifficulty + m_nSliderValue;
}
