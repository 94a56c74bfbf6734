// TMainClipBoard: the editor's own clipboard of area content, created empty with the main window
// and emptied at shutdown: either copies of placed objects (content kind 0) or a rectangular block
// of tiles with the doors standing on it (content kind 1). Copy and paste fill and read it; the
// system clipboard is not used. Everything the lists point to belongs to the clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class TAreaTile;
class TQDBase;
class TQDDoorInstance;

// A door copied with a tile block: its offset from the position of the block's first tile.
struct ClipBoardDoorStruct {
    TQDDoorInstance* Door = nullptr;
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    float OffsetZ = 0.0f;
};

// A copied tile: its height level less the base height level of the block.
struct ClipBoardTileStruct {
    TAreaTile* Tile = nullptr;
    int32_t HeightOffset = 0;
};

class TMainClipBoard {
public:
    TMainClipBoard() = default;
    ~TMainClipBoard();
    TMainClipBoard(const TMainClipBoard&) = delete;
    TMainClipBoard& operator=(const TMainClipBoard&) = delete;

    // Deletes every copied object as its own kind, every tile record with its tile and every door
    // record with its door; the tileset name becomes empty. The one-byte fields keep their values.
    void Clear();

    // Copies of creatures, items, placeables, sounds, waypoints, stores, triggers and encounters.
    std::vector<TQDBase*> Instances;
    std::vector<ClipBoardDoorStruct*> Doors;
    std::vector<ClipBoardTileStruct*> Tiles;
    // The block's size in tiles: greatest column (row) less least, plus 1.
    uint8_t BlockWidth = 0;
    uint8_t BlockHeight = 0;
    // 0 objects, 1 tiles.
    uint8_t ContentKind = 0;
    // Quarter turns (0-3) of the block while it is pasted.
    uint8_t Rotation = 0;
    // The tileset of the area the tiles came from: a block pastes only into an area of it.
    CTavString TileSetName;
};
