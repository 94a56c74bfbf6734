// TdlgOptions: the modal dialog in which the user edits the editor's preferences. A tree on the
// left picks one of seven pages (the page control's own tabs are hidden); OK copies every page
// back into the options object, Cancel copies nothing. The dialog changes the options in memory
// only; the main window writes the file at its next save.
//
// Page ids, each the data of its tree node: 0 General, 1 Area, 2 Script Editor, 3 Conversation
// Editor, 4 Spell Check, 5 Sound, 6 Language.
//
// Two writes reach the options object before OK: a confirmed colour dialog replaces its
// CustomColors at once, and without a spelling checker "EnableSpellCheck" is set to 0 as soon as
// the options are loaded.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QGroupBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfraScriptEditorColor;
class TQDTOptions;

class TdlgOptions : public QDialog {
public:
    enum EPage { kGeneral = 0, kArea, kScriptEditor, kConvEditor, kSpellCheck, kSound, kLanguage, kPageCount };

    explicit TdlgOptions(QWidget* a_pOwner);
    ~TdlgOptions() override;

    // Keeps the options object (not owned) and fills every control from it.
    void LoadFromOptions(TQDTOptions* a_pOptions);
    // Copies every control back into the options object.
    void SaveToOptions();
    // With a_bLock the tree and every page are disabled first; then the page is enabled and its
    // node selected, which shows it.
    void RestrictToPage(int a_nPage, bool a_bLock);
    // Deletes every tree node whose page is not listed.
    void KeepOnlyPages(const std::vector<int>& a_pages);
    // Deletes the first tree node of the page.
    void RemovePage(int a_nPage);
    void EnableSpellCheckControls(bool a_bMaster);
    void EnableTexturePackControls(bool a_bEnable);
    void UpdateLanguageControls();
    void FillLanguageList();

    // How the dialogs are run: tests replace them (each answers whether the user confirmed).
    // The colour dialog gets the start colour and the custom colours, the font dialog the name
    // and the size, the folder browser nothing; each fills in what the user chose.
    std::function<bool(QColorDialog&)> ColorDialogRunner;
    std::function<bool(QString&, int32_t&)> FontDialogRunner;
    std::function<QString(const QString&)> FolderBrowser;

    // The tree and the page control.
    QTreeWidget* tvOptions = nullptr;
    QTabWidget* pcOptions = nullptr;
    QWidget* m_aPages[kPageCount] = {};
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    // General.
    QCheckBox* xbShowWelcome = nullptr;
    QCheckBox* xbVerifyOnSave = nullptr;
    QCheckBox* xbWarnReservedNameSpace = nullptr;
    QCheckBox* xbWarnCreatureSpells = nullptr;
    QCheckBox* xbWarnInventory = nullptr;
    QCheckBox* xbWarnColorDepth = nullptr;
    QCheckBox* xbWarnCharacterSet = nullptr;
    QCheckBox* xbUseEnvironmentMapping = nullptr;
    QLabel* lUseEnvironmentMapping = nullptr;
    QCheckBox* xbWarnResourceInHak = nullptr;
    QCheckBox* xbWarnStandardResource = nullptr;
    QCheckBox* xbCreateBackupModules = nullptr;
    QCheckBox* xbMinimizeOnTest = nullptr;

    // Area.
    QLabel* lBackgroundColor = nullptr;
    QPushButton* pBackgroundColor = nullptr;
    QCheckBox* xbAreaShowSpawnpointMarkers = nullptr;
    QLabel* lMarkerHeight = nullptr;
    QSpinBox* eAreaSpawnpointMarkerHeight = nullptr;
    QLabel* lMarkerWidth = nullptr;
    QSpinBox* eAreaSpawnpointMarkerWidth = nullptr;
    QCheckBox* xbAreaShowDoorOrientation = nullptr;
    QCheckBox* xbUseGameTexturePack = nullptr;
    QLabel* lTexturePack = nullptr;
    QComboBox* cbTexturePack = nullptr;
    QGroupBox* gbUndo = nullptr;
    QSpinBox* eUndo = nullptr;

    // Script editor.
    QLineEdit* eScriptTemplateDir = nullptr;
    QPushButton* bScriptTemplateDir = nullptr;
    QLineEdit* eScriptFontName = nullptr;
    QLineEdit* eScriptFontSize = nullptr;
    QPushButton* bScriptFont = nullptr;
    QWidget* pScriptEditorColors = nullptr;
    TfraScriptEditorColor* m_pColorFrame = nullptr;
    QCheckBox* xbAutoCompile = nullptr;
    QCheckBox* xbScriptGenerateDebugInfo = nullptr;

    // Conversation editor.
    QSpinBox* ePlrDefaultDelay = nullptr;
    QSpinBox* eNPCDefaultDelay = nullptr;
    QCheckBox* chbTextPopup = nullptr;
    QCheckBox* chbShowName = nullptr;
    QLabel* lPlrTextColor = nullptr;
    QPushButton* pPlrTextColor = nullptr;
    QLabel* lNPCTextColor = nullptr;
    QPushButton* pNPCTextColor = nullptr;
    QLabel* lConvBackColor = nullptr;
    QPushButton* pConvBackColor = nullptr;
    QRadioButton* rbSrcToDest = nullptr;
    QRadioButton* rbDestToSrc = nullptr;
    QRadioButton* rbSrcToDest2 = nullptr;
    QRadioButton* rbDestToSrc2 = nullptr;
    QCheckBox* xbAutoBackup = nullptr;
    QSpinBox* eAutoBackup = nullptr;

    // Spell check.
    QCheckBox* xbEnableSpellCheck = nullptr;
    QGroupBox* gbAutoSpellCheck = nullptr;
    QCheckBox* xbAutoSpellCheckLocEdit = nullptr;
    QCheckBox* xbInteractiveCheckOnEnterLocEdit = nullptr;
    QCheckBox* xbInteractiveCheckOnExitLocEdit = nullptr;
    QLabel* lSpellCheckOptionsLocEdit = nullptr;
    QCheckBox* xbCheckSpellingLocEdit = nullptr;
    QCheckBox* xbCheckGrammarLocEdit = nullptr;
    QPlainTextEdit* mLocEditSpellCheckOptions = nullptr;
    QLabel* lSpellingErrorColor = nullptr;
    QPushButton* pTextColorSpellingError = nullptr;
    QLabel* lGrammaticalErrorColor = nullptr;
    QPushButton* pTextColorGrammaticalError = nullptr;
    QLabel* lSpellingAndGrammaticalErrorsColor = nullptr;
    QPushButton* pTextColorSpellingAndGrammaticalError = nullptr;
    QGroupBox* gbConvSpellCheck = nullptr;
    QCheckBox* xbAutoSpellCheckConvEdit = nullptr;
    QCheckBox* xbInteractiveCheckOnEnterConvEdit = nullptr;
    QCheckBox* xbInteractiveCheckOnExitConvEdit = nullptr;
    QLabel* lSpellCheckOptionsConvEdit = nullptr;
    QCheckBox* xbCheckSpellingConvEdit = nullptr;
    QCheckBox* xbCheckGrammarConvEdit = nullptr;
    QLabel* lSpellCheckTempLex = nullptr;
    QRadioButton* rbSpellCheckClearTempLex = nullptr;
    QRadioButton* rbSpellCheckKeepTempLex = nullptr;

    // Sound.
    QCheckBox* xbSoundsInArea = nullptr;
    QCheckBox* xbAreaAmbientSound = nullptr;
    QCheckBox* xbAreaMusic = nullptr;
    QSlider* tbVolumeMusic = nullptr;
    QSlider* tb2D3DBias = nullptr;
    QLabel* lBiasMin = nullptr;
    QLabel* lBiasMid = nullptr;
    QLabel* lBiasMax = nullptr;
    QCheckBox* xbShowListener = nullptr;

    // Language.
    QRadioButton* rbLanguageDefault = nullptr;
    QLabel* stLanguageDefault = nullptr;
    QRadioButton* rbLanguageUseSpecified = nullptr;
    QListWidget* lbLanguages = nullptr;
    QPlainTextEdit* mLanguageHelp = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildAreaPage();
    QWidget* BuildScriptPage();
    QWidget* BuildConversationPage();
    QWidget* BuildSpellCheckPage();
    QWidget* BuildSoundPage();
    QWidget* BuildLanguagePage();
    void tvOptionsChange();
    void bOKClick();
    // Opens the colour dialog for the panel; a confirmed colour goes to the panel (and the label's
    // text, when given) and the custom colours into the options at once.
    void ColorClick(QPushButton* a_pPanel, QLabel* a_pLabel);
    void bScriptFontClick();
    void UpdateMarkerControls();
    void UpdateLocEditControls();
    void UpdateConvEditControls();

    TQDTOptions* m_pOptions = nullptr;
};

// The main window's Options command: the dialog over the program's options, all pages; true when
// the user confirmed with OK.
bool ShowOptionsDialog(QWidget* a_pOwner, TQDTOptions* a_pOptions,
                       const std::function<int(TdlgOptions&)>& a_run = nullptr);
// The script editor's: only its own page can be used.
bool ShowScriptEditorOptions(QWidget* a_pOwner, TQDTOptions* a_pOptions,
                             const std::function<int(TdlgOptions&)>& a_run = nullptr);
