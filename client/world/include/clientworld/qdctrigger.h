// CQDCTrigger: the client's copy of a trigger: a named outline on the ground that is a trap, an area
// transition or a plain trigger, with the cursor it shows and the highlight it is drawn with. Its
// area lists it among its triggers while it stands there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientworld/qdcobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CGuiIcon;
class CQDCArea;
class PartTrigger;

class CQDCTrigger : public CQDCObject {
public:
    // The cursor a trigger shows until its cursor row says otherwise.
    static constexpr uint16_t kDefaultCursor = 3;
    // How strongly a trap's highlight covers the ground.
    static constexpr float kTrapHighlightAlpha = 0.25f;
    // How strongly a game master sees every trigger while the task bar shows them.
    static constexpr float kMasterHighlightAlpha = 0.35f;
    // The highlight modes of AddToArea.
    static constexpr int32_t kHostileTrap = 0;
    static constexpr int32_t kFriendlyTrap = 1;
    static constexpr int32_t kNoTrap = 2;

    explicit CQDCTrigger(uint32_t a_nId);
    // Leaves its area first.
    ~CQDCTrigger() override;

    CQDCTrigger* AsClientTrigger() override { return this; }
    // ---- radial menu ----
    // A right click opens the trap radial menu (it deletes itself with its menu).
    void OpenContextMenu() override;
    void OpenRadialMenu();
    // ---- end radial menu ----
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;
    // ---- trigger model ----
    // A new trigger model of the name (a part on a trigger without one); 1 when it loads or is
    // recorded.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }

    // The model and the two values of the trigger's appearance.
    void SetAppearance(const CResRef& a_cModel, uint8_t a_nFirst, uint8_t a_nSecond)
    {
        m_cModel = a_cModel;
        m_nAppearanceFirst = a_nFirst;
        m_nAppearanceSecond = a_nSecond;
    }
    void SetName(const CTavString& a_sName) { m_sName = a_sName; }
    // The "CursorID" of the row of the cursor table; an unknown row leaves the cursor.
    void SetCursor(int32_t a_nRow);
    // The points of the outline: the array grows to a_nCount zero points when it is smaller, and
    // never shrinks; the count says how many of them the outline uses.
    void SetPointCount(uint32_t a_nCount);
    const Vector* GetPoints() const { return m_aPoints.data(); }

    // Joins the area's trigger list, makes its ground part in the area's main scene from its
    // points (their heights kept) and sets the highlight with the mode (kHostileTrap, kFriendlyTrap
    // or kNoTrap). A trigger stands in one area at a time.
    void AddToArea(CQDCArea* a_pArea, int32_t a_nMode);
    // Leaves the trigger list of its area and takes its part out of the scene and deletes it;
    // nothing when it stands in none.
    void RemoveFromArea();
    // The area that goes takes the part out of its scene before the scene goes; the trigger stays.
    void ForgetArea();
    PartTrigger* GetPart() const { return m_pPart; }
    CQDCArea* GetArea() const { return m_pArea; }
    // A detected trap takes the trap colour of the client's options for a friendly or a hostile
    // trap (UpdateColour with 1 or 0).
    void UpdateHighlight(int32_t a_bFriendly);
    // The outline's colour and alpha, by the first case that holds (alpha 0 hides the outline):
    //   outlined (a detected trap)     the options' first trap colour with a non-zero argument,
    //                                  else the second; 0.25
    //   trapped (an area transition)   blue (0, 0, 1); 0.25 while highlighted, else 0
    //   game master (or cheats)        yellow (1, 1, 0) at 0.35 while the task bar shows triggers,
    //                                  else as any other
    //   any other                      (0.3, 1, 1); 0.25 while highlighted, else 0
    // The part takes the colour, then the part value.
    void UpdateColour(int32_t a_nArgument);
    // The mouse is over the trigger (or its trap is shown): recoloured with argument 2 on a change.
    void SetHighlighted(int32_t a_bHighlighted);
    int32_t IsOutlined() const { return m_bTrap; }
    int32_t IsTrapped() const { return m_bTransition; }
    int32_t m_bHighlighted = 0;
    // Handed to the trigger part with every colour; the trigger update message sets the other.
    uint32_t m_nPartValue = 0;
    uint32_t m_nUpdateValue = 0;
    // The frame's step: the position becomes the centre of the outline's bounding box.
    void AIUpdate() override;
    // The icon of the trap of the type; an existing icon stays.
    void SetTrapIcon(uint8_t a_nTrapType);
    CGuiIcon* GetTrapIcon() const { return m_pTrapIcon.get(); }

    CResRef m_cModel;
    uint8_t m_nAppearanceFirst = 0;
    uint8_t m_nAppearanceSecond = 0;
    int32_t m_bTrap = 0;
    int32_t m_bTransition = 0;
    uint16_t m_nCursorId = kDefaultCursor;
    float m_fWallHeight = 0.0f;
    uint32_t m_nPointCount = 0;
    std::vector<Vector> m_aPoints;
    // The second value of a trap's update; kept for the trigger.
    int32_t m_nTrapValue2 = 0;
    // Red, green, blue, alpha of the highlight drawn; its own tint for a trigger that is no trap.
    float m_afHighlight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_afTint[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_bHighlightFriendly = 0;
    int32_t m_nHighlightUpdates = 0;

private:
    void DropPart();
    // The part takes the highlight as its style and shows its wall band at the wall height.
    void ApplyHighlightToPart();

    CQDCArea* m_pArea = nullptr;
    // The ground part in the area's main scene, the trigger's own; null while it stands nowhere or
    // the area has no scene.
    PartTrigger* m_pPart = nullptr;
    std::unique_ptr<CGuiIcon> m_pTrapIcon;
};
