/*
 * Keeps placed area tiles in step with the 3D scene. A tile copies its looks from a tileset entry,
 * gets a model at its position from the scene, and then has light colours, flames and animation
 * loops applied. The scene calls find a tile by Position, so a placed tile must leave the scene
 * before it is moved. Only models marked by OwnsFreeModel are deleted here, while the flames
 * belong to the tile in every case. Tiles and groups point at each other without owning.
 */
#include "qdtoolset/tiles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "qdtoolset/tileset.h"
#include "tavbase/twoda.h"

namespace tiles_cpp {

// Truncates toward zero: with a step of 5, a z of 7.5 gives level 1 and -7.5 gives -1. A zero
// step, a non-finite quotient or a level outside the int32_t range gives 0, because casting such a
// float would be undefined.
int32_t LevelOf(float a_fZ, float a_fHeightStep)
{
    if (a_fHeightStep == 0.0f || !std::isfinite(a_fZ / a_fHeightStep)) {
        return 0;
    }
    const float l_fLevel = std::trunc(a_fZ / a_fHeightStep);
    if (l_fLevel > 2147483520.0f || l_fLevel < -2147483520.0f) {
        return 0;
    }
    return static_cast<int32_t>(l_fLevel);
}

Vector RowColour(C2DA* a_pTable, int32_t a_nRow)
{
    Vector l_colour{0.0f, 0.0f, 0.0f};
    a_pTable->GetFLOATEntry(a_nRow, CTavString("RED"), l_colour.x);
    a_pTable->GetFLOATEntry(a_nRow, CTavString("GREEN"), l_colour.y);
    a_pTable->GetFLOATEntry(a_nRow, CTavString("BLUE"), l_colour.z);
    return l_colour;
}

}  // namespace tiles_cpp

TAreaTile::TAreaTile(Scene* a_pScene) : ViewScene(a_pScene) {}

bool TAreaTile::IsGrouped(const TAreaTile* a_pTile)
{
    return a_pTile != nullptr &&
           (a_pTile->Group != nullptr || (a_pTile->TileSetTile != nullptr && a_pTile->TileSetTile->Group != nullptr));
}

TAreaTile::TAreaTile(TTileSetTile* a_pTileSetTile, Scene* a_pScene, int32_t a_nOrientation, float a_fHeightStep,
                     float a_fX, float a_fY, float a_fZ)
    : TileSetTile(a_pTileSetTile), ViewScene(a_pScene)
{
    SetModelName(a_pTileSetTile->Model.GetResRef());
    TileId = a_pTileSetTile->ID;
    Position = Vector{a_fX, a_fY, a_fZ};
    Height = tiles_cpp::LevelOf(a_fZ, a_fHeightStep);
    Orientation = a_nOrientation;
    MainLight1 = a_pTileSetTile->MainLight1;
    MainLight2 = a_pTileSetTile->MainLight2;
    SourceLight1 = a_pTileSetTile->SourceLight1;
    SourceLight2 = a_pTileSetTile->SourceLight2;
    AnimLoop1 = a_pTileSetTile->AnimLoop1;
    AnimLoop2 = a_pTileSetTile->AnimLoop2;
    AnimLoop3 = a_pTileSetTile->AnimLoop3;
    // The model name, position and orientation must be set by now, as AddTile takes them. Without
    // a scene the tile simply has no model.
    if (ViewScene != nullptr) {
        Model = ViewScene->AddTile(ModelResRef, Position, Orientation, nullptr, nullptr);
    }
    ApplyLightsAndAnimations(ViewScene, nullptr);
}

TAreaTile::~TAreaTile()
{
    // A model that came from AddTile is left alone here; only a free model is taken out of its
    // scene and deleted.
    if (OwnsFreeModel && Model != nullptr) {
        Model->SetScene(nullptr);
        delete Model;
    }
    delete SourceLightEffect1;
    delete SourceLightEffect2;
}

void TAreaTile::SetModelName(const char* a_pName)
{
    std::memset(ModelResRef, 0, sizeof(ModelResRef));
    if (a_pName != nullptr) {
        std::strncpy(ModelResRef, a_pName, 16);
    }
}

void TAreaTile::AddToScene()
{
    if (ViewScene == nullptr) {
        return;
    }
    Model = ViewScene->AddTile(ModelResRef, Position, Orientation, nullptr, nullptr);
    ApplyLightsAndAnimations(ViewScene, nullptr);
}

void TAreaTile::RemoveFromScene()
{
    if (ViewScene != nullptr) {
        // The scene must let go of the flames before they are deleted below, and both scene calls
        // need the Position the tile was added with.
        ViewScene->SetTileSourceLightObjects(Position, nullptr, nullptr);
        ViewScene->RemoveTile(Position);
        Model = nullptr;
    }
    delete SourceLightEffect1;
    SourceLightEffect1 = nullptr;
    delete SourceLightEffect2;
    SourceLightEffect2 = nullptr;
}

void TAreaTile::SetPosition(float a_fHeightStep, float a_fX, float a_fY, float a_fZ)
{
    Position = Vector{a_fX, a_fY, a_fZ};
    // Only a free model follows at once. A model placed by the scene stays where it is.
    if (OwnsFreeModel && Model != nullptr) {
        Model->SetPosition(a_fX, a_fY, a_fZ);
    }
    Height = tiles_cpp::LevelOf(a_fZ, a_fHeightStep);
}

void TAreaTile::ApplyLightsAndAnimations(Scene* a_pScene, C2DA* a_pLightColors)
{
    if (Model != nullptr) {
        static const char* const kLoops[3] = {"AnimLoop01", "AnimLoop02", "AnimLoop03"};
        const uint8_t l_aFlags[3] = {AnimLoop1, AnimLoop2, AnimLoop3};
        bool l_aHas[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            float l_fTime = 0.0f;
            float l_fLength = -1.0f;
            const bool l_bRunning = Model->GetAnimationTime(kLoops[i], &l_fTime, &l_fLength) != nullptr;
            // A loop counts as present if the call returned something or overwrote the -1 length.
            // All three are probed before any animation is started.
            l_aHas[i] = l_bRunning || l_fLength != -1.0f;
        }
        Model->PlayAnimation("tiledefault", 1.0f, 10, 0.0f);
        for (int i = 0; i < 3; ++i) {
            Model->PlayAnimation(kLoops[i], 1.0f, (l_aFlags[i] != 0 && l_aHas[i]) ? 8 : 136, 0.0f);
        }
    }
    C2DA* l_pTable = a_pLightColors;
    C2DA* l_pOwnTable = nullptr;
    // Passing a table in spares loading lightcolor again for each tile. Only a table loaded here
    // is deleted, after both colours have been copied out.
    if (l_pTable == nullptr) {
        l_pOwnTable = new C2DA(CResRef("lightcolor"));
        l_pOwnTable->Load2DArray();
        l_pTable = l_pOwnTable;
    }
    const Vector l_colour1 = tiles_cpp::RowColour(l_pTable, MainLight1);
    const Vector l_colour2 = tiles_cpp::RowColour(l_pTable, MainLight2);
    delete l_pOwnTable;
    if (a_pScene == nullptr) {
        return;
    }
    a_pScene->SetTileMainLightColors(Position, l_colour1, l_colour2);
    const auto l_flame = [&](uint8_t a_nNumber, const char* a_pName, int32_t a_nNeeded) -> CLumObject* {
        // The first flame needs at least one source light on the tile and the second at least two,
        // hence the limits 0 and 1. Number 0 means no flame.
        if (a_nNumber == 0 || a_pScene->CountTileSourceLights(Position) <= a_nNeeded) {
            return nullptr;
        }
        CLumObject* l_pFlame = NewGob("fx_flame01", a_pName, nullptr);
        if (l_pFlame != nullptr) {
            char l_aAnimation[16];
            // The animation is named by the plain number, so 7 plays "7".
            std::snprintf(l_aAnimation, sizeof(l_aAnimation), "%i", static_cast<int>(a_nNumber));
            l_pFlame->PlayAnimation(l_aAnimation, 1.0f, 0, 0.0f);
            l_pFlame->Update(1.0f);
        }
        return l_pFlame;
    };
    // Each flame is detached from the scene before it is deleted.
    a_pScene->SetTileSourceLightObjects(Position, nullptr, GobOf(SourceLightEffect2));
    delete SourceLightEffect1;
    SourceLightEffect1 = l_flame(SourceLight1, "sourcelight1", 0);
    // Emptying the second slot here allows the old second flame to be deleted next.
    a_pScene->SetTileSourceLightObjects(Position, GobOf(SourceLightEffect1), nullptr);
    delete SourceLightEffect2;
    SourceLightEffect2 = l_flame(SourceLight2, "sourcelight2", 1);
    a_pScene->SetTileSourceLightObjects(Position, GobOf(SourceLightEffect1), GobOf(SourceLightEffect2));
}

bool TAreaTile::BuildFreeModel()
{
    if (!OwnsFreeModel) {
        return false;
    }
    // The old model goes first, so a failed NewGob leaves Model null instead of dangling.
    if (Model != nullptr) {
        Model->SetScene(nullptr);
        delete Model;
        Model = nullptr;
    }
    Model = NewGob(ModelResRef, nullptr, nullptr);
    if (Model == nullptr) {
        return false;
    }
    Model->SetScene(ViewScene);
    Model->SetPosition(Position.x, Position.y, Position.z);
    Model->SetUserData2(nullptr);
    // Lets code that holds the model find its way back to this tile.
    Model->SetUserData(this);
    UndoAge = 0;
    return true;
}

void TAreaTile::CopyFrom(const TAreaTile& a_other)
{
    std::memcpy(ModelResRef, a_other.ModelResRef, sizeof(ModelResRef));
    TileId = a_other.TileId;
    Orientation = a_other.Orientation;
    Height = a_other.Height;
    TileSetTile = a_other.TileSetTile;
    Position = a_other.Position;
    MainLight1 = a_other.MainLight1;
    MainLight2 = a_other.MainLight2;
    SourceLight1 = a_other.SourceLight1;
    SourceLight2 = a_other.SourceLight2;
    AnimLoop1 = a_other.AnimLoop1;
    AnimLoop2 = a_other.AnimLoop2;
    AnimLoop3 = a_other.AnimLoop3;
    UndoAge = 0;
    // The copy must not share the source's model or scene; it starts outside any scene.
    Model = nullptr;
    ViewScene = nullptr;
}

TAreaGroup::~TAreaGroup()
{
    for (TAreaTile* l_pTile : Tiles) {
        // Tiles outlive the group, so their back pointers are cleared or IsGrouped would go on
        // reporting a dead group.
        if (l_pTile != nullptr) {
            l_pTile->Group = nullptr;
        }
    }
}

void TAreaGroup::SetShape(int32_t a_nRows, int32_t a_nColumns, int32_t a_nOrientation)
{
    Rows = a_nRows;
    Columns = a_nColumns;
    Orientation = a_nOrientation;
}
