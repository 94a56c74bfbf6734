/*
 * Frees the meshes and objects a tile record owns, each list from its last entry to its first;
 * other pointers are left alone.
 */
#include "lumarin/tiledata.h"

#include "lumarin/gob.h"
#include "lumarin/part.h"

namespace tiledata_cpp {

void DeleteOwnedMeshes(List<PartTriMesh*>& r_meshes)
{
    for (int32_t i = r_meshes.Num() - 1; i >= 0; --i) {
        delete r_meshes[i];
    }
    // Leaves no pointers to deleted meshes behind.
    r_meshes.SetEmpty();
}

}  // namespace tiledata_cpp

TileData::~TileData()
{
    tiledata_cpp::DeleteOwnedMeshes(m_tileFade2Meshes);
    tiledata_cpp::DeleteOwnedMeshes(m_tileFade4Meshes);
    for (int32_t i = m_placedObjects.Num() - 1; i >= 0; --i) {
        delete m_placedObjects[i];
    }
    m_placedObjects.SetEmpty();
    delete m_pAnimatedObject;
    m_pAnimatedObject = nullptr;
}
