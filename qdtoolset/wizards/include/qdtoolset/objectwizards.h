// The seven object blueprint wizards: waypoint, encounter, placeable, store, trigger, door and
// sound. Each names its palette and resource type, its steps and its Finish, which builds the
// blueprint, writes it into the module's work folder as resref.<ext> and refreshes the folder's
// directory so that the next wizard finds the name taken. A name that cannot be made free, or a
// file that cannot be written, keeps the wizard open; the caller adds a palette node only after OK.
#pragma once

#include <cstdint>
#include <memory>

#include "qdtoolset/blueprintwizard.h"
#include "qdtoolset/qdtencounter.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TfraEncounterCreatureList;
class TQDDoorTemplate;
class TQDPlaceableTemplate;

class TdlgWaypointWizard : public TdlgBlueprintWizard {
public:
    TdlgWaypointWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    int GetPaletteKind() const override { return 16; }
    uint16_t GetResType() const override { return 2058; }
    bool GetLaunchPropertiesDialog() const override;
    void LocalizeForm() override;

    bool CanLeaveBasic() const;
    bool CreateBlueprint();

    QWidget* tsBasic = nullptr;
    QLineEdit* eTag = nullptr;
    QComboBox* cbAppearance = nullptr;
    QCheckBox* xbLaunchWaypointDialog = nullptr;

protected:
    void DefineSteps() override;
};

// The encounter, placeable, store, trigger, door and sound wizards share the name step's check box.
class TdlgNamedBlueprintWizard : public TdlgBlueprintWizard {
public:
    TdlgNamedBlueprintWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    bool GetLaunchPropertiesDialog() const override;
    bool IsLastStep() const { return GetCurrentStep() == m_nStepCount - 1; }

    QCheckBox* xbLaunchPropertiesDialog = nullptr;

protected:
    // Steps 1 to 4 of every Finish but the waypoint's: the free name fixed, the blueprint named,
    // tagged and filed under its category. False when no name was free.
    bool StartBlueprint(class TQDTemplate& r_blueprint, class TQDObject& r_data);
    // The palette step and the name step of the wizards that have no others.
    void DefinePaletteAndNameSteps(bool a_bNameAlwaysFinishes);
    int m_nStepCount = 0;
};

class TdlgEncounterWizard : public TdlgNamedBlueprintWizard {
public:
    TdlgEncounterWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    ~TdlgEncounterWizard() override;
    int GetPaletteKind() const override { return 12; }
    uint16_t GetResType() const override { return 2040; }
    void LocalizeForm() override;
    bool HasCreatures() const { return !m_creatures.empty(); }
    void CreaturesChanged() { UpdateNextButton(); }
    bool CreateBlueprint();

    QWidget* tsCreatureList = nullptr;
    QWidget* pCreatureListFrame = nullptr;
    TfraEncounterCreatureList* fraCreatureList = nullptr;

protected:
    void DefineSteps() override;

private:
    TQDEncounterCreatureList m_creatures;
};

// Placeable and door: the plot wizard switches writing off and takes the blueprint built.
template <class Blueprint>
class TdlgHeldBlueprintWizard : public TdlgNamedBlueprintWizard {
public:
    using TdlgNamedBlueprintWizard::TdlgNamedBlueprintWizard;
    ~TdlgHeldBlueprintWizard() override;
    // The blueprint Finish built; the caller owns it from then on.
    std::unique_ptr<Blueprint> TakeBlueprint() { return std::move(m_pBlueprint); }
    bool SaveToWorkFolder = true;

protected:
    std::unique_ptr<Blueprint> m_pBlueprint;
};

class TdlgPlaceableWizard : public TdlgHeldBlueprintWizard<TQDPlaceableTemplate> {
public:
    TdlgPlaceableWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    int GetPaletteKind() const override { return 17; }
    uint16_t GetResType() const override { return 2044; }
    void LocalizeForm() override;
    bool CreateBlueprint();

protected:
    void DefineSteps() override;
};

class TdlgDoorWizard : public TdlgHeldBlueprintWizard<TQDDoorTemplate> {
public:
    TdlgDoorWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    int GetPaletteKind() const override { return 13; }
    uint16_t GetResType() const override { return 2042; }
    void LocalizeForm() override;
    bool CreateBlueprint();

    static constexpr uint16_t kDoorPortrait = 558;

protected:
    void DefineSteps() override;
};

class TdlgStoreWizard : public TdlgNamedBlueprintWizard {
public:
    TdlgStoreWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    int GetPaletteKind() const override { return 18; }
    uint16_t GetResType() const override { return 2051; }
    void LocalizeForm() override;
    bool CreateBlueprint();

protected:
    void DefineSteps() override;
};

class TdlgTriggerWizard : public TdlgNamedBlueprintWizard {
public:
    TdlgTriggerWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    int GetPaletteKind() const override { return 15; }
    uint16_t GetResType() const override { return 2032; }
    void LocalizeForm() override;

    bool TypeFromCategory();
    bool EnterTypeStep();
    void FillTypeList();
    bool TakeChosenType();
    bool HasTypeSelection() const;
    bool LeaveNameBack();
    bool CreateBlueprint();

    int32_t TriggerType = 0;
    bool ChooseType = false;
    bool CameBack = false;

    QWidget* tsType = nullptr;
    QListWidget* lbTriggerType = nullptr;

protected:
    void DefineSteps() override;
};

class TdlgSoundWizard : public TdlgNamedBlueprintWizard {
public:
    TdlgSoundWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory);
    int GetPaletteKind() const override { return 14; }
    uint16_t GetResType() const override { return 2035; }
    void LocalizeForm() override;

    bool LoadCategoryFilter();
    void rbTimingClick();
    bool HasTiming() const;
    bool HasPositioning() const;
    bool HasWaves() const;
    void bAddWavesClick();
    void RemoveSelectedWave();
    void lbWavesClick();
    bool CheckWaves();
    bool CreateBlueprint();

    int32_t WaveFilter = 0;

    QWidget* tsTiming = nullptr;
    QRadioButton* rbLooping = nullptr;
    QRadioButton* rbSingleShot = nullptr;
    QWidget* tsPositioning = nullptr;
    QRadioButton* rbAreaWide = nullptr;
    QRadioButton* rbPositionalRandom = nullptr;
    QRadioButton* rbPositional = nullptr;
    QLabel* lPositionalRandomDesc = nullptr;
    QWidget* tsWaveList = nullptr;
    QListWidget* lbWaves = nullptr;
    QPushButton* bAddWaves = nullptr;
    QPushButton* bRemoveWave = nullptr;

protected:
    void DefineSteps() override;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
};
