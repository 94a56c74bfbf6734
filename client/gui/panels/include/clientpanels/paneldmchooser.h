// CPanelDMChooser ("DM_CHOOSER"): the game master's list of what exists in the module. One item
// per named area and one for limbo, each with four categories (creatures, encounters, triggers,
// waypoints) whose contents the server lists when a category opens. Selected objects are acted on
// with the row of buttons; one object goes as a DungeonMaster message, several as the group form.
// A category whose contents may have changed carries the pending status; the once-a-second walk
// (Update) asks the server again for one expanded pending category at a time.
//
// Besides the tree the panel keeps the flat list of the objects the server reported
// (m_aNodeEntries), which the selection set and the search dialog read.
//
// Ownership: the in-game GUI owns the chooser; the chooser owns its tree, buttons and picker.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "clientcontrol/guitargetpicker.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guitreelist.h"
#include "clientpanels/dmresizebar.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelDMChooser : public CPanel {
public:
    static constexpr uint32_t kNoObject = 0x7f000000u;
    static constexpr int32_t kKindArea = 4;
    static constexpr int32_t kKindCreature = 5;
    static constexpr int32_t kKindTrigger = 7;
    static constexpr int32_t kKindWaypoint = 12;
    static constexpr int32_t kKindEncounter = 13;
    static constexpr uint32_t kPendingStrRef = 7971;
    static constexpr uint32_t kLimboStrRef = 6793;
    static constexpr uint32_t kOpenedAreaStrRef = 6842;

    // The buttons, in the table's order.
    enum Button {
        kGoto,
        kKill,
        kJump,
        kHeal,
        kLimbo,
        kExamine,
        kPossess,
        kImpersonate,
        kDuplicate,
        kRest,
        kInvulnerable,
        kImmortal,
        kTagSearch,
        kFindNext,
        kButtonCount
    };

    CPanelDMChooser();
    ~CPanelDMChooser() override;

    void OnModelLoaded() override;
    // The bar's viewport follows the panel.
    void Reposition() override;
    // Its height in the HUD's dock: down to the model's "resizebar" node.
    float GetHeight() override;
    // Each bound button's model shows its command's picture.
    void ShowButtonIcons();
    // The walk runs every frame while the chooser is open.
    void OnOpened() override;
    // The tree anew: every named area of the module and limbo, each with its categories; the
    // current area opened; the walk from the start.
    void Refresh() override;
    // Once a second, one pending expanded category asks the server again.
    int32_t Update(float a_fSeconds) override;

    // ---- Filled by the protocol code ----
    // 1 when the object was added under the area's category of the kind.
    int AddObjectEntry(uint32_t a_oidArea, int32_t a_nKind, uint32_t a_oidObject, const CTavString& a_sText);
    // The category's objects go (kind 4: the area's categories' objects); its status clears.
    int ClearCategory(uint32_t a_oidArea, int32_t a_nKind);
    int RevealCategory(uint32_t a_oidArea, int32_t a_nKind);
    int SelectObject(uint32_t a_oidArea, int32_t a_nKind, uint32_t a_oidObject);
    void ClearSelection(int32_t a_bWorldToo);
    int MarkCategoryPending(uint32_t a_oidArea, int32_t a_nKind);
    int MarkObjectCategoryPending(int32_t a_nKind, uint32_t a_oidObject);
    int ExpandArea(uint32_t a_oidArea, int32_t a_bExpanded);

    // ---- The tree's notices ----
    int OnItemOpened(CGuiTreeNode* a_pItem);
    int OnItemClosed(CGuiTreeNode* a_pItem);
    // 1 refuses the selection.
    int OnSelectionChanging(CGuiTreeNode* a_pItem);
    int OnItemDeselected(CGuiTreeNode* a_pItem);
    // The pointer over an item lights its object's model in yellow; leaving puts the light out.
    int OnItemHovered(CGuiTreeNode* a_pItem);
    int OnItemLeft(CGuiTreeNode* a_pItem);
    static constexpr uint8_t kHoverLayer = 1;

    // ---- Buttons ----
    void Press(Button a_button);
    int32_t IsButtonEnabled(Button a_button) const { return m_abEnabled[a_button]; }
    // The jump's pick: the group or single jump to the point.
    void OnJumpPicked(int32_t a_nValue);

    // ---- Lookups ----
    CGuiTreeNode* FindArea(uint32_t a_oidArea);
    CGuiTreeNode* FindCategory(uint32_t a_oidArea, int32_t a_nKind);
    static bool IsCategory(const CGuiTreeNode* a_pItem);
    const std::vector<CGuiTreeNode*>& GetSelection() const { return m_aSelection; }

    CGuiTreeListBox m_tree;
    CDMResizeBar m_resizeBar;
    CGuiButton m_aButtons[kButtonCount];
    CGuiButton m_xButton;
    CGuiTargetPicker m_picker;
    std::vector<uint32_t> m_aJumpers;
    Vector m_vJumpPoint{0.0f, 0.0f, 0.0f};
    // The walk: the next area item to look at, and the seconds gathered.
    int32_t m_nWalkArea = 0;
    int32_t m_nWalkCategory = 0;
    float m_fWalkSeconds = 0.0f;
    float m_fLastStep = 0.0f;

    // The areas the chooser lists; an area that is being left drops out.
    std::vector<uint32_t> m_aEntries;
    void RemoveEntry(uint32_t a_oidObject) { std::erase(m_aEntries, a_oidObject); }

    // ---- The objects the server reported, by area and category ----
    struct CNodeEntry {
        uint32_t m_oidArea;
        int32_t m_nCategory;
        uint32_t m_oidObject;
        CTavString m_sLabel;
        CTavString m_sStatus;
        // The entry's row is drawn selected while its object is selected.
        int32_t m_bDrawnSelected = 0;
    };
    CNodeEntry* FindEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject)
    {
        for (CNodeEntry& r_entry : m_aNodeEntries) {
            if (r_entry.m_oidArea == a_oidArea && r_entry.m_nCategory == a_nCategory &&
                r_entry.m_oidObject == a_oidObject) {
                return &r_entry;
            }
        }
        return nullptr;
    }
    // Category 4 is the area's own node.
    void EmptyNode(uint32_t a_oidArea, int32_t a_nCategory);
    void AddNodeEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject, const CTavString& a_sLabel,
                      const CTavString& a_sStatus);
    void FinishNode(uint32_t a_oidArea, int32_t a_nCategory)
    {
        m_oidFinishedArea = a_oidArea;
        m_nFinishedCategory = a_nCategory;
    }
    void SelectEntry(uint32_t a_oidArea, int32_t a_nCategory, uint32_t a_oidObject);
    // ---- quick bar ----
    // The server lists an area's objects of a type again (a game master's tool changed them): for
    // the area itself, or for the area whose list shows the object under that type.
    void RefreshAreaEntry(uint32_t a_oidArea, int32_t a_nType);
    void RefreshObjectEntry(int32_t a_nType, uint32_t a_oidObject);
    // ---- end quick bar ----
    std::vector<CNodeEntry> m_aNodeEntries;
    uint32_t m_oidFinishedArea = 0x7f000000;
    int32_t m_nFinishedCategory = -1;
    uint32_t m_oidSelectedArea = 0x7f000000;
    int32_t m_nSelectedCategory = -1;
    uint32_t m_oidSelected = 0x7f000000;

private:
    void AddAreaItem(uint32_t a_oidArea, const CTavString& a_sText);
    void SetStatus(CGuiTreeNode* a_pItem, const CTavString& a_sStatus);
    // The area item above an item (the item itself for an area item); null for none.
    static CGuiTreeNode* AreaOf(CGuiTreeNode* a_pItem);
    void UpdateButtons();
    void ForgetSelectedWithin(const CGuiTreeNode* a_pItem);
    // The selected items' object ids; each one's category gets the pending status.
    std::vector<uint32_t> CollectSelected(bool a_bCreaturesOnly);
    void SendOnSelected(uint8_t a_nMinor, bool a_bCreaturesOnly);
    void AddToWorldSelection(uint32_t a_oidObject);
    void RemoveFromWorldSelection(uint32_t a_oidObject);
    void StoreJumpSpot(float a_fX, float a_fY, float a_fZ);
    void OnClosePressed();
    template <Button B>
    void OnButton()
    {
        Press(B);
    }

    std::vector<CGuiTreeNode*> m_aSelection;
    int32_t m_abEnabled[kButtonCount] = {};
};
