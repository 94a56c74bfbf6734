/*
 * Lets the player give a character its names, age, description, deity and sound set. Refresh fills
 * the boxes once from the character's statistics, and OnOk writes the names, age and description
 * back. The sound set and the deity do not wait for OK: they are stored as soon as they are
 * chosen. The sound set list shows only part of its table, so m_rows is kept in step with it to
 * lead from a list index back to a table row. The character is looked up again for each action and
 * may be gone, in which case the handlers skip it.
 */
#include "clientchargen/panelchargeninfo.h"

#include <climits>
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcsoundset.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/twoda.h"

namespace panelchargeninfo_cpp {

// Both ends of each range belong to it. OffersSoundSet offers rows 342 to 371 only with the first
// expansion and 372 to 444 only with the second; rows such as 341 or 445 depend on neither.
constexpr uint16_t kFirstExpansionRows = 342;
constexpr uint16_t kLastFirstExpansionRow = 371;
constexpr uint16_t kSecondExpansionRows = 372;
constexpr uint16_t kLastSecondExpansionRow = 444;

void SetUpLine(CGuiEditBox& r_edit)
{
    r_edit.m_text.SetFont(chargen::kFont);
    r_edit.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Keys above 255 (caret movement, delete) are the panel's; typed characters stay the box's.
    r_edit.m_bFullEditing = 0;
}

}  // namespace panelchargeninfo_cpp

CPanelCharGenInfo::CPanelCharGenInfo(uint32_t a_oidCharacter)
    : CPanelCharGenStep(a_oidCharacter, "CG_CHAR_INFO"), m_firstNameEdit(1), m_lastNameEdit(1), m_ageEdit(1)
{
    panelchargeninfo_cpp::SetUpLine(m_firstNameEdit);
    panelchargeninfo_cpp::SetUpLine(m_lastNameEdit);
    panelchargeninfo_cpp::SetUpLine(m_ageEdit);
}

CPanelCharGenInfo::~CPanelCharGenInfo()
{
    // A prompt still open goes with the screen it asks for.
    if (m_pPrompt != nullptr) {
        CPanelEditPopup* l_pPrompt = m_pPrompt;
        m_pPrompt = nullptr;
        // Both callbacks point at this screen, so they are cleared before the delete; otherwise
        // the closing prompt could call into a screen that is half destroyed.
        l_pPrompt->m_textCallback.Clear();
        l_pPrompt->SetDoneCallback(nullptr, nullptr);
        delete l_pPrompt;
    }
}

// Reads a leading number in the manner of atoi: white space, one optional sign, then digits up to
// the first other character. "42 years" gives 42, and text without a leading number gives 0.
// Out-of-range values are held at the ends of the 32-bit range.
int32_t CPanelCharGenInfo::ParseAge(const CTavString& a_sText)
{
    const char* l_pText = a_sText.CStr();
    if (l_pText == nullptr) {
        return 0;
    }
    while (*l_pText == ' ' || *l_pText == '\t' || *l_pText == '\n' || *l_pText == '\r' || *l_pText == '\v' ||
           *l_pText == '\f') {
        ++l_pText;
    }
    bool l_bNegative = false;
    if (*l_pText == '+' || *l_pText == '-') {
        l_bNegative = *l_pText == '-';
        ++l_pText;
    }
    // The wider type holds the largest step, 2147483648 * 10 + 9, without overflow. "99999999999"
    // is held at 2147483648 and comes out as 2147483647, while "-99999999999" comes out as exactly
    // -2147483648.
    int64_t l_nValue = 0;
    for (; *l_pText >= '0' && *l_pText <= '9'; ++l_pText) {
        l_nValue = l_nValue * 10 + (*l_pText - '0');
        // Held just past the 32-bit range so that the sign can still be applied.
        if (l_nValue > static_cast<int64_t>(INT32_MAX) + 1) {
            l_nValue = static_cast<int64_t>(INT32_MAX) + 1;
        }
    }
    if (l_bNegative) {
        l_nValue = -l_nValue;
    }
    if (l_nValue > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(l_nValue);
}

// The text is cut before the colour tokens are taken out, so tokens count towards the limit and
// the result can be shorter than a_nLength.
CTavString CPanelCharGenInfo::Bounded(const CTavString& a_sText, int32_t a_nLength)
{
    CTavString l_sText = a_sText.GetLength() > a_nLength ? a_sText.Left(a_nLength) : a_sText;
    CQDClientAppInternal::StripColorTokens(l_sText);
    return l_sText;
}

// A row is offered when its expansion is present, its type is 0 or 2 and its gender is the
// character's. Without the app object the expansions count as absent, so row 350 is refused
// whatever its gender and type.
bool CPanelCharGenInfo::OffersSoundSet(uint16_t a_nRow, uint8_t a_nGender, uint8_t a_nRowGender, uint8_t a_nType)
{
    using namespace panelchargeninfo_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_nRow >= kFirstExpansionRows && a_nRow <= kLastFirstExpansionRow &&
        (l_pApp == nullptr || l_pApp->HasExpansion(1, 1) == 0)) {
        return false;
    }
    if (a_nRow >= kSecondExpansionRows && a_nRow <= kLastSecondExpansionRow &&
        (l_pApp == nullptr || l_pApp->HasExpansion(2, 0) == 0)) {
        return false;
    }
    return (a_nType == 0 || a_nType == 2) && a_nRowGender == a_nGender;
}

void CPanelCharGenInfo::OnModelLoaded()
{
    BindCommon(this, &CPanelCharGenInfo::OnOk);
    m_ageLabel.BindByTag(this, "AgeLabel");
    m_firstNameLabel.BindByTag(this, "FirstNameLabel");
    m_lastNameLabel.BindByTag(this, "LastNameLabel");
    m_deityButton.BindByTag(this, "DeityButton");
    m_deityButton.SetClickCallback(this, &CPanelCharGenInfo::OnDeity);
    m_randomButton.BindByTag(this, "RandomButton");
    m_randomButton.SetClickCallback(this, &CPanelCharGenInfo::OnRandomName);
    m_ageEdit.BindByTag(this, "AgeEdit");
    m_descEdit.BindByTag(this, "DescEdit");
    m_descEdit.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_lastNameEdit.BindByTag(this, "LastNameEdit");
    m_firstNameEdit.BindByTag(this, "FirstNameEdit");
    m_soundSetLabel.BindByTag(this, "SoundSetLabel");
    m_soundSets.BindByTag(this, "SoundSetEdit");
    // A click on the entry that is already selected has to be reported too, because
    // OnSoundSetSelected answers it with the next sound of the set.
    m_soundSets.m_tabs.m_bNotifyAlways = 1;
    m_soundSets.m_tabs.SetSelectionCallback(this, &CPanelCharGenInfo::OnSoundSetSelected);
}

void CPanelCharGenInfo::Refresh()
{
    m_soundSets.Refresh();
    // Everything below runs once. A second fill would overwrite what the player has typed since.
    if (m_bFilled != 0) {
        return;
    }
    m_bFilled = 1;
    // The tab key goes round in a ring: first name, age, last name, description and back to the
    // first name.
    m_firstNameEdit.SetTabNext(&m_ageEdit);
    m_ageEdit.SetTabNext(&m_lastNameEdit);
    m_lastNameEdit.SetTabNext(&m_descEdit);
    m_descEdit.SetTabNext(&m_firstNameEdit);
    m_firstNameEdit.TakeFocus();
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature != nullptr && l_pCreature->GetStats() != nullptr) {
        const CQDCCreatureStatsFull& r_stats = *l_pCreature->GetStats();
        m_lastNameEdit.SetText(r_stats.m_sLastName);
        m_firstNameEdit.SetText(r_stats.m_sFirstName);
        CTavString l_sAge;
        // An age of 0 is shown as an empty box, and ParseAge turns an empty box back into 0.
        if (r_stats.m_nAge != 0) {
            l_sAge.Format("%d", r_stats.m_nAge);
        }
        m_ageEdit.SetText(l_sAge);
        m_descEdit.SetText(r_stats.GetDescription());
    }
    FillSoundSets();
    if (!m_rows.empty()) {
        C2DA l_packages{CResRef("Packages")};
        if (l_packages.Load2DArray() == 0) {
            return;
        }
        // The package table's value is a position in the offered list, not a row of the sound set
        // table: 3 means the fourth entry, whose row is m_rows[3]. A value outside the list
        // selects nothing.
        int32_t l_nPosition = -1;
        if (l_pCreature != nullptr && l_pCreature->GetStats() != nullptr &&
            l_packages.GetINTEntry(l_pCreature->GetStats()->m_nStartingPackage, CTavString("SoundSet"), l_nPosition) !=
                0 &&
            l_nPosition >= 0 && l_nPosition < static_cast<int32_t>(m_rows.size())) {
            m_soundSets.m_tabs.Select(l_nPosition);
            OnSoundSetSelected(l_nPosition);
        }
    }
    // Names are made up only when both boxes are empty, so a character with just one name keeps
    // it.
    if (m_firstNameEdit.GetText().GetLength() == 0 && m_lastNameEdit.GetText().GetLength() == 0) {
        OnRandomName();
    }
}

// Rebuilds the list and m_rows together; they must keep the same length and order.
void CPanelCharGenInfo::FillSoundSets()
{
    m_soundSets.RemoveAllItems();
    m_rows.clear();
    CQDCCreature* l_pCreature = GetCharacter();
    const uint8_t l_nGender = l_pCreature != nullptr && l_pCreature->GetStats() != nullptr
                                  ? l_pCreature->GetStats()->m_nGender
                                  : 0;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCSoundSetTable* l_pTable = l_pApp != nullptr ? l_pApp->GetSoundSetTable() : nullptr;
    if (l_pTable == nullptr) {
        return;
    }
    for (uint16_t l_nRow = 0; l_nRow < l_pTable->GetRowCount(); ++l_nRow) {
        if (!OffersSoundSet(l_nRow, l_nGender, l_pTable->GetGender(l_nRow), l_pTable->GetType(l_nRow))) {
            continue;
        }
        auto* l_pEntry = new CGuiTextSelectButton();
        l_pEntry->LoadModel("CTL_CG_BTN_SNDS");
        l_pEntry->m_text.SetFont(chargen::kFont);
        l_pEntry->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        l_pEntry->m_text.SetSize(0.5f);
        l_pEntry->m_text.SetText(l_pTable->GetName(l_nRow));
        l_pEntry->m_nValue = l_nRow;
        m_soundSets.AddItem(l_pEntry, l_nRow);
        // Only offered rows are recorded. If rows 0, 2 and 5 are offered, list index 2 leads to
        // row 5.
        m_rows.push_back(l_nRow);
    }
}

// Gives the character the chosen set and plays a sample. A new entry starts with sound 0; choosing
// the same entry again plays the next sound, and after kLastSound the count goes back to 0.
int CPanelCharGenInfo::OnSoundSetSelected(int32_t a_nIndex)
{
    CQDCCreature* l_pCreature = GetCharacter();
    if (a_nIndex >= 0 && a_nIndex < static_cast<int32_t>(m_rows.size()) && l_pCreature != nullptr) {
        const uint16_t l_nRow = m_rows[static_cast<size_t>(a_nIndex)];
        if (a_nIndex != m_nLastSelected) {
            l_pCreature->SetSoundSet(l_nRow);
            m_nSound = 0;
        }
        m_played.emplace_back(l_nRow, m_nSound);
        l_pCreature->PlaySoundSetEntry(m_nSound, 0);
        ++m_nSound;
        if (m_nSound > kLastSound) {
            m_nSound = 0;
        }
    }
    // Stored for an invalid index too. After the selection was cleared, choosing the former entry
    // counts as new and starts at its first sound.
    m_nLastSelected = a_nIndex;
    return 1;
}

// Overwrites both name boxes. Without statistics the race is passed as -1 and the first name uses
// kind 0; kind 1 is for gender 1, and kind 2 is the last name.
void CPanelCharGenInfo::OnRandomName()
{
    CQDCCreature* l_pCreature = GetCharacter();
    const CQDCCreatureStatsFull* l_pStats = l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
    const int l_nRace = l_pStats != nullptr ? l_pStats->m_nRace : -1;
    CQDNameGen l_names;
    m_firstNameEdit.SetText(l_names.GetRandomName(l_nRace, l_pStats != nullptr && l_pStats->m_nGender == 1 ? 1 : 0));
    m_lastNameEdit.SetText(l_names.GetRandomName(l_nRace, 2));
    l_names.ReleaseTable();
    m_firstNameEdit.TakeFocus();
}

// Only one prompt can be open at a time. It deletes itself on closing, so m_pPrompt must be
// cleared by then, or the destructor would delete it a second time.
void CPanelCharGenInfo::OnDeity()
{
    if (m_pPrompt != nullptr) {
        return;
    }
    auto* l_pPrompt = new CPanelEditPopup(kDeityPrompt, 66, 67);
    l_pPrompt->SetDeleteOnClose();
    l_pPrompt->m_pOwner = this;
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        l_pPrompt->SetText(l_pStats->m_sDeity);
    }
    l_pPrompt->m_textCallback.Set(this, &CPanelCharGenInfo::OnDeityEntered);
    // The prompt forgets itself here as it closes, whichever way.
    l_pPrompt->SetDoneCallback(+[](CPanel*, uint32_t, void* a_pContext) {
        static_cast<CPanelCharGenInfo*>(a_pContext)->m_pPrompt = nullptr;
    }, this);
    // Set before the prompt opens, so that the done callback always finds the pointer it has to
    // clear.
    m_pPrompt = l_pPrompt;
    l_pPrompt->OpenOnTop();
}

// Stores the deity straight away, whatever is later done with the rest of the screen.
void CPanelCharGenInfo::OnDeityEntered(const CTavString& a_sText)
{
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        l_pStats->m_sDeity = a_sText;
    }
}

// The step finishes with its result even when the character is gone; there is just nothing to
// write then.
void CPanelCharGenInfo::OnOk()
{
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature != nullptr && l_pCreature->GetStats() != nullptr) {
        l_pCreature->SetName(Bounded(m_firstNameEdit.GetText(), kNameLength),
                             Bounded(m_lastNameEdit.GetText(), kNameLength));
        CQDCCreatureStatsFull& r_stats = *l_pCreature->GetStats();
        r_stats.SetDescription(Bounded(m_descEdit.GetText(), kDescriptionLength));
        r_stats.m_nAge = ParseAge(m_ageEdit.GetText());
    }
    Finish(kResultInformation);
}
