// Scene: the container everything visible belongs to. Every scene owns one light manager
// (lumarin/lightmanager.h); the light parts of the objects that enter the scene are registered
// with it, and it chooses the lights of every drawn object. The emitter parts of those objects are
// listed too, for the emitter pass. Every scene also owns one wind manager (lumarin/windmanager.h).
//
// While a scene renders or updates its objects it is the current scene: part code that has no
// scene of its own (vertex programs asking for their lighting code, particles) reads it.
//
// A scene references its objects without owning them: objects enter and leave it only through
// Gob::SetScene, and a scene that dies takes every object out of itself first. Sky objects and the
// shadow caster are held through safe pointers, so an object that dies first is simply gone.
//
// A named scene publishes its fog, ambient and focus settings as console variables
// "<name>.ambient", "<name>.fog", "<name>.fogcolor", "<name>.fogstart", "<name>.fogend",
// "<name>.fogmode", "<name>.fogdensity" and "<name>.focus", and withdraws every "<name>." entry
// when it dies.
//
// The host sees a scene through CLumScene, whose operations keep a fixed order: new operations go
// to their own place in that order. Scene adds the operations the engine calls between its own
// classes. A scene without an area draws every object lit by its nearest lights.
//
// Engine thread only; the scene list, the light restriction, the fade mode, the shadow angles and
// the light sample are process-wide.
#pragma once

#include <cstdint>
#include <vector>

#include "lumarin/requestpool.h"
#include "lumarin/safepointer.h"
#include "lumarin/texture.h"
#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class BSPNode;
class CHitInfo;
class CLumObject;
class CLumTriangleBin;
class Gob;
class LightManager;
struct Model;
class Part;
class PartBeam;
class PartEmitter;
class PartLight;
class PartShadow;
class PartTrigger;
class PartTriMesh;
struct TileData;
class WindManager;
struct Plane;

class CLumScene : public SafePointerList<CLumScene> {
public:
    virtual ~CLumScene() = default;

    // The first object of the scene whose name equals the text without regard to case.
    virtual Gob* FindObject(const char* a_pName) = 0;
    // The value becomes the object's base scale; its current scale keeps its ratio to the base.
    virtual void SetObjectScale(Gob* a_pObject, float a_fScale) = 0;
    // The object's current scale.
    virtual float GetObjectScale(Gob* a_pObject) = 0;
    // Draws one frame; the camera that renders calls it.
    virtual void Render() = 0;
    // Runs every object's update, the last object first; an update may take objects out.
    virtual void UpdateObjects(float a_fElapsed) = 0;
    // Where the segment from a_vStart to a_vEnd first meets the scene: the area's static geometry
    // first, then (unless the request is static only) the objects in front of it. Answers the
    // request's result kind (CHitInfo) and, on a hit, puts the hit point into r_pHitPoint (when
    // given); without a request the process-wide default request is reset and used.
    virtual int HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest) = 0;
    virtual void GetFogRange(float& r_fStart, float& r_fEnd) = 0;
    virtual void SetFogRange(float a_fStart, float a_fEnd) = 0;
    virtual void FogOff() = 0;
    virtual void FogOn() = 0;
    virtual void SetFogColor(const Vector& a_vColor) = 0;
    virtual void SetFocus(const Vector& a_vPoint) = 0;
    // Accepts 1, 2 and 4 only; any other value changes nothing and answers false.
    virtual bool SetFadeMode(int32_t a_nMode) = 0;
    virtual bool IsFadeModeAuto() = 0;
    // While off, objects skip their animations unless they animate always.
    virtual void EnableAnimation() = 0;
    virtual void DisableAnimation() = 0;
    // Sets the process-wide light restriction (the scene itself is not involved): while it is set,
    // the light managers put and keep only that object's lights in their selections.
    virtual void SetLightRestriction(Gob* a_pObject) = 0;
    // When set, only this object and the objects attached below it cast object shadows.
    virtual void SetShadowCaster(Gob* a_pObject) = 0;
    // Drawing order of the objects. The moved object must be in the scene; one that is not is left
    // out. MoveObjectAfter puts the object right after the reference (at the front when the
    // reference is not in the scene); MoveObjectBefore right before it (the object stays where it
    // was when the reference is not in the scene).
    virtual void MoveObjectFirst(Gob* a_pObject) = 0;
    virtual void MoveObjectLast(Gob* a_pObject) = 0;
    virtual void MoveObjectAfter(Gob* a_pObject, Gob* a_pReference) = 0;
    virtual void MoveObjectBefore(Gob* a_pObject, Gob* a_pReference) = 0;
    // Highlights the object in the colour (replacing its colour when it is highlighted already).
    virtual void SetHighlight(Gob* a_pObject, const Vector& a_vColor) = 0;
    // Removes the object's highlight; answers the number of highlighted objects left, 0 when it was
    // not highlighted.
    virtual int RemoveHighlight(Gob* a_pObject) = 0;
    // Lets go of the highlight texture (when set) and takes a handle on the texture of the name.
    virtual void SetHighlightTexture(const char* a_pName) = 0;
    // The object whose own lights the next light sample at the focus leaves out; answers the light
    // sampled in the frame before.
    virtual Vector GetLightAtFocus(Gob* a_pObject) = 0;
    // Process-wide shadow angles in degrees.
    virtual void SetShadowMaxAngle(float a_fDegrees) = 0;
    virtual void SetShadowMinAngle(float a_fDegrees) = 0;
    // Adds one set of lines: link j joins point j to point links[j]; a negative link draws
    // nothing. Links that name no point of the set draw nothing either.
    virtual void AddDebugLines(const List<Vector>& a_points, const List<int>& a_links) = 0;
    virtual void ClearDebugLines() = 0;
    // The wind's direction and strength, and its horizontal and vertical variation in degrees.
    virtual void SetWind(const Vector& a_direction, float a_fVariation1, float a_fVariation2) = 0;
    // Four interchangeable sky objects (each may be null): they become sky objects, the blend
    // returns to 0 and the sky is enabled.
    virtual void SetSkyObjects(Gob* a_pSky0, Gob* a_pSky1, Gob* a_pSky2, Gob* a_pSky3) = 0;
    // Fades towards sky object a_nIndex; at a fraction of 1 or more it becomes the current sky.
    // Nothing when it is the current sky already.
    virtual void SetSkyBlend(float a_fFraction, int32_t a_nIndex) = 0;
    virtual void SetSkyOverlay(Gob* a_pObject) = 0;
    virtual void DisableSky() = 0;
    virtual void EnableSky() = 0;
    // Blend 0 and the sky disabled.
    virtual void ResetSky() = 0;
    virtual void SetWalkmeshOnly(uint8_t a_nFlag) = 0;
    virtual uint8_t IsWalkmeshOnly() = 0;
};

class Scene : public CLumScene {
public:
    // Room for the name, terminator included.
    static constexpr int kNameSize = 64;

    // Creates the scene's light and wind managers and takes the shared normalisation cube map. With a name,
    // the scene takes the first of the name, name1, name2 ... that no scene and no registered
    // object has (compared without regard to case) and publishes its console variables; null or
    // empty leaves it unnamed and unpublished. Enters the scene list.
    explicit Scene(const char* a_pName = nullptr);
    // Takes every object out (the objects live on without a scene), withdraws the console
    // variables, leaves the scene list, deletes its managers and lets go of its textures.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // CLumScene, in its order.
    Gob* FindObject(const char* a_pName) override;
    void SetObjectScale(Gob* a_pObject, float a_fScale) override;
    float GetObjectScale(Gob* a_pObject) override;
    void Render() override;
    // The game client's door fade, once a frame: a door model whose box stands between the current
    // camera and the focus fades towards kDoorFadeFloor, others back towards 1, at kDoorFadeRate
    // per second of frame time. The editor leaves every fade alone. Answers the number of objects.
    virtual int32_t FadeDoors();
    static constexpr float kDoorFadeRate = 3.3333333f;
    static constexpr float kDoorFadeFloor = 0.25f;
    static constexpr float kDoorFadeCeiling = 1.0f;
    static constexpr float kDoorFacingThreshold = 0.1f;
    void UpdateObjects(float a_fElapsed) override;
    int HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest) override;
    void GetFogRange(float& r_fStart, float& r_fEnd) override;
    void SetFogRange(float a_fStart, float a_fEnd) override;
    void FogOff() override { m_nFogEnabled = 0; }
    void FogOn() override { m_nFogEnabled = 1; }
    void SetFogColor(const Vector& a_vColor) override { m_vFogColor = a_vColor; }
    void SetFocus(const Vector& a_vPoint) override { m_vFocus = a_vPoint; }
    bool SetFadeMode(int32_t a_nMode) override;
    bool IsFadeModeAuto() override;
    void EnableAnimation() override { m_nAnimationEnabled = 1; }
    void DisableAnimation() override { m_nAnimationEnabled = 0; }
    void SetLightRestriction(Gob* a_pObject) override;
    void SetShadowCaster(Gob* a_pObject) override;
    void MoveObjectFirst(Gob* a_pObject) override;
    void MoveObjectLast(Gob* a_pObject) override;
    void MoveObjectAfter(Gob* a_pObject, Gob* a_pReference) override;
    void MoveObjectBefore(Gob* a_pObject, Gob* a_pReference) override;
    void SetHighlight(Gob* a_pObject, const Vector& a_vColor) override;
    int RemoveHighlight(Gob* a_pObject) override;
    void SetHighlightTexture(const char* a_pName) override;
    Vector GetLightAtFocus(Gob* a_pObject) override;
    void SetShadowMaxAngle(float a_fDegrees) override;
    void SetShadowMinAngle(float a_fDegrees) override;
    void AddDebugLines(const List<Vector>& a_points, const List<int>& a_links) override;
    void ClearDebugLines() override;
    void SetWind(const Vector& a_direction, float a_fVariation1, float a_fVariation2) override;
    void SetSkyObjects(Gob* a_pSky0, Gob* a_pSky1, Gob* a_pSky2, Gob* a_pSky3) override;
    void SetSkyBlend(float a_fFraction, int32_t a_nIndex) override;
    void SetSkyOverlay(Gob* a_pObject) override;
    void DisableSky() override { m_nSkyDisabled = 1; }
    void EnableSky() override { m_nSkyDisabled = 0; }
    void ResetSky() override;
    void SetWalkmeshOnly(uint8_t a_nFlag) override { m_nWalkmeshOnly = a_nFlag; }
    uint8_t IsWalkmeshOnly() override { return m_nWalkmeshOnly; }

    // Scene's own, in their order.
    virtual void AddParts(Part* a_pPart);
    // Registers every light part of the subtree with the light manager and lists every emitter
    // part once; null is ignored.
    virtual void AddPartSubtree(Part* a_pPart);
    // Walks the subtree and does nothing else.
    virtual void VisitPartSubtree(Part* a_pPart);
    // Takes every light part of the subtree out of the light manager, forgetting its history, and
    // every emitter part out of the emitter list, so that the scene keeps nothing of a part that
    // may die next; null is ignored.
    virtual void RemovePartSubtree(Part* a_pPart);
    // Right after the static geometry: every mesh part of each highlighted object, and of the
    // objects attached to it, glows through three pulsing additive quads cut through its enlarged
    // box, each as strong as it squarely faces the camera. Nothing without a highlighted object, a
    // highlight texture or a rendering camera.
    virtual void DrawHighlights();
    virtual void InsertObject(Gob* a_pObject);
    // Registers the object's part tree (when it has a model) and appends the object, again when it
    // is there already; Gob::SetScene calls it.
    virtual void AddObject(Gob* a_pObject);
    // Takes the object's part tree out (when it has a model) and removes the last occurrence of
    // the object, which must be in the list; Gob::SetScene calls it.
    virtual void RemoveObject(Gob* a_pObject);
    // Near the end of the pass sequence: the flares of the frame's flare lights within their flare
    // radius of the camera, additive quads on a plane in front of the eye that brighten while
    // nothing blocks the light and fade while something does. Nothing without a rendering camera.
    virtual void DrawLensFlares();
    virtual Vector GetWindAt(float a_fX, float a_fY, float a_fZ, float a_fScale) const;
    // Seconds from one gust field to the next.
    virtual void SetWindPeriod(float a_fSeconds);
    // Every object, each lit by the lights near it; nothing culled. Through an orthographic camera
    // objects that cannot share a pixel are grouped by texture, so the picture is list order's.
    virtual void RenderSimple();
    // Hands the scene's fog to GL (black while a light restriction is set) and keeps it as the
    // current fog; with fog off only GL_FOG goes off and every fog value stays as it was. Fog that
    // cannot reach the view (FogReachesView) is handed over with GL_FOG left off.
    virtual void ApplyFog();
    // Whether the scene's fog can change a pixel of this frame, as the last ApplyFog found. Linear
    // fog leaves everything nearer than its start as it is: starting at or beyond the camera's far
    // clip it would cost the rasterizer every fragment and change none, so GL_FOG stays off. Only
    // where the driver measures fog along the view axis (GL_NV_fog_distance's default): a driver
    // measuring the distance to the eye reaches past the far clip in the corners of the view.
    bool FogReachesView() const;
    // Static lighting (scenelighting.cpp, lumarin/scenelighting.h). The full bake, once an area is
    // built: the vertex memory's partition tags cleared, RebuildStaticLighting, and the scene's
    // relight queue emptied.
    virtual void ComputeStaticLighting();
    // Every node of the partition, one pass over the tree each: its meshes and walkmesh baked, its
    // grass built again, its projected shadows and beams deleted. Nothing without partition.
    virtual void RebuildStaticLighting();
    // Queues the partition leaves within the light's radius of its world position (as the light
    // manager last took it), each leaf once; nothing for a dynamic light or without partition.
    virtual void QueueRelight(PartLight* a_pLight);
    // Bakes the tile meshes of the scene's queued leaves in queue order, then, when there were
    // any, builds the grass of every node again; the scene's entries leave the queue.
    virtual void ProcessRelightQueue();
    virtual uint8_t IsAnimationEnabled() { return m_nAnimationEnabled; }
    // The process-wide grass switch; nothing in the editor sets it.
    virtual uint8_t IsGrassEnabled();
    virtual uint8_t HasTriangleBinGrid() { return m_nHasTriangleBinGrid; }
    virtual Gob* GetShadowCaster();
    // Joins the linked points of every debug set with white lines, without depth test, lighting or
    // texturing.
    virtual void DrawDebugLines();
    // The pass sequence of a scene with an area, as far as its passes exist.
    virtual void RenderPartitioned();
    // Empties the process-wide render lists, keeping their storage.
    virtual void ClearRenderLists();
    // Objects last: while dynamic shadows are on they mark their pixels in the stencil buffer with
    // the stencil mask value; every light selectable, then the visible objects.
    virtual void DrawObjectPass();
    // The visible objects in drawing order (SceneObjectDrawsBefore); from the first effect on,
    // alpha testing stays off.
    virtual void DrawVisibleObjects();
    // The particle state, fog off, the visible emitters in drawing order (SortEmittersForDrawing),
    // each advanced by the frame time while the scene animates or its object animates always, and
    // drawn; then the scene's fog and state again.
    virtual void DrawEmitters();
    // The current and next sky and the overlay under a projection reaching 1000 units; nothing
    // while the sky is disabled or no camera renders.
    virtual void DrawSky();
    // Frame preparation of a scene with an area: moves the dynamic things in the partition, walks
    // it against the camera and fills the render lists; nothing without a partition.
    virtual void PrepareFrame();
    // The visitor of the partition's view walk (a_pScene is the scene): the node's objects,
    // emitters, meshes, projections, triggers and grass bins that the remaining planes keep go
    // to the render lists; its tile is visible and grows its reveal.
    static void CollectVisible(BSPNode* a_pNode, List<Plane>* a_pPlanes, void* a_pScene);
    // The fade plane through the object the current camera follows, and the two side planes
    // handed to the camera; the fade planes state is 2 when computed, 1 when not.
    virtual void ComputeFadePlanes();
    // Sends the meshes of one reached node to the lists the fade mode and their tiles choose; a
    // mesh is culled by its world box against the remaining view planes (null: none).
    virtual void DecideMeshFading(const List<PartTriMesh*>& a_meshes, const List<Plane>* a_pPlanes);
    // Opaque static geometry: list A, the grass and list C.
    virtual void DrawStaticPass();
    virtual void DrawStaticMeshes();
    virtual void DrawFadingTileMeshes();
    virtual void DrawPlainTileMeshes();
    virtual void DrawGrass();
    // Triggers that are not volumes, drawn flat without blending, texturing or lighting.
    virtual void DrawTriggers();
    // The volume triggers of pass kind 0 or 1 through the stencil; nothing without stencil bits.
    virtual void DrawTriggerVolumes(int32_t a_nKind);
    int32_t GetFadePlanesState() const { return m_nFadePlanesState; }
    float GetTriggerPhase() const { return m_fTriggerPhase; }
    List<TileData*>& GetVisibleTiles() { return m_visibleTiles; }
    // The camera's position, orientation, near and far distances as the last frame preparation
    // found them.
    const Vector& GetFrameCameraPosition() const { return m_vFrameCameraPosition; }
    const Quaternion& GetFrameCameraOrientation() const { return m_qFrameCameraOrientation; }
    float GetFrameCameraNear() const { return m_fFrameCameraNear; }
    float GetFrameCameraFar() const { return m_fFrameCameraFar; }

    // The area partition (scenepartition.cpp; the per-node record is lumarin/nodedata.h). The tile
    // size becomes a_fTileSize; the area box runs from (-t c, -t c, -30) to ((a + c) t, (b + c) t,
    // 10 h) with h = max(a + 2c, b + 2c) + 1, cut into (a + 2c) x (b + 2c) tile cells behind six
    // enclosing planes, every node with an empty record; a_nMakeBins also makes the triangle-bin
    // grid. A second call while a partition lives, counts below 1, a negative border or a tile
    // size that is not positive change nothing (with a log line).
    virtual void BuildPartition(int32_t a_nColumns, int32_t a_nRows, int32_t a_nBorder, uint8_t a_nMakeBins,
                                float a_fTileSize);
    // Stores the part in the deepest node that holds it, by kind: a light by its world sphere (and
    // registered with the light manager), a walkmesh as its cell's walkmesh, a mesh by its world
    // box, a projection by its box, an emitter by its partition position and radius, anything else
    // in the leaf of its position. With a model the scene takes one reference on it for the part.
    // 0 without partition (nothing is taken), else 1.
    virtual int PlacePart(Part* a_pPart, Model* a_pModel);
    // Takes the part out of the node whose list holds it (a light also out of the light manager,
    // keeping its history); the model reference stays with the part.
    virtual void UnplacePart(Part* a_pPart);
    // By the object's position and its model's radius; nothing without partition or model.
    virtual void PlaceObject(Gob* a_pObject);
    virtual void UnplaceObject(Gob* a_pObject);
    // The tile of the leaf that holds the point; null without partition or tile.
    virtual TileData* TileAt(const Vector& a_vPoint);
    // Columns and rows of tiles; the grid gets ceil(count x tile size / bin size) bins each way,
    // all null until a face arrives.
    virtual void CreateTriangleBinGrid(int32_t a_nColumns, int32_t a_nRows);
    // Sorts the grass-bearing faces of a walkmesh part into the bins by their world centroids
    // (clamped into the grid); anything else, or no grid, adds nothing.
    virtual void AddMeshToTriangleBins(PartTriMesh* a_pMesh);
    // Puts every bin into the partition by its bounding sphere.
    virtual void AddTriangleBinsToPartition();
    // Deletes the node's static parts (each dropping one reference on its node's model) and its
    // record; parts of objects are only forgotten. Used when the scene dies.
    static void EmptyPartitionNode(BSPNode* a_pNode);
    // Area tiles (scenetiles.cpp). Places the tile model at the position, turned by the
    // orientation or, without one, by a_nSteps quarter turns about z (and then merges the meshes
    // that draw alike); its static parts are baked into world space, sorted into the tile's record
    // and the partition, and linked with the four side neighbours. The model's node named its
    // name + "a" (without owner) becomes the answer: an animated object of the scene, owned by the
    // tile. Without partition nothing is built (with a log line) and the answer is null.
    virtual Gob* AddTile(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                         const Quaternion* a_pOrientation);
    // The game client's tiles: AddTile, except that an unowned tile whose model loads always
    // answers its object (the animated node below it when the model has one, else the model's
    // root alone, every other part being static), so that the tile's turns, moves and animations
    // reach its model; null only when the model does not load or there is no partition. The tile
    // owns the object as it owns an animated one.
    Gob* AddStaticModel(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                        const Quaternion* a_pOrientation);
    // The game client's exploration: a hidden tile (and the objects that belong to it) draws as
    // unrevealed, swallowed by its fog; shown again, it is revealed over the next frames that see
    // it. Nothing without a tile at the position.
    void SetTileHidden(const Vector& a_vPosition, int32_t a_bHidden);
    // A main light whose colour differs takes the colour, then its shadow values and radius (12 and
    // 10 for the first, 8 and 5 for the second); one of the same colour keeps everything.
    virtual void SetTileMainLightColors(const Vector& a_vPosition, const Vector& a_vColour1,
                                        const Vector& a_vColour2);
    // Puts each object (null: none) at the tile's source light of its number.
    virtual void SetTileSourceLightObjects(const Vector& a_vPosition, Gob* a_pObject1, Gob* a_pObject2);
    // Points the first handle among the tile's textures that shows the old texture at the new one;
    // 0 when the old texture, the new one or such a handle is missing.
    virtual int ReplaceTileTexture(const Vector& a_vPosition, const char* a_pNewName, const char* a_pOldName);
    // Unlinks the tile from its neighbours, then deletes it with its parts.
    virtual void RemoveTile(const Vector& a_vPosition);
    virtual int32_t CountTileSourceLights(const Vector& a_vPosition);
    virtual int32_t CountTileMainLights(const Vector& a_vPosition);
    // Moves the object to the light part's place and into this scene, keeping it in the holder; the
    // object held before lets go of the place. Nothing when the holder holds the object already.
    virtual void PlaceObjectAtLight(Gob* a_pObject, Gob** r_ppHolder, Part* a_pLightPart);
    // The slot-0 texture handles of the tile's mesh parts in list order, then those of its animated
    // object's tree, parent before children; empty without tile.
    virtual void ListTileTextures(const Vector& a_vPosition, List<CLumTexture*>& r_textures);
    // The leaf of the position gets the tile; every part is placed with a reference on its node's
    // model (an emitter first takes its world placement). Nothing without partition.
    virtual void PlaceTileParts(TileData* a_pTile, const List<Part*>& a_parts, const Vector& a_vPosition);
    // Deletes the tile of the position with its parts (each out of the partition and dropping its
    // model reference), its animated object and its record.
    virtual void DeleteTile(const Vector& a_vPosition);
    BSPNode* GetPartitionRoot() const { return m_pPartitionRoot; }
    // Columns of bins; a null bin has no face.
    const List<List<CLumTriangleBin*>*>& GetTriangleBinGrid() const { return m_triangleBinGrid; }

    // Shadows (sceneshadows.cpp, lumarin/shadow.h). The shadow light lists of the frame: the
    // nearest dynamic shadow light and the shadow lights in range, from the light manager.
    void RefreshShadowLights();
    // One of the two stencil passes; 0 at once when the frame buffer has no stencil bits.
    int DrawShadows(int a_bSecondPass, int a_bClear);
    // Object volumes for the light, or for every shadow light when null.
    void BuildObjectShadows(PartLight* a_pLight);
    // Static mesh volumes of the shadow receivers for the shadow source light.
    void BuildMeshShadows(PartLight* a_pLight);
    void DrawStaticShadows();
    void DrawBeams();
    // Darkens the pixels counted into a shadow for the scene's shadow light: a disc at the focus
    // height for a point light, a screen gradient for a directional one (geometry made when first).
    void DarkenShadowedPixels(int32_t a_nStencilBits, int a_bFirst, int32_t a_nCount);
    void BuildObjectShadowVolume(Gob* a_pObject, PartLight* a_pLight);
    // The projected shadow and beam parts of the static meshes from the static shadow light (a
    // directional one), placed in the partition; nothing without one or while the projected-shadow
    // switch is off.
    void BuildStaticShadows();
    List<PartLight*>& GetNearestShadowLights() { return m_nearestShadowLights; }
    List<PartLight*>& GetShadowLights() { return m_shadowLights; }
    PartLight* GetShadowLight() const { return m_pShadowLight; }

    LightManager* GetLightManager() const { return m_pLightManager; }
    WindManager* GetWindManager() const { return m_pWindManager; }
    const char* GetName() const { return m_aName; }
    const List<Gob*>& GetObjects() const { return m_objects; }
    const List<Gob*>& GetHighlighted() const { return m_highlighted; }
    const List<Vector>& GetHighlightColors() const { return m_highlightColors; }
    const List<PartEmitter*>& GetEmitters() const { return m_emitters; }
    // Counts frames, so that an object is updated at most once per frame of its scene.
    int32_t GetFrameStamp() const { return m_nFrameStamp; }
    void AdvanceFrameStamp() { ++m_nFrameStamp; }
    int32_t GetFogEnabled() const { return m_nFogEnabled; }
    int32_t GetFogMode() const { return m_nFogMode; }
    float GetFogDensity() const { return m_fFogDensity; }
    const Vector& GetFogColor() const { return m_vFogColor; }
    const Vector& GetAmbientColor() const { return m_vAmbient; }
    void SetAmbientColor(const Vector& a_vColor) { m_vAmbient = a_vColor; }
    const Vector& GetFocus() const { return m_vFocus; }
    // Sky state: the object of slot 0 to 3 (null when none or dead), the overlay, the blend, the
    // current and the next slot (-1 none), and 1 while the sky pass is suppressed.
    Gob* GetSkyObject(int32_t a_nIndex) const;
    Gob* GetSkyOverlay() const;
    float GetSkyBlend() const { return m_fSkyBlend; }
    int32_t GetCurrentSky() const { return m_nCurrentSky; }
    int32_t GetNextSky() const { return m_nNextSky; }
    uint8_t IsSkyDisabled() const { return m_nSkyDisabled; }
    // The debug sets, same index in both.
    const List<List<Vector>*>& GetDebugPoints() const { return m_debugPoints; }
    const List<List<int>*>& GetDebugLinks() const { return m_debugLinks; }
    // The object chosen by GetLightAtFocus (null when none or dead), and the sample the rendering
    // stores for the next call.
    Gob* GetLightSampleObject() const;
    void SetLightSample(const Vector& a_vColor);
    CLumTexture* GetCubeMapReference() const { return m_cubeMap.Get(); }
    CLumTexture* GetHighlightTexture() const { return m_highlightTexture.Get(); }
    float GetHighlightPhase() const { return m_fHighlightPhase; }
    RequestHandle GetHighlightBuffer() const { return m_nHighlightBuffer; }

    // Appends to the buffer, from vertex r_nVertices on, the highlight quads of the part's subtree
    // placed at the position and orientation: three quads through the box of every mesh part that
    // is not a skin, enlarged by the scale around its centre, in the colour with an alpha of how
    // squarely each faces the current camera (24-byte records: u, v, colour, position). Quads that
    // would pass the end of the buffer are left out; answers how many were. Nothing without a
    // current camera.
    static int32_t BuildHighlightQuads(Part* a_pPart, const Vector& a_vPosition, const Quaternion& a_orientation,
                                       const Vector& a_vColor, float a_fScale, RequestHandle a_nBuffer,
                                       int32_t& r_nVertices);

    // The hit check's stages. The static parts of one place of the area, tested in world space at
    // scale 1 with the request (null: the scratch record): the meshes only while
    // "hitcheck_static_trimesh_parts" is non-zero, then the walkmesh part (null: none) only while
    // "hitcheck_static_bsp_parts" is. Answers 1 when one was hit; r_vEnd is then the nearest hit.
    // The static parts of one node of the partition against the segment, with the request of the
    // running hit check (none: the scratch record): its triggers, then TestStaticParts with its
    // meshes and walkmesh. A node without record hits nothing.
    static int TestStaticNode(BSPNode* a_pNode, const Vector& a_vStart, Vector& r_vEnd);
    static int TestStaticParts(const List<PartTriMesh*>& a_meshes, Part* a_pWalkmesh, const Vector& a_vStart,
                               Vector& r_vEnd, CHitInfo* a_pRequest);
    // The scene's objects in list order, except effects, characters when the request skips them,
    // objects of colour-shift alpha 0 or less and the excluded ones; each hit shortens r_vEnd, so
    // the answer is the nearest object hit, or null.
    static Gob* TestObjects(Scene* a_pScene, const Vector& a_vStart, Vector& r_vEnd, CHitInfo* a_pRequest);

    // Engine-wide settings the game's area sets at its load and while its time of day runs.
    // The object in the engine-wide slot (null clears it); held safely, so one that dies is gone.
    static void SetGlobalObject(Gob* a_pObject);
    static Gob* GetGlobalObject();
    // The texture emitters draw with when their model names none; empty until set.
    static void SetDefaultParticleTexture(const char* a_pName);
    static const char* GetDefaultParticleTexture();
    // Shadow darkness (0..1), the highlight intensity of the shadow pass, the number of lights
    // that cast shadows, the half-diffuse light colour and the one object whose lights cast the
    // object shadows (null: every object's).
    void SetShadowValues(float a_fOpacity, float a_fHighlight, int32_t a_nLights, const Vector& a_vHalfDiffuse,
                         Gob* a_pCaster);
    static float GetShadowHighlightIntensity();
    static Vector GetHalfDiffuseColor();

private:
    Gob* PlaceTileModel(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                        const Quaternion* a_pOrientation, bool a_bWholeModel);
    // The scene's death: the partition with every record and static part, then the bins.
    void DestroyPartition();
    void DestroyTriangleBinGrid();

    SafePointer<CLumObject> m_sky[4];
    SafePointer<CLumObject> m_skyOverlay;
    float m_fSkyBlend = 0.0f;
    int32_t m_nCurrentSky = -1;
    int32_t m_nNextSky = -1;
    uint8_t m_nSkyDisabled = 1;
    SafePointer<CLumObject> m_shadowCaster;
    List<Gob*> m_highlighted;
    List<Vector> m_highlightColors;
    SafePointer<CLumTexture> m_highlightTexture;
    float m_fHighlightPhase = 0.0f;
    RequestHandle m_nHighlightBuffer = kNoRequest;
    uint8_t m_nAnimationEnabled = 1;
    uint8_t m_nHasTriangleBinGrid = 0;
    // Owned copies.
    List<List<Vector>*> m_debugPoints;
    List<List<int>*> m_debugLinks;
    char m_aName[kNameSize] = {};
    List<Gob*> m_objects;
    // The order RenderSimple draws m_objects in this frame, kept from frame to frame.
    std::vector<int32_t> m_drawOrder;
    int32_t m_nFogEnabled = 0;
    float m_fFogStart = 5.0f;
    float m_fFogEnd = 40.0f;
    // 0 linear, 1 exponential, any other value squared exponential.
    int32_t m_nFogMode = 0;
    float m_fFogDensity = 0.1f;
    Vector m_vFogColor{1.0f, 1.0f, 1.0f};
    LightManager* m_pLightManager;
    WindManager* m_pWindManager;
    Vector m_vAmbient{0.0f, 0.0f, 0.0f};
    List<PartEmitter*> m_emitters;
    SafePointer<CLumTexture> m_cubeMap;
    Vector m_vFocus{0.0f, 0.0f, 0.0f};
    float m_fTriggerPhase = 0.0f;
    int32_t m_nFadePlanesState = 1;
    // Not owned.
    List<TileData*> m_visibleTiles;
    Vector m_vFrameCameraPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_qFrameCameraOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fFrameCameraNear = 0.0f;
    float m_fFrameCameraFar = 0.0f;
    bool m_bFogReachesView = true;
    int32_t m_nFrameStamp = 0;
    uint8_t m_nWalkmeshOnly = 0;
    // Owned, with the records of its nodes and the static parts in them.
    BSPNode* m_pPartitionRoot = nullptr;
    // Owned columns and bins.
    List<List<CLumTriangleBin*>*> m_triangleBinGrid;
    // Refreshed every frame before they are read; not owned.
    List<PartLight*> m_nearestShadowLights;
    List<PartLight*> m_shadowLights;
    PartLight* m_pShadowLight = nullptr;

public:
    // The model of the player's own creature, recorded by the game; held safely. Its first
    // shadow-casting light gives the game's static meshes their live shadow volumes.
    void SetPlayerObject(CLumObject* a_pObject);
    CLumObject* GetPlayerObject();
    SafePointer<CLumObject> m_playerObject;
};

// A new scene of the name (see Scene::Scene); the host deletes it.
Scene* NewScene(const char* a_pName);

// The first live scene, in creation order, whose name equals the text without regard to case.
Scene* FindScene(const char* a_pName);

// The scene that renders or updates now, or null. Not owned.
Scene* GetCurrentScene();
void SetCurrentScene(Scene* a_pScene);

// The object whose lights alone are chosen while it is set; null for none.
Gob* GetLightRestriction();
// A dying object is no longer the restriction.
void ForgetLightRestriction(const Gob* a_pObject);

// The fade mode (1 automatic, 2 or 4) and the shadow angles in degrees (maximum 90 and minimum 0
// at start), shared by every scene.
int32_t GetFadeMode();
float GetShadowMaxAngle();
float GetShadowMinAngle();

// The fog last handed to GL: colour, start and end, for the fog fade of objects and for vertex
// programs.
struct CurrentFog {
    Vector m_vColor{0.0f, 0.0f, 0.0f};
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
};
const CurrentFog& GetCurrentFog();
// Object drawing keeps the fog of a fading object here while it draws it.
void SetCurrentFog(const CurrentFog& a_fog);

// The objects drawn this frame. Not owned: a dying object takes itself out.
List<Gob*>& GetVisibleObjects();
void RemoveFromVisibleObjects(Gob* a_pObject);

// Drawing order of the visible objects: characters (classification 4 or second renderer flag) first,
// then non-effects before effects, non-doors before doors, then the one farther from the camera. A
// strict ordering: objects that tie answer false both ways and keep their list order.
bool SceneObjectDrawsBefore(const Gob* a_pA, const Gob* a_pB);
// The drawing order of a scene without an area where it would keep the objects' list order, as
// indices into a_objects: within each run of consecutive opaque objects that set no current
// colour, the objects that draw only program skins go last and the others by texture, so that the
// skins draw in one stay in program mode and the driver keeps its texture state. False, with
// r_order the list order, when no object may move.
bool GroupSimpleOpaqueDraws(const List<Gob*>& a_objects, std::vector<int32_t>& r_order);

// Drawing order of emitters: the emitters of one object by their node's "renderorder", the
// smaller first; otherwise the one farther from the eye first, by its object's position (its own
// for an emitter without object). Stable: objects at the same distance keep their list order.
void SortEmittersForDrawing(List<PartEmitter*>& r_emitters, const Vector& a_eye);

// Meshes of one frame grouped by the GL name of their diffuse texture, one bucket per name; the
// buckets grow with the names met, so any name has one. Not owned.
class TextureBuckets {
public:
    TextureBuckets() = default;
    ~TextureBuckets();
    TextureBuckets(const TextureBuckets&) = delete;
    TextureBuckets& operator=(const TextureBuckets&) = delete;

    // False for a negative name or when the buckets cannot grow.
    bool Add(int32_t a_nName, PartTriMesh* a_pMesh);
    // The bucket of the name; null for a name that never had one.
    const List<PartTriMesh*>* Find(int32_t a_nName) const;
    // Empties every bucket filled since the last clear; storage stays.
    void Clear();
    int32_t CountBuckets() const { return m_buckets.Num(); }
    // Whether no mesh was added since the last clear.
    bool IsEmpty() const { return m_nHighestFilled < 0; }

private:
    List<List<PartTriMesh*>*> m_buckets;
    int32_t m_nHighestFilled = -1;
};

// The process-wide render lists: opaque static meshes, fading tiles' meshes, the plain tile meshes,
// and the visible emitters.
TextureBuckets& GetStaticMeshBuckets();
TextureBuckets& GetFadingMeshBuckets();
List<PartTriMesh*>& GetPlainTileMeshes();
List<PartEmitter*>& GetVisibleEmitters();

// The rest of the render lists of a scene with an area, all process-wide and not owned: the
// shadow receivers (every mesh of lists A and B but the tilefade 4 ones), the shadows, beams and
// triggers found visible, the visible grass bins, the near grass bins of this and of the last
// frame, and the tiles fading out and in (each tile at most once a frame).
List<PartTriMesh*>& GetShadowReceivers();
List<PartShadow*>& GetVisibleShadows();
List<PartBeam*>& GetVisibleBeams();
List<PartTrigger*>& GetVisibleTriggers();
List<CLumTriangleBin*>& GetVisibleGrassBins();
List<CLumTriangleBin*>& GetNearGrassBins();
List<CLumTriangleBin*>& GetPreviousNearGrassBins();
List<TileData*>& GetFadingOutTiles();
List<TileData*>& GetFadingInTiles();
// A dying emitter or trigger part leaves the emitter and trigger lists at once.
void RemoveFromRenderLists(Part* a_pPart);
// Clears the stencil buffer to the value below its top bit (when it has bits) with every stencil
// bit writable. A buffer that no pass wrote since the scene's last clear is left as it is (the
// clear costs a software rasterizer a pass over the whole depth and stencil buffer); its clear
// value and write mask are set all the same.
void ClearSceneStencil();
// Says that the stencil buffer may hold other values than the clear one: every frame of a scene
// with an area starts so, and every pass that may write stencil values says so when it drew.
void MarkSceneStencilWritten();

// The process-wide grass switch that Scene::IsGrassEnabled answers; the game client's host turns
// it on and off.
void EnableGrass();
void DisableGrass();

// Items the view walk rejected, by kind, since the last frame preparation; for statistics only.
struct CullingCounters {
    int32_t m_nObjects = 0;
    int32_t m_nEmitters = 0;
    int32_t m_nMeshes = 0;
    int32_t m_nShadows = 0;
    int32_t m_nTriggers = 0;
    int32_t m_nBeams = 0;
    int32_t m_nGrassBins = 0;
};
CullingCounters& GetCullingCounters();

// The view-volume tests of the walk. A sphere is out when it lies wholly on the outer side of a
// plane; a box when its corner nearest the inside does. The box tests of one kind (meshes,
// projections, triggers) start at the plane that rejected that kind's last item and keep the
// rejecting plane for the next; the index is the test's own (one per kind, starting at 0).
bool IsSphereOutside(const Vector& a_vCentre, float a_fRadius, const List<Plane>* a_pPlanes);
bool IsBoxOutside(const Vector& a_vMin, const Vector& a_vMax, const List<Plane>* a_pPlanes, int32_t& r_nStartPlane);
// The plane indices of the mesh, projection and trigger tests.
int32_t& MeshCullingStart();
int32_t& ProjectionCullingStart();
int32_t& TriggerCullingStart();

// Geometry fading. A box is beyond the plane when all four corners of its horizontal rectangle
// are strictly beyond it (the heights do not count).
bool IsBoxBeyondPlaneXY(const Vector& a_vMin, const Vector& a_vMax, const Plane& a_plane);
// Decides once a frame whether the mesh's tile fades (TileData::kFadeFading) or not
// (kFadeNotFading), and lists the tile among the tiles fading out or in.
int32_t ClassifyTileFade(PartTriMesh* a_pMesh);
// List A (bucket of the material's GL name) and the shadow receivers; a danglymesh moves its
// vertices first.
void AddToListA(PartTriMesh* a_pMesh);
void AddToListC(PartTriMesh* a_pMesh);
// The fade timers of the listed tiles, moving their pending alpha after the delay.
void AdvanceFadingInTiles();
void AdvanceFadingOutTiles();
// A tile below full alpha swaps in its own caps and those of its neighbours.
void CollectFadingTileMeshes(TileData* a_pTile);

// The four vertices every lens flare quad is drawn from are one process-wide request, made on first
// use; this releases it (the next flare makes it again).
void ReleaseLensFlareVertices();
