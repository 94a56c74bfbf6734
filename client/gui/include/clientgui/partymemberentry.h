// CPartyMemberEntry: one row of the party bar: the member's portrait with its hit-point bar and
// name tag, an icon for what the member is doing and an arrow from the player to the member. The
// bar owns the entries (in its member chain) and changes them through its per-member operations.
// CGuiMapPin: the member's pin on the area map, owned by its entry.
#pragma once

#include <cstdint>
#include <memory>

#include "clientgui/guiportraitbutton.h"
#include "gamerules/qdgameobject.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiprogressbar.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"

class CQDCCreature;
class CPartyMemberEntry;

class CGuiMapPin : public CGuiButton {
public:
    // 'Pin '
    static constexpr uint32_t kKindPin = 0x50696E20;

    CGuiMapPin(CPartyMemberEntry* a_pEntry, uint32_t a_oidMaster);
    uint32_t GetKind() override { return kKindPin; }
    Vector GetPosition() const { return m_vPosition; }

    CPartyMemberEntry* m_pEntry;
    uint32_t m_oidMaster;
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    uint32_t m_oidArea = QD_OBJECT_INVALID;

private:
    void OnClicked() {}
};

class CPartyMemberEntry : public CGuiObject {
public:
    CPartyMemberEntry();
    ~CPartyMemberEntry() override;

    // The portrait, names and object id from the creature; nothing for null.
    void FillFromCreature(CQDCCreature* a_pCreature);
    // The state icon's animation for a state update: "Dead", "Combat", "Resting" or "default".
    static const char* StateAnimationFor(uint32_t a_nFlags, uint8_t a_nActionType);
    void SetStateAnimation(const char* a_pAnimation);
    // The arrow for the camera heading (degrees) and the current area (see the bar's update).
    void UpdateDirection(float a_fHeading, uint32_t a_oidCurrentArea);
    // The arrow's angle in degrees for a member dx, dy away from the player, before the heading.
    static float DirectionAngle(float a_fDx, float a_fDy);

    void OnPictureClicked();
    void OnPictureRightClicked();
    // The entry's map pin, made anew when there is none or it was made for another master.
    CGuiMapPin* GetMapPin();
    // Where the member stands on the map: the creature's own position while this client holds it
    // (the server sends no map position for such a member), else the last map position sent.
    Vector GetMapPosition() const;

    int32_t m_bDeleted = 0;
    CGuiPortraitButton m_picture;
    CGuiProgressBar m_directionArrow;
    CGuiObject m_stateIcon;
    std::unique_ptr<CGuiLabel> m_pNameTag;
    const char* m_pStateAnimation = "default";
    uint32_t m_oidCreature = QD_OBJECT_INVALID;
    int32_t m_bArrowUnknown = 0;
    int32_t m_bFilled = 0;
    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    int32_t m_nAssociateType = 0;
    uint8_t m_nActionType = 0;
    uint32_t m_oidActionTarget = QD_OBJECT_INVALID;
    uint8_t m_nStateByte = 0;
    CResRef m_cPortraitBaseName;
    uint32_t m_oidArea = QD_OBJECT_INVALID;
    Vector m_vMapPosition{0.0f, 0.0f, 0.0f};
    std::unique_ptr<CGuiMapPin> m_pMapPin;
    // The angle the arrow was last posed at (degrees, heading taken off).
    float m_fArrowAngle = 0.0f;
};
