// TdlgJournalEditor: the modal window in which the module journal is edited. The tree is the
// working copy: a root, one node per category (owning its TJournalCategory) and one node per entry
// (pointing into its category's list), both levels sorted by text. The page under the tree shows
// the selected category or entry; Apply and OK write the whole journal back to module.jrl.
//
// A category is checked (name, tag, unique tag ignoring case) before the selection leaves it and
// before a save; an entry's ID must be unique in its category. The window remembers its place in
// [Journal] of qdforge.ini.
#pragma once

#include <QDialog>
#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QWidget;
class TJournalCategory;
class TJournalEntry;
class TQDTLocEdit;

// A node of the journal tree: a category node owns its category, an entry node points at an entry
// of its parent's category. Siblings sort by text without regard to case.
class TJournalNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ~TJournalNode() override;
    bool operator<(const QTreeWidgetItem& a_other) const override;

    std::unique_ptr<TJournalCategory> Category;
    TJournalEntry* Entry = nullptr;
};

class TdlgJournalEditor : public QDialog {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    explicit TdlgJournalEditor(QWidget* a_pOwner);
    ~TdlgJournalEditor() override;

    // Loads, selects the root, restores the layout and runs modally: 1 after OK, 2 after Cancel.
    int ShowModal();
    // ShowModal without the modal loop (tests show the window themselves).
    void Prepare();
    int ModalResult() const { return m_nResult; }
    bool IsJournalModified() const { return m_bModified; }

    // The commands, as the buttons, the menu and the tree's keys run them.
    bool actApplyExecute();
    void actAddExecute();
    void actCopyExecute();
    void actCutExecute();
    void actPasteExecute();
    void actDeleteExecute();
    void actSetModifiedExecute();
    void bOkClick();
    void bCancelClick();

    TJournalNode* Root() const { return m_pRoot; }
    TJournalNode* Selected() const;

    QTreeWidget* tvMain = nullptr;
    QToolBar* tbTree = nullptr;
    QStackedWidget* pcMain = nullptr;
    QWidget* tsCategory = nullptr;
    QWidget* tsEntry = nullptr;
    QSplitter* spMain = nullptr;
    QGroupBox* gbCategory = nullptr;
    QLabel* lCategory = nullptr;
    QLineEdit* eCatName = nullptr;
    QPushButton* bCatEdit = nullptr;
    QLabel* lTag = nullptr;
    QLineEdit* eTag = nullptr;
    QLabel* lPriority = nullptr;
    QComboBox* cbPriority = nullptr;
    QLabel* lXP = nullptr;
    QLineEdit* eXP = nullptr;
    QLabel* lCatComments = nullptr;
    QPlainTextEdit* mCatComments = nullptr;
    QGroupBox* gbEntry = nullptr;
    QLabel* lEntryID = nullptr;
    QLineEdit* eEntryID = nullptr;
    QCheckBox* xbEntryFinish = nullptr;
    QLabel* lEntryText = nullptr;
    QPlainTextEdit* mEntryText = nullptr;
    QPushButton* bEntryTextEdit = nullptr;
    QPushButton* bApply = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QMenu* pmMain = nullptr;
    QAction* actApply = nullptr;
    QAction* actAdd = nullptr;
    QAction* actCopy = nullptr;
    QAction* actCut = nullptr;
    QAction* actPaste = nullptr;
    QAction* actSaveFromControls = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSetModified = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
    void reject() override;
    void closeEvent(QCloseEvent* a_pEvent) override;

private:
    void CreateControls();
    void LocalizeWindow();
    void LoadJournal();
    bool SaveJournal();
    TJournalNode* AddCategoryNode(std::unique_ptr<TJournalCategory> a_pCategory);
    void RebuildEntryNodes(TJournalNode* a_pCategoryNode);
    TJournalNode* AddCategory();
    TJournalNode* AddEntry(TJournalNode* a_pCategoryNode);
    bool CommitNode(TJournalNode* a_pNode);
    bool ValidateCategory(TJournalNode* a_pNode);
    void ShowNode(TJournalNode* a_pNode);
    void UpdateActions();
    void CurrentChanged(QTreeWidgetItem* a_pCurrent, QTreeWidgetItem* a_pPrevious);
    void TreeContextClick(const QPoint& a_point);
    void SaveFromControls();
    void DeleteNode(TJournalNode* a_pNode);
    void RestoreLayout();
    void SaveLayout();
    bool IsCategoryNode(const QTreeWidgetItem* a_pNode) const;
    bool IsEntryNode(const QTreeWidgetItem* a_pNode) const;
    bool TagTaken(const TJournalNode* a_pExcept, const QString& a_sTag, bool a_bIgnoreCase) const;
    static QString EntryText(const TJournalEntry& a_entry);
    void SetCaption();
    std::string IniFile() const;

    TJournalNode* m_pRoot = nullptr;
    std::unique_ptr<TQDTLocEdit> m_pNameEdit;
    std::unique_ptr<TQDTLocEdit> m_pTextEdit;
    std::unique_ptr<TJournalCategory> m_pClipCategory;
    std::unique_ptr<TJournalEntry> m_pClipEntry;
    bool m_bControlsLoaded = true;
    bool m_bModified = false;
    bool m_bReverting = false;
    bool m_bDeleting = false;
    bool m_bMaximize = false;
    int m_nResult = 0;
};
