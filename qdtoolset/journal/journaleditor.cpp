/*
 * Edits the module journal in a modal window: a tree whose root holds category nodes and whose
 * category nodes hold entry nodes, with a page of controls below for the selected node. Opening it
 * copies the stored journal into objects owned by the category nodes, and entry nodes merely point
 * into them. When the selection moves, CurrentChanged validates and stores the node being left,
 * then ShowNode fills the page for the new one. Apply and OK build a fresh journal from the nodes
 * and save it. The flags m_bControlsLoaded, m_bDeleting and m_bReverting tell the signal handlers
 * when a change comes from the code and not from the user.
 */
#include "qdtoolset/journaleditor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ini.h"
#include "platform/localize.h"
#include "platform/path.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace journaleditor_cpp {

using qdv::forms::LocalizeRow;

// Indexed by the controls' Tags (0 and 1 leave a control as designed).
const LocalizeRow kJournalCaptions[] = {
    {-1, -1, -1},       {-1, -1, -1},       {62475, -1, -1},    {62476, 62476, -1}, {7088, -1, -1},
    {61625, 61625, -1}, {61624, 61624, -1}, {61626, 61626, -1}, {67, 7207, 7208},   {5197, 7205, 7206},
    {7304, 7118, 7117}, {7094, -1, -1},     {154, -1, -1},      {62477, -1, -1},    {62478, -1, -1},
    {62479, -1, -1},    {7123, -1, -1},     {-1, 7124, 7134},   {62480, -1, -1},    {62481, -1, -1},
    {7210, -1, -1},     {61907, -1, -1},
};
// Counted from the table, so a row added there is included. A control's Tag has to stay below this
// count; the highest in use is 21 (gbEntry), the last of the 22 rows.
constexpr int kJournalCaptionRows = static_cast<int>(sizeof(kJournalCaptions) / sizeof(kJournalCaptions[0]));
// The position is the stored priority: the combo is filled in this order and CommitNode stores its
// index. The default priority 4 of a new category is thus the last text; reordering the list would
// change the meaning of journals already saved.
constexpr int32_t kPriorityTexts[] = {52920, 5836, 6669, 7770, 52921};
constexpr int32_t kRootText = 8277;
constexpr int32_t kCaption = 62475;
constexpr int32_t kNewCategoryName = 7210;
constexpr int32_t kNewEntryText = 61907;
constexpr int32_t kDeleteCaption = 7654;
constexpr int32_t kDeleteCategory = 52980;
constexpr int32_t kDeleteEntry = 63263;
constexpr int32_t kEntryIdTaken = 66768;
constexpr int32_t kDiscardChanges = 7207;
constexpr int32_t kQuestionCaption = 63391;
constexpr int32_t kErrorCaption = 63838;
constexpr int32_t kEmptyName = 63222;
constexpr int32_t kEmptyTag = 63226;
constexpr int32_t kTagTaken = 63224;
constexpr int kMaxTag = 32;
// Counts the whole node text with its "[0007] - " prefix of 9 characters, which leaves 141 for the
// entry's own text.
constexpr int kMaxNodeText = 150;
constexpr int kDesignWidth = 560;
constexpr int kDesignHeight = 480;
constexpr const char* kSection = "Journal";

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

QString NameOf(const TJournalCategory& a_category)
{
    return TavToQString(GetLocalizedText(a_category.Name));
}

// A decimal number, or nothing for text that is none.
bool ParseDecimal(const QString& a_sText, int32_t& r_nValue)
{
    // r_nValue is written on success alone, so callers put the old value in first and keep it when
    // the text is bad. " 12 " gives 12; "", "12a" and 3000000000 (beyond 32 bits) leave the value
    // as it was.
    bool l_bOk = false;
    const int32_t l_nValue = a_sText.trimmed().toInt(&l_bOk, 10);
    if (l_bOk) {
        r_nValue = l_nValue;
    }
    return l_bOk;
}

void Warn(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption)
{
    MessageBoxHidingPreview(a_pOwner, a_sText, a_sCaption, qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
}

// True for Yes alone. No is the preset answer, so a hasty Enter does not delete or discard.
bool AskNo(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption)
{
    return MessageBoxHidingPreview(a_pOwner, a_sText, a_sCaption, qdv::forms::Icon::kQuestion,
                                   qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kNo) == qdv::forms::Answer::kYes;
}

}  // namespace journaleditor_cpp

// Defined here, where journalfile.h has made TJournalCategory a complete type, because a category
// node destroys its category along with itself.
TJournalNode::~TJournalNode() = default;

// The order used by the sortChildren calls: the shown text, ignoring case. Entries come out in
// number order because their IDs are padded to four digits: "[0002]" sorts before "[0010]", which
// plain "2" and "10" would not. This holds up to ID 9999.
bool TJournalNode::operator<(const QTreeWidgetItem& a_other) const
{
    return text(0).compare(a_other.text(0), Qt::CaseInsensitive) < 0;
}

// The controls must exist before the localized string editors can be attached to them. Confirming
// a string editor's dialog marks the journal as changed through a callback, since no key press in
// the attached field tells of it.
TdlgJournalEditor::TdlgJournalEditor(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    CreateControls();
    LocalizeWindow();
    m_pNameEdit = std::make_unique<TQDTLocEdit>();
    m_pNameEdit->m_nLanguage = GetTextLanguage();
    m_pNameEdit->AttachEdit(eCatName);
    m_pNameEdit->AttachButton(bCatEdit);
    m_pNameEdit->m_onDialogConfirmed = [this] { actSetModifiedExecute(); };
    m_pTextEdit = std::make_unique<TQDTLocEdit>();
    m_pTextEdit->m_nLanguage = GetTextLanguage();
    m_pTextEdit->AttachMemo(mEntryText);
    m_pTextEdit->AttachButton(bEntryTextEdit);
    m_pTextEdit->m_onDialogConfirmed = [this] { actSetModifiedExecute(); };
    for (int32_t l_nText : journaleditor_cpp::kPriorityTexts) {
        cbPriority->addItem(journaleditor_cpp::Tlk(l_nText));
    }
    resize(journaleditor_cpp::kDesignWidth, journaleditor_cpp::kDesignHeight);
}

// The layout is read from the window while it is still whole. m_bDeleting then keeps
// CurrentChanged from validating or storing nodes while the tree is emptied.
TdlgJournalEditor::~TdlgJournalEditor()
{
    SaveLayout();
    // The nodes own the categories; the editors go before the controls they are bound to.
    m_bDeleting = true;
    tvMain->clear();
    m_pNameEdit.reset();
    m_pTextEdit.reset();
}

// Builds controls, layouts and signal connections. The number given to SetTag is the row of
// kJournalCaptions from which LocalizeWindow takes the texts, so it must follow any change in that
// table; two controls may share a row, as both "..." buttons do with 10.
void TdlgJournalEditor::CreateControls()
{
    using qdv::forms::SetTag;
    setObjectName("dlgJournalEditor");
    setWindowTitle("Journal Editor");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(385, 375);
    SetTag(this, 2);

    auto l_action = [this](const char* a_pName, const char* a_pText, int a_nTag) {
        auto* l_pAction = new QAction(QString::fromLatin1(a_pText), this);
        l_pAction->setObjectName(a_pName);
        SetTag(l_pAction, a_nTag);
        return l_pAction;
    };
    actApply = l_action("actApply", "Apply", 4);
    actAdd = l_action("actAdd", "Add", 3);
    actCopy = l_action("actCopy", "Copy", 5);
    actCut = l_action("actCut", "Cut", 6);
    actPaste = l_action("actPaste", "Paste", 7);
    // Tag 1 leaves these three actions with the text given here. They are in neither the toolbar
    // nor the popup menu; the first and the last are triggered from code when a control changes or
    // takes a key.
    actSaveFromControls = l_action("actSaveFromControls", "", 1);
    actDelete = l_action("actDelete", "Delete", 1);
    actSetModified = l_action("actSetModified", "", 1);
    connect(actApply, &QAction::triggered, this, [this] { actApplyExecute(); });
    connect(actAdd, &QAction::triggered, this, [this] { actAddExecute(); });
    connect(actCopy, &QAction::triggered, this, [this] { actCopyExecute(); });
    connect(actCut, &QAction::triggered, this, [this] { actCutExecute(); });
    connect(actPaste, &QAction::triggered, this, [this] { actPasteExecute(); });
    connect(actSaveFromControls, &QAction::triggered, this, [this] { SaveFromControls(); });
    connect(actDelete, &QAction::triggered, this, [this] { actDeleteExecute(); });
    connect(actSetModified, &QAction::triggered, this, [this] { actSetModifiedExecute(); });

    auto* l_pTop = new QWidget(this);
    l_pTop->setObjectName("pTop");
    tbTree = new QToolBar(l_pTop);
    tbTree->setObjectName("tbTree");
    tbTree->setOrientation(Qt::Vertical);
    tbTree->addAction(actAdd);
    tbTree->addAction(actCopy);
    tbTree->addAction(actCut);
    tbTree->addAction(actPaste);
    tvMain = new QTreeWidget(l_pTop);
    tvMain->setObjectName("tvMain");
    tvMain->setHeaderHidden(true);
    tvMain->setColumnCount(1);
    tvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right clicks are handled in eventFilter, which decides in TreeContextClick whether the
    // selection may move before the menu opens.
    tvMain->setContextMenuPolicy(Qt::NoContextMenu);
    auto* l_pTopLayout = new QHBoxLayout(l_pTop);
    l_pTopLayout->setContentsMargins(0, 0, 0, 0);
    l_pTopLayout->addWidget(tbTree);
    l_pTopLayout->addWidget(tvMain, 1);

    pcMain = new QStackedWidget(this);
    pcMain->setObjectName("pcMain");
    tsCategory = new QWidget(pcMain);
    tsCategory->setObjectName("tsCategory");
    tsEntry = new QWidget(pcMain);
    tsEntry->setObjectName("tsEntry");
    pcMain->addWidget(tsCategory);
    pcMain->addWidget(tsEntry);

    gbCategory = new QGroupBox("Category", tsCategory);
    SetTag(gbCategory, 20);
    lCategory = new QLabel("Name :", gbCategory);
    SetTag(lCategory, 12);
    eCatName = new QLineEdit(gbCategory);
    eCatName->setObjectName("eCatName");
    bCatEdit = new QPushButton("...", gbCategory);
    SetTag(bCatEdit, 10);
    lTag = new QLabel("Tag", gbCategory);
    SetTag(lTag, 16);
    eTag = new QLineEdit(gbCategory);
    eTag->setObjectName("eTag");
    // AddCategory keeps to the same limit when it derives a tag from a name.
    eTag->setMaxLength(journaleditor_cpp::kMaxTag);
    SetTag(eTag, 17);
    lPriority = new QLabel("Priority", gbCategory);
    SetTag(lPriority, 15);
    cbPriority = new QComboBox(gbCategory);
    cbPriority->setObjectName("cbPriority");
    lXP = new QLabel("XP Value", gbCategory);
    SetTag(lXP, 18);
    eXP = new QLineEdit("0", gbCategory);
    eXP->setObjectName("eXP");
    auto* l_pCategoryGrid = new QGridLayout(gbCategory);
    l_pCategoryGrid->addWidget(lCategory, 0, 0);
    l_pCategoryGrid->addWidget(eCatName, 0, 1);
    l_pCategoryGrid->addWidget(bCatEdit, 0, 2);
    l_pCategoryGrid->addWidget(lTag, 1, 0);
    l_pCategoryGrid->addWidget(eTag, 1, 1, 1, 2);
    l_pCategoryGrid->addWidget(lPriority, 2, 0);
    l_pCategoryGrid->addWidget(cbPriority, 2, 1, 1, 2);
    l_pCategoryGrid->addWidget(lXP, 3, 0);
    l_pCategoryGrid->addWidget(eXP, 3, 1, 1, 2);
    lCatComments = new QLabel("Comments", tsCategory);
    SetTag(lCatComments, 11);
    mCatComments = new QPlainTextEdit(tsCategory);
    mCatComments->setObjectName("mCatComments");
    mCatComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* l_pComments = new QVBoxLayout;
    l_pComments->addWidget(lCatComments);
    l_pComments->addWidget(mCatComments, 1);
    auto* l_pCategoryPage = new QHBoxLayout(tsCategory);
    l_pCategoryPage->addWidget(gbCategory, 1);
    l_pCategoryPage->addLayout(l_pComments, 1);

    gbEntry = new QGroupBox("Entry", tsEntry);
    SetTag(gbEntry, 21);
    lEntryID = new QLabel("ID", gbEntry);
    SetTag(lEntryID, 13);
    eEntryID = new QLineEdit("0", gbEntry);
    eEntryID->setObjectName("eEntryID");
    xbEntryFinish = new QCheckBox("Finish Category", gbEntry);
    SetTag(xbEntryFinish, 19);
    lEntryText = new QLabel("Text", gbEntry);
    SetTag(lEntryText, 14);
    mEntryText = new QPlainTextEdit(gbEntry);
    mEntryText->setObjectName("mEntryText");
    mEntryText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bEntryTextEdit = new QPushButton("...", gbEntry);
    SetTag(bEntryTextEdit, 10);
    auto* l_pEntryGrid = new QGridLayout(gbEntry);
    l_pEntryGrid->addWidget(lEntryID, 0, 0);
    l_pEntryGrid->addWidget(eEntryID, 0, 1);
    l_pEntryGrid->addWidget(xbEntryFinish, 0, 2);
    l_pEntryGrid->addWidget(lEntryText, 1, 0, Qt::AlignTop);
    l_pEntryGrid->addWidget(mEntryText, 1, 1, 1, 2);
    l_pEntryGrid->addWidget(bEntryTextEdit, 1, 3, Qt::AlignTop);
    auto* l_pEntryPage = new QVBoxLayout(tsEntry);
    l_pEntryPage->addWidget(gbEntry);

    spMain = new QSplitter(Qt::Vertical, this);
    spMain->setObjectName("spMain");
    spMain->addWidget(l_pTop);
    spMain->addWidget(pcMain);
    spMain->setStretchFactor(0, 1);

    bApply = new QPushButton("Apply", this);
    SetTag(bApply, 4);
    bOk = new QPushButton("OK", this);
    SetTag(bOk, 9);
    bCancel = new QPushButton("Cancel", this);
    SetTag(bCancel, 8);
    // In a QDialog, Enter presses an auto-default button. With that off, Enter in a field such as
    // the tag just ends the editing and does not close the window or open a string dialog.
    for (QPushButton* l_pButton : {bApply, bOk, bCancel, bCatEdit, bEntryTextEdit}) {
        l_pButton->setAutoDefault(false);
    }
    auto* l_pButtons = new QHBoxLayout;
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(bApply);
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->addWidget(spMain, 1);
    l_pLayout->addLayout(l_pButtons);

    pmMain = new QMenu(this);
    pmMain->setObjectName("pmMain");
    for (QAction* l_pAction : {actAdd, actCopy, actCut, actPaste}) {
        pmMain->addAction(l_pAction);
    }

    connect(bApply, &QPushButton::clicked, this, [this] { actApplyExecute(); });
    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    connect(
        tvMain, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* a_pCurrent, QTreeWidgetItem* a_pPrevious) { CurrentChanged(a_pCurrent, a_pPrevious); });
    // Two filters are needed: keys arrive at the tree itself, mouse presses at its viewport.
    tvMain->installEventFilter(this);
    tvMain->viewport()->installEventFilter(this);
    // A key press in one of these controls marks the journal as changed (see eventFilter). The
    // finish check box is not in the list because its clicked handler below does the marking.
    for (QWidget* l_pControl :
         std::initializer_list<QWidget*>{mCatComments, cbPriority, eTag, eCatName, eXP, eEntryID, mEntryText}) {
        l_pControl->installEventFilter(this);
    }
    // Runs also when ShowNode fills the controls, so what it triggers must neither store the page
    // nor mark the journal. SaveFromControls keeps to that by touching nothing but the XP text.
    auto l_changed = [this] { actSaveFromControls->trigger(); };
    connect(eTag, &QLineEdit::textChanged, this, l_changed);
    connect(eXP, &QLineEdit::textChanged, this, l_changed);
    connect(eEntryID, &QLineEdit::textChanged, this, l_changed);
    connect(eCatName, &QLineEdit::textChanged, this, l_changed);
    connect(mCatComments, &QPlainTextEdit::textChanged, this, l_changed);
    connect(mEntryText, &QPlainTextEdit::textChanged, this, l_changed);
    connect(cbPriority, &QComboBox::currentIndexChanged, this, l_changed);
    // activated comes from a choice by the user, currentIndexChanged also from setCurrentIndex.
    // Marking on the latter would show the journal as changed as soon as a category is selected.
    connect(cbPriority, &QComboBox::activated, this, [this] { actSetModifiedExecute(); });
    // Leaving an edit after a change stores the page (its change mark is Qt's modified flag).
    for (QLineEdit* l_pEdit : {eTag, eXP, eEntryID}) {
        connect(l_pEdit, &QLineEdit::editingFinished, this, [this, l_pEdit] {
            if (l_pEdit->isModified()) {
                CommitNode(Selected());
            }
        });
    }
    // clicked is not sent by setChecked, so showing an entry does not mark the journal. The new
    // state reaches the entry later, when CommitNode stores the page.
    connect(xbEntryFinish, &QCheckBox::clicked, this, [this] {
        if (m_bControlsLoaded) {
            SaveFromControls();
            actSetModifiedExecute();
        }
    });
}

// Actions are not widgets and are localized one by one. SetCaption comes last because it sets the
// title anew, with the mark for unsaved changes.
void TdlgJournalEditor::LocalizeWindow()
{
    LocalizeControls(this, journaleditor_cpp::kJournalCaptions, journaleditor_cpp::kJournalCaptionRows);
    for (QAction* l_pAction :
         {actApply, actAdd, actCopy, actCut, actPaste, actSaveFromControls, actDelete, actSetModified}) {
        LocalizeAction(l_pAction, journaleditor_cpp::kJournalCaptions, journaleditor_cpp::kJournalCaptionRows);
    }
    SetCaption();
}

void TdlgJournalEditor::SetCaption()
{
    const QString l_sCaption = journaleditor_cpp::Tlk(journaleditor_cpp::kCaption);
    setWindowTitle(m_bModified ? l_sCaption + " *" : l_sCaption);
}

// Returns kResultOk or kResultCancel as left in m_nResult by the buttons. Prepare sets it to 0
// first, which stands for "not decided yet" and which closeEvent relies on.
int TdlgJournalEditor::ShowModal()
{
    Prepare();
    // Through the editor's prompter, as every other window of the editor is shown.
    qdv::forms::CPrompter::Current().RunDialog(this);
    return m_nResult;
}

// The journal comes first, as it creates the root node used by the next lines. ShowNode is called
// directly as well, since setCurrentItem sends no signal when the root is already current.
void TdlgJournalEditor::Prepare()
{
    m_nResult = 0;
    LoadJournal();
    tvMain->setCurrentItem(m_pRoot);
    ShowNode(m_pRoot);
    m_pRoot->setExpanded(true);
    RestoreLayout();
}

// Null when nothing is selected. The cast holds because the items put into this tree are created
// as TJournalNode.
TJournalNode* TdlgJournalEditor::Selected() const
{
    return static_cast<TJournalNode*>(tvMain->currentItem());
}

bool TdlgJournalEditor::IsCategoryNode(const QTreeWidgetItem* a_pNode) const
{
    // The test of m_pRoot matters before the root exists: a top-level node has a null parent,
    // which would equal a null root and pass for a category.
    return a_pNode != nullptr && a_pNode->parent() == m_pRoot && m_pRoot != nullptr;
}

// An entry lies two levels down, so its parent is a node other than the root. The root has no
// parent and is neither category nor entry.
bool TdlgJournalEditor::IsEntryNode(const QTreeWidgetItem* a_pNode) const
{
    return a_pNode != nullptr && a_pNode->parent() != nullptr && a_pNode->parent() != m_pRoot;
}

// ID 7 with the text "Find the key" gives "[0007] - Find the key". The number comes first because
// the tree sorts by this text.
QString TdlgJournalEditor::EntryText(const TJournalEntry& a_entry)
{
    const QString l_sText =
        QString::asprintf("[%04d] - ", a_entry.GetID()) + TavToQString(GetLocalizedText(a_entry.Text));
    return l_sText.left(journaleditor_cpp::kMaxNodeText);
}

void TdlgJournalEditor::LoadJournal()
{
    TJournalFile l_file;
    // The result is not needed: a missing or unreadable journal leaves l_file empty, and the
    // window then opens with the root node alone.
    l_file.Load(CTavString());
    // Emptying the tree on a reload must not make CurrentChanged check or store the nodes that are
    // going away.
    m_bDeleting = true;
    tvMain->clear();
    m_bDeleting = false;
    m_pRoot = new TJournalNode(tvMain, QStringList(journaleditor_cpp::Tlk(journaleditor_cpp::kRootText)));
    for (int32_t i = 0; i < l_file.GetCategoryCount(); ++i) {
        // A copy for the node to own, because l_file and its categories are gone when this method
        // returns.
        auto l_pCategory = std::make_unique<TJournalCategory>();
        l_pCategory->Assign(*l_file.GetCategory(i));
        AddCategoryNode(std::move(l_pCategory));
    }
    m_pRoot->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < m_pRoot->childCount(); ++i) {
        m_pRoot->child(i)->sortChildren(0, Qt::AscendingOrder);
    }
}

// Takes over the category. The order counts: the name is read before the pointer is moved away,
// and Category is set before RebuildEntryNodes reads the entries through it. Sorting the root is
// left to the caller, so that a load sorts once and not per category.
TJournalNode* TdlgJournalEditor::AddCategoryNode(std::unique_ptr<TJournalCategory> a_pCategory)
{
    auto* l_pNode = new TJournalNode(m_pRoot, QStringList(journaleditor_cpp::NameOf(*a_pCategory)));
    l_pNode->Category = std::move(a_pCategory);
    RebuildEntryNodes(l_pNode);
    return l_pNode;
}

// Makes the child nodes match the category's entries again. Deleting the old nodes leaves the
// entries alone, as they belong to the category.
void TdlgJournalEditor::RebuildEntryNodes(TJournalNode* a_pCategoryNode)
{
    qDeleteAll(a_pCategoryNode->takeChildren());
    const TJournalCategory& r_category = *a_pCategoryNode->Category;
    for (int32_t i = 0; i < r_category.GetEntryCount(); ++i) {
        auto* l_pEntryNode = new TJournalNode(a_pCategoryNode, QStringList(EntryText(*r_category.GetEntry(i))));
        // A plain pointer, valid as long as the category keeps the entry. The category holds its
        // entries through unique_ptr, so adding more does not move the existing ones.
        l_pEntryNode->Entry = r_category.GetEntry(i);
    }
    a_pCategoryNode->sortChildren(0, Qt::AscendingOrder);
}

// Builds a fresh journal from the nodes and writes it. Categories go in tree order; entries are
// copied from the category, so the sorting of the entry nodes does not affect the file. Edits
// still in the controls are not included: the caller runs CommitNode first.
bool TdlgJournalEditor::SaveJournal()
{
    TJournalFile l_file;
    for (int i = 0; i < m_pRoot->childCount(); ++i) {
        const auto* l_pNode = static_cast<const TJournalNode*>(m_pRoot->child(i));
        l_file.AddCategory()->Assign(*l_pNode->Category);
    }
    if (!l_file.Save()) {
        // The author is told, and the journal stays marked as changed.
        journaleditor_cpp::Warn(this, QStringLiteral("The module journal could not be written."),
                                journaleditor_cpp::Tlk(journaleditor_cpp::kErrorCaption));
        return false;
    }
    // Reached after a successful write alone, so after a failure the title keeps its mark and
    // Cancel still asks.
    m_bModified = false;
    SetCaption();
    return true;
}

// a_pExcept is the node whose tag is being tested, left out so that it does not collide with
// itself. With a_bIgnoreCase, "Quest" and "quest" count as the same tag.
bool TdlgJournalEditor::TagTaken(const TJournalNode* a_pExcept, const QString& a_sTag, bool a_bIgnoreCase) const
{
    for (int i = 0; i < m_pRoot->childCount(); ++i) {
        const auto* l_pNode = static_cast<const TJournalNode*>(m_pRoot->child(i));
        if (l_pNode != a_pExcept &&
            TavToQString(l_pNode->Category->Tag)
                    .compare(a_sTag, a_bIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Adds a category under the first free numbered name and returns its node, without selecting it.
// If the names ending in 000 and 002 exist, the new one ends in 001, so gaps left by deletions are
// filled. The search ends because the tree holds a finite number of names.
TJournalNode* TdlgJournalEditor::AddCategory()
{
    const QString l_sBase = journaleditor_cpp::Tlk(journaleditor_cpp::kNewCategoryName);
    QString l_sName;
    for (int n = 0;; ++n) {
        l_sName = l_sBase + QString::asprintf("%03d", n);
        bool l_bTaken = false;
        for (int i = 0; i < m_pRoot->childCount() && !l_bTaken; ++i) {
            const auto* l_pNode = static_cast<const TJournalNode*>(m_pRoot->child(i));
            l_bTaken = journaleditor_cpp::NameOf(*l_pNode->Category).compare(l_sName, Qt::CaseInsensitive) == 0;
        }
        if (!l_bTaken) {
            break;
        }
    }
    auto l_pCategory = std::make_unique<TJournalCategory>();
    l_pCategory->Name.AddString(GetTextLanguage(), QStringToTav(l_sName), 0);
    // The tag is the name reduced to ASCII letters and digits, cut at 32: a name "New Quest000"
    // gives "NewQuest000". A localized base name without such letters still leaves the digits.
    // Uniqueness of the tag is checked by ValidateCategory, not here.
    QString l_sTag;
    for (const QChar l_c : l_sName) {
        if (l_c.unicode() < 128 && l_c.isLetterOrNumber() && l_sTag.size() < journaleditor_cpp::kMaxTag) {
            l_sTag += l_c;
        }
    }
    l_pCategory->Tag = QStringToTav(l_sTag);
    TJournalNode* l_pNode = AddCategoryNode(std::move(l_pCategory));
    m_pRoot->sortChildren(0, Qt::AscendingOrder);
    return l_pNode;
}

// The category picks the ID, its highest plus one, and owns the entry; the node points to it. With
// IDs 1 and 5 present the new entry gets 6, its text ends in "006" and its node starts with
// "[0006]".
TJournalNode* TdlgJournalEditor::AddEntry(TJournalNode* a_pCategoryNode)
{
    TJournalEntry* l_pEntry = a_pCategoryNode->Category->AddEntry();
    l_pEntry->Text.AddString(GetTextLanguage(),
                             QStringToTav(journaleditor_cpp::Tlk(journaleditor_cpp::kNewEntryText) +
                                          QString::asprintf("%03d", l_pEntry->GetID())),
                             0);
    auto* l_pNode = new TJournalNode(a_pCategoryNode, QStringList(EntryText(*l_pEntry)));
    l_pNode->Entry = l_pEntry;
    a_pCategoryNode->sortChildren(0, Qt::AscendingOrder);
    return l_pNode;
}

// Stores the page into a_pNode, which must be the node the page was last filled for, or its values
// would land in another one. False means an entry ID already in use; the root and null have
// nothing to store and give true. It does not mark the journal as changed, since it also runs when
// a node is left untouched.
bool TdlgJournalEditor::CommitNode(TJournalNode* a_pNode)
{
    if (IsCategoryNode(a_pNode)) {
        // While ShowNode is filling the page, the controls hold a mixture of two nodes and must
        // not be stored.
        if (!m_bControlsLoaded) {
            return true;
        }
        TJournalCategory& r_category = *a_pNode->Category;
        r_category.Name = m_pNameEdit->LocString();
        r_category.Tag = QStringToTav(eTag->text());
        r_category.Priority = cbPriority->currentIndex();
        // An empty or unusable field leaves the old XP, and the line that follows shows it again:
        // with 50 stored and the field cleared, 50 comes back. "007" is stored and shown as 7.
        journaleditor_cpp::ParseDecimal(eXP->text(), r_category.XP);
        {
            // The text is put back by code, so the handler for typed changes is kept out.
            const QSignalBlocker l_block(eXP);
            eXP->setText(QString::number(r_category.XP));
        }
        r_category.Comment = QStringToTav(mCatComments->toPlainText());
        eTag->setModified(false);
        eXP->setModified(false);
        a_pNode->setText(0, journaleditor_cpp::NameOf(r_category));
        m_pRoot->sortChildren(0, Qt::AscendingOrder);
        return true;
    }
    if (IsEntryNode(a_pNode)) {
        TJournalEntry& r_entry = *a_pNode->Entry;
        const TJournalCategory& r_category = *static_cast<TJournalNode*>(a_pNode->parent())->Category;
        const int32_t l_nOld = r_entry.GetID();
        // Starts as the old ID, so text that is no number keeps it.
        int32_t l_nId = l_nOld;
        journaleditor_cpp::ParseDecimal(eEntryID->text(), l_nId);
        bool l_bTaken = false;
        for (int32_t i = 0; i < r_category.GetEntryCount(); ++i) {
            // The entry is told from the others by address, so keeping its own ID is no conflict.
            l_bTaken = l_bTaken || (r_category.GetEntry(i) != &r_entry && r_category.GetEntry(i)->GetID() == l_nId);
        }
        // Nothing of the entry has been stored yet at this point. With IDs 1 and 2, typing 1 for
        // the second brings the message, puts 2 back into the field and returns false, which makes
        // CurrentChanged stay on this entry.
        if (l_bTaken) {
            journaleditor_cpp::Warn(this, QStringLiteral("Bad ID"), QStringLiteral("Error"));
            pcMain->setCurrentWidget(tsEntry);
            {
                const QSignalBlocker l_block(eEntryID);
                eEntryID->setText(QString::number(l_nOld));
            }
            eEntryID->setModified(false);
            eEntryID->setFocus();
            return false;
        }
        {
            const QSignalBlocker l_block(eEntryID);
            eEntryID->setText(QString::number(l_nId));
        }
        r_entry.Text = m_pTextEdit->LocString();
        r_entry.SetID(l_nId);
        r_entry.Finish = xbEntryFinish->isChecked();
        eEntryID->setModified(false);
        a_pNode->setText(0, EntryText(r_entry));
        // Asks the entry, not l_nId, because SetID takes only values above 0: after a typed 0 the
        // ID is unchanged and the order stands.
        if (r_entry.GetID() != l_nOld) {
            a_pNode->parent()->sortChildren(0, Qt::AscendingOrder);
        }
        return true;
    }
    return true;
}

// Checks name, then empty tag, then duplicate tag; the first failure is reported and the field
// concerned gets the focus. It reads the stored category, not the controls, so an edit counts once
// CommitNode has stored it. Root, entries and null pass.
bool TdlgJournalEditor::ValidateCategory(TJournalNode* a_pNode)
{
    if (!IsCategoryNode(a_pNode)) {
        return true;
    }
    const TJournalCategory& r_category = *a_pNode->Category;
    const QString l_sCaption = journaleditor_cpp::Tlk(journaleditor_cpp::kErrorCaption);
    if (GetLocalizedText(r_category.Name).IsEmpty()) {
        journaleditor_cpp::Warn(this, journaleditor_cpp::Tlk(journaleditor_cpp::kEmptyName), l_sCaption);
        eCatName->setFocus();
        return false;
    }
    if (r_category.Tag.IsEmpty()) {
        journaleditor_cpp::Warn(this, journaleditor_cpp::Tlk(journaleditor_cpp::kEmptyTag), l_sCaption);
        eTag->setFocus();
        return false;
    }
    if (TagTaken(a_pNode, TavToQString(r_category.Tag), true)) {
        journaleditor_cpp::Warn(this, journaleditor_cpp::Tlk(journaleditor_cpp::kTagTaken), l_sCaption);
        eTag->setFocus();
        return false;
    }
    return true;
}

// Runs after Qt has moved the selection. The old node must pass validation and storing before the
// page is filled for the new one; ShowNode would otherwise overwrite the edits. There is no old
// node at the first selection, and one being deleted is skipped.
void TdlgJournalEditor::CurrentChanged(QTreeWidgetItem* a_pCurrent, QTreeWidgetItem* a_pPrevious)
{
    if (m_bReverting) {
        return;
    }
    auto* l_pPrevious = static_cast<TJournalNode*>(a_pPrevious);
    if (!m_bDeleting && l_pPrevious != nullptr && (!ValidateCategory(l_pPrevious) || !CommitNode(l_pPrevious))) {
        // Qt has already moved the selection: it goes back to the node that refused to let go.
        m_bReverting = true;
        // This call enters CurrentChanged again. m_bReverting makes that inner call return at
        // once; without it the node just refused would itself be checked as the one being left.
        // The page needs no refill, as it still shows the old node.
        tvMain->setCurrentItem(l_pPrevious);
        m_bReverting = false;
        return;
    }
    ShowNode(static_cast<TJournalNode*>(a_pCurrent));
}

void TdlgJournalEditor::ShowNode(TJournalNode* a_pNode)
{
    // Stays false until the page is complete, so that a category is not stored from half-filled
    // controls.
    m_bControlsLoaded = false;
    if (IsCategoryNode(a_pNode)) {
        const TJournalCategory& r_category = *a_pNode->Category;
        pcMain->setCurrentWidget(tsCategory);
        m_pNameEdit->SetLocString(r_category.Name);
        eTag->setText(TavToQString(r_category.Tag));
        // A file may hold a priority outside the five texts. It is shown as no choice: 4 selects
        // the last text, 5 gives -1.
        cbPriority->setCurrentIndex(
            r_category.Priority >= 0 && r_category.Priority < cbPriority->count() ? r_category.Priority : -1);
        eXP->setText(QString::number(r_category.XP));
        mCatComments->setPlainText(TavToQString(r_category.Comment));
    } else if (IsEntryNode(a_pNode)) {
        const TJournalEntry& r_entry = *a_pNode->Entry;
        pcMain->setCurrentWidget(tsEntry);
        m_pTextEdit->SetLocString(r_entry.Text);
        eEntryID->setText(QString::number(r_entry.GetID()));
        xbEntryFinish->setChecked(r_entry.Finish);
    } else {
        // The root, or no selection: both pages are emptied so that no values of the last node
        // remain visible, and UpdateActions disables the category controls.
        pcMain->setCurrentWidget(tsCategory);
        m_pNameEdit->SetLocString(CTavLocString());
        eTag->clear();
        cbPriority->setCurrentIndex(-1);
        eXP->clear();
        mCatComments->clear();
        m_pTextEdit->SetLocString(CTavLocString());
        eEntryID->clear();
        xbEntryFinish->setChecked(false);
    }
    // The fields now hold stored values. A change mark left over would make the next
    // editingFinished store the page although nothing was typed.
    for (QLineEdit* l_pEdit : {eTag, eXP, eEntryID}) {
        l_pEdit->setModified(false);
    }
    m_bControlsLoaded = true;
    UpdateActions();
}

// Must run after a change of selection or clipboard. Add needs a place for a child, so an entry
// rules it out. Paste needs a matching pair: a copied category with the root selected, or a copied
// entry with a category selected. The entry page's controls are not switched, as that page is
// shown for entries alone.
void TdlgJournalEditor::UpdateActions()
{
    TJournalNode* l_pNode = Selected();
    const bool l_bCategory = IsCategoryNode(l_pNode);
    const bool l_bEntry = IsEntryNode(l_pNode);
    const bool l_bRoot = l_pNode != nullptr && l_pNode == m_pRoot;
    actAdd->setEnabled(l_pNode == nullptr || l_bRoot || l_bCategory);
    actCopy->setEnabled(l_bCategory || l_bEntry);
    actCut->setEnabled(l_bCategory || l_bEntry);
    actPaste->setEnabled((m_pClipCategory && l_bRoot) || (m_pClipEntry && l_bCategory));
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lCategory, eCatName, bCatEdit, lTag, eTag, lXP, eXP,
                                                               lPriority, cbPriority, lCatComments, mCatComments}) {
        l_pControl->setEnabled(l_bCategory);
    }
}

void TdlgJournalEditor::SaveFromControls()
{
    // Only the XP field is filtered while typing; the page is stored when it is left.
    const QString l_sText = eXP->text();
    QString l_sDigits;
    for (const QChar l_c : l_sText) {
        // Compared with the ASCII digits, so digits of other scripts are dropped too: "1a2"
        // becomes "12" and "-5" becomes "5".
        if (l_c >= QLatin1Char('0') && l_c <= QLatin1Char('9')) {
            l_sDigits += l_c;
        }
    }
    if (l_sDigits != l_sText) {
        // Without the blocker setText would send textChanged and start this method a second time.
        const QSignalBlocker l_block(eXP);
        eXP->setText(l_sDigits);
        eXP->setCursorPosition(static_cast<int>(l_sDigits.size()));
    }
}

// Sets the mark that the title shows and that Cancel asks about; SaveJournal clears it after a
// successful write.
void TdlgJournalEditor::actSetModifiedExecute()
{
    m_bModified = true;
    SetCaption();
}

// Stores the shown page, then saves the journal, with the window left open. It returns false when
// the category fails validation or the write fails, and OK then keeps the window open too.
bool TdlgJournalEditor::actApplyExecute()
{
    TJournalNode* l_pNode = Selected();
    if (IsCategoryNode(l_pNode) && !ValidateCategory(l_pNode)) {
        m_nResult = 0;
        return false;
    }
    CommitNode(l_pNode);
    if (!SaveJournal()) {
        m_nResult = 0;
        return false;
    }
    // The journal is part of the module, so the main window is told that the module has changed.
    // This happens on Apply already, and so still counts if the window is cancelled afterwards.
    if (frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
    return true;
}

void TdlgJournalEditor::bOkClick()
{
    if (actApplyExecute()) {
        // Set before done(), so that a close event from here on finds a decision and lets the
        // window go.
        m_nResult = kResultOk;
        done(kResultOk);
    }
}

// Asks only if there are unsaved changes; answering No returns to the window. What an earlier
// Apply wrote stays written, since cancelling merely drops the nodes.
void TdlgJournalEditor::bCancelClick()
{
    if (m_bModified && !journaleditor_cpp::AskNo(this, journaleditor_cpp::Tlk(journaleditor_cpp::kDiscardChanges),
                                                 journaleditor_cpp::Tlk(journaleditor_cpp::kQuestionCaption))) {
        return;
    }
    m_nResult = kResultCancel;
    done(kResultCancel);
}

// QDialog calls this for Escape, which thereby gets the same question as the Cancel button.
void TdlgJournalEditor::reject()
{
    bCancelClick();
}

void TdlgJournalEditor::closeEvent(QCloseEvent* a_pEvent)
{
    // Nothing decided yet means the window was closed from its frame. The event is refused and
    // handled as Cancel, which closes the window itself through done() unless the user declines.
    if (m_nResult == 0) {
        a_pEvent->ignore();
        bCancelClick();
        return;
    }
    QDialog::closeEvent(a_pEvent);
}

// What is added follows the selection: an entry under a selected category, otherwise a category.
// With the root selected the selection stays there, so several categories can be added in a row.
void TdlgJournalEditor::actAddExecute()
{
    TJournalNode* l_pNode = Selected();
    if (IsEntryNode(l_pNode)) {
        return;
    }
    if (IsCategoryNode(l_pNode)) {
        AddEntry(l_pNode);
    } else {
        TJournalNode* l_pNew = AddCategory();
        if (l_pNode == nullptr) {
            tvMain->setCurrentItem(l_pNew);
        }
    }
    // Expanded so that the new child can be seen.
    if (Selected() != nullptr) {
        Selected()->setExpanded(true);
    }
    actSetModifiedExecute();
}

void TdlgJournalEditor::actCopyExecute()
{
    TJournalNode* l_pNode = Selected();
    if (!IsCategoryNode(l_pNode) && !IsEntryNode(l_pNode)) {
        return;
    }
    // Both are emptied, so the clipboard holds either a category or an entry and Paste is never
    // ambiguous.
    m_pClipCategory.reset();
    m_pClipEntry.reset();
    if (IsCategoryNode(l_pNode)) {
        // A new object each time, because Assign appends entries to those already held. Being a
        // copy, it is not affected when the original is later edited or deleted.
        m_pClipCategory = std::make_unique<TJournalCategory>();
        m_pClipCategory->Assign(*l_pNode->Category);
    } else {
        m_pClipEntry = std::make_unique<TJournalEntry>();
        m_pClipEntry->Assign(*l_pNode->Entry);
    }
    UpdateActions();
}

// The copy has to come first, as deleting destroys the node's data. It stays in the clipboard even
// if the question about deleting is answered No.
void TdlgJournalEditor::actCutExecute()
{
    actCopyExecute();
    actDeleteExecute();
    actSetModifiedExecute();
}

// Pastes a copied category under the root or a copied entry into the selected category; other
// combinations do nothing. The clipboard keeps its content, so the same item can be pasted again.
void TdlgJournalEditor::actPasteExecute()
{
    TJournalNode* l_pNode = Selected();
    if (m_pClipCategory && l_pNode == m_pRoot && m_pRoot != nullptr) {
        TJournalNode* l_pNew = AddCategory();
        TJournalCategory& r_category = *l_pNew->Category;
        r_category.Assign(*m_pClipCategory);
        const QString l_sTag = TavToQString(m_pClipCategory->Tag);
        // The number is put behind the copied tag, not behind the last attempt: with "quest" and
        // "quest_0" present the result is "quest_1", not "quest_0_1". The new node is left out of
        // the comparison, since it carries the tag itself.
        for (int n = 0; TagTaken(l_pNew, TavToQString(r_category.Tag), true); ++n) {
            r_category.Tag = QStringToTav(l_sTag + QString::asprintf("_%d", n));
        }
        // AddCategory made the node while the category was still empty, so the entries brought in
        // by Assign have no nodes yet.
        RebuildEntryNodes(l_pNew);
        l_pNew->setText(0, journaleditor_cpp::NameOf(r_category));
        actSetModifiedExecute();
    } else if (m_pClipEntry && IsCategoryNode(l_pNode)) {
        TJournalCategory& r_category = *l_pNode->Category;
        // Tested before AddEntry. With IDs 1 and 2 and a copied 3, the new entry is itself given
        // 3, and a later test would take that for a conflict.
        bool l_bFree = true;
        for (int32_t i = 0; i < r_category.GetEntryCount(); ++i) {
            l_bFree = l_bFree && r_category.GetEntry(i)->GetID() != m_pClipEntry->GetID();
        }
        TJournalNode* l_pNew = AddEntry(l_pNode);
        // Kept because Assign overwrites the ID with the copied one. With IDs 1, 2 and 3 and a
        // copied 2, the generated 4 is put back and the message names 2 and 4; a copied 7 would
        // simply stay 7.
        const int32_t l_nNewId = l_pNew->Entry->GetID();
        l_pNew->Entry->Assign(*m_pClipEntry);
        if (!l_bFree) {
            l_pNew->Entry->SetID(l_nNewId);
            MessageBoxHidingPreview(
                this, TavToQString(FormatTlkString(journaleditor_cpp::kEntryIdTaken, m_pClipEntry->GetID(), l_nNewId)),
                journaleditor_cpp::Tlk(journaleditor_cpp::kErrorCaption), qdv::forms::Icon::kInformation,
                qdv::forms::Buttons::kOk);
        }
        l_pNew->setText(0, EntryText(*l_pNew->Entry));
        l_pNode->setExpanded(true);
        actSetModifiedExecute();
    } else {
        return;
    }
    // l_pNode is the parent in both cases. The child was sorted under its default text when it was
    // added and has a new text since.
    l_pNode->sortChildren(0, Qt::AscendingOrder);
}

// Asks first, then deletes the selected category or entry; the root is left alone. A category goes
// together with its node, which owns it, whereas an entry has to be taken out of its category
// separately.
void TdlgJournalEditor::actDeleteExecute()
{
    TJournalNode* l_pNode = Selected();
    const QString l_sCaption = journaleditor_cpp::Tlk(journaleditor_cpp::kDeleteCaption);
    if (IsCategoryNode(l_pNode)) {
        const QString l_sText = TavToQString(
            FormatTlkString(journaleditor_cpp::kDeleteCategory, GetLocalizedText(l_pNode->Category->Name)));
        if (journaleditor_cpp::AskNo(this, l_sText, l_sCaption)) {
            DeleteNode(l_pNode);
        }
    } else if (IsEntryNode(l_pNode)) {
        if (journaleditor_cpp::AskNo(this, journaleditor_cpp::Tlk(journaleditor_cpp::kDeleteEntry), l_sCaption)) {
            auto* l_pCategoryNode = static_cast<TJournalNode*>(l_pNode->parent());
            // Read before DeleteNode destroys the node. The node goes first so that the tree does
            // not point to a destroyed entry; the entry itself is destroyed when the pointer
            // returned by RemoveEntry is dropped.
            TJournalEntry* l_pEntry = l_pNode->Entry;
            DeleteNode(l_pNode);
            l_pCategoryNode->Category->RemoveEntry(l_pEntry);
        }
    }
}

void TdlgJournalEditor::DeleteNode(TJournalNode* a_pNode)
{
    // The node about to go is neither checked nor stored as the selection leaves it.
    m_bDeleting = true;
    // Out of the tree first, whole: the selection leaving it reports a journal node, not one
    // half taken apart by its destructor.
    if (QTreeWidgetItem* l_pParent = a_pNode->parent()) {
        l_pParent->removeChild(a_pNode);
    } else if (QTreeWidget* l_pTree = a_pNode->treeWidget()) {
        l_pTree->takeTopLevelItem(l_pTree->indexOfTopLevelItem(a_pNode));
    }
    // removeChild and takeTopLevelItem hand the node over without deleting it. Its children go
    // with it.
    delete a_pNode;
    m_bDeleting = false;
    // The selection has moved to a remaining node, or to none, and the page must follow it.
    ShowNode(Selected());
    actSetModifiedExecute();
}

// Handles shortcuts in the tree, right clicks on it and key presses in the edit controls.
// Returning true consumes the event; false lets the watched control handle it as usual.
bool TdlgJournalEditor::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == tvMain && a_pEvent->type() == QEvent::KeyPress) {
        auto* l_pKey = static_cast<QKeyEvent*>(a_pEvent);
        if ((l_pKey->modifiers() & Qt::ControlModifier) != 0) {
            QAction* l_pAction = nullptr;
            switch (l_pKey->key()) {
            case Qt::Key_A:
                l_pAction = actAdd;
                break;
            case Qt::Key_S:
                l_pAction = actApply;
                break;
            case Qt::Key_C:
                l_pAction = actCopy;
                break;
            case Qt::Key_X:
                l_pAction = actCut;
                break;
            case Qt::Key_V:
                l_pAction = actPaste;
                break;
            default:
                break;
            }
            if (l_pAction != nullptr) {
                // A shortcut for a disabled action does nothing but is still consumed, so that the
                // tree does not treat the key as its own. Other Ctrl combinations pass through.
                if (l_pAction->isEnabled()) {
                    l_pAction->trigger();
                }
                return true;
            }
        } else if (l_pKey->key() == Qt::Key_Delete) {
            actDeleteExecute();
            return true;
        }
        return false;
    }
    if (a_pWatched == tvMain->viewport() && a_pEvent->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(a_pEvent)->button() == Qt::RightButton) {
        TreeContextClick(static_cast<QMouseEvent*>(a_pEvent)->position().toPoint());
        // Consumed so that the tree does not select the item by itself; TreeContextClick has done
        // what was needed.
        return true;
    }
    if (a_pEvent->type() == QEvent::KeyPress && a_pWatched != tvMain && a_pWatched->isWidgetType()) {
        // The mark is set before the control handles the key, which it still receives through the
        // base class.
        actSetModified->trigger();
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

void TdlgJournalEditor::TreeContextClick(const QPoint& a_point)
{
    auto* l_pUnder = static_cast<TJournalNode*>(tvMain->itemAt(a_point));
    if (l_pUnder == nullptr) {
        return;
    }
    // A click on the node already selected changes no selection, so CurrentChanged does not run.
    // Its check and store are done here instead, and a category that fails gets no menu.
    if (l_pUnder == Selected()) {
        if (!ValidateCategory(l_pUnder)) {
            return;
        }
        CommitNode(l_pUnder);
    }
    tvMain->setCurrentItem(l_pUnder);
    // If the node being left refused, CurrentChanged has put the selection back. The menu would
    // then act on a node other than the one clicked, so it is not shown.
    if (Selected() == l_pUnder) {
        UpdateActions();
        pmMain->popup(tvMain->viewport()->mapToGlobal(a_point));
    }
}

// Path of the settings file in the folder of the alias HD0. An empty result means that no folder
// is known, and the layout is then neither read nor written.
std::string TdlgJournalEditor::IniFile() const
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return {};
    }
    const CTavString& r_sFolder = g_pTavBase->m_pAliases->GetAliasPath("HD0");
    if (r_sFolder.IsEmpty()) {
        return {};
    }
    return qdv::path::ToNative((r_sFolder + "qdforge.ini").CStr());
}

void TdlgJournalEditor::RestoreLayout()
{
    int l_nWidth = journaleditor_cpp::kDesignWidth;
    int l_nHeight = journaleditor_cpp::kDesignHeight;
    int l_nLeft = x();
    int l_nTop = y();
    if (QWidget* l_pOwner = parentWidget()) {
        // Centred on the owner unless the settings say otherwise: an owner at x 100 with width
        // 1000 gives 100 + (1000 - 560) / 2 = 320. Without an owner the current position is kept.
        l_nLeft = l_pOwner->x() + (l_pOwner->width() - l_nWidth) / 2;
        l_nTop = l_pOwner->y() + (l_pOwner->height() - l_nHeight) / 2;
    }
    const std::string l_sIni = IniFile();
    qdv::ini::Document l_ini;
    if (!l_sIni.empty() && l_ini.Open(l_sIni)) {
        // The value so far is passed as the default, so a missing key leaves that one value as
        // computed.
        l_nLeft = l_ini.ReadInteger(journaleditor_cpp::kSection, "X", l_nLeft);
        l_nTop = l_ini.ReadInteger(journaleditor_cpp::kSection, "Y", l_nTop);
        l_nWidth = l_ini.ReadInteger(journaleditor_cpp::kSection, "Width", l_nWidth);
        l_nHeight = l_ini.ReadInteger(journaleditor_cpp::kSection, "Height", l_nHeight);
        m_bMaximize = l_ini.ReadBool(journaleditor_cpp::kSection, "Maximized", false);
    }
    // Stored sizes below the minimum of 385 by 375 are raised to it. The normal geometry is set
    // before maximizing, so that leaving the maximized state has a sensible size to return to.
    setGeometry(l_nLeft, l_nTop, std::max(l_nWidth, minimumWidth()), std::max(l_nHeight, minimumHeight()));
    if (m_bMaximize) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TdlgJournalEditor::SaveLayout()
{
    const std::string l_sIni = IniFile();
    qdv::ini::Document l_ini;
    if (l_sIni.empty() || !l_ini.Open(l_sIni)) {
        return;
    }
    if (isMaximized()) {
        // The position and size of a maximized window are not written, so the last normal ones
        // stay in the file for the next opening.
        l_ini.WriteBool(journaleditor_cpp::kSection, "Maximized", true);
    } else {
        l_ini.WriteBool(journaleditor_cpp::kSection, "Maximized", false);
        // Taken without the window frame, matching the setGeometry call in RestoreLayout; a
        // position including the frame would shift the window a little at each opening.
        const QRect l_place = geometry();
        l_ini.WriteInteger(journaleditor_cpp::kSection, "X", l_place.x());
        l_ini.WriteInteger(journaleditor_cpp::kSection, "Y", l_place.y());
        l_ini.WriteInteger(journaleditor_cpp::kSection, "Width", l_place.width());
        l_ini.WriteInteger(journaleditor_cpp::kSection, "Height", l_place.height());
    }
    l_ini.Flush();
}

// The editor lives for this one call, so each opening loads the journal anew and the destructor
// stores the layout at the end.
void TfrmFrame::actJournalEditExecute()
{
    TdlgJournalEditor l_editor(this);
    if (l_editor.ShowModal() == TdlgJournalEditor::kResultOk) {
        SetModified(true);
    }
}
