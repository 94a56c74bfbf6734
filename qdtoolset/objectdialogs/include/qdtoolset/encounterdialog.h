// TdlgEncounterEdit: the modal property sheet of encounters: one placed encounter of the open area
// (instance mode), an encounter blueprint of the palette (blueprint mode, or a copy of one under a
// new resref) or a new blueprint. It edits the difficulty, the creature counts, the spawn option
// with its reset and respawn settings, the faction, the creature list (through the embedded
// TfraEncounterCreatureList), the five event scripts and the common object fields. A blueprint is
// written into the module's work folder as resref + ".UTE" on OK; a placed encounter is changed in
// memory. The dialog edits copies (creature list, variables) and writes them back only on OK.
//
// Difficulty: the combo lists the rows of "EncDifficulty" by their STRREF text; the encounter
// keeps both the row (DifficultyIndex) and that row's VALUE (Difficulty), written even when the
// user changed nothing. Faction: combo index i stands for faction id i + 1.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtencounter.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TdlgPaletteChooser;
class TfraEncounterCreatureList;
class TfrmFrame;
class TGITFile;
class TQDScriptVariableTable;
class TQDTLocEdit;

class TdlgEncounterEdit : public QDialog {
public:
    static constexpr uint16_t kResType = 2040;
    static constexpr int kEventCount = 5;

    // a_pInstance: instance mode; else a non-empty resref opens that blueprint, an empty one makes
    // a new blueprint. a_bCopy makes the blueprint a copy under a new resref.
    TdlgEncounterEdit(QWidget* a_pOwner, TfrmFrame* a_pMainFrame, bool a_bCopy, TQDEncounterInstance* a_pInstance,
                      const CResRef& a_cResRef);
    ~TdlgEncounterEdit() override;

    void LoadFromEncounter(const TQDEncounter& a_encounter);
    void SaveToEncounter(TQDEncounter& r_encounter) const;
    void SetPaletteCategory(uint8_t a_nCategory);
    // The area whose placed encounters "Update instances in current area" changes when no main
    // window with an area view is given.
    void SetAreaFile(TGITFile* a_pFile) { m_pGitFile = a_pFile; }
    bool InstancesUpdated() const { return m_bInstancesUpdated; }
    int ShowModal();

    const CResRef& ResRef() const { return m_cResRef; }
    uint8_t PaletteCategory() const { return m_nPaletteCategory; }
    const CTavLocString& LocalizedName() const;
    int32_t DifficultyNumber() const { return m_nDifficulty; }
    TQDEncounterCreatureList& CreatureList() { return m_creatures; }

    void FillDifficulties();
    void FillFactions();
    bool Validate();
    bool SaveBlueprint(TQDEncounterTemplate& r_blueprint);

    // Handlers.
    void bOKClick();
    void bCancelClick();
    void cbDifficultyChange();
    void cbSpawnOptionChange();
    void xbResetClick();
    void xbRespawnInfiniteClick();
    void MaxCreaturesExit();
    void RecCreaturesExit();
    void bBrowseClick(int a_nEvent);
    void bEditClick(int a_nEvent);
    void bLoadScriptSetClick();
    void bSaveScriptSetClick();
    void LoadScriptSet(const QString& a_sFile);
    bool SaveScriptSet(const QString& a_sFile);
    void bPaletteCategoryClick();
    void bVariablesClick();
    void bUpdateInstancesInAreaClick();

    QTabWidget* pcMain = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsCreatureList = nullptr;
    QWidget* tsEvents = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsComments = nullptr;
    QLineEdit* eLocName = nullptr;
    QPushButton* bLocName = nullptr;
    QLineEdit* eTag = nullptr;
    QLabel* lPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QComboBox* cbDifficulty = nullptr;
    QLineEdit* eMaxCreatures = nullptr;
    QSpinBox* udMaxCreatures = nullptr;
    QLineEdit* eRecCreatures = nullptr;
    QSpinBox* udRecCreatures = nullptr;
    QComboBox* cbSpawnOption = nullptr;
    QWidget* pCreatureListFrame = nullptr;
    TfraEncounterCreatureList* fraCreatureList = nullptr;
    // OnEnter, OnExhausted, OnExit, OnHeartbeat, OnUserDefined.
    QComboBox* cbEvents[kEventCount] = {};
    QPushButton* bBrowse[kEventCount] = {};
    QPushButton* bEdit[kEventCount] = {};
    QPushButton* bLoadScriptSet = nullptr;
    QPushButton* bSaveScriptSet = nullptr;
    QCheckBox* xbActive = nullptr;
    QCheckBox* xbPlayerTriggeredOnly = nullptr;
    QComboBox* cbFaction = nullptr;
    QLabel* lReset = nullptr;
    QCheckBox* xbReset = nullptr;
    QLabel* lResetTime = nullptr;
    QLineEdit* eResetTime = nullptr;
    QSpinBox* udResetTime = nullptr;
    QLabel* lRespawns = nullptr;
    QLineEdit* eRespawns = nullptr;
    QSpinBox* udRespawns = nullptr;
    QLabel* lRespawnInfinite = nullptr;
    QCheckBox* xbRespawnInfinite = nullptr;
    QLineEdit* eTemplate = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    QPushButton* bVariables = nullptr;
    QPlainTextEdit* mComments = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();
    void ResetRule();
    void ResetSettingsRule(bool a_bEnabled);
    void RefillScripts();
    void Refuse(int32_t a_nText, int32_t a_nCaption);
    TGITFile* AreaFile() const;

    TfrmFrame* m_pMainFrame = nullptr;
    TQDEncounterInstance* m_pInstance = nullptr;
    std::unique_ptr<TQDEncounterTemplate> m_pReference;
    std::unique_ptr<TQDEncounterTemplate> m_pWorking;
    bool m_bCopy = false;
    CResRef m_cResRef;
    TGITFile* m_pGitFile = nullptr;
    bool m_bInstancesUpdated = false;
    TQDEncounterCreatureList m_creatures;
    std::vector<int32_t> m_difficultyValues;
    int32_t m_nDifficulty = 0;
    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::unique_ptr<TQDScriptVariableTable> m_pVarTable;
    uint8_t m_nPaletteCategory = 255;
    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    NumberEdit* m_pMaxCreatures = nullptr;
    NumberEdit* m_pRecCreatures = nullptr;
    NumberEdit* m_pResetTime = nullptr;
    NumberEdit* m_pRespawns = nullptr;
};
