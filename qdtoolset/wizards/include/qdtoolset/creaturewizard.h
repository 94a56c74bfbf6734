// TdlgCreatureWizard: a new creature blueprint in nine pages (welcome, racial type, classes and
// levels, appearance with a live preview, faction, name, palette category, review, finish). It owns
// the blueprint it builds page by page and, unless the caller switched file writing off, writes it
// into the module's work folder as resref.utc on Finish.
//
//   step  page                  leaving it
//   0     pStart                -
//   1     pRacialType           RacialTypeNext: the creature rebuilt from the race
//   2     pClassLevel           ClassLevelNext: the classes levelled, all or nothing; hit points
//   3     pAppearancePortrait   AppearanceNext: appearance, walk rate, random names
//   4     pFaction              FactionNext
//   5     pName                 NameNext: resource name (never one taken), tag, review text
//   6     pPaletteSelect        PaletteNext
//   7     pReview               -
//   8     pFinish               FinishNext: package, body parts, file
//
// It is a form of its own, not a TdlgWizard: going back never undoes what a Next did, so the class
// page rebuilds the creature from the race whenever it is left a second time.
//
// The class page (three slots of a class name, a level edit and an up-down of 1 to 60) is shared
// with the level-up wizard through TClassSlotPage.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

#include "qdtoolset/paletteloader.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class CLumObject;
class FactionSystem;
class TLumarinPanel;
class TLumarinPanelEventHandlerForObject;

// The hit-point sum of the levels added, as whole points: the integer part, one more when the
// fraction lies above one half (exactly one half rounds down).
int32_t RoundHitPointSum(float a_fSum);
// The hit-point rule after levelling: the total is the base plus the constitution bonus of every
// die, but at least one point per die; where the minimum holds, the base is set so that base plus
// bonus gives exactly that. Answers the total (the caller adds the toughness bonus).
int32_t ApplyHitPointMinimum(int32_t& r_nBase, int32_t a_nHitDice, int32_t a_nConModifier);
// The modifier of the creature's constitution with its race's adjustment for its classes.
int32_t AdjustedConstitutionModifier(const TQDCreature& a_creature);

// The class page's controls and rules, on the creature wizard and the level-up wizard alike.
class TClassSlotPage {
public:
    static constexpr int kSlots = 3;
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 60;

    // Builds the controls on the page; the callback runs after every change that can alter Next.
    TClassSlotPage(QWidget* a_pPage, bool a_bFirstDeletable, std::function<void()> a_changed);

    // The list: every class name but those in the slots and "--INVALID--".
    void RefreshClassList(const TQDRowNames& a_names);
    // The selected list entry into the first empty slot at level 1; false when nothing was added.
    bool AddSelectedClass();
    // Removes the slot's class, moving the later slots up.
    void DeleteSlot(int a_nSlot);
    // Empties every slot (name, level 1, controls disabled).
    void ClearSlots();
    // Slot 1 holds a class and every used slot's edit shows its up-down's level.
    bool CanNext() const;
    bool IsSlotUsed(int a_nSlot) const;
    CTavString SlotClassName(int a_nSlot) const;
    int32_t SlotLevel(int a_nSlot) const;
    int32_t SlotEditNumber(int a_nSlot) const;
    void SetSlotLevel(int a_nSlot, int32_t a_nLevel);
    int FirstEmptySlot() const;
    // Drops everything but digits from the edit of the slot and takes the number when it fits.
    void LevelEdited(int a_nSlot);

    QListWidget* lbClasses = nullptr;
    QPushButton* bClassAdd = nullptr;
    QLineEdit* eClass[kSlots] = {};
    QLineEdit* eClassLevel[kSlots] = {};
    QSpinBox* udClassLevel[kSlots] = {};
    QPushButton* bClassDelete[kSlots] = {};

private:
    void ClearSlot(int a_nSlot);
    void MoveSlot(int a_nFrom, int a_nTo);

    std::function<void()> m_changed;
};

class TdlgCreatureWizard : public QDialog {
public:
    static constexpr int kStepCount = 9;
    static constexpr int kCaptionCount = 56;
    static constexpr uint8_t kNoCategory = 255;
    static constexpr int32_t kLevelErrorRef = 40558;
    static constexpr int32_t kErrorCaptionRef = 63838;
    static constexpr int32_t kAppearanceErrorRef = 67117;
    static constexpr int32_t kNoFreeNameRef = 63838;
    static constexpr int32_t kToughnessFeat = 40;
    // The 59 rows of the form's caption table, indexed by each control's Tag.
    static const int32_t kCaptionTable[59][3];
    // The keys of section "MapFile" of "mapfile" for the 56 review captions, by index.
    static const char* const kCaptionKeys[kCaptionCount];

    explicit TdlgCreatureWizard(QWidget* a_pOwner);
    ~TdlgCreatureWizard() override;

    void SetFaction(int32_t a_nFaction);
    // The blueprint, now the caller's; the wizard starts over with a new empty one.
    std::unique_ptr<TQDCreatureTemplate> TakeTemplate();
    CResRef GetTemplateResRef() const;
    TQDCreatureTemplate& Blueprint() const { return *m_pBlueprint; }

    // Step machine.
    void GoToStep(int a_nStep);
    void NextStep();
    void PreviousStep();
    void UpdateNextButton();
    int GetCurrentStep() const { return m_nCurrentStep; }

    void ResetCreature();
    bool RacialTypeNext();
    bool ClassLevelNext();
    bool AppearanceNext();
    bool FactionNext();
    bool NameNext();
    bool PaletteNext();
    bool FinishNext();
    bool ClassLevelCanNext() const;
    bool PaletteCanNext() const;
    void FillFactions();

    // The review (shared captions, alignment, spell suffixes, summary).
    static void LoadCaptions();
    static const CTavString& Caption(int a_nIndex);
    static CTavString AlignmentText(int32_t a_nLawfulChaotic, int32_t a_nGoodEvil);
    static CTavString SpellSuffix(uint8_t a_nMetaMagic, uint8_t a_nFlags);
    CTavString BuildSummary() const;

    // Appearance page.
    bool ValidateAppearance();
    bool BuildPreview();
    bool AppearanceCanNext() const;
    void cbAppearanceChange();
    void cbGenderChange();
    void imgPortraitClick();
    void ShowPortrait(const CTavString& a_sImage);
    // The preview's camera as placed by the last BuildPreview, and the model shown (null: none).
    CLumObject* GetPreviewModel() const { return m_pPreviewModel; }
    bool GetWeaponAttach() const { return m_bWeaponAttach; }
    int GetPreviewBuilds() const { return m_nPreviewBuilds; }
    // What a paint of the form does: the preview drawn through the panel's event handler.
    void RenderPreview();

    // Caller settings and results.
    bool WriteFile = true;
    uint8_t PaletteID = kNoCategory;
    bool LaunchEditor = false;
    CTavString ChallengeRatingText;

    // Navigation.
    QStackedWidget* pcPages = nullptr;
    QWidget* pStart = nullptr;
    QWidget* pRacialType = nullptr;
    QWidget* pClassLevel = nullptr;
    QWidget* pAppearancePortrait = nullptr;
    QWidget* pFaction = nullptr;
    QWidget* pName = nullptr;
    QWidget* pPaletteSelect = nullptr;
    QWidget* pReview = nullptr;
    QWidget* pFinish = nullptr;
    QPushButton* bHelp = nullptr;
    QPushButton* bBack = nullptr;
    QPushButton* bNext = nullptr;
    QPushButton* bFinish = nullptr;
    QPushButton* bCancel = nullptr;
    // Pages.
    QListWidget* lbRacialType = nullptr;
    std::unique_ptr<TClassSlotPage> ClassPage;
    QComboBox* cbGender = nullptr;
    QComboBox* cbAppearance = nullptr;
    QWidget* pPortrait = nullptr;
    QLabel* imgPortrait = nullptr;
    QPushButton* bPortraitSelect = nullptr;
    TLumarinPanel* apAppearance = nullptr;
    QListWidget* lbFactions = nullptr;
    QLabel* lCreatureName = nullptr;
    QLineEdit* eCreatureName = nullptr;
    QLabel* lLastName = nullptr;
    QLineEdit* eLastName = nullptr;
    QPushButton* bRandom = nullptr;
    QPushButton* bRandomLastName = nullptr;
    QTreeWidget* tvPaletteSelector = nullptr;
    QPlainTextEdit* mSummary = nullptr;
    QCheckBox* xbLaunchCreatureEditor = nullptr;
    // Renders the preview while the application is idle.
    QTimer* tmIdle = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;
    void paintEvent(QPaintEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    struct Step {
        QWidget* page = nullptr;
        bool visited = false;
        std::function<bool()> OnNext;
        std::function<bool()> CanNext;
    };
    void BuildForm();
    void BuildClassPage();
    void BuildAppearancePage();
    void DefineSteps();
    void FillLists();
    void ShowFinishButton();
    void ApplicationIdle();
    void RefreshClassList();
    void ClassAdd();
    void ClassDelete(int a_nSlot);
    void SelectRace(int32_t a_nRace);
    CTavString SelectedRaceText() const;
    int32_t SelectedRace() const;
    CTavString GenderLetter(int32_t a_nGender) const;
    void RestoreBodyForFinish();
    void ReportLevelError(const CTavString& a_sClass, int32_t a_nLevels, const CTavString& a_sReason);
    void DeletePreviewModel();
    void PlacePreviewCamera(bool a_bPartBased);
    void tvPaletteSelectorMouseDown(const QPoint& a_point);

    std::unique_ptr<TQDCreatureTemplate> m_pBlueprint;
    std::unique_ptr<TCreatureListFiles> m_pRules;
    std::unique_ptr<FactionSystem> m_pFactions;
    Step m_steps[kStepCount];
    int m_nCurrentStep = 0;
    TQDPaletteLoader m_paletteLoader;
    TQDPaletteLoader::TPaletteCategoryList m_categories;
    bool m_bKeepTreeSelection = false;
    // Preview state.
    std::unique_ptr<TLumarinPanelEventHandlerForObject> m_pPanelHandler;
    CLumObject* m_pPreviewModel = nullptr;
    bool m_bWeaponAttach = false;
    int m_nPreviewBuilds = 0;
    bool m_bHaveBodyCopy = false;
    uint8_t m_aBodyParts[19] = {};
    uint8_t m_nHead = 1;
    uint8_t m_aColors[4] = {};
    uint16_t m_nShownAppearance = 0;
};
