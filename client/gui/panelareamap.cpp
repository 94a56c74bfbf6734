/*
 * Draws the current area as a grid of tile icons with a player marker, note pins and party pins,
 * and lets the user zoom, scroll and edit notes. A rebuild compares each tile's explored state
 * with the one last drawn and hangs or removes only what changed, choosing a new frame first if
 * the size calls for it. Icons, marker and pins share one grid object centred on the map, so
 * scrolling moves a single model part. The per-frame update starts rebuilds from a HUD refresh
 * bit, follows the player and places the party. Zooming must clear the old level's tiles before it
 * changes the level.
 */
#include "clientgui/panelareamap.h"

#include <algorithm>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/partymemberentry.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmappin.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdtilerecord.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/texturegroup.h"
#include "math3d/quaternion.h"

namespace panelareamap_cpp {

// The name of the texture in the icon and marker models that is swapped for the real picture.
constexpr const char* kPlaceholder = "gui_replace01";
constexpr const char* kIconGroup = "icons";

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = App();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. Callers that want rounding add 0.5 themselves.
int32_t Trunc(float a_fValue)
{
    return static_cast<int32_t>(a_fValue);
}

// The offset of a model hung on a parent node, with a rotation about the screen's normal.
void HangAt(CGuiObject& r_object, CGuiObject& r_parent, const char* a_pNode, const Vector& a_vOffset,
            float a_fDegrees)
{
    // Without both models nothing changes, not even the object's parent.
    if (r_object.GetModel() == nullptr || r_parent.GetModel() == nullptr) {
        return;
    }
    const Quaternion l_rotation = EulerToQuaternion(a_fDegrees, 0.0f, 0.0f);
    AttachGuiModel(r_object.GetModel(), r_parent.GetModel(), a_pNode, &a_vOffset, &l_rotation);
    r_object.m_pParent = &r_parent;
}

void SetAlpha(Gob* a_pModel, float a_fAlpha)
{
    if (a_pModel != nullptr) {
        a_pModel->SetColorShift(1.0f, 1.0f, 1.0f, a_fAlpha, 1);
    }
}

}  // namespace panelareamap_cpp

namespace pam = panelareamap_cpp;

// ---- The map surface ----

void CGuiMapSurface::OnLeftButtonDown()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        // The press position is the base for the first move, which would otherwise be measured
        // from the end of an earlier drag.
        l_pGui->GetMousePosition(m_nLastX, m_nLastY);
        l_pGui->SetCapture(this, 0);
    }
}

void CGuiMapSurface::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    const int32_t l_nDeltaX = a_nX - m_nLastX;
    const int32_t l_nDeltaY = a_nY - m_nLastY;
    // Each move is measured from the one before. Going from x 100 to 110 to 115 scrolls by 10 and
    // then by 5, not by 15 again.
    m_nLastX = a_nX;
    m_nLastY = a_nY;
    if (l_nDeltaX != 0 || l_nDeltaY != 0) {
        m_pMap->OnMapDrag(l_nDeltaX, l_nDeltaY);
    }
}

void CGuiMapSurface::OnLeftButtonUp()
{
    CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_bDouble = l_pGui != nullptr ? l_pGui->m_bDoubleClick : 0;
    if (l_pGui != nullptr) {
        l_pGui->ReleaseCapture(this);
    }
    m_pMap->OnRelease(l_bDouble);
}

// ---- The panel ----

CPanelAreaMap::CPanelAreaMap()
{
    // The map hears its own notices: shown again, it puts the player's marker where she stands.
    RegisterWithRoot();
}

CPanelAreaMap::~CPanelAreaMap()
{
    // The text panel is not deleted here and may outlive the map, so its way back to the map,
    // owner and callback, is cut.
    if (m_pPinText != nullptr) {
        m_pPinText->m_pOwner = nullptr;
        m_pPinText->SetDoneCallback(nullptr, nullptr);
        m_pPinText = nullptr;
    }
    m_apNotePins.clear();
    DeleteTileIcons();
}

// Tiles are numbered row by row, and anything outside the grid gives -1. With a width of 8, column
// 3 of row 2 is 2 * 8 + 3 = 19.
int32_t CPanelAreaMap::TileIndex(int32_t a_nColumn, int32_t a_nRow) const
{
    if (a_nColumn < 0 || a_nRow < 0 || a_nColumn >= m_nWidth || a_nRow >= m_nHeight) {
        return -1;
    }
    return a_nRow * m_nWidth + a_nColumn;
}

CGuiObject* CPanelAreaMap::GetTileIcon(int32_t a_nLevel, int32_t a_nColumn, int32_t a_nRow) const
{
    const int32_t l_nTile = TileIndex(a_nColumn, a_nRow);
    if (l_nTile < 0 || a_nLevel < 0 || a_nLevel >= kLevels) {
        return nullptr;
    }
    // The array holds one full grid per zoom level, one after another. In an 8 by 4 grid, tile 19
    // of level 1 lies at 32 + 19 = 51.
    const size_t l_nIndex = static_cast<size_t>(a_nLevel) * m_nWidth * m_nHeight + l_nTile;
    return l_nIndex < m_apTileIcons.size() ? m_apTileIcons[l_nIndex].get() : nullptr;
}

bool CPanelAreaMap::IsTileShown(int32_t a_nColumn, int32_t a_nRow) const
{
    const int32_t l_nTile = TileIndex(a_nColumn, a_nRow);
    if (l_nTile < 0) {
        return false;
    }
    // Asks about the current zoom level only, the one whose icons are hung.
    const size_t l_nIndex = static_cast<size_t>(m_nZoomLevel) * m_nWidth * m_nHeight + l_nTile;
    return l_nIndex < m_abIconShown.size() && m_abIconShown[l_nIndex] != 0;
}

void CPanelAreaMap::DeleteTileIcons()
{
    m_apTileIcons.clear();
    m_abIconShown.clear();
}

// Returns 1 when the per-tile arrays were set up anew, and 0 for a null area or the one already
// held. A grid without tiles does not count as held, so it is set up again on each call.
int CPanelAreaMap::SetArea(CQDCArea* a_pArea)
{
    // The same id with another grid (an area loaded again, or one that has no id yet) is built anew,
    // so the icon arrays always match the grid they are indexed by.
    if (a_pArea == nullptr ||
        (a_pArea->m_idSelf == m_oidArea && a_pArea->m_nWidth == m_nWidth && a_pArea->m_nHeight == m_nHeight &&
         !m_anExplored.empty())) {
        return 0;
    }
    m_apNotePins.clear();
    DeleteTileIcons();
    m_oidArea = a_pArea->m_idSelf;
    m_nWidth = std::max(0, a_pArea->m_nWidth);
    m_nHeight = std::max(0, a_pArea->m_nHeight);
    const size_t l_nTiles = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    m_apTileIcons.resize(l_nTiles * kLevels);
    m_abIconShown.assign(l_nTiles * kLevels, 0);
    // -1 equals neither explored nor unexplored, so the next Rebuild sees a change at each tile
    // and draws the whole grid.
    m_anExplored.assign(l_nTiles, -1);
    m_acTileImages.assign(l_nTiles, CResRef());
    m_bRebuildNeeded = 1;
    return 1;
}

void CPanelAreaMap::ClearArea()
{
    m_apNotePins.clear();
    DeleteTileIcons();
    m_anExplored.clear();
    m_acTileImages.clear();
    m_nWidth = 0;
    m_nHeight = 0;
    m_oidArea = kNoArea;
}

// Makes the icons of all levels at once, so a later zoom finds them ready. The tile must be inside
// the grid. Icons already there are destroyed and replaced, and the new ones are not hung yet. A
// tile without an image keeps the placeholder texture.
void CPanelAreaMap::MakeTileIcons(int32_t a_nTile)
{
    const size_t l_nTiles = static_cast<size_t>(m_nWidth) * m_nHeight;
    for (int32_t l_nLevel = 0; l_nLevel < kLevels; ++l_nLevel) {
        const size_t l_nIndex = l_nLevel * l_nTiles + a_nTile;
        auto l_pIcon = std::make_unique<CGuiObject>();
        l_pIcon->LoadModel(kIconModels[l_nLevel]);
        if (Gob* l_pModel = l_pIcon->GetModel(); l_pModel != nullptr && !m_acTileImages[a_nTile].IsEmpty()) {
            l_pModel->ReplaceTexture(pam::kPlaceholder, m_acTileImages[a_nTile].GetResRefStr().CStr());
            SetTextureGroup(l_pModel, pam::kPlaceholder, pam::kIconGroup);
        }
        m_apTileIcons[l_nIndex] = std::move(l_pIcon);
        m_abIconShown[l_nIndex] = 0;
    }
}

void CPanelAreaMap::CreateTileIcons(int32_t a_nColumn, int32_t a_nRow, const CResRef& a_cImage)
{
    const int32_t l_nTile = TileIndex(a_nColumn, a_nRow);
    if (l_nTile < 0 || static_cast<size_t>(l_nTile) >= m_acTileImages.size()) {
        return;
    }
    // Since this fills all levels, Rebuild finds icons present and does not ask the tile record
    // for an image, so the one given here stays.
    m_acTileImages[l_nTile] = a_cImage;
    MakeTileIcons(l_nTile);
}

void CPanelAreaMap::FrameUnitsFor(int32_t a_nTileSize, int32_t a_nWidth, int32_t a_nHeight, int32_t& r_nUnitsX,
                                  int32_t& r_nUnitsY)
{
    // The 8 is a margin around the tiles. Ten columns of size 32 need 328, divided by the frame
    // unit and rounded down; the limits keep the result among the frame sizes in use, and a larger
    // map has to be scrolled.
    r_nUnitsX = std::clamp((a_nTileSize * a_nWidth + 8) / kFrameUnit, kMinFrameWidth, kMaxFrameWidth);
    r_nUnitsY = std::clamp((a_nTileSize * a_nHeight + 8) / kFrameUnit, kMinFrameHeight, kMaxFrameHeight);
}

void CPanelAreaMap::ResizeFrame()
{
    // Cleared before the early return too, since a frame that already has the right size also
    // settles the request.
    m_bRebuildNeeded = 0;
    int32_t l_nUnitsX = 0;
    int32_t l_nUnitsY = 0;
    FrameUnitsFor(m_nTileSize, m_nWidth, m_nHeight, l_nUnitsX, l_nUnitsY);
    // The same model fits, so it and the controls on it stay. Rebuild still reports the frame as
    // rebuilt and sizes the scroll bars for the new map.
    if (l_nUnitsX == m_nFrameWidth && l_nUnitsY == m_nFrameHeight && m_pModel != nullptr) {
        return;
    }
    m_nFrameWidth = l_nUnitsX;
    m_nFrameHeight = l_nUnitsY;
    CTavString l_sModel;
    l_sModel.Format("PNL_MAPGEN_%dx%d", static_cast<int>(l_nUnitsX), static_cast<int>(l_nUnitsY));
    // Taken from the old model before it is replaced, so the panel stays where it was on the
    // screen.
    const Vector l_vPosition = m_pModel != nullptr ? m_pModel->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
    // The controls hang on the frame model: they come off before it is replaced.
    m_marker.DislodgeModel();
    m_bMarkerHung = 0;
    LoadModel(l_sModel.CStr());
    if (m_pModel != nullptr) {
        m_pModel->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
    }
    pam::SetAlpha(m_pModel, 0.5f);
    // Puts the controls on the new frame model and measures its view, which SizeScrollBars relies
    // on later in the rebuild.
    OnModelLoaded();
    m_horizontalBar.SetLength(static_cast<float>(l_nUnitsX * kFrameUnit));
    m_verticalBar.SetLength(static_cast<float>(l_nUnitsY * kFrameUnit));
    // A hidden or suspended panel is left alone, so that a rebuild does not bring it into view.
    if (IsOpen() && (m_nOpenState & (kHidden | kSuspended)) == 0) {
        Hide();
        Unhide();
    }
}

void CPanelAreaMap::OnModelLoaded()
{
    Vector l_vRest{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pModel != nullptr && m_pModel->FindPart("MapCenter") != nullptr) {
        m_pModel->GetPartTransform("MapCenter", &l_vRest, &l_rotation);
    }
    // The unscrolled place of the map. PlaceMapCenter adds the scroll offset to it and ResetView
    // returns to it, so it must be read from the fresh model before any scrolling.
    m_vMapCenterRest = l_vRest;
    // Surface and grid hang at the same node: the surface takes the mouse, the grid carries the
    // icons, pins and marker.
    m_surface.LoadModel("GUI_EMPTY");
    m_surface.AttachToNode(this, "MapCenter");
    m_grid.LoadModel("GUI_EMPTY");
    m_grid.AttachToNode(this, "MapCenter");
    m_closeButton.LoadModel("CTL_BTN_X");
    m_closeButton.AttachToNode(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelAreaMap::OnCloseClicked);
    m_zoomIn.LoadModel("CTL_MAP_ZOOMIN");
    m_zoomIn.AttachToNode(this, "UpButton");
    m_zoomIn.m_nTooltipStrRef = 67592;
    m_zoomIn.SetClickCallback(this, &CPanelAreaMap::ZoomIn);
    m_zoomOut.LoadModel("CTL_MAP_ZOOMOUT");
    m_zoomOut.AttachToNode(this, "DownButton");
    m_zoomOut.m_nTooltipStrRef = 67593;
    m_zoomOut.SetClickCallback(this, &CPanelAreaMap::ZoomOut);
    m_zoomIn.SetEnabled(m_nZoomLevel < kLevels - 1 ? 1 : 0);
    m_zoomOut.SetEnabled(m_nZoomLevel > 0 ? 1 : 0);
    m_pinSource.LoadModel("CTL_MAP_PINSRC");
    m_pinSource.AttachToNode(this, "PinButton");
    m_pinSource.m_nTooltipStrRef = 67591;
    m_verticalBar.LoadModel("CTL_MAP_PANBAR");
    m_verticalBar.AttachToNode(this, "VerticalIndicator");
    m_verticalBar.SetPositionCallback(this, &CPanelAreaMap::OnVerticalScroll);
    m_verticalBar.SetDraggingCallback(this, &CPanelAreaMap::OnVerticalScroll);
    m_horizontalBar.LoadModel("CTL_MAP_PANBAR");
    m_horizontalBar.AttachToNode(this, "HorizontalIndicator");
    m_horizontalBar.SetPositionCallback(this, &CPanelAreaMap::OnHorizontalScroll);
    m_horizontalBar.SetDraggingCallback(this, &CPanelAreaMap::OnHorizontalScroll);
    m_panelViewport.SetClip(this, "Viewport0", "Viewport1", 0);
    m_panelViewport.AddModel(m_surface.GetModel());
    m_gridViewport.SetClip(this, "Viewport0", "Viewport1", 0);
    m_gridViewport.AddModel(m_grid.GetModel());
    // The marker was only taken off the old frame, so its model is loaded once and used again.
    if (m_marker.GetModel() == nullptr) {
        m_marker.LoadModel("CTL_MAP_XMARKER");
    }
    // The visible size of the map.
    Vector l_vA{0.0f, 0.0f, 0.0f};
    Vector l_vB{0.0f, 0.0f, 0.0f};
    if (m_pModel != nullptr) {
        m_pModel->GetPartWorldTransform("Viewport0", &l_vA, &l_rotation);
        m_pModel->GetPartWorldTransform("Viewport1", &l_vB, &l_rotation);
    }
    // The absolute value makes the order of the two corners irrelevant. Without a model the view
    // is 0 by 0.
    m_vView = Vector{std::fabs(l_vB.x - l_vA.x), std::fabs(l_vB.y - l_vA.y), 0.0f};
}

// Bars count in hundredths of a GUI unit. A map 5.12 wide in a view of 3.00 gives a visible count
// of 300 and 212 + 1 = 213 positions, with the bar set to the middle, 106.
void CPanelAreaMap::SizeScrollBars()
{
    const float l_fUnits = TileUnits();
    const Vector l_vMap{l_fUnits * m_nWidth, l_fUnits * m_nHeight, 0.0f};
    // A bar shows only along a side where the map is larger than the view.
    const auto l_size = [](CGuiSlider& r_bar, float a_fView, float a_fMap) {
        r_bar.SetVisibleCount(pam::Trunc(a_fView * 100.0f + 0.5f));
        const int32_t l_nPositions = pam::Trunc((a_fMap - a_fView) * 100.0f + 0.5f) + 1;
        // A map smaller than the view gives a count below 1. The range is kept at 1, and the bar
        // is taken off.
        r_bar.SetRange(std::max(1, l_nPositions));
        if (l_nPositions > 1) {
            r_bar.ReattachModel();
        } else {
            r_bar.DislodgeModel();
        }
        // The middle position means a scroll offset of zero, so the map starts centred.
        r_bar.SetPosition(r_bar.m_nRange / 2, 0);
        return l_nPositions > 1;
    };
    const bool l_bHorizontal = l_size(m_horizontalBar, m_vView.x, l_vMap.x);
    const bool l_bVertical = l_size(m_verticalBar, m_vView.y, l_vMap.y);
    m_bScrollBarsShown = l_bHorizontal || l_bVertical ? 1 : 0;
    m_bFollowing = 1;
}

// Brings the drawn map up to date and returns which kinds of change it made, or 0 without an area
// or a change. The force flag redoes the frame but does not by itself redraw unchanged tiles; that
// takes ResetTiles or a new area.
int32_t CPanelAreaMap::Rebuild(int32_t a_bForce)
{
    CQDCArea* l_pArea = pam::CurrentArea();
    if (l_pArea == nullptr) {
        return 0;
    }
    // Comes before the test of m_bRebuildNeeded, because a new area sets that flag.
    SetArea(l_pArea);
    int32_t l_nAnswer = 0;
    if (m_bRebuildNeeded != 0 || m_pModel == nullptr || a_bForce != 0) {
        ResizeFrame();
        l_nAnswer |= kFrameRebuilt;
    }
    const float l_fUnits = TileUnits();
    const size_t l_nTiles = static_cast<size_t>(m_nWidth) * m_nHeight;
    for (int32_t l_nRow = 0; l_nRow < m_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < m_nWidth; ++l_nColumn) {
            const int32_t l_nTile = l_nRow * m_nWidth + l_nColumn;
            CQDCTile* l_pTile = l_pArea->GetTile(l_nColumn, l_nRow);
            // A place without a tile counts as unexplored.
            const int32_t l_nExplored = l_pTile != nullptr ? l_pTile->IsExplored() : 0;
            // Tiles whose state equals the one last drawn are skipped, which keeps repeated
            // rebuilds cheap.
            if (static_cast<size_t>(l_nTile) >= m_anExplored.size() || m_anExplored[l_nTile] == l_nExplored) {
                continue;
            }
            m_anExplored[l_nTile] = l_nExplored;
            const size_t l_nIndex = m_nZoomLevel * l_nTiles + l_nTile;
            if (m_apTileIcons[l_nIndex] == nullptr) {
                // The tile record supplies the image only when none was given before.
                if (l_pTile != nullptr && l_pTile->GetTileRecord() != nullptr && m_acTileImages[l_nTile].IsEmpty()) {
                    m_acTileImages[l_nTile] = l_pTile->GetTileRecord()->GetImageMap();
                }
                MakeTileIcons(l_nTile);
            }
            CGuiObject& r_icon = *m_apTileIcons[l_nIndex];
            pam::SetAlpha(r_icon.GetModel(), kIconAlpha);
            // The icon's centre, measured from the middle of the map. With four columns the
            // centres lie at -1.5, -0.5, 0.5 and 1.5 tiles, the same places WorldToMap gives for
            // the tile centres.
            const Vector l_vCentre{l_fUnits * (static_cast<float>(l_nColumn) + (1.0f - m_nWidth) * 0.5f),
                                   l_fUnits * (static_cast<float>(l_nRow) + (1.0f - m_nHeight) * 0.5f), 0.0f};
            // The orientation counts quarter turns, so 3 turns the icon by 270 degrees.
            const float l_fDegrees =
                l_nExplored != 0 && l_pTile != nullptr ? static_cast<float>(l_pTile->GetOrientation()) * 90.0f : 0.0f;
            const bool l_bInWindow = l_nColumn >= m_nWindowX && l_nColumn < m_nWindowX + m_nWindowWidth &&
                                     l_nRow >= m_nWindowY && l_nRow < m_nWindowY + m_nWindowHeight;
            // An explored tile outside the window of columns and rows stays off the grid as well.
            if (l_nExplored != 0 && l_bInWindow) {
                pam::HangAt(r_icon, m_grid, "root", l_vCentre, l_fDegrees);
                m_abIconShown[l_nIndex] = 1;
            } else {
                r_icon.DislodgeModel();
                m_abIconShown[l_nIndex] = 0;
            }
            l_nAnswer |= kTilesChanged;
        }
    }
    // The marker, bars and pins depend on the frame and the tile size, so they are set up again
    // after the tiles.
    if ((l_nAnswer & kFrameRebuilt) != 0) {
        if (m_marker.GetModel() != nullptr) {
            // Hung at the map's middle first; RefreshMarker below moves it to the player if there
            // is one.
            pam::HangAt(m_marker, m_grid, "root", Vector{0.0f, 0.0f, 0.0f}, 0.0f);
            m_marker.GetModel()->ReplaceTexture(pam::kPlaceholder, "gui_pre_chkbox");
            SetTextureGroup(m_marker.GetModel(), pam::kPlaceholder, pam::kIconGroup);
            m_marker.GetModel()->PlayAnimation("default", 1.0f, 0.0f, 0);
            m_bMarkerHung = 1;
        }
        SizeScrollBars();
        SyncNotePins();
    } else if ((l_nAnswer & kTilesChanged) != 0) {
        for (const std::unique_ptr<CGuiMapNotePin>& r_pPin : m_apNotePins) {
            // A newly explored tile can uncover a pin that was held back. Pins already placed need
            // no second look.
            if (r_pPin->m_bPlaced == 0) {
                PlaceNotePin(r_pPin.get(), 0);
            }
        }
    }
    if (l_nAnswer != 0) {
        RefreshMarker();
    }
    return l_nAnswer;
}

// Takes down the icons of the current level only, so it must run before the level changes;
// afterwards the old icons could no longer be reached through m_nZoomLevel. The icons stay in
// memory for the next visit to that level.
void CPanelAreaMap::ResetTiles()
{
    const size_t l_nTiles = static_cast<size_t>(m_nWidth) * m_nHeight;
    for (size_t i = 0; i < l_nTiles; ++i) {
        const size_t l_nIndex = m_nZoomLevel * l_nTiles + i;
        if (l_nIndex < m_apTileIcons.size() && m_apTileIcons[l_nIndex] != nullptr) {
            m_apTileIcons[l_nIndex]->DislodgeModel();
        }
        if (l_nIndex < m_abIconShown.size()) {
            m_abIconShown[l_nIndex] = 0;
        }
    }
    std::fill(m_anExplored.begin(), m_anExplored.end(), -1);
}

void CPanelAreaMap::ResetView()
{
    // Following is switched on again, so Update moves the view if the player is away from the
    // middle.
    m_bFollowing = 1;
    if (m_pModel != nullptr && m_pModel->FindPart("MapCenter") != nullptr) {
        m_pModel->SetPartTransform("MapCenter", m_vMapCenterRest, Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    }
}

void CPanelAreaMap::ZoomIn()
{
    // Order matters: clear the old level, change level and tile size, then rebuild, and only then
    // reset the view, because the rebuild may have loaded another frame.
    ResetTiles();
    m_nZoomLevel = std::min(m_nZoomLevel + 1, kLevels - 1);
    m_nTileSize = kTileSizes[m_nZoomLevel];
    m_bRebuildNeeded = 1;
    Rebuild(0);
    ResetView();
    // Set here too, because a zoom that keeps the same frame does not pass through OnModelLoaded.
    m_zoomIn.SetEnabled(m_nZoomLevel < kLevels - 1 ? 1 : 0);
    m_zoomOut.SetEnabled(m_nZoomLevel > 0 ? 1 : 0);
}

// The same order as in ZoomIn; at the lowest level the clamp leaves the level as it is and the map
// is simply redrawn.
void CPanelAreaMap::ZoomOut()
{
    ResetTiles();
    m_nZoomLevel = std::max(m_nZoomLevel - 1, 0);
    m_nTileSize = kTileSizes[m_nZoomLevel];
    m_bRebuildNeeded = 1;
    Rebuild(0);
    ResetView();
    m_zoomIn.SetEnabled(m_nZoomLevel < kLevels - 1 ? 1 : 0);
    m_zoomOut.SetEnabled(m_nZoomLevel > 0 ? 1 : 0);
}

// A tile is 10 world units wide, and the world's origin is a corner of the grid while the map's is
// its middle. With 8 columns of 0.32, x = 45 becomes 4.5 * 0.32 - 1.28 = 0.16, half a tile right
// of the middle.
Vector CPanelAreaMap::WorldToMap(const Vector& a_vWorld) const
{
    const float l_fUnits = TileUnits();
    return Vector{a_vWorld.x * 0.1f * l_fUnits - l_fUnits * m_nWidth * 0.5f,
                  a_vWorld.y * 0.1f * l_fUnits - l_fUnits * m_nHeight * 0.5f, a_vWorld.z * 0.1f * l_fUnits};
}

// The inverse of WorldToMap, with the same sizes: (1.28 + 0.16) * 10 / 0.32 = 45. The zoom level
// must be the one the point was measured at, and TileUnits must not be 0.
Vector CPanelAreaMap::MapToWorld(const Vector& a_vMap) const
{
    const float l_fUnits = TileUnits();
    return Vector{(l_fUnits * m_nWidth * 0.5f + a_vMap.x) * 10.0f / l_fUnits,
                  (l_fUnits * m_nHeight * 0.5f + a_vMap.y) * 10.0f / l_fUnits, a_vMap.z * 10.0f / l_fUnits};
}

Vector CPanelAreaMap::MapCenterOffset() const
{
    // The two axes run opposite ways. With a range of 213 the middle is 106: position 120 shifts
    // the map by -0.14 on the horizontal axis but by +0.14 on the vertical one.
    return Vector{(static_cast<float>(m_horizontalBar.m_nRange / 2) - static_cast<float>(m_horizontalBar.m_nPosition)) *
                      0.01f,
                  (static_cast<float>(m_verticalBar.m_nPosition) - static_cast<float>(m_verticalBar.m_nRange / 2)) *
                      0.01f,
                  0.0f};
}

void CPanelAreaMap::PlaceMapCenter()
{
    if (m_pModel != nullptr && m_pModel->FindPart("MapCenter") != nullptr) {
        // Set from the rest position each time, not from the present one, so repeated calls do not
        // add up.
        m_pModel->SetPartTransform("MapCenter", m_vMapCenterRest + MapCenterOffset(), Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    }
}

void CPanelAreaMap::OnMapDrag(int32_t a_nDeltaX, int32_t a_nDeltaY)
{
    // The signs undo those in MapCenterOffset: a drag of 10 on either axis changes the map's
    // offset by +0.10, as far as the bars take the new positions.
    m_verticalBar.SetPosition(m_verticalBar.m_nPosition + a_nDeltaY, 0);
    m_horizontalBar.SetPosition(m_horizontalBar.m_nPosition - a_nDeltaX, 0);
    // Without this the next Update would pull the view back to the player.
    m_bFollowing = 0;
    PlaceMapCenter();
}

// Called both for a set position and while the bar is being dragged, so the map moves along during
// the drag.
void CPanelAreaMap::OnVerticalScroll(int32_t a_nPosition)
{
    m_verticalBar.SetPosition(a_nPosition, 0);
    m_bFollowing = 0;
    PlaceMapCenter();
}

void CPanelAreaMap::OnHorizontalScroll(int32_t a_nPosition)
{
    m_horizontalBar.SetPosition(a_nPosition, 0);
    m_bFollowing = 0;
    PlaceMapCenter();
}

// ---- Pins ----

void CPanelAreaMap::AddNotePin(int32_t a_nNoteId, int32_t a_bEditable)
{
    InsertNotePin(a_nNoteId, a_bEditable, -1);
    RefreshMarker();
}

// An index outside the present pins, such as the -1 from AddNotePin, appends the pin.
void CPanelAreaMap::InsertNotePin(int32_t a_nNoteId, int32_t a_bEditable, int32_t a_nIndex)
{
    auto l_pPin = std::make_unique<CGuiMapNotePin>(this, a_nNoteId, a_bEditable);
    l_pPin->LoadModel(CGuiMapNotePin::kModel);
    // Taken before the move, which leaves l_pPin empty, while the pin itself still has to be
    // placed.
    CGuiMapNotePin* l_pRaw = l_pPin.get();
    if (a_nIndex < 0 || a_nIndex >= GetPinCount()) {
        m_apNotePins.push_back(std::move(l_pPin));
    } else {
        m_apNotePins.insert(m_apNotePins.begin() + a_nIndex, std::move(l_pPin));
    }
    PlaceNotePin(l_pRaw, 0);
}

// Returns 1 only when the pin was not hung before. A pin that is merely moved gives 0, as does one
// that is refused, so r_bPlaced tells those two apart.
int CPanelAreaMap::PlacePin(CGuiButton* a_pPin, int32_t& r_bPlaced, const Vector& a_vWorld, int32_t a_bForce)
{
    if (a_pPin == nullptr) {
        return 0;
    }
    // Unless forced, a pin shows only on an explored tile: world position 45, 12 belongs to column
    // 4, row 1. A pin outside the grid or on an unexplored tile comes off.
    if (a_bForce == 0) {
        const int32_t l_nTile = TileIndex(pam::Trunc(a_vWorld.x * 0.1f), pam::Trunc(a_vWorld.y * 0.1f));
        if (l_nTile < 0 || static_cast<size_t>(l_nTile) >= m_anExplored.size() || m_anExplored[l_nTile] != 1) {
            r_bPlaced = 0;
            a_pPin->DislodgeModel();
            return 0;
        }
    }
    const int l_bNew = r_bPlaced == 0 ? 1 : 0;
    const Vector l_vMap = WorldToMap(a_vWorld);
    // Rounds to hundredths, the step the scroll bars use: 1.237 becomes 124.2, is cut to 124 and
    // gives 1.24.
    const auto l_round = [](float a_fValue) { return static_cast<float>(pam::Trunc(a_fValue * 100.0f + 0.5f)) * 0.01f; };
    // The grid hangs at the surface's place, so the offset on the grid's root is the map offset.
    pam::HangAt(*a_pPin, m_grid, "root", Vector{l_round(l_vMap.x), l_round(l_vMap.y), 0.0f}, 0.0f);
    r_bPlaced = 1;
    return l_bNew;
}

int CPanelAreaMap::PlaceNotePin(CGuiMapNotePin* a_pPin, int32_t a_bForce)
{
    if (a_pPin == nullptr) {
        return 0;
    }
    return PlacePin(a_pPin, a_pPin->m_bPlaced, a_pPin->GetPosition(), a_bForce);
}

// Walks the area's shown notes and the pins side by side, keeping pins that match in number and
// editability. With pins 1, 2, 3 and notes 1, 3, a new pin 3 goes in before pin 2, and the
// leftover 2 and 3 are erased at the end. Without an area no pins remain.
void CPanelAreaMap::SyncNotePins()
{
    CQDCArea* l_pArea = pam::CurrentArea();
    int32_t l_nIndex = 0;
    if (l_pArea != nullptr) {
        for (const std::unique_ptr<CQDCMapPin>& r_pNote : l_pArea->m_aMapPins) {
            if (r_pNote == nullptr || r_pNote->m_bShown == 0) {
                continue;
            }
            CGuiMapNotePin* l_pPin = GetPin(l_nIndex);
            if (l_pPin != nullptr && l_pPin->m_nNoteId == r_pNote->m_nNumber &&
                l_pPin->m_bEditable == (r_pNote->m_bOwn != 0 ? 1 : 0)) {
                PlaceNotePin(l_pPin, 0);
            } else {
                InsertNotePin(r_pNote->m_nNumber, r_pNote->m_bOwn != 0 ? 1 : 0, l_nIndex);
            }
            ++l_nIndex;
        }
    }
    if (l_nIndex < GetPinCount()) {
        m_apNotePins.erase(m_apNotePins.begin() + l_nIndex, m_apNotePins.end());
    }
}

void CPanelAreaMap::OnPinHover(CGuiMapNotePin* a_pPin, int32_t a_bOn)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || a_pPin == nullptr) {
        return;
    }
    if (a_bOn == 0) {
        l_pGui->HideTooltip();
        return;
    }
    // While the pin holds the mouse no tooltip is opened over it; hiding one, above, works in that
    // case too.
    if (l_pGui->m_pCapture == a_pPin) {
        return;
    }
    if (const CQDCMapPin* l_pNote = a_pPin->FindNote()) {
        l_pGui->ShowTooltip(l_pNote->m_sText, 0);
    }
}

void CPanelAreaMap::OnPinClicked(CGuiMapNotePin* a_pPin)
{
    // Only one text panel may be open at a time, since m_pPinText is the single link to it.
    if (a_pPin == nullptr || a_pPin->m_bEditable == 0 || m_pPinText != nullptr) {
        return;
    }
    m_pPinText = new CPanelMapPinText(this, a_pPin, Vector{0.0f, 0.0f, 0.0f});
    m_pPinText->SetDoneCallback(this, &CPanelAreaMap::OnPinTextClosed);
    m_pPinText->OpenOnTop();
}

int32_t CPanelAreaMap::OnPinSourceDropped(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* /*a_pHit*/)
{
    // The drop is handled only with 0x40 set and the five lowest bits clear; otherwise the flags
    // go back unchanged. 0x8 is added only if a text panel was really opened.
    if ((a_nFlags & 0x40) == 0 || (a_nFlags & 0x1F) != 0) {
        return a_nFlags;
    }
    CGuiMan* l_pGui = GetGuiMan();
    CGuiObject* l_pTarget = l_pGui != nullptr ? l_pGui->m_pDropTarget : nullptr;
    if (l_pTarget == nullptr) {
        return a_nFlags;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    const Vector l_vDrop = l_pGui->ScreenToGui(l_nX, l_nY, 0.0f);
    return OpenNewPinAt(l_pTarget->GetKind(), l_vDrop) != 0 ? (a_nFlags | 0x8) : a_nFlags;
}

int CPanelAreaMap::OpenNewPinAt(uint32_t a_nTargetKind, const Vector& a_vDrop)
{
    // A pin on the map is accepted as a target too, so a new note can be dropped where an old one
    // covers the surface.
    if ((a_nTargetKind != CGuiMapSurface::kKindMap && a_nTargetKind != CGuiMapNotePin::kKindPin) ||
        m_pPinText != nullptr) {
        return 0;
    }
    Vector l_vSurface{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_surface.GetModel() != nullptr) {
        m_surface.GetModel()->GetPartWorldTransform("root", &l_vSurface, &l_rotation);
    }
    // The surface moves with the scrolling, so measuring from its present root already takes the
    // scroll offset into account.
    const Vector l_vWorld = MapToWorld(a_vDrop - l_vSurface);
    // The null pin marks a new note; the world position takes its place until the text is
    // confirmed.
    m_pPinText = new CPanelMapPinText(this, nullptr, l_vWorld);
    m_pPinText->SetDoneCallback(this, &CPanelAreaMap::OnPinTextClosed);
    m_pPinText->OpenOnTop();
    return 1;
}

void CPanelAreaMap::OnPinTextClosed(uint32_t a_nResult)
{
    CPanelMapPinText* l_pPanel = m_pPinText;
    // Cleared before the result is handled, so the map no longer refers to a panel that has
    // closed.
    m_pPinText = nullptr;
    FinishPinText(l_pPanel, a_nResult);
}

void CPanelAreaMap::FinishPinText(CPanelMapPinText* a_pPanel, uint32_t a_nResult)
{
    if (a_pPanel == nullptr) {
        return;
    }
    CQDCMessage* l_pMessage = pam::Message();
    CGuiMapNotePin* l_pPin = a_pPanel->GetPin();
    // The pin must still be one of the map's: an area change may have taken it meanwhile.
    const auto l_found = std::find_if(m_apNotePins.begin(), m_apNotePins.end(),
                                      [l_pPin](const std::unique_ptr<CGuiMapNotePin>& r_p) { return r_p.get() == l_pPin; });
    // The pointer may be stale, so up to here it is only compared with the pins held and not
    // followed.
    if (l_pPin != nullptr && l_found == m_apNotePins.end()) {
        l_pPin = nullptr;
    }
    switch (a_nResult) {
    case CPanelMapPinText::kResultDelete:
        if (l_pPin == nullptr) {
            return;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendMapPinDelete(l_pPin->m_nNoteId);
        }
        // The local note goes at once, without waiting for an answer to the message.
        if (CQDCArea* l_pArea = pam::CurrentArea()) {
            l_pArea->RemovePlayerMapPins(l_pPin->m_nNoteId);
        }
        // Last, because this destroys the pin whose note number the lines above still read.
        m_apNotePins.erase(l_found);
        return;
    case CPanelMapPinText::kResultAdd:
        // Adding changes nothing locally: no pin is made here, only the message is sent.
        if (l_pMessage != nullptr) {
            l_pMessage->SendMapPinAdd(a_pPanel->GetPosition(), a_pPanel->GetText());
        }
        return;
    case CPanelMapPinText::kResultEdit:
        if (l_pPin == nullptr) {
            return;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendMapPinChange(l_pPin->GetPosition(), a_pPanel->GetText(), l_pPin->m_nNoteId);
        }
        // The local note takes the new text at once, and the pin itself stays as it is.
        if (CQDCMapPin* l_pNote = l_pPin->FindNote()) {
            l_pNote->SetText(a_pPanel->GetText());
        }
        return;
    default:
        return;
    }
}

// ---- Per frame ----

void CPanelAreaMap::RefreshMarker()
{
    CQDClientApp* l_pApp = pam::App();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer == nullptr || m_marker.GetModel() == nullptr || m_grid.GetModel() == nullptr) {
        return;
    }
    const float l_fUnits = TileUnits();
    const Vector& r_vPosition = l_pPlayer->GetPosition();
    // The same conversion as in WorldToMap, so marker and pins line up.
    Vector l_vMarker{r_vPosition.x * 0.1f * l_fUnits - l_fUnits * m_nWidth * 0.5f,
                     r_vPosition.y * 0.1f * l_fUnits - l_fUnits * m_nHeight * 0.5f, r_vPosition.z * 0.1f * l_fUnits};
    // Keeps the marker at or above a fixed depth however low the player stands.
    l_vMarker.z = std::max(l_vMarker.z, kMarkerDepth);
    const Vector& r_vFacing = l_pPlayer->m_vOrientation;
    // The arguments are x and then y, so the angle starts at the positive y axis; the factor turns
    // radians into degrees and reverses the sense. Facing (0, 1) gives 0 and facing (1, 0) gives
    // -90.
    const float l_fHeading = std::atan2(r_vFacing.x, r_vFacing.y) * -57.29578f;
    pam::HangAt(m_marker, m_grid, "root", l_vMarker, l_fHeading);
    m_bMarkerHung = 1;
}

void CPanelAreaMap::UpdatePartyPins()
{
    CQDClientApp* l_pApp = pam::App();
    CPanelPartyBar* l_pBar = l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
    if (l_pBar == nullptr) {
        return;
    }
    bool l_bAttached = false;
    for (int32_t i = 0; i < l_pBar->GetMemberCount(); ++i) {
        CPartyMemberEntry* l_pEntry = l_pBar->GetMemberAt(i);
        CGuiMapPin* l_pPin = l_pEntry != nullptr ? l_pEntry->GetMapPin() : nullptr;
        if (l_pPin == nullptr) {
            continue;
        }
        // The server tells the bar where each member stands that this client cannot see; the
        // members it sees stand where their creatures are.
        const bool l_bHere = l_pEntry->m_oidArea == m_oidArea && m_oidArea != kNoArea;
        // The pin's area also serves as its placed mark: the invalid id means that it is not hung.
        const bool l_bWasPlaced = l_pPin->m_oidArea != QD_OBJECT_INVALID;
        if (l_bHere) {
            l_pPin->m_vPosition = l_pEntry->GetMapPosition();
            // A pin last hung for another area counts as not placed, so PlacePin reports it as
            // new.
            int32_t l_bPlaced = l_bWasPlaced && l_pPin->m_oidArea == m_oidArea ? 1 : 0;
            // Forced, so party members show even on tiles this player has not explored.
            if (PlacePin(l_pPin, l_bPlaced, l_pPin->m_vPosition, 1) != 0) {
                l_bAttached = true;
            }
            l_pPin->m_oidArea = m_oidArea;
        } else if (l_bWasPlaced) {
            l_pPin->DislodgeModel();
            l_pPin->m_oidArea = QD_OBJECT_INVALID;
        }
    }
    if (l_bAttached) {
        RefreshMarker();
    }
}

int32_t& CPanelAreaMap::AreaChangedFlag()
{
    // One flag for all maps. It is handed out by reference so that other code can raise it, and
    // the first map to update takes it down.
    static int32_t s_bChanged = 0;
    return s_bChanged;
}

int32_t CPanelAreaMap::Update(float /*a_fSeconds*/)
{
    CQDClientApp* l_pApp = pam::App();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (AreaChangedFlag() != 0) {
        // Another area: the frame and the grid are chosen anew on the next rebuild.
        AreaChangedFlag() = 0;
        // Until a rebuild sets the new area, no party member counts as being here, so
        // UpdatePartyPins takes their pins off.
        m_oidArea = kNoArea;
        m_nFrameWidth = -1;
        m_nFrameHeight = -1;
        if (l_pHud != nullptr) {
            // The request goes through the HUD's refresh bits. An open map answers it a few lines
            // below; a closed one leaves the bit set and answers after it is opened.
            l_pHud->m_nRefreshFlags |= m_nMapChangedBit;
        }
    }
    if (IsOpen() && l_pHud != nullptr && (l_pHud->m_nRefreshFlags & m_nMapChangedBit) != 0) {
        l_pHud->m_nRefreshFlags &= ~m_nMapChangedBit;
        Rebuild(0);
    }
    RefreshMarker();
    // Without scroll bars the whole map fits in the view, so there is nothing to follow.
    if (m_bFollowing != 0 && m_bScrollBarsShown != 0 && m_marker.GetModel() != nullptr) {
        CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
        if (l_pPlayer != nullptr) {
            const Vector l_vMarker = WorldToMap(l_pPlayer->GetPosition());
            const Vector l_vOffset = MapCenterOffset();
            // Where the player appears in the view: her place on the map plus the present scroll
            // offset.
            const float l_fX = l_vMarker.x + l_vOffset.x;
            const float l_fY = l_vMarker.y + l_vOffset.y;
            const Vector l_vDead{m_vView.x * 0.5f * 2.0f * kDeadZone, m_vView.y * 0.5f * 2.0f * kDeadZone, 0.0f};
            // Gives the scroll steps that bring the player back inside the dead zone. At 2.00 with
            // a limit of 1.50 it answers -(50 + 1) = -51, which moves her to 1.49; the extra step
            // keeps her from resting exactly on the edge. Inside the zone the answer is 0 and the
            // view stays still.
            const auto l_step = [](float a_fValue, float a_fDead) {
                if (a_fValue < -a_fDead) {
                    return pam::Trunc((-a_fDead - a_fValue) * 100.0f + 1.0f);
                }
                if (a_fValue > a_fDead) {
                    return -pam::Trunc((a_fValue - a_fDead) * 100.0f + 1.0f);
                }
                return 0;
            };
            const int32_t l_nH = l_step(l_fX, l_vDead.x);
            const int32_t l_nV = l_step(l_fY, l_vDead.y);
            if (l_nH != 0 || l_nV != 0) {
                m_verticalBar.SetPosition(m_verticalBar.m_nPosition + l_nV, 0);
                // Subtracted here and added above, because MapCenterOffset reads the two bars with
                // opposite signs.
                m_horizontalBar.SetPosition(m_horizontalBar.m_nPosition - l_nH, 0);
                PlaceMapCenter();
            }
        }
    }
    UpdatePartyPins();
    return 0;
}

void CPanelAreaMap::OnLeftButtonDown()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetCapture(this, 0);
    }
}

void CPanelAreaMap::OnLeftButtonUp()
{
    CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_bDouble = l_pGui != nullptr ? l_pGui->m_bDoubleClick : 0;
    if (l_pGui != nullptr) {
        l_pGui->ReleaseCapture(this);
    }
    OnRelease(l_bDouble);
}

void CPanelAreaMap::OnRelease(int32_t a_bDoubleClick)
{
    // A single click or the end of a drag changes nothing here, so a dragged view stays where it
    // was left.
    if (a_bDoubleClick == 0) {
        return;
    }
    m_bFollowing = 1;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    MoveGameMasterTo(l_pGui->ScreenToGui(l_nX, l_nY, 0.0f));
}

void CPanelAreaMap::MoveGameMasterTo(const Vector& a_vMouse)
{
    // Set before the checks, so a double click makes the view follow again even for a player who
    // may not jump.
    m_bFollowing = 1;
    CQDClientApp* l_pApp = pam::App();
    CQDCMessage* l_pMessage = pam::Message();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    // Only a game master login may jump, and only while the creature's mode word is 0 or 8.
    if (l_pMessage == nullptr || l_pPlayer == nullptr || l_pMessage->IsGameMasterLogin() == 0 ||
        (l_pPlayer->m_nModeWord != 0 && l_pPlayer->m_nModeWord != 8)) {
        return;
    }
    Vector l_vGrid{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_grid.GetModel() != nullptr) {
        m_grid.GetModel()->GetPartWorldTransform("root", &l_vGrid, &l_rotation);
    }
    // Measured from the grid's present root, so a scrolled map still gives the spot under the
    // pointer. The height is sent as 0.
    Vector l_vWorld = MapToWorld(Vector{a_vMouse.x - l_vGrid.x, a_vMouse.y - l_vGrid.y, 0.0f});
    l_vWorld.z = 0.0f;
    l_pMessage->SendDMJumpSelf(m_oidArea, l_vWorld);
}

void CPanelAreaMap::Reposition()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || m_pModel == nullptr) {
        return;
    }
    // A pixel is 0.01 GUI units, so a screen 1024 wide has its middle at 5.12. A panel at x = 3.0
    // tests 5.12 against 4.8 and plays "screenleft"; one at 3.5 plays "screenright".
    const float l_fHalf = static_cast<float>(l_pGui->m_nScreenWidth) * 0.5f * 0.01f;
    m_pModel->PlayAnimation(l_fHalf > m_pModel->GetPosition().x + 1.8f ? "screenleft" : "screenright", 1.0f, 0.0f, 0);
}

void CPanelAreaMap::OnOpened()
{
    // A map that already has its frame and no pending request opens as it was last drawn; later
    // changes arrive through the refresh bit in Update.
    if (m_pModel == nullptr || m_bRebuildNeeded != 0) {
        Rebuild(0);
    }
    RefreshMarker();
    m_bFollowing = 1;
}

void CPanelAreaMap::OnClose(uint32_t /*a_nResult*/)
{
    m_panelViewport.DislodgeModel();
    m_gridViewport.DislodgeModel();
}

void CPanelAreaMap::OnParentEvent(uint32_t a_nNotice)
{
    if (a_nNotice == kNoticeShownAgain) {
        RefreshMarker();
    }
}
