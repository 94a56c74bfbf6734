/*
 * Runs the first screens of character creation: gender, race, portrait and class, the last also
 * used when a character gains a level. Each screen keeps the character's id and looks the creature
 * up again whenever it needs it. OnModelLoaded binds the controls, Refresh selects the current
 * values, and the selection handlers change the help, the preview or the OK button. Most choices
 * reach the creature or its stats in OnOk, which then closes the screen through Finish with a
 * result code. Race and class both reset the ability scores, so the one confirmed later decides
 * them.
 */
#include "clientchargen/panelchargensteps.h"

#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientchargen/panelchargenmain.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panellevelup.h"
#include "clienthud/portraits.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tlktable.h"

namespace panelchargensteps_cpp {

// The result points into the rules' own table and must not be deleted. It is null without rules or
// outside 0 to m_nNumRaces - 1, so callers test it before reading a field.
const CQDRace* Race(int32_t a_nRace)
{
    if (g_pRules == nullptr || a_nRace < 0 || a_nRace >= g_pRules->m_nNumRaces) {
        return nullptr;
    }
    return &g_pRules->m_lstRaces[a_nRace];
}

// Takes a class number, which is an index into the rules' table, not a row of the class screen's
// list. The two differ once Fill has skipped a class.
const CQDClass* Class(int32_t a_nClass)
{
    if (g_pRules == nullptr || a_nClass < 0 || a_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[a_nClass];
}

// The rules' texts come from the client's own talk table.
CTavString Text(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

CTavString Text(int32_t a_nStrRef)
{
    // A negative reference means no text. The test has to come before the cast, because -1 would
    // turn into 4294967295 and be looked up as a real reference.
    return a_nStrRef < 0 ? CTavString() : Text(static_cast<uint32_t>(a_nStrRef));
}

// The help texts of the gender screen: (title, body) by help index.
constexpr uint32_t kGenderHelp[3][2] = {{203, 447}, {445, 199}, {446, 200}};

}  // namespace panelchargensteps_cpp

// ---- CPanelCharGenStep ----

CPanelCharGenStep::CPanelCharGenStep(uint32_t a_oidCharacter, const char* a_pLayout) : m_oidCharacter(a_oidCharacter)
{
    SetLayoutName(a_pLayout);
    // Screens are created with new and go away by closing, so code that closes one must not use
    // its members afterwards.
    SetDeleteOnClose();
}

// The pointer is fetched anew on each call and not stored, because the creature can disappear
// while a screen is open. Callers handle null.
CQDCCreature* CPanelCharGenStep::GetCharacter() const
{
    return CQDCCreature::GetClientCreatureById(m_oidCharacter);
}

CQDCCreatureStatsFull* CPanelCharGenStep::GetStats() const
{
    CQDCCreature* l_pCreature = GetCharacter();
    return l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
}

// ---- Gender ----

CPanelCharGenGender::CPanelCharGenGender(uint32_t a_oidCharacter) : CPanelCharGenStep(a_oidCharacter, "CG_SEX") {}

void CPanelCharGenGender::OnModelLoaded()
{
    m_help.BindByTag(this, "HelpBox");
    ShowHelp(0);
    BindCommon(this, &CPanelCharGenGender::OnOk);
    // OnTitleClicked passes this value to ShowHelp, so a click on the title brings back the
    // general help of row 0.
    m_title.m_nValue = 0;
    m_title.SetClickCallback(this, &CPanelCharGenGender::OnTitleClicked);
    m_male.BindByTag(this, "MaleButton");
    m_female.BindByTag(this, "FemaleButton");
    m_group.Add(&m_male);
    m_group.Add(&m_female);
    m_group.m_bNotifyAlways = 1;
    m_group.SetSelectionCallback(this, &CPanelCharGenGender::OnGenderSelected);
}

void CPanelCharGenGender::Refresh()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // The group has two buttons, index 0 for male and 1 for female. Another stored gender leaves
    // the selection as it was instead of passing on an index without a button.
    if (l_pStats != nullptr && l_pStats->m_nGender <= 1) {
        m_group.Select(l_pStats->m_nGender);
    }
}

void CPanelCharGenGender::ShowHelp(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex > 2) {
        return;
    }
    m_help.SetTitleStrRef(panelchargensteps_cpp::kGenderHelp[a_nIndex][0]);
    m_help.SetBodyStrRef(panelchargensteps_cpp::kGenderHelp[a_nIndex][1]);
}

int CPanelCharGenGender::OnGenderSelected(int32_t a_nIndex)
{
    // Row 0 of the help table is the general text, so button 0 shows row 1 and button 1 shows row
    // 2. An index of -1, for no selection, falls back to row 0.
    ShowHelp(a_nIndex + 1);
    return 1;
}

void CPanelCharGenGender::OnTitleClicked()
{
    ShowHelp(m_title.m_nValue);
}

// The screen closes in every case, but kResultChanged is reported only if the stored gender really
// differs. Confirming the same gender, having none selected or having lost the character reports
// kResultSame.
void CPanelCharGenGender::OnOk()
{
    uint32_t l_nResult = kResultSame;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    const int32_t l_nSelected = m_group.m_nSelected;
    if (l_pStats != nullptr && (l_nSelected == 0 || l_nSelected == 1)) {
        const uint8_t l_nBefore = l_pStats->m_nGender;
        l_pStats->m_nGender = static_cast<uint8_t>(l_nSelected);
        if (l_nBefore != l_pStats->m_nGender) {
            l_nResult = kResultChanged;
        }
    }
    Finish(l_nResult);
}

// ---- Race ----

CPanelCharGenRace::CPanelCharGenRace(uint32_t a_oidCharacter) : CPanelCharGenStep(a_oidCharacter, "CG_RACE") {}

CPanelCharGenRace::~CPanelCharGenRace()
{
    // A prompt still open goes with the screen it asks for.
    if (m_pPrompt != nullptr) {
        // The member is cleared and both callbacks are removed before the delete, so that nothing
        // the prompt does while it is destroyed can call into a screen that is itself being
        // destroyed.
        CPanelEditPopup* l_pPrompt = m_pPrompt;
        m_pPrompt = nullptr;
        l_pPrompt->m_textCallback.Clear();
        l_pPrompt->SetDoneCallback(nullptr, nullptr);
        delete l_pPrompt;
    }
}

void CPanelCharGenRace::OnModelLoaded()
{
    m_help.BindByTag(this, "HelpBox");
    m_help.SetTitleStrRef(481);
    m_help.SetBodyStrRef(485);
    BindCommon(this, &CPanelCharGenRace::OnOk);
    m_title.SetClickCallback(this, &CPanelCharGenRace::OnTitleClicked);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenRace::OnRecommend);
    // The order of the tags is the order of the race numbers: OnOk stores the selected index
    // directly as m_nRace, so moving a tag would give the character a different race from the one
    // on the button.
    static const char* const s_apTags[kRaces] = {"DwarfButton",   "ElfButton",     "GnomeButton", "HalflingButton",
                                                 "HalfElfButton", "HalfOrcButton", "HumanButton"};
    for (int32_t i = 0; i < kRaces; ++i) {
        m_raceButtons[i].BindByTag(this, s_apTags[i]);
        m_group.Add(&m_raceButtons[i]);
    }
    m_group.m_bNotifyAlways = 1;
    m_group.SetSelectionCallback(this, &CPanelCharGenRace::OnRaceSelected);
    m_subRaceButton.BindByTag(this, "SubRaceButton");
    m_subRaceButton.SetClickCallback(this, &CPanelCharGenRace::OnSubRace);
}

void CPanelCharGenRace::Refresh()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    const int32_t l_nRace = l_pStats != nullptr ? l_pStats->m_nRace : 0;
    // Without stats, or with a race that has no button here, the first button is selected.
    m_group.Select(l_nRace < kRaces ? l_nRace : 0);
}

int CPanelCharGenRace::OnRaceSelected(int32_t a_nIndex)
{
    if (a_nIndex < 0) {
        // With nothing selected only the body is emptied; the title keeps its last text.
        m_help.SetBodyText(CTavString());
        return 1;
    }
    // The box may still be scrolled down from a longer description, so it goes back to the top
    // before the new text arrives.
    m_help.m_text.ScrollToLine(0);
    if (const CQDRace* l_pRace = panelchargensteps_cpp::Race(a_nIndex)) {
        m_help.SetTitleStrRef(static_cast<uint32_t>(l_pRace->m_nNamePluralStrref));
        m_help.SetBodyText(panelchargensteps_cpp::Text(l_pRace->m_nDescriptionStrref));
    }
    return 1;
}

void CPanelCharGenRace::OnRecommend()
{
    m_group.Select(kHuman);
    OnRaceSelected(kHuman);
}

void CPanelCharGenRace::OnTitleClicked()
{
    m_help.SetTitleStrRef(481);
    m_help.SetBodyStrRef(485);
}

// Confirming starts the ability scores afresh: all six go to 8 with 30 points to spend, even if
// the race is the same as before. Anything spent earlier, including a casting class's head start,
// is lost. Without stats nothing is written, but the screen still closes.
void CPanelCharGenRace::OnOk()
{
    const int32_t l_nRace = m_group.m_nSelected;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats != nullptr && l_nRace >= 0 && l_nRace < kRaces) {
        // An old subrace text belongs to the old race and is dropped when the race changes, unless
        // the player has just entered one on this screen. The comparison has to come before
        // m_nRace is overwritten below.
        if (m_bSubRaceEntered == 0 && l_nRace != l_pStats->m_nRace) {
            l_pStats->m_sSubRace = CTavString();
        }
        l_pStats->m_nRace = static_cast<uint16_t>(l_nRace);
        l_pStats->m_nRaceAtCreation = static_cast<uint16_t>(l_nRace);
        l_pStats->m_nAbilityPointsLeft = 30;
        if (const CQDRace* l_pRace = panelchargensteps_cpp::Race(l_nRace)) {
            l_pStats->SetDescription(panelchargensteps_cpp::Text(l_pRace->m_nBiographyStrref));
            l_pStats->m_nAge = l_pRace->m_nAge;
        }
        l_pStats->SetSTRBase(8);
        l_pStats->SetDEXBase(8);
        l_pStats->SetINTBase(8);
        l_pStats->SetCHABase(8);
        l_pStats->SetWISBase(8);
        l_pStats->SetCONBase(8);
        l_pStats->UpdateCombatSummary();
    }
    Finish(kResultRace);
}

void CPanelCharGenRace::OnSubRace()
{
    // Only one prompt may be open, since m_pPrompt can track just one and the destructor deletes
    // only that one.
    if (m_pPrompt != nullptr) {
        return;
    }
    auto* l_pPrompt = new CPanelEditPopup(kSubRacePrompt, 66, 67);
    l_pPrompt->SetDeleteOnClose();
    l_pPrompt->m_pOwner = this;
    l_pPrompt->m_editBox.SetMaxLength(kSubRaceLength);
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        l_pPrompt->SetText(l_pStats->m_sSubRace);
    }
    l_pPrompt->m_textCallback.Set(this, &CPanelCharGenRace::OnSubRaceEntered);
    // The prompt forgets itself here as it closes, whichever way.
    l_pPrompt->SetDoneCallback(+[](CPanel*, uint32_t, void* a_pContext) {
        static_cast<CPanelCharGenRace*>(a_pContext)->m_pPrompt = nullptr;
    }, this);
    m_pPrompt = l_pPrompt;
    l_pPrompt->OpenOnTop();
}

void CPanelCharGenRace::OnSubRaceEntered(const CTavString& a_sText)
{
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        l_pStats->m_sSubRace = a_sText;
    }
    // Tells OnOk to keep this text even if the selected race differs from the stored one.
    m_bSubRaceEntered = 1;
    // The prompt is still closing: the race is confirmed (and this screen deleted) once it is gone.
    m_bConfirmPending = 1;
    StartUpdates();
}

int32_t CPanelCharGenRace::Update(float /*a_fSeconds*/)
{
    // Waiting for m_pPrompt to become null matters because OnOk deletes this screen, and the
    // destructor would delete a prompt that is still in the middle of its own callback.
    if (m_bConfirmPending != 0 && m_pPrompt == nullptr) {
        // Cleared before OnOk, since no member may be touched after it.
        m_bConfirmPending = 0;
        // Deletes the screen: the update pass does not touch it again.
        OnOk();
    }
    return kUpdateStop;
}

// ---- Portrait ----

CPanelCharGenPortrait::CPanelCharGenPortrait(uint32_t a_oidCharacter)
    : CPanelCharGenStep(a_oidCharacter, "CG_PORTRAIT")
{
}

void CPanelCharGenPortrait::OnModelLoaded()
{
    BindCommon(this, &CPanelCharGenPortrait::OnOk);
    m_list.BindByTag(this, "portraits");
    m_list.m_group.SetSelectionCallback(this, &CPanelCharGenPortrait::OnPortraitSelected);
    m_preview.BindByTag(this, "Portrait");
}

void CPanelCharGenPortrait::Refresh()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // Without stats both race and gender are passed as -1, and the list is still filled.
    int32_t l_nRace = l_pStats != nullptr ? l_pStats->m_nRace : -1;
    const int32_t l_nGender = l_pStats != nullptr ? l_pStats->m_nGender : -1;
    // Half-elves choose among the human portraits first.
    if (l_nRace == CPanelCharGenRace::kHalfElf) {
        l_nRace = CPanelCharGenRace::kHuman;
    }
    m_list.Fill(l_nGender, l_nRace);
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr) {
        return;
    }
    const CResRef l_cPortrait = l_pCreature->GetPortraitResRef(0);
    // The current portrait may not be in the filled list, for instance after a change of race or
    // gender. The placeholder is then shown and OK stays disabled until the player picks one.
    if (m_list.SelectResRef(l_cPortrait)) {
        ShowPreview(l_cPortrait);
        m_okButton.SetStepEnabled(1);
    } else {
        ShowPreview(CResRef(CPanelCharGenMain::kPlaceholderPortrait));
        m_okButton.SetStepEnabled(0);
    }
}

void CPanelCharGenPortrait::ShowPreview(const CResRef& a_cBase)
{
    m_cPreview = PortraitResRefForSize(a_cBase, 5);
    if (m_preview.GetModel() != nullptr) {
        SetPortraitTexture(m_preview.GetModel(), m_cPreview);
    }
}

int CPanelCharGenPortrait::OnPortraitSelected(int32_t a_nIndex)
{
    ShowPreview(m_list.GetResRef(a_nIndex));
    m_okButton.SetStepEnabled(1);
    return 1;
}

void CPanelCharGenPortrait::OnOk()
{
    CQDCCreature* l_pCreature = GetCharacter();
    const CResRef l_cChosen = m_list.GetSelectedResRef();
    if (l_pCreature != nullptr) {
        // Without a choice there is nothing to confirm (OK waits disabled for one); a character
        // that is gone gets nothing, and the screen still closes.
        if (l_cChosen.IsEmpty()) {
            return;
        }
        // The portrait is kept in two places, on the creature and in its stats, and both have to
        // be set to stay in step.
        l_pCreature->SetPortraitResRef(l_cChosen);
        if (l_pCreature->GetStats() != nullptr) {
            l_pCreature->GetStats()->m_cPortrait = l_cChosen;
        }
    }
    Finish(kResultPortrait);
}

// ---- Class ----

CPanelCharGenClass::CPanelCharGenClass(uint32_t a_oidCharacter, int32_t a_bLevelUp)
    : CPanelCharGenStep(a_oidCharacter, "CG_CLASS"), m_bLevelUp(a_bLevelUp != 0 ? 1 : 0)
{
}

// The list deletes its entries.
CPanelCharGenClass::~CPanelCharGenClass() = default;

// Maps a class number to the expansion it needs: 27 to 31 give 1, 32 to 40 give 2, and all others
// 0 for none. Class 30 gives 1, class 41 gives 0.
int32_t CPanelCharGenClass::ClassExpansion(uint8_t a_nClass)
{
    if (a_nClass >= 27 && a_nClass <= 31) {
        return 1;
    }
    if (a_nClass >= 32 && a_nClass <= 40) {
        return 2;
    }
    return 0;
}

bool CPanelCharGenClass::IsSelectable(uint8_t a_nClass) const
{
    // A new character is limited by class number alone. On a level-up the stats decide through
    // GetClassAllowance, and then the free slots count.
    if (m_bLevelUp == 0) {
        return a_nClass <= kHighestNewClass;
    }
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr || l_pStats->GetClassAllowance(a_nClass) == 0) {
        return false;
    }
    // A character with three classes may only go on in one of them.
    return l_pStats->m_nNumClasses < CQDCCreatureStats::kClassSlots || l_pStats->GetClassIndexById(a_nClass) != 255;
}

// Turns a class number into a list row, or -1 if the class is not listed. If class 1 were not a
// player class, class 2 would sit in row 1, so the two numbers must not be mixed.
int32_t CPanelCharGenClass::FindEntry(uint8_t a_nClass) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_nClass == a_nClass) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void CPanelCharGenClass::OnModelLoaded()
{
    m_help.BindByTag(this, "HelpBox");
    m_help.SetBodyStrRef(484);
    BindCommon(this, &CPanelCharGenClass::OnOk);
    m_title.SetClickCallback(this, &CPanelCharGenClass::OnTitleClicked);
    if (m_bLevelUp == 0) {
        m_title.m_text.SetTextByStrRef(61920);
    }
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenClass::OnRecommend);
    m_list.BindByTag(this, "ClassListBox");
    if (m_bLevelUp != 0) {
        m_okButton.SetStepEnabled(0);
    }
    m_list.m_tabs.SetSelectionCallback(this, &CPanelCharGenClass::OnClassSelected);
    Fill();
}

// Adds one button per player class and one record in m_entries, always together, so that a list
// row and an index into m_entries mean the same class. Nothing is emptied first: a second call
// would list every class again.
void CPanelCharGenClass::Fill()
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr) {
        return;
    }
    for (int32_t l_nClass = 0; l_nClass < g_pRules->m_nNumClasses; ++l_nClass) {
        const CQDClass& r_class = g_pRules->m_lstClasses[l_nClass];
        if (r_class.m_bIsPlayerClass == 0) {
            continue;
        }
        auto* l_pButton = new CCharGenClassEntry();
        // Whether a class can be chosen is worked out once here and then reused for the caption's
        // colour, the OK button and OnOk.
        Entry l_entry{l_pButton, static_cast<uint8_t>(l_nClass), IsSelectable(static_cast<uint8_t>(l_nClass))};
        l_pButton->LoadModel("CTL_CG_BTN_CLASS");
        l_pButton->m_pParent = &m_list;
        l_pButton->m_text.GetString()->SetHorizontalAlignment(0.0f);
        l_pButton->m_text.SetText(panelchargensteps_cpp::Text(r_class.m_nName));
        chargen::ColourCaption(l_pButton->m_text, l_entry.m_bSelectable);
        l_pButton->m_nValue = l_nClass;
        if (!r_class.m_sIcon.IsEmpty()) {
            l_pButton->m_pIcon = std::make_unique<CGuiIcon>(CResRef(r_class.m_sIcon));
            Gob* l_pLarge = l_pButton->m_pIcon->GetLargeModel();
            if (l_pLarge != nullptr && l_pButton->GetModel() != nullptr) {
                AttachGuiModel(l_pLarge, l_pButton->GetModel(), "icon");
            }
        }
        m_list.AddItem(l_pButton, l_nClass);
        m_entries.push_back(l_entry);
    }
}

void CPanelCharGenClass::Refresh()
{
    // The list fits its viewport and scroll bar as the screen opens.
    m_list.Refresh();
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (m_bLevelUp != 0) {
        if (l_pStats != nullptr) {
            // Slot 0 holds the character's first class. This selection is provisional: OnRecommend
            // runs next and replaces it with its own suggestion if it finds one.
            const int32_t l_nFirst = FindEntry(l_pStats->GetClass(0));
            if (l_nFirst >= 0 && m_entries[static_cast<size_t>(l_nFirst)].m_bSelectable) {
                m_list.m_tabs.Select(l_nFirst);
                m_okButton.SetStepEnabled(1);
            }
            OnRecommend();
            const int32_t l_nSelected = m_list.GetSelection();
            // Scrolls so that four entries stay above the selected one. Row 7 gives 7 - 4 = 3
            // entry heights; rows 0 to 4 need no scrolling.
            if (l_nSelected >= 5) {
                m_list.m_nPendingScroll = kEntryHeight * l_nSelected - 4 * kEntryHeight;
                m_list.StartUpdates();
            }
        }
        return;
    }
    if (!m_entries.empty()) {
        m_list.m_tabs.Select(0);
        OnClassSelected(0);
    }
}

// Builds the help body from up to three parts: a note if the class's expansion is not there, a
// line if the class is at its highest level, then the description. Classes that cannot be chosen
// can still be read; only OK is disabled for them.
int CPanelCharGenClass::OnClassSelected(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= static_cast<int32_t>(m_entries.size())) {
        m_help.SetTitleText(CTavString());
        m_help.SetBodyText(CTavString());
        return 1;
    }
    const Entry& r_entry = m_entries[static_cast<size_t>(a_nIndex)];
    const CQDClass* l_pClass = panelchargensteps_cpp::Class(r_entry.m_nClass);
    CTavString l_sText;
    const int32_t l_nExpansion = ClassExpansion(r_entry.m_nClass);
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_nExpansion != 0 && (l_pApp == nullptr || l_pApp->HasExpansion(l_nExpansion, 1) == 0)) {
        l_sText = panelchargensteps_cpp::Text(l_nExpansion == 1 ? 83293 : 84209);
        l_sText = l_sText + CTavString("\n\n");
    }
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats != nullptr && l_pClass != nullptr) {
        const uint8_t l_nSlot = l_pStats->GetClassIndexById(r_entry.m_nClass);
        // A maximum level of 0 is a class without one (the base classes): only a class that has
        // one can be at its highest level.
        if (l_nSlot != 255 && l_pClass->m_nMaxLevel > 0 && l_pStats->GetClassLevel(l_nSlot) >= l_pClass->m_nMaxLevel &&
            l_pStats->GetTotalLevel() < 20) {
            l_sText = l_sText + CTavString(panelchargensteps_cpp::Text(84196));
            l_sText = l_sText + CTavString("\n");
        }
    }
    if (l_pClass != nullptr) {
        m_help.SetTitleText(panelchargensteps_cpp::Text(l_pClass->m_nName));
        l_sText = l_sText + panelchargensteps_cpp::Text(l_pClass->m_nDescription);
    }
    m_help.SetBodyText(l_sText);
    m_okButton.SetStepEnabled(r_entry.m_bSelectable ? 1 : 0);
    return 1;
}

void CPanelCharGenClass::OnTitleClicked()
{
    m_help.SetTitleStrRef(480);
    m_help.SetBodyStrRef(484);
}

// Suggests a row. A new character gets kRecommendedNew. On a level-up the first selectable one
// wins: the class from GetLevelUpClass, then the character's classes in slot order, then the first
// selectable row. If there is none, the selection stays as it was.
void CPanelCharGenClass::OnRecommend()
{
    int32_t l_nSuggested = -1;
    if (m_bLevelUp == 0) {
        l_nSuggested = FindEntry(kRecommendedNew);
    } else if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        auto l_allowed = [this](uint8_t a_nClass) {
            const int32_t l_nEntry = FindEntry(a_nClass);
            return l_nEntry >= 0 && m_entries[static_cast<size_t>(l_nEntry)].m_bSelectable ? l_nEntry : -1;
        };
        l_nSuggested = l_allowed(l_pStats->GetLevelUpClass());
        for (uint8_t l_nSlot = 0; l_nSuggested < 0 && l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
            l_nSuggested = l_allowed(l_pStats->GetClass(l_nSlot));
        }
        for (size_t i = 0; l_nSuggested < 0 && i < m_entries.size(); ++i) {
            if (m_entries[i].m_bSelectable) {
                l_nSuggested = static_cast<int32_t>(i);
            }
        }
    }
    if (l_nSuggested < 0) {
        return;
    }
    m_list.m_tabs.Select(l_nSuggested);
    // Called directly so that help and OK button match the row, whether or not Select notifies.
    OnClassSelected(l_nSuggested);
}

// Raises the casting ability so that base plus racial adjustment makes 11, and takes the cost from
// the 30 points at one point per step above 8. With no adjustment that is base 11 and 27 points
// left; with -2 it is 13 and 25; with +2 it is 9 and 29. It expects all scores at 8 and the race
// already set. Other classes keep 8 and 30.
void CPanelCharGenClass::ApplyCastingHeadStart(CQDCCreatureStats& r_stats, uint8_t a_nClass)
{
    const CQDRace* l_pRace = panelchargensteps_cpp::Race(r_stats.m_nRace);
    switch (a_nClass) {
    case 1:
    case 9: {
        const int32_t l_nAdjust = l_pRace != nullptr ? l_pRace->m_nCHAAdjust : 0;
        r_stats.SetCHABase(static_cast<uint8_t>(11 - l_nAdjust));
        r_stats.m_nAbilityPointsLeft = static_cast<uint8_t>(27 + l_nAdjust);
        break;
    }
    case 2:
    case 3:
    case 6:
    case 7: {
        const int32_t l_nAdjust = l_pRace != nullptr ? l_pRace->m_nWISAdjust : 0;
        r_stats.SetWISBase(static_cast<uint8_t>(11 - l_nAdjust));
        r_stats.m_nAbilityPointsLeft = static_cast<uint8_t>(27 + l_nAdjust);
        break;
    }
    case 10: {
        const int32_t l_nAdjust = l_pRace != nullptr ? l_pRace->m_nINTAdjust : 0;
        r_stats.SetINTBase(static_cast<uint8_t>(11 - l_nAdjust));
        r_stats.m_nAbilityPointsLeft = static_cast<uint8_t>(27 + l_nAdjust);
        break;
    }
    default:
        break;
    }
}

void CPanelCharGenClass::ApplyDefaultAlignment(CQDCCreatureStats& r_stats, uint8_t a_nClass)
{
    uint8_t l_nLawChaos = 0;
    uint8_t l_nGoodEvil = 0;
    switch (a_nClass) {
    case 0:
    case 9:
        l_nLawChaos = 15;
        l_nGoodEvil = 50;
        break;
    case 2:
    case 5:
    case 10:
        l_nLawChaos = 85;
        l_nGoodEvil = 50;
        break;
    case 3:
    case 8:
        l_nLawChaos = 50;
        l_nGoodEvil = 50;
        break;
    case 6:
        l_nLawChaos = 85;
        l_nGoodEvil = 85;
        break;
    case 1:
    case 4:
    case 7:
        l_nLawChaos = 15;
        l_nGoodEvil = 85;
        break;
    default:
        // A class without a case keeps the alignment the character already has.
        return;
    }
    r_stats.m_nLawfulChaotic = l_nLawChaos;
    r_stats.m_nGoodEvil = l_nGoodEvil;
}

void CPanelCharGenClass::OnOk()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    const int32_t l_nIndex = m_list.GetSelection();
    if (l_pStats == nullptr) {
        // The character is gone: the screen only goes.
        delete this;
        return;
    }
    // Rows that cannot be chosen can still be selected for reading, so the choice is checked again
    // before anything is written.
    if (l_nIndex < 0 || l_nIndex >= static_cast<int32_t>(m_entries.size()) ||
        !m_entries[static_cast<size_t>(l_nIndex)].m_bSelectable) {
        return;
    }
    const uint8_t l_nClass = m_entries[static_cast<size_t>(l_nIndex)].m_nClass;
    if (m_bLevelUp == 0) {
        // Base hit points belong to the earlier class and are dropped only when the class changes.
        // The comparison needs the old class, so it comes before SetClass.
        if (l_nClass != l_pStats->GetClass(0)) {
            l_pStats->m_nBaseHitPoints = 0;
        }
        l_pStats->m_nAbilityPointsLeft = 30;
        l_pStats->SetSTRBase(8);
        l_pStats->SetDEXBase(8);
        l_pStats->SetCONBase(8);
        l_pStats->SetINTBase(8);
        l_pStats->SetWISBase(8);
        l_pStats->SetCHABase(8);
        // Has to follow the resets above, which would otherwise wipe out the raised score and its
        // reduced points.
        ApplyCastingHeadStart(*l_pStats, l_nClass);
        l_pStats->SetClass(0, l_nClass);
        // The class is read back from the stats, so SetClass must have run before.
        ApplyDefaultAlignment(*l_pStats, l_pStats->GetLevelUpClass());
        Finish(kResultClass);
        return;
    }
    const uint8_t l_nSlot = l_pStats->GetClassIndexById(l_nClass);
    if (l_nSlot != 255) {
        l_pStats->SetClassLevel(l_nSlot, static_cast<uint8_t>(l_pStats->GetClassLevel(l_nSlot) + 1));
        // This field holds the slot, not the class number. If class 4 sits in slot 1 at level 3,
        // its level becomes 4 and the field becomes 1.
        l_pStats->m_nLevelUpClass = l_nSlot;
    } else if (l_pStats->m_nNumClasses < CQDCCreatureStats::kClassSlots) {
        // Slots fill from 0 upwards, so the old count is the index of the new slot. A character
        // with one class gets slot 1, a count of 2 and level 1 there.
        const uint8_t l_nNew = l_pStats->m_nNumClasses;
        l_pStats->m_nNumClasses = static_cast<uint8_t>(l_nNew + 1);
        l_pStats->SetClass(l_nNew, l_nClass);
        l_pStats->SetClassLevel(l_nNew, 1);
        l_pStats->m_nLevelUpClass = l_nNew;
    } else {
        return;
    }
    // Both values are taken before GrantAutomaticFeats, so they mark where this level's feats
    // begin. With 12 feats beforehand both are 12; taken afterwards, the granted feats would count
    // as old ones. The 16-bit field stops at 65535.
    m_nFeatsBefore = static_cast<int32_t>(l_pStats->m_aFeats.size());
    l_pStats->m_nFirstFeatOfLevel = static_cast<uint16_t>(std::min<size_t>(l_pStats->m_aFeats.size(), 0xffff));
    l_pStats->GrantAutomaticFeats();
    // The next screen takes this screen's owner and callback; this screen goes as it closes.
    const chargen::Handing l_handing = chargen::TakeHanding(*this);
    // The id is copied because Finish ends this screen and m_oidCharacter with it. The total level
    // read next already includes the level just added.
    const uint32_t l_oid = m_oidCharacter;
    const bool l_bAbilities = OpensAbilityScreen(l_pStats->GetTotalLevel());
    Finish(kResultClass);
    if (!l_bAbilities) {
        chargen::HandOver(l_handing, new CPanelCharGenSkills(l_oid, 1));
        return;
    }
    auto* l_pAbilities = new CPanelLevelUpAbilities(l_oid);
    // The ability screen gets the same owner and done callback that this screen had, so the
    // level-up goes on for the same owner.
    l_pAbilities->m_pOwner = l_handing.m_pOwner;
    l_pAbilities->m_done = l_handing.m_done;
    l_pAbilities->Open();
    chargen::TellLevelUp(l_pAbilities);
}
