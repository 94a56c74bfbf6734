// CPanelCharGenFeats ("CG_FEATS"): the general and bonus feats of the level being taken are picked
// from what the rules allow now ("AvailBox") into the known list ("KnownBox"), which also shows the
// feats the level grants (fixed entries). Feats of one master feat show as one entry "<master>..."
// and are resolved in CPanelFeatsPopup ("CG_FEATS_POPUP"). The choices reach the character only on
// OK; then the class's own screen follows by the table of chargen::DecideNextScreen (confirm code
// 0x800e).
//
// Ownership: the screen owns its chosen list and the popup; the lists own their entries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/chargencontrols.h"
#include "clientchargen/panelchargensteps.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guiscrolllist.h"

class CGuiIcon;
class CPanelCharGenFeats;

// Available entries carry a feat id, or a master feat id with kMasterFlag.
class CCharGenFeatEntry final : public CCharGenListEntry {
public:
    static constexpr int32_t kMasterFlag = 0x10000;

    CCharGenFeatEntry(CPanelCharGenFeats* a_pScreen, int32_t a_nSide) : m_pScreen(a_pScreen) { m_nSide = a_nSide; }

    // The arrow and the help button act on the entry after selecting it.
    void OnArrow();
    void OnHelpButton();

    CPanelCharGenFeats* m_pScreen;
    bool m_bRemovable = false;
    CTavString m_sName;
    std::unique_ptr<CGuiIcon> m_pIcon;
};

class CPanelFeatsPopup final : public CPanelTop {
public:
    static constexpr uint32_t kResultChosen = 0x8000;

    CPanelFeatsPopup();

    void OnModelLoaded() override;
    void Refresh() override;
    int OnEscape() override
    {
        OnCancel();
        return 1;
    }
    void AddFeat(uint16_t a_nFeat, const CTavString& a_sName);
    void OnRowSelected(int32_t a_nRow);
    void OnOk();
    void OnCancel() { CloseOnTop(2); }
    // The feat of the selected row; 0xffff without one.
    uint16_t GetSelectedFeat() const;

    CGuiListBox m_list;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;
    std::vector<uint16_t> m_aFeats;
    std::vector<CTavString> m_aNames;
};

class CPanelCharGenFeats final : public CPanelCharGenStep {
public:
    static constexpr uint16_t kNoFeat = 0xffff;

    CPanelCharGenFeats(uint32_t a_oidCharacter, int32_t a_bLevelUp, uint8_t a_nGeneral, uint8_t a_nBonus);
    ~CPanelCharGenFeats() override;

    void OnModelLoaded() override;
    // The lists fit their viewports and scroll bars as the screen opens.
    void Refresh() override
    {
        m_available.Refresh();
        m_known.Refresh();
    }
    int OnEscape() override
    {
        OnCancel();
        return 1;
    }

    void FillAvailable();
    void AddKnownEntry(uint16_t a_nFeat, bool a_bRemovable);
    void AddChosenFeat(uint16_t a_nFeat);
    void RemoveKnownEntry(int32_t a_nIndex);

    void OnAdd();
    void OnRemove();
    void OnKnownInfo();
    void OnAvailableInfo();
    void OnRecommend();
    void OnReset();
    void OnOk();
    void OnCancel();
    void OnPopupClosed(uint32_t a_nResult);

    CCharGenFeatEntry* AvailableEntry(int32_t a_nIndex) const;
    CCharGenFeatEntry* KnownEntry(int32_t a_nIndex) const;
    // The master feat row a feat is grouped by; 255 when none (or the row is not in the table).
    static uint8_t MasterOf(uint16_t a_nFeat);

    int32_t m_bLevelUp;
    uint8_t m_nGeneral;
    uint8_t m_nBonus;
    uint8_t m_nRemaining;
    std::vector<uint16_t> m_aChosen;
    std::unique_ptr<CPanelFeatsPopup> m_pPopup;
    CGuiScrollList m_available;
    CGuiScrollList m_known;
    CGuiLabel m_availTitle;
    CGuiLabel m_knownTitle;
    CGuiLabel m_remainLabel;
    CCharGenButton m_recommendButton;
    CCharGenButton m_resetButton;

private:
    void ShowRemaining();
    // The information panel of a feat, or of a group's master feat.
    void ShowInfo(const CCharGenFeatEntry* a_pEntry);
    CCharGenFeatEntry* MakeEntry(int32_t a_nSide, int32_t a_nValue, const CTavString& a_sName, const CResRef& a_cIcon);
};
