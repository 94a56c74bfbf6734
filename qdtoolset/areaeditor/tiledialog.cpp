/*
 * Builds a modal dialog that edits the light colours and animation loop flags of a list of tiles.
 * The constructor creates the controls and then runs the Defaults handler, which disables and
 * zeroes everything and reads the tiles in list order. The first tile whose model has a given
 * light or loop fills that control and enables it, so the enabled state doubles as the mark that a
 * value was found. A press on a swatch passes through the event filter to the palette, which
 * changes the dialog's own value and leaves the tiles alone. OK writes the values to the listed
 * tiles, and Cancel writes nothing.
 */
#include "qdtoolset/tiledialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <memory>
#include <string>

#include "lumarin/gob.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/colorselection.h"
#include "qdtoolset/help.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tlkstrings.h"

namespace tiledialog_cpp {

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},      {-1, -1, -1},       {7909, -1, -1},     {7910, -1, -1},   {7911, -1, -1},
    {-1, -1, -1},      {-1, -1, -1},       {7914, 7975, 7975}, {7915, 7975, 7975}, {7916, 7975, 7975},
    {7917, -1, -1},    {7918, -1, -1},     {-1, 7974, 7974},   {-1, 7976, 7976}, {5197, 7205, 7206},
    {67, 7207, 7208},  {7255, -1, -1},
};

// Sets the tag and object name in one step and hands the control back, so it can wrap a
// constructor call. The tag is the control's row in kCaptions: bOK has tag 14 and so takes the row
// {5197, 7205, 7206}. Adding or moving a row there means changing the tags passed here.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

bool HasNode(Gob* a_pModel, const std::string& a_sName)
{
    // Both output pointers are null because the transform itself is not wanted; a nonzero result
    // is taken to mean that the model has the part.
    return a_pModel->GetPartWorldTransform(a_sName.c_str(), nullptr, nullptr) != 0;
}

// Found among the object's animations, or defined in its model with a length.
bool HasAnimation(Gob* a_pModel, const char* a_pName)
{
    // The -1 is a marker. If the call returns null but has overwritten the length, the animation
    // still counts as present; if the marker survives, it is absent.
    float l_fLength = -1.0f;
    if (a_pModel->GetAnimationTime(a_pName, nullptr, &l_fLength) != nullptr) {
        return true;
    }
    return l_fLength != -1.0f;
}

}  // namespace tiledialog_cpp

// The dialog keeps the pointer to the list, not a copy, and reads it again on Defaults and OK, so
// the list and its tiles must outlive the dialog. A null list is accepted and leaves the lights
// and loops disabled.
TdlgTileProperties::TdlgTileProperties(QWidget* a_pOwner, std::vector<TAreaTile*>* a_pTiles)
    : QDialog(a_pOwner), m_pTiles(a_pTiles)
{
    using namespace tiledialog_cpp;
    setObjectName(QStringLiteral("dlgTileProperties"));
    qdv::forms::SetTag(this, 2);
    resize(306, 193);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pGrid = new QGridLayout();
    l_pLayout->addLayout(l_pGrid);
    lMainLight1 = Tagged(new QLabel(QStringLiteral("Main Light 1"), this), 3, "lMainLight1");
    lMainLight2 = Tagged(new QLabel(QStringLiteral("Main Light 2"), this), 4, "lMainLight2");
    lSourceLight1 = Tagged(new QLabel(QStringLiteral("Source Light 1"), this), 10, "lSourceLight1");
    lSourceLight2 = Tagged(new QLabel(QStringLiteral("Source Light 2"), this), 11, "lSourceLight2");
    auto l_swatch = [this](int a_nTag, const char* a_pName) {
        auto* l_pSwatch = Tagged(new QFrame(this), a_nTag, a_pName);
        l_pSwatch->setFrameShape(QFrame::Panel);
        l_pSwatch->setFixedSize(23, 23);
        l_pSwatch->setAutoFillBackground(true);
        // A QFrame has no clicked signal, so presses are caught by this dialog's eventFilter.
        l_pSwatch->installEventFilter(this);
        return l_pSwatch;
    };
    // The two main light swatches share tag 12, and the two source light swatches share tag 13,
    // because each pair uses the same hint row. Code that must tell the swatches apart compares
    // pointers, as ValueOf does, or uses the object names.
    pMainLight1 = l_swatch(12, "pMainLight1");
    pMainLight2 = l_swatch(12, "pMainLight2");
    pSourceLight1 = l_swatch(13, "pSourceLight1");
    pSourceLight2 = l_swatch(13, "pSourceLight2");
    l_pGrid->addWidget(lMainLight1, 0, 0);
    l_pGrid->addWidget(pMainLight1, 0, 1);
    l_pGrid->addWidget(lMainLight2, 1, 0);
    l_pGrid->addWidget(pMainLight2, 1, 1);
    l_pGrid->addWidget(lSourceLight1, 2, 0);
    l_pGrid->addWidget(pSourceLight1, 2, 1);
    l_pGrid->addWidget(lSourceLight2, 3, 0);
    l_pGrid->addWidget(pSourceLight2, 3, 1);
    xbAnimLoop1 = Tagged(new QCheckBox(QStringLiteral("Animation Loop 1"), this), 7, "xbAnimLoop1");
    xbAnimLoop2 = Tagged(new QCheckBox(QStringLiteral("Animation Loop 2"), this), 8, "xbAnimLoop2");
    xbAnimLoop3 = Tagged(new QCheckBox(QStringLiteral("Animation Loop 3"), this), 9, "xbAnimLoop3");
    int l_nRow = 0;
    for (QCheckBox* l_pBox : {xbAnimLoop1, xbAnimLoop2, xbAnimLoop3}) {
        l_pBox->setLayoutDirection(Qt::RightToLeft);
        l_pGrid->addWidget(l_pBox, l_nRow++, 2);
    }
    auto* l_pButtons = new QHBoxLayout();
    l_pLayout->addLayout(l_pButtons);
    bDefaults = Tagged(new QPushButton(QStringLiteral("Defaults"), this), 16, "bDefaults");
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 14, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 15, "bCancel");
    bOK->setDefault(true);
    l_pButtons->addWidget(bDefaults);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    connect(bDefaults, &QPushButton::clicked, this, [this] { bDefaultsClick(); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    // This comes last because ResetControls touches every label, swatch and check box, so all of
    // them must exist by now.
    bDefaultsClick();
}

int TdlgTileProperties::ShowModal()
{
    // Runs through the current prompter instead of calling exec() directly, so the installed
    // prompter decides how the dialog is run.
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

void TdlgTileProperties::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    RecreateHelpWindow();
}

// Returns the dialog to the state ReadTile expects: a disabled control means that no tile has
// supplied its value yet. A light that no tile's model has therefore stays at 0, and OK writes
// that 0 to the tiles.
void TdlgTileProperties::ResetControls()
{
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lMainLight1, lMainLight2, lSourceLight1, lSourceLight2,
                                                               pMainLight1, pMainLight2, pSourceLight1, pSourceLight2,
                                                               xbAnimLoop1, xbAnimLoop2, xbAnimLoop3}) {
        l_pControl->setEnabled(false);
    }
    for (QCheckBox* l_pBox : {xbAnimLoop1, xbAnimLoop2, xbAnimLoop3}) {
        l_pBox->setChecked(false);
    }
    MainLight1 = 0;
    MainLight2 = 0;
    SourceLight1 = 0;
    SourceLight2 = 0;
    for (QFrame* l_pSwatch : {pMainLight1, pMainLight2, pSourceLight1, pSourceLight2}) {
        PaintSwatch(l_pSwatch, false, 0);
    }
}

// An unknown colour is shown as the dialog's own window colour, so the swatch looks empty. Setting
// an invalid QVariant removes the dynamic property, which lets a reader tell "no colour" from
// colour 0.
void TdlgTileProperties::PaintSwatch(QFrame* a_pSwatch, bool a_bKnown, uint32_t a_nColor)
{
    QPalette l_palette = a_pSwatch->palette();
    l_palette.setColor(QPalette::Window, a_bKnown ? WindowsColorToQColor(a_nColor) : palette().color(QPalette::Window));
    a_pSwatch->setPalette(l_palette);
    a_pSwatch->setProperty("ShownColor", a_bKnown ? QVariant(a_nColor) : QVariant());
}

// Adds what one tile can supply to the controls still disabled. If the first tile's model has only
// the ml1 node and the second has both ml1 and ml2, MainLight1 comes from the first and MainLight2
// from the second. A tile whose model cannot be made contributes nothing.
void TdlgTileProperties::ReadTile(const TAreaTile& a_tile)
{
    using namespace tiledialog_cpp;
    // The palette dialog is not shown here; it serves as a lookup from cell number to colour.
    TdlgColorSelection l_palette(this);
    l_palette.SelectPalette(TdlgColorSelection::kWideLightColors);
    std::unique_ptr<Gob> l_pModel(NewGob(a_tile.GetModelName(), nullptr, nullptr));
    if (l_pModel == nullptr) {
        return;
    }
    const std::string l_sModel = a_tile.GetModelName();
    // A byte beyond the palette (from a module of others) shows no colour rather than a cell's.
    auto l_show = [&l_palette, this](QFrame* a_pSwatch, QLabel* a_pLabel, int a_nCell) {
        // Enabling the pair also claims the light, so later tiles skip it, even when the value has
        // no colour to show.
        a_pSwatch->setEnabled(true);
        a_pLabel->setEnabled(true);
        uint32_t l_nColor = 0;
        const bool l_bKnown = a_nCell >= 0 && a_nCell < TdlgColorSelection::kCells;
        if (l_bKnown) {
            l_palette.SelectCell(a_nCell);
            l_palette.GetSelectedColor(&l_nColor);
        }
        PaintSwatch(a_pSwatch, l_bKnown, l_nColor);
    };
    if (HasNode(l_pModel.get(), l_sModel + "ml1") && !pMainLight1->isEnabled()) {
        MainLight1 = a_tile.MainLight1;
        l_show(pMainLight1, lMainLight1, MainLight1);
    }
    if (HasNode(l_pModel.get(), l_sModel + "ml2") && !pMainLight2->isEnabled()) {
        MainLight2 = a_tile.MainLight2;
        l_show(pMainLight2, lMainLight2, MainLight2);
    }
    // The lambda reads colours from whichever palette is selected, so the switch must come after
    // both main lights and before the source lights.
    l_palette.SelectPalette(TdlgColorSelection::kNarrowLightColors);
    if (HasNode(l_pModel.get(), l_sModel + "sl1") && !pSourceLight1->isEnabled()) {
        SourceLight1 = a_tile.SourceLight1;
        // Source values 0 to 15 are converted to a palette cell. A larger value gives cell -1 and
        // an empty swatch, but the number itself stays in SourceLight1, and OK writes it back
        // unless the user picks another.
        l_show(pSourceLight1, lSourceLight1, SourceLight1 < 16 ? SourceIndexToCell(SourceLight1) : -1);
    }
    if (HasNode(l_pModel.get(), l_sModel + "sl2") && !pSourceLight2->isEnabled()) {
        SourceLight2 = a_tile.SourceLight2;
        l_show(pSourceLight2, lSourceLight2, SourceLight2 < 16 ? SourceIndexToCell(SourceLight2) : -1);
    }
    const struct {
        const char* m_pName;
        QCheckBox* m_pBox;
        uint8_t m_nByte;
    } l_loops[] = {{"AnimLoop01", xbAnimLoop1, a_tile.AnimLoop1},
                   {"AnimLoop02", xbAnimLoop2, a_tile.AnimLoop2},
                   {"AnimLoop03", xbAnimLoop3, a_tile.AnimLoop3}};
    for (const auto& r_loop : l_loops) {
        if (HasAnimation(l_pModel.get(), r_loop.m_pName) && !r_loop.m_pBox->isEnabled()) {
            // Any nonzero byte ticks the box. OK stores 1 or 0, so a byte of 5 comes back as 1.
            r_loop.m_pBox->setChecked(r_loop.m_nByte != 0);
            r_loop.m_pBox->setEnabled(true);
        }
    }
}

// Links a swatch to the field it edits. Null means that the frame is not one of the four swatches,
// which eventFilter uses as its test.
int32_t* TdlgTileProperties::ValueOf(QFrame* a_pSwatch)
{
    if (a_pSwatch == pMainLight1) {
        return &MainLight1;
    }
    if (a_pSwatch == pMainLight2) {
        return &MainLight2;
    }
    if (a_pSwatch == pSourceLight1) {
        return &SourceLight1;
    }
    if (a_pSwatch == pSourceLight2) {
        return &SourceLight2;
    }
    return nullptr;
}

// Lets the user choose a new cell for one swatch. A disabled swatch, a cancelled palette or a
// missing selection leaves both value and colour as they were.
void TdlgTileProperties::PickLight(QFrame* a_pSwatch)
{
    int32_t* l_pValue = ValueOf(a_pSwatch);
    if (l_pValue == nullptr || !a_pSwatch->isEnabled()) {
        return;
    }
    const bool l_bSource = a_pSwatch == pSourceLight1 || a_pSwatch == pSourceLight2;
    TdlgColorSelection l_palette(this);
    l_palette.SelectPalette(l_bSource ? TdlgColorSelection::kNarrowLightColors
                                      : TdlgColorSelection::kWideLightColors);
    if (l_bSource) {
        if (*l_pValue >= 0 && *l_pValue < 16) {
            l_palette.SelectCell(SourceIndexToCell(*l_pValue));
        }
    } else {
        l_palette.SelectCell(*l_pValue);
    }
    if (l_palette.ShowModal() != QDialog::Accepted) {
        return;
    }
    int32_t l_nCell = -1;
    uint32_t l_nColor = 0;
    if (!l_palette.GetSelectedIndex(&l_nCell) || !l_palette.GetSelectedColor(&l_nColor)) {
        return;
    }
    // A narrow palette offers only left-half cells.
    if (l_bSource && l_nCell % 8 >= 4) {
        // Rows are eight cells wide, and columns 0 to 3 are accepted for a source light: cell 10
        // is in column 2 and passes, while cell 13 is in column 5 and is refused.
        return;
    }
    *l_pValue = l_bSource ? CellToSourceIndex(l_nCell) : l_nCell;
    PaintSwatch(a_pSwatch, true, l_nColor);
}

// The tiles stay untouched until OK, so reading them again discards whatever was changed in the
// dialog.
void TdlgTileProperties::bDefaultsClick()
{
    ResetControls();
    if (m_pTiles == nullptr) {
        return;
    }
    for (const TAreaTile* l_pTile : *m_pTiles) {
        if (l_pTile != nullptr) {
            ReadTile(*l_pTile);
        }
    }
}

// Every non-null tile receives the full set of values. With two tiles whose MainLight1 is 3 and 7,
// and both models having that light, the dialog shows 3 and OK sets both to 3, even if the user
// changed nothing.
void TdlgTileProperties::bOKClick()
{
    if (m_pTiles != nullptr) {
        for (TAreaTile* l_pTile : *m_pTiles) {
            if (l_pTile == nullptr) {
                continue;
            }
            l_pTile->MainLight1 = static_cast<uint8_t>(MainLight1);
            l_pTile->MainLight2 = static_cast<uint8_t>(MainLight2);
            l_pTile->SourceLight1 = static_cast<uint8_t>(SourceLight1);
            l_pTile->SourceLight2 = static_cast<uint8_t>(SourceLight2);
            l_pTile->AnimLoop1 = xbAnimLoop1->isChecked() ? 1 : 0;
            l_pTile->AnimLoop2 = xbAnimLoop2->isChecked() ? 1 : 0;
            l_pTile->AnimLoop3 = xbAnimLoop3->isChecked() ? 1 : 0;
        }
    }
    accept();
}

bool TdlgTileProperties::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pEvent->type() == QEvent::MouseButtonPress) {
        // A QLabel is also a QFrame, so the cast alone does not prove that this is a swatch;
        // ValueOf settles it. The press is consumed even if PickLight then declines a disabled
        // swatch.
        if (auto* l_pSwatch = qobject_cast<QFrame*>(a_pWatched); l_pSwatch != nullptr && ValueOf(l_pSwatch) != nullptr) {
            PickLight(l_pSwatch);
            return true;
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}
