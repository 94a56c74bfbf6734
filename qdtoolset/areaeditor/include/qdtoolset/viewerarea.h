// TfrmViewerArea: the module editor's area view. It shows one area of the open module through the
// engine and holds the edit-mode state machine that the mouse, the keys forwarded by the main
// window, the main window's mode and filter buttons and the palettes drive.
//
// The view owns its area document, the area's instance file, an engine scene ("mainscene") and
// camera ("camera") and the engine panel it draws into (one render target in the editor's shared
// GL context, read back into the image the panel shows). Loading and saving work on the area's
// ".are", ".git" and ".gic" in the module work folder.
//
// World units: a tile is 10 x 10; tile (column c, row r) covers [10c, 10c + 10) x [10r, 10r + 10);
// z is up.
#pragma once

#include <QCursor>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/viewer.h"

class Camera;
class CHitInfo;
class CLumarin;
class CLumObject;
class CLumScene;
class CTavStreamingSoundSource;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;
class Scene;
class TArea;
class TdlgAreaProperties;
struct TAreaProperties;
class TAreaTile;
class TfrmFrame;
class TfrmObjectList;
class TGITFile;
class TOpenGLPanel;
class TQDBase;
class TQDContainer;
class TQDDoorInstance;
class TQDItemInstance;
class TQDStoreInstance;
class TTileGroup;
class TQDStartPositionInstance;
class TQDTemplate;
class TTileDoor;
class TTileSetTile;
class TTileSound;
class TMainClipBoard;
struct TTilePattern;


// Bits of ShownKinds, one per filter button of the main window.
namespace shown {
constexpr uint32_t kCreatures = 2;
constexpr uint32_t kDoors = 4;
constexpr uint32_t kEncounters = 8;
constexpr uint32_t kItems = 16;
constexpr uint32_t kPlaceables = 32;
constexpr uint32_t kSounds = 64;
constexpr uint32_t kStores = 128;
constexpr uint32_t kTriggers = 256;
constexpr uint32_t kWaypoints = 512;
constexpr uint32_t kStartLocation = 1024;
}  // namespace shown

// The console variables of every area view; each construction resets them.
extern float ZoomSpeed;
extern float MoveSpeed;
extern float RotateSpeed;

class TfrmViewerArea : public TfrmViewer {
public:
    // Edit modes.
    enum TEditMode : uint8_t {
        Paint = 0,
        SelectTiles = 1,
        CameraDrag = 2,
        RaiseLower = 3,
        Eraser = 4,
        PasteTiles = 5,
        SelectTilesDrag = 6,
        SelectObjects = 7,
        SelectObjectsDrag = 8,
        MoveObjects = 9,
        PlaceObject = 10,
        PasteObjects = 11,
    };

    explicit TfrmViewerArea(QWidget* a_pOwner = nullptr);
    ~TfrmViewerArea() override;

    // Slots of the base viewer.
    int LoadFile() override;
    int SaveFile() override;
    void ViewKeyDown(QObject* a_pSender, int a_nKey, Qt::KeyboardModifiers a_shift) override;
    void ViewKeyUp(QObject* a_pSender, int a_nKey, Qt::KeyboardModifiers a_shift) override;
    int IsModified() override { return Modified ? 1 : 0; }

    // Form events.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormDestroy();
    // One frame: the scene, then the overlays, then the read-back into the panel's image.
    void FormPaint();
    // Frames FormPaint drew, for tests of when the view redraws.
    int PaintedFrames = 0;

    void SetEditMode(uint8_t a_nMode);
    void RefreshSelectionDescription();
    uint8_t SetPlacementObjectType(uint8_t a_nKind);
    void SetShownKind(uint32_t a_nBit, bool a_bShown);
    bool IsKindShown(uint32_t a_nBits) const { return (ShownKinds & a_nBits) != 0; }
    void ConsoleToggle();
    // Enter (13) runs the command box's line through the engine console.
    void CommandBoxKeyPress(char a_cKey);
    void ApplyAreaLighting();
    // The area properties dialog on the open area; OK applies it.
    void AreaPropertiesClick();
    // The dialog's values into the area, its audio block and variables, then the scene, the sound
    // preview and the module tree follow; called on OK and by the dialog's Apply.
    void ApplyAreaProperties(TdlgAreaProperties* a_pDialog, TAreaProperties* a_pAudio);
    // The dialog's environment into the area, and the area relit.
    void ApplyAreaLighting(TdlgAreaProperties* a_pDialog);
    // The polygon being drawn is deleted; the selection empties.
    void AbandonPolygon();

    // Switches and small actions.
    void SetModified(bool a_bModified);
    void SetBackgroundColour(uint32_t a_nPacked);
    void ShowPopupAtCursor();
    int16_t SetTerrainIndex(int16_t a_nIndex);
    void SelectBrush(const CTavString* a_pName);
    void SetEditModeAndParkGhosts(uint8_t a_nMode);
    void ShowInstanceModels(const std::vector<TQDBase*>* a_pList, bool a_bShow);
    void UpdateUndoRedoCommands(int a_nUndoCount, int a_nRedoCount);
    // The old name the area document calls.
    void UpdateUndoRedoControls(int a_nUndoCount, int a_nRedoCount) { UpdateUndoRedoCommands(a_nUndoCount, a_nRedoCount); }
    void RunLevelUpWizard();
    void RunStoreSetupWizard();
    void UpdateAreaSoundPreview();

    // Options and fog.
    void BindToFrame(TfrmFrame* a_pFrame);
    void ApplyPreferences();
    void miRefreshClick();
    void miFogClick();
    void FogOn();
    void FogOff();
    void SetCameraPaneVisible(bool a_bVisible);
    void SetSoundPreview(bool a_bOn);
    void CentreViewOn(const Vector& a_vPoint);
    int CheckCursor(bool a_bForce, float a_fX, float a_fY, float a_fZ);
    void SetHoverMarkerCell(int32_t a_nCell);
    void SetHoverMarker(float a_fX, float a_fY);
    void RestoreIdleHandler();

    // Opening and saving.
    void CentreOnStartLocation();

    // Verification.
    bool VerifyArea(bool a_bListObjects);
    bool CheckStartLocation();
    bool CheckWalkable(bool a_bListObjects);
    bool CheckCreaturesWalkable(const std::vector<TQDBase*>& a_instances);
    void CheckObjectsWalkable(const std::vector<TQDBase*>& a_instances);
    void CheckPolygonsWalkable(const std::vector<TQDBase*>& a_polygons);
    // Whether the ground under the point (a ray from 1 above to a_fDepth below) is walkable.
    bool IsWalkableAt(const Vector& a_vPoint, float a_fDepth);

    // ---- Terrain retiling (the working grids CornerTerrain and CornerHeight, TileKeys) ----
    // Every marked tile gets a tileset tile of the signature the working grids ask for, or is
    // raised or lowered when only its level changed.
    void RetilePendingTiles(bool a_bStartNewAction, bool a_bNoUndo);
    void MarkTilesAroundCorner(int32_t a_nCornerCell);
    void MarkForRetile(int32_t a_nCentreCell);
    bool IsTileMarked(int32_t a_nRow, int32_t a_nColumn) const;
    void AddPendingCorner(int32_t a_nCornerCell);
    size_t AddSettledCorner(int32_t a_nCornerCell, size_t a_nFrom);
    void SettleFootprintRing(int32_t a_nOriginCorner, int32_t a_nDepth);
    void ClearCrossersAroundCorner(int32_t a_nCornerCell);
    bool IsInsideArea(float a_fX, float a_fY) const;
    // The signature of tile (row, column) the working grids ask for; r_nMean gets the truncated
    // mean of its corner levels. Heights relative to: 0 the mean, 1 the level in the centre cell,
    // 2 the centre level with four ones taken as zeros.
    TTilePattern DesiredSignature(int32_t a_nRow, int32_t a_nColumn, int a_nRelative, int32_t* r_nMean) const;
    // The signature a placed tile shows in its orientation; false without a tileset tile.
    bool PlacedSignature(const TAreaTile* a_pTile, TTilePattern& r_pattern) const;

    // ---- Tile doors and sounds ----
    using TTileDoorList = std::vector<std::unique_ptr<TTileDoor>>;
    using TTileSoundList = std::vector<std::unique_ptr<TTileSound>>;
    void CollectTileDoors(const TAreaTile* a_pTile, int32_t a_nRow, TTileDoorList& r_list, int32_t a_nColumn) const;
    void CollectTileSounds(const TAreaTile* a_pTile, int32_t a_nRow, TTileSoundList& r_list, int32_t a_nColumn) const;
    void CollectGroupTileObjects(const TTileGroup* a_pGroup, int32_t a_nOrientation, TTileSoundList& r_sounds,
                                 TTileDoorList& r_doors, int32_t a_nColumn, int32_t a_nRow) const;
    void ReconcileTileDoors(TTileDoorList& r_before, TTileDoorList& r_after);
    void ReconcileTileSounds(TTileSoundList& r_before, TTileSoundList& r_after);
    bool CommitTileObjects();
    static TQDBase* InstanceNear(const std::vector<TQDBase*>& a_list, float a_fDistance, float a_fX, float a_fY,
                                 float a_fZ);
    static const TTileDoor* NearestTileDoor(const TTileSetTile* a_pTile, float a_fX, float a_fY, float a_fZ);
    const TTileDoor* TileDoorAt(float a_fX, float a_fY, float a_fZ) const;
    static void RemoveDuplicateTileDoors(TTileDoorList& r_list);
    static void RemoveDuplicateTileSounds(TTileSoundList& r_list);
    // Moves an instance up or down (a recorded step's both halves).
    void ShiftInstanceHeight(TQDBase* a_pInstance, float a_fDz);

    // ---- Painting with the tileset rules ----
    bool PaintAtCursor(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, bool a_bPreview);
    void PaintTerrainOnMove(float a_fX, float a_fY, float a_fZ);
    bool RaiseLowerCorner(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, bool a_bPreview);
    bool SetCornerHeight(int32_t a_nLevel, bool a_bNewStep, float a_fX, float a_fY, float a_fZ);
    bool PropagateTerrainRules(int32_t a_nLevel, int32_t a_nOrigin, bool a_bMark, bool a_bBrush);
    void CollectNeighbourCorners(int32_t a_nCorner);
    bool CornerIsFree(int32_t a_nCorner) const;
    bool TilesFitAroundCorner(int32_t a_nCorner, bool a_bMark);
    bool TileFitsAtCentre(int32_t a_nCentre, float a_fX, float a_fY, float a_fZ) const;
    // (column, row) records of the listed tiles.
    bool AdditionalTilesFit(const std::vector<int32_t>* a_pCentres, TTileDoorList& r_doors,
                            std::vector<std::pair<int32_t, int32_t>>& r_positions, TTileSoundList& r_sounds);
    void ClearSettledCorners();
    // The tile-object commit after an accepted stroke; the stroke is undone when the user refuses.
    bool CommitStroke();

    // ---- Brush stamping and crossers ----
    bool BrushFits(int32_t a_nColumns, int32_t a_nRows, int32_t a_nRotation, float a_fX, float a_fY) const;
    bool StampBrush(int32_t a_nRow, int32_t a_nColumn, int32_t a_nBaseHeight, const TTileSetTile* a_pBrush);
    bool StampPasteBlock(int32_t a_nRow, int32_t a_nColumn, int32_t a_nBaseHeight);
    bool EdgeIsFree(int32_t a_nEdge, bool a_bHorizontal) const;
    bool PaintCrosser(bool a_bPreview, float a_fX, float a_fY, float a_fZ);
    bool CheckCrosserEdge(int32_t a_nEdge, int32_t a_nFirst, bool a_bSecondTry, bool a_bPreview, int16_t a_nOld,
                          int32_t a_nSecond, const Vector& a_vFirst, const Vector& a_vSecond);

    // ---- The panel's mouse: every edit mode ----
    // x and y are panel pixels, y from the top. A double click reaches GLPanelDblClick and then
    // GLPanelMouseDown, as the second press of the click.
    void GLPanelMouseDown(QObject* a_pSender, Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX,
                          int a_nY);
    void GLPanelMouseMove(QObject* a_pSender, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY);
    void GLPanelMouseUp(QObject* a_pSender, Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX,
                        int a_nY);
    void GLPanelDblClick(QObject* a_pSender);
    // The panel lost the mouse between a press and its release (another window took the input):
    // the buttons count as released and a closed polygon no longer swallows the next press.
    void MouseCaptureLost();
    // The right press's menu: picks under the mouse, may change the selection, shows the entries
    // that fit and opens the menu at the cursor, or opens nothing.
    void PreparePopupMenu(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift = Qt::NoModifier);

    // ---- The context menu and its actions ----
    // The menu's entries: actions of alViewerArea by their names ("actInstanceProperties" ...),
    // and the two animation submenus.
    QAction* PopupAction(const char* a_pName) const;
    QMenu* pmiAnimate = nullptr;
    QMenu* pmiAnimatePlaceable = nullptr;
    // Whether the menu opened on the last right press (for callers that do not see it).
    int PopupOpenings = 0;
    void HidePopupEntries();
    void PlaySelectionAnimation(const char* a_pName, int a_nFlags);
    void SetupPlaceableAnimationEntries();
    // The menu's opening: PopupTiles from the selection in SelectTiles, the selection grown to
    // whole tile groups.
    void pmViewerAreaPopup();
    void SelectTileGroups();
    void actInstanceDeleteExecute();
    void actEncounterAddSpawnPointExecute();
    void actWaypointCreateSetExecute();
    void actDoorReverseExecute();
    // An animation preview on the selection; a_nState >= 0 is stored as the doors' and
    // placeables' "AnimationState".
    void AnimateSelection(const char* a_pName, int a_nFlags, int a_nState);
    void actSoundTurnExecute(bool a_bOn);
    void actPolygonRedrawExecute();
    void actTilePropertiesExecute();
    void actCreatureAddWaypointExecute();
    void actAddPopupTextExecute();
    void actLocationAdjustExecute();
    void actVariablesExecute();
    bool EditInventory();
    bool EditConversation();
    // The items an inventory editor handed back are put into the area at a_pAt, lying on their
    // side; r_items is left empty.
    void LayDroppedItems(const TQDBase* a_pAt, std::vector<std::unique_ptr<TQDItemInstance>>& r_items);
    // The waypoints of a_pCreature's route ("WP_<tag>_" and two more characters) from a_pSearch,
    // or from the area's waypoints when null.
    void FindRouteWaypoints(std::vector<TQDBase*>& r_list, const TQDBase* a_pCreature,
                            const std::vector<TQDBase*>* a_pSearch) const;
    // Every instance put back onto the ground under it; placeables onto the ground or onto the
    // placeables already back; outlines draped again.
    void ReseatInstances();
    // The area turned a_nTurns quarter turns counter-clockwise as one undoable action.
    void RotateArea(int a_nTurns);

    // ---- Property sheets and blueprints of placed instances ----
    void EditSelectionProperties();
    void EditInstanceProperties(TQDBase* a_pInstance);
    // The main window's object-properties item.
    void ObjectPropClick();
    static int CountInstancesOfKind(int32_t a_nCode, const std::vector<TQDBase*>& a_list);
    static bool AllInstancesOfKind(int32_t a_nCode, const std::vector<TQDBase*>& a_list);
    // The palette category of the instance's blueprint; 255 when it does not load.
    static uint32_t BlueprintPaletteCategory(const TQDBase* a_pInstance);
    // Whether the instance's data equal its blueprint's, comment aside.
    static bool MatchesBlueprint(const TQDBase* a_pInstance);
    // A new blueprint (the caller's) with the instance's data; null for kinds without one here.
    static std::unique_ptr<TQDTemplate> BlueprintFromInstance(const TQDBase* a_pInstance);
    void AddSelectionToPalette();
    void AddInstanceToPalette(TQDBase* a_pInstance);
    static CTavString UniqueResRef(const CTavString& a_sResRef, int32_t a_nResType);
    bool AddItemToPalette(TQDItemInstance* a_pItem, bool a_bCancelAllowed);
    int AddContainerItemsToPalette(TQDContainer* a_pContainer);
    int AddStoreItemsToPalette(TQDStoreInstance* a_pStore);
    static void CollectChangedItems(TQDContainer* a_pContainer, std::vector<TQDItemInstance*>& r_list, bool a_bTop);
    // The menu's entries made once with the form; the menu opened and counted.
    void BuildPopupEntries();
    void OpenPopupMenu();
    // The ground point of the last right click: where spawn points and new waypoints go.
    Vector PopupPoint{0.0f, 0.0f, 0.0f};
    // What the last inventory editor, door sheet, item question and proposed blueprint name were
    // given (for the callers that cannot see the modal windows).
    char LastInventoryModelKind = 0;
    std::vector<TQDDoorInstance*> LastSheetDoors;
    QString LastItemsQuestion;
    CTavString LastProposedName;

    // ---- Selecting instances ----
    // Object kind codes (1 creature ... 15 sound) of an instance; 0 for none.
    int32_t InstanceKindCode(const TQDBase* a_pInstance) const;
    // The ShownKinds bit of a kind code; 0 for codes of no kind.
    static uint32_t ShownBitOfKind(int32_t a_nCode);
    // The instance a picked model stands for (parts climbed to their owner) and its kind code.
    static TQDBase* InstanceOfModel(CLumObject* a_pModel, int32_t& r_nCode);
    // The view camera's pick at the panel pixel through HitInfo: 0 nothing, 1 ground, 2 a model;
    // CursorPoint gets the hit point.
    int PickAtPanel(int a_nX, int a_nY);
    TQDBase* PickInstance(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift);
    TQDBase* PickPolygon(int a_nX, int a_nY, const std::vector<TQDBase*>& a_polygons, Qt::KeyboardModifiers a_shift);
    TQDBase* PickTrigger(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift);
    TQDBase* PickEncounter(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift);
    int BandSelectInstances(const std::vector<TQDBase*>& a_instances);
    void BandSelectPolygons(const std::vector<TQDBase*>& a_polygons);
    int BandSelectCreatures();
    int BandSelectDoors();
    int BandSelectItems();
    int BandSelectPlaceables();
    int BandSelectSounds();
    int BandSelectStores();
    int BandSelectWaypoints();
    void BandSelectTriggers();
    void BandSelectEncounters();
    void BandSelectShownKinds();
    // Mode 1 puts EditedPolygon at the bottom of the pick order, any other mode on top.
    void RankPolygons(int a_nMode, const std::vector<TQDBase*>& a_polygons);
    void RankTriggers(int a_nMode);
    void RankEncounters(int a_nMode);
    // The object-properties item's caption from the selection (SelectionCaption), hidden when none.
    void DescribeSelection();
    void MoveSelectionTo(int a_nX, int a_nY, const Vector& a_vHitPoint);
    void PlaceAtClick(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY);

    // ---- Placing from the palette ----
    void PlaceCreature(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PlaceItem(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PlaceStartLocation(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY);
    void PlacePlaceable(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PlaceDoor(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PlaceStore(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PlaceSound(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PlaceWaypoint(Qt::MouseButton a_button, int a_nX, int a_nY);
    void RefuseKind14();
    // Trigger and encounter outlines, point by point; a_bClosing ends the outline.
    void AddPolygonPoint(int a_nX, int a_nY, bool a_bClosing);

    // ---- Overlays, ghosts and the listener ----
    void DrawDoorArrows();
    void DrawFacingArrow(const TQDBase* a_pInstance);
    void DrawSoundRanges();
    void DrawTriggerOutlines(uint8_t a_nKind, const TQDBase* a_pCurrent);
    void DrawEncounterOutlines(uint8_t a_nKind, const TQDBase* a_pCurrent);
    void DrawPolygonOutlines(uint8_t a_nKind, const TQDBase* a_pCurrent, const Vector& a_vColour,
                             const Vector& a_vSelectedColour, const std::vector<TQDBase*>& a_polygons);
    void DrawWalkRoutes();
    void DrawGhostModels();
    void UpdateSoundListener();
    void BeginPlacementGhost(TQDTemplate* a_pBlueprint);
    // A pose in the frame of tile (row, column) into the world, and a world point into that frame.
    void TileLocalToWorld(const TAreaTile* a_pTile, int32_t a_nRow, Quaternion& r_qOrientation, Vector& r_vPoint,
                          int32_t a_nColumn) const;
    Vector WorldToTileLocal(const TAreaTile* a_pTile, int32_t a_nRow, float a_fX, float a_fY, float a_fZ,
                            int32_t a_nColumn) const;
    // The waypoints of a creature's walk route in route order ("WP_<tag>_01", "_02" ... up to the
    // first missing number).
    std::vector<TQDBase*> WalkRouteOf(const TQDBase* a_pCreature) const;
    // The listener of the last repaint (world point, forward and up).
    Vector ListenerPosition{0.0f, 0.0f, 0.0f};
    Vector ListenerForward{0.0f, 0.0f, -1.0f};
    Vector ListenerUp{0.0f, 1.0f, 0.0f};

    // ---- Undo, redo and delete ----
    void UndoClick(QObject* a_pSender);
    void RedoClick(QObject* a_pSender);
    void Undo();
    void Redo();
    void GridToggle(QObject* a_pSender);
    void ResetObjectTool();
    bool DeleteSelection(bool a_bLoadGrid, bool a_bNewAction, bool a_bUndoOnRefusal);
    void EraseSelectedTiles(TTileDoorList& r_doorsBefore, TTileSoundList& r_soundsBefore, bool a_bNewAction,
                            bool a_bLoadGrid, std::vector<std::pair<int32_t, int32_t>>& r_positions);
    bool CheckNeighbourTile(int32_t a_nRow, int32_t a_nColumn, bool& r_bExists) const;

    // ---- Tile selection, clipboard and eraser ----
    // One entry of the block being pasted; kinds 0 instance, 1 polygon, 2 tile, 3 door. Tiles and
    // doors are owned.
    struct PasteStruct {
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
        uint8_t Kind = 0;
        TAreaTile* Tile = nullptr;
        TQDDoorInstance* Door = nullptr;
        TQDBase* Instance = nullptr;
    };
    struct CutRecord {
        std::vector<TAreaTile*> Tiles;
        int32_t LowRow = 0;
        int32_t LowColumn = 0;
        int32_t HighRow = 0;
        int32_t HighColumn = 0;
        int32_t BaseHeight = 0;
    };
    void SelectTileAt(bool a_bTestOnly);
    void BandSelectTiles();
    void SelectTilesInRect(int32_t& r_nLowRow, int32_t& r_nHighRow, int32_t& r_nHighColumn, int32_t& r_nLowColumn);
    void CopyTilesToClipboard(TMainClipBoard* a_pClipBoard, CutRecord* a_pCut);
    bool FindRegionBaseHeight(int32_t a_nLowRow, int32_t a_nLowColumn, int32_t a_nHighColumn, int32_t a_nHighRow,
                              int32_t& r_nBase, int32_t& r_nLowest) const;
    void CutTiles(TMainClipBoard* a_pClipBoard);
    // Fills PasteList from the clipboard's tiles and doors around the cursor and enters PasteTiles.
    void FillPasteList(TMainClipBoard* a_pClipBoard);
    void RotatePasteList();
    bool PlacePastedTiles();
    void ClearPasteList();
    // Where a pasted trigger or encounter is drawn: at the cursor plus its offset, shifted so that
    // no vertex leaves the area.
    Vector PastedOutlinePosition(const PasteStruct& a_paste) const;
    void EraseTileAt(bool a_bNewAction, float a_fX, float a_fY);
    void QueueTileForErase(TAreaTile* a_pTile);
    std::vector<int16_t> ReleaseErasedTiles();
    void RematchGroupMates(std::vector<int16_t>& r_grid, int32_t a_nRow, int32_t a_nColumn);
    void ClearTileKeys();
    void EraseGroupedTilesInLastColumn(bool a_bNewAction);
    void EraseGroupedTilesInLastRow(bool a_bNewAction);
    int32_t DeleteInstancesInLastRow(bool& r_bRecordUndo);
    int32_t DeleteInstancesInLastColumn(bool& r_bRecordUndo);
    static void CollectInstancesInRect(std::vector<TQDBase*>& r_out, const std::vector<TQDBase*>& a_source,
                                       float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY);
    static void CollectPolygonsInRect(std::vector<TQDBase*>& r_out, const std::vector<TQDBase*>& a_source,
                                      float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY);
    static void CollectEncountersInRect(std::vector<TQDBase*>& r_out, std::vector<TQDBase*>& r_spawnPoints,
                                        const std::vector<TQDBase*>& a_source, float a_fMinX, float a_fMinY,
                                        float a_fMaxX, float a_fMaxY);
    // The main window's tile clipboard (null without a main window).
    TMainClipBoard* TileClipBoard() const;
    // Deletes every tile group with a tile in the strip a shrink step removes (direction 0: the
    // north row, 1: the east column).
    void DeleteStripGroups(uint8_t a_nDirection);
    // The view's ray test: clears the record's results and casts the segment into the scene; a
    // segment that slips between two tiles' faces (nothing hit) is cast again up to four times,
    // both points shifted in x and y by (0.04, 0.1), (-0.1, -0.04), (0.04, -0.1), (-0.04, 0.1).
    // The last answer: 0 nothing, 1 the area's static ground (the record holds the hit point),
    // 2 an object (the record names it).
    static int SegmentHitsScene(CLumScene* a_pScene, const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit,
                                CHitInfo& r_hitInfo);

    // ---- Ground tests, the selection's moves and the camera ----
    // One frame drawn at once, for windows that changed objects of the view.
    void Render();
    // Where an object can stand on the segment: 0 nothing, 1 ground found (r_vPoint written), 2 a
    // model tagged a_nTag was hit (only with a_bGroundOnly clear). The engine's static hit tests
    // are back to walkmesh on, mesh parts off on every way out.
    int GroundHit(const Vector& a_vStart, const Vector& a_vEnd, int32_t a_nTag, bool a_bGroundOnly, Vector& r_vPoint);
    void MoveSelectedInstances(const Vector& a_vPoint);
    void BeginDoorMove(const Vector& a_vPoint);
    void MoveSelectedPolygons(const Vector& a_vPoint);
    void MoveSelectedSoundSources();
    // Whether instances of a picked model's tag are shown; tags of no kind are not.
    bool IsModelKindShown(int32_t a_nTag) const;
    void CameraDragMove(int a_nX, int a_nY);
    void DragPan(int a_nX, int a_nFlippedY, float a_fGroundX, float a_fGroundY);
    void DragOrbit(int a_nX, int a_nY);
    void CameraTurn(int a_nPitchSteps, int a_nYawSteps);
    void PanForward(bool a_bBackward);
    void PanSideways(bool a_bRight);
    void ZoomStep(bool a_bIn);
    void RecentreCamera();
    static bool PolygonIsValid(const TQDBase* a_pPolygon);
    // The mouse ray's point on the plane z = 0 (y of the panel's pixel from the top); the camera's
    // position when the ray runs level.
    Vector GroundPlanePoint(int a_nX, int a_nY);
    void ViewWheelDown(QObject* a_pSender, Qt::KeyboardModifiers a_shift, bool& r_bHandled, QPoint a_pos) override;
    void ViewWheelUp(QObject* a_pSender, Qt::KeyboardModifiers a_shift, bool& r_bHandled, QPoint a_pos) override;
    // The numeric pad's camera keys (virtual keys 97-105, 107, 109); false for any other key.
    bool CameraKey(int a_nKey);

    // ---- Pasted instances ----
    void UpdateCursorPoint(int a_nX, int a_nY);
    void PlacePastedInstances(int a_nX, int a_nY);
    void ClearMovingModels();
    void ClearPendingCorners();
    // The clipboard's objects as ghosts following the mouse: PasteList filled, PasteObjects on.
    void PasteClipboardObjects(TMainClipBoard* a_pClipBoard);
    // The selected objects (not doors) copied into the clipboard as objects.
    void CopySelectionToClipboard(TMainClipBoard* a_pClipBoard);
    // A new instance of the same kind with the kind's data and the placement copied; null for
    // doors, polygons and unknown kinds.
    static TQDBase* CopyPointInstance(const TQDBase* a_pSource, Scene* a_pScene);

    // ---- Turning the selection ----
    // One step of pi / N: counter-clockwise for direction 1, clockwise otherwise.
    void RotateSelection(int a_nDirection, int a_nSteps);
    void bGobRotateRandomClick();

    // ---- Camera pane and display switches ----
    // Space (32) on a pane button, or its left button, holds it; 11 and 12 only in SelectObjects.
    void CameraButtonKeyDown(uint8_t a_nButton, int a_nKey);
    void CameraButtonMouseDown(uint8_t a_nButton, Qt::MouseButton a_button);
    void bKeyUp(int a_nKey);
    void bMouseUp(Qt::MouseButton a_button);
    // The held button's step, once per painted frame.
    void StepHeldCameraButton();
    void miFadeGeometryNeverClick();
    void miFadeGeometryObjectModeOnlyClick();
    void miFadeGeometryAlwaysClick();
    void miDisplayGridClick();
    void miDisplayShadowsClick();
    void miUseAreaLightingClick();
    void GLPanelResize();
    static bool IsObjectMode(uint8_t a_nMode);

    // Where a world point lands in the panel's image (pixels, y from the top); false behind the
    // camera or without one.
    bool ProjectToPanel(const Vector& a_vPoint, int& r_nX, int& r_nY);
    // The panel's last frame.
    const QImage& PanelImage() const;
    // The panel's render target could be made: false leaves a view that draws nothing.
    bool HasRenderTarget() const;

    // Widgets.
    QWidget* GLPanel = nullptr;
    TOpenGLPanel* GLView = nullptr;
    QWidget* ConsolePanel = nullptr;
    QLineEdit* CommandBox = nullptr;
    QLabel* ResponseBox = nullptr;
    QWidget* pCameraControls = nullptr;
    QMenuBar* AreaMenu = nullptr;
    QMenu* miScene = nullptr;
    QMenu* pmViewerArea = nullptr;
    std::vector<QAction*> alViewerArea;
    QCursor MoveCursor;
    QCursor PaintCursor;

    // The view's window (itself).
    QWidget* Window = nullptr;
    // The area document and the instance file: the view's own unless a caller points them
    // elsewhere.
    TArea* Area = nullptr;
    TGITFile* GitFile = nullptr;
    Scene* MainScene = nullptr;
    Camera* ViewCamera = nullptr;
    CLumarin* GLContext = nullptr;
    TfrmFrame* Frame = nullptr;
    std::unique_ptr<CHitInfo> HitInfo;
    // Selected instances (object modes); the selected tiles are SelectedTiles.
    std::vector<TQDBase*> Selection;
    // The object the view's commands act on, and the description shown for it: its tag, empty
    // without one (RefreshSelectionDescription).
    TQDBase* CurrentObject = nullptr;
    CTavString SelectionDescription;
    std::vector<TAreaTile*> SelectedTiles;
    std::vector<TAreaTile*> PopupTiles;
    uint8_t EditMode = SelectTiles;
    uint8_t PreviousEditMode = SelectTiles;
    uint8_t PlacementObjectType = 2;
    uint32_t ShownKinds = 0;
    uint32_t WalkableMaterials = 0;
    std::unique_ptr<CTavStreamingSoundSource> AmbientSource;
    std::unique_ptr<CTavStreamingSoundSource> MusicSource;
    bool SoundAvailable = false;
    uint8_t SoundTimeOfDay = 1;
    std::unique_ptr<TfrmObjectList> ObjectListForm;
    std::vector<TQDBase*> OffWalkCreatures;
    std::vector<TQDBase*> OffWalkObjects;
    bool LeftDown = false;
    bool RightDown = false;
    bool MiddleDown = false;
    int LastMouseX = 0;
    int LastMouseY = 0;
    bool ShiftDown = false;
    Vector CursorPoint{0.0f, 0.0f, 1.0f};
    Vector PrevCursorPoint{0.0f, 0.0f, 0.0f};
    Vector DragStartPoint{0.0f, 0.0f, 0.0f};
    Vector MoveAnchorPoint{0.0f, 0.0f, 0.0f};
    int CursorValid = 1;
    bool PolygonInProgress = false;
    TQDBase* EditedPolygon = nullptr;
    TQDBase* ReplacedPolygon = nullptr;
    bool PolygonClosed = false;
    // Set while more than one tile is selected and by the group operations.
    bool MultiTile = false;
    // The blueprint placed in PlaceObject (not owned); null when none.
    void* PlacementTemplate = nullptr;
    int16_t TerrainIndex = -1;
    TTileSetTile* Brush = nullptr;
    uint8_t BrushRotation = 0;
    // Working copies of the area's TerrainGrid and CornerHeights.
    std::vector<int16_t> CornerTerrain;
    std::vector<int16_t> CornerHeight;
    float HeightStep = 0.0f;
    float SelectorHeight = 0.0f;
    // Cell-centre indices of TerrainGrid still to be re-tiled, ascending.
    std::vector<int32_t> TileKeys;
    // Corners waiting for rule propagation, by descending committed level.
    std::vector<int32_t> PendingCorners;
    // Cells the propagation no longer changes, ascending.
    std::vector<int32_t> SettledCorners;
    std::vector<int32_t> NeighbourCorners;
    // The tiles queued for erasing while an erase runs.
    std::vector<TAreaTile*> PendingEraseTiles;
    // Instances on vanished tile slots, waiting for deletion (owned by the instance file).
    std::vector<TQDBase*> ObsoleteTileInstances;
    TTileDoorList NewTileDoors;
    TTileSoundList NewTileSounds;
    std::vector<PasteStruct> PasteList;
    // The tiles placed during the current stroke.
    std::vector<TAreaTile*> PaintedTiles;
    // Ghost models of moving, placing and brushes (owned; null entries keep a group's cells).
    std::vector<CLumObject*> MovingModels;
    TQDBase* SelectedCreature = nullptr;
    float BackgroundColour[3] = {0.0f, 0.0f, 0.0f};
    Vector CameraTarget{0.0f, 0.0f, 0.0f};
    float CameraDistance = 50.0f;
    float CameraYaw = 0.0f;
    float CameraPitch = 0.0f;
    uint8_t HeldCameraButton = 0;
    Vector HoverMarker{-1.0f, -1.0f, 0.0f};
    bool Modified = false;
    // The undo count shown; set by every commit.
    int UndoCount = 0;
    bool ConfirmTileObjectRemoval = true;
    bool TileDoorsEdited = false;
    bool TileSoundsEdited = false;
    int16_t LastPaintIndex = -1;
    Vector LastPaintPoint{-1.0f, -1.0f, -1.0f};
    int PastePlaced = 0;
    // More than one instance selected after a polygon pick or band.
    bool MultiSelectMove = false;
    // The talk-table reference of the object-properties caption; -1 while the item is hidden.
    int32_t SelectionCaption = -1;
    bool ShadowsPrepared = false;
    // The last fog colour line sent to the console.
    std::string FogColourLine;
    // The console's reply to the camera set-up.
    std::string CameraSetUpReply;

protected:
    void resizeEvent(QResizeEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;

private:
    void BuildForm();
    // Pane buttons and the panel's wheel reach the view through one filter.
    void InstallCameraPane();
    // Turns one instance by the angle (radians, counter-clockwise) on the grid of pi / N.
    bool TurnInstance(TQDBase* a_pInstance, float a_fAngle, int a_nSteps);
    void TurnStartMarker(float a_fAngle, int a_nSteps);
    bool StartMarkerSelected() const;
    void SetShadowsShown(bool a_bOn);
    // The area's resource name from FileName ("" when it is not a plain resource name).
    std::string AreaNameFromPath() const;
    void ApplyShownKindsToInstances();
    void OpenObjectList();
    void ReportViewFailure(const QString& a_sWhat);
    std::vector<TQDBase*> InstancesOfKind(uint32_t a_nBit) const;

    // Mouse events of the panel that its callbacks do not carry (double clicks, a lost capture).
    void InstallPanelMouseFilter();
    // The polygon test's warning and the failed outline's removal (the double click's step 5).
    void RejectClosedPolygon();
    QObject* m_pPanelMouseFilter = nullptr;
    bool m_bMouseCaptured = false;

    std::unique_ptr<TArea> m_pOwnArea;
    // The tile clipboard of a view without a main window.
    mutable std::unique_ptr<TMainClipBoard> m_pOwnClipBoard;
    bool m_bPainting = false;
    bool m_bLightingPending = false;
    std::unique_ptr<TGITFile> m_pOwnGitFile;
    bool m_bShown = false;
    bool m_bFailureReported = false;
    bool m_bDestroyed = false;
};

// Overlay primitives: each draws into the current GL context through the GL layer's table, saves
// and restores the lighting and texture attributes and sets the clear colour back to black.
void ClearFrame();
void DrawAreaGrid(bool a_bShowLines, int a_nWidth, int a_nHeight, int a_nOriginX, int a_nOriginY);
void DrawTileBox(int a_nX, int a_nY, int a_nZ, float a_fHeight);
void DrawSelectedTiles(const std::vector<TAreaTile*>& a_tiles, float a_fHeight);
void DrawCursorBox(float a_fX, float a_fY, float a_fZ, float a_fHeight, int a_nValid);
void DrawPlacementBox(float a_fX, float a_fY, float a_fZ, float a_fHeight, int a_nValid);
void DrawCrosserCursorBox(float a_fX, float a_fY, float a_fZ, float a_fHeight, int a_nValid);
void DrawSelectionBox(const Vector& a_vCorner1, const Vector& a_vCorner2, const Vector& a_vPosition,
                      const Quaternion& a_qOrientation);
void DrawColouredBox(const Vector& a_vCorner1, const Vector& a_vCorner2, const Vector& a_vPosition,
                     const Quaternion& a_qOrientation, float a_fRed, float a_fGreen, float a_fBlue);
void DrawPolygonOutline(const std::vector<Vector>* a_pPoints, const Vector& a_vPosition,
                        const Quaternion& a_qOrientation, const Vector& a_vLoose, const Vector& a_vColour,
                        bool a_bOpen);
void DrawOutline(const Vector* a_pPoints, int a_nCount, bool a_bClosed, const Vector& a_vPosition,
                 const Quaternion& a_qOrientation, const Vector& a_vColour, float a_fLength, float a_fWidth);
void DrawArrow(const Vector& a_vPosition, const Quaternion& a_qOrientation, const Vector& a_vColour, float a_fLength,
               float a_fWidth);
void DrawListenerGlyph(const Vector& a_vPosition, const Quaternion& a_qOrientation, const Vector& a_vColour,
                       float a_fLength, float a_fWidth);
void DrawSoundRange(const Vector& a_vCentre, float a_fRadius, const Vector& a_vColour);
void DrawBandBox(const Vector& a_vStart, const Vector& a_vEnd, float a_fYaw, CLumScene* a_pScene, CHitInfo& r_hitInfo);

// Point functions (world units).
Vector SnapToTileCentre(float a_fX, float a_fY);
Vector SnapToCorner(const Vector& a_vPoint, const Vector& a_vCentre);
Vector SnapToCrosserEdge(const Vector& a_vPoint, const Vector& a_vPrevious, const Vector& a_vCentre);
// The sort order of tiles by their world positions (row first).
int CompareTilesByRow(const TAreaTile* a_pFirst, const TAreaTile* a_pSecond);
Quaternion QuaternionInverse(const Quaternion& a_q);
// A number as the console's "%f" reads it, with a "." whatever the locale ("0.501961").
std::string FormatConsoleFloat(float a_fValue);
