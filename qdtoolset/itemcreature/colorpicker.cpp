/*
 * Lets the user pick a colour by clicking a cell in a palette picture, and passes each choice on
 * to the item or creature sheet that owns the dialog. SetUp comes first: it takes the current
 * indices, lists the layers of the owner's kind and loads the first palette. A palette goes from
 * LoadLayerTexture through ShowPalette and DecodePaletteBitmap to the image and its grid. Mouse
 * events on the image reach Choose through the event filter, and Choose stores the index in the
 * current slot. The owner is told during the drag, before the dialog is closed.
 */
#include "qdtoolset/colorpicker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/localize.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resref.h"

namespace colorpicker_cpp {

// Puts the value together byte by byte, so it depends neither on the alignment of the data nor on
// the byte order of the machine.
uint32_t Le16(const uint8_t* a_p)
{
    return static_cast<uint32_t>(a_p[0]) | static_cast<uint32_t>(a_p[1]) << 8;
}

uint32_t Le32(const uint8_t* a_p)
{
    return Le16(a_p) | Le16(a_p + 2) << 16;
}

// Sizes of the BMP file header and of the basic info header behind it; the fixed offsets in
// DecodePaletteBitmap all lie within these 54 bytes.
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// A palette texture larger than this each way is no palette of ours; it also bounds the picture.
constexpr int64_t kMaxSide = 4096;
// Largest width and height in screen pixels at which a palette is shown.
constexpr int32_t kImageMaximum = 512;
constexpr int32_t kFormWidth = 175;
constexpr int32_t kFormHeight = 112;

// Caption table by Tag: the form, its buttons and the layer list's hint.
const qdv::forms::LocalizeRow kLocalizeRows[] = {
    {7880, -1, -1},  // 0 (read as 1): the form
    {7880, -1, -1},  // 1
    {5197, -1, -1},  // 2: Ok
    {67, -1, -1},    // 3: Cancel
    {-1, 7879, -1},  // 4: the layer list
};

}  // namespace colorpicker_cpp

using namespace colorpicker_cpp;

// Reads an uncompressed BMP of 8, 24 or 32 bits into an RGB32 image. Every size in the headers is
// checked against the data before it is used, and r_image is written only on success, so a caller
// keeps its old picture on failure.
bool DecodePaletteBitmap(const uint8_t* a_pData, size_t a_nSize, QImage& r_image)
{
    if (a_pData == nullptr || a_nSize < kFileHeader + kInfoHeader || a_pData[0] != 'B' || a_pData[1] != 'M') {
        return false;
    }
    const uint8_t* l_pInfo = a_pData + kFileHeader;
    const uint32_t l_nInfoSize = Le32(l_pInfo);
    const auto l_nWidth = static_cast<int32_t>(Le32(l_pInfo + 4));
    const auto l_nHeightField = static_cast<int32_t>(Le32(l_pInfo + 8));
    const uint32_t l_nBits = Le16(l_pInfo + 14);
    const uint32_t l_nCompression = Le32(l_pInfo + 16);
    const uint32_t l_nColoursUsed = Le32(l_pInfo + 32);
    const uint32_t l_nPixelOffset = Le32(a_pData + 10);
    // Widened to 64 bits before the sign is changed, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const int64_t l_nHeight = l_nHeightField < 0 ? -static_cast<int64_t>(l_nHeightField) : l_nHeightField;
    // 32-bit pictures may name their channel masks (3); they are read as blue, green, red, alpha.
    const bool l_bPlain = l_nCompression == 0 || (l_nCompression == 3 && l_nBits == 32);
    if (l_nInfoSize < kInfoHeader || l_nWidth <= 0 || l_nHeight <= 0 || l_nWidth > kMaxSide ||
        l_nHeight > kMaxSide || !l_bPlain || (l_nBits != 8 && l_nBits != 24 && l_nBits != 32)) {
        return false;
    }
    // BMP rows are padded to a multiple of four bytes. A row of 5 pixels at 24 bits has 120 bits:
    // (120 + 31) / 32 is 4, so it takes 16 bytes.
    const size_t l_nStride = ((static_cast<size_t>(l_nWidth) * l_nBits + 31) / 32) * 4;
    // The offset is checked first so that the subtraction can't wrap, and dividing by the stride
    // avoids a product that might overflow. The width is at least 1 by now, so the stride is not
    // zero.
    if (l_nPixelOffset > a_nSize || (a_nSize - l_nPixelOffset) / l_nStride < static_cast<size_t>(l_nHeight)) {
        return false;
    }
    const uint8_t* l_pPalette = nullptr;
    size_t l_nPaletteEntries = 0;
    if (l_nBits == 8) {
        // A count of 0 means the full 256 entries, and a larger count is cut to 256, since a
        // one-byte pixel can't name more.
        l_nPaletteEntries = l_nColoursUsed == 0 || l_nColoursUsed > 256 ? 256 : l_nColoursUsed;
        // The colour table follows the info header at its declared size, which may be more than 40
        // bytes.
        const size_t l_nPaletteAt = kFileHeader + static_cast<size_t>(l_nInfoSize);
        if (l_nInfoSize > a_nSize || l_nPaletteAt > a_nSize || (a_nSize - l_nPaletteAt) / 4 < l_nPaletteEntries) {
            return false;
        }
        l_pPalette = a_pData + l_nPaletteAt;
    }
    QImage l_image(l_nWidth, static_cast<int>(l_nHeight), QImage::Format_RGB32);
    for (int64_t y = 0; y < l_nHeight; ++y) {
        // Rows come bottom first unless the height is negative.
        const int64_t l_nFileRow = l_nHeightField < 0 ? y : l_nHeight - 1 - y;
        const uint8_t* l_pRow = a_pData + l_nPixelOffset + static_cast<size_t>(l_nFileRow) * l_nStride;
        auto* l_pOut = reinterpret_cast<QRgb*>(l_image.scanLine(static_cast<int>(y)));
        for (int32_t x = 0; x < l_nWidth; ++x) {
            const uint8_t* l_pPixel = nullptr;
            if (l_nBits == 8) {
                const size_t l_nEntry = l_pRow[x];
                // A pixel naming an entry beyond a short colour table has no colour to read and
                // becomes black.
                l_pPixel = l_nEntry < l_nPaletteEntries ? l_pPalette + l_nEntry * 4 : nullptr;
            } else {
                // Three or four bytes per pixel; the fourth is stepped over and its value is not
                // used.
                l_pPixel = l_pRow + static_cast<size_t>(x) * (l_nBits / 8);
            }
            // The file stores blue, green, red, so the bytes are taken in reverse.
            l_pOut[x] = l_pPixel != nullptr ? qRgb(l_pPixel[2], l_pPixel[1], l_pPixel[0]) : qRgb(0, 0, 0);
        }
    }
    r_image = l_image;
    return true;
}

// Rows 0 to 5 belong to items and rows 6 to 9 to creatures; SetUp relies on these ranges. The last
// number is the slot within the owner's own colours, which is why it starts again at 0 in row 6.
// Two rows may share one texture and still set different slots.
const std::array<TColorPicker::Layer, 10> TColorPicker::kLayers = {{
    {67429, 1, "mvpal_leather", 0},
    {67429, 2, "mvpal_leather", 1},
    {67430, 1, "mvpal_cloth", 2},
    {67430, 2, "mvpal_cloth", 3},
    {67431, 1, "mvpal_armor01", 4},
    {67431, 2, "mvpal_armor01", 5},
    {13379, 0, "mvpal_skin", 0},
    {67432, 0, "mvpal_hair", 1},
    {67433, 1, "mvpal_tattoo", 2},
    {67433, 2, "mvpal_tattoo", 3},
}};

TColorPicker::TColorPicker(QWidget* a_pOwner, int32_t a_nOwnerKind)
    : QDialog(a_pOwner), m_nOwnerKind(a_nOwnerKind), m_pBitmap(std::make_unique<TBitMapRes>())
{
    setObjectName(QStringLiteral("ColorPicker"));
    setWindowTitle(QStringLiteral("Character Colors"));
    setMinimumSize(kFormWidth, kFormHeight);
    auto* l_pLayout = new QVBoxLayout(this);
    TexLayerList = new QComboBox(this);
    TexLayerList->setObjectName(QStringLiteral("TexLayerList"));
    TexLayerList->setMaxVisibleItems(10);
    l_pLayout->addWidget(TexLayerList);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setScaledContents(true);
    Image->setMinimumSize(16, 16);
    Image->setMaximumSize(kImageMaximum, kImageMaximum);
    Image->setFixedSize(CellWidth * Columns, CellHeight * Rows);
    Image->installEventFilter(this);
    l_pLayout->addWidget(Image, 0, Qt::AlignLeft | Qt::AlignTop);
    // A child of the image, so the frame is placed in the same coordinates as the cells.
    HighLight = new QFrame(Image);
    HighLight->setObjectName(QStringLiteral("HighLight"));
    HighLight->setStyleSheet(QStringLiteral("QFrame#HighLight { background: transparent; border: 2px solid lime; }"));
    // Without this the frame would take the clicks on the marked cell, and they would not reach
    // the image's event filter.
    HighLight->setAttribute(Qt::WA_TransparentForMouseEvents);
    HighLight->hide();
    auto* l_pButtons = new QHBoxLayout;
    m_bOk = new QPushButton(QStringLiteral("Ok"), this);
    m_bOk->setObjectName(QStringLiteral("m_bOk"));
    m_bOk->setDefault(true);
    m_bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_bCancel->setObjectName(QStringLiteral("m_bCancel"));
    l_pButtons->addWidget(m_bOk);
    l_pButtons->addWidget(m_bCancel);
    l_pLayout->addLayout(l_pButtons);
    // The tags choose the rows of the caption table, so they must be set before LocalizeControls
    // runs.
    qdv::forms::SetTag(this, 1);
    qdv::forms::SetTag(m_bOk, 2);
    qdv::forms::SetTag(m_bCancel, 3);
    qdv::forms::SetTag(TexLayerList, 4);
    LocalizeControls(this, colorpicker_cpp::kLocalizeRows, static_cast<int>(std::size(colorpicker_cpp::kLocalizeRows)));
    QObject::connect(m_bOk, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(m_bCancel, &QPushButton::clicked, this, [this] { done(kCancel); });
    // The activated signal comes only from a choice by the user, so filling the list in SetUp
    // doesn't load textures on the way.
    QObject::connect(TexLayerList, &QComboBox::activated, this, [this] { TexLayerListChange(); });
    l_pLayout->activate();
    // What the dialog needs around the image. ShowPalette adds these margins to each new picture
    // size, so they are measured once the layout is complete and the captions are in place.
    m_nMarginWidth = l_pLayout->sizeHint().width() - Image->width();
    m_nMarginHeight = l_pLayout->sizeHint().height() - Image->height();
    resize(Image->width() + m_nMarginWidth, Image->height() + m_nMarginHeight);
}

TColorPicker::~TColorPicker() = default;

// A slot out of range gives 0 instead of reading past the array.
uint8_t TColorPicker::Index(int32_t a_nSlot) const
{
    return a_nSlot >= 0 && static_cast<size_t>(a_nSlot) < m_aIndices.size() ? m_aIndices[static_cast<size_t>(a_nSlot)] : 0;
}

// Slots not supplied by the caller are 0, as are all of them for a null pointer, and surplus
// values are ignored. The indices must be stored before the texture is loaded, because loading
// also marks the current one.
void TColorPicker::SetUp(const uint8_t* a_pIndices, int32_t a_nCount)
{
    m_aIndices.fill(0);
    for (int32_t i = 0; a_pIndices != nullptr && i < a_nCount && static_cast<size_t>(i) < m_aIndices.size(); ++i) {
        m_aIndices[static_cast<size_t>(i)] = a_pIndices[i];
    }
    TexLayerList->clear();
    const int32_t l_nFirst = m_nOwnerKind == kOwnerItem ? 0 : 6;
    const int32_t l_nLast = m_nOwnerKind == kOwnerItem ? 5 : 9;
    for (int32_t l = l_nFirst; l <= l_nLast; ++l) {
        const Layer& l_layer = kLayers[static_cast<size_t>(l)];
        const CTavString l_sCaption = l_layer.FormatArgument != 0
                                          ? FormatTlkString(l_layer.CaptionStrRef, l_layer.FormatArgument)
                                          : GetTlkString(l_layer.CaptionStrRef);
        // The row of kLayers goes along as item data, since the list position differs from it: the
        // first entry for a creature is row 6.
        TexLayerList->addItem(TavToQString(l_sCaption), l);
    }
    TexLayerList->setCurrentIndex(0);
    // The first row of either range has slot 0, so this matches the texture loaded next.
    m_nCurrentSlot = 0;
    LoadLayerTexture(l_nFirst);
}

void TColorPicker::LoadLayerTexture(int32_t a_nLayer)
{
    m_pBitmap->SetBitmap(CResRef(kLayers[static_cast<size_t>(a_nLayer)].Texture));
    ShowPalette(static_cast<const uint8_t*>(m_pBitmap->GetData()), m_pBitmap->GetSize());
}

// Shows a new palette and lays out its grid. If the data can't be used, the former picture and
// grid stay and the result is false; the current index is marked in both cases.
bool TColorPicker::ShowPalette(const uint8_t* a_pData, size_t a_nSize)
{
    QImage l_picture;
    // One entry per 16 x 16 texels: a narrower or lower texture would give a grid of no cells.
    const bool l_bShown = DecodePaletteBitmap(a_pData, a_nSize, l_picture) && l_picture.width() >= kTexelsPerEntry &&
                          l_picture.height() >= kTexelsPerEntry;
    if (l_bShown) {
        Picture = l_picture;
        Columns = Picture.width() / kTexelsPerEntry;
        Rows = Picture.height() / kTexelsPerEntry;
        // The picture is shown at double size up to the maximum. A texture of 256 x 256 gives 16
        // columns and 16 rows on an image of 512 x 512, with cells of 32 pixels.
        const int l_nWidth = std::min(Picture.width() * 2, kImageMaximum);
        const int l_nHeight = std::min(Picture.height() * 2, kImageMaximum);
        Image->setPixmap(QPixmap::fromImage(Picture));
        Image->setFixedSize(l_nWidth, l_nHeight);
        resize(l_nWidth + m_nMarginWidth, l_nHeight + m_nMarginHeight);
        CellWidth = 32;
        CellHeight = 32;
    }
    MarkIndex(Index(m_nCurrentSlot));
    return l_bShown;
}

void TColorPicker::TexLayerListChange()
{
    // An invalid value converts to 0, which is a real layer, so a list without a current entry is
    // turned into -1 first.
    const int32_t l_nLayer = TexLayerList->currentData().isValid() ? TexLayerList->currentData().toInt() : -1;
    if (l_nLayer < 0 || static_cast<size_t>(l_nLayer) >= kLayers.size()) {
        return;
    }
    // The slot changes before the load, because ShowPalette marks the index of whatever slot is
    // current.
    m_nCurrentSlot = kLayers[static_cast<size_t>(l_nLayer)].Slot;
    LoadLayerTexture(l_nLayer);
}

// Entries are counted along the rows: with 16 columns, index 37 is column 5 of row 2. The check
// keeps the division away from zero columns.
void TColorPicker::MarkIndex(int32_t a_nIndex)
{
    if (Columns <= 0) {
        return;
    }
    MarkCell(a_nIndex % Columns, a_nIndex / Columns);
}

void TColorPicker::MarkCell(int32_t a_nColumn, int32_t a_nRow)
{
    // The frame sits one pixel inside the cell: for column 5, row 2 and cells of 32 pixels it
    // starts at 161, 65 and measures 30 x 30. Very small cells still get a frame of one pixel.
    HighLight->setGeometry(a_nColumn * CellWidth + 1, a_nRow * CellHeight + 1, std::max(CellWidth - 2, 1),
                           std::max(CellHeight - 2, 1));
    HighLight->show();
}

// Turns a point on the image into a cell, marks it, stores its index and tells the owner. Nothing
// happens while there is no grid, which also rules out division by zero and an inverted range for
// the clamp.
void TColorPicker::Choose(int a_nX, int a_nY)
{
    if (Columns <= 0 || Rows <= 0 || CellWidth <= 0 || CellHeight <= 0) {
        return;
    }
    // Outside the image (a drag past its edge) the nearest cell counts.
    const int32_t l_nColumn = std::clamp(a_nX / CellWidth, 0, Columns - 1);
    const int32_t l_nRow = std::clamp(a_nY / CellHeight, 0, Rows - 1);
    // Marked before the events are processed, so the frame is drawn at the new cell in that pass.
    // User input is held back there, so another mouse move can't enter this method halfway.
    MarkCell(l_nColumn, l_nRow);
    // The owner's preview repaints while the mouse drags.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A colour slot holds a byte: a picture of more than 256 entries gives its last cells 255.
    const auto l_nIndex = static_cast<uint8_t>(std::min(l_nRow * Columns + l_nColumn, 255));
    // Kept here as well as sent to the owner, so that Index and a later return to this layer show
    // the new choice.
    m_aIndices[static_cast<size_t>(m_nCurrentSlot)] = l_nIndex;
    // The owner kind decides which sheet to expect. If the parent is of another type the cast
    // gives null, and only the stored index changes.
    if (m_nOwnerKind == kOwnerItem) {
        if (auto* l_pItemSheet = dynamic_cast<TdlgItemEdit*>(parentWidget())) {
            l_pItemSheet->SetColor(m_nCurrentSlot, l_nIndex);
        }
    } else if (auto* l_pCreatureSheet = dynamic_cast<TdlgCreatureEdit*>(parentWidget())) {
        l_pCreatureSheet->SetColor(m_nCurrentSlot, l_nIndex);
    }
}

// The button state is set first because ImageMouseMove ignores moves without it; a plain click
// thus chooses a colour at once.
void TColorPicker::ImageMouseDown(int a_nX, int a_nY)
{
    ButtonHeld = true;
    ImageMouseMove(a_nX, a_nY);
}

void TColorPicker::ImageMouseMove(int a_nX, int a_nY)
{
    if (ButtonHeld) {
        Choose(a_nX, a_nY);
    }
}

// The last position is handled while the button still counts as held; with the flag cleared first,
// the cell under the release would be lost.
void TColorPicker::ImageMouseUp(int a_nX, int a_nY)
{
    ImageMouseMove(a_nX, a_nY);
    ButtonHeld = false;
}

bool TColorPicker::eventFilter(QObject* a_pObject, QEvent* a_pEvent)
{
    if (a_pObject == Image) {
        const QEvent::Type l_type = a_pEvent->type();
        if (l_type == QEvent::MouseButtonPress || l_type == QEvent::MouseMove || l_type == QEvent::MouseButtonRelease) {
            // The position is relative to the image, the widget being filtered, which is what
            // Choose expects.
            const QPoint l_at = static_cast<QMouseEvent*>(a_pEvent)->position().toPoint();
            if (l_type == QEvent::MouseButtonPress) {
                ImageMouseDown(l_at.x(), l_at.y());
            } else if (l_type == QEvent::MouseMove) {
                ImageMouseMove(l_at.x(), l_at.y());
            } else {
                ImageMouseUp(l_at.x(), l_at.y());
            }
            // These events are consumed here and don't reach the label; everything else takes the
            // normal path below.
            return true;
        }
    }
    return QDialog::eventFilter(a_pObject, a_pEvent);
}
