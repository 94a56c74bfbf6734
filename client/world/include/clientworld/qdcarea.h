// CQDCArea: the client's copy of the area the player is in: its name and id, its tile grid, its
// fog, day and night, weather and sky, and the stand-alone effects placed in it. The area message
// loads it and changes it while it is shown.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcambientsound.h"
#include "clientworld/qdcmappin.h"
#include "gamegeometry/qdarea.h"
#include "gamerules/qdgameobject.h"
#include "math3d/list.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCMessage;
class CQDCCreature;
class CQDCCameraControl;
class CPanel;
class CPanelAreaMap;
class CPanelLoadScreen;
class CQDTileSet;
class CQDPlaceableWalkMeshCache;
class Gob;
class CQDCTrigger;
class CQDCAreaOfEffectObject;
class CQDCProjectile;
class Scene;
struct Vector;

// The music and ambient sound of the area.
struct CQDCAreaSoundSettings {
    int32_t m_bMusicOn = 0;
    int32_t m_bBattleMusicOn = 0;
    int32_t m_bAmbientOn = 0;
    int32_t m_nMusicDelay = 0;
    int32_t m_nMusicDay = 0;
    int32_t m_nMusicNight = 0;
    int32_t m_nMusicBattle = 0;
    int32_t m_nAmbientDay = 0;
    int32_t m_nAmbientNight = 0;
    uint8_t m_nAmbientDayVolume = 0;
    uint8_t m_nAmbientNightVolume = 0;
};

// The module's calendar as the area load found it.
struct CQDCAreaCalendar {
    // 1 day, 2 night, 3 dawn, 4 dusk.
    uint8_t m_nDayPhase = 0;
    uint32_t m_nTransitionTime = 0;
    uint8_t m_nHour = 0;
    uint8_t m_nDay = 0;
    uint8_t m_nMonth = 0;
    uint32_t m_nYear = 0;
    uint8_t m_nDawnHour = 0;
    uint8_t m_nDuskHour = 0;
};

// A note of a waypoint on the area map (the pins set there are CQDCMapPin).
struct CQDCMapNote {
    uint32_t m_oidWaypoint = 0x7f000000;
    float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bEnabled = 0;
    CTavString m_sText;
};

// A sound object of the area: when and how its sounds play.
struct CQDCAreaSound {
    uint32_t m_oidSound = 0x7f000000;
    int32_t m_bActive = 0;
    int32_t m_bPositional = 0;
    int32_t m_bLooping = 0;
    uint8_t m_nVolume = 0;
    uint8_t m_nVolumeVariation = 0;
    uint8_t m_nTimes = 0;
    float m_fPitchVariation = 0.0f;
    uint32_t m_nHours = 0;
    uint8_t m_nGeneratedType = 0;
    uint32_t m_nInterval = 0;
    uint32_t m_nIntervalVariation = 0;
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f;
    int32_t m_bContinuous = 0;
    int32_t m_bRandom = 0;
    int32_t m_bRandomPosition = 0;
    float m_fRandomRangeX = 0.0f;
    float m_fRandomRangeY = 0.0f;
    float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
    std::vector<CResRef> m_aSounds;
};

// A placeable drawn before its own updates arrive: a light source, or a static one with its facing.
struct CQDCAreaPlaceable {
    uint32_t m_oidPlaceable = 0x7f000000;
    uint16_t m_nAppearance = 0;
    float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_afFacing[3] = {0.0f, 0.0f, 0.0f};
};

// A stand-alone visual effect the area placed and started.
struct CQDCAreaEffect {
    uint16_t m_nEffect;
    float m_fX;
    float m_fY;
    float m_fZ;
};

// The area the player is in. On the area base the server's areas share (its width and height in
// tiles, flags, colours, fog, shadows, sky box, weather chances) and a game object of type 4
// whose id the area message sets.
class CQDCArea : public CQDArea, public CQDGameObject {
public:
    CQDCArea* AsClientArea() override { return this; }
    // The door segment test of the shared base: only a client door answers for itself.
    int TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom,
                         float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor, int a_bStrict) override;

    // The area becomes visible once its load screen has gone: sounds fade back in, the area's
    // ambient sounds start. Counted so that the frame's once-per-load-screen rule can be seen.
    void OnLoaded();
    void ApplySecondStoryTiles(uint8_t a_nValue) { SetSecondStoryTileMode(a_nValue); }
    // The lighting is rebuilt at the next draw.
    void MarkLightingDirty() { m_bLightingDirty = 1; }
    void CreateSkybox() { m_bSkybox = 1; }
    void RemoveSkybox() { m_bSkybox = 0; }
    // The sky shown: 1 the day's, 3 the night's (the time of day switches it).
    void SelectSky(uint8_t a_nSky) { m_nSelectedSky = a_nSky; }
    uint8_t m_nSelectedSky = 0;
    // The area's main scene stops or resumes its animation for a pause.
    void SetScenePaused(int32_t a_bPaused) { m_bScenePaused = a_bPaused; }
    // One animation step of a model drawn in the area's main scene: a paused scene holds the
    // models whose body part does not play through a pause.
    int AdvanceAnimation(CQDCAnimBase& r_anim, float a_fSeconds) const
    {
        return r_anim.Advance(a_fSeconds, m_bScenePaused);
    }
    // The highlight colours of the area's creatures on (1) or off (0).
    int32_t m_bScenePaused = 0;
    // 1 while the highlight-all key holds every object of the area lit (HighlightAllObjects).
    int32_t m_bObjectHighlights = 0;
    int32_t m_nLoadedSteps = 0;
    uint8_t m_nSecondStoryTiles = 0;
    int32_t m_bLightingDirty = 0;
    int32_t m_bSkybox = 0;
    int32_t m_bTilePathNodes = 0;

    // ---- Load and unload ----
    // Reads the area's description from the area load message and builds the area: the scene
    // "mainscene", the tileset from the process's cache and a model for every tile, one step of
    // the client's loop per tile (the load screen's bar reaches kTileLoadShare percent). 0 when
    // the description is short (nothing is built), does not fit, leaves bytes over, names no
    // tileset that loads, or when the connection ends during the tiles (what was built then
    // stays for UnloadArea). Textures keep their size while it runs.
    int LoadArea(CQDCMessage& a_message, CQDCCameraControl* a_pCamera, CPanelLoadScreen* a_pLoadScreen);
    // Takes the area down to nothing loaded: content, tiles, tileset, scene. Safe on an empty area.
    void UnloadArea();
    // While the tiles load, the client's loop runs inside the load: messages that would change the
    // module or the area wait for its end.
    int32_t IsLoadingTiles() const { return m_bLoadingTiles; }
    // Hands the "Hide SecondStoryTiles" option (0, 1, 2) to the scene as 1, 2, 4 (any other value
    // as it is); 0 without scene, else the scene's answer.
    int SetSecondStoryTileMode(int32_t a_nOption);
    // The tile that bit a_nBit (0..7) of byte a_nByte of an exploration map stands for; 0 without
    // tiles.
    int GetTileOfExploreBit(int32_t a_nByte, int32_t a_nBit, int32_t& r_nColumn, int32_t& r_nRow) const;
    CQDTileSet* GetTileSet() const { return m_pTileSet; }
    // The scene a load made; null while none is loaded (never made on the way).
    Scene* GetLoadedScene() const { return m_pMainScene.get(); }
    // The console's "renderaabb": "Failure" unless a module with its area and the network layer
    // exist and the server allowed cheats or the client is a game master; otherwise the area's
    // drawing of boxes goes on (argument not 0) or off and the answer is "Success".
    static char* RenderAABBCommand(char* a_pArgument);
    // The boxes of the tiles' walk meshes drawn (on) or not through the scene's line display,
    // beside the tile path nodes; the switch holds for the areas loaded later.
    void SetDrawBoundingBoxes(int32_t a_bOn);
    int32_t m_bDrawBoundingBoxes = 0;

    static constexpr int32_t kBorderTiles = 5;
    static constexpr float kTileLoadShare = 80.0f;
    static constexpr float kLoadStepSeconds = 0.033333f;
    static constexpr uint32_t kLoadingText = 66225;
    static constexpr uint8_t kDayPhaseNight = 2;
    static constexpr int32_t kAnimationDay = 7;
    static constexpr int32_t kAnimationNight = 8;
    static constexpr uint8_t kSkyDay = 1;
    static constexpr uint8_t kSkyNight = 3;
    // Moon ambient, moon diffuse, moon fog, sun ambient, sun diffuse, sun fog; red, green, blue of
    // each as byte / 255.
    float m_afColourTable[18] = {};
    // The scene objects of the tiles, each once; the scene's.
    std::vector<Gob*> m_lstTileObjects;
    CTavString GetName(CTavString& r_sName) const
    {
        r_sName = m_sName;
        return r_sName;
    }

    // The tile at (column, row); null outside the grid.
    CQDCTile* GetTile(int32_t a_nColumn, int32_t a_nRow);
    // Sets the grid to a_nWidth x a_nHeight blank tiles; each side is at most kMaxTiles.
    void SetGridSize(int32_t a_nWidth, int32_t a_nHeight);
    static constexpr int32_t kMaxTiles = 32;

    // ---- Tiles under a position, for the debug dumps ----
    // Tiles are kTileSize units wide. The column (x) and row (y) of the first tile whose span holds
    // the coordinate, so that a coordinate on a border belongs to the lower tile; -1, -1 when
    // either lies outside the grid.
    static constexpr float kTileSize = 10.0f;
    void GetTileCoordinates(const Vector& a_vPosition, float& r_fX, float& r_fY) const;
    // The tile under the position; null outside the grid.
    CQDCTile* GetTileAt(const Vector& a_vPosition);

    // ---- Wind ----
    // Power 0 still, 1 light (strength 1, variation 100 and 3 degrees), 2 strong (2, 150 and 5):
    // the engine's global wind blows along (1, 1, 0) with that strength, and the power is kept.
    // 0 for any other power, which changes nothing.
    int SetWindCommand(int32_t a_nPower);
    int SetWindPower(uint8_t a_nWindPower) override { return SetWindCommand(a_nWindPower); }
    // The surface material the tileset's grass grows on.
    static constexpr int32_t kGrassMaterial = 3;

    // ---- Changes while the area is shown ----
    // Records the effect and plays it once at the point; 1 when it plays.
    int AddVisualEffect(uint16_t a_nEffect, float a_fX, float a_fY, float a_fZ);
    // Kind 1 rain, 2 snow; both over kWeatherTransitionMs.
    void SetWeather(uint8_t a_nKind);
    void StopWeather();
    static constexpr int32_t kWeatherTransitionMs = 6000;
    // The timed change to night or day (a dusk or a dawn over the module's transition length); the
    // is-night flag takes the new state at once.
    void StartNight();
    void StartDay();
    int SetFogColorCommand(int32_t a_nAmount, float a_fRed, float a_fGreen, float a_fBlue);
    void SetFogAmountCommand(uint8_t a_nAmount);
    // The scene lights its static geometry again / the scene's reset that the load makes.
    void RelightScene() { ++m_nSceneRelights; }
    void ResetScene(int32_t a_nValue)
    {
        m_nSceneResetValue = a_nValue;
        ++m_nSceneResets;
    }

    CResRef m_cResRef;
    CTavString m_sName;
    // Whether the area has its main scene (made by the load).
    int32_t m_bHasScene = 0;
    // The fog amount shown now, and the colour handed to the scene last.
    float m_fFogAmount = 0.0f;
    int32_t m_nFogCommandAmount = -1;
    float m_afFogColor[3] = {0.0f, 0.0f, 0.0f};
    uint8_t m_nWeather = 0;
    int32_t m_nWeatherTransitionMs = 0;
    // The day-night cycle flag as the last timed change saw it; the number of changes.
    int32_t m_bCycleDuringChange = 0;
    int32_t m_nTimedChanges = 0;
    int32_t m_nSceneRelights = 0;
    int32_t m_nSceneResets = 0;
    int32_t m_nSceneResetValue = -1;
    // m_nWidth x m_nHeight tiles of the shared base, row-major (column + row x width); owned, null
    // while the area has none.
    CQDCTile* m_pTiles = nullptr;
    std::vector<CQDCAreaEffect> m_aEffects;
    CQDCCameraControl* m_pLoadCamera = nullptr;
    CPanel* m_pLoadScreen = nullptr;
    int32_t m_nUnloads = 0;

    // ---- Triggers and areas of effect standing in the area ----
    // They join and leave the lists themselves; an area that goes first lets them forget it.
    CQDCArea();
    ~CQDCArea() override;
    CQDCArea(const CQDCArea&) = delete;
    CQDCArea& operator=(const CQDCArea&) = delete;
    std::vector<CQDCTrigger*> m_aTriggers;
    std::vector<CQDCAreaOfEffectObject*> m_aAreaOfEffects;
    // The engine scene "mainscene" the area's objects are drawn in and picked from, made on first
    // use once a load has given the area its scene; null before. It lives as long as the area.
    Scene* GetMainScene();
    // An unload lets the triggers and areas of effect of the area go: out of the object array and
    // the AI list, deleted.
    void ReleaseStandingObjects();

    // ---- The objects the area holds and those its scene draws, by id ----
    // Adding an id held already changes nothing; removing one not held neither.
    void AddObject(uint32_t a_oidObject) { AddId(m_aObjectIds, a_oidObject); }
    void RemoveObject(uint32_t a_oidObject) { RemoveId(m_aObjectIds, a_oidObject); }
    int HasObject(uint32_t a_oidObject) const { return HasId(m_aObjectIds, a_oidObject); }
    void AddToScene(uint32_t a_oidObject) { AddId(m_aSceneObjectIds, a_oidObject); }
    void RemoveFromScene(uint32_t a_oidObject) { RemoveId(m_aSceneObjectIds, a_oidObject); }
    int IsInScene(uint32_t a_oidObject) const { return HasId(m_aSceneObjectIds, a_oidObject); }
    std::vector<uint32_t> m_aObjectIds;
    std::vector<uint32_t> m_aSceneObjectIds;
    // The objects the area holds, its triggers with them: what the client's bound on an area's
    // objects counts.
    size_t GetHeldObjectCount() const { return m_aObjectIds.size() + m_aTriggers.size(); }
    // Set once the bound refused an add in this area, so that its log line is written once.
    int32_t m_bObjectBoundLogged = 0;
    // The objects of the area that show their name tag or talk, which the creatures' heads turn
    // to. Within one update pass of the AI list (a_nPass not 0) they are gathered once, not once
    // for every creature: each creature's walk of all objects made a frame cost the square of
    // their number. Outside a pass they are gathered on every call.
    const std::vector<uint32_t>& GetHeadTurnTargets(uint32_t a_nPass);

private:
    struct CTileSettings {
        uint8_t m_nMainLight1 = 0;
        uint8_t m_nMainLight2 = 0;
        uint8_t m_nSourceLight1 = 0;
        uint8_t m_nSourceLight2 = 0;
        uint8_t m_nTexture = 0;
        uint8_t m_anLoops[3] = {0, 0, 0};
    };
    // The fields before the tiles; 0 when they are short or the grid is not 1..kMaxTiles a side
    // with room for its records.
    int ReadAreaHeader(CQDCMessage& a_message);
    // A tile's feature mask and the bytes it announces.
    static CTileSettings ReadTileSettings(CQDCMessage& a_message);
    // The map notes and pins, sounds and placeables after the tiles; 0 when one does not fit.
    int ReadAreaTail(CQDCMessage& a_message);
    void FailLoad();
    // Each sound record becomes a client sound object of the area; one the object array refuses
    // is dropped.
    void AddSoundObjects();
    void ReleaseSoundObjects();
    // The sun: its model placed far above the area, in the scene, with the scene's fog on.
    void CreateSun();
    void DestroySun();
    // The visual effects of the player's creature go into the new scene again.
    void ReapplyPlayerVisualEffects();
    // Every client creature of the area takes the area's id, as it does when it changes areas.
    void RefreshCreatureAreaIds();
    void ReleaseTileSet();
    void DestroyScene();
    void FillColourTable();
    static CPanelAreaMap* AreaMap();

    std::vector<uint32_t> m_aHeadTurnTargets;
    uint32_t m_nHeadTurnPass = 0;
    std::unique_ptr<Scene> m_pMainScene;
    // Held from the tileset cache while tiles may point into it.
    CQDTileSet* m_pTileSet = nullptr;
    int32_t m_bLoadingTiles = 0;
    static void AddId(std::vector<uint32_t>& r_ids, uint32_t a_oid)
    {
        if (HasId(r_ids, a_oid) == 0) {
            r_ids.push_back(a_oid);
        }
    }
    static void RemoveId(std::vector<uint32_t>& r_ids, uint32_t a_oid)
    {
        r_ids.erase(std::remove(r_ids.begin(), r_ids.end(), a_oid), r_ids.end());
    }
    static int HasId(const std::vector<uint32_t>& a_ids, uint32_t a_oid)
    {
        return std::find(a_ids.begin(), a_ids.end(), a_oid) != a_ids.end() ? 1 : 0;
    }

public:
    // ---- The rest of the area description ----
    int32_t m_anEntryPosition[3] = {0, 0, 0};
    uint8_t m_nPVPSetting = 0;
    int32_t m_nEnvironmentAudio = 0;
    CQDCAreaSoundSettings m_soundSettings;
    CQDCAreaCalendar m_calendar;
    // The weather the description starts the area with (m_nWeather follows the weather messages).
    uint8_t m_nLoadedWeather = 0;
    int32_t m_bWeatherOn = 0;
    CResRef m_cTileset;
    std::vector<CQDCMapNote> m_aMapNotes;
    std::vector<std::unique_ptr<CQDCMapPin>> m_aMapPins;
    // The area takes the pin; past kMaxMapPins the pin is dropped (0).
    int AddMapPin(std::unique_ptr<CQDCMapPin> a_pPin);
    // The first pin with the number; null when none.
    CQDCMapPin* FindMapPin(int32_t a_nNumber) const;
    static constexpr size_t kMaxMapPins = 1024;
    std::vector<CQDCAreaSound> m_aSounds;
    // The client sound objects made from m_aSounds: each is in the object array and the AI list
    // until the unload stops and deletes it.
    std::vector<uint32_t> m_aSoundObjectIds;
    // The sun of the loaded area (model "gidy_sun"), in its scene; owned, null while none.
    Gob* m_pSun = nullptr;
    static constexpr float kSunPosition[3] = {4000.0f, 4500.0f, 7000.0f};
    std::vector<CQDCAreaPlaceable> m_aLightPlaceables;
    std::vector<CQDCAreaPlaceable> m_aStaticPlaceables;

    // ---- Placeable lights, static placeables, map pins and highlighting ----
    // A location effect: a self-deleting one-shot visual effect object of the "visualeffects" row
    // at the point; 0 when it cannot be made or its row does not load.
    int AddEffectAtLocation(uint16_t a_nRow, float a_fX, float a_fY, float a_fZ);
    // The light of a placeable that shines from the load on, until the placeable takes it over: of
    // the "LightColor" of the appearance's "Placeables" row (none and 1 without the cell), at the
    // record's point. A record kept for the id already is reused: its light goes first. 0 when the
    // light cannot be made (no record is left then).
    int AddPlaceableLight(const CQDCAreaPlaceable& a_record);
    // The light kept for the placeable; null when none.
    Gob* GetPlaceableLight(uint32_t a_oidPlaceable) const;
    // Drops the record of the id; with a_bDestroy the light goes, otherwise its new owner has it.
    void RemovePlaceableLight(uint32_t a_oidPlaceable, int32_t a_bDestroy);
    // A placeable of the area message's scenery: a client placeable without a model of its own
    // whose model the scene draws as static geometry; an id that names a client placeable already
    // makes no second one. 1 when added; 0 when the placeable cannot be made or entered under its
    // id (nothing of it is left then).
    int AddStaticPlaceable(const CQDCAreaPlaceable& a_record);
    // The light object of a placeable appearance and colour row, not yet placed: its part
    // "lumarinlight01" coloured by the "LightColor" row, its "root" moved by the row's offsets
    // (0, 0, 3 when missing). Null when the model does not load.
    static Gob* MakePlaceableLight(uint16_t a_nAppearance, int32_t a_nColorRow);
    // The first pin with the number and kind (0 an area note, 1 the player's own); null when none.
    CQDCMapPin* FindMapPin(int32_t a_nNumber, int32_t a_nKind) const;
    // Every pin of the player's own (kind 1) with the number goes; notes stay.
    void RemovePlayerMapPins(int32_t a_nNumber);
    // The per-frame reset of the hover highlights: plain triggers go dark again (unless cheats or a
    // game master's trigger display keep them lit), hovered doors lose their see-through overlay
    // and leave the hovered list.
    void ClearHighlights();
    // An open door under the mouse: the see-through overlay starts and the door is listed once.
    void AddHoveredDoor(uint32_t a_oidDoor);
    // The plain triggers (neither trapped nor outlined) lit or dark.
    void SetTriggersHighlighted(int32_t a_bOn);
    // Every usable object of the area highlighted (on layer 2) or cleared; switching on does
    // nothing in cutscene mode, and hidden objects are left as they are.
    void HighlightAllObjects(int32_t a_bOn);
    // Destroys the kept lights, from the last to the first.
    void ReleasePlaceableLights();
    // Deletes every static placeable that is still a placeable, from the last to the first.
    void ReleaseStaticPlaceables();
    // After the tail of the area message: the lights and the static placeables of its records.
    void BuildPlaceablesOfRecords();
    struct CPlaceableLight {
        uint32_t m_oidPlaceable = 0x7f000000;
        Gob* m_pLight = nullptr;
    };
    std::vector<CPlaceableLight> m_aPlaceableLights;
    std::vector<uint32_t> m_aStaticPlaceableIds;
    std::vector<uint32_t> m_aHoveredDoorIds;
    static constexpr uint8_t kHighlightAllLayer = 2;
    // The walk meshes of the placeable appearances, read once per area while it is loaded; null
    // without rules.
    CQDPlaceableWalkMeshCache* GetPlaceableWalkMeshCache();
    std::unique_ptr<CQDPlaceableWalkMeshCache> m_pPlaceableWalkMeshes;
    // The ids of the stand-ins for effect ends that have no object of their own: they fade out,
    // and what is left of them goes with the area's content. The object array holds them.
    std::vector<uint32_t> m_aDummyIds;
    // When each stand-in's fade is over (world microseconds), in the order of m_aDummyIds.
    std::vector<uint64_t> m_aDummyEnds;
    // Keeps a new stand-in until its fade is over; those whose fade is over go first, and the
    // oldest go once kMaxDummies are kept, so that a long stay in one area does not gather them.
    void AddDummy(uint32_t a_oidDummy, uint64_t a_nFadeEnd, uint64_t a_nNow);
    static constexpr size_t kMaxDummies = 256;

    // ---- Projectiles flying or lingering in the area ----
    // The area holds them. Those that have landed and lingered out go when a new one comes (at
    // a_nNow, world microseconds), the others with the area's content; once kMaxProjectiles are
    // kept the oldest go first, so that a server sending many cannot make the area grow without end.
    void AddProjectile(std::unique_ptr<CQDCProjectile> a_pProjectile, uint64_t a_nNow);
    static constexpr size_t kMaxProjectiles = 256;
    void ReleaseProjectiles();
    // A projectile that has lingered out goes (deleted; nothing else happens when the area does
    // not hold it).
    void ReleaseProjectile(CQDCProjectile* a_pProjectile);
    // A projectile deleted by someone else (the object array at a game's end) leaves the list.
    void ForgetProjectile(CQDCProjectile* a_pProjectile);
    std::vector<std::unique_ptr<CQDCProjectile>> m_aProjectiles;

    // ---- Tile queries: walking, camera, reachability, exploration, footsteps ----
    // Each question is cut into one piece per tile and each piece handed to that tile's walk mesh
    // (CQDAreaTile), as the server's areas do. The walks start in the tile whose span
    // [10 i, 10 i + 10) holds the start, so that a start on a border belongs to the higher tile,
    // and take at most width + height + 2 tile steps; a piece that ends short of both the end and
    // the tile's border ends the walk with 0.
public:
    // The surface material of the walk-mesh face under the point; 0 without tile or face.
    int32_t GetSurfaceMaterialAt(float a_fX, float a_fY);
    // 1 when a creature of the radius (a_fRadius) and height allowance (a_fHeight) may walk the
    // straight segment: every piece over walkable faces, clear of walls and of the placeables' and
    // doors' corridor, and with a_bTestCreatures clear of other creatures, and the ground reaching
    // the radius beyond the end. The creature (may be null) is the one that moves.
    int TestWalkSegment(CQDCCreature* a_pCreature, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY,
                        float a_fRadius, float a_fHeight, int32_t a_bTestCreatures);
    // 1 when the segment runs over walkable faces of existing tiles to its end.
    int TestSegmentInArea(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY);
    // 1 when nothing of the tiles blocks the camera's segment from a to b; 0 with the first hit
    // in r_vHit.
    int TestCameraSegment(const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit);
    // 1 when q can be reached from p through the tiles' path regions within kReachDepth steps;
    // tiles more than kReachTileDistance apart never are. A failed search is kept per start
    // (column, row, region), so that asking again from there is one buffer look-up.
    int IsReachable(const Vector& a_vFrom, const Vector& a_vTo);
    static constexpr int32_t kRegionsPerTile = 6;
    static constexpr int32_t kReachDepth = 6;
    static constexpr int32_t kReachTileDistance = 5;
    // Forgets the reachability buffer and its search (an area change).
    void ReleaseReachability();
    // Whether the player has explored the ground under the position: always in an area whose
    // flags leave exploration out (bits 0 and 1 clear) and off the grid; otherwise when its tile
    // is explored, or, for a point on a tile border, the tile on the other side is.
    int IsPositionExplored(const Vector& a_vPosition) const;
    // The tile path nodes of every tile with a record, for the debug display: node positions with
    // -1, then the exit points with the index of the node each leads to (counted over all
    // positions), handed to the scene's line display. Hiding empties both lists and the display.
    void ShowTilePathNodes();
    void HideTilePathNodes();
    // The console switch "rendertilepathnodes": shows the tile path nodes when it turns on, hides
    // them when it turns off.
    void SetRenderTilePathNodes(int32_t a_bOn);
    std::vector<float> m_aPathNodePositions;
    std::vector<int32_t> m_aPathNodeLinks;
    // Each box of the tiles' walk meshes as its outline at its foot (four corners, each linked to
    // the next), tile by tile in grid order.
    void BuildWalkMeshBoxLines(List<Vector>& r_points, List<int>& r_links);
    // The scene's line display again: the tile path nodes when shown, the walk-mesh boxes when on.
    void RefreshDebugLines();

    // The ring of border tiles five tiles wide around the grid, from the tileset's edge table
    // "<tileset>_Edge", as static geometry of the scene; 0 when the table does not load (nothing
    // is added then).
    int BuildTileBorder();

    // ---- Darkness at the player (visual effects that show only in the dark) ----
    // The light the scene measures at the player's creature, leaving out the player's own effect
    // lights: 1 at or below 0.35 x sqrt(3), 0 at or above 0.5 x sqrt(3), the last answer in between
    // (so that an effect does not flicker at the edge). 0 without a scene or player creature.
    int IsDarkAtPlayer();
    int32_t m_bDarkAtPlayer = 0;

    // ---- Music and ambience ----
    // The area's music and ambient player, made with its first use and kept for the module.
    CQDCAmbientSound* GetAmbientSound();
    // The first frame after the load: the sound system's silence lifts over 500 ms, the room
    // preset becomes the area's environment audio and the background starts.
    void ResumeSounds();
    std::unique_ptr<CQDCAmbientSound> m_pAmbientSound;

private:
    // Depth of the (tile, region) pairs reached by the last search, kRegionsPerTile per tile.
    std::unique_ptr<uint8_t[]> m_pReachBuffer;
    size_t m_nReachBufferSize = 0;
    // The start of the kept search; -1 for none. Whole numbers, so that wide grids cannot alias.
    int32_t m_nReachStartColumn = -1;
    int32_t m_nReachStartRow = -1;
    int32_t m_nReachStartRegion = -1;
    int32_t m_bReachCacheValid = 0;
    int SearchRegions(int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion, int32_t a_nToColumn,
                      int32_t a_nToRow, int32_t a_nToRegion);

    // Time of day, weather and wind
public:
    // The fog, sun and frame colours go to the engine through its console. SetFogColorCommand and
    // SetFogAmount keep what they were asked for (the area's record of its fog) and answer 0
    // without a scene, which then sees nothing; the sun's commands answer 0 without sun or scene.
    int SetFogAmount(float a_fAmount);
    int SetSunDiffuseColorCommand(int32_t a_bOn, float a_fRed, float a_fGreen, float a_fBlue);
    int SetSunAmbientColorCommand(int32_t a_nFlag, float a_fRed, float a_fGreen, float a_fBlue);
    // Day or night at once; an area without a cycle shows what its is-night flag says.
    void SetDay();
    void SetNight();
    // A dusk or dawn over the module's transition length, advanced by UpdateDayNight each frame
    // from the module's elapsed time; a length of 0 (or one already passed) ends at the next update.
    void StartDusk();
    void StartDawn();
    void UpdateDayNight();
    // At night the player's light casts the shadows (or the moon with moon shadows); by day the
    // sun with sun shadows, else the player's light.
    void UpdateShadowCasters();
    // The "SkyBoxes" row "SkyBox" names one model per sky state from its column "DAWN" on.
    void LoadSkyBoxes();
    void UnloadSkyBoxes();
    void SetSkyState(uint8_t a_nState);
    // What the module's day phase (1 day, 2 night, 3 dawn, 4 dusk) asks of the area: dawn starts
    // from night, dusk from day; only an area with a cycle runs the transitions.
    void ApplyDayPhase(uint8_t a_nPhase);
    void UpdateSoundObjectsForTime();
    // The per-frame update: game time passed (none while paused), weather emitters around the
    // camera, lightning, gusts, the time of day, the weather blend, then the scene.
    void UpdateArea(float a_fFrame);
    // Shows kind 1 rain or 2 snow at the percent of its animations; 0 percent removes the weather.
    // 0 for another kind (after the old emitters have gone) or an emitter that does not load.
    int UpdateWeather(uint8_t a_nKind, float a_fPercent);
    void StartWeather(uint8_t a_nKind);

    static constexpr uint8_t kSkyDawn = 0;
    static constexpr uint8_t kSkyDusk = 2;
    static constexpr int32_t kWeatherEmitters = 6;
    static constexpr float kShadowHighlightDay = 0.05f;
    // The colours, shadows and fog the engine was last given.
    float m_afAmbientNow[3] = {0.0f, 0.0f, 0.0f};
    float m_afDiffuseNow[3] = {0.0f, 0.0f, 0.0f};
    float m_afClearColor[3] = {0.0f, 0.0f, 0.0f};
    float m_fShadowOpacityNow = 0.0f;
    float m_fShadowHighlight = 0.0f;
    int32_t m_nShadowLights = 1;
    int32_t m_bSunCastsShadows = 0;
    Gob* m_pShadowCaster = nullptr;
    int32_t m_bDawnRunning = 0;
    int32_t m_bDuskRunning = 0;
    int32_t m_bTransitionTilesStarted = 0;
    int32_t m_bMidpointPending = 1;
    int32_t m_bNightShadowRefresh = 0;
    // Sky boxes of the states dawn, day, dusk, night and the fade between them; owned.
    Gob* m_apSkyBoxes[4] = {nullptr, nullptr, nullptr, nullptr};
    Gob* m_pSkyFade = nullptr;
    uint8_t m_nSkyWanted = kSkyDay;
    float m_fSkyBlend = 1.0f;
    int32_t m_bSkyBoxesActive = 0;
    // Weather shown by the emitters (0 none, 1 rain, 2 snow) and its percent; m_nWeather is the target.
    uint8_t m_nShownWeather = 0;
    float m_fWeatherProgress = 0.0f;
    Gob* m_apWeatherEmitters[kWeatherEmitters] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    Gob* m_pLightning = nullptr;
    float m_fLightningCountdown = 0.0f;
    float m_fFlashCountdown = 0.0f;
    float m_fGustCountdown = 0.0f;
    uint32_t m_nLastGameDay = 0;
    uint32_t m_nLastGameTime = 0;
    int32_t m_bLastGameTimeSet = 0;
    // The engine's shadow opacity while a flash dims it, for every area.
    static float s_fSavedShadowOpacity;
    // The weather's sounds, played by the area's ambience; the area counts what it asked for:
    // thunder close (0) or distant (1), gusts, the rain state (rain, hard, fade in ms).
    void PlayAmbienceThunder(int32_t a_bDistant);
    void PlayAmbienceGust();
    void SetAmbienceWeatherState(int32_t a_bRain, int32_t a_bHard, int32_t a_nFadeMs);
    int32_t m_nAmbienceCloseThunders = 0;
    int32_t m_nAmbienceDistantThunders = 0;
    int32_t m_nAmbienceGusts = 0;
    int32_t m_anAmbienceWeatherState[3] = {0, 0, 0};

private:
    // Module's transition length and elapsed seconds; false without module.
    static bool GetTransition(float& r_fLength, float& r_fElapsed);
    void ApplyShadowValues();
    void ApplyColours(const float a_afAmbient[3], const float a_afDiffuse[3], const float a_afFog[3], float a_fFog);
    void FinishTransitionTiles(int32_t a_nStopCode, int32_t a_nLoopCode);
    void ShowSkyAtOnce(uint8_t a_nState);
    void DestroyWeatherObjects();
    void PlaceWeatherEmitters(const Vector& a_vPlayer, CQDCCameraControl& r_camera);
    void UpdateLightning(const Vector& a_vPlayer, float a_fSeconds);
    static float NextCountdown();
};
