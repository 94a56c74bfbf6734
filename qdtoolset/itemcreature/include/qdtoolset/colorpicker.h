// TColorPicker: the modal "Character Colors" window in which the author picks the palette index
// (0-255) of each colourable layer of an item (two leather, two cloth, two metal layers) or a
// creature (skin, hair, two tattoos). The layer's palette texture, a BMP resource with one entry
// per 16 x 16 texels, is shown twice its size as a grid of cells; the cell of the layer's current
// index is marked, and a press, a drag or a release of the mouse on the grid chooses a cell.
// Every choice goes at once to the owning sheet (its SetColor), which recolours its preview; the
// sheet keeps its colours from before and puts them back when the window is cancelled.
//
// Callers: construct (owner sheet, owner kind), SetUp(the owner's colour indices), run it modally
// (through the prompter), and on Cancel (kCancel) restore their saved colours.
#pragma once

#include <QDialog>
#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TBitMapRes;

// The pixels of an uncompressed Windows bitmap of 8 (palette), 24 or 32 bits a pixel, bottom row
// first or (negative height) top row first. False, leaving the image alone, for bytes that are no
// such bitmap or whose header, palette or rows do not fit in them.
bool DecodePaletteBitmap(const uint8_t* a_pData, size_t a_nSize, QImage& r_image);

class TColorPicker : public QDialog {
public:
    static constexpr int kCancel = 2;
    static constexpr int32_t kOwnerItem = 0;
    static constexpr int32_t kOwnerCreature = 1;
    // Texels of a palette texture per entry, each way; a texture narrower or lower than one entry
    // is refused.
    static constexpr int32_t kTexelsPerEntry = 16;

    // One row of the layer list: its caption, its texture and the colour slot it sets.
    struct Layer {
        int32_t CaptionStrRef;
        // The number the caption format takes (1 or 2); 0 for a caption that is a plain text.
        int32_t FormatArgument;
        const char* Texture;
        int32_t Slot;
    };
    static const std::array<Layer, 10> kLayers;

    TColorPicker(QWidget* a_pOwner, int32_t a_nOwnerKind);
    ~TColorPicker() override;
    TColorPicker(const TColorPicker&) = delete;
    TColorPicker& operator=(const TColorPicker&) = delete;

    // Copies the owner's indices (6 for an item, 4 for a creature), lists the owner's layers with
    // the first selected and shows its palette with the mark on slot 0's index.
    void SetUp(const uint8_t* a_pIndices, int32_t a_nCount);

    // A palette texture's bytes shown as the grid (false, with picture and grid kept, when they are
    // no usable palette); the mark then moves to the current index.
    bool ShowPalette(const uint8_t* a_pData, size_t a_nSize);
    void TexLayerListChange();
    // Image pixels, from the grid's top-left corner.
    void ImageMouseDown(int a_nX, int a_nY);
    void ImageMouseMove(int a_nX, int a_nY);
    void ImageMouseUp(int a_nX, int a_nY);

    int32_t OwnerKind() const { return m_nOwnerKind; }
    int32_t CurrentSlot() const { return m_nCurrentSlot; }
    uint8_t Index(int32_t a_nSlot) const;

    // Grid geometry: cells in window pixels, columns and rows of the picture.
    int32_t CellWidth = 16;
    int32_t CellHeight = 16;
    int32_t Columns = 16;
    int32_t Rows = 16;
    bool ButtonHeld = false;
    QImage Picture;

    QLabel* Image = nullptr;
    QFrame* HighLight = nullptr;
    QComboBox* TexLayerList = nullptr;
    QPushButton* m_bOk = nullptr;
    QPushButton* m_bCancel = nullptr;

protected:
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override;

private:
    void LoadLayerTexture(int32_t a_nLayer);
    void MarkIndex(int32_t a_nIndex);
    void MarkCell(int32_t a_nColumn, int32_t a_nRow);
    void Choose(int a_nX, int a_nY);

    int32_t m_nOwnerKind;
    std::array<uint8_t, 6> m_aIndices{};
    int32_t m_nCurrentSlot = 0;
    std::unique_ptr<TBitMapRes> m_pBitmap;
    // The window around the image, taken at construction.
    int32_t m_nMarginWidth = 0;
    int32_t m_nMarginHeight = 0;
};
