// CPanelJournal ("JNL_PANEL"): the player's journal. Three pages behind three tabs: the active
// quests (the journal's active list), the completed quests (its completed list) and free notes kept
// in a text file beside the character in its vault. The panel only shows the client journal: it
// lets the player choose a sort order and open entries, and tells the server when it opens (Journal
// 28/10) and closes (28/11). The page shown first is "JournalPage" of [Profile] in ".\qdvplayer.ini",
// which the panel writes back when it goes.
//
// A quest page is a column (CGuiModelChain) of quest buttons; an open entry adds its text item
// right below its button. Rebuilding a page happens on the page's next update after the journal
// list says it changed, so a sort, a merge or a removal all show the same way. Layout changes wait
// two frames (the new models need one frame for their sizes) before the scroll range is measured.
//
// Notes file: named after the character's file in its vault (lower-cased, reduced to the vault's
// characters, at most 16), so two characters never share one; a character that came from no vault
// file falls back to its first and last name. A name with nothing left writes no file. The file is
// written through the safe writer.
//
// Ownership: the panel owns its tabs, its close button and its three pages; a quest page owns its
// quest buttons, which own their text items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guimodelchain.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelpages.h"
#include "tavbase/tavstring.h"

class CQDCJournal;
class CQDJournalEntryList;
struct CQDJournalEntry;

// One quest of a page: a check box (checked = the entry's text shows) whose value is the entry's
// index in sort order, with the title as caption and the text item it puts below itself.
class CGuiJournalQuestButton : public CGuiTextCheckBox {
public:
    // The expanded text takes as many lines as it needs.
    CGuiJournalQuestButton() : m_textItem(-1) {}

    int32_t m_nValue = -1;
    CGuiLabel m_textItem;
    // The text shown in the text item; tests read it.
    CTavString m_sShownText;
};

class CPanelJournalQuests : public CPanel {
public:
    static constexpr const char* kLayout = "JNL_PAGE_QUEST";
    static constexpr const char* kQuestButtonModel = "CTL_JNL_QUESTBTN";
    static constexpr const char* kEntryTextModel = "CTL_JNL_ENTRYTXT";
    static constexpr const char* kFont = "fnt_galahad14";
    static constexpr int32_t kArrowStep = 36;
    static constexpr uint32_t kDayWordStrRef = 68672;
    static constexpr uint32_t kMonthWordStrRef = 68671;

    CPanelJournalQuests();
    ~CPanelJournalQuests() override;

    // The journal list the page shows.
    virtual CQDJournalEntryList* GetList() = 0;
    // Entry i in sort order, null past the end.
    CQDJournalEntry* GetEntry(int32_t a_nIndex);
    // Mode 0..2 on the list (the journal re-sorts it); other modes change nothing.
    void SetSortMode(int32_t a_nMode);
    int32_t Update(float a_fSeconds) override;
    void OnModelLoaded() override;
    int OnMouseWheel(int32_t a_nDelta) override;

    void Rebuild();
    void AddQuestButton(const CTavString& a_sTitle, int32_t a_nIndex);
    // A click on the button: the entry is no longer new, and its text opens or closes.
    void OnQuestClicked(CGuiJournalQuestButton* a_pButton);
    void ToggleEntryText(CGuiJournalQuestButton* a_pButton);
    int OnSortSelected(int32_t a_nIndex);
    void OnScroll(int32_t a_nPosition);
    // The text an open entry shows: date line, a blank line, the text (or the error line).
    static CTavString EntryText(const CQDJournalEntry& a_entry);

    int32_t GetButtonCount() const { return static_cast<int32_t>(m_created.size()); }
    CGuiJournalQuestButton* GetButton(int32_t a_nIndex) const
    {
        return a_nIndex >= 0 && a_nIndex < GetButtonCount() ? m_created[a_nIndex].get() : nullptr;
    }

    CGuiCheckBox m_aSortButtons[3];
    CGuiTabGroup m_sortGroup;
    CGuiObject m_tree;
    CGuiViewport m_viewport;
    CGuiScrollBar m_scrollBar;
    CGuiModelChain m_chain;
    std::vector<std::unique_ptr<CGuiJournalQuestButton>> m_created;
    int32_t m_nScrollButton = -1;
    int32_t m_nScrollText = -1;
    // 0 idle; 1 and 2: a relayout waits for the new models' sizes.
    int32_t m_nLayoutState = 0;
    // How often the page was rebuilt; tests read it.
    int32_t m_nRebuilds = 0;

private:
    void ClearChain();
    void Relayout();
};

class CPanelJournalActive : public CPanelJournalQuests {
public:
    CQDJournalEntryList* GetList() override;
};

class CPanelJournalDone : public CPanelJournalQuests {
public:
    CQDJournalEntryList* GetList() override;
};

class CPanelJournalNotes : public CPanel {
public:
    static constexpr const char* kLayout = "JNL_PAGE_NOTES";
    // Text resources.
    static constexpr int kNotesResType = 10;
    static constexpr int32_t kMaxNameLength = 16;

    CPanelJournalNotes();
    void OnModelLoaded() override;

    // The notes file's resource name ("LOCALVAULT:" or "DMVAULT:" and the name); empty when the
    // character gives no name to key it on.
    static CTavString NotesFileName();
    // The whole file into the text box (empty when there is no file); nothing without a player.
    void Load();
    // The text box into the file, replacing it; nothing without a player. 1 when written.
    int Save();

    CGuiScrollEdit m_textBox;
};

class CPanelJournal : public CPanelPages {
public:
    static constexpr const char* kLayout = "JNL_PANEL";
    static constexpr int32_t kPages = 3;

    CPanelJournal();
    // Journal 28/11, the page stored, the pages deleted (the notes saved first).
    ~CPanelJournal() override;

    float GetHeight() override { return 4.59f; }
    // The layout handler: tabs, pages, the stored page and the close button.
    void OnModelLoaded() override;

    static CGuiObject* CreatePageThunk(void* a_pData, int32_t a_nIndex);
    CGuiObject* CreatePage(int32_t a_nIndex);
    // "JournalPage" of [Profile]; 0 for a value outside 0..2 or none.
    static int32_t LoadPage();
    void SavePage();
    int32_t GetCurrentPage() const { return m_tabs.m_nSelected; }
    void OnCloseClicked() { Close(0); }

    CGuiTextCheckBox m_aTabs[kPages];
    CGuiButton m_closeButton;
    std::unique_ptr<CPanelJournalQuests> m_apQuestPages[2];
    std::unique_ptr<CPanelJournalNotes> m_pNotesPage;
};
