// The creature's answers to the server application's placement and departure steps: where a
// player's creature is to be put once its client has the area loaded, putting it there and taking
// it out again, its associates following it, the map tiles it explores, its master, faction,
// facing, name and combat mode, and clearing its actions.
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreature_placement {

CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

}  // namespace qdscreature_placement

using namespace qdscreature_placement;
