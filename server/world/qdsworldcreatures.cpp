/*
 * Queues one action on a creature with a target point and an area id as its parameters, and does
 * nothing when the creature or the point is missing.
 */
#include "serverworld/qdsworldcreatures.h"

#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdsworldcreatures {

constexpr uint32_t kActionJumpToPoint = 5;

}  // namespace qdsworldcreatures

void AddJumpToPointAction(CQDSCreature* a_pCreature, const float* a_pPoint, uint32_t a_oidArea)
{
    if (a_pCreature == nullptr || a_pPoint == nullptr) {
        return;
    }
    float l_fX = a_pPoint[0];
    float l_fY = a_pPoint[1];
    float l_fZ = a_pPoint[2];
    uint32_t l_oidArea = a_oidArea;
    // Parameters are handed over by address, so the constant needs a variable too.
    int32_t l_nZero = 0;
    // The list carries a type tag but no names, so x, y and z can be told apart only by their
    // order.
    a_pCreature->AddAction(qdsworldcreatures::kActionJumpToPoint, CQDSObject::kNewGroup,
                           {{CQDSActionNode::PARAM_FLOAT, &l_fX},
                            {CQDSActionNode::PARAM_FLOAT, &l_fY},
                            {CQDSActionNode::PARAM_FLOAT, &l_fZ},
                            {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                            {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
}

