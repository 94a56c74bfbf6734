/*
 * Lets the player rebind keys on paged lists filled from the player ini and the Keymap table.
 * Selecting a row turns on key capture in the input layer, and Update polls it until a code
 * arrives, then passes the code to AssignKey. The waiting entry is known only through
 * m_bCapturing, m_nCurrentPage and that page's m_nCaptureRow, so handlers that change page, row or
 * lists call CancelCapture first. Changes stay in m_aBindings until OnClose writes them to the ini
 * and has the client register its input controls again; OnCancel deletes the panel without doing
 * either.
 */
#include "clientpanels/paneloptionskeys.h"

#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientpanels/optionsini.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "tavinput/tavinput.h"

namespace paneloptionskeys_cpp {

constexpr const char* kSection = "Keymapping";
constexpr const char* kTable = "Keymap";
constexpr const char* kEntryFont = "fnt_galahad14";

// One name serves both stores: action 7 is "Action7" as the ini entry and as the table row.
std::string ActionName(int32_t a_nAction) { return "Action" + std::to_string(a_nAction); }

CTavString LanguageColumn(int32_t a_nLanguage) { return CTavString(("Language" + std::to_string(a_nLanguage)).c_str()); }

// Without a client app the language is 0, which leads to the same column, "Language0", that the
// table lookups fall back on.
int32_t ClientLanguage()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetLanguage() : 0;
}

CTavString TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString("");
}

// A std::string must not be built from a null pointer, so text without characters becomes an empty
// string.
std::string Text(const CTavString& a_sText) { return a_sText.CStr() != nullptr ? a_sText.CStr() : ""; }

}  // namespace paneloptionskeys_cpp

// ---- CGuiKeyEntry ----

CGuiKeyEntry::CGuiKeyEntry() : m_caption(1)
{
    m_caption.SetFont(paneloptionskeys_cpp::kEntryFont);
    m_caption.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    LoadModel(kModel);
}

// The caption hangs on m_pModel, so this work has to wait until the model is there and the base
// class has handled it.
void CGuiKeyEntry::OnModelLoaded()
{
    CGuiSelectButton::OnModelLoaded();
    HangCaption(m_caption, m_pModel);
    m_keyLabel.m_text.SetFont(GetLanguageFont(paneloptionskeys_cpp::kEntryFont).CStr());
    m_keyLabel.AttachToParent(this, "label");
}

// Changes the colour of the caption only: red while the entry waits for a key, otherwise the white
// set in the constructor. The input layer is switched separately by CPanelOptionsKeys::SetCapture.
void CGuiKeyEntry::SetCapturing(bool a_bOn)
{
    if (a_bOn) {
        m_caption.SetColor(0.8f, 0.1f, 0.1f, 1.0f);
    } else {
        m_caption.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// ---- CPanelOptionsKeyPage ----

CPanelOptionsKeyPage::CPanelOptionsKeyPage()
{
    SetLayoutResRef(CResRef(kLayout));
    LoadLayoutFile();
    m_closeButton.BindByTag(this, "CloseButton");
    m_defaultButton.BindByTag(this, "DefaultButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_list.BindByTag(this, "ButtonList");
    BuildFromLayout();
}

// ---- CPanelOptionsKeys ----

CPanelOptionsKeys::CPanelOptionsKeys()
{
    SetLayoutResRef(CResRef(kLayout));
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->AddTopPanel(this, nullptr);
    }
    // The key-name rows: 10, 11, 48 to 52, 44, 45, 40 to 43, 53 to 62, 46, 47, 63 to 104.
    int32_t l_nRow = 0;
    // Appends an inclusive range of codes at the running row and stops at kKeyNames, so the array
    // cannot overflow. The order of the calls below matters: GetKeyName adds the row to
    // kFirstKeyName to find the text, so code 10 is row 0, code 48 is row 2 and code 44 is row 7.
    // Moving a range would give its keys the names of others.
    const auto l_add = [&](int32_t a_nFirst, int32_t a_nLast) {
        for (int32_t l_nKey = a_nFirst; l_nKey <= a_nLast && l_nRow < kKeyNames; ++l_nKey) {
            m_aKeyCodes[l_nRow++] = static_cast<uint8_t>(l_nKey);
        }
    };
    l_add(10, 11);
    l_add(48, 52);
    l_add(44, 45);
    l_add(40, 43);
    l_add(53, 62);
    l_add(46, 47);
    l_add(63, 104);
    // The pages share one set of handlers on this panel, which tell the pages apart by
    // m_nCurrentPage.
    for (int32_t i = 0; i < kPages; ++i) {
        CPanelOptionsKeyPage& r_page = m_aPages[i];
        r_page.m_closeButton.SetClickCallback(this, &CPanelOptionsKeys::OnClose);
        r_page.m_defaultButton.SetClickCallback(this, &CPanelOptionsKeys::OnDefault);
        r_page.m_cancelButton.SetClickCallback(this, &CPanelOptionsKeys::OnCancel);
        r_page.m_list.m_tabs.SetSelectionCallback(this, &CPanelOptionsKeys::OnListRowSelected);
    }
}

CPanelOptionsKeys::~CPanelOptionsKeys()
{
    // The input layer never stays capturing for a panel that is gone.
    if (m_bCapturing != 0) {
        SetCapture(0);
    }
    // The pages die with this panel, before the page panel under it would take the shown one off.
    SelectPage(-1);
}

// An input object set on the panel takes precedence over the program's own. The result can be
// null, so callers test it.
CTavInput* CPanelOptionsKeys::Input() const
{
    return m_pInput != nullptr ? m_pInput : GetClientProgram().m_pInput.get();
}

void CPanelOptionsKeys::SetCapture(int32_t a_bOn)
{
    if (CTavInput* l_pInput = Input()) {
        l_pInput->SetKeyCapture(a_bOn);
    }
}

// kLastAction is itself a valid index. An action out of range gives -1, which GetKeyName turns
// into empty text: its low byte is 255, a code none of the ranges in the constructor contains.
int32_t CPanelOptionsKeys::GetKeyCode(int32_t a_nAction) const
{
    return a_nAction >= 0 && a_nAction <= kLastAction ? m_aBindings[a_nAction].m_nCode : -1;
}

// Returns null for a page or row out of range, so a capture row of -1 needs no test by the caller.
// The cast relies on AddEntry, which puts only CGuiKeyEntry objects into the lists.
CGuiKeyEntry* CPanelOptionsKeys::GetEntry(int32_t a_nPage, int32_t a_nRow) const
{
    if (a_nPage < 0 || a_nPage >= kPages || a_nRow < 0 || a_nRow >= m_aPages[a_nPage].m_list.GetItemCount()) {
        return nullptr;
    }
    return static_cast<CGuiKeyEntry*>(m_aPages[a_nPage].m_list.GetItem(a_nRow));
}

// Page callback registered in BindControls, with the panel itself as its data. It returns the
// address of a member of the panel, so the page must not be deleted by whoever receives it.
CGuiObject* CPanelOptionsKeys::MakePage(void* a_pData, int32_t a_nIndex)
{
    auto* l_pPanel = static_cast<CPanelOptionsKeys*>(a_pData);
    const int32_t l_nPage = l_pPanel->OnPageSelected(a_nIndex);
    return l_nPage >= 0 ? &l_pPanel->m_aPages[l_nPage] : nullptr;
}

void CPanelOptionsKeys::BindControls()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        SetScreenPosition(l_pGui->m_nScreenWidth / 2, l_pGui->m_nScreenHeight / 2);
    }
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsKeys::OnClose);
    for (int32_t i = 0; i < kPages; ++i) {
        m_aTabs[i].BindByTag(this, ("tab" + std::to_string(i)).c_str());
        AddPageUnchained(this, &CPanelOptionsKeys::MakePage, &m_aTabs[i]);
    }
    // Page 0 is made current before the lists are filled, so m_nCurrentPage is valid by the time
    // rows can be selected.
    SelectPage(0);
    LoadBindings();
    for (CPanelOptionsKeyPage& r_page : m_aPages) {
        // An empty list gets -1, no selection, since it has no row 0.
        r_page.m_list.m_tabs.Select(r_page.m_list.GetItemCount() > 0 ? 0 : -1);
    }
}

// The capture is cancelled before m_nCurrentPage changes, because CancelCapture finds the waiting
// entry through the old page. A tab out of range ends the capture too but leaves the current page
// as it was.
int CPanelOptionsKeys::OnPageSelected(int32_t a_nTab)
{
    CancelCapture();
    if (a_nTab < 0 || a_nTab >= kPages) {
        return -1;
    }
    m_nCurrentPage = a_nTab;
    return a_nTab;
}

int CPanelOptionsKeys::OnListRowSelected(int32_t a_nRow)
{
    OnEntrySelected(a_nRow);
    return 1;
}

// Moves the capture to another row. The earlier row gets its key name back first, while
// m_nCaptureRow still points to it; if the new row doesn't exist, capture stays off.
void CPanelOptionsKeys::OnEntrySelected(int32_t a_nRow)
{
    CancelCapture();
    CGuiKeyEntry* l_pEntry = GetEntry(m_nCurrentPage, a_nRow);
    if (l_pEntry == nullptr) {
        return;
    }
    SetCapture(1);
    m_bCapturing = 1;
    l_pEntry->SetKeyText(CTavString(""));
    l_pEntry->SetCapturing(true);
    m_aPages[m_nCurrentPage].m_nCaptureRow = a_nRow;
}

int32_t CPanelOptionsKeys::Update(float a_fSeconds)
{
    CPanelPages::Update(a_fSeconds);
    if (m_bCapturing != 0) {
        CTavInput* l_pInput = Input();
        // Keeps the 16 bits that GetKeyName reads, the key in the low byte and the modifier in the
        // next. Zero means that no key has come yet, and polling goes on with the next update.
        const int32_t l_nCode = l_pInput != nullptr ? (l_pInput->GetCapturedKey() & 0xFFFF) : 0;
        if (l_nCode != 0) {
            // Capture ends after this call whether the key was accepted or refused, so the player
            // has to select a row again for another try.
            AssignKey(l_nCode);
            m_bCapturing = 0;
            SetCapture(0);
        }
    }
    return 1;
}

// Does nothing when no capture runs, so handlers can call it without asking first.
void CPanelOptionsKeys::CancelCapture()
{
    if (m_bCapturing == 0) {
        return;
    }
    m_bCapturing = 0;
    SetCapture(0);
    const CPanelOptionsKeyPage& r_page = m_aPages[m_nCurrentPage];
    if (CGuiKeyEntry* l_pEntry = GetEntry(m_nCurrentPage, r_page.m_nCaptureRow)) {
        // OnEntrySelected blanked the key text, so it is rebuilt from the binding, which a capture
        // leaves alone until AssignKey accepts a key.
        l_pEntry->SetKeyText(GetKeyName(GetKeyCode(l_pEntry->m_nValue)));
        l_pEntry->SetCapturing(false);
    }
}

// The object is gone when this returns, so callers must not touch members afterwards.
void CPanelOptionsKeys::CloseAndDelete()
{
    Close(0);
    delete this;
}

// The bindings are written before the controls are registered, so that registration comes when the
// ini already holds the new codes. Deletion has to be last.
void CPanelOptionsKeys::OnClose()
{
    CancelCapture();
    SaveBindings();
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->GetInternal()->RegisterInputControls();
    }
    CloseAndDelete();
}

// The capture ends first because the reset removes the entry it points to. The ini keeps its old
// values until OnClose.
void CPanelOptionsKeys::OnDefault()
{
    CancelCapture();
    ResetToDefaults();
}

void CPanelOptionsKeys::OnCancel()
{
    CancelCapture();
    CloseAndDelete();
}

int CPanelOptionsKeys::OnHotKey()
{
    OnCancel();
    return 1;
}

// One usable cell is enough to choose the client's language column: a code that is not negative
// and that CTavInput can map. With language 3 the search reads "Language3" from the first action
// to the last and stops at the first such code; if there is none, or the table doesn't load,
// "Language0" is used.
CTavString CPanelOptionsKeys::ChooseLanguageColumn() const
{
    C2DA l_table{CResRef(paneloptionskeys_cpp::kTable)};
    const CTavString l_sColumn = paneloptionskeys_cpp::LanguageColumn(paneloptionskeys_cpp::ClientLanguage());
    if (l_table.Load2DArray() != 0) {
        for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
            int32_t l_nCode = 0;
            if (l_table.GetINTEntry(CTavString(paneloptionskeys_cpp::ActionName(l_nAction).c_str()), l_sColumn, l_nCode) !=
                    0 &&
                l_nCode >= 0 && CTavInput::IsMappableKey(l_nCode) != 0) {
                return l_sColumn;
            }
        }
    }
    return CTavString("Language0");
}

// Keeps the visible row and m_aBindings in step. Both a_nPage and a_nAction index arrays without a
// test here, so callers must have checked them. The action is stored in m_nValue, which is how a
// selected row leads back to its binding.
void CPanelOptionsKeys::AddEntry(int32_t a_nAction, int32_t a_nCode, int32_t a_nPage, uint32_t a_nNameStrRef)
{
    auto* l_pEntry = new CGuiKeyEntry();
    l_pEntry->m_caption.SetText(paneloptionskeys_cpp::TalkText(a_nNameStrRef));
    l_pEntry->SetKeyText(GetKeyName(a_nCode));
    l_pEntry->m_nValue = a_nAction;
    m_aPages[a_nPage].m_list.AddItem(l_pEntry, a_nAction);
    m_aBindings[a_nAction] = Binding{a_nCode, a_nPage, a_nNameStrRef};
}

void CPanelOptionsKeys::LoadBindings()
{
    using namespace paneloptionskeys_cpp;
    const CTavString l_sColumn = ChooseLanguageColumn();
    C2DA l_table{CResRef(kTable)};
    if (l_table.Load2DArray() == 0) {
        return;
    }
    for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
        const std::string l_sName = ActionName(l_nAction);
        const CTavString l_sRow(l_sName.c_str());
        int32_t l_nCode = 0;
        // The ini wins: the table is read for a code only if the ini has none. An action found in
        // neither gets no row.
        if (options_ini::ReadInt(options_ini::kPlayerIni, kSection, l_sName.c_str(), l_nCode) == 0 &&
            l_table.GetINTEntry(l_sRow, l_sColumn, l_nCode) == 0) {
            continue;
        }
        int32_t l_nPage = 0;
        // The page comes from the table even when the code came from the ini, and an action
        // without a valid page is not listed.
        if (l_table.GetINTEntry(l_sRow, CTavString("Page"), l_nPage) == 0 || l_nPage < 0 || l_nPage >= kPages) {
            continue;
        }
        int32_t l_nStrRef = 0;
        // A missing name does not drop the action; with a reference of 0, ActionTitle shows
        // "Action" and the number instead.
        l_table.GetINTEntry(l_sRow, CTavString("ActionStrRef"), l_nStrRef);
        AddEntry(l_nAction, l_nCode, l_nPage, static_cast<uint32_t>(l_nStrRef));
    }
}

// Rebuilds the lists from the table alone, without looking at the ini.
void CPanelOptionsKeys::ResetToDefaults()
{
    using namespace paneloptionskeys_cpp;
    for (CPanelOptionsKeyPage& r_page : m_aPages) {
        r_page.m_list.RemoveAllItems();
        r_page.m_nCaptureRow = -1;
    }
    // Actions that get no row below must lose their old codes too, or FindActionOfKey would still
    // report those keys as taken.
    for (Binding& r_binding : m_aBindings) {
        r_binding = Binding{};
    }
    C2DA l_table{CResRef(kTable)};
    if (l_table.Load2DArray() == 0) {
        return;
    }
    // "Language0" is tried only if the client's own column listed nothing, so the second pass
    // can't add an action twice.
    for (const CTavString& l_sColumn : {LanguageColumn(ClientLanguage()), CTavString("Language0")}) {
        int32_t l_nListed = 0;
        for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
            const CTavString l_sRow(ActionName(l_nAction).c_str());
            int32_t l_nCode = 0;
            int32_t l_nPage = 0;
            if (l_table.GetINTEntry(l_sRow, l_sColumn, l_nCode) == 0 ||
                l_table.GetINTEntry(l_sRow, CTavString("Page"), l_nPage) == 0 || l_nPage < 0 || l_nPage >= kPages) {
                continue;
            }
            int32_t l_nStrRef = 0;
            l_table.GetINTEntry(l_sRow, CTavString("ActionStrRef"), l_nStrRef);
            AddEntry(l_nAction, l_nCode, l_nPage, static_cast<uint32_t>(l_nStrRef));
            ++l_nListed;
        }
        if (l_nListed > 0) {
            break;
        }
    }
}

// Looks through the actions of every page, not just the shown one. a_nBesides leaves out the
// action being edited, so pressing the key it already has is no conflict. Codes are compared
// whole: 65 and 577, which is 65 with modifier 2, count as different keys.
int32_t CPanelOptionsKeys::FindActionOfKey(int32_t a_nCode, int32_t a_nBesides) const
{
    for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
        if (l_nAction != a_nBesides && m_aBindings[l_nAction].m_nCode == a_nCode) {
            return l_nAction;
        }
    }
    return -1;
}

void CPanelOptionsKeys::AssignKey(int32_t a_nCode)
{
    CGuiKeyEntry* l_pEntry = GetEntry(m_nCurrentPage, m_aPages[m_nCurrentPage].m_nCaptureRow);
    if (l_pEntry == nullptr) {
        return;
    }
    // A key is bound to one action at most: a key another action has is refused with a word that
    // names it, and the entry keeps its own key. (Taking it away unseen would leave the other
    // action without a key the player never meant to lose.)
    const int32_t l_nOther = FindActionOfKey(a_nCode, l_pEntry->m_nValue);
    if (l_nOther >= 0) {
        l_pEntry->SetKeyText(GetKeyName(GetKeyCode(l_pEntry->m_nValue)));
        l_pEntry->SetCapturing(false);
        TellKeyTaken(a_nCode, l_nOther);
        return;
    }
    l_pEntry->SetKeyText(GetKeyName(a_nCode));
    l_pEntry->SetCapturing(false);
    if (l_pEntry->m_nValue >= 0 && l_pEntry->m_nValue <= kLastAction) {
        m_aBindings[l_pEntry->m_nValue].m_nCode = a_nCode;
    }
}

CTavString CPanelOptionsKeys::ActionTitle(int32_t a_nAction) const
{
    const uint32_t l_nStrRef = a_nAction >= 0 && a_nAction <= kLastAction ? m_aBindings[a_nAction].m_nNameStrRef : 0;
    return l_nStrRef != 0 ? paneloptionskeys_cpp::TalkText(l_nStrRef)
                          : CTavString(paneloptionskeys_cpp::ActionName(a_nAction).c_str());
}

void CPanelOptionsKeys::TellKeyTaken(int32_t a_nCode, int32_t a_nAction)
{
    // The talk table's words name the key and the action where they say "<key>" and "<action>".
    std::string l_sText = paneloptionskeys_cpp::Text(paneloptionskeys_cpp::TalkText(kKeyTakenText));
    // The search goes on behind the inserted text, so a name that itself contains the token is not
    // replaced again and the loop ends.
    const auto l_replace = [&l_sText](const std::string& a_sToken, const std::string& a_sWith) {
        for (size_t l_nAt = l_sText.find(a_sToken); l_nAt != std::string::npos;
             l_nAt = l_sText.find(a_sToken, l_nAt + a_sWith.size())) {
            l_sText.replace(l_nAt, a_sToken.size(), a_sWith);
        }
    };
    l_replace("<key>", paneloptionskeys_cpp::Text(GetKeyName(a_nCode)));
    l_replace("<action>", paneloptionskeys_cpp::Text(ActionTitle(a_nAction)));
    m_sLastRefusal = l_sText;
    // The refusal text is kept above even if no box can be shown. While an earlier box is open, no
    // second one is stacked on it.
    if (m_message.get() != nullptr || GetGuiMan() == nullptr) {
        return;
    }
    auto* l_pMessage = new CPanelOk(CTavString(l_sText.c_str()));
    m_message.reset(l_pMessage);
    l_pMessage->m_pOwner = this;
    l_pMessage->OpenOnTop();
}

void CPanelOptionsKeys::SaveBindings()
{
    for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
        const int32_t l_nCode = m_aBindings[l_nAction].m_nCode;
        // The code -1 is written as 0. Update never passes 0 to AssignKey, so a stored 0 can't
        // collide with a key the player presses.
        options_ini::WriteInt(options_ini::kPlayerIni, paneloptionskeys_cpp::kSection,
                              paneloptionskeys_cpp::ActionName(l_nAction).c_str(), l_nCode == -1 ? 0 : l_nCode);
    }
}

// Splits the code into key and modifier. For 560, which is 2 * 256 + 48, the modifier is 2 and the
// key 48; that key is in row 2, so the text is kModifierNames[0], " + " and the string at
// kFirstKeyName + 2. Modifiers other than 2 and 3 are left out of the name, and a key without a
// row gives empty text.
CTavString CPanelOptionsKeys::GetKeyName(int32_t a_nCode) const
{
    using paneloptionskeys_cpp::TalkText;
    const int32_t l_nModifier = a_nCode >= 256 ? (a_nCode >> 8) & 0xFF : 0;
    const bool l_bModifier = l_nModifier == 2 || l_nModifier == 3;
    const int32_t l_nKey = a_nCode & 0xFF;
    for (int32_t l_nRow = 0; l_nRow < kKeyNames; ++l_nRow) {
        if (m_aKeyCodes[l_nRow] != l_nKey) {
            continue;
        }
        const CTavString l_sKey = TalkText(kFirstKeyName + static_cast<uint32_t>(l_nRow));
        if (!l_bModifier) {
            return l_sKey;
        }
        const CTavString l_sModifier = TalkText(kModifierNames[l_nModifier - 2]);
        const std::string l_sText = std::string(l_sModifier.CStr() != nullptr ? l_sModifier.CStr() : "") + " + " +
                                    (l_sKey.CStr() != nullptr ? l_sKey.CStr() : "");
        return CTavString(l_sText.c_str());
    }
    return CTavString("");
}
