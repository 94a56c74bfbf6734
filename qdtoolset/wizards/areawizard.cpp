/*
 * Runs a three-step wizard that asks for a new area's name, tileset and size, then builds a TArea
 * from the answers. The constructor lays out the sheets once, and each show event refills them
 * through InitPages. A size lives in a text edit paired with an up-down; signals and
 * eLengthWidthExit keep the two in step, and the up-down holds the number that counts. CreateArea
 * reads the widgets themselves, so the dialog must still exist when it is called.
 */
#include "qdtoolset/areawizard.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include "qdtoolset/area.h"
#include "qdtoolset/blueprintwizard.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavresman.h"

namespace {

constexpr uint16_t kAreaResType = 2012;
constexpr int32_t kBaseNameRef = 7373;

// These rows follow the base captions, and a control's tag is its index in the joined table. The
// window has tag 7, so with seven base rows it gets 7780, and tag 14, the size title, gets 7783.
// Inserting a row shifts the tags after it.
const qdv::forms::LocalizeRow kAreaWizardRows[] = {
    {7780, -1, -1}, {7781, -1, -1},  {7782, -1, -1}, {154, -1, -1},  {7305, -1, -1}, {-1, -1, -1},
    {-1, 7306, 7306}, {7783, -1, -1}, {7784, -1, -1}, {-1, -1, -1},  {7731, -1, -1}, {7785, -1, -1},
    {7786, -1, -1}, {7787, -1, -1},  {7239, -1, -1}, {7308, -1, -1},
};

// One entry of the size list: pDefault is shown when the string table has no text for nStrRef, and
// nSize serves as both width and height.
struct SizePreset {
    int32_t nStrRef;
    const char* pDefault;
    int nSize;
};
constexpr SizePreset kPresets[] = {{53149, "Tiny (2 x 2)", 2}, {53150, "Small (4 x 4)", 4}, {53151, "Medium (8 x 8)", 8},
                                   {53152, "Large (16 x 16)", 16}};

QString TextOr(int32_t a_nStrRef, const char* a_pDefault)
{
    const CTavString l_sText = GetTlkString(a_nStrRef);
    return l_sText.IsEmpty() ? QString::fromLatin1(a_pDefault) : TavToQString(l_sText);
}

}  // namespace

TdlgAreaWizard::TdlgAreaWizard(QWidget* a_pOwner) : TdlgWizard(a_pOwner)
{
    setObjectName("dlgAreaWizard");
    setWindowTitle("Area Wizard");
    qdv::forms::SetTag(this, 7);
    tsNameAndTileSet = AddSheet("tsNameAndTileSet");
    AddWizardLabel(tsNameAndTileSet, "lTitleNameAndTileset", "Name and Tileset", 8, 12, true);
    AddWizardLabel(tsNameAndTileSet, "lDescriptionNameAndTileSet",
                   "Please enter a name for the new area and select a tileset.", 9, 36, false);
    AddWizardLabel(tsNameAndTileSet, "lName", "Name:", 10, 72, false)->setGeometry(16, 72, 80, 22);
    eName = new QLineEdit(tsNameAndTileSet);
    eName->setObjectName("eName");
    eName->setGeometry(100, 72, 300, 22);
    AddWizardLabel(tsNameAndTileSet, "lTileSet", "Tileset:", 11, 104, false)->setGeometry(16, 104, 80, 22);
    lbTileSets = new QListWidget(tsNameAndTileSet);
    lbTileSets->setObjectName("lbTileSets");
    lbTileSets->setGeometry(100, 104, 300, 190);
    lbTileSets->setSortingEnabled(true);
    qdv::forms::SetTag(lbTileSets, 13);

    tsSize = AddSheet("tsSize");
    AddWizardLabel(tsSize, "lTitleSize", "Area Size", 14, 12, true);
    AddWizardLabel(tsSize, "lDescriptionSize", "Please choose a size for the new area.", 15, 36, false);
    lbSize = new QListWidget(tsSize);
    lbSize->setObjectName("lbSize");
    lbSize->setGeometry(16, 72, 200, 100);
    // Builds one edit and up-down pair and stores both pointers in the members passed by
    // reference. The connected lambdas copy the edit's pointer, because the reference parameters
    // are gone by the time a signal arrives.
    const auto l_size = [this](const char* a_pEdit, const char* a_pUpDown, const char* a_pLabel, const char* a_pText,
                               int a_nTag, int a_nTop, QLineEdit*& r_pEdit, QSpinBox*& r_pUpDown) {
        AddWizardLabel(tsSize, a_pLabel, a_pText, a_nTag, a_nTop, false)->setGeometry(240, a_nTop, 60, 22);
        r_pEdit = new QLineEdit(tsSize);
        r_pEdit->setObjectName(a_pEdit);
        r_pEdit->setGeometry(300, a_nTop, 50, 22);
        r_pEdit->installEventFilter(this);
        QObject::connect(r_pEdit, &QLineEdit::editingFinished, this, [this, l_pThis = r_pEdit] { eLengthWidthExit(l_pThis); });
        r_pUpDown = new QSpinBox(tsSize);
        r_pUpDown->setObjectName(a_pUpDown);
        r_pUpDown->setGeometry(352, a_nTop, 18, 22);
        r_pUpDown->setRange(kMinimumSize, kMaximumSize);
        r_pUpDown->setWrapping(false);
        r_pUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        QLineEdit* l_pEdit = r_pEdit;
        QObject::connect(r_pUpDown, &QSpinBox::valueChanged, l_pEdit,
                         [l_pEdit](int a_nValue) { l_pEdit->setText(QString::number(a_nValue)); });
    };
    l_size("eWidth", "udWidth", "lWidth", "Width", 21, 72, eWidth, udWidth);
    l_size("eHeight", "udHeight", "lHeight", "Height", 22, 104, eHeight, udHeight);

    tsFinish = AddSheet("tsFinish");
    AddWizardLabel(tsFinish, "lTitleFinish", "Finish", 17, 12, true);
    AddWizardLabel(tsFinish, "lDescriptionFinish",
                   "This area is now ready to be created. Click Finish to add the area to your module.", 18, 36, false);
    xbLaunchAreaDialog = new QCheckBox(QStringLiteral("Launch Area Properties Dialog"), tsFinish);
    xbLaunchAreaDialog->setObjectName("xbLaunchAreaDialog");
    xbLaunchAreaDialog->setGeometry(16, 90, 400, 22);
    qdv::forms::SetTag(xbLaunchAreaDialog, 19);
    xbOpenNewArea = new QCheckBox(QStringLiteral("Open Area in the Area Viewer"), tsFinish);
    xbOpenNewArea->setObjectName("xbOpenNewArea");
    xbOpenNewArea->setGeometry(16, 118, 400, 22);
    xbOpenNewArea->setChecked(true);
    qdv::forms::SetTag(xbOpenNewArea, 20);

    m_pNameEdit = std::make_unique<TQDTLocEdit>();
    m_pNameEdit->m_nLanguage = GetTextLanguage();
    LocalizeForm();
    SetStepCount(3);
    m_pNameEdit->AttachEdit(eName);
    QObject::connect(eName, &QLineEdit::textChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(lbTileSets, &QListWidget::itemClicked, this, [this] { UpdateNextButton(); });
    QObject::connect(lbTileSets, &QListWidget::itemSelectionChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(lbTileSets, &QListWidget::itemDoubleClicked, this, [this] { NextStep(); });
    QObject::connect(lbSize, &QListWidget::itemClicked, this, [this] { lbSizeClick(); });
    QObject::connect(lbSize, &QListWidget::itemDoubleClicked, this, [this] { NextStep(); });
}

TdlgAreaWizard::~TdlgAreaWizard() = default;

void TdlgAreaWizard::LocalizeForm()
{
    std::vector<qdv::forms::LocalizeRow> l_rows(std::begin(kBaseCaptions), std::end(kBaseCaptions));
    l_rows.insert(l_rows.end(), std::begin(kAreaWizardRows), std::end(kAreaWizardRows));
    TdlgWizard::LocalizeForm();
    // Controls whose string is missing get tag -1, which matches no row, before LocalizeControls
    // runs, so that they keep the English text from the constructor. Tags up to 6 are passed over
    // because they belong to the base captions.
    for (QObject* l_pChild : findChildren<QObject*>()) {
        const int l_nTag = qdv::forms::GetTag(l_pChild);
        if (l_nTag > 6 && l_nTag < static_cast<int>(l_rows.size()) && l_rows[static_cast<size_t>(l_nTag)].nCaption >= 0 &&
            GetTlkString(l_rows[static_cast<size_t>(l_nTag)].nCaption).IsEmpty()) {
            qdv::forms::SetTag(l_pChild, -1);
        }
    }
    // findChildren does not return the dialog itself, so its title is saved here and put back when
    // string 7780 is empty.
    const QString l_sTitle = windowTitle();
    LocalizeControls(this, l_rows.data(), static_cast<int>(l_rows.size()));
    if (GetTlkString(7780).IsEmpty()) {
        setWindowTitle(l_sTitle);
    }
}

void TdlgAreaWizard::DefineSteps()
{
    // The first callback focuses the name with its text selected, so typing replaces the proposed
    // name. The last one demands a name and a tileset; the size step has no such test, because
    // CreateArea settles whatever the edits hold.
    DefineStep(0, tsNameAndTileSet, [this] {
        eName->setFocus();
        eName->selectAll();
        return true;
    }, [] { return true; }, {}, [this] { return CanLeaveNameAndTileset(); });
    DefineStep(1, tsSize, {}, [] { return true; }, {}, [] { return true; });
    DefineStep(2, tsFinish, {}, [this] { return TakeFinishOptions(); }, {}, [] { return true; }, [] { return true; });
}

void TdlgAreaWizard::showEvent(QShowEvent* a_pEvent)
{
    InitPages();
    TdlgWizard::showEvent(a_pEvent);
}

void TdlgAreaWizard::InitPages()
{
    const CTavString l_sBase = GetTlkString(kBaseNameRef);
    QString l_sName = TavToQString(l_sBase);
    if (m_pExistingNames != nullptr) {
        // Proposes the first free numbered name, ignoring case: with a base of "Area" and "area
        // 001" already in use, the second pass yields "Area 002". When all 999 are taken, or no
        // list of names was given, the bare base string stays.
        for (int i = 1; i <= 999; ++i) {
            const QString l_sCandidate = QString::asprintf("%s %03d", l_sBase.CStr(), i);
            if (!m_pExistingNames->contains(l_sCandidate, Qt::CaseInsensitive)) {
                l_sName = TavToQString(QStringToTav(l_sCandidate));
                break;
            }
        }
    }
    eName->setText(l_sName);
    QStringList l_names;
    m_tileSetResRefs.clear();
    ListTileSets(&l_names, &m_tileSetResRefs, true);
    // The list keeps its items sorted; each item carries the index of its resource name.
    lbTileSets->clear();
    for (int i = 0; i < l_names.size(); ++i) {
        // QDTEMP is left out of the list but keeps its place in m_tileSetResRefs. If it sits at
        // index 3, the next item still carries 4, so the stored index stays right.
        if (m_tileSetResRefs.value(i).compare(QLatin1String("QDTEMP"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        auto* l_pItem = new QListWidgetItem(l_names[i]);
        l_pItem->setData(Qt::UserRole, i);
        lbTileSets->addItem(l_pItem);
    }
    udWidth->setValue(8);
    udHeight->setValue(8);
    // setValue emits nothing when the up-down already holds 8, so the edits are written directly
    // to replace any text left from an earlier showing.
    eWidth->setText(QStringLiteral("8"));
    eHeight->setText(QStringLiteral("8"));
    lbSize->clear();
    for (const SizePreset& l_preset : kPresets) {
        lbSize->addItem(TextOr(l_preset.nStrRef, l_preset.pDefault));
    }
    // Row 2 is the 8 by 8 preset and has to agree with the values set above, because selecting a
    // row in code does not emit itemClicked and so does not run lbSizeClick.
    lbSize->setCurrentRow(2);
    UpdateNextButton();
}

bool TdlgAreaWizard::CanLeaveNameAndTileset() const
{
    return !eName->text().isEmpty() && !lbTileSets->selectedItems().isEmpty();
}

void TdlgAreaWizard::lbSizeClick()
{
    // The list is unsorted, so its row is also the index into kPresets; row 3 gives 16 for both
    // sides. A current row of -1 changes no size.
    const int l_nRow = lbSize->currentRow();
    if (l_nRow >= 0 && l_nRow < static_cast<int>(std::size(kPresets))) {
        udWidth->setValue(kPresets[l_nRow].nSize);
        udHeight->setValue(kPresets[l_nRow].nSize);
        eWidth->setText(QString::number(kPresets[l_nRow].nSize));
        eHeight->setText(QString::number(kPresets[l_nRow].nSize));
    }
    UpdateNextButton();
}

void TdlgAreaWizard::eLengthWidthEnter(QObject* a_pSender)
{
    RememberEditValue(m_remembered, a_pSender);
}

void TdlgAreaWizard::eLengthWidthExit(QObject* a_pSender)
{
    // An unreadable text brings back the number the up-down holds, whether or not the edit was
    // entered through the focus.
    m_remembered.m_nInt = (a_pSender == eWidth ? udWidth : udHeight)->value();
    const int32_t l_nValue = ClampNumericEdit(m_remembered, a_pSender, kMinimumSize, kMaximumSize);
    QSpinBox* l_pUpDown = a_pSender == eWidth ? udWidth : udHeight;
    // Without the blocker, valueChanged would write the number into the edit a second time.
    const QSignalBlocker l_block(l_pUpDown);
    l_pUpDown->setValue(l_nValue);
}

bool TdlgAreaWizard::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    // Leaving an edit can reach eLengthWidthExit twice, by FocusOut and by editingFinished; the
    // second pass finds the number already settled. editingFinished also covers the Enter key,
    // which need not move the focus. The events are only watched, not consumed.
    if (a_pWatched == eWidth || a_pWatched == eHeight) {
        if (a_pEvent->type() == QEvent::FocusIn) {
            eLengthWidthEnter(a_pWatched);
        } else if (a_pEvent->type() == QEvent::FocusOut) {
            eLengthWidthExit(a_pWatched);
        }
    }
    return TdlgWizard::eventFilter(a_pWatched, a_pEvent);
}

bool TdlgAreaWizard::TakeFinishOptions()
{
    m_bLaunchAreaDialog = xbLaunchAreaDialog->isChecked();
    m_bOpenNewArea = xbOpenNewArea->isChecked();
    SetModalResultOk();
    return true;
}

// Fills three outputs from the wizard's answers. They are cleared first, so without a selected
// tileset the caller gets a null area and two empty strings; otherwise the caller owns the new
// area.
void TdlgAreaWizard::CreateArea(std::unique_ptr<TArea>& r_pArea, CTavString& r_sName, CTavString& r_sTileSet)
{
    r_pArea.reset();
    r_sName = CTavString();
    r_sTileSet = CTavString();
    const QList<QListWidgetItem*> l_selected = lbTileSets->selectedItems();
    if (l_selected.isEmpty()) {
        return;
    }
    // An edit still focused has not been clamped yet.
    eLengthWidthExit(eWidth);
    eLengthWidthExit(eHeight);
    r_pArea = std::make_unique<TArea>(nullptr, udWidth->value(), udHeight->value(), nullptr);
    r_pArea->ModSpotCheck = 0;
    r_pArea->ModListenCheck = 0;
    const CTavString l_sName = m_pNameEdit->GetText();
    CResRef l_cResRef = MakeValidResRef(l_sName, 0, CTavString("area"));
    // A resource name already in use is swapped for a free one when GetNewResRef returns nonzero.
    // Without a resource manager the check is skipped and the derived name is used as it is.
    if (g_pTavResMan != nullptr && g_pTavResMan->Exists(l_cResRef, kAreaResType, nullptr)) {
        CResRef l_cFree;
        if (g_pTavResMan->GetNewResRef(l_cResRef, kAreaResType, l_cFree) != 0) {
            l_cResRef = l_cFree;
        }
    }
    r_pArea->ResRef = l_cResRef;
    r_pArea->Tag = MakeValidTag(l_sName, 0);
    // When the name yields an empty tag, the resource name takes its place, so this has to follow
    // the collision check that settles it.
    if (r_pArea->Tag.IsEmpty()) {
        r_pArea->Tag = l_cResRef.GetResRefStr();
    }
    r_pArea->Name = m_pNameEdit->LocString();
    r_sName = l_sName;
    r_sTileSet = QStringToTav(m_tileSetResRefs.value(l_selected.front()->data(Qt::UserRole).toInt()));
}
