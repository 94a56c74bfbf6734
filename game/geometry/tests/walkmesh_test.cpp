#include <gtest/gtest.h>

#include "gamegeometry/qdwalkmesh.h"

TEST(WalkMesh, Constructs)
{
    CQDWalkMesh l_cMesh;
    SUCCEED();
}
