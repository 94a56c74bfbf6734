// The class screens that a cleric and a wizard see after their skills and feats, when a new
// character is configured by hand and when a level-up takes the first level of the class:
//
//   screen    layout       OK                                   Cancel / Escape
//   domains   "CG_DOMAIN"  0x8013 (new), 0x8016 (level-up)      3 (new), 2 (level-up), 0 (character gone)
//   school    "CG_SCHOOL"  0x800f, then the spell screen opens  the same
//
// CPanelCharGenClassStep is what these screens and the spell and familiar screens share: the
// character by object id (looked up on every use), the level-up flag, the cancel that clears the
// package-dependent choices and the package row Recommend reads.
//
// Ownership: each screen deletes itself as it closes. The domain screen owns its chosen entries;
// the list owns the entries still available. Callback targets are not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/chargencontrols.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/panel.h"

class CGuiIcon;
class CQDCCreatureStatsFull;
class CQDCCreatureStats;

// A list entry with an icon of its own (the large model of the icon resource on the entry's node
// "icon") whose arrow and help buttons, besides selecting the entry as a click on it does, call
// the screen's action. An action may delete the entry.
class CCharGenIconEntry : public CCharGenListEntry {
public:
    CCharGenIconEntry();
    ~CCharGenIconEntry() override;

    void SetIconResRef(const CResRef& a_cIcon);
    // After AddAddRemove or AddAddRemoveAndHelp.
    template <class T>
    void SetArrowAction(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_arrowAction.Set(a_pTarget, a_pFunction);
        if (m_pAddRemove != nullptr) {
            m_pAddRemove->SetClickCallback(this, &CCharGenIconEntry::OnArrow);
        }
    }
    // After AddAddRemoveAndHelp or AddHelpButton.
    template <class T>
    void SetHelpAction(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_helpAction.Set(a_pTarget, a_pFunction);
        if (m_pHelp != nullptr) {
            m_pHelp->SetClickCallback(this, &CCharGenIconEntry::OnHelp);
        }
    }
    void OnArrow();
    void OnHelp();

    std::unique_ptr<CGuiIcon> m_pIcon;
    CGuiCallback<void()> m_arrowAction;
    CGuiCallback<void()> m_helpAction;

private:
    void SelectAsClicked();
};

class CPanelCharGenClassStep : public CPanelCentered {
public:
    static constexpr uint32_t kResultLevelUpDone = 0x8016;
    static constexpr uint32_t kResultCancelNew = 3;
    static constexpr uint32_t kResultCancelLevelUp = 2;
    static constexpr uint32_t kResultGone = 0;

    CPanelCharGenClassStep(uint32_t a_oidCharacter, int32_t a_bLevelUp, const char* a_pLayout);

    // Null when the character is gone.
    CQDCCreatureStatsFull* GetStats() const;
    // The row of "Packages" whose choices Recommend takes: the default package of the slot's class
    // when the slot is not the first, else the character's starting package; -1 when neither is known.
    static int32_t PackageRow(const CQDCCreatureStats& a_stats);
    // Clears the package-dependent choices of a character that still exists and closes with 3 (new
    // character) or 2 (level-up), or with 0 when the character is gone; deletes the screen.
    void CancelStep();
    int OnEscape() override
    {
        CancelStep();
        return 1;
    }
    // Closes on top with the result and deletes the screen: nothing of it is touched afterwards.
    void Finish(uint32_t a_nResult) { CloseOnTop(a_nResult); }

    uint32_t m_oidCharacter;
    int32_t m_bLevelUp;
};

// ---- Domains ----
class CPanelCharGenDomain final : public CPanelCharGenClassStep {
public:
    static constexpr uint32_t kResultNew = 0x8013;
    static constexpr uint32_t kGeneralTitle = 6011;
    static constexpr uint32_t kGeneralBody = 5985;
    static constexpr uint8_t kNone = 255;

    // What the screen copies of a domain when it opens.
    struct DomainTexts {
        int32_t m_nName = 0;
        int32_t m_nDescription = -1;
        bool m_bListed = false;
    };

    CPanelCharGenDomain(uint32_t a_oidCharacter, int32_t a_bLevelUp);
    ~CPanelCharGenDomain() override;

    void OnModelLoaded() override;
    // Deletes the entries taken away by their own arrows, once their clicks have returned.
    int32_t Update(float a_fSeconds) override;

    void FillDomainList();
    // A chosen entry joins the chosen pair (nothing when two are chosen); an entry not chosen joins
    // the list at the position, or at its end for -1.
    void AddDomainEntry(uint8_t a_nDomain, bool a_bChosen, int32_t a_nPosition);
    void ShowCurrentDomains();
    int OnListSelected(int32_t a_nIndex);
    int OnChosenSelected(int32_t a_nIndex);
    void OnChoose();
    void OnGiveBack();
    void OnRecommend();
    void OnTitleClicked();
    void OnOk();
    void OnCancel() { CancelStep(); }

    // The domain of a chosen entry (0 first, 1 second); 255 when there is none.
    uint8_t GetChosenDomain(int32_t a_nIndex) const;
    // The list position of a domain; -1 when it is not listed.
    int32_t FindListed(uint8_t a_nDomain) const;

    CCharGenLabel m_title;
    CGuiLabel m_domainName{1};
    CGuiScrollEdit m_domainDesc;
    CGuiScrollList m_list;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;
    CCharGenButton m_recommendButton;
    CGuiTabGroup m_chosenGroup;
    std::unique_ptr<CCharGenIconEntry> m_apChosen[2];
    int32_t m_nChosen = 0;
    std::vector<DomainTexts> m_aDomains;
    // Entries out of view that go at the next update.
    std::vector<std::unique_ptr<CGuiCheckBox>> m_aGone;

private:
    std::unique_ptr<CCharGenIconEntry> MakeEntry(uint8_t a_nDomain, int32_t a_nSide);
    void ShowHelp(int32_t a_nDomain);
    void EnableOk(bool a_bEnabled);
    // Takes both chosen entries out of the group and deletes them.
    void DropChosen();
    // The entry hangs on "domain1" or "domain2" of the description's model.
    void HangChosen(int32_t a_nIndex);
};

// ---- School ----
class CPanelCharGenSchool final : public CPanelCharGenClassStep {
public:
    static constexpr uint32_t kResultSchool = 0x800f;
    static constexpr int32_t kSchools = 9;
    static constexpr uint32_t kIntroStrRef = 381;

    struct SchoolRow {
        const char* m_pTag;
        uint32_t m_nTitle;
        uint32_t m_nBody;
    };
    static const SchoolRow kSchoolRows[kSchools];

    CPanelCharGenSchool(uint32_t a_oidCharacter, int32_t a_bLevelUp);

    void OnModelLoaded() override;
    int OnSchoolSelected(int32_t a_nIndex);
    void OnRecommend();
    void OnOk();
    void OnCancel() { CancelStep(); }

    CCharGenLabel m_title;
    CCharGenHelpBox m_help;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;
    CCharGenButton m_recommendButton;
    CGuiTextSelectButton m_schoolButtons[kSchools];
    CGuiTabGroup m_group;
};
