// TdlgConversationEditor: the modal window in which authors write conversations. Tab 0 "Scrap"
// holds a tree that is never saved (a workbench and clipboard); every further tab holds one
// conversation of the module's work folder in a TfraConversationTree. Below the trees the node
// pages show and edit the selected line, the bookmarks and the search results.
//
// Callers create it, call OpenConversation (New when that answers false), show it modally and
// read GetResultName or GetConversationName. The trees tell the window what happens through the
// shared TConversationOptions (WM_CONV_* numbers); Dispatch handles them synchronously.
//
// Every edit of a node's data marks its conversation modified, token inserts and replacements
// included; showing a node never changes it. A tab whose save fails stays open with its backup.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/conversationtree.h"
#include "tavbase/tavstring.h"

class CTavSoundSource;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TJournalCategory;

// One line of the search results: a node of an open tree, or a node of a file by kind and index
// until a tree takes it in.
struct TConversationSearchHit {
    TConversationNode* TreeNode = nullptr;
    int32_t Index = -1;
    uint8_t EntryFlag = 0;
    CTavString ConversationName;
    CTavString SearchText;
};

class TdlgConversationEditor : public QDialog {
public:
    // The animations offered for a line: talk-table reference and the stored value.
    struct AnimationItem {
        int32_t nStrRef;
        uint32_t nValue;
    };
    static const AnimationItem kAnimations[19];

    explicit TdlgConversationEditor(QWidget* a_pOwner);
    ~TdlgConversationEditor() override;

    // The caller's protocol.
    bool OpenConversation(const CTavString& a_sWorkFolder, const CTavString& a_sName);
    // The object the conversation belongs to, given before OpenConversation by a sheet that opens
    // the editor: a placed creature's tag, or a blueprint's name, and the portrait base name. The
    // tag is offered among the speakers, and lines the owner speaks show the portrait.
    void SetOwner(const CTavString& a_sTag, const CTavString& a_sBlueprint, const CTavString& a_sPortrait);
    const CTavString& OwnerTag() const { return m_sOwnerTag; }
    const CTavString& OwnerBlueprint() const { return m_sOwnerBlueprint; }
    const CTavString& OwnerPortrait() const { return m_sOwnerPortrait; }
    CTavString GetResultName() const { return m_sResultName; }
    CTavString GetConversationName() const { return m_sLastName; }
    // Runs the window modally through the prompter in force (its close query included); the
    // dialog's result.
    int ShowModal();

    // Tabs and files.
    bool OpenConversationTab(const CTavString& a_sName);
    bool FindOpenConversation(const CTavString& a_sName, int* r_pTab) const;
    int SheetOfConversation(const CTavString& a_sName) const;
    TfraConversationTree* TreeOfSheet(int a_nTab) const;
    int SheetOfTree(const TfraConversationTree* a_pTree) const;
    TfraConversationTree* TreeOfNode(const QTreeWidgetItem* a_pNode) const;
    CTavString ConversationNameOfSheet(int a_nTab) const;
    void UpdateSheetCaption(int a_nTab);
    void ActivateSheet(int a_nTab);
    bool SaveSheet(int a_nTab);
    bool WriteSheet(int a_nTab, const CTavString& a_sName);
    bool ChooseSaveName(const CTavString& a_sCurrentName, CTavString& r_sName, int a_nTab);
    void CloseSheet(int a_nTab);
    void UpdateFileActions();
    void ApplyFilters(TfraConversationTree* a_pTree);
    void AddAreaSpeakers(TfraConversationTree* a_pTree);
    int TabCount() const;
    int ActiveTab() const;
    TfraConversationTree* CurrentTree() const { return m_pCurrentTree; }
    TTreeLink* CurrentNode() const { return m_pCurrentNode; }
    TfraConversationTree* ScrapTree() const { return fraConversationTree1; }

    void actNewExecute();
    void actOpenExecute();
    void actSaveExecute();
    void actSaveAllExecute();
    void actSaveAsExecute();
    void actCloseExecute(TfraConversationTree* a_pSender = nullptr);
    void actShowOptionsDlgExecute();
    void actSetModifiedExecute();
    void tbFilterClick();
    // Whether the window may close; asks for every modified conversation.
    bool FormCloseQuery();

    // The trees' notifications; the answer is the message's result.
    intptr_t Dispatch(int a_nMessage, TfraConversationTree* a_pTree, intptr_t a_nArgument);
    void SelectionChanged(TfraConversationTree* a_pTree, TTreeLink* a_pNode);
    bool ToggleBookmark(TConversationNode* a_pNode);
    CTavString BookmarkCaption(TConversationNode* a_pNode) const;
    void lbBookmarksDblClick(QListWidgetItem* a_pItem);

    // Word counts.
    static int32_t CountWords(const CTavString& a_sText);
    void UpdateLineCounts(TTreeLink* a_pNode);
    void AddToWordCounts(int32_t a_nDifference);
    int32_t GetConversationWordCount(const CTavString& a_sName, bool a_bCountByLoading);
    int32_t CountModuleWords();
    // The status bar's double click: asks, then counts every conversation by reading it.
    void RecountModuleWords();
    int32_t FileWordCount() const { return m_nFileWords; }
    int32_t ModuleWordCount() const { return m_nModuleWords; }

    void LoadWindowSettings();
    void SaveWindowSettings();
    int32_t GetLanguage() const;

    // The node pages.
    void ShowNode(TTreeLink* a_pNode);
    void ClearNodeView();
    void UpdateAddSpeakerAction();
    void SpellCheckText(bool a_bInteractive);
    void SpellCheckNode(TTreeLink* a_pNode, bool a_bWriteBack, bool a_bInteractive);
    void ShowScriptPreview(QPlainTextEdit* a_pMemo, const CTavString& a_sName);
    void LoadQuests();
    void LoadQuestEntries();
    int IndexOfQuest(const CTavString& a_sTag) const;
    void FillScriptCombos();
    CTavString GetTemplateTag(const CTavString& a_sName, uint16_t a_nResType) const;

    void mTextChange();
    void mTextKeyPress();
    void mTextExit();
    void bEditTextClick();
    void actGetTokenExecute();
    void InsertText(const QString& a_sText);
    void actCheckSpellingExecute();
    void cbSpeakersChange();
    void actAddNPCTagToListExecute();
    void actUpdateCondtionScriptExecute();
    void miUniqueScriptClick();
    void actUpdateScriptExecute(QComboBox* a_pBox);
    void actLaunchScriptEditorExecute(bool a_bCondition);
    void bScriptEditorClick(QComboBox* a_pBox);
    void bBrowseScriptClick(QComboBox* a_pBox);
    void bWizardClick(bool a_bCondition);
    void cbAnimationChange();
    void cbSoundChange();
    void bSoundPlayClick();
    void actQuestChangeExecute();
    void cbQuestEntryChange();
    void bJournalEditorClick();
    void mCommentChange();
    void xbFileZoomInClick();
    // The wave's channel count from its header; 0 when the resource is missing or no sound.
    static int WaveChannelCount(const CTavString& a_sName);
    CTavSoundSource* SoundPreview() const { return m_pSoundPreview.get(); }

    // Find, replace and find in files.
    void actFindTextExecute();
    void actFindNextTextExecute();
    void actFindInFilesExecute();
    void actReplaceExecute();
    void RunSearchDialog();
    bool FindInText(const CTavString& a_sText);
    void SearchOpenConversations();
    void SearchAllConversations();
    void SearchConversation(const CTavString& a_sName);
    void SearchDataFile(const TDataFile& a_data, const CTavString& a_sName);
    bool NodeMatches(const TDialogue& a_dialogue) const;
    void lbSearchResultsDblClick(int a_nRow);
    const TConversationSearchHit& SearchHit(int a_nRow) const;
    int SearchHitCount() const { return static_cast<int>(m_hits.size()); }

    // Controls (names of the form).
    QTabWidget* pcMainText = nullptr;
    QWidget* tsScrap = nullptr;
    TfraConversationTree* fraConversationTree1 = nullptr;
    QSplitter* splMain = nullptr;
    QTabWidget* pcBottom = nullptr;
    QWidget* tsData = nullptr;
    QWidget* tsBookmarks = nullptr;
    QWidget* tsSearch = nullptr;
    QListWidget* lbBookmarks = nullptr;
    QListWidget* lbSearchResults = nullptr;
    QTabWidget* pcData = nullptr;
    QStatusBar* RightViewStatusBar = nullptr;
    QLabel* sbPanels[4] = {};
    QPushButton* bOK = nullptr;
    QToolBar* tlbText = nullptr;
    QToolBar* tlbTree = nullptr;
    QToolButton* tbFilterComment = nullptr;
    QToolButton* tbFilterAction = nullptr;
    QToolButton* tbFilterQuest = nullptr;
    QToolButton* tbFilterAnimation = nullptr;
    QToolButton* tbFilterSound = nullptr;

    QAction* actNew = nullptr;
    QAction* actOpen = nullptr;
    QAction* actClose = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actSaveAll = nullptr;
    QAction* actShowOptionsDlg = nullptr;
    QAction* actConversationAdd = nullptr;
    QAction* actConversationCopy = nullptr;
    QAction* actConversationCut = nullptr;
    QAction* actConversationPaste = nullptr;
    QAction* actFindText = nullptr;
    QAction* actFindNextText = nullptr;
    QAction* actFindInFiles = nullptr;
    QAction* actReplace = nullptr;
    QAction* actExpandConvTree = nullptr;
    QAction* actCollapseConvTree = nullptr;
    QAction* actAddNPCTagToList = nullptr;
    QAction* actGetToken = nullptr;
    QAction* miSpelling = nullptr;

    // Text pane.
    QComboBox* cbSpeakers = nullptr;
    QPushButton* bAddNPCTag = nullptr;
    QPlainTextEdit* mText = nullptr;
    QPushButton* bEditText = nullptr;
    QPushButton* bInsertToken = nullptr;
    QLabel* imSpeaker = nullptr;
    // "Text Appears When ..."
    QComboBox* cbCondition = nullptr;
    QPushButton* bConditionWizard = nullptr;
    QPushButton* bConditionEdit = nullptr;
    QPushButton* bConditionBrowse = nullptr;
    QLabel* lConditionScript = nullptr;
    QLabel* lUnique = nullptr;
    QPlainTextEdit* mConditionScript = nullptr;
    QWidget* pCondition = nullptr;
    QMenu* pmConditional = nullptr;
    QAction* miUniqueScript = nullptr;
    // "Action Taken"
    QComboBox* cbActionScript = nullptr;
    QPushButton* bActionWizard = nullptr;
    QPushButton* bEditScript = nullptr;
    QPushButton* bBrowseActionScript = nullptr;
    QPlainTextEdit* mActionScriptPreview = nullptr;
    // "Other Actions"
    QComboBox* cbAnimation = nullptr;
    QCheckBox* xbAnimLoop = nullptr;
    QComboBox* cbSound = nullptr;
    QPushButton* bSoundPlay = nullptr;
    QComboBox* cbQuest = nullptr;
    QComboBox* cbQuestEntry = nullptr;
    QPushButton* bJournalEditor = nullptr;
    // "Comments"
    QPlainTextEdit* mComment = nullptr;
    // "File"
    QComboBox* cbEndConvScript = nullptr;
    QComboBox* cbEndConvAbortScript = nullptr;
    QPlainTextEdit* mFileScriptPreview = nullptr;
    QCheckBox* xbFileZoomIn = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
    void closeEvent(QCloseEvent* a_pEvent) override;
    void reject() override;
    void done(int a_nResult) override;

private:
    void CreateControls();
    QWidget* CreateNodePages();
    void LocalizeWindow();
    void SetWindowCaption(const CTavString& a_sName);
    void ApplyBackupTimer(TfraConversationTree* a_pTree) const;
    void MarkModified();
    void RefreshCurrentNode(uint32_t a_nFilterBit);
    void SetConditionControlsEnabled(bool a_bEnabled);
    void ShowPortrait(const CTavString& a_sBase);
    TJournalCategory* SelectedCategory() const;
    void ClearSearchResults();
    void AddSearchHit(TConversationSearchHit a_hit, const CTavString& a_sText);
    std::string IniFile() const;
    QStringList ConversationFilesOfWorkFolder() const;
    TConversationNode* CurrentTreeNode() const;

    CTavString m_sWorkFolder;
    CTavString m_sResultName;
    bool m_bResultFollows = true;
    CTavString m_sLastName;
    CTavString m_sOwnerTag;
    CTavString m_sOwnerBlueprint;
    CTavString m_sOwnerPortrait;
    TfraConversationTree* m_pCurrentTree = nullptr;
    TTreeLink* m_pCurrentNode = nullptr;
    int32_t m_nFileWords = 0;
    int32_t m_nModuleWords = 0;
    bool m_bHandlersEnabled = false;
    bool m_bSetToZero = true;
    bool m_bClosing = false;
    TConversationOptions m_options;
    std::unique_ptr<CTavSoundSource> m_pSoundPreview;
    std::vector<std::unique_ptr<TJournalCategory>> m_quests;
    std::vector<TConversationSearchHit> m_hits;
    QRect m_normalPlace;
};
