// CQDCTile: one tile of the client's area, on the tile the server's areas share. Beside the shared
// data (grid place, orientation, height, lights, replacement texture, loops) it keeps the tile's
// model in the area's scene, the tileset's record of the tile, the flame models of its two source
// lights and whether the player has explored it.
//
// The scene owns the model (the tile's static geometry and its animated part); the tile owns the
// flame models. The record belongs to the tileset, which the area holds while its tiles live.
//
// Animation codes: 1, 2, 3 "AnimLoop01" to "AnimLoop03", 7 "Day", 8 "Night", 9 "Day2Night" and
// 10 "Night2Day" (the last two play once); any other code plays nothing.
#pragma once

#include <cstdint>

#include "gamegeometry/qdareatile.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"

class CPanelRadialMenu;
class CQDTileRecord;
class Gob;
class Scene;

class CQDCTile : public CQDAreaTile {
public:
    // Tiles further than this from an object's position in x or in y do not fade it with their
    // exploration.
    static constexpr float kExploreFadeReach = 5.0001f;
    // Flags of the tile's animation runs: layered beside the others; with the stop flag the named
    // run stops; once for the transitions.
    static constexpr int kAnimationLayered = 0x8;
    static constexpr int kAnimationStop = 0x80;
    static constexpr int kAnimationOnce = 0x1;

    CQDCTile();
    // Deletes the flame models; the model is the scene's.
    ~CQDCTile() override;
    CQDCTile(const CQDCTile&) = delete;
    CQDCTile& operator=(const CQDCTile&) = delete;

    // The shared slot: stores the three loops and starts each loop that is set at a random point
    // of its own length.
    void SetAnimLoops(uint8_t a_nLoop1, uint8_t a_nLoop2, uint8_t a_nLoop3) override;

    // The tileset's record of the tile (SetTileRecord, not owned) is the shared tile's, so that
    // the walk-mesh questions of the shared tile reach it.
    // Stores the quarter turns; a model turns with them about the vertical axis.
    void SetOrientation(int32_t a_nOrientation);
    // Places the tile in the grid; a model moves to the new centre.
    void SetGridPosition(int32_t a_nColumn, int32_t a_nRow, int32_t a_nHeight, float a_fHeightStep);
    // The record's model as the scene's static geometry at the tile's place and turn; the model
    // stays null when it does not load (or the tile has no record). Answers 1.
    int CreateModel(Scene* a_pScene);

    // The scene's side of the tile's lights and texture; each answers what the scene answers (0
    // without scene).
    int SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2, Scene* a_pScene);
    int SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2, Scene* a_pScene);
    int SetReplacementTexture(uint8_t a_nRow, Scene* a_pScene);
    using CQDAreaTile::SetMainLights;
    using CQDAreaTile::SetSourceLights;

    // Seconds of the code's animation on the model; 0 without model or for an unknown code.
    float GetAnimationLength(int32_t a_nCode);
    // 1 when asked of a model and the code is known, else 0 (nothing plays).
    int PlayAnimation(int32_t a_nCode, float a_fSpeed, float a_fStartTime, int32_t a_bStop);

    // A change of the explored state fades the creatures, items, placeables and doors of the
    // current area that stand on the tile (unless a_bSkipObjects) and, in an area whose flags
    // say that exploration applies, shows or hides the tile in the area's scene. The same value again
    // changes nothing.
    void SetExplored(int32_t a_bExplored, int32_t a_bSkipObjects);
    int32_t IsExplored() const { return m_bExplored; }

    int32_t m_bExplored;
    // The tile's model in the scene; the scene owns it.
    Gob* m_pModel;
    // The flame models at the source lights; owned.
    Gob* m_pSourceLightObject1;
    Gob* m_pSourceLightObject2;
    // The record's model name as the tile was given it, for the debug dumps; empty without record.
    CResRef m_cModel;

    // ---- ground menu ----
    // The radial menu of the open ground at a point of the tile (groundradial.cpp): special
    // abilities and spells aimed at the point, walking there and, for a game master, jumping there
    // alone or with every player. The point is kept for the whole client; the last menu opened wins.
    void OpenRadialMenu(float a_fX, float a_fY, float a_fZ);
    static const Vector& GetRadialMenuPoint();
    // The entries' choices read the point alone, never the tile, which may go with its area while
    // the menu is open.
    static CPanelRadialMenu* OnSpecialAbilityMenu(int32_t a_nValue);
    static CPanelRadialMenu* OnCastMenu(int32_t a_nValue);
    // Runs when the player's creature stands more than this far from the point.
    static constexpr float kRunDistance = 5.0f;
    static void OnMoveTo(int32_t a_nValue);
    static void OnDMJump(int32_t a_nValue);
    // Asks first; only the first button of the prompt sends.
    static void OnDMJumpAll(int32_t a_nValue);
    static void OnDMJumpAllConfirmed(uint32_t a_nResult);
    // ---- end ground menu ----

private:
    // The flame model of a source light: its old object goes, a new one plays the light's number.
    static void ReplaceSourceLightObject(Gob*& r_pObject, uint8_t a_nLight);
};
