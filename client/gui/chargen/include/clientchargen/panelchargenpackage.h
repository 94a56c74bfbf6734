// CPanelCharGenPackage ("CG_PACKAGE"): the packages of the character's class, rows of the 2DA
// "Packages". OK takes the selected package over whole (school, domains, familiar or companion,
// spells, feats, skills, gold, equipment, the usable-skill mask) and closes with 0x8008;
// "ConfigurePckg" takes only gold and equipment of the class's default row and closes with 0, for
// the choices to be made by hand on the following screens; Cancel and Escape close with 3.
//
// Making the screen clears the character's package choices, so a package is never applied on top
// of another, and gives a first-level character its first level's skill points to spend. The table is loaded as the list fills and freed by every way out.
//
// Tables that a row names (preferences, equipment) are plain resource names; any other text is
// not loaded (the row is treated as naming none).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/panelchargensteps.h"
#include "guitoolkit/guiscrolllist.h"

class C2DA;
class CQDCCreatureStatsFull;

class CPanelCharGenPackage final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultPackage = 0x8008;
    static constexpr uint32_t kResultNoPackage = 3;
    static constexpr uint32_t kResultConfigure = 0;

    explicit CPanelCharGenPackage(uint32_t a_oidCharacter);
    ~CPanelCharGenPackage() override;

    void OnModelLoaded() override;
    void Refresh() override;
    int OnEscape() override;

    void FillPackages();
    int OnPackageSelected(int32_t a_nIndex);
    void OnRecommend();
    void OnTitleClicked();
    void OnOk();
    void OnConfigure();
    void OnPackageCancel();

    // The rows offered, in table order.
    const std::vector<int32_t>& GetRows() const { return m_rows; }
    // Whether a table name from the packages may be loaded: 1 to 16 letters, digits or "_".
    static bool IsPlainTableName(const CTavString& a_sName);
    // Appends every "Label" of the equipment table as a resource name.
    static void AddEquipmentOfTable(CQDCCreatureStatsFull& r_stats, const CTavString& a_sTable);
    // The usable-skill mask after the package: untrained skills that a class of the character may
    // use, trained ones only with a rank.
    static void UpdateUsableSkills(CQDCCreatureStatsFull& r_stats);

    CCharGenHelpBox m_help;
    CGuiScrollList m_list;
    CCharGenButton m_configureButton;
    CCharGenButton m_recommendButton;
    std::unique_ptr<C2DA> m_pPackages;
    std::vector<int32_t> m_rows;
    // Entries of the list; the list owns them once added.
    int32_t m_bFilled = 0;

private:
    // The text of a row's column when it is a plain table name.
    bool ReadTableName(int32_t a_nRow, const char* a_pColumn, CTavString& r_sName) const;
    void ApplySpells(CQDCCreatureStatsFull& r_stats, uint8_t a_nClass, const CTavString& a_sTable);
    void ApplyGoldAndEquipment(int32_t a_nRow);
    void ShowGeneralHelp();
    void FreePackages();
};
