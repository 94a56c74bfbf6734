// The sheet's list pages: skills (with ranks), feats and known spells. Each page is a scrolling
// list of entries (an icon and a name, sorted by name without regard to case; an equal name goes
// before the entries it equals) and a description box for the selected entry. The pages ignore
// the sections mask.
//
// Ownership: a page owns its list (which owns the entry buttons) and its description box; a
// button owns its icon and labels.
#pragma once

#include <cstdint>
#include <memory>

#include "clientfrontend/guiselectbutton.h"
#include "clientgui/panelcharsheetpage.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiscrolllist.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCCreatureStats;

// A list entry: an icon on the node "Icon" and a name label on "text" (else "text0" to "text1").
class CSheetListButton : public CGuiSelectButton {
public:
    CSheetListButton();
    ~CSheetListButton() override;

    void SetIcon(const CResRef& a_cIcon);
    void SetName(const CTavString& a_sName);
    const CTavString& GetName() const { return m_sName; }
    const CResRef& GetIconResRef() const { return m_cIcon; }

    CGuiLabel m_name;

protected:
    void HangLabel(CGuiLabel& r_label, const char* a_pNode);

private:
    std::unique_ptr<CGuiIcon> m_pIcon;
    CResRef m_cIcon;
    CTavString m_sName;
};

// A skill entry adds the rank, centred on the node "value"; a drained rank shows red.
class CSheetSkillButton : public CSheetListButton {
public:
    CSheetSkillButton();

    void SetRank(const CTavString& a_sRank, bool a_bDrained);
    const CTavString& GetRank() const { return m_sRank; }
    bool IsDrained() const { return m_bDrained; }

    CGuiLabel m_value;

private:
    CTavString m_sRank;
    bool m_bDrained = false;
};

class CPanelSheetList : public CPanelCharSheetPage {
public:
    // The id of an entry that stands for no record (the spells page's level summary).
    static constexpr int32_t kNoRecord = -1;

    explicit CPanelSheetList(const char* a_pLayout);
    ~CPanelSheetList() override;

    void ShowStats(CQDCCreatureStats* a_pStats, uint8_t a_nSections) override;
    // Nothing changes when the id names no client creature.
    void ShowCreature(uint32_t a_oidCreature, uint8_t a_nSections) override;
    // The entry list's "bottom" follows the bar ("scrollmax" 0.14 below); the description stays.
    void SetBottomEdge(float a_fHeight) override;

    // The selected entry's description; -1 empties the box.
    virtual void OnSelect(int32_t a_nIndex) = 0;

    int32_t GetEntryCount() const { return m_list.GetItemCount(); }
    int32_t GetEntryId(int32_t a_nIndex) const { return m_list.GetValue(a_nIndex); }
    CSheetListButton* GetEntry(int32_t a_nIndex) const;
    CTavString GetDescription() const { return m_description.GetText(); }
    const CTavString& GetDescriptionSet() const { return m_sDescription; }

    CGuiScrollEdit m_description;
    CGuiScrollList m_list;

protected:
    virtual void Fill(const CQDCCreatureStats& a_stats) = 0;
    void AddEntry(int32_t a_nId, const CResRef& a_cIcon, const CTavString& a_sName);
    void AddSkillEntry(int32_t a_nId, const CResRef& a_cIcon, const CTavString& a_sName, const CTavString& a_sRank,
                       bool a_bDrained);
    bool HasEntry(int32_t a_nId) const;
    void SetDescription(const CTavString& a_sText);
    // Where an entry of the name goes: before the first entry whose name is not smaller.
    int32_t InsertIndex(const CTavString& a_sName) const;

private:
    void Insert(std::unique_ptr<CSheetListButton> a_pButton, int32_t a_nId, const CResRef& a_cIcon,
                const CTavString& a_sName);
    int OnListSelection(int32_t a_nIndex);
    CTavString m_sDescription;
};

class CPanelSheetSkills : public CPanelSheetList {
public:
    using CPanelSheetList::CPanelSheetList;
    void OnSelect(int32_t a_nIndex) override;

protected:
    void Fill(const CQDCCreatureStats& a_stats) override;
};

class CPanelSheetFeats : public CPanelSheetList {
public:
    using CPanelSheetList::CPanelSheetList;
    void OnSelect(int32_t a_nIndex) override;

protected:
    void Fill(const CQDCCreatureStats& a_stats) override;
};

class CPanelSheetSpells : public CPanelSheetList {
public:
    using CPanelSheetList::CPanelSheetList;
    void OnSelect(int32_t a_nIndex) override;

    // The summary entry of a caster's highest spell level i (1 to 9): its STRREF and icon.
    static int32_t LevelStrRef(uint8_t a_nClass, int32_t a_nLevel);
    static const char* LevelIcon(int32_t a_nLevel);

protected:
    void Fill(const CQDCCreatureStats& a_stats) override;
};
