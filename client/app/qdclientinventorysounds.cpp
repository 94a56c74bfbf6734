#include "clientapp/qdclientapp.h"
#include "tavbase/twoda.h"

CResRef CQDClientApp::GetInventorySoundName(uint8_t a_nSoundType) const
{
    // Drops are rare and the table small: it is read when a drop asks.
    C2DA l_table(CResRef("inventorysnds"));
    CTavString l_sSound;
    if (l_table.Load2DArray() == 0 ||
        l_table.GetCTavStringEntry(a_nSoundType, CTavString("InventorySound"), l_sSound) == 0) {
        return CResRef();
    }
    return CResRef(l_sSound);
}
