// CPanelPages: a panel whose tabs switch between pages that are made on demand. Each page is a
// (data, factory) pair; selecting a tab asks the factory for the page object, hangs it on the
// panel model's node "pages" and takes the page shown before off. The tabs are a tab group whose
// first member hangs on the panel's node "tabs" and the rest each on the one before.
//
// Ownership: the pages belong to whoever the factory takes them from; the panel only shows and
// hides them. The tab check boxes belong to the panel's owner (or subclass).
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavarraylist.h"

class CGuiCheckBox;

class CPanelPages : public CPanel {
public:
    // Answers the page object for the index, or null.
    using PageFactory = CGuiObject* (*)(void* a_pData, int32_t a_nIndex);
    struct PageEntry {
        void* m_pData = nullptr;
        PageFactory m_pFactory = nullptr;
    };

    CPanelPages();
    // Lets go of the page shown.
    ~CPanelPages() override;

    // The page shown, and what signed up with it, hears that the panel opened.
    void OnOpened() override;
    // ... and that it closed.
    void OnClose(uint32_t a_nResult) override;

    template <class T>
    void SetPageChangedCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_pageChanged.Set(a_pTarget, a_pFunction);
    }

    // The tab joins chained (the first hangs on the panel's "tabs"); the new page count.
    int32_t AddPage(void* a_pData, PageFactory a_pFactory, CGuiCheckBox* a_pTab);
    // The tab joins the group without being hung anywhere.
    int32_t AddPageUnchained(void* a_pData, PageFactory a_pFactory, CGuiCheckBox* a_pTab);
    // Checks tab i and shows page i; the page shown already is not made again.
    void SelectPage(int32_t a_nIndex);
    // Shows page i (the tab group's callback): nothing for the page shown before the click; the
    // old page comes off, the factory makes the new one (nothing for -1 or an unknown index).
    int ShowPage(int32_t a_nIndex);

    int32_t GetPageCount() const { return m_pages.num; }
    CGuiObject* GetShownPage() const { return m_pShownPage; }

    CGuiCallback<void(int32_t)> m_pageChanged;
    CTavArrayList<PageEntry> m_pages;
    CGuiTabGroup m_tabs;
    CGuiObject* m_pShownPage = nullptr;

private:
    // The notice goes to the page shown when it is a panel: to the page and to its notice list.
    void TellShownPage(uint32_t a_nNotice);
    // The page shown comes off; while the panel is open it hears that it closed.
    void TakeOffShownPage();
};
