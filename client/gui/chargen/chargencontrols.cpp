/*
 * Provides the buttons, labels, help box and list entries that character generation screens are
 * built from. Captions share one font and turn from white to grey when their control is
 * unavailable. A list entry carries smaller buttons and a rank label on its own model; clicks on
 * those buttons come back to the entry, and its arrow and help button also pass the mouse hover on
 * to it. Because such parts hang on another control's model, destructors remove them before the
 * base class deletes that model.
 */
#include "clientchargen/chargencontrols.h"

#include "clientworld/qdccreature.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/guitabgroup.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace chargen {

// Changes the colour only. Whether the control reacts is set separately, so callers do both. Alpha
// stays at 1, so an unavailable caption is grey, not see-through.
void ColourCaption(CGuiText& r_text, bool a_bAvailable)
{
    if (a_bAvailable) {
        r_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        r_text.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
}

}  // namespace chargen

// ---- CCharGenButton ----

CCharGenButton::CCharGenButton()
{
    m_text.SetFont(chargen::kFont);
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Leaves m_bDone as it is; SetAvailable is the variant that also drops it.
void CCharGenButton::SetStepEnabled(int a_bEnabled)
{
    CGuiTextButton::SetEnabled(a_bEnabled);
    chargen::ColourCaption(m_text, a_bEnabled != 0);
}

// A finished step is no longer encouraged. Clearing the mark does not bring the encouragement
// back; the caller has to ask for that.
void CCharGenButton::SetDone(int a_bDone)
{
    if (a_bDone != 0) {
        SetEncouraged(0);
    }
    m_bDone = a_bDone;
}

// Disabling forgets that the step was done, and enabling does not restore it: a done step that is
// switched off and on again comes back as not done.
void CCharGenButton::SetAvailable(int a_bEnabled)
{
    SetStepEnabled(a_bEnabled);
    if (a_bEnabled == 0) {
        m_bDone = 0;
    }
}

// ---- CCharGenLabel ----

CCharGenLabel::CCharGenLabel() : CGuiLabel(-1)
{
    m_text.SetFont(chargen::kFont);
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_text.GetString()->SetVerticalAlignment(0.5f);
}

void CCharGenLabel::OnLeftButtonUp()
{
    CGuiEventSourceScope l_source(this);
    // The callback may close the screen that holds the label: nothing of it is touched after.
    m_click();
}

// Puts the name and the class text before the caption, at most once. With the name "Ann", the
// class text "Fighter" and the caption "Skills" the label reads "Ann   Fighter        Skills".
void CCharGenLabel::AddCharacterPrefix(uint32_t a_oidCharacter)
{
    if (m_bPrefixAdded != 0) {
        return;
    }
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(a_oidCharacter);
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    // Set only once the creature and its stats are found, so a call that comes too early changes
    // nothing and can be repeated.
    m_bPrefixAdded = 1;
    const CQDCCreatureStats& r_stats = *l_pCreature->GetStats();
    CTavString l_sText = r_stats.GetFullName();
    // Without a name the three spaces are left out too, so the text starts with the class.
    if (!l_sText.IsEmpty()) {
        l_sText = l_sText + CTavString("   ");
    }
    l_sText = l_sText + CTavString(r_stats.GetClassListText(' '));
    l_sText = l_sText + CTavString("        ");
    l_sText = l_sText + CTavString(m_text.GetAllText());
    m_text.SetText(l_sText);
}

// ---- CGuiTextSelectButton ----

CGuiTextSelectButton::CGuiTextSelectButton() : m_text(-1)
{
    m_text.SetOwner(this);
    m_text.SetFont(chargen::kFont);
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Centred on the button's text node unless its layout names an alignment.
    m_text.SetCaptionAlignment(0.5f, 0.5f);
}

// The caption goes first: it hangs on the model the base deletes.
CGuiTextSelectButton::~CGuiTextSelectButton()
{
    m_text.Detach();
}

// The caption needs a node of the loaded model, so it is hung here and not in the constructor.
void CGuiTextSelectButton::OnModelLoaded()
{
    HangCaption(m_text, m_pModel);
}

void CGuiTextSelectButton::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    ReadControlCaption(*this, m_text, a_pLayout, a_entry);
}

// ---- CCharGenHelpBox ----

CCharGenHelpBox::CCharGenHelpBox()
{
    m_text.SetFont(chargen::kFont);
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

CCharGenHelpBox::~CCharGenHelpBox()
{
    // The icon's model hangs on the box's model, which the base deletes.
    if (m_pIcon != nullptr) {
        m_pIcon->ReleaseLargeModel();
    }
}

void CCharGenHelpBox::OnModelLoaded()
{
    // The base goes first; the title and the scroll bar are then fitted to parts of the model.
    CGuiScrollEdit::OnModelLoaded();
    m_title.AttachBetweenNodes(this, "title0", "title1");
    BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    SetReadOnly(true);
}

void CCharGenHelpBox::SetBodyStrRef(uint32_t a_nStrRef)
{
    m_text.SetTextByStrRef(a_nStrRef);
    // The text lays out again from its top.
    StopUpdates();
    StartUpdates();
}

void CCharGenHelpBox::SetBodyText(const CTavString& a_sText)
{
    m_text.SetText(a_sText);
    StopUpdates();
    StartUpdates();
}

// The first call makes the icon and later calls reuse it. If the box has no model yet, or the icon
// no large one, nothing is attached but m_pIcon is still kept.
void CCharGenHelpBox::SetIcon(const CResRef& a_cIcon)
{
    if (m_pIcon == nullptr) {
        m_pIcon = std::make_unique<CGuiIcon>(a_cIcon);
    } else {
        // The large model belongs to the old image and hangs on the box, so it goes before the
        // icon is given the new one.
        m_pIcon->ReleaseLargeModel();
        m_pIcon->Set(a_cIcon, 0, 1, 1);
    }
    Gob* l_pLarge = m_pIcon->GetLargeModel();
    if (l_pLarge != nullptr && m_pModel != nullptr) {
        AttachGuiModel(l_pLarge, m_pModel, "Icon");
    }
}

// ---- CCharGenListEntry ----

CCharGenListEntry::CCharGenListEntry() = default;

// Decorations hang on the entry's model: they go before it.
CCharGenListEntry::~CCharGenListEntry()
{
    m_pRank.reset();
    m_pSkillUp.reset();
    m_pSkillDown.reset();
    m_pAddRemove.reset();
    m_pHelp.reset();
}

// ---- CCharGenEntryButton ----

int CCharGenEntryButton::OnMouseEnter()
{
    CGuiMan* l_pGui = GetGuiMan();
    // The flag is set while SetMouseOver runs below. If that call leads back here, it ends at once
    // instead of handing over again without end.
    if (l_pGui == nullptr || m_pEntry == nullptr || m_bHandingOver) {
        return 0;
    }
    m_bHandingOver = true;
    // As the pointer comes from the entry, the manager has just told the entry it left, but still
    // names it hovered; the entry would then take the hand-over as a hover going on and not light
    // up again. The button is named first, so the entry's enter is a fresh one.
    l_pGui->m_pHovered = this;
    // From here on the entry counts as hovered, so pointing at its arrow or help button looks the
    // same as pointing at the entry itself.
    const int l_nAnswer = l_pGui->SetMouseOver(m_pEntry);
    m_bHandingOver = false;
    return l_nAnswer;
}

int CCharGenEntryButton::OnMouseExit()
{
    const int l_nAnswer = CGuiButton::OnMouseExit();
    // During a hand-over the manager leaves this button only to enter the entry, so the exit is
    // not passed on. Otherwise the entry would go dark and hide its help button just as it is
    // being entered.
    if (!m_bHandingOver && m_pEntry != nullptr) {
        m_pEntry->OnMouseExit();
    }
    return l_nAnswer;
}

// ---- CCharGenListEntry ----

std::unique_ptr<CGuiButton> CCharGenListEntry::MakeDecoration(const char* a_pModel, const char* a_pNode,
                                                              bool a_bKeepsHover)
{
    // Buttons that keep the hover are of the type that hands it to the entry. A plain button takes
    // the hover for itself.
    std::unique_ptr<CGuiButton> l_pButton =
        a_bKeepsHover ? std::make_unique<CCharGenEntryButton>(this) : std::make_unique<CGuiButton>();
    l_pButton->LoadModel(a_pModel);
    l_pButton->AttachToNode(this, a_pNode);
    l_pButton->m_pParent = this;
    l_pButton->SetClickCallback(this, &CCharGenListEntry::OnDecorationClicked);
    return l_pButton;
}

// In a tab group the click counts as one on the entry, so the group can move its selection;
// without a group the entry's own callback is told directly. The arrow and the help button both
// start with this handler.
void CCharGenListEntry::OnDecorationClicked()
{
    if (m_pTabGroup != nullptr) {
        CGuiTabGroup::OnTabClicked(this, 1);
    } else {
        m_toggled(1);
    }
}

void CCharGenListEntry::AddSkillButtons()
{
    // The skill buttons do not keep the entry's hover: they are plain buttons that light up on
    // their own.
    m_pSkillUp = MakeDecoration("CTL_CG_BTN_SKUP", "skillup", false);
    m_pSkillDown = MakeDecoration("CTL_CG_BTN_SKDN", "skilldown", false);
    m_pRank = std::make_unique<CGuiLabel>(1);
    m_pRank->LoadModel("CTL_CG_NUMBOX3");
    m_pRank->m_text.SetFont(chargen::kFont);
    m_pRank->m_text.GetString()->SetHorizontalAlignment(0.5f);
    m_pRank->m_text.GetString()->SetVerticalAlignment(0.5f);
    m_pRank->AttachToParent(this, "skillrank");
    m_pRank->m_text.SetText("0");
}

void CCharGenListEntry::SetRankText(int32_t a_nRank)
{
    // Entries without skill buttons have no rank label, and setting a rank on them does nothing.
    if (m_pRank == nullptr) {
        return;
    }
    CTavString l_sRank;
    l_sRank.Format("%d", static_cast<int>(a_nRank));
    m_pRank->m_text.SetText(l_sRank);
}

void CCharGenListEntry::MakeArrow()
{
    // The side is read only now, so m_nSide must be set before the arrow is made; a later change
    // does not turn it. Side 1 points right, every other value left.
    m_pAddRemove = MakeDecoration(m_nSide == 1 ? "CTL_CG_BTN_RIGHT" : "CTL_CG_BTN_LEFT", "addremovebutton", true);
}

void CCharGenListEntry::MakeHelp()
{
    m_pHelp = MakeDecoration("CTL_CG_BTN_HELP", "helpbutton", true);
    // Shown only while the mouse is over the entry.
    m_pHelp->DislodgeModel();
}

void CCharGenListEntry::AddAddRemoveAndHelp()
{
    MakeArrow();
    MakeHelp();
}

void CCharGenListEntry::AddHelpButton()
{
    MakeHelp();
}

void CCharGenListEntry::AddAddRemove()
{
    MakeArrow();
}

// The arrow follows the entry's state, but the help button is left alone, so a disabled entry can
// still be asked for its help.
void CCharGenListEntry::SetEntryEnabled(int a_bEnabled)
{
    CGuiCheckBox::SetEnabled(a_bEnabled);
    chargen::ColourCaption(m_text, a_bEnabled != 0);
    if (m_pAddRemove != nullptr) {
        m_pAddRemove->SetEnabled(a_bEnabled);
    }
}

int CCharGenListEntry::OnMouseEnter()
{
    // Also reached when the pointer is on the arrow or the help button, through the hand-over in
    // CCharGenEntryButton. That keeps the help button in place while the pointer is on it.
    if (m_pHelp != nullptr) {
        m_pHelp->ReattachModel();
    }
    return CGuiTextSelectButton::OnMouseEnter();
}

int CCharGenListEntry::OnMouseExit()
{
    if (m_pHelp != nullptr) {
        m_pHelp->DislodgeModel();
    }
    return CGuiTextSelectButton::OnMouseExit();
}
