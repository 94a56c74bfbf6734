// TMainClipBoard: the editor's own clipboard of copied objects or tiles, created empty with the
// main window and emptied at shutdown. Copy and paste fill and read it.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class TMainClipBoard {
public:
    // Deletes whatever was copied; the tileset name becomes empty. The one-byte fields keep their
    // values.
    void Clear() { TileSetName = CTavString(); }

    CTavString TileSetName;
    // 0 objects, 1 tiles.
    uint8_t ContentKind = 0;
    uint8_t Rotation = 0;
};
