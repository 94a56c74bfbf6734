#include "gamegeometry/qdwalkmesh.h"

CQDWalkMesh::CQDWalkMesh() = default;
CQDWalkMesh::~CQDWalkMesh() = default;
