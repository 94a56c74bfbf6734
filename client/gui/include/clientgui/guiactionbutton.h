// CGuiActionButton: one action of the action queue: a button with the action's icon and the place
// in the world it aims at, which it marks there while the player's targeting feedback asks for it
// (actions 17 and 36 never mark their target; CQDCTargetMarker chooses and places the marker).
#pragma once

#include <cstdint>
#include <memory>

#include "clientworld/qdctargetmarker.h"
#include "gamerules/qdgameobject.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guiicon.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"

class CGuiActionButton : public CGuiButton {
public:
    static constexpr uint16_t kNoValue = 0xFFFF;

    ~CGuiActionButton() override;

    // Marks the action's target while the targeting feedback option lets it.
    void ShowTargetMarker();
    void HideTargetMarker();
    int32_t HasTargetMarker() const { return m_targetMarker.IsShown() ? 1 : 0; }

    Vector m_vTarget{0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    int32_t m_bPlayerQueued = 0;
    uint16_t m_nActionId = kNoValue;
    uint16_t m_nActionTag = kNoValue;
    // The icon shown (empty for none); its model hangs on the button's node "icon", owned.
    CResRef m_cIcon;
    Gob* m_pIconModel = nullptr;
    // The ring in the world, or the shared walk marker for a walk; goes with the button.
    CQDCTargetMarker m_targetMarker;
};
