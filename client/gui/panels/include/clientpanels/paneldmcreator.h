// CPanelDMCreator ("DM_CREATOR"): the game master's panel for putting new things into the world.
// It shows the palette set's blueprint tree; Create takes the selected blueprint (or asks for the
// text of a waypoint or portal) and starts a placement through the panel's own target picker; the
// pick sends the creation message for the kind and what was picked. Shift held at the pick keeps
// the blueprint in hand for the next placement.
//
// Ownership: the in-game GUI owns the creator; the creator owns its palette set, tree, buttons,
// picker and the text popup while one is open.
#pragma once

#include <cstdint>
#include <memory>

#include "clientcontrol/guitargetpicker.h"
#include "clientgui/qddmpaletteset.h"
#include "clientpanels/dmresizebar.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guitreelist.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanelDMCreator : public CPanel {
public:
    static constexpr int32_t kCursorAccepted = 47;
    static constexpr int32_t kCursorPointer = 27;
    static constexpr uint32_t kWaypointPrompt = 6630;
    static constexpr uint32_t kPortalPrompt = 6631;
    static constexpr uint32_t kPendingStrRef = 7971;

    CPanelDMCreator();
    // Its height in the HUD's dock: down to the model's "resizebar" node.
    float GetHeight() override { return ResizeBarHeight(m_pModel); }
    // The negative of the height of a model's "resizebar" node; 0 without the node. The chooser
    // measures itself the same way.
    static float ResizeBarHeight(Gob* a_pModel);
    ~CPanelDMCreator() override;

    void OnModelLoaded() override;
    // The bar's viewport follows the panel.
    void Reposition() override;
    void OnOpened() override { Refresh(); }
    // The tree, emptied and filled from the palette set.
    void Refresh() override;

    // The selected blueprint: placement, or the text popup for a waypoint or a portal.
    void Create();
    // The same for one palette node (nothing for a branch or an unknown kind).
    void CreateFrom(const CPaletteNode* a_pNode);
    // The tree's double click on an item (it asks to open it): a blueprint is created.
    int OnItemOpened(CGuiTreeNode* a_pItem);
    // Starts a placement of the kind with the blueprint (or the typed text).
    void EnterPlacement(int32_t a_nKind, const CResRef& a_cBlueprint);
    // The pick: the creation message, the chooser's pending mark, the Shift repeat.
    void OnPicked(int32_t a_nValue);

    CQDDMPaletteSet m_palettes;
    CGuiTreeListBox m_tree;
    CDMResizeBar m_resizeBar;
    CGuiButton m_createButton;
    CGuiButton m_xButton;
    CGuiTargetPicker m_picker;

    CResRef m_cBlueprint;
    CTavString m_sTypedText;
    int32_t m_nKind = 0;
    Vector m_vPicked{0.0f, 0.0f, 0.0f};
    uint32_t m_oidPicked = CGuiTargetPicker::kInvalidObjectId;
    // The kind the last pick reported (2 the ground).
    int32_t m_nPickedKind = 0;

private:
    void OnCreatePressed() { Create(); }
    void OnClosePressed();
    void StoreSpot(float a_fX, float a_fY, float a_fZ);
    void StoreObject(uint32_t a_oidObject);
    void StoreObjectPosition(float a_fX, float a_fY, float a_fZ);
    void OnTextEntered(const CTavString& a_sText);
    void AskForText(int32_t a_nKind, uint32_t a_nPrompt);
    // Which targets a placement of the kind accepts, first or repeated.
    void AddTargets(int32_t a_nKind, bool a_bRepeat);

    CPanelHandle<CPanelEditPopup> m_pTextPopup;
    int32_t m_nTextKind = 0;
};
