// The radial menus of doors, placeables and triggers: a right click opens the object's menu.
#include "clientcontrol/objectradialpopup.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"

void CQDCDoor::OpenContextMenu()
{
    OpenRadialMenu();
}

void CQDCDoor::OpenRadialMenu()
{
    (new CQDDoorRadialPopup())->Fill(this);
}

void CQDCPlaceable::OpenContextMenu()
{
    OpenRadialMenu();
}

void CQDCPlaceable::OpenRadialMenu()
{
    (new CQDPlaceableRadialPopup())->Fill(this);
}

void CQDCTrigger::OpenContextMenu()
{
    OpenRadialMenu();
}

void CQDCTrigger::OpenRadialMenu()
{
    auto* l_pPopup = new CQDTrapRadialPopup(m_idSelf);
    SetObjectPortraitCentre(*l_pPopup, *this);
    l_pPopup->PopupAtMouse();
}
