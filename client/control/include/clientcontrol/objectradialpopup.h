// The radial menus of the world's fixed objects: a trap (on a trigger, a door or a placeable), a
// door and a placeable. Each acts on one object id and sends one request per entry, or opens the
// spell popup on the object; the trap menu is also the "IR_TRAP" submenu of the other two.
//
// Ownership: every popup is made on the heap and deletes itself with its menu tree (auto-delete);
// the trap and spell submenus are new auto-delete menus released with the tree.
#pragma once

#include <cstdint>

#include "guitoolkit/panelradialmenu.h"

class CQDCDoor;
class CQDCObject;
class CQDCPlaceable;

class CQDTrapRadialPopup : public CPanelRadialMenu {
public:
    // The trap actions of the disarm-trap skill.
    static constexpr uint8_t kSkillDisarmTrap = 2;
    static constexpr uint8_t kActionDisarm = 0;
    static constexpr uint8_t kActionFlag = 100;
    static constexpr uint8_t kActionRecover = 101;
    static constexpr uint8_t kActionExamine = 102;
    static constexpr uint8_t kCommandDisarmTrap = 46;
    static constexpr uint8_t kCommandTriggerTrap = 47;

    // Builds the entries at once for the object that carries the trap.
    explicit CQDTrapRadialPopup(uint32_t a_oidObject);

    void OnTrapAction(int32_t a_nAction);
    void OnGameMasterCommand(int32_t a_nMinor);

    uint32_t m_oidObject;
};

class CQDDoorRadialPopup : public CPanelRadialMenu {
public:
    CQDDoorRadialPopup();
    // Builds the door's entries and opens the menu at the mouse.
    void Fill(CQDCDoor* a_pDoor);

    CPanelRadialMenu* NewTrapMenu(int32_t a_nValue);
    CPanelRadialMenu* NewSpellMenu(int32_t a_nValue);
    void OnBash(int32_t a_nValue);
    void OnPickLock(int32_t a_nValue);
    void OnLock(int32_t a_nValue);
    void OnOpenClose(int32_t a_nValue);
    void OnGameMasterLock(int32_t a_nValue);
    void OnExamine(int32_t a_nValue);

    uint32_t m_oidObject;
};

class CQDPlaceableRadialPopup : public CPanelRadialMenu {
public:
    CQDPlaceableRadialPopup();
    // Builds the placeable's entries and opens the menu at the mouse.
    void Fill(CQDCPlaceable* a_pPlaceable);

    CPanelRadialMenu* NewTrapMenu(int32_t a_nValue);
    // Nothing when no client placeable has the popup's id any more.
    CPanelRadialMenu* NewSpellMenu(int32_t a_nValue);
    void OnBash(int32_t a_nValue);
    void OnPickLock(int32_t a_nValue);
    void OnLock(int32_t a_nValue);
    void OnGameMasterLock(int32_t a_nValue);
    void OnUse(int32_t a_nValue);
    void OnExamine(int32_t a_nValue);

    uint32_t m_oidObject;
};

// The object's portrait on "CTL_RA_PORTRAIT" in the centre of the menu; nothing without one.
void SetObjectPortraitCentre(CPanelRadialMenu& r_menu, const CQDCObject& a_object);
