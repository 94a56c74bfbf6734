/*
 * Keeps the list of live scenes and, for each scene, its objects, lights, emitters, wind, sky,
 * fog, highlights and debug lines. An object enters through AddObject, which places it and walks
 * its part tree so that lights and emitters are registered too; RemoveObject walks the same tree
 * to undo this. UpdateObjects runs the objects with the scene set as current, while RenderSimple
 * works out a draw order and then draws each object with lights chosen for its position. The
 * current scene, light restriction, fade mode, shadow angles, grass switch, fog record and light
 * sample are file-wide, so a change made through one scene holds for the others. A named scene
 * gives the console the addresses of its own settings, which must be withdrawn before the scene is
 * freed.
 */
#include "lumarin/scene.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/drawgrouping.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/part.h"
#include "lumarin/scenelighting.h"
#include "lumarin/skinning.h"
#include "lumarin/texturebudget.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "lumarin/windmanager.h"
#include "platform/gldispatch.h"
#include "tavbase/tavreslog.h"

namespace scene_cpp {

Scene* s_pCurrentScene = nullptr;
Gob* s_pLightRestriction = nullptr;
uint8_t s_nGrassEnabled = 0;
int32_t s_nFadeMode = 1;
float s_fShadowMaxAngle = 90.0f;
float s_fShadowMinAngle = 0.0f;
CurrentFog s_currentFog;
Vector s_vLightSample{0.0f, 0.0f, 0.0f};

// The order a scene without an area draws its objects in. Through an orthographic camera without
// multisampling, objects that cannot share a pixel are grouped by texture; the objects up to the
// first text keep their place, because a text leaves the current colour white and the objects
// after it are lit with it (their emission follows the colour).
void SimpleDrawOrder(const List<Gob*>& a_objects, std::vector<int32_t>& r_order)
{
    // Static so that its storage is reused from call to call; it is cleared before it is filled,
    // and the function must not be entered again while it runs.
    static std::vector<DrawArea> s_areas;
    r_order.clear();
    Camera* l_pCamera = GetCurrentCamera();
    // Starts at 1 so that without a query the plain grouping below is taken: no camera, a field of
    // view above zero, or at most two objects. Getting past that branch therefore also proves that
    // the camera pointer is not null.
    GLint l_nSampleBuffers = 1;
    if (l_pCamera != nullptr && l_pCamera->GetFieldOfView() <= 0.0f && a_objects.Num() > 2) {
        qdv::gl::GL().glGetIntegerv(GL_SAMPLE_BUFFERS, &l_nSampleBuffers);
    }
    if (l_nSampleBuffers != 0) {
        GroupSimpleOpaqueDraws(a_objects, r_order);
        return;
    }
    int32_t l_aViewport[4];
    l_pCamera->GetViewportInUse(l_aViewport);
    OrthographicView l_view;
    l_view.m_vPosition = l_pCamera->GetPosition();
    l_view.m_qOrientation = l_pCamera->GetOrientation();
    // Viewport height over the world height the camera shows: 600 pixels over 300 units gives 2
    // pixels per unit.
    l_view.m_fPixelsPerUnit = static_cast<float>(l_aViewport[3]) / l_pCamera->GetOrthographicHeight();
    s_areas.clear();
    size_t l_nFixed = 0;
    for (int32_t i = 0; i < a_objects.Num(); ++i) {
        // Holds a count, not an index, and 0 means no text has been met yet. If the first text is
        // at index 3, the value becomes 4 and objects 0 to 3 stay put; later texts no longer
        // change it.
        if (l_nFixed == 0 && a_objects[i]->AsStringGob() != nullptr) {
            l_nFixed = static_cast<size_t>(i) + 1;
        }
        s_areas.push_back(ObjectDrawArea(*a_objects[i], l_view));
    }
    OrderDrawsByTexture(s_areas, l_nFixed, r_order);
}

// Every live scene, in creation order.
List<Scene*>& SceneList()
{
    // A static inside the function is constructed on first use, so a scene created during program
    // start-up still finds a ready list.
    static List<Scene*> s_scenes;
    return s_scenes;
}

// One list for all scenes, holding plain pointers. An object about to be deleted has to be taken
// out with RemoveFromVisibleObjects, or its entry dangles.
List<Gob*>& VisibleObjects()
{
    static List<Gob*> s_visible;
    return s_visible;
}

// The object whose lights the light sample at the focus leaves out; shared, as the sample is.
SafePointer<CLumObject>& LightSampleObject()
{
    static SafePointer<CLumObject> s_object;
    return s_object;
}

// The console's degrees-to-radians factor.
constexpr float kRadiansPerDegree = 0.017453292f;

// Scenes and objects are checked together, so a new scene's name clashes with neither.
bool NameTaken(const char* a_pName) { return FindScene(a_pName) != nullptr || Gob::FindByName(a_pName) != nullptr; }

// Room for a name, a dot and the longest setting: a long scene name makes a name the console
// refuses (with a log line), never one that runs past its buffer.
constexpr int kVariableNameSize = Scene::kNameSize + 16;

// Registers a setting under "scene.setting", for example "arena.fogstart". The entry is built on
// the address of the scene's own member, which is why the scene destructor removes everything
// under its prefix.
template <class T>
void PublishVariable(const char* a_pScene, const char* a_pSetting, T* a_pValue)
{
    char l_aName[kVariableNameSize];
    std::snprintf(l_aName, sizeof(l_aName), "%s.%s", a_pScene, a_pSetting);
    ConsoleFunc* l_pEntry = new ConsoleFunc(l_aName, a_pValue);
    // A refused entry is in no table, so no prefix removal would ever reach it.
    if (!l_pEntry->IsRegistered()) {
        delete l_pEntry;
    }
}

// Frees the lists the scene owns, then empties both outer lists so that no freed pointer remains
// and a second call does nothing. The destructor and ClearDebugLines both come here.
void DeleteDebugSets(List<List<Vector>*>& r_points, List<List<int>*>& r_links)
{
    for (int32_t i = 0; i < r_points.Num(); ++i) {
        delete r_points[i];
    }
    for (int32_t i = 0; i < r_links.Num(); ++i) {
        delete r_links[i];
    }
    r_points.SetCount(0);
    r_links.SetCount(0);
}

// Whether fog of the mode and range can change a point the camera draws, a_fFar its far clip (0:
// no camera).
bool FogCanReach(int32_t a_nMode, float a_fStart, float a_fEnd, float a_fFar)
{
    // Exponential fog touches every distance; linear fog ending before it starts fogs everything.
    if (a_nMode != 0 || !(a_fEnd > a_fStart) || !(a_fFar > 0.0f) || a_fStart < a_fFar) {
        return true;
    }
    // Linear fog that starts at or past the far clip is ruled out only where this extension is
    // listed. OpenGL lets an implementation measure fog by true distance from the eye, and towards
    // the screen's corners that exceeds the depth the far clip limits; with the extension the
    // measure is a setting that defaults to depth. Start 500, end 800 and far 600 answer true
    // before this point, while far 400 gets here. An unreadable extension list counts as fog that
    // can reach, so fog is kept when in doubt.
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const GLubyte* l_pList = r_gl.glGetString != nullptr ? r_gl.glGetString(GL_EXTENSIONS) : nullptr;
    return l_pList == nullptr || !HasExtensionName("GL_NV_fog_distance", reinterpret_cast<const char*>(l_pList));
}

}  // namespace scene_cpp

Scene* NewScene(const char* a_pName) { return new Scene(a_pName); }

// The scene joins the scene list last, so its search for a free name cannot find itself. If the
// list cannot grow the scene still works, but FindScene will not return it.
Scene::Scene(const char* a_pName) : m_pLightManager(new LightManager()), m_pWindManager(new WindManager())
{
    m_cubeMap.Assign(GetNormalisationCubeMap());
    if (a_pName != nullptr && a_pName[0] != '\0') {
        // The number always fits: a cut one would name a scene that exists and never end the search.
        std::snprintf(m_aName, sizeof(m_aName), "%s", a_pName);
        for (unsigned l_nNumber = 1; scene_cpp::NameTaken(m_aName); ++l_nNumber) {
            char l_aDigits[16];
            const int l_nDigits = std::snprintf(l_aDigits, sizeof(l_aDigits), "%u", l_nNumber);
            // Each try starts again from the given name, so "arena" is followed by "arena1" and
            // then "arena2", not "arena12". The precision cuts the base and leaves the digits
            // whole: with two digits the base keeps at most kNameSize - 3 characters, and the last
            // byte is for the terminator.
            std::snprintf(m_aName, sizeof(m_aName), "%.*s%s", kNameSize - 1 - l_nDigits, a_pName, l_aDigits);
        }
    }
    // The settings are published only once the number is settled, because the final name is the
    // prefix the destructor removes them by.
    if (m_aName[0] != '\0') {
        scene_cpp::PublishVariable(m_aName, "ambient", &m_vAmbient);
        scene_cpp::PublishVariable(m_aName, "fog", &m_nFogEnabled);
        scene_cpp::PublishVariable(m_aName, "fogcolor", &m_vFogColor);
        scene_cpp::PublishVariable(m_aName, "fogstart", &m_fFogStart);
        scene_cpp::PublishVariable(m_aName, "fogend", &m_fFogEnd);
        scene_cpp::PublishVariable(m_aName, "fogmode", &m_nFogMode);
        scene_cpp::PublishVariable(m_aName, "fogdensity", &m_fFogDensity);
        scene_cpp::PublishVariable(m_aName, "focus", &m_vFocus);
    }
    if (scene_cpp::SceneList().Add(this) < 0) {
        TavResLog("Scene %s: the scene list cannot grow", m_aName);
    }
}

Scene::~Scene()
{
    // Objects outlive their scene: each leaves it, which shortens the list by one.
    while (m_objects.Num() > 0) {
        const int32_t l_nCount = m_objects.Num();
        m_objects[l_nCount - 1]->SetScene(nullptr);
        // If SetScene did not shorten the list, the entry is dropped here; otherwise the loop
        // would never end.
        if (m_objects.Num() == l_nCount) {
            m_objects.RemoveAt(l_nCount - 1);
        }
    }
    // An unnamed scene published nothing, and its prefix "." would reach entries of others.
    if (m_aName[0] != '\0') {
        char l_aPrefix[kNameSize + 1];
        std::snprintf(l_aPrefix, sizeof(l_aPrefix), "%s.", m_aName);
        RemoveConsoleFuncs(l_aPrefix);
    }
    List<Scene*>& r_scenes = scene_cpp::SceneList();
    for (int32_t i = r_scenes.Num() - 1; i >= 0; --i) {
        if (r_scenes[i] == this) {
            r_scenes.RemoveAt(i);
            break;
        }
    }
    // The light manager may go only after the objects have left, because RemoveObject takes their
    // lights out of it.
    delete m_pLightManager;
    m_pLightManager = nullptr;
    DestroyPartition();
    delete m_pWindManager;
    m_pWindManager = nullptr;
    // The grass range lists of the last frame name this scene's bins, which die with the grid.
    const bool l_bHadGrid = m_nHasTriangleBinGrid != 0;
    DestroyTriangleBinGrid();
    // The pointer is fetched before the holder is cleared, since the holder cannot supply it
    // afterwards, and the release comes last so that the scene no longer refers to the texture by
    // then.
    CLumTexture* l_pCubeMap = m_cubeMap.Get();
    m_cubeMap.Assign(nullptr);
    CLumTexture::Release(l_pCubeMap);
    CLumTexture* l_pHighlightTexture = m_highlightTexture.Get();
    m_highlightTexture.Assign(nullptr);
    CLumTexture::Release(l_pHighlightTexture);
    if (l_bHadGrid) {
        GetNearGrassBins().SetEmpty();
        GetPreviousNearGrassBins().SetEmpty();
        GetVisibleGrassBins().SetEmpty();
    }
    if (m_nHighlightBuffer != kNoRequest) {
        RequestPoolFreeChecked(m_nHighlightBuffer);
        m_nHighlightBuffer = kNoRequest;
    }
    ClearRelightQueue(this);
    scene_cpp::DeleteDebugSets(m_debugPoints, m_debugLinks);
    // Without this, GetCurrentScene would go on handing out a deleted scene.
    if (scene_cpp::s_pCurrentScene == this) {
        scene_cpp::s_pCurrentScene = nullptr;
    }
}

// Ignores case and returns the first match in list order, so among objects of the same name the
// Move functions can change which one is found. A null name finds nothing.
Gob* Scene::FindObject(const char* a_pName)
{
    for (int32_t i = 0; a_pName != nullptr && i < m_objects.Num(); ++i) {
        if (strcasecmp(m_objects[i]->m_aName, a_pName) == 0) {
            return m_objects[i];
        }
    }
    return nullptr;
}

void Scene::SetObjectScale(Gob* a_pObject, float a_fScale) { a_pObject->SetScale(a_fScale, 1); }

float Scene::GetObjectScale(Gob* a_pObject) { return a_pObject->GetScale(); }

// Walks from the end, so objects appended during the pass wait for the next one. The index is
// checked again each time because the list can shrink: if object 7 of 10 removes five objects,
// indices 6 and 5 are skipped and the walk resumes at 4. Afterwards the current scene is null, not
// whatever it was before the call.
void Scene::UpdateObjects(float a_fElapsed)
{
    SetCurrentScene(this);
    for (int32_t i = m_objects.Num() - 1; i >= 0; --i) {
        // An update may take objects out of the scene, this one or others.
        if (i < m_objects.Num()) {
            m_objects[i]->Update(a_fElapsed);
        }
    }
    SetCurrentScene(nullptr);
}

void Scene::GetFogRange(float& r_fStart, float& r_fEnd)
{
    r_fStart = m_fFogStart;
    r_fEnd = m_fFogEnd;
}

void Scene::SetFogRange(float a_fStart, float a_fEnd)
{
    m_fFogStart = a_fStart;
    m_fFogEnd = a_fEnd;
}

// Accepts 1, 2 and 4 and leaves the mode alone for other values. 1 is the starting mode and the
// one IsFadeModeAuto reports.
bool Scene::SetFadeMode(int32_t a_nMode)
{
    if (a_nMode != 1 && a_nMode != 2 && a_nMode != 4) {
        return false;
    }
    scene_cpp::s_nFadeMode = a_nMode;
    return true;
}

bool Scene::IsFadeModeAuto() { return scene_cpp::s_nFadeMode == 1; }

// Kept as a plain pointer, unlike the shadow caster, so nothing clears it when the object dies;
// ForgetLightRestriction has to be called for that.
void Scene::SetLightRestriction(Gob* a_pObject) { scene_cpp::s_pLightRestriction = a_pObject; }

void Scene::SetShadowCaster(Gob* a_pObject) { m_shadowCaster.Assign(a_pObject); }

void Scene::SetPlayerObject(CLumObject* a_pObject) { m_playerObject.Assign(a_pObject); }

CLumObject* Scene::GetPlayerObject() { return m_playerObject.Get(); }

// List order matters: drawing order is worked out from it and FindObject searches along it. An
// object that is not in this scene is ignored, so moving never adds one.
void Scene::MoveObjectFirst(Gob* a_pObject)
{
    const int32_t l_nAt = m_objects.IndexOf(a_pObject);
    if (l_nAt >= 0) {
        m_objects.RemoveAt(l_nAt);
        m_objects.Insert(a_pObject, 0);
    }
}

void Scene::MoveObjectLast(Gob* a_pObject)
{
    const int32_t l_nAt = m_objects.IndexOf(a_pObject);
    if (l_nAt >= 0) {
        m_objects.RemoveAt(l_nAt);
        m_objects.Add(a_pObject);
    }
}

void Scene::MoveObjectAfter(Gob* a_pObject, Gob* a_pReference)
{
    const int32_t l_nAt = m_objects.IndexOf(a_pObject);
    if (l_nAt < 0 || a_pObject == a_pReference) {
        return;
    }
    // The reference is looked up once the object is out, so that an object standing before it
    // lands right after it and not one place further.
    m_objects.RemoveAt(l_nAt);
    // With A B C D, moving A after C first leaves B C D; C is then at 1, and inserting at 2 gives
    // B C A D.
    m_objects.Insert(a_pObject, m_objects.IndexOf(a_pReference) + 1);
}

void Scene::MoveObjectBefore(Gob* a_pObject, Gob* a_pReference)
{
    const int32_t l_nAt = m_objects.IndexOf(a_pObject);
    if (l_nAt < 0) {
        return;
    }
    m_objects.RemoveAt(l_nAt);
    const int32_t l_nReference = m_objects.IndexOf(a_pReference);
    // With A B C D, moving D before B leaves A B C and inserts at 1, giving A D B C. When the
    // reference is missing, or is the object itself and so already taken out, the object returns
    // to its old place.
    m_objects.Insert(a_pObject, l_nReference >= 0 ? l_nReference : l_nAt);
}

// The two lists run in parallel: the colour at an index belongs to the object at the same index.
// Highlighting an object again only changes its colour.
void Scene::SetHighlight(Gob* a_pObject, const Vector& a_vColor)
{
    const int32_t l_nAt = m_highlighted.IndexOf(a_pObject);
    if (l_nAt >= 0) {
        m_highlightColors[l_nAt] = a_vColor;
        return;
    }
    // If the colour cannot be stored, the object just added is taken back so that the lists stay
    // equally long.
    if (m_highlighted.Add(a_pObject) >= 0 && m_highlightColors.Add(a_vColor) < 0) {
        m_highlighted.RemoveAt(m_highlighted.Num() - 1);
    }
}

// Returns how many highlights remain. 0 can mean either that the last one went or that this object
// had none.
int Scene::RemoveHighlight(Gob* a_pObject)
{
    const int32_t l_nAt = m_highlighted.IndexOf(a_pObject);
    if (l_nAt < 0) {
        return 0;
    }
    m_highlighted.RemoveAt(l_nAt);
    m_highlightColors.RemoveAt(l_nAt);
    return m_highlighted.Num();
}

// Names the object for the next sample but returns the one already stored, so a change of object
// shows only after SetLightSample has been called again.
Vector Scene::GetLightAtFocus(Gob* a_pObject)
{
    scene_cpp::LightSampleObject().Assign(a_pObject);
    return scene_cpp::s_vLightSample;
}

void Scene::SetShadowMaxAngle(float a_fDegrees) { scene_cpp::s_fShadowMaxAngle = a_fDegrees; }

void Scene::SetShadowMinAngle(float a_fDegrees) { scene_cpp::s_fShadowMinAngle = a_fDegrees; }

// Stores its own copies, so the caller's lists may go away. Points and links must enter as a pair,
// since DrawDebugLines reads both outer lists by the same index.
void Scene::AddDebugLines(const List<Vector>& a_points, const List<int>& a_links)
{
    List<Vector>* l_pPoints = new List<Vector>(a_points);
    List<int>* l_pLinks = new List<int>(a_links);
    // A copy with fewer entries than its source means its memory could not be had; the set is then
    // dropped whole, not drawn in part.
    if (l_pPoints->Num() != a_points.Num() || l_pLinks->Num() != a_links.Num() || m_debugPoints.Add(l_pPoints) < 0) {
        delete l_pPoints;
        delete l_pLinks;
        return;
    }
    if (m_debugLinks.Add(l_pLinks) < 0) {
        m_debugPoints.RemoveAt(m_debugPoints.Num() - 1);
        delete l_pPoints;
        delete l_pLinks;
        return;
    }
    // In an area the lines lie at the base height of the tile under their centroid (none there:
    // they keep their own heights).
    if (m_pPartitionRoot != nullptr && l_pPoints->Num() > 0) {
        // The centroid only picks the tile; every point then takes that tile's height. Points
        // (0,0,5), (4,0,7) and (2,6,0) average to (2,2,4), so the tile under x 2, y 2 decides.
        Vector l_vCentroid{0.0f, 0.0f, 0.0f};
        for (int32_t i = 0; i < l_pPoints->Num(); ++i) {
            l_vCentroid += (*l_pPoints)[i];
        }
        l_vCentroid *= 1.0f / static_cast<float>(l_pPoints->Num());
        if (const TileData* l_pTile = TileAt(l_vCentroid)) {
            for (int32_t i = 0; i < l_pPoints->Num(); ++i) {
                (*l_pPoints)[i].z = l_pTile->m_position.z;
            }
        }
    }
}

void Scene::ClearDebugLines() { scene_cpp::DeleteDebugSets(m_debugPoints, m_debugLinks); }

// The two variations are given in degrees and passed on in radians, so 90 becomes about 1.57.
void Scene::SetWind(const Vector& a_direction, float a_fVariation1, float a_fVariation2)
{
    m_pWindManager->SetWind(a_direction.x, a_direction.y, a_direction.z);
    m_pWindManager->SetVariation(a_fVariation1 * scene_cpp::kRadiansPerDegree,
                                 a_fVariation2 * scene_cpp::kRadiansPerDegree);
}

// A null argument empties its slot. Any blend in progress is dropped and the effect of ResetSky is
// undone, but the current sky index stays as it was.
void Scene::SetSkyObjects(Gob* a_pSky0, Gob* a_pSky1, Gob* a_pSky2, Gob* a_pSky3)
{
    Gob* const l_apSky[4] = {a_pSky0, a_pSky1, a_pSky2, a_pSky3};
    for (int i = 0; i < 4; ++i) {
        m_sky[i].Assign(l_apSky[i]);
        if (l_apSky[i] != nullptr) {
            l_apSky[i]->m_nSky = 1;
        }
    }
    m_fSkyBlend = 0.0f;
    m_nSkyDisabled = 0;
}

// Moves towards the sky at the index, with the fraction saying how far. From sky 0, a call with
// 0.4 and index 2 makes 2 the next sky at blend 0.4; a later call with 1.0 makes 2 current and
// returns the blend to 0. Negative fractions count as 0, and calls naming the current sky change
// nothing, not even a blend under way.
void Scene::SetSkyBlend(float a_fFraction, int32_t a_nIndex)
{
    if (a_nIndex == m_nCurrentSky) {
        return;
    }
    m_fSkyBlend = a_fFraction < 0.0f ? 0.0f : a_fFraction;
    if (m_fSkyBlend >= 1.0f) {
        m_nCurrentSky = a_nIndex;
        m_fSkyBlend = 0.0f;
    } else {
        m_nNextSky = a_nIndex;
    }
}

void Scene::SetSkyOverlay(Gob* a_pObject)
{
    m_skyOverlay.Assign(a_pObject);
    if (a_pObject != nullptr) {
        a_pObject->m_nSkyOverlay = 1;
    }
}

// The sky objects stay assigned; only the disabled flag is raised, and SetSkyObjects lowers it
// again.
void Scene::ResetSky()
{
    m_fSkyBlend = 0.0f;
    m_nSkyDisabled = 1;
}

void Scene::AddParts(Part* a_pPart) { AddPartSubtree(a_pPart); }

// Handles the part itself and then its children, to any depth. Lights go to the light manager and
// emitters to the scene's own list, and both kinds are also placed in the scene.
void Scene::AddPartSubtree(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        m_pLightManager->AddLight(l_pLight);
        PlacePart(l_pLight, nullptr);
    }
    if (PartEmitter* l_pEmitter = a_pPart->AsEmitter()) {
        if (m_emitters.AddUnique(l_pEmitter) < 0) {
            TavResLog("Scene %s: the emitter list cannot grow", m_aName);
        }
        Quaternion l_qWorld;
        // The world position is written straight into the emitter before PlacePart runs, so that
        // placing can use an up-to-date one. The rotation comes with the call and is not needed.
        l_pEmitter->GetWorldTransform(l_pEmitter->m_partitionPosition, l_qWorld);
        PlacePart(l_pEmitter, nullptr);
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        AddPartSubtree(a_pPart->GetChildren()[i]);
    }
}

void Scene::VisitPartSubtree(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return;
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        VisitPartSubtree(a_pPart->GetChildren()[i]);
    }
}

// Undoes AddPartSubtree, with each part unplaced before it leaves its list. The tree has to be
// intact: a child unhooked earlier is not reached here and stays registered.
void Scene::RemovePartSubtree(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        UnplacePart(l_pLight);
        m_pLightManager->RemoveLight(l_pLight, 1);
    }
    if (PartEmitter* l_pEmitter = a_pPart->AsEmitter()) {
        UnplacePart(l_pEmitter);
        const int32_t l_nAt = m_emitters.IndexOf(l_pEmitter);
        if (l_nAt >= 0) {
            m_emitters.RemoveAt(l_nAt);
        }
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        RemovePartSubtree(a_pPart->GetChildren()[i]);
    }
}

void Scene::InsertObject(Gob* a_pObject) { AddObject(a_pObject); }

// An object without a model is only listed, so a model it gains later is not placed by this call.
// Duplicates are not checked for: an object added twice stands in the list twice.
void Scene::AddObject(Gob* a_pObject)
{
    if (a_pObject->GetModel() != nullptr) {
        PlaceObject(a_pObject);
        AddParts(a_pObject->m_pRoot);
    }
    if (m_objects.Add(a_pObject) < 0) {
        TavResLog("Scene %s: the object list cannot grow", m_aName);
    }
}

// Decides by the model the object has now, so the model must still be there if it was there on
// adding; otherwise the placement and the registered lights and emitters are left behind.
void Scene::RemoveObject(Gob* a_pObject)
{
    if (a_pObject->GetModel() != nullptr) {
        UnplaceObject(a_pObject);
        RemovePartSubtree(a_pObject->m_pRoot);
    }
    m_objects.Remove(a_pObject);
}

Vector Scene::GetWindAt(float a_fX, float a_fY, float a_fZ, float a_fScale) const
{
    return m_pWindManager->GetWindAt(a_fX, a_fY, a_fZ, a_fScale);
}

void Scene::SetWindPeriod(float a_fSeconds) { m_pWindManager->SetGustPeriod(a_fSeconds); }

void Scene::RenderSimple()
{
    m_pLightManager->SelectAllLights();
    qdv::gl::GL().glDisable(GL_ALPHA_TEST);
    InvalidateVertexPrograms();
    // The order is a list of indices into m_objects fixed before the first draw, which is why each
    // index is checked again in the loop.
    scene_cpp::SimpleDrawOrder(m_objects, m_drawOrder);
    // Program skins that follow one another stay in program mode from the first to the last.
    ProgramSkinRun l_skins;
    for (const int32_t l_nIndex : m_drawOrder) {
        // An object's drawing may take objects out of the scene.
        if (l_nIndex >= m_objects.Num()) {
            continue;
        }
        Gob* l_pObject = m_objects[l_nIndex];
        l_skins.Follow(DrawsOnlyProgramSkins(l_pObject));
        m_pLightManager->EnableLightsNear(l_pObject->GetPosition(), 2.0f, 0);
        l_pObject->Render(0);
    }
}

// Reads the settings afresh on each call, so a value changed from the console takes effect at the
// next one. With fog disabled it returns early, and the record behind GetCurrentFog keeps the
// values of the last enabled call.
void Scene::ApplyFog()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (m_nFogEnabled == 0) {
        r_gl.glDisable(GL_FOG);
        return;
    }
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    if (Camera* l_pCamera = GetCurrentCamera()) {
        l_pCamera->GetNearFar(l_fNear, l_fFar);
    }
    // Without a camera the far distance is still 0, which FogCanReach treats as unknown and
    // answers with true.
    m_bFogReachesView = scene_cpp::FogCanReach(m_nFogMode, m_fFogStart, m_fFogEnd, l_fFar);
    if (m_bFogReachesView) {
        r_gl.glEnable(GL_FOG);
    }
    else {
        r_gl.glDisable(GL_FOG);
    }
    // The fog values are set even when GL_FOG was just switched off, so GL and the record below
    // agree with the scene either way. Mode 0 uses start and end; the exponential modes use the
    // density.
    const GLint l_nMode = m_nFogMode == 0 ? GL_LINEAR : (m_nFogMode == 1 ? GL_EXP : GL_EXP2);
    r_gl.glFogi(GL_FOG_MODE, l_nMode);
    // While a light restriction is in force, fog fades to black instead of the scene's fog colour.
    const Vector l_vColor = GetLightRestriction() != nullptr ? Vector{0.0f, 0.0f, 0.0f} : m_vFogColor;
    const GLfloat l_aColor[4] = {l_vColor.x, l_vColor.y, l_vColor.z, 1.0f};
    r_gl.glFogfv(GL_FOG_COLOR, l_aColor);
    r_gl.glFogf(GL_FOG_START, m_fFogStart);
    r_gl.glFogf(GL_FOG_END, m_fFogEnd);
    r_gl.glFogf(GL_FOG_DENSITY, m_fFogDensity);
    scene_cpp::s_currentFog.m_vColor = l_vColor;
    scene_cpp::s_currentFog.m_fStart = m_fFogStart;
    scene_cpp::s_currentFog.m_fEnd = m_fFogEnd;
}

// Both tests are needed: ApplyFog does not refresh m_bFogReachesView while fog is off, so the flag
// alone may be out of date.
bool Scene::FogReachesView() const { return m_nFogEnabled != 0 && m_bFogReachesView; }

uint8_t Scene::IsGrassEnabled() { return scene_cpp::s_nGrassEnabled; }

void EnableGrass() { scene_cpp::s_nGrassEnabled = 1; }

void DisableGrass() { scene_cpp::s_nGrassEnabled = 0; }

Gob* Scene::GetShadowCaster() { return GobOf(m_shadowCaster.Get()); }

void Scene::DrawDebugLines()
{
    if (m_debugPoints.Num() == 0) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Without the depth test the lines show through whatever was drawn before them.
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glColor3f(1.0f, 1.0f, 1.0f);
    for (int32_t l_nSet = 0; l_nSet < m_debugPoints.Num(); ++l_nSet) {
        const List<Vector>& r_points = *m_debugPoints[l_nSet];
        const List<int>& r_links = *m_debugLinks[l_nSet];
        // The link at j is the index of the point that point j is joined to. Links 1, 2, -1 over
        // three points draw 0 to 1 and 1 to 2; the -1 draws nothing, nor does an index past the
        // end.
        for (int32_t j = 0; j < r_links.Num() && j < r_points.Num(); ++j) {
            const int l_nTo = r_links[j];
            if (l_nTo < 0 || l_nTo >= r_points.Num()) {
                continue;
            }
            r_gl.glBegin(GL_LINE_STRIP);
            r_gl.glVertex3f(r_points[j].x, r_points[j].y, r_points[j].z);
            r_gl.glVertex3f(r_points[l_nTo].x, r_points[l_nTo].y, r_points[l_nTo].z);
            r_gl.glEnd();
        }
    }
    // These states are switched on, not put back to what they were, so a caller that had one of
    // them off finds it on afterwards. The current colour stays white. With no debug sets the
    // early return leaves all of this alone.
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glEnable(GL_DEPTH_TEST);
}

Gob* Scene::GetSkyObject(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < 4 ? GobOf(m_sky[a_nIndex].Get()) : nullptr;
}

Gob* Scene::GetSkyOverlay() const { return GobOf(m_skyOverlay.Get()); }

Gob* Scene::GetLightSampleObject() const { return GobOf(scene_cpp::LightSampleObject().Get()); }

void Scene::SetLightSample(const Vector& a_vColor) { scene_cpp::s_vLightSample = a_vColor; }

Scene* GetCurrentScene() { return scene_cpp::s_pCurrentScene; }

void SetCurrentScene(Scene* a_pScene) { scene_cpp::s_pCurrentScene = a_pScene; }

Gob* GetLightRestriction() { return scene_cpp::s_pLightRestriction; }

// Clears the restriction only if it is this very object, so the end of another object does not
// lift it.
void ForgetLightRestriction(const Gob* a_pObject)
{
    if (a_pObject != nullptr && scene_cpp::s_pLightRestriction == a_pObject) {
        scene_cpp::s_pLightRestriction = nullptr;
    }
}

int32_t GetFadeMode() { return scene_cpp::s_nFadeMode; }

float GetShadowMaxAngle() { return scene_cpp::s_fShadowMaxAngle; }

float GetShadowMinAngle() { return scene_cpp::s_fShadowMinAngle; }

const CurrentFog& GetCurrentFog() { return scene_cpp::s_currentFog; }
// Replaces the record only; GL's fog state is untouched, and the next ApplyFog with fog enabled
// overwrites it.
void SetCurrentFog(const CurrentFog& a_fog) { scene_cpp::s_currentFog = a_fog; }

// Ignores case and returns the earliest match. The constructor's name search relies on this, so
// with a scene "Arena" alive a new "arena" gets a number.
Scene* FindScene(const char* a_pName)
{
    const List<Scene*>& r_scenes = scene_cpp::SceneList();
    for (int32_t i = 0; a_pName != nullptr && i < r_scenes.Num(); ++i) {
        if (strcasecmp(r_scenes[i]->GetName(), a_pName) == 0) {
            return r_scenes[i];
        }
    }
    return nullptr;
}

List<Gob*>& GetVisibleObjects() { return scene_cpp::VisibleObjects(); }

// Removes every occurrence, not just the first. Going backwards, a removal shifts only entries
// already looked at, so none is skipped.
void RemoveFromVisibleObjects(Gob* a_pObject)
{
    List<Gob*>& r_visible = scene_cpp::VisibleObjects();
    for (int32_t i = r_visible.Num() - 1; i >= 0; --i) {
        if (r_visible[i] == a_pObject) {
            r_visible.RemoveAt(i);
        }
    }
}
