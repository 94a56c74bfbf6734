/*
 * Holds an area in memory: its properties, its grid of tiles, the terrain and corner grids derived
 * from them, its tile groups and its light. LoadARE checks the size in the file and passes on to
 * ReadFields, which replaces the tiles, stamps each one into the grids and then rebuilds the
 * groups; SaveARE writes the same fields back. Tiles are stored row by row, so index i is column i
 * % Width and row i / Width, and the grids must be resized together with Width and Height. Tiles
 * taken out by editing wait in separate lists, aged against the depth of the undo stack. Lighting
 * goes from a table row into the members, and from there to the sun object and the tiles.
 */
#include "qdtoolset/area.h"

#include <QApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>

#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "platform/crtrand.h"
#include "qdtoolset/command.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

namespace area_cpp {

// Resource type given to CResGFF, along with the file type "ARE ", wherever this code opens an
// area.
constexpr uint16_t kResTypeARE = 2012;

QWidget* OwnerOf(const TfrmViewerArea* a_pView)
{
    return a_pView != nullptr ? a_pView->Window : nullptr;
}

QString Latin1(const CTavString& a_sText)
{
    return QString::fromLatin1(a_sText.CStr());
}

// The progress window exists only where widgets can be made.
std::unique_ptr<TdlgProgress> MakeProgress(const TfrmViewerArea* a_pView, int32_t a_nTitle)
{
    // The cast gives null both when there is no application object and when it is one without
    // widgets. Callers must therefore accept a null progress window, which Step does for them.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    auto l_pProgress = std::make_unique<TdlgProgress>(OwnerOf(a_pView), true);
    l_pProgress->SetTitle(GetTlkString(a_nTitle));
    return l_pProgress;
}

void Step(TdlgProgress* a_pProgress)
{
    if (a_pProgress != nullptr) {
        a_pProgress->StepTask();
    }
}

// Packs a colour with red in the lowest byte, then green, then blue. For example 255, 128, 0 gives
// 255 + 128 * 256 = 33023. Each part is cut to its low 8 bits, so a part that is too large cannot
// spill into the next one.
uint32_t Pack(int32_t a_nRed, int32_t a_nGreen, int32_t a_nBlue)
{
    return (static_cast<uint32_t>(a_nRed) & 0xFFu) + (static_cast<uint32_t>(a_nGreen) & 0xFFu) * 256u +
           (static_cast<uint32_t>(a_nBlue) & 0xFFu) * 65536u;
}

}  // namespace area_cpp

TArea::TArea(Scene* a_pScene, int32_t a_nWidth, int32_t a_nHeight, std::vector<TAreaTile*>* a_pSelectedTiles)
{
    // Comes first because it sets Width and Height to 0; called later it would wipe the size given
    // here.
    ClearProperties();
    // The lower limit is 0 and not kMinCells, so an area can be made empty and take its size from
    // LoadARE afterwards.
    Width = static_cast<uint8_t>(std::clamp(a_nWidth, 0, kMaxCells));
    Height = static_cast<uint8_t>(std::clamp(a_nHeight, 0, kMaxCells));
    SizeGrids();
    ViewScene = a_pScene;
    SelectedTiles = a_pSelectedTiles;
    // A cell is 10 units wide, so an area 8 cells wide runs from x = 0 to x = 80.
    MaxY = Height * 10;
    MinY = 0;
    MaxX = Width * 10;
    MinX = 0;
    LightColors = new C2DA(CResRef("lightcolor"));
    LightColors->Load2DArray();
    BindUndoStack();
}

// Sizes the tile list and both grids from Width and Height and clears them. An area of 4 by 3
// cells gets 12 tiles, a terrain grid of 9 by 7 (corners, edges and centres, with borders shared
// between neighbours) and 5 by 4 corner heights. The tile pointers are overwritten and not
// deleted, so the caller must delete the old tiles first, as ReadFields does.
void TArea::SizeGrids()
{
    TerrainGridWidth = static_cast<uint16_t>(2 * Width + 1);
    TerrainGridHeight = static_cast<uint16_t>(2 * Height + 1);
    CornerGridWidth = static_cast<uint16_t>(Width + 1);
    CornerGridHeight = static_cast<uint16_t>(Height + 1);
    Tiles.assign(static_cast<size_t>(Width) * Height, nullptr);
    TerrainGrid.assign(static_cast<size_t>(TerrainGridWidth) * TerrainGridHeight, 0);
    CornerHeights.assign(static_cast<size_t>(CornerGridWidth) * CornerGridHeight, 0);
}

TArea::~TArea()
{
    // No action may outlive the area it names.
    UnbindUndoStack();
    std::unique_ptr<TdlgProgress> l_pProgress = area_cpp::MakeProgress(View, 57965);
    if (l_pProgress) {
        // The range counts empty cells too, while steps are made only for objects that are
        // deleted, so the bar may close before it is full.
        l_pProgress->SetTaskRange(0, static_cast<int32_t>(Groups.size() + RedoPlacedTiles.size() + UndoTiles.size() +
                                                          RedoTiles.size() + Tiles.size()));
        l_pProgress->show();
    }
    delete TileSet;
    TileSet = nullptr;
    delete SunMoonObject;
    SunMoonObject = nullptr;
    delete LightColors;
    LightColors = nullptr;
    Expansions.clear();
    for (TAreaGroup* l_pGroup : Groups) {
        delete l_pGroup;
        area_cpp::Step(l_pProgress.get());
    }
    Groups.clear();
    // Plain delete and not DeleteKeptTile: the groups in Groups are already gone, and going
    // through a tile's Group pointer could delete one of them a second time.
    for (std::vector<TAreaTile*>* l_pList : {&RedoPlacedTiles, &UndoTiles, &RedoTiles}) {
        for (TAreaTile* l_pTile : *l_pList) {
            delete l_pTile;
            area_cpp::Step(l_pProgress.get());
        }
        l_pList->clear();
    }
    TerrainGrid.clear();
    CornerHeights.clear();
    for (TAreaTile*& r_pTile : Tiles) {
        if (r_pTile != nullptr) {
            // The tile leaves the scene while it still exists; after the delete there would be
            // nothing left to take out.
            r_pTile->RemoveFromScene();
            delete r_pTile;
            r_pTile = nullptr;
            area_cpp::Step(l_pProgress.get());
        }
    }
    Tiles.clear();
}

// Resets the properties to the values of a new area. Width and Height become 0, but the tiles, the
// grids, the tile set and the expansions are not touched, so until SizeGrids runs the grids may
// not match the size.
void TArea::ClearProperties()
{
    AmbientSndDay = AmbientSndNight = 0;
    AmbientSndDayVol = AmbientSndNitVol = 0;
    EnvAudio = MusicBattle = MusicDay = MusicNight = MusicDelay = 0;
    CreatorID = -1;
    ID = -1;
    Name = CTavLocString();
    ChanceLightning = ChanceRain = ChanceSnow = WindPower = 0;
    Comments = CTavString();
    DayNightCycle = 0;
    Height = 0;
    Width = 0;
    FogClipDist = 45.0f;
    SkyBox = LightingScheme = 0;
    LoadScreenID = 0;
    ModSpotCheck = ModListenCheck = 0;
    MoonAmbientColor = MoonDiffuseColor = MoonFogColor = 0;
    MoonFogAmount = MoonShadows = 0;
    SunAmbientColor = SunDiffuseColor = SunFogColor = 0;
    SunFogAmount = SunShadows = 0;
    IsNight = 0;
    NoRest = 0;
    ShadowOpacity = 0;
    OnEnter = OnExit = OnHeartbeat = OnUserDefined = CResRef();
    PlayerVsPlayer = 3;
    ResRef = CResRef();
    Interior = Natural = Underground = false;
    Tag = CTavString();
    Version = 0;
}

TAreaTile* TArea::GetTile(int32_t a_nIndex) const
{
    // Both limits are tested because Width and Height can change before Tiles is resized, as in
    // ClearProperties and in the first part of ReadFields.
    if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= Tiles.size() ||
        a_nIndex >= static_cast<int32_t>(Width) * Height) {
        return nullptr;
    }
    return Tiles[static_cast<size_t>(a_nIndex)];
}

void TArea::GetAreaProperties(TAreaProperties& r_properties) const
{
    r_properties.AmbientSndDay = AmbientSndDay;
    r_properties.AmbientSndNight = AmbientSndNight;
    r_properties.AmbientSndDayVol = AmbientSndDayVol;
    r_properties.AmbientSndNitVol = AmbientSndNitVol;
    r_properties.EnvAudio = EnvAudio;
    r_properties.MusicBattle = MusicBattle;
    r_properties.MusicDay = MusicDay;
    r_properties.MusicNight = MusicNight;
    r_properties.MusicDelay = MusicDelay;
}

// Loads an area by its resource name. If the file does not open or its size is refused, the
// members keep their values and only the lighting of the scene is rebuilt. With a_bFull false the
// tile set, models, grids' contents and groups are left out.
void TArea::LoadARE(const CResRef& a_cResRef, bool a_bFull)
{
    std::unique_ptr<TdlgProgress> l_pProgress = area_cpp::MakeProgress(View, 10376);
    // Override cursors form a stack, so each set needs one restore. The flag is kept so that both
    // calls go by the same answer, and no path between them may return early.
    const bool l_bCursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (l_bCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    CResGFF l_gff(area_cpp::kResTypeARE, "ARE ", a_cResRef);
    CResGFFStructRef l_top;
    if (l_gff.m_bLoaded && l_gff.GetTopLevelStruct(&l_top)) {
        int32_t l_bFound = 0;
        // A file without the field counts as 6 cells, which passes the check below; ReadFields
        // uses the same default.
        const int32_t l_nWidth = l_gff.ReadFieldINT(&l_top, "Width", &l_bFound, 6);
        const int32_t l_nHeight = l_gff.ReadFieldINT(&l_top, "Height", &l_bFound, 6);
        // Has to be tested on the full integers, before ReadFields narrows them to a byte: a width
        // of 258 would turn into 2 there. A width of 0 would make the divisions by Width fail.
        if (l_nWidth < kMinCells || l_nWidth > kMaxCells || l_nHeight < kMinCells || l_nHeight > kMaxCells) {
            // Nothing of the file is taken: a size outside the scene's grid cannot be shown or saved.
            TavResLog("Area %.16s: %d x %d cells lies outside 2 to 32; the area is not read", a_cResRef.GetResRef(),
                      l_nWidth, l_nHeight);
            MessageBoxHidingPreview(area_cpp::OwnerOf(View),
                                    QString("Area '%1' is %2 cells wide and %3 cells high; an area has 2 to 32 "
                                            "cells each way. The area was not read.")
                                        .arg(QString::fromLatin1(a_cResRef.GetResRef(), a_cResRef.GetLength()))
                                        .arg(l_nWidth)
                                        .arg(l_nHeight),
                                    QString(), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
        } else {
            ReadFields(l_gff, l_top, a_cResRef, a_bFull, l_pProgress.get());
        }
    }
    // Comes after the tiles are in the scene, so the new light takes them into account. Its step
    // is the last of the four extra ones that ReadFields adds to the progress range.
    if (ViewScene != nullptr) {
        ViewScene->RebuildStaticLighting();
        area_cpp::Step(l_pProgress.get());
    }
    if (l_bCursor) {
        QApplication::restoreOverrideCursor();
    }
}

// Fills the members from an open file whose size the caller has checked. Fields missing from the
// file get the default given in each read, and l_bFound is not looked at. With a_bFull false the
// properties and bare tile records are read, without tile definitions, models, terrain stamps or
// groups.
void TArea::ReadFields(CResGFF& r_gff, CResGFFStructRef& r_top, const CResRef& a_cResRef, bool a_bFull,
                       TdlgProgress* a_pProgress)
{
    int32_t l_bFound = 0;
    CResGFFStructRef* l_pTop = &r_top;
    ID = r_gff.ReadFieldINT(l_pTop, "ID", &l_bFound, 1);
    CreatorID = r_gff.ReadFieldINT(l_pTop, "Creator_ID", &l_bFound, 0);
    Version = r_gff.ReadFieldDWORD(l_pTop, "Version", &l_bFound, 0);
    Tag = r_gff.ReadFieldCTavString(l_pTop, "Tag", &l_bFound);
    Name = r_gff.ReadFieldCTavLocString(l_pTop, "Name", &l_bFound);
    // Taken from the name the area was opened by, not from the ResRef field that SaveARE writes.
    ResRef = a_cResRef;
    Comments = r_gff.ReadFieldCTavString(l_pTop, "Comments", &l_bFound);
    CResGFFListRef l_expansions;
    if (r_gff.GetList(&l_expansions, l_pTop, "Expansion_List")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_expansions);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!r_gff.GetListElement(&l_element, &l_expansions, i)) {
                continue;
            }
            auto l_pExpansion = std::make_unique<TExpansion>();
            l_pExpansion->Name = r_gff.ReadFieldCTavLocString(&l_element, "Expansion_Name", &l_bFound);
            l_pExpansion->ID = r_gff.ReadFieldINT(&l_element, "Expansion_ID", &l_bFound, 0);
            Expansions.push_back(std::move(l_pExpansion));
        }
    }
    // Bit 1 is interior, 2 underground and 4 natural, so 5 means an interior, natural area.
    // SaveARE builds the same sum.
    const uint32_t l_nFlags = r_gff.ReadFieldDWORD(l_pTop, "Flags", &l_bFound, 0);
    Interior = (l_nFlags & 1u) != 0;
    Underground = (l_nFlags & 2u) != 0;
    Natural = (l_nFlags & 4u) != 0;
    ModSpotCheck = r_gff.ReadFieldINT(l_pTop, "ModSpotCheck", &l_bFound, 0);
    ModListenCheck = r_gff.ReadFieldINT(l_pTop, "ModListenCheck", &l_bFound, 0);
    MoonAmbientColor = r_gff.ReadFieldDWORD(l_pTop, "MoonAmbientColor", &l_bFound, 0);
    MoonDiffuseColor = r_gff.ReadFieldDWORD(l_pTop, "MoonDiffuseColor", &l_bFound, 0);
    MoonFogAmount = r_gff.ReadFieldBYTE(l_pTop, "MoonFogAmount", &l_bFound, 0);
    MoonFogColor = r_gff.ReadFieldDWORD(l_pTop, "MoonFogColor", &l_bFound, 0);
    MoonShadows = r_gff.ReadFieldBYTE(l_pTop, "MoonShadows", &l_bFound, 0);
    SunAmbientColor = r_gff.ReadFieldDWORD(l_pTop, "SunAmbientColor", &l_bFound, 0);
    SunDiffuseColor = r_gff.ReadFieldDWORD(l_pTop, "SunDiffuseColor", &l_bFound, 0);
    SunFogAmount = r_gff.ReadFieldBYTE(l_pTop, "SunFogAmount", &l_bFound, 0);
    SunFogColor = r_gff.ReadFieldDWORD(l_pTop, "SunFogColor", &l_bFound, 0);
    SunShadows = r_gff.ReadFieldBYTE(l_pTop, "SunShadows", &l_bFound, 0);
    IsNight = r_gff.ReadFieldBYTE(l_pTop, "IsNight", &l_bFound, 0);
    LightingScheme = r_gff.ReadFieldBYTE(l_pTop, "LightingScheme", &l_bFound, 0);
    ShadowOpacity = r_gff.ReadFieldBYTE(l_pTop, "ShadowOpacity", &l_bFound, 50);
    FogClipDist = r_gff.ReadFieldFLOAT(l_pTop, "FogClipDist", &l_bFound, 45.0f);
    SkyBox = r_gff.ReadFieldBYTE(l_pTop, "SkyBox", &l_bFound, 0);
    DayNightCycle = r_gff.ReadFieldBYTE(l_pTop, "DayNightCycle", &l_bFound, 1);
    // Stored as a full integer but kept as a byte: only the low 8 bits survive, so 300 would
    // become 44.
    ChanceRain = static_cast<uint8_t>(r_gff.ReadFieldINT(l_pTop, "ChanceRain", &l_bFound, 0) & 0xFF);
    ChanceSnow = static_cast<uint8_t>(r_gff.ReadFieldINT(l_pTop, "ChanceSnow", &l_bFound, 0) & 0xFF);
    ChanceLightning = static_cast<uint8_t>(r_gff.ReadFieldINT(l_pTop, "ChanceLightning", &l_bFound, 0) & 0xFF);
    WindPower = static_cast<uint8_t>(r_gff.ReadFieldINT(l_pTop, "WindPower", &l_bFound, 0) & 0xFF);
    LoadScreenID = r_gff.ReadFieldWORD(l_pTop, "LoadScreenID", &l_bFound, 0);
    PlayerVsPlayer = r_gff.ReadFieldBYTE(l_pTop, "PlayerVsPlayer", &l_bFound, 0);
    NoRest = r_gff.ReadFieldBYTE(l_pTop, "NoRest", &l_bFound, 0);
    // Checked by the caller: 2 to 32.
    Width = static_cast<uint8_t>(r_gff.ReadFieldINT(l_pTop, "Width", &l_bFound, 6));
    Height = static_cast<uint8_t>(r_gff.ReadFieldINT(l_pTop, "Height", &l_bFound, 6));
    OnEnter = r_gff.ReadFieldCResRef(l_pTop, "OnEnter", &l_bFound);
    OnExit = r_gff.ReadFieldCResRef(l_pTop, "OnExit", &l_bFound);
    OnHeartbeat = r_gff.ReadFieldCResRef(l_pTop, "OnHeartbeat", &l_bFound);
    OnUserDefined = r_gff.ReadFieldCResRef(l_pTop, "OnUserDefined", &l_bFound);

    if (a_bFull && ViewScene != nullptr) {
        // The partition has the same measures whatever the size of the area, and is built before
        // AddTile puts the first tile into the scene.
        ViewScene->BuildPartition(32, 32, 0, 1, 10.0f);
    }
    if (a_bFull) {
        // Both calls use members read above: the colour table needs LightingScheme, and the sun
        // needs the colours, IsNight and ShadowOpacity.
        LoadTileColorTable();
        ApplySunAndMoon();
    }
    MaxY = Height * 10;
    MinY = 0;
    MaxX = Width * 10;
    MinX = 0;

    delete TileSet;
    TileSet = new TTileSet();
    TileSet->SetResRef(r_gff.ReadFieldCResRef(l_pTop, "Tileset", &l_bFound));
    // A tile set that fails to load does not stop the reading. If it holds no tiles, the test of
    // the tile number below then refuses each cell, and the area comes out empty but with its
    // properties.
    if (a_bFull && !TileSet->Load()) {
        TavResLog("Area %.16s: its tileset %.16s does not load", a_cResRef.GetResRef(), TileSet->m_cResRef.GetResRef());
    }

    CResGFFListRef l_tileList;
    if (!r_gff.GetList(&l_tileList, l_pTop, "Tile_List")) {
        return;
    }
    const uint32_t l_nElements = r_gff.GetListCount(&l_tileList);
    if (a_bFull && a_pProgress != nullptr) {
        // One step for each element plus four: three just below and one in LoadARE after the
        // lighting. The cap of 1 << 20 keeps a huge count from the file within the signed range.
        a_pProgress->SetTaskRange(0, static_cast<int32_t>(std::min<uint32_t>(l_nElements, 1u << 20)) + 4);
        a_pProgress->show();
    }
    for (TAreaTile*& r_pTile : Tiles) {
        if (r_pTile != nullptr) {
            r_pTile->RemoveFromScene();
            delete r_pTile;
        }
    }
    area_cpp::Step(a_pProgress);
    area_cpp::Step(a_pProgress);
    area_cpp::Step(a_pProgress);
    // Follows the loop that deletes the old tiles, because it overwrites their pointers, and uses
    // the new Width and Height set above.
    SizeGrids();
    const uint32_t l_nCells = static_cast<uint32_t>(Width) * Height;
    // For 12 cells, a list of 10 leaves cells 10 and 11 empty, and from a list of 15 the last
    // three are ignored.
    if (l_nElements != l_nCells) {
        TavResLog("Area %.16s: Tile_List holds %u elements for %u cells; only the cells are read", a_cResRef.GetResRef(),
                  l_nElements, l_nCells);
    }
    const float l_fStep = TileSet->Transition;
    const size_t l_nTileCount = TileSet->Tiles.size();
    for (uint32_t i = 0; i < l_nElements && i < l_nCells; ++i) {
        CResGFFStructRef l_element;
        if (!r_gff.GetListElement(&l_element, &l_tileList, i)) {
            continue;
        }
        const int32_t l_nTileId = r_gff.ReadFieldINT(&l_element, "Tile_ID", &l_bFound, 0);
        const int32_t l_nOrientation = r_gff.ReadFieldINT(&l_element, "Tile_Orientation", &l_bFound, 0);
        const int32_t l_nHeight = r_gff.ReadFieldINT(&l_element, "Tile_Height", &l_bFound, 0);
        // The orientation is checked in both modes, since StampTile and RebuildGroups count on 0
        // to 3. The tile number can be checked only on a full load, as otherwise the tile set has
        // not been loaded.
        if (l_nOrientation < 0 || l_nOrientation > 3 ||
            (a_bFull && (l_nTileId < 0 || static_cast<size_t>(l_nTileId) >= l_nTileCount))) {
            TavResLog("Area %.16s: cell %u names tile %d in orientation %d of a tileset of %zu tiles; left empty",
                      a_cResRef.GetResRef(), i, l_nTileId, l_nOrientation, l_nTileCount);
            area_cpp::Step(a_pProgress);
            continue;
        }
        auto* l_pTile = new TAreaTile(ViewScene);
        // Gives the centre of the cell. With Width 4, cell 6 is column 2 of row 1, so x = 2 * 10 +
        // 5 = 25 and y = 1 * 10 + 5 = 15.
        const float l_fX = static_cast<float>((i % Width) * 10 + MinX + 5);
        const float l_fY = static_cast<float>((i / Width) * 10 + MinY + 5);
        l_pTile->TileId = l_nTileId;
        l_pTile->Orientation = l_nOrientation;
        l_pTile->Height = l_nHeight;
        // Height counts in steps of the tile set's Transition: at a Transition of 5.0, height 2
        // puts the tile at z = 10.
        l_pTile->Position = Vector{l_fX, l_fY, static_cast<float>(l_nHeight) * l_fStep};
        l_pTile->MainLight1 = r_gff.ReadFieldBYTE(&l_element, "Tile_MainLight1", &l_bFound, 1);
        l_pTile->MainLight2 = r_gff.ReadFieldBYTE(&l_element, "Tile_MainLight2", &l_bFound, 1);
        l_pTile->SourceLight1 = r_gff.ReadFieldBYTE(&l_element, "Tile_SrcLight1", &l_bFound, 1);
        l_pTile->SourceLight2 = r_gff.ReadFieldBYTE(&l_element, "Tile_SrcLight2", &l_bFound, 1);
        l_pTile->AnimLoop1 = r_gff.ReadFieldBYTE(&l_element, "Tile_AnimLoop1", &l_bFound, 1);
        l_pTile->AnimLoop2 = r_gff.ReadFieldBYTE(&l_element, "Tile_AnimLoop2", &l_bFound, 1);
        l_pTile->AnimLoop3 = r_gff.ReadFieldBYTE(&l_element, "Tile_AnimLoop3", &l_bFound, 1);
        if (a_bFull) {
            TTileSetTile* l_pTileSetTile = TileSet->Tiles[static_cast<size_t>(l_nTileId)].get();
            // Borrowed from TileSet, which owns it, so the pointer is good only as long as this
            // TileSet object lives.
            l_pTile->TileSetTile = l_pTileSetTile;
            std::snprintf(l_pTile->ModelResRef, sizeof(l_pTile->ModelResRef), "%.16s",
                          l_pTileSetTile->Model.GetResRef());
            if (ViewScene != nullptr) {
                l_pTile->Model =
                    ViewScene->AddTile(l_pTile->ModelResRef, l_pTile->Position, l_pTile->Orientation, nullptr, nullptr);
            }
            l_pTile->SetPosition(l_fStep, l_pTile->Position.x, l_pTile->Position.y, l_pTile->Position.z);
            l_pTile->ApplyLightsAndAnimations(ViewScene, nullptr);
            // Needs TileSetTile, Orientation and Height to be set on the tile and the grids to be
            // sized already.
            StampTile(static_cast<int32_t>(i), l_pTile);
            area_cpp::Step(a_pProgress);
        }
        Tiles[i] = l_pTile;
    }
    if (a_bFull) {
        // Waits until all cells are filled, because a group gathers tiles from later cells and
        // rows.
        RebuildGroups();
    }
}

// Writes one tile into the two derived grids, turned to its orientation: a 3 by 3 block of the
// terrain grid and the four corner heights of its cell. Borders are shared, so a tile stamped
// later overwrites what its neighbour left there. Without a tile definition, a tile set or a valid
// cell and orientation it does nothing.
void TArea::StampTile(int32_t a_nIndex, const TAreaTile* a_pTile)
{
    if (a_pTile == nullptr || a_pTile->TileSetTile == nullptr || TileSet == nullptr || Width == 0 || a_nIndex < 0 ||
        a_nIndex >= static_cast<int32_t>(Width) * Height || a_pTile->Orientation < 0 || a_pTile->Orientation > 3) {
        return;
    }
    const TTileSetTile& l_source = *a_pTile->TileSetTile;
    const int32_t l_nRow = a_nIndex / Width;
    const int32_t l_nColumn = a_nIndex % Width;
    // Number of corners to move around the ring. Orientation 1 gives 3, so the corner at the
    // cell's lowest row and column comes from l_h[3], the definition's top left. Orientation 0
    // gives 4, which the remainders below bring back to 0.
    const int32_t l_nTurn = 4 - a_pTile->Orientation;
    // The tile's border as a ring, starting at the bottom left and passing bottom, right, top and
    // left. Even places are corner terrains and odd ones are edge crossers, so a quarter turn is a
    // shift by two places.
    const int16_t l_g[8] = {
        TileSet->GetTerrainIndex(l_source.BottomLeft),  TileSet->GetCrosserIndex(l_source.Bottom),
        TileSet->GetTerrainIndex(l_source.BottomRight), TileSet->GetCrosserIndex(l_source.Right),
        TileSet->GetTerrainIndex(l_source.TopRight),    TileSet->GetCrosserIndex(l_source.Top),
        TileSet->GetTerrainIndex(l_source.TopLeft),     TileSet->GetCrosserIndex(l_source.Left)};
    const int16_t l_h[4] = {l_source.BottomLeftHeight, l_source.BottomRightHeight, l_source.TopRightHeight,
                            l_source.TopLeftHeight};
    const int32_t l_k = 2 * l_nTurn;
    // Reads the ring after turning. For orientation 1, l_k is 6, so offset 0 gives l_g[6], top
    // left, and offset 2 gives l_g[8 % 8], bottom left.
    const auto l_ring = [&](int32_t a_nOffset) { return l_g[(l_k + a_nOffset) % 8]; };
    const size_t l_nWidth = TerrainGridWidth;
    // Each cell moves two places in the terrain grid, since neighbours share a border. With Width
    // 4 the grid is 9 wide, so cell 6 (row 1, column 2) starts at 2 * 9 + 4 = 22.
    const size_t l_nBase = static_cast<size_t>(2 * l_nRow) * l_nWidth + static_cast<size_t>(2 * l_nColumn);
    const int16_t l_nLevel = static_cast<int16_t>(a_pTile->Height);
    // The ring laid out as a square, lowest row first: offsets 0 to 2 along the bottom, 3 on the
    // right, 4 to 6 back along the top and 7 on the left. The middle holds the tile's height and
    // not a terrain.
    const int16_t l_block[3][3] = {{l_ring(0), l_ring(1), l_ring(2)},
                                   {l_ring(7), l_nLevel, l_ring(3)},
                                   {l_ring(6), l_ring(5), l_ring(4)}};
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            TerrainGrid[l_nBase + i * l_nWidth + j] = l_block[i][j];
        }
    }
    // A corner height is the definition's own value plus the height of the tile: 1 on a tile at
    // height 2 is stored as 3.
    const auto l_corner = [&](int32_t a_nRow, int32_t a_nColumn, int32_t a_nHeight) {
        CornerHeights[static_cast<size_t>(a_nRow) * CornerGridWidth + static_cast<size_t>(a_nColumn)] =
            static_cast<int16_t>(a_nHeight + a_pTile->Height);
    };
    // The corners are visited in the same direction as the ring, so the same turn applies, here
    // counted in whole corners out of four.
    l_corner(l_nRow, l_nColumn, l_h[l_nTurn % 4]);
    l_corner(l_nRow, l_nColumn + 1, l_h[(l_nTurn + 1) % 4]);
    l_corner(l_nRow + 1, l_nColumn + 1, l_h[(l_nTurn + 2) % 4]);
    l_corner(l_nRow + 1, l_nColumn, l_h[(l_nTurn + 3) % 4]);
}

// Makes the groups afresh from the tiles. It scans the cells in order, so the first tile met of a
// group stands at its lowest row and column, and the rest of the rectangle is claimed from there.
// Tiles must hold Width * Height entries, and a tile whose Group is already set does not start a
// new one.
void TArea::RebuildGroups()
{
    for (TAreaGroup* l_pGroup : Groups) {
        delete l_pGroup;
    }
    Groups.clear();
    const int32_t l_nCells = static_cast<int32_t>(Width) * Height;
    std::vector<bool> l_taken(static_cast<size_t>(l_nCells), false);
    for (int32_t l_nStart = 0; l_nStart < l_nCells; ++l_nStart) {
        TAreaTile* l_pStart = Tiles[static_cast<size_t>(l_nStart)];
        if (l_pStart == nullptr || l_pStart->Group != nullptr || l_taken[static_cast<size_t>(l_nStart)] ||
            l_pStart->TileSetTile == nullptr || l_pStart->TileSetTile->Group == nullptr) {
            continue;
        }
        const TTileGroup& l_source = *l_pStart->TileSetTile->Group;
        // A quarter turn either way swaps the sides: a group of 1 row and 2 columns covers 2 rows
        // and 1 column in the area.
        const bool l_bTurned = l_pStart->Orientation == 1 || l_pStart->Orientation == 3;
        const int32_t l_nRows = l_bTurned ? l_source.Columns : l_source.Rows;
        const int32_t l_nColumns = l_bTurned ? l_source.Rows : l_source.Columns;
        const int32_t l_nRow = l_nStart / Width;
        const int32_t l_nColumn = l_nStart % Width;
        // Both edges are checked: a group near the east edge would otherwise wrap into the next row.
        if (l_nRows < 1 || l_nColumns < 1 || l_nColumn + l_nColumns > Width || l_nRow + l_nRows > Height) {
            // With Width 4, a group 2 columns wide that starts in column 3 gives 3 + 2 = 5 and is
            // refused; its second cell would otherwise be cell 4, at the start of the next row.
            MessageBoxHidingPreview(area_cpp::OwnerOf(View), area_cpp::Latin1(FormatTlkString(2737, l_nRow, l_nColumn)),
                                    area_cpp::Latin1(GetTlkString(63838)), qdv::forms::Icon::kWarning,
                                    qdv::forms::Buttons::kOk);
            // The cells are not marked as taken, so another tile of the same cut-off group can be
            // tried as a start later in the scan and may bring its own warning.
            continue;
        }
        auto* l_pGroup = new TAreaGroup();
        for (int32_t r = 0; r < l_nRows; ++r) {
            for (int32_t c = 0; c < l_nColumns; ++c) {
                const auto l_nCell = static_cast<size_t>(l_nStart + r * Width + c);
                TAreaTile* l_pTile = Tiles[l_nCell];
                // Called for empty cells too, with null, so the group gets one entry for each cell
                // of its rectangle, row by row.
                l_pGroup->AddTile(l_pTile);
                if (l_pTile != nullptr) {
                    l_pTile->Group = l_pGroup;
                }
                l_taken[l_nCell] = true;
            }
        }
        l_pGroup->SetShape(l_nRows, l_nColumns, l_pStart->Orientation);
        Groups.push_back(l_pGroup);
    }
}

// Writes the area to a_sPath and returns 1 on success, 0 if the file cannot be created or written.
// Field names and types must match those in ReadFields, or a value falls back to its default at
// the next load.
int TArea::SaveARE(const CTavString& a_sPath)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (!l_gff.CreateGFFFile(&l_top, CTavString("ARE "), CTavString("V3.2"))) {
        return 0;
    }
    l_gff.WriteFieldINT(&l_top, ID, "ID");
    l_gff.WriteFieldINT(&l_top, CreatorID, "Creator_ID");
    // The file gets a number one higher than the member, which itself stays as it is: with Version
    // 7 the file says 8.
    l_gff.WriteFieldDWORD(&l_top, Version + 1, "Version");
    l_gff.WriteFieldCTavString(&l_top, Tag, "Tag");
    l_gff.WriteFieldCTavLocString(&l_top, Name, "Name");
    l_gff.WriteFieldCResRef(&l_top, ResRef, "ResRef");
    l_gff.WriteFieldCTavString(&l_top, Comments, "Comments");
    CResGFFListRef l_expansions;
    l_gff.AddList(&l_expansions, &l_top, "Expansion_List");
    for (const auto& l_pExpansion : Expansions) {
        if (!l_pExpansion) {
            continue;
        }
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_expansions, 0);
        l_gff.WriteFieldCTavLocString(&l_element, l_pExpansion->Name, "Expansion_Name");
        l_gff.WriteFieldINT(&l_element, l_pExpansion->ID, "Expansion_ID");
    }
    l_gff.WriteFieldDWORD(&l_top, (Interior ? 1u : 0u) + (Underground ? 2u : 0u) + (Natural ? 4u : 0u), "Flags");
    l_gff.WriteFieldINT(&l_top, ModSpotCheck, "ModSpotCheck");
    l_gff.WriteFieldINT(&l_top, ModListenCheck, "ModListenCheck");
    l_gff.WriteFieldDWORD(&l_top, MoonAmbientColor, "MoonAmbientColor");
    l_gff.WriteFieldDWORD(&l_top, MoonDiffuseColor, "MoonDiffuseColor");
    l_gff.WriteFieldBYTE(&l_top, MoonFogAmount, "MoonFogAmount");
    l_gff.WriteFieldDWORD(&l_top, MoonFogColor, "MoonFogColor");
    l_gff.WriteFieldBYTE(&l_top, MoonShadows, "MoonShadows");
    l_gff.WriteFieldDWORD(&l_top, SunAmbientColor, "SunAmbientColor");
    l_gff.WriteFieldDWORD(&l_top, SunDiffuseColor, "SunDiffuseColor");
    l_gff.WriteFieldBYTE(&l_top, SunFogAmount, "SunFogAmount");
    l_gff.WriteFieldDWORD(&l_top, SunFogColor, "SunFogColor");
    l_gff.WriteFieldBYTE(&l_top, SunShadows, "SunShadows");
    l_gff.WriteFieldBYTE(&l_top, static_cast<uint8_t>(IsNight), "IsNight");
    l_gff.WriteFieldBYTE(&l_top, LightingScheme, "LightingScheme");
    l_gff.WriteFieldBYTE(&l_top, ShadowOpacity, "ShadowOpacity");
    l_gff.WriteFieldFLOAT(&l_top, FogClipDist, "FogClipDist");
    l_gff.WriteFieldBYTE(&l_top, SkyBox, "SkyBox");
    l_gff.WriteFieldBYTE(&l_top, DayNightCycle, "DayNightCycle");
    l_gff.WriteFieldINT(&l_top, ChanceRain, "ChanceRain");
    l_gff.WriteFieldINT(&l_top, ChanceSnow, "ChanceSnow");
    l_gff.WriteFieldINT(&l_top, ChanceLightning, "ChanceLightning");
    l_gff.WriteFieldINT(&l_top, WindPower, "WindPower");
    l_gff.WriteFieldWORD(&l_top, LoadScreenID, "LoadScreenID");
    l_gff.WriteFieldBYTE(&l_top, PlayerVsPlayer, "PlayerVsPlayer");
    l_gff.WriteFieldBYTE(&l_top, NoRest, "NoRest");
    l_gff.WriteFieldINT(&l_top, Width, "Width");
    l_gff.WriteFieldINT(&l_top, Height, "Height");
    l_gff.WriteFieldCResRef(&l_top, OnEnter, "OnEnter");
    l_gff.WriteFieldCResRef(&l_top, OnExit, "OnExit");
    l_gff.WriteFieldCResRef(&l_top, OnHeartbeat, "OnHeartbeat");
    l_gff.WriteFieldCResRef(&l_top, OnUserDefined, "OnUserDefined");
    l_gff.WriteFieldCResRef(&l_top, TileSet != nullptr ? TileSet->m_cResRef : CResRef(), "Tileset");
    CResGFFListRef l_tileList;
    l_gff.AddList(&l_tileList, &l_top, "Tile_List");
    const size_t l_nCells = static_cast<size_t>(Width) * Height;
    // Exactly one element is written for each cell, in cell order, because ReadFields finds a
    // tile's place only from its position in the list.
    for (size_t i = 0; i < l_nCells; ++i) {
        const TAreaTile* l_pTile = i < Tiles.size() ? Tiles[i] : nullptr;
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_tileList, 1);
        if (l_pTile == nullptr) {
            // The game refuses an area whose element is no tile of the tileset: an empty cell is
            // written as tile 0 so that element i stays cell i and the area still loads.
            TavResLog("Area %.16s: cell %zu holds no tile; saved as tile 0", ResRef.GetResRef(), i);
        }
        l_gff.WriteFieldINT(&l_element, l_pTile != nullptr ? l_pTile->TileId : 0, "Tile_ID");
        l_gff.WriteFieldINT(&l_element, l_pTile != nullptr ? l_pTile->Orientation : 0, "Tile_Orientation");
        l_gff.WriteFieldINT(&l_element, l_pTile != nullptr ? l_pTile->Height : 0, "Tile_Height");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->MainLight1 : 0, "Tile_MainLight1");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->MainLight2 : 0, "Tile_MainLight2");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->SourceLight1 : 0, "Tile_SrcLight1");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->SourceLight2 : 0, "Tile_SrcLight2");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->AnimLoop1 : 0, "Tile_AnimLoop1");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->AnimLoop2 : 0, "Tile_AnimLoop2");
        l_gff.WriteFieldBYTE(&l_element, l_pTile != nullptr ? l_pTile->AnimLoop3 : 0, "Tile_AnimLoop3");
    }
    return l_gff.WriteGFFToPath(a_sPath) ? 1 : 0;
}

// Reads the display name straight from the file, without building a TArea. If the file does not
// open, or has no text for the name, the resource name is returned, so a caller has something to
// show for any named resource.
CTavString ReadAreaName(const CResRef& a_cResRef, int a_nLanguage)
{
    CResGFF l_gff(area_cpp::kResTypeARE, "ARE ", a_cResRef);
    CResGFFStructRef l_top;
    CTavString l_sText;
    if (l_gff.m_bLoaded && l_gff.GetTopLevelStruct(&l_top)) {
        int32_t l_bFound = 0;
        const CTavLocString l_name = l_gff.ReadFieldCTavLocString(&l_top, "Name", &l_bFound);
        l_name.GetString(a_nLanguage, l_sText, 0, 1);
    }
    return l_sText.GetLength() > 0 ? l_sText : CTavString(a_cResRef.GetResRef(), a_cResRef.GetLength());
}

// Works like ReadAreaName for the tag, with the same fallback to the resource name.
CTavString ReadAreaTag(const CResRef& a_cResRef)
{
    CResGFF l_gff(area_cpp::kResTypeARE, "ARE ", a_cResRef);
    CResGFFStructRef l_top;
    CTavString l_sText;
    if (l_gff.m_bLoaded && l_gff.GetTopLevelStruct(&l_top)) {
        int32_t l_bFound = 0;
        l_sText = l_gff.ReadFieldCTavString(&l_top, "Tag", &l_bFound);
    }
    return l_sText.GetLength() > 0 ? l_sText : CTavString(a_cResRef.GetResRef(), a_cResRef.GetLength());
}

// ---- Kept tiles ----

void TArea::RemoveGroup(TAreaGroup* a_pGroup)
{
    const auto l_it = std::find(Groups.begin(), Groups.end(), a_pGroup);
    if (l_it != Groups.end()) {
        Groups.erase(l_it);
    }
    delete a_pGroup;
}

void TArea::DeleteKeptTile(TAreaTile* a_pTile)
{
    // The group goes first, so the tile still exists while its group is torn down.
    if (a_pTile->Group != nullptr) {
        RemoveGroup(a_pTile->Group);
    }
    delete a_pTile;
}

// Makes the tiles kept for undo and redo one step older and deletes those that are too old for an
// action on the stack to name. erase returns the next element, so the iterator moves on only when
// nothing was removed.
void TArea::AgeParkedTiles()
{
    // The depth of the stack the actions are on: a preference changed since it was made does not
    // shorten the life of a tile its actions still name.
    const int32_t l_nDepth = UndoStack()->Depth();
    for (auto l_it = RedoPlacedTiles.begin(); l_it != RedoPlacedTiles.end();) {
        (*l_it)->IncrementUndoAge();
        // The two lists have different limits. At a depth of 3, a tile in RedoPlacedTiles is still
        // kept at age 3 and goes at 4, while one in UndoTiles goes on reaching 3.
        if ((*l_it)->GetUndoAge() > l_nDepth) {
            DeleteKeptTile(*l_it);
            l_it = RedoPlacedTiles.erase(l_it);
        } else {
            ++l_it;
        }
    }
    for (auto l_it = UndoTiles.begin(); l_it != UndoTiles.end();) {
        (*l_it)->IncrementUndoAge();
        if ((*l_it)->GetUndoAge() >= l_nDepth) {
            DeleteKeptTile(*l_it);
            l_it = UndoTiles.erase(l_it);
        } else {
            ++l_it;
        }
    }
}

// Takes back one ageing step for UndoTiles only; RedoPlacedTiles keep their age. A tile that would
// fall below zero is reset, so it does not gain extra life.
void TArea::UnageParkedTiles()
{
    for (TAreaTile* l_pTile : UndoTiles) {
        l_pTile->DecrementUndoAge();
        if (l_pTile->GetUndoAge() < 0) {
            l_pTile->ResetUndoAge();
        }
    }
}

// Deletes the tiles in RedoTiles with their groups. No action that can still be run may name one
// of them after this.
void TArea::PurgeRedoTiles()
{
    for (TAreaTile* l_pTile : RedoTiles) {
        DeleteKeptTile(l_pTile);
    }
    RedoTiles.clear();
}

// ---- Lighting ----

void TArea::ApplyLightingScheme()
{
    C2DA l_table(CResRef("environment"));
    l_table.Load2DArray();
    const int32_t l_nRow = LightingScheme;
    CTavString l_sDayNight;
    l_table.GetCTavStringEntry(l_nRow, CTavString("DAYNIGHT"), l_sDayNight);
    if (l_sDayNight == "cycle") {
        DayNightCycle = 1;
        IsNight = 0;
    } else if (l_sDayNight == "light") {
        DayNightCycle = 0;
        // Any other text, an empty one included, ends in the last branch: a fixed night without a
        // cycle.
        IsNight = 0;
    } else {
        DayNightCycle = 0;
        IsNight = 1;
    }
    // Starts from 0 at each call, so a read that stores nothing yields 0 and not the value of the
    // column before.
    const auto l_int = [&](const char* a_pColumn) {
        int32_t l_nValue = 0;
        l_table.GetINTEntry(l_nRow, CTavString(a_pColumn), l_nValue);
        return l_nValue;
    };
    // Adds the three endings to the prefix: "LIGHT_AMB" reads LIGHT_AMB_RED, LIGHT_AMB_GREEN and
    // LIGHT_AMB_BLUE.
    const auto l_colour = [&](const char* a_pPrefix) {
        const std::string l_sPrefix(a_pPrefix);
        return area_cpp::Pack(l_int((l_sPrefix + "_RED").c_str()), l_int((l_sPrefix + "_GREEN").c_str()),
                              l_int((l_sPrefix + "_BLUE").c_str()));
    };
    SunAmbientColor = l_colour("LIGHT_AMB");
    SunDiffuseColor = l_colour("LIGHT_DIFF");
    MoonAmbientColor = l_colour("DARK_AMB");
    MoonDiffuseColor = l_colour("DARK_DIFF");
    SunFogColor = l_colour("LIGHT_FOG");
    MoonFogColor = l_colour("DARK_FOG");
    // The bare column LIGHT_FOG is the amount of fog, while the same name with a colour ending,
    // used above, is its colour.
    SunFogAmount = static_cast<uint8_t>(l_int("LIGHT_FOG") & 0xFF);
    MoonFogAmount = static_cast<uint8_t>(l_int("DARK_FOG") & 0xFF);
    SunShadows = static_cast<uint8_t>(l_int("LIGHT_SHADOWS") & 0xFF);
    MoonShadows = static_cast<uint8_t>(l_int("DARK_SHADOWS") & 0xFF);
    float l_fAlpha = 0.0f;
    l_table.GetFLOATEntry(l_nRow, CTavString("SHADOW_ALPHA"), l_fAlpha);
    // In double, as the scheme tables were made: the single-precision 0.7 gives 69, not 70.
    const double l_fPercent = static_cast<double>(l_fAlpha) * 100.0;
    // Converting a number outside the range of a byte is undefined in C++, so it is tested first
    // and becomes 0; a value that is not a number fails the test as well. The fraction is cut off,
    // not rounded.
    ShadowOpacity = (l_fPercent >= 0.0 && l_fPercent < 256.0) ? static_cast<uint8_t>(l_fPercent) : 0;
    WindPower = static_cast<uint8_t>(l_int("WIND") & 0xFF);
    ChanceSnow = static_cast<uint8_t>(l_int("SNOW") & 0xFF);
    ChanceRain = static_cast<uint8_t>(l_int("RAIN") & 0xFF);
    ChanceLightning = static_cast<uint8_t>(l_int("LIGHTNING") & 0xFF);
    SkyBox = static_cast<uint8_t>(l_int("SKYBOX") & 0xFF);
    // Runs after the members are set, since the sun is coloured from them.
    ApplySunAndMoon();
    RecolorTiles();
}

// Sends the current colours and shadow strength to the renderer. The sun object is made at the
// first call and kept until the area is destroyed. If it cannot be made, the colours are skipped
// but the shadow opacity is still set.
void TArea::ApplySunAndMoon()
{
    if (SunMoonObject == nullptr) {
        SunMoonObject = NewGob("gidy_sun", "sun", nullptr);
        if (SunMoonObject != nullptr) {
            SunMoonObject->SetPosition(4000.0f, 4500.0f, 7000.0f);
            SunMoonObject->SetScene(ViewScene);
        }
    }
    // IsNight alone chooses between the moon and sun colours; DayNightCycle has no part in it
    // here.
    const uint32_t l_nAmbient = IsNight != 0 ? MoonAmbientColor : SunAmbientColor;
    const uint32_t l_nDiffuse = IsNight != 0 ? MoonDiffuseColor : SunDiffuseColor;
    if (SunMoonObject != nullptr) {
        const auto l_send = [&](const char* a_pPart, uint32_t a_nColour) {
            char l_aLine[256];
            // Unpacks the byte order of Pack into parts from 0 to 1: 33023 gives red 255 / 255 =
            // 1.0, green 128 / 255 = about 0.502 and blue 0.
            std::snprintf(l_aLine, sizeof(l_aLine), "controlpart %s %s color %f %f %f", SunMoonObject->GetName(),
                          a_pPart, static_cast<double>(static_cast<float>(a_nColour & 0xFFu) / 255.0f),
                          static_cast<double>(static_cast<float>((a_nColour >> 8) & 0xFFu) / 255.0f),
                          static_cast<double>(static_cast<float>((a_nColour >> 16) & 0xFFu) / 255.0f));
            RunConsoleCommand(l_aLine);
        };
        l_send("gidy_sun_amb", l_nAmbient);
        l_send("gidy_sun_diff", l_nDiffuse);
    }
    // The member is a percentage, so 50 is passed as 0.5.
    SetShadowOpacity(static_cast<float>(ShadowOpacity) * 0.01f);
}

// Loads the tile colours of the current LightingScheme into SchemeColors, four to a kind: 0 to 3
// for the first main light, 4 to 7 for the second and 8 to 11 for the source lights. The order of
// the column names fixes these places, on which RandomizeTileLights depends.
void TArea::LoadTileColorTable()
{
    C2DA l_table(CResRef("environment"));
    l_table.Load2DArray();
    static const char* const kColumns[12] = {"MAIN1_COLOR1",     "MAIN1_COLOR2",     "MAIN1_COLOR3",
                                             "MAIN1_COLOR4",     "MAIN2_COLOR1",     "MAIN2_COLOR2",
                                             "MAIN2_COLOR3",     "MAIN2_COLOR4",     "SECONDARY_COLOR1",
                                             "SECONDARY_COLOR2", "SECONDARY_COLOR3", "SECONDARY_COLOR4"};
    for (int i = 0; i < 12; ++i) {
        // Cleared first, so that a column that cannot be read leaves 0 and not the colour of the
        // previous scheme.
        SchemeColors[i] = 0;
        l_table.GetINTEntry(LightingScheme, CTavString(kColumns[i]), SchemeColors[i]);
    }
}

// Gives a tile new lights at random and shows them. Each is the first colour of its kind plus 0 to
// 3: a base of 5 and a draw of 10 give 5 + 10 % 4 = 7. LoadTileColorTable must have run for the
// current scheme.
void TArea::RandomizeTileLights(TAreaTile* a_pTile)
{
    if (a_pTile == nullptr) {
        return;
    }
    // Drawn in separate statements, so the order of the three draws is fixed and the same random
    // sequence gives the same lights.
    const int l_nFirst = qdv::CrtRand();
    const int l_nSecond = qdv::CrtRand();
    const int l_nThird = qdv::CrtRand();
    a_pTile->MainLight1 = static_cast<uint8_t>((SchemeColors[0] & 0xFF) + l_nFirst % 4);
    a_pTile->MainLight2 = static_cast<uint8_t>((SchemeColors[4] & 0xFF) + l_nSecond % 4);
    a_pTile->SourceLight1 = static_cast<uint8_t>((SchemeColors[8] & 0xFF) + l_nThird % 4);
    // Both source lights share one draw, so they match after this call.
    a_pTile->SourceLight2 = a_pTile->SourceLight1;
    a_pTile->ApplyLightsAndAnimations(ViewScene, LightColors);
}

// Gives each tile in the area new random lights from the current scheme, replacing any chosen
// before. The table is read first because the tiles take their colours from it, and the static
// lighting is rebuilt once at the end and not for each tile.
void TArea::RecolorTiles()
{
    LoadTileColorTable();
    for (TAreaTile* l_pTile : Tiles) {
        if (l_pTile != nullptr) {
            RandomizeTileLights(l_pTile);
        }
    }
    if (ViewScene != nullptr) {
        ViewScene->RebuildStaticLighting();
    }
}
