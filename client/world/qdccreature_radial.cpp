// The creature's radial menu: a right click on it opens the creature menu of the radial popup.
#include "clientapp/qdclientapp.h"
#include "clientcontrol/qdradialpopup.h"
#include "clientworld/qdccreature.h"

void CQDCCreature::OpenContextMenu()
{
    OpenRadialMenu();
}

void CQDCCreature::OpenRadialMenu()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetPlayerCreature() == nullptr) {
        return;
    }
    // The popup deletes itself with its menu.
    (new CQDRadialPopup(this, 0.0f, 0.0f, 0.0f))->BuildCreatureMenu(0);
}
