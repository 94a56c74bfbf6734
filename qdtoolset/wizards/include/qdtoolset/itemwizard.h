// The item wizard: a base item, a name, optionally magic at one of four levels and qualities, and a
// category of the custom item palette. Finish builds the item with model parts the game has and
// random properties from the item wizard tables within a cost budget, and writes it into the work
// folder as resref.uti. Its random draws come from the project's generator (qdv::CrtRand).
#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/paletteloader.h"
#include "qdtoolset/wizarddialog.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdlgChooser;
class TQDItemTemplate;

class TdlgItemWizard : public TdlgWizard {
public:
    // The category argument is not used: the palette step starts without a selection.
    TdlgItemWizard(QWidget* a_pOwner, uint8_t a_nCategory);
    ~TdlgItemWizard() override;

    void LocalizeForm() override;
    bool GetLaunchItemEditor() const { return m_bLaunchItemEditor; }

    bool TakeBaseItem();
    bool HasBaseItem() const;
    bool CanLeaveQuality() const;
    bool TakeName();
    bool CanLeaveCategory();
    bool TakePaletteCategory();
    bool FinishItem();
    // Fills the blueprint from the choices; false (with the message) when a model part is missing.
    bool BuildItem(TQDItemTemplate& r_blueprint);
    void xbMagicalClick();

    // The level (0-3) and quality (0-3) chosen; -1 while none.
    int Level() const;
    int Quality() const;

    // The magic routines, on the blueprint being built.
    void AddMagicProperties(TQDItemTemplate& r_item);
    void AddPropertiesByBudget(TQDItemTemplate& r_item, const CTavString& a_sTable, bool a_bStrict);
    void AddStaffProperties(TQDItemTemplate& r_item, const CTavString& a_sTable);
    void AddOnePropertyByKey(TQDItemTemplate& r_item, const CTavString& a_sTable);
    static void AddPropertyFromRow(TQDItemTemplate& r_item, const C2DA& a_table, int32_t a_nRow);
    static bool AddPropertyIfNew(TQDItemTemplate& r_item, const C2DA& a_table, int32_t a_nRow, bool a_bStrict);
    static void AddUseLimitation(TQDItemTemplate& r_item, uint16_t a_nSubtype);

    static constexpr int32_t kMissingPartRef = 67122;
    static constexpr int32_t kErrorCaptionRef = 63838;
    // Part numbers are one byte: a search stops after this many tries.
    static constexpr int kPartTries = 256;

    int32_t BaseItem = 0;
    CTavString Name;
    CResRef ResRef;
    uint8_t ProposedCategory = 255;
    uint8_t PaletteID = 255;
    bool SaveToWorkFolder = true;
    bool IgnoreMouseDown = false;

    TdlgChooser* Chooser = nullptr;
    QWidget* tsChooser = nullptr;
    QWidget* pSubChooser = nullptr;
    QWidget* tsQuality = nullptr;
    QLineEdit* eName = nullptr;
    QWidget* rgItemLevel = nullptr;
    QWidget* rgItemQuality = nullptr;
    QRadioButton* rbLevel[4] = {};
    QRadioButton* rbQuality[4] = {};
    QCheckBox* xbMagical = nullptr;
    QWidget* tsCategory = nullptr;
    QTreeWidget* tvPaletteSelector = nullptr;
    QWidget* tsFinish = nullptr;
    QCheckBox* cbLaunch = nullptr;

    // The blueprint Finish built; the wizard's.
    TQDItemTemplate* Blueprint() const { return m_pBlueprint.get(); }

protected:
    void DefineSteps() override;

private:
    bool FindParts(TQDItemTemplate& r_item);
    static void RemoveLastProperty(TQDItemTemplate& r_item);

    std::unique_ptr<TQDItemTemplate> m_pBlueprint;
    TQDPaletteLoader m_loader;
    TQDPaletteLoader::TPaletteCategoryList m_categories;
    bool m_bLaunchItemEditor = false;
    bool m_bPartMissing = false;
};
