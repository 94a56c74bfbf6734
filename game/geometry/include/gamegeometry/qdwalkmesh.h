// CQDWalkMesh: the walk mesh of one tileset tile, in the tile's own frame (the square 0..10).
#pragma once

#include <cstdint>

class CQDWalkMesh {
public:
    CQDWalkMesh();
    ~CQDWalkMesh();
};
