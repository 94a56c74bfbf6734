#include "qdtoolset/mainclipboard.h"

#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/tiles.h"

namespace mainclipboard_cpp {

// Deletes the entry as the first of the kinds it is; false when it is none of them.
template <class... K>
bool DeleteAsFirstOf(TQDBase* a_pEntry)
{
    bool l_bDone = false;
    (
        [&] {
            if (!l_bDone) {
                if (K* l_pInstance = dynamic_cast<K*>(a_pEntry)) {
                    delete l_pInstance;
                    l_bDone = true;
                }
            }
        }(),
        ...);
    return l_bDone;
}

}  // namespace mainclipboard_cpp

TMainClipBoard::~TMainClipBoard()
{
    Clear();
}

void TMainClipBoard::Clear()
{
    for (TQDBase* l_pEntry : Instances) {
        if (!mainclipboard_cpp::DeleteAsFirstOf<TQDItemInstance, TQDCreatureInstance, TQDPlaceableInstance,
                                                TQDStoreInstance, TQDWaypointInstance, TQDSoundInstance,
                                                TQDDoorInstance, TQDEncounterInstance, TQDTriggerInstance>(l_pEntry)) {
            // Nothing of another kind is ever copied; should one be, it still goes.
            delete l_pEntry;
        }
    }
    Instances.clear();
    for (ClipBoardTileStruct* l_pRecord : Tiles) {
        delete l_pRecord->Tile;
        delete l_pRecord;
    }
    Tiles.clear();
    for (ClipBoardDoorStruct* l_pRecord : Doors) {
        delete l_pRecord->Door;
        delete l_pRecord;
    }
    Doors.clear();
    TileSetName = CTavString();
}
