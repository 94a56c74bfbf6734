/*
 * Lets the user pick a portrait by narrowing the rule table to a list of thumbnails. Callers set
 * presets and a current portrait, then ShowModal runs the dialog; each show event copies the
 * presets into the working filters and builds the list. A click on a radio button, box or combo
 * changes one filter and calls RebuildPortraitList, which reads the filter members and also
 * whether the boxes are enabled, so controls must be updated before it runs. Selecting a thumbnail
 * sets the base name and id together and enables OK. While m_bShowing is set, changes made by the
 * code itself are not taken for the user's.
 */
#include "qdtoolset/portraitdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cctype>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/help.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/restga.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace portraitdialog_cpp {

// A portrait is listed only when its small image has exactly this width.
constexpr int kThumbWidth = 32;
constexpr int kThumbHeight = 50;
// Race constants are compared with the Race column and with the racialtypes row numbers stored in
// cbRace.
constexpr int32_t kRaceHalfElf = 4;
constexpr int32_t kRaceElf = 1;
constexpr int32_t kRaceHuman = 6;
// Equal to kRaceHuman but used as a limit: a preset race above it changes the gender filter in
// FormShow.
constexpr int32_t kLastPlayerRace = 6;
constexpr int32_t kGenderOther = 4;

// Rows by Tag.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},      {7442, -1, -1},   {-1, 7593, 7593}, {5579, -1, -1},  {7589, -1, 7597}, {63818, -1, 63819},
    {7590, -1, 7599},  {148, -1, 7594},  {-1, 7600, 7600}, {150, -1, 7595}, {-1, 7601, 7601}, {7210, -1, 7596},
    {-1, 7602, 7602},  {5197, 7205, 7206}, {67, 7207, 7208},
};

// Sets tag and object name and returns the control, so it can wrap a new expression. The tag is
// the control's row in kCaptions: xbRace has tag 7 and takes row 7. Adding or moving a row means
// changing the tags too; controls without a caption row use -1.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// False means that the cell gave no number; the list then leaves the row out instead of filtering
// on a default.
bool ReadInt(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// Empty when the table did not load or the row gives no name, so callers need only test for an
// empty string.
CTavString BaseResRef(const C2DA* a_pTable, int32_t a_nRow)
{
    CTavString l_sBase;
    if (a_pTable != nullptr && a_pTable->m_bLoaded) {
        a_pTable->GetCTavStringEntry(a_nRow, CTavString("BaseResRef"), l_sBase);
    }
    return l_sBase;
}

bool StartsWithPlayerRace(const CTavString& a_sBase)
{
    static const char* const kPrefixes[] = {"dw_", "el_", "gn_", "ha_", "hu_", "or_"};
    const std::string l_sBase(a_sBase.CStr());
    for (const char* l_pPrefix : kPrefixes) {
        // The length is tested first, which keeps the three index reads in range. Letters match in
        // either case: "Hu_x" passes as "hu_", while "human" fails on its third character.
        if (l_sBase.size() >= 3 && std::tolower(static_cast<unsigned char>(l_sBase[0])) == l_pPrefix[0] &&
            std::tolower(static_cast<unsigned char>(l_sBase[1])) == l_pPrefix[1] && l_sBase[2] == '_') {
            return true;
        }
    }
    return false;
}

}  // namespace portraitdialog_cpp

// Builds the name and confirms that the picture exists, so an empty result tells callers to try
// another size or skip the row.
CTavString MakePortraitResRef(const CTavString& a_sBaseResRef, char a_cSize)
{
    const char l_cSize = static_cast<char>(std::tolower(static_cast<unsigned char>(a_cSize)));
    if (l_cSize != 'h' && l_cSize != 'l' && l_cSize != 'm' && l_cSize != 's' && l_cSize != 't') {
        return CTavString();
    }
    const std::string l_sName = std::string("po_") + a_sBaseResRef.CStr() + l_cSize;
    // Resource names hold at most 16 characters. The prefix and the size letter take 4, so a base
    // name of 12 still fits and one of 13 is refused before a CResRef is made from it.
    if (l_sName.size() > 16 || g_pTavResMan == nullptr ||
        !g_pTavResMan->Exists(CResRef(l_sName.c_str()), TAV_RESTYPE_TGA, nullptr)) {
        return CTavString();
    }
    return CTavString(l_sName.c_str());
}

using namespace portraitdialog_cpp;

// The order matters: localizing and filling the filter lists both work on controls that
// BuildControls creates.
TdlgPortrait::TdlgPortrait(QWidget* a_pOwner) : QDialog(a_pOwner), m_pPortraits(std::make_unique<C2DA>(CResRef("portraits")))
{
    BuildControls();
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    // The result is not checked here. The functions that read the table test m_bLoaded, so a
    // failed load gives an empty list.
    m_pPortraits->Load2DArray();
    FillFilterLists();
}

// Defined here because the header only declares C2DA, and unique_ptr needs the complete type to
// delete it.
TdlgPortrait::~TdlgPortrait() = default;

void TdlgPortrait::BuildControls()
{
    Tagged(this, 1, "dlgPortrait");
    setWindowTitle(QStringLiteral("Select Portrait"));
    auto* l_pLayout = new QHBoxLayout(this);
    pPortrait = Tagged(new QWidget(this), -1, "pPortrait");
    pPortrait->setFixedSize(256, 400);
    // The label is a child of the fixed panel with no layout, so ShowLargePortrait can place it by
    // geometry; scaled contents stretch the picture to that rectangle.
    imgPortrait = Tagged(new QLabel(pPortrait), -1, "imgPortrait");
    imgPortrait->setScaledContents(true);
    imgPortrait->setGeometry(0, 0, 256, 400);
    auto* l_pRight = new QVBoxLayout();
    lvPortraits = Tagged(new QListWidget(this), 2, "lvPortraits");
    lvPortraits->setViewMode(QListView::IconMode);
    lvPortraits->setIconSize(QSize(kThumbWidth, kThumbHeight));
    lvPortraits->setResizeMode(QListView::Adjust);
    bgFilters = Tagged(new QGroupBox(QStringLiteral("Filters"), this), 3, "bgFilters");
    auto* l_pFilters = new QGridLayout(bgFilters);
    rbCreature = Tagged(new QRadioButton(QStringLiteral("Characters and Creatures"), bgFilters), 4, "rbCreature");
    rbPlotCharacters = Tagged(new QRadioButton(QStringLiteral("Plot Characters"), bgFilters), 5, "rbPlotCharacters");
    rbInanimate = Tagged(new QRadioButton(QStringLiteral("Placeable Objects and Doors"), bgFilters), 6, "rbInanimate");
    xbRace = Tagged(new QCheckBox(QStringLiteral("Race:"), bgFilters), 7, "xbRace");
    cbRace = Tagged(new QComboBox(bgFilters), 8, "cbRace");
    xbGender = Tagged(new QCheckBox(QStringLiteral("Gender:"), bgFilters), 9, "xbGender");
    cbGender = Tagged(new QComboBox(bgFilters), 10, "cbGender");
    xbInanimateCategory = Tagged(new QCheckBox(QStringLiteral("Category"), bgFilters), 11, "xbInanimateCategory");
    cbInanimateCategory = Tagged(new QComboBox(bgFilters), 12, "cbInanimateCategory");
    l_pFilters->addWidget(rbCreature, 0, 0, 1, 2);
    l_pFilters->addWidget(rbPlotCharacters, 1, 0, 1, 2);
    l_pFilters->addWidget(rbInanimate, 2, 0, 1, 2);
    l_pFilters->addWidget(xbRace, 3, 0);
    l_pFilters->addWidget(cbRace, 3, 1);
    l_pFilters->addWidget(xbGender, 4, 0);
    l_pFilters->addWidget(cbGender, 4, 1);
    l_pFilters->addWidget(xbInanimateCategory, 5, 0);
    l_pFilters->addWidget(cbInanimateCategory, 5, 1);
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 13, "bOK");
    bOK->setDefault(true);
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 14, "bCancel");
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pRight->addWidget(lvPortraits, 1);
    l_pRight->addWidget(bgFilters);
    l_pRight->addLayout(l_pButtons);
    l_pLayout->addWidget(pPortrait);
    l_pLayout->addLayout(l_pRight, 1);

    connect(bOK, &QPushButton::clicked, this, [this] {
        // Set before accept(), because ShowModal answers from m_nResult and not from Qt's dialog
        // code.
        m_nResult = 1;
        accept();
    });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        m_nResult = 2;
        reject();
    });
    // Selection, not the current item: the list makes its first item current when it takes focus.
    lvPortraits->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(lvPortraits, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> l_selected = lvPortraits->selectedItems();
        if (!l_selected.isEmpty()) {
            lvPortraitsSelectItem(l_selected.front());
        }
    });
    // A double click on a selected thumbnail counts as OK.
    connect(lvPortraits, &QListWidget::itemDoubleClicked, this, [this] {
        if (!lvPortraits->selectedItems().isEmpty()) {
            m_nResult = 1;
            accept();
        }
    });
    // The buttons and boxes use clicked, which Qt does not emit for setChecked, so FormShow can
    // preset them without starting a rebuild.
    connect(rbCreature, &QRadioButton::clicked, this, [this] { rbCreatureClick(); });
    connect(rbPlotCharacters, &QRadioButton::clicked, this, [this] { rbPlotCharactersClick(); });
    connect(rbInanimate, &QRadioButton::clicked, this, [this] { rbInanimateClick(); });
    connect(xbRace, &QCheckBox::clicked, this, [this] { xbRaceClick(); });
    connect(xbGender, &QCheckBox::clicked, this, [this] { xbGenderClick(); });
    connect(xbInanimateCategory, &QCheckBox::clicked, this, [this] { xbInanimateCategoryClick(); });
    // currentIndexChanged is also emitted when code changes the index, so the three combos need
    // the m_bShowing guard.
    connect(cbRace, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing) {
            cbRaceChange();
        }
    });
    connect(cbGender, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing) {
            cbGenderChange();
        }
    });
    connect(cbInanimateCategory, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing) {
            cbInanimateCategoryChange();
        }
    });
}

void TdlgPortrait::FillFilterLists()
{
    // The first item added to an empty combo becomes current and emits a change; the guard keeps
    // that from rebuilding the portrait list.
    m_bShowing = true;
    C2DA l_gender(CResRef("gender"));
    if (l_gender.Load2DArray()) {
        for (int32_t l_nRow = 0; l_nRow < l_gender.m_nNumRows; ++l_nRow) {
            int32_t l_nName = -1;
            l_gender.GetINTEntry(l_nRow, CTavString("NAME"), l_nName);
            // Each gender row adds an item, even without a readable name, so an item's position
            // equals its row number. cbGenderChange relies on this.
            cbGender->addItem(TavToQString(GetTlkString(l_nName)));
        }
    }
    C2DA l_races(CResRef("racialtypes"));
    if (l_races.Load2DArray()) {
        for (int32_t l_nRow = 0; l_nRow < l_races.m_nNumRows; ++l_nRow) {
            int32_t l_nName = 0;
            if (l_races.GetINTEntry(l_nRow, CTavString("Name"), l_nName) && l_nName != 0 && l_nName != -1) {
                // Rows without a name are skipped, so position and row can differ, and the row is
                // stored with the item. If row 2 had no name, row 3 would sit at position 2 and
                // still carry 3.
                cbRace->addItem(TavToQString(GetTlkString(l_nName)), l_nRow);
            }
        }
    }
    C2DA l_categories(CResRef("placeabletypes"));
    if (l_categories.Load2DArray()) {
        for (int32_t l_nRow = 0; l_nRow < l_categories.m_nNumRows; ++l_nRow) {
            int32_t l_nName = 0;
            if (l_categories.GetINTEntry(l_nRow, CTavString("StrRef"), l_nName)) {
                cbInanimateCategory->addItem(TavToQString(GetTlkString(l_nName)));
            }
        }
    }
    // Filling made the first items current; -1 puts the combos back to no choice.
    cbGender->setCurrentIndex(-1);
    cbRace->setCurrentIndex(-1);
    cbInanimateCategory->setCurrentIndex(-1);
    m_bShowing = false;
}

// The id is kept even when its row gives no base name; the dialog then opens as if no portrait
// were chosen.
void TdlgPortrait::SetPortraitId(uint16_t a_nId)
{
    m_sBaseResRef = BaseResRef(m_pPortraits.get(), a_nId);
    m_nPortraitId = a_nId;
}

void TdlgPortrait::SetPortraitResRef(const CTavString& a_sResRef)
{
    const std::string l_sName(a_sResRef.CStr());
    // Three characters are dropped without comparing them to the prefix: "po_hu_x" gives "hu_x". A
    // name of three characters or fewer gives an empty base.
    m_sBaseResRef = CTavString(l_sName.size() > 3 ? l_sName.substr(3).c_str() : "");
}

void TdlgPortrait::SetCreatureMode(bool a_bCreatures)
{
    m_bCreatures = a_bCreatures;
    EnableFilters(a_bCreatures);
}

// The name carries no size letter, so it is not itself the name of a picture. With no portrait
// chosen it is just "po_".
CTavString TdlgPortrait::GetPortraitResRef() const
{
    return CTavString((std::string("po_") + m_sBaseResRef.CStr()).c_str());
}

int TdlgPortrait::ShowModal()
{
    // Reset on each run, so closing the window or pressing Escape, which bypass both button
    // handlers, counts as Cancel and not as the previous answer.
    m_nResult = 2;
    qdv::forms::CPrompter::Current().RunDialog(this);
    return m_nResult;
}

void TdlgPortrait::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    // Runs on each show event, so presets set between two showings take effect.
    FormShow();
}

// Turns the callers' presets into the working filters and brings the controls into line with them,
// then builds the list once.
void TdlgPortrait::FormShow()
{
    RecreateHelpWindow();
    m_bShowing = true;
    m_bGenderFilter = GenderFilter != -1;
    xbGender->setChecked(m_bGenderFilter);
    m_bRaceFilter = RaceFilter != -1;
    xbRace->setChecked(m_bRaceFilter);
    // The races past the players' own (the trigger sheet's preset) take the other gender.
    if (RaceFilter > kLastPlayerRace) {
        GenderFilter = kGenderOther;
    }
    m_bCategoryFilter = CategoryFilter != -1;
    xbInanimateCategory->setChecked(m_bCategoryFilter);
    m_nGender = GenderFilter;
    m_nRace = RaceFilter;
    m_nCategory = CategoryFilter;
    // A preset beyond the list shows no choice; -1 passes the comparison and does the same.
    cbGender->setCurrentIndex(GenderFilter < cbGender->count() ? GenderFilter : -1);
    // findData looks for the stored row number and answers -1 when no item has it, which clears
    // the combo.
    cbRace->setCurrentIndex(cbRace->findData(RaceFilter));
    m_bShowing = false;
    (m_bCreatures ? rbCreature : rbInanimate)->setChecked(true);
    // Checking the radio button by code runs no handler, so the filters are enabled and the list
    // built explicitly. The boxes must already be set, since EnableFilters reads them.
    EnableFilters(m_bCreatures);
    RebuildPortraitList();
    if (!m_sBaseResRef.IsEmpty()) {
        ShowLargePortrait(m_sBaseResRef);
    } else {
        // With no portrait to start from, OK stays off until a thumbnail is selected.
        bOK->setEnabled(false);
    }
}

// Goes through the whole table and lists the rows that pass the filters and have a usable
// thumbnail. The chosen portrait is left alone, so a selection survives a filter that hides it.
void TdlgPortrait::RebuildPortraitList()
{
    // Qt stacks override cursors, so this call must be matched by the restore at the end. Rows are
    // skipped with continue; a return inside the loop would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bShowing = true;
    lvPortraits->clear();
    m_bShowing = false;
    const C2DA& r_table = *m_pPortraits;
    for (int32_t l_nRow = 0; r_table.m_bLoaded && l_nRow < r_table.m_nNumRows; ++l_nRow) {
        if (m_bCreatures) {
            int32_t l_nSex = 0;
            int32_t l_nRace = 0;
            int32_t l_nPlot = 0;
            if (!ReadInt(r_table, l_nRow, "Sex", l_nSex) || !ReadInt(r_table, l_nRow, "Race", l_nRace) ||
                !ReadInt(r_table, l_nRow, "Plot", l_nPlot)) {
                continue;
            }
            // A filter counts only while its box is enabled. Plot mode disables the boxes but
            // leaves them checked, and without the isEnabled test a checked gender would reject
            // the plot rows that mode is meant to show.
            if (m_bGenderFilter && xbGender->isEnabled() && (l_nSex != m_nGender || l_nPlot != 0)) {
                continue;
            }
            if (m_bRaceFilter && xbRace->isEnabled()) {
                // Half-elves look like elves and humans.
                const bool l_bRace = m_nRace == kRaceHalfElf ? (l_nRace == kRaceHuman || l_nRace == kRaceElf)
                                                             : l_nRace == m_nRace;
                if (l_nPlot != 0 || !l_bRace) {
                    continue;
                }
            }
            // Plot portraits and ordinary ones are never listed together; m_bPlot says which group
            // is wanted.
            if ((l_nPlot != 0) != m_bPlot) {
                continue;
            }
        } else {
            int32_t l_nType = 0;
            if (!ReadInt(r_table, l_nRow, "InanimateType", l_nType)) {
                continue;
            }
            if (m_bCategoryFilter && l_nType != m_nCategory) {
                continue;
            }
        }
        const CTavString l_sBase = BaseResRef(m_pPortraits.get(), l_nRow);
        const CTavString l_sThumb = MakePortraitResRef(l_sBase, 's');
        // A row without a small image is left out, so positions in the list do not match table
        // rows.
        if (l_sThumb.IsEmpty()) {
            continue;
        }
        {
            // The width is read from the picture itself, before the 32 by 50 image is requested.
            // The block ends the reader's life before LoadTgaBitmap is given the same name.
            TQDTGARes l_tga(l_sThumb);
            if (l_tga.GetWidth() != kThumbWidth) {
                continue;
            }
        }
        const QImage l_image = LoadTgaBitmap(kThumbWidth, kThumbHeight, l_sThumb);
        auto* l_pItem = new QListWidgetItem(QIcon(QPixmap::fromImage(l_image)), TavToQString(l_sBase));
        // The table row is the portrait id, and lvPortraitsSelectItem reads it back from here.
        l_pItem->setData(Qt::UserRole, l_nRow);
        m_bShowing = true;
        lvPortraits->addItem(l_pItem);
        m_bShowing = false;
    }
    QApplication::restoreOverrideCursor();
}

// Tries the sizes from large to small and stops at the first that exists; each condition also
// stores the name that is loaded below. When none exists, the label is left as it is.
void TdlgPortrait::ShowLargePortrait(const CTavString& a_sBaseResRef)
{
    CTavString l_sName;
    QRect l_place;
    if (StartsWithPlayerRace(a_sBaseResRef) && !(l_sName = MakePortraitResRef(a_sBaseResRef, 'h')).IsEmpty()) {
        l_place = QRect(0, 0, 256, 400);
    } else if (!(l_sName = MakePortraitResRef(a_sBaseResRef, 'l')).IsEmpty()) {
        // The smaller pictures are centred in the 256 by 400 panel: (256 - 128) / 2 = 64 and (400
        // - 200) / 2 = 100, and for the medium size 96 and 150.
        l_place = QRect(64, 100, 128, 200);
    } else if (!(l_sName = MakePortraitResRef(a_sBaseResRef, 'm')).IsEmpty()) {
        l_place = QRect(96, 150, 64, 100);
    } else {
        return;
    }
    imgPortrait->setGeometry(l_place);
    imgPortrait->setPixmap(QPixmap::fromImage(LoadTgaBitmap(0, 0, l_sName)));
}

// A combo is usable only when its group fits the mode and its box is checked, so call this after
// changing the boxes.
void TdlgPortrait::EnableFilters(bool a_bCreatures)
{
    xbRace->setEnabled(a_bCreatures);
    cbRace->setEnabled(a_bCreatures && xbRace->isChecked());
    xbGender->setEnabled(a_bCreatures);
    cbGender->setEnabled(a_bCreatures && xbGender->isChecked());
    xbInanimateCategory->setEnabled(!a_bCreatures);
    cbInanimateCategory->setEnabled(!a_bCreatures && xbInanimateCategory->isChecked());
}

// The boxes keep their check marks, so EnableFilters can bring the earlier filters back when plot
// mode ends.
void TdlgPortrait::DisableFilters()
{
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{xbRace, cbRace, xbGender, cbGender, xbInanimateCategory,
                                                               cbInanimateCategory}) {
        l_pControl->setEnabled(false);
    }
}

void TdlgPortrait::lvPortraitsSelectItem(QListWidgetItem* a_pItem)
{
    if (m_bShowing || a_pItem == nullptr) {
        return;
    }
    // The item's caption is also the base name, so changing the text shown in the list would
    // change the portrait that is chosen.
    m_sBaseResRef = QStringToTav(a_pItem->text());
    m_nPortraitId = static_cast<uint16_t>(a_pItem->data(Qt::UserRole).toInt());
    ShowLargePortrait(m_sBaseResRef);
    bOK->setEnabled(true);
}

void TdlgPortrait::rbCreatureClick()
{
    m_bPlot = false;
    m_bCreatures = true;
    // Enabled before the rebuild, which ignores the race and gender filters while their boxes are
    // disabled.
    EnableFilters(true);
    RebuildPortraitList();
}

void TdlgPortrait::rbPlotCharactersClick()
{
    m_bPlot = true;
    // Plot characters come from the creature branch of the rebuild, which is the one that looks at
    // m_bPlot.
    m_bCreatures = true;
    DisableFilters();
    RebuildPortraitList();
}

void TdlgPortrait::rbInanimateClick()
{
    m_bPlot = false;
    m_bCreatures = false;
    EnableFilters(false);
    RebuildPortraitList();
}

// The combo follows the box on each click, but the list is rebuilt only when the filter really
// changes, since a rebuild loads the thumbnails again.
void TdlgPortrait::xbRaceClick()
{
    cbRace->setEnabled(xbRace->isChecked());
    if (xbRace->isChecked() != m_bRaceFilter) {
        m_bRaceFilter = xbRace->isChecked();
        RebuildPortraitList();
    }
}

void TdlgPortrait::xbGenderClick()
{
    cbGender->setEnabled(xbGender->isChecked());
    if (xbGender->isChecked() != m_bGenderFilter) {
        m_bGenderFilter = xbGender->isChecked();
        RebuildPortraitList();
    }
}

void TdlgPortrait::xbInanimateCategoryClick()
{
    cbInanimateCategory->setEnabled(xbInanimateCategory->isChecked());
    if (xbInanimateCategory->isChecked() != m_bCategoryFilter) {
        m_bCategoryFilter = xbInanimateCategory->isChecked();
        RebuildPortraitList();
    }
}

void TdlgPortrait::cbRaceChange()
{
    // Without a current item, currentData() is invalid and toInt() gives 0, which would pass for
    // the race in row 0.
    if (cbRace->currentIndex() < 0) {
        return;
    }
    const int32_t l_nRace = cbRace->currentData().toInt();
    if (l_nRace != m_nRace) {
        m_nRace = l_nRace;
        RebuildPortraitList();
    }
}

void TdlgPortrait::cbGenderChange()
{
    // The position can serve as the gender row because FillFilterLists adds one item for each row.
    const int32_t l_nGender = cbGender->currentIndex();
    if (l_nGender != m_nGender) {
        m_nGender = l_nGender;
        RebuildPortraitList();
    }
}

void TdlgPortrait::cbInanimateCategoryChange()
{
    const int32_t l_nCategory = cbInanimateCategory->currentIndex();
    // Selecting the category already in use changes nothing and skips the rebuild.
    if (l_nCategory != m_nCategory) {
        m_nCategory = l_nCategory;
        RebuildPortraitList();
    }
}
