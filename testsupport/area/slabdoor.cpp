#include "testsupport/slabdoor.h"

#include <cstdint>
#include <memory>
#include <string>

#include "gamegeometry/qddoorwalkmesh.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsdoor.h"
#include "testsupport/objectwalkmeshwriter.h"

namespace qdv::test {

CQDSDoor* PlaceSlabDoor(CQDSArea& r_area, float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY)
{
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    // Only the closed state has a mesh: an open door stands out of the way.
    const std::string l_sMesh = WriteObjectWalkMesh(
        {BoxMeshNode("sd_DWK_wg_closed", (a_fMaxX - a_fMinX) / 2.0f, (a_fMaxY - a_fMinY) / 2.0f, 5.0f)});
    l_pDoor->m_pWalkMesh = std::make_unique<CQDDoorWalkMesh>();
    l_pDoor->m_pWalkMesh->LoadFromData(reinterpret_cast<const uint8_t*>(l_sMesh.data()), l_sMesh.size(),
                                       CResRef("sd_dwk"));
    // Facing +y leaves the mesh's own axes those of the area.
    l_pDoor->SetOrientation(0.0f, 1.0f, 0.0f);
    l_pDoor->AddToArea(&r_area, (a_fMinX + a_fMaxX) / 2.0f, (a_fMinY + a_fMaxY) / 2.0f, -1.0f, 0);
    return l_pDoor;
}

CQDSDoor* PlaceSimpleDoor(CQDSArea& r_area, float a_fX, float a_fY, float a_fFacingX, float a_fFacingY)
{
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    const std::string l_sMesh = SimpleDoorWalkMesh("dr");
    l_pDoor->m_pWalkMesh = std::make_unique<CQDDoorWalkMesh>();
    l_pDoor->m_pWalkMesh->LoadFromData(reinterpret_cast<const uint8_t*>(l_sMesh.data()), l_sMesh.size(),
                                       CResRef("dr_dwk"));
    l_pDoor->SetOrientation(a_fFacingX, a_fFacingY, 0.0f);
    l_pDoor->AddToArea(&r_area, a_fX, a_fY, 0.0f, 0);
    return l_pDoor;
}

}  // namespace qdv::test
