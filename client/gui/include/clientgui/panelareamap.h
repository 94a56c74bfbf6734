// CPanelAreaMap: the in-game map of the area the player is in. It draws the explored tiles of the
// area's grid from the tiles' map images, marks the player with a marker, shows the area's map notes
// as pins and the party members' pins, zooms three ways, pans by dragging or by two bars, takes new
// pins dropped from its pin source, and lets a game master double-click a point to be moved there.
//
// Coordinates: a tile is 10 m; the map draws a tile as T pixels (8, 16, 32 by zoom level) and GUI
// units are pixels x 0.01. The grid is centred on the grid object's origin, so tile (c, r) of a
// W x H grid sits at T x 0.01 x (c + (1 - W) / 2, r + (1 - H) / 2).
//
// The frame model "PNL_MAPGEN_<w>x<h>" is chosen from the map's size in frame units of 16 pixels
// (4..21 wide, 2..24 high). Tiles are hung only within the 32 x 32 tile window at the grid origin.
//
// Every tile lookup is checked against the W x H grid the icons were made for, so an area loader
// or a server that names a tile outside it changes nothing.
//
// The game-wide area-changed flag (AreaChangedFlag): the client sets it whenever it enters
// another area; the map's next update clears it, forgets the area and its frame and asks the
// in-game GUI for a rebuild (its map-changed bit), which the map carries out while it is open.
//
// Ownership: the panel owns its controls, its tile icons, its note pins and its marker. The party
// members' pins belong to their entries; the map only hangs them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/guimapnotepin.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"

class CGuiDragTracker;
class CHitInfo;
class CQDCArea;

// The invisible surface the map is dragged by ('Map ').
class CGuiMapSurface : public CGuiButton {
public:
    static constexpr uint32_t kKindMap = 0x4D617020;

    explicit CGuiMapSurface(CPanelAreaMap* a_pMap) : m_pMap(a_pMap) {}
    uint32_t GetKind() override { return kKindMap; }
    void OnLeftButtonDown() override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnLeftButtonUp() override;

    CPanelAreaMap* m_pMap;
    int32_t m_nLastX = 0;
    int32_t m_nLastY = 0;
};

class CPanelAreaMap : public CPanel {
public:
    static constexpr int32_t kLevels = 3;
    static constexpr int32_t kTileSizes[kLevels] = {8, 16, 32};
    static constexpr const char* kIconModels[kLevels] = {"CTL_ICON_MINIMAP", "CTL_ICON_AREAMAP", "GUI_ICON_0X0L"};
    static constexpr float kIconAlpha = 0.8f;
    static constexpr int32_t kMinFrameWidth = 4;
    static constexpr int32_t kMaxFrameWidth = 21;
    static constexpr int32_t kMinFrameHeight = 2;
    static constexpr int32_t kMaxFrameHeight = 24;
    static constexpr int32_t kFrameUnit = 16;
    static constexpr int32_t kTileWindow = 32;
    static constexpr float kMarkerDepth = -0.09f;
    static constexpr float kDeadZone = 0.1f;
    static constexpr uint32_t kMapChangedBit = 2;
    static constexpr uint32_t kNoArea = 0x7f000000;
    // Set where the client changes area; read and cleared by the map's update.
    static int32_t& AreaChangedFlag();
    // Rebuild's answer bits.
    static constexpr int32_t kFrameRebuilt = 1;
    static constexpr int32_t kTilesChanged = 2;

    CPanelAreaMap();
    ~CPanelAreaMap() override;

    // ---- The area ----
    // 0 when the area is the one the grid was built for; otherwise the pins and icons of the old
    // one go, the grid takes the area's size and a rebuild is due (1). Null changes nothing.
    int SetArea(CQDCArea* a_pArea);
    void ClearArea();
    // The tile's three icons with its map image; nothing for a tile outside the grid.
    void CreateTileIcons(int32_t a_nColumn, int32_t a_nRow, const CResRef& a_cImage);
    // Bits kFrameRebuilt and kTilesChanged.
    int32_t Rebuild(int32_t a_bForce);
    void ResizeFrame();
    // The frame size in frame units for the current tile size and grid.
    static void FrameUnitsFor(int32_t a_nTileSize, int32_t a_nWidth, int32_t a_nHeight, int32_t& r_nUnitsX,
                              int32_t& r_nUnitsY);
    void ZoomIn();
    void ZoomOut();
    void ResetTiles();
    // The view back on the player: the map centre at rest, following on.
    void ResetView();

    // ---- Coordinates ----
    float TileUnits() const { return static_cast<float>(m_nTileSize) * 0.01f; }
    // The map offset (GUI units, from the grid's centre) of a world position, and back.
    Vector WorldToMap(const Vector& a_vWorld) const;
    Vector MapToWorld(const Vector& a_vMap) const;

    // ---- Scrolling ----
    void OnMapDrag(int32_t a_nDeltaX, int32_t a_nDeltaY);
    void OnVerticalScroll(int32_t a_nPosition);
    void OnHorizontalScroll(int32_t a_nPosition);
    void PlaceMapCenter();

    // ---- Pins ----
    void AddNotePin(int32_t a_nNoteId, int32_t a_bEditable);
    void InsertNotePin(int32_t a_nNoteId, int32_t a_bEditable, int32_t a_nIndex);
    // 1 when the pin was newly hung on the map.
    int PlacePin(CGuiButton* a_pPin, int32_t& r_bPlaced, const Vector& a_vWorld, int32_t a_bForce);
    int PlaceNotePin(CGuiMapNotePin* a_pPin, int32_t a_bForce);
    // The pins follow the area's shown notes, in order.
    void SyncNotePins();
    void OnPinHover(CGuiMapNotePin* a_pPin, int32_t a_bOn);
    void OnPinClicked(CGuiMapNotePin* a_pPin);
    int32_t OnPinSourceDropped(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);
    // The drop itself: the target's kind and the drop point in GUI units; 1 when a panel opened.
    int OpenNewPinAt(uint32_t a_nTargetKind, const Vector& a_vDrop);
    void OnPinTextClosed(uint32_t a_nResult);
    // The pin text panel closed with the result (the panel is the caller's).
    void FinishPinText(CPanelMapPinText* a_pPanel, uint32_t a_nResult);

    // ---- The panel's operations ----
    void OnModelLoaded() override;
    void OnParentEvent(uint32_t a_nNotice) override;
    int32_t Update(float a_fSeconds) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnOpened() override;
    void OnClose(uint32_t a_nResult) override;
    void Reposition() override;
    // A double click asks the server to move a game master there.
    void OnRelease(int32_t a_bDoubleClick);
    // Mouse position in GUI units, for the game master's move.
    void MoveGameMasterTo(const Vector& a_vMouse);
    void RefreshMarker();
    void UpdatePartyPins();
    void OnCloseClicked() { Close(0); }

    int32_t GetZoomLevel() const { return m_nZoomLevel; }
    int32_t GetPinCount() const { return static_cast<int32_t>(m_apNotePins.size()); }
    CGuiMapNotePin* GetPin(int32_t a_nIndex) const
    {
        return a_nIndex >= 0 && a_nIndex < GetPinCount() ? m_apNotePins[a_nIndex].get() : nullptr;
    }
    // The icon of a tile at a level; null outside the grid or before it was made.
    CGuiObject* GetTileIcon(int32_t a_nLevel, int32_t a_nColumn, int32_t a_nRow) const;
    // Whether a tile's icon of the current level hangs on the grid.
    bool IsTileShown(int32_t a_nColumn, int32_t a_nRow) const;

    Vector m_vMapCenterRest{0.0f, 0.0f, 0.0f};
    CGuiMapSurface m_surface{this};
    CGuiObject m_grid;
    CGuiButton m_closeButton;
    CGuiButton m_zoomIn;
    CGuiButton m_zoomOut;
    CGuiViewport m_panelViewport;
    CGuiViewport m_gridViewport;
    CGuiMapPinSource m_pinSource{this};
    CGuiSlider m_verticalBar;
    CGuiSlider m_horizontalBar;
    CGuiObject m_marker;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nWindowWidth = kTileWindow;
    int32_t m_nWindowHeight = kTileWindow;
    int32_t m_nWindowX = 0;
    int32_t m_nWindowY = 0;
    std::vector<std::unique_ptr<CGuiObject>> m_apTileIcons;
    std::vector<int32_t> m_anExplored;
    // Whether each icon hangs on the grid (same index as the icons).
    std::vector<uint8_t> m_abIconShown;
    // The tile's map image, kept for icons made on demand.
    std::vector<CResRef> m_acTileImages;
    uint32_t m_oidArea = kNoArea;
    int32_t m_nTileSize = 16;
    uint32_t m_nMapChangedBit = kMapChangedBit;
    std::vector<std::unique_ptr<CGuiMapNotePin>> m_apNotePins;
    int32_t m_bRebuildNeeded = 0;
    int32_t m_nZoomLevel = 1;
    int32_t m_bFollowing = 1;
    int32_t m_bScrollBarsShown = 0;
    int32_t m_nFrameWidth = -1;
    int32_t m_nFrameHeight = -1;
    int32_t m_bMarkerHung = 0;
    // The visible size (GUI units) between "Viewport0" and "Viewport1".
    Vector m_vView{0.0f, 0.0f, 0.0f};
    // The pin text panel open for this map (it deletes itself).
    CPanelMapPinText* m_pPinText = nullptr;

private:
    int32_t TileIndex(int32_t a_nColumn, int32_t a_nRow) const;
    void DeleteTileIcons();
    void MakeTileIcons(int32_t a_nTile);
    void SizeScrollBars();
    Vector MapCenterOffset() const;
};
