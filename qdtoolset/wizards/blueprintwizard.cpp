/*
 * Provides the two pages shared by the blueprint wizards, a palette tree and a name field, and the
 * steps that turn the answers into a file. Leaving the palette page stores PaletteID and proposes
 * a name with a matching ResRef. MakeResRef then keeps that proposal or derives a new one from the
 * typed text, and SaveToWork writes the template under it, so MakeResRef has to succeed first. The
 * constructor builds the tree empty, and LoadPaletteTree fills it afterwards. Tree signals keep
 * the Next button in step with the selection.
 */
#include "qdtoolset/blueprintwizard.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <filesystem>

#include "platform/path.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

// A control's tag is the index of its row here, so the order is fixed. Seven base rows take 0 to
// 6, then come name instructions 7, name title 8, palette title 9, palette instructions 10 and
// launch 11.
std::vector<qdv::forms::LocalizeRow> BlueprintWizardRows()
{
    std::vector<qdv::forms::LocalizeRow> l_rows(std::begin(TdlgWizard::kBaseCaptions),
                                                std::end(TdlgWizard::kBaseCaptions));
    l_rows.push_back({TdlgBlueprintWizard::kNameInstructionsRef, -1, -1});
    l_rows.push_back({TdlgBlueprintWizard::kNameTitleRef, -1, -1});
    l_rows.push_back({TdlgBlueprintWizard::kPaletteTitleRef, -1, -1});
    l_rows.push_back({TdlgBlueprintWizard::kPaletteInstructionsRef, -1, -1});
    l_rows.push_back({TdlgBlueprintWizard::kLaunchPropertiesRef, -1, -1});
    return l_rows;
}

// Titles are bold, 20 high and stay on one line, while other text is 32 high and wraps. a_nTag
// must be the label's row in BlueprintWizardRows.
QLabel* AddWizardLabel(QWidget* a_pSheet, const char* a_pName, const char* a_pText, int a_nTag, int a_nTop, bool a_bBold)
{
    auto* l_pLabel = new QLabel(QString::fromLatin1(a_pText), a_pSheet);
    l_pLabel->setObjectName(a_pName);
    l_pLabel->setGeometry(16, a_nTop, 460, a_bBold ? 20 : 32);
    l_pLabel->setWordWrap(!a_bBold);
    if (a_bBold) {
        QFont l_font = l_pLabel->font();
        l_font.setBold(true);
        l_pLabel->setFont(l_font);
    }
    qdv::forms::SetTag(l_pLabel, a_nTag);
    return l_pLabel;
}

CResRef TdlgBlueprintWizard::ValidResRefWithoutReservedPrefix(const CTavString& a_sText, const char* a_pFallback)
{
    CResRef l_cName = MakeValidResRef(a_sText, 0, CTavString(a_pFallback));
    // Starts at 1 so that the name is cut only when the check sets it to 0. The prefix that is
    // then removed is three characters long.
    int32_t l_nFree = 1;
    ConfirmReservedResRefPrefix(l_cName, true, l_nFree);
    if (l_nFree == 0) {
        l_cName = CResRef(l_cName.GetResRefStr().SubString(3));
    }
    return l_cName;
}

TdlgBlueprintWizard::TdlgBlueprintWizard(QWidget* a_pOwner, uint8_t a_nInitialCategory)
    : TdlgWizard(a_pOwner), m_nInitialCategory(a_nInitialCategory)
{
    setObjectName("dlgBlueprintWizard");
    setWindowTitle("Blueprint Wizard");
    tsPalette = AddSheet("tsPalette");
    lPaletteTitle = AddWizardLabel(tsPalette, "lPaletteTitle", "Assign Palette Category", 9, 12, true);
    lPaletteInstructions =
        AddWizardLabel(tsPalette, "lPaletteInstructions",
                 "Choose the palette category that this new blueprint should appear under", 10, 36, false);
    tvPaletteSelector = new QTreeWidget(tsPalette);
    tvPaletteSelector->setObjectName("tvPaletteSelector");
    tvPaletteSelector->setHeaderHidden(true);
    tvPaletteSelector->setGeometry(16, 72, 460, 200);
    // Qt delivers mouse presses in a tree to its viewport, so a filter on the tree itself would
    // not see them.
    tvPaletteSelector->viewport()->installEventFilter(this);
    qdv::forms::SetTag(tvPaletteSelector, -1);
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemClicked, this, [this] { tvPaletteSelectorClick(); });
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemDoubleClicked, this,
                     [this] { tvPaletteSelectorDblClick(); });
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemExpanded, this,
                     [this](QTreeWidgetItem* a_pNode) { tvPaletteSelectorExpanding(a_pNode); });
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemCollapsed, this,
                     [this](QTreeWidgetItem* a_pNode) { tvPaletteSelectorExpanding(a_pNode); });
    // This handler also runs when code moves the current node, which is why loading and clearing
    // the tree block its signals.
    QObject::connect(tvPaletteSelector, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* a_pNode) { tvPaletteSelectorChange(a_pNode); });

    tsName = AddSheet("tsName");
    lNameTitle = AddWizardLabel(tsName, "lNameTitle", "Name", 8, 12, true);
    lNameInstructions = AddWizardLabel(tsName, "lNameInstructions", "Please enter a name for the new blueprint", 7, 36, false);
    eName = new QLineEdit(tsName);
    eName->setObjectName("eName");
    eName->setMaxLength(1023);
    eName->setGeometry(16, 80, 300, 22);
    qdv::forms::SetTag(eName, -1);
    QObject::connect(eName, &QLineEdit::textChanged, this, [this] { eNameChange(); });
    m_loader.Init(tvPaletteSelector, &m_categories);
}

TdlgBlueprintWizard::~TdlgBlueprintWizard()
{
    // Emptying the tree moves its current node, whose handler reaches the derived wizard's step
    // checks: that part of the wizard is gone by now, so the tree is silent while it empties.
    const QSignalBlocker l_silent(tvPaletteSelector);
    m_loader.Clear();
}

// With signals blocked, tvPaletteSelectorChange does not run. The node is therefore selected
// explicitly here, and the Next button is not refreshed by this method.
void TdlgBlueprintWizard::LoadPaletteTree()
{
    const QSignalBlocker l_block(tvPaletteSelector);
    m_loader.LoadPalette(GetPaletteKind(), false);
    m_loader.PruneAndSort();
    if (QTreeWidgetItem* l_pNode = m_loader.FindCategoryNode(m_nInitialCategory)) {
        tvPaletteSelector->scrollToItem(l_pNode);
        tvPaletteSelector->setCurrentItem(l_pNode);
        l_pNode->setSelected(true);
    } else {
        // Without a node for the initial category nothing is selected, and CanLeavePalette refuses
        // until the user picks one.
        tvPaletteSelector->setCurrentItem(nullptr);
        tvPaletteSelector->clearSelection();
    }
}

// The wizard's own rows are appended to the shared ones, so with twelve shared rows their tags
// start at 12.
void TdlgBlueprintWizard::LocalizeWith(const std::vector<qdv::forms::LocalizeRow>& a_ownRows)
{
    std::vector<qdv::forms::LocalizeRow> l_rows = BlueprintWizardRows();
    l_rows.insert(l_rows.end(), a_ownRows.begin(), a_ownRows.end());
    TdlgWizard::LocalizeForm();
    // Labels whose reference the talk table lacks keep their designed text.
    for (QObject* l_pChild : findChildren<QObject*>()) {
        const int l_nTag = qdv::forms::GetTag(l_pChild);
        // Tags up to 6 belong to the base form and are left alone. A tag set to -1 stays that way,
        // so a later call skips that label too.
        if (l_nTag > 6 && l_nTag < static_cast<int>(l_rows.size()) &&
            (l_rows[static_cast<size_t>(l_nTag)].nCaption < 0 ||
             GetTlkString(l_rows[static_cast<size_t>(l_nTag)].nCaption).IsEmpty())) {
            qdv::forms::SetTag(l_pChild, -1);
        }
    }
    LocalizeControls(this, l_rows.data(), static_cast<int>(l_rows.size()));
}

// More than a check: on success it stores the category and replaces the text in eName with a new
// proposal, including text typed earlier.
bool TdlgBlueprintWizard::CanLeavePalette()
{
    const QList<QTreeWidgetItem*> l_selected = tvPaletteSelector->selectedItems();
    QTreeWidgetItem* l_pNode = l_selected.isEmpty() ? nullptr : l_selected.front();
    // A node with children is a group of categories and cannot hold a blueprint itself.
    if (l_pNode == nullptr || l_pNode->childCount() > 0) {
        return false;
    }
    const uint8_t l_nId = m_loader.GetCategoryId(l_pNode);
    if (l_nId == 255) {
        return false;
    }
    PaletteID = l_nId;
    SetNameFromCategory(QStringToTav(l_pNode->text(0)));
    return true;
}

bool TdlgBlueprintWizard::CanLeaveName() const
{
    return !eName->text().isEmpty();
}

void TdlgBlueprintWizard::SetNameFromCategory(const CTavString& a_sCategory)
{
    // Keeps eNameChange from running for text the wizard sets itself.
    const QSignalBlocker l_block(eName);
    CTavString l_sName;
    if (!ProposeName(a_sCategory, ResRef, GetResType(), l_sName)) {
        l_sName = a_sCategory;
    }
    eName->setText(TavToQString(l_sName));
    // An unmodified field tells MakeResRef that the text is still the proposal. Typing by the user
    // sets the flag.
    eName->setModified(false);
}

// Finds a free resource name for the category and shows its ending in the display name. If the
// free name for Weapons is weapons001, the proposal reads Weapons 001.
bool TdlgBlueprintWizard::ProposeName(const CTavString& a_sCategory, CResRef& r_cResRef, uint16_t a_nResType,
                                      CTavString& r_sName)
{
    const CResRef l_cBase = ValidResRefWithoutReservedPrefix(a_sCategory, "blueprint");
    CResRef l_cFree;
    if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(l_cBase, a_nResType, l_cFree) == 0) {
        // Emptied so that MakeResRef cannot take up a proposal from an earlier category.
        r_cResRef = CResRef();
        return false;
    }
    r_cResRef = l_cFree;
    const CTavString l_sText = l_cFree.GetResRefStr();
    // A free name of three characters or fewer has no base before its ending, so 000 is used
    // instead.
    const CTavString l_sSuffix = l_sText.GetLength() > 3 ? l_sText.Right(3) : CTavString("000");
    r_sName = a_sCategory + " " + l_sSuffix;
    return true;
}

// Settles ResRef in three tries: the untouched proposal, the name made from the text, then a free
// variant of that name. ResRef changes only on success, and a failure is reported here.
bool TdlgBlueprintWizard::MakeResRef(uint16_t a_nResType)
{
    // A proposal stays only while nobody took its name meanwhile.
    if (!eName->isModified() && !ResRef.IsEmpty() && g_pTavResMan != nullptr &&
        !g_pTavResMan->Exists(ResRef, a_nResType, nullptr)) {
        return true;
    }
    CResRef l_cName = ValidResRefWithoutReservedPrefix(QStringToTav(eName->text()), "blueprint");
    if (l_cName.IsEmpty() || g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cName, a_nResType, nullptr)) {
        CResRef l_cFree;
        if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(l_cName, a_nResType, l_cFree) == 0) {
            // ResRef is not settled yet, so the message uses the typed text.
            ReportSaveFailure(true);
            return false;
        }
        l_cName = l_cFree;
    }
    ResRef = l_cName;
    return true;
}

void TdlgBlueprintWizard::AssignLocalizedName(CTavLocString& r_lsName) const
{
    const int32_t l_nLanguage = GetTextLanguage();
    // The old string for this language goes first, so the new one replaces it. Other languages are
    // not touched.
    r_lsName.RemoveString(l_nLanguage);
    r_lsName.AddString(l_nLanguage, QStringToTav(eName->text()), 0);
}

void TdlgBlueprintWizard::AssignTag(CTavString& r_sTag) const
{
    r_sTag = MakeValidTag(QStringToTav(eName->text()), 0);
}

void TdlgBlueprintWizard::ReportSaveFailure(bool a_bNoName)
{
    // The warning that the blueprint could not be written names the path it would have had.
    ReportBlueprintSaveFailure(this, a_bNoName ? CResRef(QStringToTav(eName->text())) : ResRef, GetResType(), true);
}

// Needs a settled ResRef. Each failure shows the message itself, so a caller has only the result
// to handle.
bool TdlgBlueprintWizard::SaveToWork(TQDTemplate& r_blueprint)
{
    const CTavString l_sFolder = GetWorkFolderPath();
    const CTavString l_sExtension = g_pTavBase != nullptr ? g_pTavBase->GetResourceExtension(GetResType()) : CTavString();
    if (l_sFolder.IsEmpty() || l_sExtension.IsEmpty()) {
        ReportSaveFailure(false);
        return false;
    }
    // The file name is put in lower case as a whole: Sword001 with extension uti gives
    // sword001.uti.
    const CTavString l_sFile = (ResRef.GetResRefStr() + "." + l_sExtension).LowerCase();
    std::error_code l_error;
    const std::filesystem::path l_path = std::filesystem::path(qdv::path::ToNative(l_sFolder.CStr())) / l_sFile.CStr();
    // An existing file counts as a failure and is not written over. The error code form of exists
    // reports trouble without throwing.
    if (std::filesystem::exists(l_path, l_error) || r_blueprint.Save(CTavString(l_path.string().c_str())) == 0) {
        ReportSaveFailure(false);
        return false;
    }
    // Makes the resource manager read the work folder again, so that it knows the new file.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    return true;
}

void TdlgBlueprintWizard::tvPaletteSelectorClick()
{
    UpdateNextButton();
}

void TdlgBlueprintWizard::tvPaletteSelectorDblClick()
{
    // Refreshed first, because the double click goes on only if the button is enabled for the node
    // now selected.
    UpdateNextButton();
    if (bNext->isEnabled()) {
        NextStep();
    }
}

void TdlgBlueprintWizard::tvPaletteSelectorExpanding(QTreeWidgetItem* a_pNode)
{
    if (a_pNode != nullptr) {
        tvPaletteSelector->setCurrentItem(a_pNode);
    }
    // The next mouse press then skips its own selection in tvPaletteSelectorMouseDown, once.
    IgnoreMouseDown = true;
}

void TdlgBlueprintWizard::tvPaletteSelectorChange(QTreeWidgetItem* a_pNode)
{
    // CanLeavePalette reads the selected items and not the current one, so both must name the same
    // node.
    if (a_pNode != nullptr && !a_pNode->isSelected()) {
        a_pNode->setSelected(true);
    }
    IgnoreMouseDown = true;
    UpdateNextButton();
}

void TdlgBlueprintWizard::tvPaletteSelectorMouseDown(const QPoint& a_point)
{
    if (!IgnoreMouseDown) {
        QTreeWidgetItem* l_pNode = tvPaletteSelector->itemAt(a_point);
        if (l_pNode != nullptr) {
            tvPaletteSelector->setCurrentItem(l_pNode);
        } else {
            // A press on empty space leaves nothing selected.
            tvPaletteSelector->clearSelection();
        }
    }
    // Must come last: setCurrentItem above raises the flag again through tvPaletteSelectorChange.
    IgnoreMouseDown = false;
}

void TdlgBlueprintWizard::tsNameShow()
{
    eName->setFocus();
    // With the whole proposal selected, typing replaces it at once.
    eName->selectAll();
}

// Only looks at the press and passes it on, so the tree still handles it afterwards.
bool TdlgBlueprintWizard::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == tvPaletteSelector->viewport() && a_pEvent->type() == QEvent::MouseButtonPress) {
        tvPaletteSelectorMouseDown(static_cast<QMouseEvent*>(a_pEvent)->position().toPoint());
    }
    return TdlgWizard::eventFilter(a_pWatched, a_pEvent);
}
