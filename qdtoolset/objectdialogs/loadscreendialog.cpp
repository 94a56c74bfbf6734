/*
 * Lets the user pick a row of the "loadscreens" table from a list of thumbnails with a large
 * preview, or choose a random screen, which is reported as row 0. A caller sets mode, tile set
 * filter and starting row, runs ShowModal, then reads the choice through GetSelection. The first
 * show loads the table and builds the list; after that, filter changes rebuild the list and item
 * changes repaint the preview. The chosen row lives in m_nCurrentRow, apart from the list, so it
 * survives rebuilding and the random check box.
 */
#include "qdtoolset/loadscreendialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/help.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace loadscreendialog_cpp {

constexpr int32_t kStrRefRandomTransition = 66712;
constexpr int32_t kStrRefRandomArea = 66480;
constexpr int32_t kStrRefRandomName = 63795;
// Label and preview image share this size, so the picture is shown unscaled.
constexpr int kPreviewWidth = 800;
constexpr int kPreviewHeight = 256;
constexpr uint16_t kTgaType = 3;

// Row 8 holds the same 66480 as kStrRefRandomArea and xbRandom carries tag 8: keep the rows in
// step with the tags given in the constructor.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},   {7166, -1, -1}, {5197, 7205, 7206}, {67, 7207, 7208},   {5579, -1, -1},
    {7305, -1, 7599}, {7210, -1, 7596}, {-1, -1, 7600}, {66480, -1, -1},
};

template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// The row's name: its "StrRef" text when the cell holds a number, else its "Label"; false when
// it has neither.
bool RowName(const C2DA& a_table, int32_t a_nRow, CTavString& r_sName)
{
    int32_t l_nStrRef = 0;
    if (a_table.GetINTEntry(a_nRow, CTavString("StrRef"), l_nStrRef) != 0) {
        r_sName = GetTlkString(l_nStrRef);
        return true;
    }
    return a_table.GetCTavStringEntry(a_nRow, CTavString("Label"), r_sName) != 0;
}

}  // namespace loadscreendialog_cpp

// Usable without a dialog, at the cost of loading the table on each call. Row 0 means random only
// for a transition; otherwise its name is read from the table like that of other rows. A row with
// no name gives whatever RowName leaves in the initially empty string.
CTavString GetLoadScreenName(int32_t a_nRow, bool a_bTransition)
{
    using namespace loadscreendialog_cpp;
    if (a_bTransition && a_nRow == 0) {
        return GetTlkString(kStrRefRandomName);
    }
    C2DA l_table(CResRef("loadscreens"));
    l_table.Load2DArray();
    CTavString l_sName;
    RowName(l_table, a_nRow, l_sName);
    return l_sName;
}

TdlgLoadScreen::TdlgLoadScreen(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    using namespace loadscreendialog_cpp;
    qdv::forms::SetTag(this, 1);
    setObjectName(QStringLiteral("dlgLoadScreen"));
    setWindowTitle(QStringLiteral("Select Load Screen"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    imgLoadScreen = new QLabel(this);
    imgLoadScreen->setObjectName(QStringLiteral("imgLoadScreen"));
    imgLoadScreen->setFixedSize(kPreviewWidth, kPreviewHeight);
    imgLoadScreen->setStyleSheet(QStringLiteral("background: black"));
    l_pLayout->addWidget(imgLoadScreen);
    auto* l_pMiddle = new QHBoxLayout();
    lvLoadScreens = Tagged(new QListWidget(this), 7, "lvLoadScreens");
    lvLoadScreens->setViewMode(QListView::IconMode);
    lvLoadScreens->setIconSize(QSize(kThumbnailWidth, 64));
    l_pMiddle->addWidget(lvLoadScreens, 1);
    auto* l_pRight = new QVBoxLayout();
    gbFilters = Tagged(new QGroupBox(QStringLiteral("Filters"), this), 4, "gbFilters");
    auto* l_pFilters = new QVBoxLayout(gbFilters);
    xbFilterTileSet = Tagged(new QCheckBox(QStringLiteral("Filter by Tileset:"), gbFilters), 5, "xbFilterTileSet");
    cbTileSet = Tagged(new QComboBox(gbFilters), 6, "cbTileSet");
    cbTileSet->setEnabled(false);
    l_pFilters->addWidget(xbFilterTileSet);
    l_pFilters->addWidget(cbTileSet);
    l_pRight->addWidget(gbFilters);
    xbRandom = Tagged(new QCheckBox(QStringLiteral("Use Random Loading Screen"), this), 8, "xbRandom");
    l_pRight->addWidget(xbRandom);
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 2, "bOK");
    bOK->setDefault(true);
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 3, "bCancel");
    l_pRight->addStretch();
    l_pRight->addWidget(bOK);
    l_pRight->addWidget(bCancel);
    l_pMiddle->addLayout(l_pRight);
    l_pLayout->addLayout(l_pMiddle);
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));

    // Kept as a member because ShowPreview paints over it in place; the black fill is what shows
    // where no picture has been drawn.
    m_preview = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    m_preview.fill(Qt::black);
    FillTileSets();

    connect(bOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    // clicked is not emitted by setChecked, so SetTileSetFilter can tick this box without a
    // rebuild. xbRandom uses toggled instead, so that changes made from code also reach its
    // handler.
    connect(xbFilterTileSet, &QCheckBox::clicked, this, [this] { xbFilterTileSetClick(); });
    connect(cbTileSet, &QComboBox::currentIndexChanged, this, [this] { cbTileSetChange(); });
    connect(lvLoadScreens, &QListWidget::currentItemChanged, this, [this] { lvLoadScreensSelectItem(); });
    connect(lvLoadScreens, &QListWidget::itemDoubleClicked, this, [this] { lvLoadScreensDblClick(); });
    connect(xbRandom, &QCheckBox::toggled, this, [this] { xbRandomClick(); });
}

TdlgLoadScreen::~TdlgLoadScreen() = default;

// Keeps cbTileSet and m_tileSetResRefs parallel: an index in one is valid in the other. A skipped
// entry must therefore be left out of both; if QDTEMP were entry 2, entry 3 would become index 2
// in each.
void TdlgLoadScreen::FillTileSets()
{
    QStringList l_names;
    QStringList l_resRefs;
    ListTileSets(&l_names, &l_resRefs, true);
    // Adding the first item to an empty combo box makes it current, which would otherwise run
    // cbTileSetChange.
    const QSignalBlocker l_block(cbTileSet);
    cbTileSet->clear();
    m_tileSetResRefs.clear();
    for (int l_n = 0; l_n < l_names.size(); ++l_n) {
        if (l_resRefs[l_n].compare(QStringLiteral("QDTEMP"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        cbTileSet->addItem(l_names[l_n]);
        m_tileSetResRefs.append(l_resRefs[l_n]);
    }
    cbTileSet->setCurrentIndex(-1);
}

void TdlgLoadScreen::SetTransitionMode(bool a_bTransition)
{
    using namespace loadscreendialog_cpp;
    m_bTransition = a_bTransition;
    xbRandom->setText(TavToQString(GetTlkString(a_bTransition ? kStrRefRandomTransition : kStrRefRandomArea)));
}

// Matches without regard to case. An unknown tile set leaves the filter on with nothing chosen.
// The list is not rebuilt here, so call this before the first ShowModal.
void TdlgLoadScreen::SetTileSetFilter(const CTavString& a_sTileSet)
{
    const QString l_sWanted = TavToQString(a_sTileSet).toLower();
    int l_nIndex = -1;
    for (int l_n = 0; l_n < m_tileSetResRefs.size(); ++l_n) {
        if (m_tileSetResRefs[l_n].toLower() == l_sWanted) {
            l_nIndex = l_n;
            break;
        }
    }
    const QSignalBlocker l_block(cbTileSet);
    cbTileSet->setCurrentIndex(l_nIndex);
    xbFilterTileSet->setChecked(true);
    cbTileSet->setEnabled(true);
}

void TdlgLoadScreen::SetSelection(int32_t a_nRow)
{
    m_nCurrentRow = a_nRow;
    xbRandom->setChecked(a_nRow == 0);
    // toggled fires only when the state changes, so the handler is called directly to bring the
    // controls into line in either case.
    xbRandomClick();
}

int32_t TdlgLoadScreen::GetSelection(CTavString* r_pName, bool a_bTransition) const
{
    using namespace loadscreendialog_cpp;
    // The check box wins over the list: with row 12 picked and random ticked the result is 0, and
    // unticking brings 12 back.
    const int32_t l_nRow = xbRandom->isChecked() ? 0 : m_nCurrentRow;
    if (r_pName != nullptr) {
        if (a_bTransition && l_nRow == 0) {
            *r_pName = GetTlkString(kStrRefRandomName);
        } else if (m_pTable != nullptr) {
            *r_pName = CTavString();
            RowName(*m_pTable, l_nRow, *r_pName);
        } else {
            *r_pName = GetLoadScreenName(l_nRow, false);
        }
    }
    return l_nRow;
}

// Returns 1 for accept and 2 for anything else. Browsing changes m_nCurrentRow at once and
// cancelling does not restore it, so use GetSelection only after a 1.
int TdlgLoadScreen::ShowModal()
{
    FormShow();
    m_bVisible = true;
    const int l_nResult = qdv::forms::CPrompter::Current().RunDialog(this);
    m_bVisible = false;
    return l_nResult == QDialog::Accepted ? 1 : 2;
}

void TdlgLoadScreen::FormShow()
{
    RecreateHelpWindow();
    LoadTable();
    // Needs the table from LoadTable. Later shows keep the list and preview already built.
    if (m_bFirstShow) {
        m_bFirstShow = false;
        FillList();
        ShowPreview();
    }
    m_bVisible = true;
}

void TdlgLoadScreen::LoadTable()
{
    if (m_pTable == nullptr) {
        m_pTable = std::make_unique<C2DA>(CResRef("loadscreens"));
        m_pTable->Load2DArray();
    }
}

void TdlgLoadScreen::FillList()
{
    using namespace loadscreendialog_cpp;
    // Override cursors stack, so each path out of this function must reach the restore at the end;
    // the loop skips rows with continue, never return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps the rebuild from running lvLoadScreensSelectItem. m_nCurrentRow stays as it was, even
    // if its row is no longer listed.
    const QSignalBlocker l_block(lvLoadScreens);
    lvLoadScreens->clear();
    const bool l_bFilter = xbFilterTileSet->isChecked();
    // Stays empty when the filter is on but no tile set is chosen; cells are then compared with
    // empty text, not let through.
    QString l_sFilter;
    if (l_bFilter && cbTileSet->currentIndex() >= 0 && cbTileSet->currentIndex() < m_tileSetResRefs.size()) {
        l_sFilter = m_tileSetResRefs[cbTileSet->currentIndex()].toLower();
    }
    const int32_t l_nRows = m_pTable != nullptr ? m_pTable->m_nNumRows : 0;
    for (int32_t l_nRow = 0; l_nRow < l_nRows; ++l_nRow) {
        CTavString l_sCell;
        if (l_bFilter && (m_pTable->GetCTavStringEntry(l_nRow, CTavString("TileSet"), l_sCell) == 0 ||
                          TavToQString(l_sCell).toLower() != l_sFilter)) {
            continue;
        }
        CTavString l_sPicture;
        // The limit of 15 keeps the thumbnail name, which adds an "s", within 16 characters.
        if (m_pTable->GetCTavStringEntry(l_nRow, CTavString("BMPResRef"), l_sPicture) == 0 ||
            l_sPicture.GetLength() > 15) {
            continue;
        }
        const CTavString l_sThumbnail(l_sPicture + "s");
        if (g_pTavResMan == nullptr || g_pTavResMan->Exists(CResRef(l_sThumbnail), kTgaType, nullptr) == 0) {
            continue;
        }
        CTavString l_sName;
        if (!RowName(*m_pTable, l_nRow, l_sName)) {
            continue;
        }
        // The width the picture has, not the one a drawing rounds it to.
        const TQDTGARes l_header(l_sThumbnail);
        if (l_header.GetWidth() != kThumbnailWidth) {
            continue;
        }
        const QImage l_thumbnail = LoadTgaBitmap(l_header.GetWidth(), l_header.GetHeight(), l_sThumbnail);
        auto* l_pItem = new QListWidgetItem(QIcon(QPixmap::fromImage(l_thumbnail)), TavToQString(l_sName));
        // Skipped rows make list position and table row differ: if only rows 1 and 3 pass, row 3
        // sits at position 1. The item therefore carries its table row.
        l_pItem->setData(Qt::UserRole, l_nRow);
        lvLoadScreens->addItem(l_pItem);
    }
    lvLoadScreens->setCurrentRow(-1);
    QApplication::restoreOverrideCursor();
}

// Leaves the earlier preview in place when the row has no picture name or the picture comes back
// null.
void TdlgLoadScreen::ShowPreview()
{
    using namespace loadscreendialog_cpp;
    CTavString l_sPicture;
    if (m_pTable == nullptr || m_pTable->GetCTavStringEntry(m_nCurrentRow, CTavString("BMPResRef"), l_sPicture) == 0 ||
        l_sPicture.IsEmpty()) {
        return;
    }
    const TQDTGARes l_header(l_sPicture);
    const QImage l_picture = LoadTgaBitmap(l_header.GetWidth(), l_header.GetHeight(), l_sPicture);
    if (l_picture.isNull()) {
        return;
    }
    // The lower half of the picture at the left, the upper half from x 288.
    QPainter l_painter(&m_preview);
    // The order matters, as the second drawing covers the first from x 288 on. With a 512 by 512
    // picture, pixel (100, 300) lands at (100, 44) and pixel (100, 50) at (388, 50); 288 + 512
    // fills the width of 800 exactly.
    l_painter.drawImage(0, -kPreviewHeight, l_picture);
    l_painter.drawImage(288, 0, l_picture);
    l_painter.end();
    imgLoadScreen->setPixmap(QPixmap::fromImage(m_preview));
}

void TdlgLoadScreen::EnableBrowsing(bool a_bEnabled)
{
    gbFilters->setEnabled(a_bEnabled);
    xbFilterTileSet->setEnabled(a_bEnabled);
    // Needs both conditions, or leaving random mode would enable the combo box while its filter is
    // off.
    cbTileSet->setEnabled(a_bEnabled && xbFilterTileSet->isChecked());
    lvLoadScreens->setEnabled(a_bEnabled);
    QPalette l_palette = lvLoadScreens->palette();
    // Colours come from the dialog's palette, since the list's own Base is overwritten here and
    // could not be restored from itself.
    l_palette.setColor(QPalette::Base, a_bEnabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    lvLoadScreens->setPalette(l_palette);
}

void TdlgLoadScreen::xbFilterTileSetClick()
{
    cbTileSet->setEnabled(xbFilterTileSet->isChecked());
    // Before the dialog is shown the table may not be loaded yet; FormShow builds the list then.
    if (m_bVisible) {
        FillList();
    }
}

void TdlgLoadScreen::cbTileSetChange()
{
    if (m_bVisible) {
        FillList();
    }
}

void TdlgLoadScreen::lvLoadScreensSelectItem()
{
    QListWidgetItem* l_pItem = lvLoadScreens->currentItem();
    // No current item means no new choice, so the stored row is kept.
    if (l_pItem == nullptr) {
        return;
    }
    m_nCurrentRow = l_pItem->data(Qt::UserRole).toInt();
    ShowPreview();
}

void TdlgLoadScreen::lvLoadScreensDblClick()
{
    if (lvLoadScreens->currentItem() != nullptr) {
        // Goes through the button so that a double click takes the same accept path as OK.
        bOK->click();
    }
}

void TdlgLoadScreen::xbRandomClick()
{
    EnableBrowsing(!xbRandom->isChecked());
}
