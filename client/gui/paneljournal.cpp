/*
 * Runs the journal panel: two quest pages that show a list as a scrolling chain of buttons with
 * texts that fold out, and a notes page kept in a file of the character. CPanelJournal makes a
 * page when it is first asked for, owns it until the panel goes, and remembers the last tab in the
 * player's ini file. A quest page looks its entries up by index in the journal's list and rebuilds
 * its buttons when the list's changed flag is set. Clicks change the chain at once, while scroll
 * range and position follow in Update.
 */
#include "clientgui/paneljournal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/qdcjournal.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace paneljournal_cpp {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kProfile = "Profile";
constexpr const char* kPageKey = "JournalPage";
// In hundredths of a GUI unit, like the scroll positions.
constexpr int32_t kMaxTextHeight = 1536;

struct TabRow {
    const char* m_pModel;
    int32_t m_nTooltip;
};
// The order is the page index that CreatePage understands: active quests, completed quests, notes.
// In the same way, the index in kSortTags is the sort mode handed to SetSortMode.
constexpr TabRow kTabs[CPanelJournal::kPages] = {
    {"CTL_JNL_BTN_TAB", 63497}, {"CTL_JNL_BTN_TAB2", 63499}, {"CTL_JNL_BTN_TAB3", 63498}};
constexpr const char* kSortTags[3] = {"DateRadio", "NameRadio", "PriorityRadio"};

CQDCJournal* Journal()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetJournal() : nullptr;
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// A journal text as the player reads it: the client's language and the player's gender.
CTavString ForPlayer(const CTavLocString& a_sText)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = Player();
    const uint8_t l_nGender =
        l_pPlayer != nullptr && l_pPlayer->GetStats() != nullptr ? l_pPlayer->GetStats()->m_nGender : 0;
    CTavString l_sText;
    a_sText.GetString(l_pApp != nullptr ? l_pApp->GetLanguage() : 0, l_sText, l_nGender);
    return l_sText;
}

CTavString TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

int32_t Pixels(float a_fUnits)
{
    return static_cast<int32_t>(a_fUnits * 100.0f + 0.5f);
}

// The vertical distance between two nodes of two models (GUI units); 0 without either.
float NodeDistance(Gob* a_pFrom, const char* a_pFromNode, Gob* a_pTo, const char* a_pToNode)
{
    if (a_pFrom == nullptr || a_pTo == nullptr) {
        return 0.0f;
    }
    return GetNodeOffsetY(a_pTo, a_pToNode, a_pFrom, a_pFromNode);
}

// The laid-out height of a label's whole text (GUI units); 0 without a string.
float TextHeight(const CGuiText& a_text)
{
    StringGob* l_pString = a_text.GetString();
    if (l_pString == nullptr) {
        return 0.0f;
    }
    // The string is laid out anew first, so that the height belongs to the text and width set just
    // before.
    l_pString->Relayout();
    return l_pString->GetTotalHeight();
}

CTavString ResolveResource(const CTavString& a_sName, int a_nResType)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return CTavString();
    }
    return g_pTavBase->m_pAliases->ResolveFileName(a_sName, a_nResType);
}

}  // namespace paneljournal_cpp

namespace pj = paneljournal_cpp;

// ---- Quest pages ----

CPanelJournalQuests::CPanelJournalQuests()
{
    SetLayoutName(kLayout);
}

CPanelJournalQuests::~CPanelJournalQuests()
{
    // The chain must let go of the buttons before m_created destroys them.
    ClearChain();
}

CQDJournalEntry* CPanelJournalQuests::GetEntry(int32_t a_nIndex)
{
    CQDJournalEntryList* l_pList = GetList();
    // Rebuild depends on GetSorted giving null past the last entry, since that is what ends its
    // loop.
    return l_pList != nullptr ? l_pList->GetSorted(a_nIndex) : nullptr;
}

void CPanelJournalQuests::SetSortMode(int32_t a_nMode)
{
    CQDCJournal* l_pJournal = pj::Journal();
    CQDJournalEntryList* l_pList = GetList();
    if (l_pJournal == nullptr || l_pList == nullptr || a_nMode < 0 || a_nMode >= CQDJournalEntryList::kSortModes) {
        return;
    }
    // The journal sorts the page's list at once while its sorting is on.
    if (l_pList == &l_pJournal->GetActiveList()) {
        l_pJournal->SetActiveSortMode(a_nMode);
    } else {
        l_pJournal->SetCompletedSortMode(a_nMode);
    }
    StartUpdates();
}

void CPanelJournalQuests::OnModelLoaded()
{
    for (int32_t i = 0; i < 3; ++i) {
        m_aSortButtons[i].BindByTag(this, pj::kSortTags[i]);
        m_sortGroup.Add(&m_aSortButtons[i]);
    }
    m_sortGroup.SetSelectionCallback(this, &CPanelJournalQuests::OnSortSelected);
    CQDJournalEntryList* l_pList = GetList();
    const int32_t l_nMode = l_pList != nullptr ? l_pList->m_nSortMode : 0;
    // A mode outside 0 to 2 has no button of its own and shows as the third one.
    m_sortGroup.Select(l_nMode >= 0 && l_nMode < 3 ? l_nMode : 2);
    m_tree.LoadModel("GUI_EMPTY");
    m_tree.AttachToNode(this, "Treeview");
    m_viewport.SetClip(this, "view0", "view1", 0);
    m_viewport.AddModel(m_tree.GetModel());
    m_scrollBar.LoadModels("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_scrollBar.AttachToNode(this, "scrollmin");
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    m_scrollBar.SetPositionCallback(this, &CPanelJournalQuests::OnScroll);
    m_scrollBar.SetDraggingCallback(this, &CPanelJournalQuests::OnScroll);
    m_scrollBar.m_nStep = kArrowStep;
    // The visible count is the height between the nodes "view0" and "view1". The range stays 0
    // until Update has measured the chain.
    m_scrollBar.SetVisibleCount(pj::Pixels(std::fabs(pj::NodeDistance(m_pModel, "view0", m_pModel, "view1"))));
    m_scrollBar.SetRange(0);
    m_chain.SetParent(&m_tree, "root", "NextLink");
}

int CPanelJournalQuests::OnMouseWheel(int32_t a_nDelta)
{
    return ScrollByWheel(&m_scrollBar, a_nDelta);
}

void CPanelJournalQuests::OnScroll(int32_t a_nPosition)
{
    // Turns the scroll position back into GUI units: position 250 shifts the chain by 2.5.
    m_chain.PlaceAttachNode(Vector{0.0f, static_cast<float>(a_nPosition) * 0.01f, 0.0f});
}

int CPanelJournalQuests::OnSortSelected(int32_t a_nIndex)
{
    SetSortMode(a_nIndex);
    return 1;
}

void CPanelJournalQuests::ClearChain()
{
    // Going from the end keeps the remaining indices valid. The chain holds plain pointers to the
    // buttons and to the text items inside them, so it is emptied before m_created frees them.
    for (int32_t i = m_chain.GetCount() - 1; i >= 0; --i) {
        m_chain.RemoveAt(i);
    }
    m_created.clear();
}

void CPanelJournalQuests::Relayout()
{
    // State 1 asks for a new layout. Update passes it through 2, where it waits for the next call,
    // and back to 0 once the range has been measured.
    m_nLayoutState = 1;
    StartUpdates();
}

void CPanelJournalQuests::Rebuild()
{
    ++m_nRebuilds;
    ClearChain();
    m_nScrollButton = -1;
    m_nScrollText = -1;
    for (int32_t i = 0; CQDJournalEntry* l_pEntry = GetEntry(i); ++i) {
        AddQuestButton(pj::ForPlayer(l_pEntry->m_sName), i);
        // AddQuestButton appends the new button to m_created, so back() is the one just made.
        CGuiJournalQuestButton* l_pButton = m_created.back().get();
        if (l_pEntry->m_bExpanded != 0) {
            // ToggleEntryText acts on the checked state, so that state is set before the call to
            // bring an expanded entry's text back.
            l_pButton->SetChecked(1);
            ToggleEntryText(l_pButton);
        }
        if (l_pEntry->m_bUpdated != 0) {
            l_pButton->SetUpState("encouraged");
        }
    }
}

void CPanelJournalQuests::AddQuestButton(const CTavString& a_sTitle, int32_t a_nIndex)
{
    auto l_pButton = std::make_unique<CGuiJournalQuestButton>();
    CGuiJournalQuestButton* l_pRaw = l_pButton.get();
    // This is the index in the sorted list, not the place in the chain, which expanded texts
    // shift: with entry 0 expanded, entry 1 sits at chain place 2.
    l_pRaw->m_nValue = a_nIndex;
    l_pRaw->LoadModel(kQuestButtonModel);
    l_pRaw->m_text.SetFont(GetLanguageFont(kFont).CStr());
    l_pRaw->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    l_pRaw->OnModelLoaded();
    l_pRaw->m_text.SetText(a_sTitle);
    // The raw pointer stays good as long as m_created owns the button; growth of the container
    // moves the unique_ptr, not the button.
    l_pRaw->m_toggled.SetCall(this, [this, l_pRaw](int32_t) { OnQuestClicked(l_pRaw); });
    m_created.push_back(std::move(l_pButton));
    m_chain.InsertAt(l_pRaw, m_chain.GetCount());
    Relayout();
}

void CPanelJournalQuests::OnQuestClicked(CGuiJournalQuestButton* a_pButton)
{
    if (a_pButton == nullptr) {
        return;
    }
    if (CQDJournalEntry* l_pEntry = GetEntry(a_pButton->m_nValue)) {
        // Opening or closing the entry counts as having seen it, so the mark goes together with
        // the "encouraged" look that Rebuild gave the button.
        l_pEntry->m_bUpdated = 0;
    }
    a_pButton->SetUpState(nullptr);
    ToggleEntryText(a_pButton);
}

CTavString CPanelJournalQuests::EntryText(const CQDJournalEntry& a_entry)
{
    CTavString l_sDate;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->GetWorldTimeString(l_sDate, a_entry.m_nDay, a_entry.m_nTimeOfDay, pj::TalkText(kDayWordStrRef),
                                     pj::TalkText(kMonthWordStrRef));
    }
    CTavString l_sText = pj::ForPlayer(a_entry.m_sText);
    // A blank text is replaced by a line with the entry's tag, so the broken entry can be found.
    if (l_sText.IsEmpty()) {
        l_sText.Format("ERROR, blank journal entry: %s", a_entry.m_sTag.CStr());
    }
    return l_sDate + CTavString("\n\n") + l_sText;
}

void CPanelJournalQuests::ToggleEntryText(CGuiJournalQuestButton* a_pButton)
{
    const int32_t l_nButton = m_chain.IndexOf(a_pButton);
    // An entry's text stands directly behind its button, which is the rule both branches below
    // use.
    const int32_t l_nText = l_nButton + 1;
    CQDJournalEntry* l_pEntry = GetEntry(a_pButton->m_nValue);
    if (a_pButton->IsChecked() != 0) {
        if (l_pEntry != nullptr) {
            l_pEntry->m_bExpanded = 1;
        }
        CGuiLabel& r_item = a_pButton->m_textItem;
        // The text goes in only if it is not yet in the chain and its button is, so a repeated
        // call cannot insert it twice.
        if (m_chain.IndexOf(&r_item) < 0 && l_nButton >= 0) {
            r_item.LoadModel(kEntryTextModel);
            r_item.m_text.SetFont(GetLanguageFont(kFont).CStr());
            a_pButton->m_sShownText = l_pEntry != nullptr ? EntryText(*l_pEntry) : CTavString();
            r_item.m_text.SetText(a_pButton->m_sShownText);
            // The width is fitted before the height is measured, because the line breaks decide
            // the height.
            r_item.m_text.FitBetweenNodes(r_item.GetModel(), "text0", "text1");
            // The label's "NextLink" follows its text, so the next entry hangs below the last line.
            const float l_fPixels =
                std::min(pj::TextHeight(r_item.m_text) * 100.0f, static_cast<float>(pj::kMaxTextHeight));
            r_item.SetAnimationFraction("textheight", l_fPixels / 30.0f);
            m_chain.InsertAt(&r_item, l_nText);
            // Only the first text opened since the last layout becomes the scroll target. When
            // Rebuild unfolds several entries, the view therefore goes to the first of them.
            if (m_nScrollButton < 0 && m_nScrollText < 0) {
                m_nScrollButton = l_nButton;
                m_nScrollText = l_nText;
            }
        }
    } else {
        // The place is checked by identity. If the text is not shown, the next quest's button may
        // stand there and must not be removed.
        if (m_chain.GetAt(l_nText) == &a_pButton->m_textItem) {
            m_chain.RemoveAt(l_nText);
            a_pButton->m_textItem.DislodgeModel();
        }
        if (l_pEntry != nullptr) {
            l_pEntry->m_bExpanded = 0;
        }
    }
    Relayout();
}

int32_t CPanelJournalQuests::Update(float /*a_fSeconds*/)
{
    CQDJournalEntryList* l_pList = GetList();
    if (l_pList != nullptr && l_pList->m_bChanged != 0) {
        l_pList->m_bChanged = 0;
        Rebuild();
    }
    // Measuring waits for the following call, so that the models have taken their new heights and
    // places before the distances between their nodes are read.
    if (m_nLayoutState == 1) {
        m_nLayoutState = 2;
        return 0;
    }
    if (m_nLayoutState == 2) {
        m_nLayoutState = 0;
        const int32_t l_nHeight = m_chain.GetCount() > 0 ? pj::Pixels(m_chain.GetExtent() * 0.01f) : 0;
        // The range is what does not fit: a chain of 900 in a view of 600 gives 300, and one of
        // 400 gives 0. It is set before the position moves below, since a newly opened text can
        // end beyond the old range.
        m_scrollBar.SetRange(std::max(0, l_nHeight - m_scrollBar.m_nVisibleCount));
        CGuiObject* l_pButton = m_chain.GetAt(m_nScrollButton);
        CGuiObject* l_pText = m_chain.GetAt(m_nScrollText);
        if (l_pButton != nullptr) {
            // The text's end below the view's top, and the button's top above the view's bottom: the
            // smaller of the two brings both as far into view as they go.
            const float l_fBelow =
                l_pText != nullptr ? pj::NodeDistance(m_pModel, "view0", l_pText->GetModel(), "NextLink") : 0.0f;
            const float l_fAbove = pj::NodeDistance(m_pModel, "view1", l_pButton->GetModel(), "root");
            const float l_fShift = std::min(l_fBelow, l_fAbove);
            // The view only moves down here: with 0.8 below and 0.5 above, the shift is 0.5 and
            // the position grows by 50. A text already in view gives no positive shift.
            if (l_fShift > 0.0f) {
                m_scrollBar.SetPosition(m_scrollBar.m_nPosition + static_cast<int32_t>(l_fShift * 100.0f + 0.5f), 1);
            }
        }
        // The target is used once; kept on, it would pull the view back at a later layout.
        m_nScrollButton = -1;
        m_nScrollText = -1;
    }
    // Every frame while the page lives: a quest the server sends while the journal is open (it
    // sends the journal when the panel opens) must show on the frame after it came.
    return 0;
}

CQDJournalEntryList* CPanelJournalActive::GetList()
{
    CQDCJournal* l_pJournal = pj::Journal();
    return l_pJournal != nullptr ? &l_pJournal->GetActiveList() : nullptr;
}

CQDJournalEntryList* CPanelJournalDone::GetList()
{
    CQDCJournal* l_pJournal = pj::Journal();
    return l_pJournal != nullptr ? &l_pJournal->GetCompletedList() : nullptr;
}

// ---- Notes ----

CPanelJournalNotes::CPanelJournalNotes()
{
    SetLayoutName(kLayout);
}

void CPanelJournalNotes::OnModelLoaded()
{
    m_textBox.BindByTag(this, "TextBox");
    m_textBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
}

CTavString CPanelJournalNotes::NotesFileName()
{
    CQDCCreature* l_pPlayer = pj::Player();
    // An empty name means that there is no notes file, and Load and Save both give up on it.
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr) {
        return CTavString();
    }
    // The character's own file in its vault keys the notes; names only when there is none, since
    // names that differ in case or marks would share one file.
    CQDClientApp* l_pApp = GetQDClientApp();
    CTavString l_sName =
        l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetInternal()->m_sCharacterResRef : CTavString();
    if (l_sName.IsEmpty()) {
        l_sName = l_pPlayer->GetStats()->m_sFirstName + l_pPlayer->GetStats()->m_sLastName;
    }
    l_sName.StripDisallowedCharacters(1, 0, 0);
    // Tested again because stripping can leave nothing of a name that was not empty before.
    if (l_sName.IsEmpty()) {
        return CTavString();
    }
    // Load and Save both take the name from here, so the shortened name leads them to the same
    // file.
    if (l_sName.GetLength() > kMaxNameLength) {
        l_sName = l_sName.Left(kMaxNameLength);
    }
    const bool l_bGameMaster = g_pAppManager != nullptr && g_pAppManager->m_bDungeonMasterClient != 0;
    return CTavString(l_bGameMaster ? "DMVAULT:" : "LOCALVAULT:") + l_sName;
}

void CPanelJournalNotes::Load()
{
    const CTavString l_sName = NotesFileName();
    // Without a name the box keeps its text, whereas a name whose file cannot be opened empties
    // it.
    if (l_sName.IsEmpty()) {
        return;
    }
    const CTavString l_sPath = pj::ResolveResource(l_sName, kNotesResType);
    CTavString l_sText;
    if (!l_sPath.IsEmpty()) {
        // Read as binary so that line ends arrive as they were stored. The text ends at the first
        // zero byte, since it is built from a C string.
        std::ifstream l_file(qdv::path::ToNative(l_sPath.CStr()), std::ios::binary);
        if (l_file) {
            const std::string l_sContent{std::istreambuf_iterator<char>(l_file), std::istreambuf_iterator<char>()};
            l_sText = CTavString(l_sContent.c_str());
        }
    }
    m_textBox.SetText(l_sText);
}

int CPanelJournalNotes::Save()
{
    const CTavString l_sName = NotesFileName();
    if (l_sName.IsEmpty()) {
        return 0;
    }
    const CTavString l_sPath = pj::ResolveResource(l_sName, kNotesResType);
    if (l_sPath.IsEmpty()) {
        return 0;
    }
    const CTavString l_sText = m_textBox.GetText();
    // Returns 1 only when the file was written; a missing name or path gives 0 above.
    return qdv::safewrite::WriteFile(qdv::path::ToNative(l_sPath.CStr()), l_sText.CStr(),
                                     static_cast<size_t>(l_sText.GetLength()))
               ? 1
               : 0;
}

// ---- The panel ----

CPanelJournal::CPanelJournal()
{
    SetLayoutName(kLayout);
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCJournal* l_pJournal = l_pApp != nullptr ? l_pApp->GetJournal() : nullptr) {
        // Has its counterpart in the destructor, which calls OnPanelClosed.
        l_pJournal->OnPanelOpened();
    }
}

CPanelJournal::~CPanelJournal()
{
    if (CQDCJournal* l_pJournal = pj::Journal()) {
        l_pJournal->OnPanelClosed();
    }
    // Without a model no tab was ever selected, and saving would overwrite the stored page with 0.
    if (m_pModel != nullptr) {
        SavePage();
    }
    // The page shown comes off before the pages go.
    if (CGuiObject* l_pShown = m_pShownPage) {
        // Cleared so that nothing reaches the page through this pointer after it has been
        // destroyed below.
        m_pShownPage = nullptr;
        if (Gob* l_pModel = l_pShown->GetModel()) {
            l_pModel->SetAttachBehavior(nullptr);
            l_pModel->SetScene(nullptr);
        }
        l_pShown->m_pParent = nullptr;
    }
    // Saved while the page still exists, because Save reads the text box. If the notes tab was
    // never opened there is no page, and the file stays untouched.
    if (m_pNotesPage != nullptr) {
        m_pNotesPage->Save();
    }
    m_pNotesPage.reset();
    m_apQuestPages[0].reset();
    m_apQuestPages[1].reset();
}

void CPanelJournal::OnModelLoaded()
{
    for (int32_t i = 0; i < kPages; ++i) {
        m_aTabs[i].LoadModel(pj::kTabs[i].m_pModel);
        m_aTabs[i].m_nTooltipStrRef = pj::kTabs[i].m_nTooltip;
        // Only the way to make a page is registered; the page itself comes from CreatePage later.
        // The tabs are all added before SelectPage, so that the stored index finds its tab.
        AddPage(this, &CPanelJournal::CreatePageThunk, &m_aTabs[i]);
    }
    SelectPage(LoadPage());
    m_closeButton.BindByTag(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelJournal::OnCloseClicked);
}

CGuiObject* CPanelJournal::CreatePageThunk(void* a_pData, int32_t a_nIndex)
{
    // a_pData is the panel that OnModelLoaded passed to AddPage.
    return static_cast<CPanelJournal*>(a_pData)->CreatePage(a_nIndex);
}

CGuiObject* CPanelJournal::CreatePage(int32_t a_nIndex)
{
    if (a_nIndex == 0 || a_nIndex == 1) {
        std::unique_ptr<CPanelJournalQuests>& r_pPage = m_apQuestPages[a_nIndex];
        // A page is made once and then reused, so its scroll position and unfolded texts outlast a
        // change of tab. The panel keeps ownership and the caller gets a plain pointer.
        if (r_pPage == nullptr) {
            if (a_nIndex == 0) {
                r_pPage = std::make_unique<CPanelJournalActive>();
            } else {
                r_pPage = std::make_unique<CPanelJournalDone>();
            }
            r_pPage->LoadLayoutFile();
            // Must run before Rebuild, which needs the tree and the chain's parent that are set up
            // there.
            r_pPage->OnModelLoaded();
            r_pPage->BuildFromLayout();
            r_pPage->StartUpdates();
            r_pPage->Rebuild();
            if (CQDJournalEntryList* l_pList = r_pPage->GetList()) {
                r_pPage->m_sortGroup.Select(l_pList->m_nSortMode >= 0 && l_pList->m_nSortMode < 3 ? l_pList->m_nSortMode
                                                                                                  : 2);
            }
        }
        return r_pPage.get();
    }
    if (a_nIndex == 2) {
        if (m_pNotesPage == nullptr) {
            m_pNotesPage = std::make_unique<CPanelJournalNotes>();
            m_pNotesPage->LoadLayoutFile();
            m_pNotesPage->OnModelLoaded();
            m_pNotesPage->BuildFromLayout();
            m_pNotesPage->Load();
        }
        // Outside the creation block, so that the box takes the focus at each request for the page
        // and not only at the first.
        m_pNotesPage->m_textBox.TakeFocus();
        return m_pNotesPage.get();
    }
    return nullptr;
}

int32_t CPanelJournal::LoadPage()
{
    CTavString l_sValue;
    if (g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr ||
        g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(pj::kPlayerIni), CTavString(pj::kProfile),
                                         CTavString(pj::kPageKey)) == 0) {
        return 0;
    }
    const char* l_pText = l_sValue.CStr();
    char* l_pEnd = nullptr;
    const long l_nPage = std::strtol(l_pText, &l_pEnd, 10);
    // Text without a leading number, or a number out of range, falls back to the first page: "abc"
    // and "-1" both give 0. Characters after a number are ignored.
    if (l_pEnd == l_pText || l_nPage < 0 || l_nPage >= kPages) {
        return 0;
    }
    return static_cast<int32_t>(l_nPage);
}

void CPanelJournal::SavePage()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr) {
        return;
    }
    CTavString l_sPage;
    // A negative current page is stored as 0, a value LoadPage accepts.
    l_sPage.Format("%d", static_cast<int>(std::max(0, GetCurrentPage())));
    g_pTavBase->m_pIni->WriteValue(l_sPage, CTavString(pj::kPlayerIni), CTavString(pj::kProfile),
                                   CTavString(pj::kPageKey));
}
