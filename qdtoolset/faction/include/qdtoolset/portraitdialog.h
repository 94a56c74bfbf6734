// TdlgPortrait: the modal "Select Portrait" dialog of the creature, trigger, door and placeable
// sheets. It lists the portraits of the rule table "portraits" as thumbnails ("s" images exactly
// 32 pixels wide), filtered by kind (characters and creatures, plot characters, or placeable
// objects and doors) and by race, gender or category, shows the chosen one large, and answers its
// row (the portrait id objects store) and its resource name ("po_" + BaseResRef).
//
// Large pictures in the 256-by-400 panel: "h" for the player races' portraits ("dw_", "el_",
// "gn_", "ha_", "hu_", "or_") at 256 by 400, else "l" at 128 by 200 from (64, 100), else "m" at 64
// by 100 from (96, 150).
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class C2DA;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QWidget;

// "po_" + base name + letter when the letter is one of h, l, m, s, t and a TGA of that name
// exists; empty otherwise.
CTavString MakePortraitResRef(const CTavString& a_sBaseResRef, char a_cSize);

class TdlgPortrait : public QDialog {
public:
    explicit TdlgPortrait(QWidget* a_pOwner);
    ~TdlgPortrait() override;

    void SetPortraitId(uint16_t a_nId);
    // The base name is the resource name without its first three characters; the id stays.
    void SetPortraitResRef(const CTavString& a_sResRef);
    // Characters and creatures when set, placeable objects and doors when not.
    void SetCreatureMode(bool a_bCreatures);
    uint16_t GetPortraitId() const { return m_nPortraitId; }
    CTavString GetPortraitResRef() const;
    // Modal result 1 for OK, 2 for Cancel.
    int ShowModal();

    void RebuildPortraitList();
    void ShowLargePortrait(const CTavString& a_sBaseResRef);
    void EnableFilters(bool a_bCreatures);
    void DisableFilters();

    // Handlers.
    void FormShow();
    void lvPortraitsSelectItem(QListWidgetItem* a_pItem);
    void rbCreatureClick();
    void rbPlotCharactersClick();
    void rbInanimateClick();
    void xbRaceClick();
    void xbGenderClick();
    void xbInanimateCategoryClick();
    void cbRaceChange();
    void cbGenderChange();
    void cbInanimateCategoryChange();

    // Presets the callers set before showing: a GENDER row, a racialtypes row, a category; -1 none.
    int32_t GenderFilter = -1;
    int32_t RaceFilter = -1;
    int32_t CategoryFilter = -1;

    QWidget* pPortrait = nullptr;
    QLabel* imgPortrait = nullptr;
    QListWidget* lvPortraits = nullptr;
    QGroupBox* bgFilters = nullptr;
    QRadioButton* rbCreature = nullptr;
    QRadioButton* rbPlotCharacters = nullptr;
    QRadioButton* rbInanimate = nullptr;
    QCheckBox* xbRace = nullptr;
    QComboBox* cbRace = nullptr;
    QCheckBox* xbGender = nullptr;
    QComboBox* cbGender = nullptr;
    QCheckBox* xbInanimateCategory = nullptr;
    QComboBox* cbInanimateCategory = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;

private:
    void BuildControls();
    void FillFilterLists();

    std::unique_ptr<C2DA> m_pPortraits;
    bool m_bCreatures = true;
    bool m_bPlot = false;
    bool m_bRaceFilter = false;
    bool m_bGenderFilter = false;
    bool m_bCategoryFilter = false;
    int32_t m_nRace = -1;
    int32_t m_nGender = -1;
    int32_t m_nCategory = -1;
    uint16_t m_nPortraitId = 0;
    CTavString m_sBaseResRef;
    bool m_bShowing = false;
    int m_nResult = 2;
};
