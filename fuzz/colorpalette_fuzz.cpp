// Fuzz target for the colour picker's palette textures: arbitrary bytes shown as the palette of
// the picker's grid (the bytes a BMP resource of a module or hak gives), then picks swept over the
// grid and past its edges with the mouse held, as a drag does.
//
// Input: one byte choosing the owner kind (item or creature) and the layer, then the texture's
// bytes.
//
// Promises checked for every input:
//   1. a texture the picker takes has whole entries (at least 16 x 16 texels) and gives a grid of
//      at least one column and one row; a texture it refuses leaves the grid as it was;
//   2. every pick lands on a cell of the grid and stores an index of at most 255 in the layer's
//      slot, whatever the texture's size;
//   3. nothing is written into the work folder.
//
// Seed: fuzz/corpus/colorpalette (small palettes of 8 and 24 bits). A run is
//   mkdir -p build-fuzz/corpus-colorpalette
//   build-fuzz/fuzz/colorpalette_fuzz -max_total_time=300 build-fuzz/corpus-colorpalette fuzz/corpus/colorpalette
#include <QComboBox>

#include <cstddef>
#include <cstdint>

#include "fuzzsupport.h"
#include "fuzztoolset.h"
#include "qtfontleaks.h"
#include "qdtoolset/colorpicker.h"

namespace {

using qdv::fuzz::Check;

struct Picker : qdv::fuzz::ToolsetWork {
    Picker() : qdv::fuzz::ToolsetWork("colorpalette_fuzz") { m_pModule->RegisterWorkFolder(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Picker s_picker;
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    const size_t l_nFilesBefore = s_picker.CountFiles();
    const int32_t l_nKind = (a_pData[0] & 1) != 0 ? TColorPicker::kOwnerCreature : TColorPicker::kOwnerItem;
    TColorPicker l_picker(nullptr, l_nKind);
    const uint8_t l_aIndices[6] = {0, 1, 2, 3, 4, 5};
    l_picker.SetUp(l_aIndices, l_nKind == TColorPicker::kOwnerItem ? 6 : 4);
    const int l_nLayers = l_picker.TexLayerList->count();
    Check(l_nLayers == (l_nKind == TColorPicker::kOwnerItem ? 6 : 4));
    l_picker.TexLayerList->setCurrentIndex((a_pData[0] >> 1) % l_nLayers);
    l_picker.TexLayerListChange();
    const int32_t l_nColumns = l_picker.Columns;
    const int32_t l_nRows = l_picker.Rows;
    const bool l_bShown = l_picker.ShowPalette(a_pData + 1, a_nSize - 1);
    // 1.
    if (l_bShown) {
        Check(l_picker.Picture.width() >= TColorPicker::kTexelsPerEntry &&
              l_picker.Picture.height() >= TColorPicker::kTexelsPerEntry);
        Check(l_picker.Columns == l_picker.Picture.width() / TColorPicker::kTexelsPerEntry);
        Check(l_picker.Rows == l_picker.Picture.height() / TColorPicker::kTexelsPerEntry);
    } else {
        Check(l_picker.Columns == l_nColumns && l_picker.Rows == l_nRows);
    }
    Check(l_picker.Columns >= 1 && l_picker.Rows >= 1 && l_picker.CellWidth > 0 && l_picker.CellHeight > 0);
    // 2. A drag across the grid and beyond each edge.
    const int l_nWidth = l_picker.Columns * l_picker.CellWidth;
    const int l_nHeight = l_picker.Rows * l_picker.CellHeight;
    const int l_nStepX = l_nWidth / 7 + 1;
    const int l_nStepY = l_nHeight / 5 + 1;
    l_picker.ImageMouseDown(-40, -40);
    for (int y = -l_nStepY; y <= l_nHeight + l_nStepY; y += l_nStepY) {
        for (int x = -l_nStepX; x <= l_nWidth + l_nStepX; x += l_nStepX) {
            l_picker.ImageMouseMove(x, y);
            const int32_t l_nColumn = x < 0 ? 0 : (x / l_picker.CellWidth < l_picker.Columns ? x / l_picker.CellWidth : l_picker.Columns - 1);
            const int32_t l_nRow = y < 0 ? 0 : (y / l_picker.CellHeight < l_picker.Rows ? y / l_picker.CellHeight : l_picker.Rows - 1);
            const int32_t l_nExpected = l_nRow * l_picker.Columns + l_nColumn;
            Check(l_picker.Index(l_picker.CurrentSlot()) == (l_nExpected > 255 ? 255 : l_nExpected));
        }
    }
    l_picker.ImageMouseUp(l_nWidth * 4, l_nHeight * 4);
    Check(!l_picker.ButtonHeld);
    // 3.
    Check(s_picker.CountFiles() == l_nFilesBefore);
    return 0;
}
