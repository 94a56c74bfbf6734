// CPanelInventory: the inventory panel ("INV_PANEL"). The client keeps two: the player's own and a
// second one that shows another creature. Each lists the creature's items in its inventory grid
// (model "INV_BOX_10X6", 10 x 6 cells a page, 6 pages; 'InvR', or 'InvO' in the second panel),
// shows its equipment in 14 boxes ("INV_EQUIP", one per slot table row), and switches to a
// container view ("INV_CONTAINER", 7 x 5 cells a page; 'Ctnr' or 'CtnO') while the creature uses a
// container. The server drives the contents; the panel sends the player's requests.
#pragma once

#include <cstdint>

#include "clientcontrol/guitargetpicker.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "tavbase/tavstring.h"

class CQDClientApp;
class CPanelInventory;

// The equipment page ("INV_EQUIP"): the creature's name, its armour class and one box per slot
// table row, bound by the row's control tag.
class CPanelInventoryEquip : public CPanel {
public:
    CPanelInventoryEquip();
    // Loads the layout and binds the labels and the 14 boxes (each with its row's empty icon).
    void Build();

    CGuiLabel m_nameLabel{1};
    CGuiLabel m_armorClassLabel{1};
    CGuiEquipBox m_aBoxes[kEquipSlotRows];
};

// The gold button: a click hands gold over (the amount dialog, then the gold drag); gold pieces
// dragged from a container or the scene onto it are taken into the inventory.
class CGuiGoldButton : public CGuiButton {
public:
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override;
    // The drop rules without the tracker: the source's kind and item.
    int32_t NegotiateDrop(int32_t a_nFlags, const CItemDragSource& a_source);
    CQDClientApp* m_pApp = nullptr;
};

// The container page ("INV_CONTAINER"): the container's picture and title, its grid (model
// "INV_BOX_7X5" on the node "repository"), the page label and buttons and the close buttons.
class CPanelInventoryContainer : public CPanel {
public:
    CPanelInventoryContainer();
    void Build(CGuiItemGrid& r_grid);

    CGuiTextButton m_closeButton;
    CGuiLabel m_pageLabel{1};
    CGuiLabel m_titleLabel{1};
    CGuiDragPageButton m_rightButton;
    CGuiDragPageButton m_leftButton;
    CGuiButton m_xButton;
    // The container's picture on the node "icon"; owned.
    Gob* m_pPicture = nullptr;
    ~CPanelInventoryContainer() override;
};

class CPanelInventory : public CPanel {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    static constexpr int kEquipmentBoxes = 14;
    static constexpr uint8_t kBoxColumns = 10;
    static constexpr uint8_t kBoxRows = 6;
    static constexpr uint8_t kContainerColumns = 7;
    static constexpr uint8_t kContainerRows = 5;
    static constexpr uint8_t kPages = 6;

    // a_pApp reports the panel's opening and closing to the server; a_bOwn marks the player's panel.
    CPanelInventory(CQDClientApp* a_pApp, int32_t a_bOwn);
    ~CPanelInventory() override;

    // ---- The layout ----
    // Binds the controls of "INV_PANEL", builds the equipment and container pages, hangs the grid
    // model "INV_BOX_10X6" on "repository" and the six tabs from "tabs" on; once.
    void OnModelLoaded() override;
    // Refreshes the tabs when the panel shows again.
    void OnParentEvent(uint32_t a_nNotice) override;
    int OnKeyDown(int32_t /*a_nKey*/, int32_t /*a_nModifiers*/) override { return 0; }
    int OnMouseWheel(int32_t /*a_nDelta*/) override { return 0; }
    float GetHeight() override { return 4.7f; }
    int32_t IsBound() const { return m_bBound; }
    // The hover delegate of both grids and all 14 boxes; a null callback restores the default.
    void SetItemCallbacks(void* a_pOwner, CGuiItemGrid::HoverCallback a_pCallback);
    // The label texts shown (the equipment page's name and armour class, gold and weights).
    void ShowLabels();
    // The container's picture and title for the object (an item's icon and name; a placeable's or
    // creature's portrait and name; 6685 for an empty name).
    void ShowContainerPicture(uint32_t a_oidObject);
    CTavString m_sContainerTitle;

    // ---- Buttons ----
    void OnInspectClicked();
    void OnInspectPicked(uint32_t a_oidObject);
    void OnGoldClicked();
    void OnGoldAmount(int32_t a_nAmount);
    int OnTabSelected(int32_t a_nTab);
    void OnContainerRight() { NextContainerPage(); }
    void OnContainerLeft() { PreviousContainerPage(); }
    void OnContainerClose();

    CGuiButton m_inspectButton;
    CGuiTargetPicker m_picker;
    CPanelInventoryEquip m_equip;
    CGuiLabel m_goldLabel{1};
    CGuiLabel m_maxWeightLabel{1};
    CGuiLabel m_weightLabel{1};
    CPanelInventoryContainer m_container;
    CGuiButton m_closeButton;
    CGuiTabGroup m_tabs;
    // The six tabs share one model: each carries its page's number.
    CGuiTextCheckBox m_aTabs[kPages];
    CGuiGoldButton m_goldButton;
    int32_t m_bBound = 0;
    int32_t m_bGoldShown = 1;

    // The closing result of SetOpen; the close handler then does nothing more.
    static constexpr uint32_t kResultSetOpen = 0x78534956;  // 'xSIV'
    // The player's creature of this associate kind may not open the inventory.
    static constexpr uint16_t kBlockedAssociateKind = 3;
    static constexpr int32_t kBlockedStrRef = 68708;

    // The box of the slot bit (0x1 "HelmetBox" to 0x2000 "AmmoBox2"); null for any other bit.
    CGuiEquipmentBox* GetEquipmentBox(uint32_t a_nSlotBit);
    // The box whose slot mask matches and its slot table index; null and 14 when none has the bit.
    CGuiEquipBox* GetEquipBox(uint32_t a_nSlotMask, int32_t* r_pIndex = nullptr);
    void ClearFitOutlines();
    void ShowFitOutlines(uint32_t a_oidItem);
    void SetEquipBoxesEnabled(int32_t a_bEnabled);
    // 1 when the grid cell at the item's position (or, with a container open, the container grid's
    // cell) holds it, or an equipment box of the panel's creature shows it.
    int32_t IsItemShown(uint32_t a_oidItem);
    // Every box's item removed, both grids cleared.
    void ClearAll() { ClearSlotsAndBoxes(); }

    // ---- Opening and closing ----
    // Opens (not open) or refuses with text 68708 when the player's creature is an associate of kind 3.
    void Toggle();
    // Open: nothing when open on the same creature; else docked, shown and set to the creature (none:
    // the player's). Close: an open container view is closed (with its message), the panel closes
    // with 'xSIV'. With send the panel state goes to the server.
    void SetOpen(int32_t a_bOpen, int32_t a_bSend, uint32_t a_oidCreature);
    // The labels; a foreign creature switches the panel to second-panel mode for good.
    void SetCreature(uint32_t a_oidCreature);
    // The name, gold, weight and armour class texts for the creature, from what the client knows of it.
    void FormatCreatureLabels(uint32_t a_oidCreature);
    // The panel's own or other-creature mode and the holders' kinds for the creature.
    void SetCreatureMode(uint32_t a_oidCreature);
    // The close handler: closed by the GUI (any result but 'xSIV') the server is told the container
    // or the panel closed; the container view is dropped without a message.
    void OnClose(uint32_t a_nResult) override;
    int OnClickOutside() override { return 1; }
    int OnRightClickOutside() override { return 1; }
    int32_t m_bOwnMode = 1;
    CTavString m_sNameLabel;
    CTavString m_sGoldLabel;
    CTavString m_sWeightLabel;
    CTavString m_sMaxWeightLabel;
    CTavString m_sArmorClassLabel;

    // ---- Pages ----
    // Pages above 5 are ignored; with send the grid shows the page, is cleared and the server told.
    void SelectPage(uint32_t a_nPage, int32_t a_bSend);
    // The container's page buttons: wrap around the page count and ask the server for the page.
    void NextContainerPage();
    void PreviousContainerPage();
    // The panel's own X button and the container's close buttons.
    void OnCloseButton();
    // The name of the box of the slot bit; null for a bit without a box.
    static const char* GetEquipmentBoxName(uint32_t a_nSlotBit);
    // Empties every box that shows the item (the 18 slot bits 0x1 to 0x20000, where the panel has a
    // box for the bit).
    void ClearEquipmentBoxesOf(uint32_t a_oidItem);

    // Show 1 opens the panel for the creature (the player's own for the invalid id); an open panel
    // stays as it is. Show 0 closes an open panel. With notify the server is told.
    void Show(int32_t a_bShow, int32_t a_bNotify, uint32_t a_oidCreature);
    int32_t m_nBlockedOpens = 0;
    // Stores the container's page count and shows or hides the page controls and label ("%02d/%02d").
    void SetContainerPages(int32_t a_bShow, uint8_t a_nCount);
    // Rewrites the gold, weight and encumbrance texts for the creature.
    void RefreshGoldAndWeight(uint32_t a_oidCreature);

    // The panel closed: its boxes and equipment slots show nothing until it is filled again.
    void ClearSlotsAndBoxes();

    CGuiItemGrid& GetOwnBoxes() { return m_ownBoxes; }
    CGuiItemGrid& GetContainerGrid() { return m_containerGrid; }
    uint32_t GetCreature() const { return m_oidCreature; }
    int32_t IsOwn() const { return m_bOwn; }

    CQDClientApp* m_pApp;
    int32_t m_bOwn;
    // The creature the panel shows.
    uint32_t m_oidCreature = kNoObject;
    // The container whose contents the panel lists; kNoObject for none.
    uint32_t m_oidOpenContainer = kNoObject;
    uint8_t m_nContainerPages = 0;
    int32_t m_bContainerPagesShown = 0;
    CTavString m_sContainerPageLabel;
    // The creature whose gold and weight the texts show, and how often they were rewritten.
    uint32_t m_oidGoldAndWeight = kNoObject;
    int32_t m_nGoldAndWeightRefreshes = 0;

    // ---- The container view ----
    // Open 1 shows the container page listing the object's contents (kNoObject: the open
    // container's); open 0 returns to the equipment page and forgets the container. a_bItemContainer
    // marks an item (a bag) as the container.
    void ShowContainer(int32_t a_bOpen, int32_t a_bRefresh, int32_t a_bItemContainer, uint32_t a_oidObject);
    int32_t m_bContainerShown = 0;
    int32_t m_bItemContainer = 0;
    // The object whose contents the container page lists; kNoObject while none is shown.
    uint32_t m_oidListedContainer = kNoObject;
    int32_t m_nContainerRefreshes = 0;

    // ---- Pages of the own boxes ----
    // Pages 0 to 5 (other values are ignored): the boxes are emptied for the page and its tab is
    // selected; with notify the server is told the page and whether a container is shown.
    void SetPage(uint32_t a_nPage, int32_t a_bNotify);
    uint32_t GetPage() const { return m_nPage; }
    // The page before or after the shown one (wrapping from 0 to 5 and back), told to the server.
    void PreviousPage() { SelectPage(m_nPage == 0 ? kPages - 1 : m_nPage - 1, 1); }
    void NextPage() { SelectPage(m_nPage + 1 >= kPages ? 0 : m_nPage + 1, 1); }
    uint32_t m_nPage = 0;

private:
    CGuiInventoryGrid m_ownBoxes;
    CGuiContainerGrid m_containerGrid;
};
