/*
 * Lets the player choose between two versions of one character, the server's in the first column
 * and the local one in the second. OnModelLoaded binds the controls and fills the local column
 * from the character sheet or, failing that, from the selection panel's summary; the server's
 * figures arrive separately through FillServerColumn and may come more than once. Accept sends the
 * choice, Cancel brings the selection panel back, and both end in CloseAndDelete.
 */
#include "clientfrontend/panelcharversion.h"

#include <algorithm>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientgui/panelcharactersheet.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "lumarin/safepointer.h"
#include "tavbase/tlktable.h"

namespace panelcharversion_cpp {

// Points at the panel made last; null once that one is destroyed, even if an older one still
// lives.
CPanelCharVersion* s_pCurrent = nullptr;

constexpr const char* kClassTags[2][CPanelCharVersion::kShownClasses] = {
    {"FirstClass1", "SecondClass1", "ThirdClass1"}, {"FirstClass2", "SecondClass2", "ThirdClass2"}};

CTavString ClassName(uint8_t a_nClass)
{
    // A class outside the rules table gives an empty name, so ClassLine shows only its level, such
    // as " (5)".
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return CTavString();
    }
    // The name by the client's own talk table: the rules' shared one is the server's.
    const int32_t l_nStrRef = g_pRules->m_lstClasses[a_nClass].m_nName;
    return g_pTlkTable != nullptr && l_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef))
                                                    : CTavString();
}

}  // namespace panelcharversion_cpp

CPanelCharVersion::CPanelCharVersion()
    : m_name1(1), m_name2(1), m_experience1(1), m_experience2(1), m_aClasses1{CGuiLabel(1), CGuiLabel(1), CGuiLabel(1)},
      m_aClasses2{CGuiLabel(1), CGuiLabel(1), CGuiLabel(1)}
{
    SetLayoutName("PRE_CHAR_VERSION");
    // Closed by whoever closes it (its buttons, the GUI's cancel of all popups), it goes.
    SetDeleteOnClose();
    panelcharversion_cpp::s_pCurrent = this;
}

CPanelCharVersion::~CPanelCharVersion()
{
    if (panelcharversion_cpp::s_pCurrent == this) {
        panelcharversion_cpp::s_pCurrent = nullptr;
    }
}

CPanelCharVersion* CPanelCharVersion::Current() { return panelcharversion_cpp::s_pCurrent; }

CTavString CPanelCharVersion::ClassLine(uint8_t a_nClass, int32_t a_nLevel)
{
    CTavString l_sLine;
    l_sLine.Format("%s (%d)", panelcharversion_cpp::ClassName(a_nClass).CStr(), static_cast<int>(a_nLevel));
    return l_sLine;
}

CTavString CPanelCharVersion::ExperienceLine(uint32_t a_nExperience)
{
    const CTavString l_sLabel = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kStrRefExperience) : CTavString();
    CTavString l_sLine;
    l_sLine.Format("%s: %d", l_sLabel.CStr(), static_cast<int>(a_nExperience));
    return l_sLine;
}

void CPanelCharVersion::SetLine(CGuiLabel& r_label, CTavString& r_sShown, const CTavString& a_sText)
{
    // The kept copy and the label are set together, so the two do not drift apart.
    r_sShown = a_sText;
    r_label.m_text.SetText(a_sText);
}

void CPanelCharVersion::FillServerColumn(uint8_t a_nClassCount, const int32_t* a_pClasses, const uint8_t* a_pLevels,
                                         uint32_t a_nExperience)
{
    // With a count of 2 the first two lines are filled and the third is blanked. A count of 5 is
    // cut to the three shown, which keeps the label index in range.
    const int32_t l_nShown = std::min<int32_t>(a_nClassCount, kShownClasses);
    // A report that refills the panel may hold fewer classes than the one before: its lines go.
    for (int32_t i = 0; i < kShownClasses; ++i) {
        SetLine(m_aClasses1[i], m_asColumn1[i],
                i < l_nShown ? ClassLine(static_cast<uint8_t>(a_pClasses[i]), a_pLevels[i]) : CTavString());
    }
    // The experience line takes the slot after the class lines, index kShownClasses, so the array
    // needs one more element than there are classes shown.
    SetLine(m_experience1, m_asColumn1[kShownClasses], ExperienceLine(a_nExperience));
}

void CPanelCharVersion::FillLocalColumn()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Each link of this chain may be null; without a sheet the column is left as it was.
    CPanelPlayModule* l_pSelection = l_pApp != nullptr ? l_pApp->GetPlayModulePanel() : nullptr;
    CPanelCharacterSheet* l_pSheet = l_pSelection != nullptr ? l_pSelection->GetSheet() : nullptr;
    if (l_pSheet == nullptr) {
        return;
    }
    CTavString l_sName;
    uint8_t l_nCount = 0;
    uint8_t l_aClasses[CQDCCreatureStats::kClassSlots] = {};
    uint8_t l_aLevels[CQDCCreatureStats::kClassSlots] = {};
    uint32_t l_nExperience = 0;
    // Loaded statistics come first. The summary is read only when the sheet shows none, and if
    // that fails too nothing is written.
    if (const CQDCCreatureStats* l_pStats = l_pSheet->GetShownStatistics()) {
        l_sName = l_pStats->GetFullName();
        // The cap protects the two arrays, which hold kClassSlots entries.
        l_nCount = std::min<uint8_t>(l_pStats->m_nNumClasses, CQDCCreatureStats::kClassSlots);
        for (uint8_t i = 0; i < l_nCount; ++i) {
            l_aClasses[i] = l_pStats->GetClass(i);
            l_aLevels[i] = l_pStats->GetClassLevel(i);
        }
        l_nExperience = l_pStats->m_nExperience;
    } else if (!l_pSelection->ReadCharacterSummary(l_sName, l_nCount, l_aClasses, l_aLevels, l_nExperience)) {
        return;
    }
    m_sName = l_sName;
    // Both columns take the name from the local character; FillServerColumn brings none.
    m_name1.m_text.SetText(l_sName);
    m_name2.m_text.SetText(l_sName);
    const int32_t l_nShown = std::min<int32_t>(l_nCount, kShownClasses);
    for (int32_t i = 0; i < l_nShown; ++i) {
        SetLine(m_aClasses2[i], m_asColumn2[i], ClassLine(l_aClasses[i], l_aLevels[i]));
    }
    SetLine(m_experience2, m_asColumn2[kShownClasses], ExperienceLine(l_nExperience));
}

void CPanelCharVersion::OnModelLoaded()
{
    using namespace panelcharversion_cpp;
    m_name1.m_nFlags |= kFlagFixedBox;
    m_name2.m_nFlags |= kFlagFixedBox;
    m_name1.BindByTag(this, "NameLabel1");
    m_name2.BindByTag(this, "NameLabel2");
    m_experience1.BindByTag(this, "XP1");
    m_experience2.BindByTag(this, "XP2");
    for (int32_t i = 0; i < kShownClasses; ++i) {
        m_aClasses1[i].BindByTag(this, kClassTags[0][i]);
        m_aClasses2[i].BindByTag(this, kClassTags[1][i]);
    }
    m_aChoices[0].BindByTag(this, "CheckBox1");
    m_aChoices[1].BindByTag(this, "CheckBox2");
    // The order of the two calls gives the boxes their index, which Accept reads: 0 for the first,
    // 1 for the second.
    m_choices.Add(&m_aChoices[0]);
    m_choices.Add(&m_aChoices[1]);
    m_choices.Select(0);
    m_okButton.BindByTag(this, "OkButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_okButton.SetClickCallback(this, &CPanelCharVersion::Accept);
    m_cancelButton.SetClickCallback(this, &CPanelCharVersion::Cancel);
    FillLocalColumn();
}

int CPanelCharVersion::OnEscape()
{
    Cancel();
    return 1;
}

void CPanelCharVersion::Accept()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        // The index is turned round for the message: box 0 sends 1 and box 1 sends 0.
        l_pMessage->SendCharacterVersionChoice(m_choices.m_nSelected == 0 ? 1 : 0);
    }
    CloseAndDelete();
}

void CPanelCharVersion::Cancel()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CPanelPlayModule* l_pSelection = l_pApp != nullptr ? l_pApp->GetPlayModulePanel() : nullptr) {
        l_pSelection->UnhideWithSheet();
    }
    CloseAndDelete();
}

void CPanelCharVersion::CloseAndDelete()
{
    // The constructor asked for deletion on close, so CloseOnTop may have destroyed this panel;
    // deleting without the check would then free it twice.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}
