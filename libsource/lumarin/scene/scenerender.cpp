#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/grass.h"
#include "lumarin/lightmanager.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "lumarin/scenelighting.h"
#include "lumarin/shadow.h"
#include "lumarin/skinning.h"
#include "lumarin/texturebudget.h"
#include "lumarin/texture.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "lumarin/windmanager.h"
#include "platform/gldispatch.h"

namespace scenerender_cpp {

constexpr float kAlphaReference = 0.2f;
constexpr double kSkyFar = 1000.0;
constexpr float kDegreesToRadians = 0.017453292f;

uint8_t ClassOf(const Gob* a_pObject)
{
    return a_pObject->GetModel() != nullptr ? a_pObject->GetModel()->m_nClassification : 0;
}

bool IsCharacter(const Gob* a_pObject)
{
    return a_pObject->GetModel() != nullptr && a_pObject->GetModel()->IsCharacter();
}

void DrawSkyObject(Gob* a_pObject, float a_fAlpha, GLenum a_nDestination)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    a_pObject->SetColorShift(a_pObject->m_aColorShift[0], a_pObject->m_aColorShift[1], a_pObject->m_aColorShift[2],
                             a_fAlpha, 1);
    r_gl.glBlendFunc(GL_SRC_ALPHA, a_nDestination);
    a_pObject->Render(0);
}

// Every light part of the subtree, for the light sample that leaves an object's own lights out.
void CollectLightParts(Part* a_pPart, List<PartLight*>& r_lights)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        r_lights.Add(l_pLight);
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        CollectLightParts(a_pPart->GetChildren()[i], r_lights);
    }
}

float TileAlphaOf(const PartTriMesh* a_pMesh)
{
    return a_pMesh->m_pTileData != nullptr ? a_pMesh->m_pTileData->m_fUpperAlpha : 1.0f;
}

// The pending alpha becomes the tile's alpha once the frame's passes drew it, and its fade is
// decided anew next frame.
void SettleTileFade(TileData* a_pTile)
{
    a_pTile->m_fUpperAlpha = a_pTile->m_fPendingUpperAlpha;
    a_pTile->m_nFadeState = TileData::kFadeUndecided;
}

// Visits the buckets of the names in use in the texture manager's order, then bucket 0. A bucket
// is bound from its first mesh (with its blending, except bucket 0); the visitor draws the meshes.
template <class Draw>
void VisitBuckets(const TextureBuckets& a_buckets, Draw a_draw)
{
    const List<int32_t>& r_names = GetLoadedTextureNames();
    for (int32_t i = 0; i < r_names.Num(); ++i) {
        const List<PartTriMesh*>* l_pBucket = r_names[i] != 0 ? a_buckets.Find(r_names[i]) : nullptr;
        if (l_pBucket == nullptr || l_pBucket->Num() == 0) {
            continue;
        }
        Material* l_pMaterial = (*l_pBucket)[0]->m_pMaterial;
        if (l_pMaterial != nullptr) {
            l_pMaterial->Bind();
            l_pMaterial->SetBlending();
        }
        a_draw(*l_pBucket);
    }
    const List<PartTriMesh*>* l_pUntextured = a_buckets.Find(0);
    if (l_pUntextured != nullptr && l_pUntextured->Num() > 0) {
        if (Material* l_pMaterial = (*l_pUntextured)[0]->m_pMaterial) {
            l_pMaterial->Bind();
        }
        a_draw(*l_pUntextured);
    }
}

// Kept between frames, so a frame's merging allocates nothing.
std::vector<MergedMeshSource>& MergeScratch()
{
    static std::vector<MergedMeshSource> s_sources;
    return s_sources;
}

bool TileMeshIsOpaque(PartTriMesh* a_pMesh, bool a_bLit);

// The end of the run of meshes from a_nFirst (itself drawn as it stands, fully revealed) that
// draw in its state: fully revealed too, blending alike, the same tile colours, and each drawn
// plainly from baked arrays; r_sources their arrays. a_nFirst + 1 when no other joins it.
int32_t MergeableRun(const List<PartTriMesh*>& a_bucket, int32_t a_nFirst, bool a_bOpaqueBucket, bool a_bLit,
                     std::vector<MergedMeshSource>& r_sources)
{
    r_sources.clear();
    PartTriMesh* l_pFirst = a_bucket[a_nFirst];
    MergedMeshSource l_source;
    if (a_nFirst + 1 >= a_bucket.Num() || !l_pFirst->GetMergedDrawSource(l_source)) {
        return a_nFirst + 1;
    }
    const bool l_bOpaque = a_bOpaqueBucket && TileMeshIsOpaque(l_pFirst, a_bLit);
    r_sources.push_back(l_source);
    int32_t l_nEnd = a_nFirst + 1;
    for (; l_nEnd < a_bucket.Num(); ++l_nEnd) {
        PartTriMesh* l_pMesh = a_bucket[l_nEnd];
        const float l_fReveal = l_pMesh->m_pTileData != nullptr ? l_pMesh->m_pTileData->m_fFadeValue : 1.0f;
        if (!(l_fReveal >= 1.0f) || !l_pMesh->SharesTileMaterial(*l_pFirst) ||
            (a_bOpaqueBucket && TileMeshIsOpaque(l_pMesh, a_bLit)) != l_bOpaque ||
            !l_pMesh->GetMergedDrawSource(l_source) ||
            (l_source.m_nTexCoords != kNoRequest) != (r_sources[0].m_nTexCoords != kNoRequest) ||
            (l_source.m_nColours != kNoRequest) != (r_sources[0].m_nColours != kNoRequest)) {
            break;
        }
        r_sources.push_back(l_source);
    }
    return l_nEnd;
}

struct ObjectLook;
std::vector<ObjectLook>& LookScratch();
std::vector<std::pair<int64_t, Gob*>>& RunScratch();

// How an object's meshes draw, for the object pass's order: whether every pixel it draws covers
// what lies behind it whole (so its place in the pass changes no pixel), and the GL texture name
// of its first mesh.
struct ObjectLook {
    Gob* m_pObject = nullptr;
    bool m_bOpaque = true;
    int32_t m_nTexture = 0;
    bool m_bTextureKnown = false;
    // Everything it draws is skins the vertex program blends.
    bool m_bProgramSkins = false;
};

// A material draws opaquely when it writes its texels as they are and every texel of its texture
// is wholly opaque (alpha mean 1), with no pass of its own over the base.
bool MaterialIsOpaque(Material* a_pMaterial)
{
    if (a_pMaterial == nullptr) {
        return false;
    }
    const bool l_bStandard = a_pMaterial->m_nBlendSource == Material::kBlendSourceAlpha &&
                             a_pMaterial->m_nBlendDestination == Material::kBlendOneMinusSourceAlpha;
    const bool l_bReplace =
        a_pMaterial->m_nBlendSource == Material::kBlendOne && a_pMaterial->m_nBlendDestination == Material::kBlendZero;
    if ((!l_bStandard && !l_bReplace) || a_pMaterial->HasBumpMap() || a_pMaterial->HasEnvironmentMap() ||
        a_pMaterial->HasEnvironmentCube()) {
        return false;
    }
    CLumTexture* l_pDiffuse = a_pMaterial->GetSlot(Material::kDiffuse);
    if (l_pDiffuse == nullptr || IsEmptyTexture(l_pDiffuse)) {
        return true;
    }
    CLumTextureBasic* l_pBasic = l_pDiffuse->Basic();
    return l_pBasic != nullptr && l_pBasic->m_fAlphaMean == 1.0f;
}

void LookAtParts(Part* a_pPart, ObjectLook& r_look)
{
    if (a_pPart == nullptr || !r_look.m_bOpaque) {
        return;
    }
    // Parts that draw something other than a mesh are left where they are.
    if (a_pPart->AsAABB() != nullptr || a_pPart->AsShadow() != nullptr || a_pPart->AsBeam() != nullptr ||
        a_pPart->AsTriggerPart() != nullptr) {
        r_look.m_bOpaque = false;
        return;
    }
    if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
        if (!(l_pMesh->m_fAlpha >= 1.0f) || !MaterialIsOpaque(l_pMesh->m_pMaterial)) {
            r_look.m_bOpaque = false;
            return;
        }
        if (!r_look.m_bTextureKnown) {
            r_look.m_nTexture = l_pMesh->m_pMaterial->GetGLName();
            r_look.m_bTextureKnown = true;
        }
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        LookAtParts(a_pPart->GetChildren()[i], r_look);
    }
}

ObjectLook LookOf(Gob* a_pObject)
{
    ObjectLook l_look;
    l_look.m_pObject = a_pObject;
    const uint8_t l_nClass = ClassOf(a_pObject);
    // Effects draw without the alpha test and doors fade: they keep their order.
    if (l_nClass == Model::kClassEffect || l_nClass == Model::kClassDoor ||
        (a_pObject->m_nColorShiftSet != 0 && !(a_pObject->m_aColorShift[3] >= 1.0f)) ||
        a_pObject->m_environmentMap.Get() != nullptr ||
        (a_pObject->m_nSharesOneMaterial != 0 && !MaterialIsOpaque(a_pObject->m_pSharedMaterial))) {
        l_look.m_bOpaque = false;
        return l_look;
    }
    LookAtParts(a_pObject->m_pRoot, l_look);
    l_look.m_bProgramSkins = l_look.m_bOpaque && DrawsOnlyProgramSkins(a_pObject);
    return l_look;
}

// The order key of an opaque object in its run: program skins after everything else, so that
// they draw one after another in one stay in program mode (the driver revalidates its whole
// vertex state at every switch between the fixed pipeline and a program), then by texture.
int64_t RunKeyOf(const ObjectLook& a_look)
{
    return (int64_t{a_look.m_bProgramSkins ? 1 : 0} << 32) | static_cast<uint32_t>(a_look.m_nTexture);
}

// Sorts each run of consecutive objects that a_bMoves lets move by RunKeyOf, stably; r_looks
// follow their objects.
template <class Moves>
void SortRuns(List<Gob*>& r_objects, std::vector<ObjectLook>& r_looks, Moves a_bMoves)
{
    const int32_t n = r_objects.Num();
    std::vector<std::pair<int64_t, Gob*>>& r_run = RunScratch();
    int32_t l_nStart = 0;
    while (l_nStart < n) {
        if (!a_bMoves(l_nStart)) {
            ++l_nStart;
            continue;
        }
        int32_t l_nEnd = l_nStart + 1;
        while (l_nEnd < n && a_bMoves(l_nEnd) && a_bMoves.SameRun(l_nStart, l_nEnd)) {
            ++l_nEnd;
        }
        if (l_nEnd - l_nStart > 1) {
            r_run.clear();
            for (int32_t i = l_nStart; i < l_nEnd; ++i) {
                r_run.emplace_back(RunKeyOf(r_looks[static_cast<size_t>(i)]), r_objects[i]);
            }
            // Stable: objects of one key keep their order.
            std::stable_sort(r_run.begin(), r_run.end(),
                             [](const auto& a_a, const auto& a_b) { return a_a.first < a_b.first; });
            // Every look of the run is opaque: each now names the object at its place.
            for (int32_t i = l_nStart; i < l_nEnd; ++i) {
                const std::pair<int64_t, Gob*>& r_entry = r_run[static_cast<size_t>(i - l_nStart)];
                r_objects[i] = r_entry.second;
                ObjectLook& r_look = r_looks[static_cast<size_t>(i)];
                r_look.m_pObject = r_entry.second;
                r_look.m_bProgramSkins = (r_entry.first >> 32) != 0;
                r_look.m_nTexture = static_cast<int32_t>(static_cast<uint32_t>(r_entry.first));
            }
        }
        l_nStart = l_nEnd;
    }
}

// Whether any part of the subtree is a light: a light part sets the current colour as it draws.
bool HasLightPart(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return false;
    }
    if (a_pPart->AsLight() != nullptr) {
        return true;
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        if (HasLightPart(a_pPart->GetChildren()[i])) {
            return true;
        }
    }
    return false;
}

// Kept from frame to frame, so the pass allocates nothing once they have grown.
std::vector<ObjectLook>& LookScratch()
{
    static std::vector<ObjectLook> s_looks;
    return s_looks;
}

std::vector<std::pair<int64_t, Gob*>>& RunScratch()
{
    static std::vector<std::pair<int64_t, Gob*>> s_run;
    return s_run;
}

// Blending of a pixel whose source alpha is exactly 1 writes the source as it is, and the alpha
// test passes it, so a mesh that is wholly opaque and lit (its alpha the material's, 1) draws the
// same pixels with both off: the rasterizer need not read what lies behind, and may test depth
// before it shades. Switches only where the wish changes; Finish leaves blending on and the alpha
// test as the pass has it.
class BlendSwitch {
public:
    explicit BlendSwitch(bool a_bMayDrawOpaque) : m_bMayDrawOpaque(a_bMayDrawOpaque) {}
    void Set(bool a_bOpaque)
    {
        const bool l_bOpaque = a_bOpaque && m_bMayDrawOpaque;
        Switch(GL_BLEND, m_bBlending, !l_bOpaque);
        Switch(GL_ALPHA_TEST, m_bAlphaTest, !l_bOpaque && m_bPassAlphaTest);
    }
    // The pass's own alpha test from here on (effects draw without it).
    void SetPassAlphaTest(bool a_bOn)
    {
        m_bPassAlphaTest = a_bOn;
        Switch(GL_ALPHA_TEST, m_bAlphaTest, a_bOn);
    }
    void Finish()
    {
        Switch(GL_BLEND, m_bBlending, true);
        Switch(GL_ALPHA_TEST, m_bAlphaTest, m_bPassAlphaTest);
    }

private:
    static void Switch(GLenum a_nCapability, bool& r_bState, bool a_bOn)
    {
        if (a_bOn == r_bState) {
            return;
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        if (a_bOn) {
            r_gl.glEnable(a_nCapability);
        } else {
            r_gl.glDisable(a_nCapability);
        }
        r_bState = a_bOn;
    }

    bool m_bMayDrawOpaque;
    // Both are on when a pass begins.
    bool m_bBlending = true;
    bool m_bAlphaTest = true;
    bool m_bPassAlphaTest = true;
};

// Lit drawing takes its alpha from the material; unlit drawing from the current colour or the
// vertex colours.
bool LightingIsOn()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    return r_gl.glIsEnabled != nullptr && r_gl.glIsEnabled(GL_LIGHTING) == GL_TRUE;
}

// A tile mesh whose fragments all come out with alpha 1: one texture set (a second unit could
// bring an alpha of its own), and lit, or unlit with the current colour's alpha of 1 (the tile
// material gives it) or vertex colours that are all wholly opaque.
bool TileMeshIsOpaque(PartTriMesh* a_pMesh, bool a_bLit)
{
    const MdlNodeTriMesh* l_pNode = a_pMesh->GetTriMeshNode();
    if (l_pNode == nullptr || l_pNode->m_nTextureSetCount > 1 || !(a_pMesh->m_fAlpha >= 1.0f) ||
        !MaterialIsOpaque(a_pMesh->m_pMaterial)) {
        return false;
    }
    const bool l_bColourArray = a_pMesh->m_nHasVertexColors == 1 && a_pMesh->m_nVertexColors != kNoRequest &&
                                GetLightRestriction() == nullptr;
    if (a_bLit || !l_bColourArray) {
        return true;
    }
    const int64_t l_nBytes = int64_t{l_pNode->m_nVertexCount} * 4;
    if (l_nBytes <= 0 || RequestPool().GetSize(a_pMesh->m_nVertexColors) < l_nBytes) {
        return false;
    }
    const auto* l_pColours = static_cast<const uint8_t*>(RequestPool().GetData(a_pMesh->m_nVertexColors));
    for (int64_t i = 3; i < l_nBytes; i += 4) {
        if (l_pColours[i] != 255) {
            return false;
        }
    }
    return true;
}

// Within each run of opaque objects of one kind (characters or not) the pass draws them by their
// texture, so that objects of one model follow one another and the driver keeps its texture
// state; a run ends at every object that blends, which keeps its place among its neighbours.
// Afterwards LookScratch holds each object's look at the object's place.
void SortOpaqueRunsByTexture(List<Gob*>& r_objects)
{
    const int32_t n = r_objects.Num();
    std::vector<ObjectLook>& r_looks = LookScratch();
    r_looks.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        r_looks[static_cast<size_t>(i)] = LookOf(r_objects[i]);
    }
    struct Moves {
        List<Gob*>& r_objects;
        std::vector<ObjectLook>& r_looks;
        bool operator()(int32_t a_nAt) const { return r_looks[static_cast<size_t>(a_nAt)].m_bOpaque; }
        bool SameRun(int32_t a_nFirst, int32_t a_nAt) const
        {
            return IsCharacter(r_objects[a_nFirst]) == IsCharacter(r_objects[a_nAt]);
        }
    };
    SortRuns(r_objects, r_looks, Moves{r_objects, r_looks});
}

}  // namespace scenerender_cpp

bool GroupSimpleOpaqueDraws(const List<Gob*>& a_objects, std::vector<int32_t>& r_order)
{
    namespace src = scenerender_cpp;
    const int32_t n = a_objects.Num();
    std::vector<src::ObjectLook>& r_looks = src::LookScratch();
    r_looks.resize(static_cast<size_t>(n));
    bool l_bMoves = false;
    for (int32_t i = 0; i < n; ++i) {
        Gob* l_pObject = a_objects[i];
        src::ObjectLook& r_look = r_looks[static_cast<size_t>(i)];
        r_look = src::LookOf(l_pObject);
        // Without an area the objects' emission follows the current colour: whatever sets it (a
        // text, a light part, a sky) keeps its place and the objects around it theirs.
        if (l_pObject->AsStringGob() != nullptr || l_pObject->m_nSky != 0 || l_pObject->m_nSkyOverlay != 0 ||
            src::HasLightPart(l_pObject->m_pRoot)) {
            r_look.m_bOpaque = false;
        }
        l_bMoves = l_bMoves || r_look.m_bOpaque;
    }
    r_order.clear();
    for (int32_t i = 0; i < n; ++i) {
        r_order.push_back(i);
    }
    if (!l_bMoves) {
        return false;
    }
    const auto l_key = [&](int32_t a_nIndex) { return src::RunKeyOf(r_looks[static_cast<size_t>(a_nIndex)]); };
    int32_t l_nStart = 0;
    while (l_nStart < n) {
        if (!r_looks[static_cast<size_t>(l_nStart)].m_bOpaque) {
            ++l_nStart;
            continue;
        }
        int32_t l_nEnd = l_nStart + 1;
        while (l_nEnd < n && r_looks[static_cast<size_t>(l_nEnd)].m_bOpaque) {
            ++l_nEnd;
        }
        // Stable: objects of one key keep their list order.
        std::stable_sort(r_order.begin() + l_nStart, r_order.begin() + l_nEnd,
                         [&](int32_t a_nA, int32_t a_nB) { return l_key(a_nA) < l_key(a_nB); });
        l_nStart = l_nEnd;
    }
    return true;
}

TextureBuckets::~TextureBuckets()
{
    for (int32_t i = 0; i < m_buckets.Num(); ++i) {
        delete m_buckets[i];
    }
}

bool TextureBuckets::Add(int32_t a_nName, PartTriMesh* a_pMesh)
{
    if (a_nName < 0) {
        return false;
    }
    while (m_buckets.Num() <= a_nName) {
        List<PartTriMesh*>* l_pBucket = new List<PartTriMesh*>();
        if (m_buckets.Add(l_pBucket) < 0) {
            delete l_pBucket;
            return false;
        }
    }
    if (m_buckets[a_nName]->Add(a_pMesh) < 0) {
        return false;
    }
    m_nHighestFilled = std::max(m_nHighestFilled, a_nName);
    return true;
}

const List<PartTriMesh*>* TextureBuckets::Find(int32_t a_nName) const
{
    return a_nName >= 0 && a_nName < m_buckets.Num() ? m_buckets[a_nName] : nullptr;
}

void TextureBuckets::Clear()
{
    // Only the buckets filled since the last clear hold anything, so the cost follows the names met.
    for (int32_t i = 0; i <= m_nHighestFilled; ++i) {
        m_buckets[i]->SetEmpty();
    }
    m_nHighestFilled = -1;
}

TextureBuckets& GetStaticMeshBuckets()
{
    static TextureBuckets s_buckets;
    return s_buckets;
}

TextureBuckets& GetFadingMeshBuckets()
{
    static TextureBuckets s_buckets;
    return s_buckets;
}

List<PartTriMesh*>& GetPlainTileMeshes()
{
    static List<PartTriMesh*> s_meshes;
    return s_meshes;
}

List<PartEmitter*>& GetVisibleEmitters()
{
    static List<PartEmitter*> s_emitters;
    return s_emitters;
}

List<PartTriMesh*>& GetShadowReceivers()
{
    static List<PartTriMesh*> s_meshes;
    return s_meshes;
}

List<PartShadow*>& GetVisibleShadows()
{
    static List<PartShadow*> s_shadows;
    return s_shadows;
}

List<PartBeam*>& GetVisibleBeams()
{
    static List<PartBeam*> s_beams;
    return s_beams;
}

List<PartTrigger*>& GetVisibleTriggers()
{
    static List<PartTrigger*> s_triggers;
    return s_triggers;
}

List<CLumTriangleBin*>& GetVisibleGrassBins()
{
    static List<CLumTriangleBin*> s_bins;
    return s_bins;
}

List<CLumTriangleBin*>& GetNearGrassBins()
{
    static List<CLumTriangleBin*> s_bins;
    return s_bins;
}

List<CLumTriangleBin*>& GetPreviousNearGrassBins()
{
    static List<CLumTriangleBin*> s_bins;
    return s_bins;
}

List<TileData*>& GetFadingOutTiles()
{
    static List<TileData*> s_tiles;
    return s_tiles;
}

List<TileData*>& GetFadingInTiles()
{
    static List<TileData*> s_tiles;
    return s_tiles;
}

bool SceneObjectDrawsBefore(const Gob* a_pA, const Gob* a_pB)
{
    const bool l_bCharacterA = scenerender_cpp::IsCharacter(a_pA);
    if (l_bCharacterA != scenerender_cpp::IsCharacter(a_pB)) {
        return l_bCharacterA;
    }
    const uint8_t l_nClassA = scenerender_cpp::ClassOf(a_pA);
    const uint8_t l_nClassB = scenerender_cpp::ClassOf(a_pB);
    const bool l_bEffectA = l_nClassA == Model::kClassEffect;
    if (l_bEffectA != (l_nClassB == Model::kClassEffect)) {
        return l_bEffectA == false;
    }
    const bool l_bDoorA = l_nClassA == Model::kClassDoor;
    if (l_bDoorA != (l_nClassB == Model::kClassDoor)) {
        return l_bDoorA == false;
    }
    return a_pA->m_fCameraDistance > a_pB->m_fCameraDistance;
}

void Scene::Render()
{
    // The meshes' index buffers stay bound from one draw to the next while the scene draws; the
    // binding is put back to none when it returns, whichever way.
    struct IndexRun {
        IndexRun() { BeginStaticIndexRun(); }
        ~IndexRun() { EndStaticIndexRun(); }
        IndexRun(const IndexRun&) = delete;
        IndexRun& operator=(const IndexRun&) = delete;
    } l_indexRun;
    ++m_nFrameStamp;
    InvalidateMaterialColourCache();
    // The light switches are known afresh each frame: between frames the host may have made
    // another context current.
    ForgetGLLightSwitches();
    UpdateTextureBudget();
    SetCurrentScene(this);
    PrepareFrame();
    FadeDoors();
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const GLfloat l_aAmbient[4] = {m_vAmbient.x, m_vAmbient.y, m_vAmbient.z, 1.0f};
    r_gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, l_aAmbient);
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glEnableClientState(GL_VERTEX_ARRAY);
    r_gl.glEnable(GL_ALPHA_TEST);
    r_gl.glAlphaFunc(GL_GREATER, scenerender_cpp::kAlphaReference);
    r_gl.glDepthFunc(GL_LEQUAL);
    if (GetPartitionRoot() != nullptr) {
        SetPNTrianglesLevel();
        m_pWindManager->Update(GetFrameTime());
        VertexMemory().ResetVertexMemory();
        VertexMemory().EnableVertexArrayRange();
        RenderPartitioned();
        SetCurrentScene(nullptr);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glEnable(GL_LIGHTING);
        return;
    }
    // A scene without an area: every object, lit by the lights near it.
    DisablePNTriangles();
    r_gl.glColorMaterial(GL_FRONT, GL_EMISSION);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnable(GL_LIGHTING);
    VertexMemory().EnableVertexArrayRange();
    RenderSimple();
    SetCurrentScene(nullptr);
}

void Scene::RenderPartitioned()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Whatever was drawn since the last frame may have left stencil values behind.
    MarkSceneStencilWritten();
    if (GetDynamicShadowSwitch() != 0) {
        RefreshShadowLights();
    }
    // Door fading before the passes is left to the game's build.
    ApplyFog();
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSky();
    r_gl.glColorMaterial(GL_FRONT, GL_EMISSION);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    DrawStaticPass();
    DrawHighlights();
    r_gl.glDisable(GL_COLOR_MATERIAL);
    ClearSceneStencil();
    DrawTriggers();
    DrawTriggerVolumes(0);
    ClearSceneStencil();
    if (GetDynamicShadowSwitch() != 0) {
        DrawShadows(0, 0);
    }
    DrawDebugLines();
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    DrawObjectPass();
    // With shadows on, objects and then the fading tiles drawn after them mark their pixels.
    const bool l_bMarking = GetDynamicShadowSwitch() != 0;
    if (l_bMarking && GetVisibleObjects().Num() > 0) {
        MarkSceneStencilWritten();
    }
    List<PartLight*> l_excluded;
    if (Gob* l_pChosen = GetLightSampleObject()) {
        scenerender_cpp::CollectLightParts(l_pChosen->m_pRoot, l_excluded);
    }
    SetLightSample(m_pLightManager->ComputeLightAtPoint(m_vFocus, l_excluded.Num() > 0 ? &l_excluded : nullptr));
    if (l_bMarking && !GetFadingMeshBuckets().IsEmpty()) {
        MarkSceneStencilWritten();
    }
    DrawFadingTileMeshes();
    if (GetDynamicShadowSwitch() != 0) {
        DrawShadows(1, 0);
    }
    ClearSceneStencil();
    DrawTriggerVolumes(1);
    r_gl.glDisable(GL_STENCIL_TEST);
    DrawEmitters();
    DrawLensFlares();
    DrawDebugQuads();
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glEnable(GL_ALPHA_TEST);
    r_gl.glEnable(GL_DEPTH_TEST);
    r_gl.glEnable(GL_BLEND);
    r_gl.glDisable(GL_FOG);
    r_gl.glDisableClientState(GL_NORMAL_ARRAY);
    r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glDisableClientState(GL_VERTEX_ARRAY);
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    r_gl.glDisable(GL_COLOR_MATERIAL);
}

void Scene::ClearRenderLists()
{
    GetVisibleObjects().SetEmpty();
    GetVisibleEmitters().SetEmpty();
    GetPlainTileMeshes().SetEmpty();
    GetStaticMeshBuckets().Clear();
    GetFadingMeshBuckets().Clear();
    GetVisibleShadows().SetEmpty();
    GetVisibleBeams().SetEmpty();
    GetShadowReceivers().SetEmpty();
    GetVisibleTriggers().SetEmpty();
    GetVisibleGrassBins().SetEmpty();
    ClearRelightQueue(this);
    GetFadingOutTiles().SetEmpty();
    GetFadingInTiles().SetEmpty();
    if (m_nHasTriangleBinGrid != 0) {
        List<CLumTriangleBin*>& r_previous = GetPreviousNearGrassBins();
        const List<CLumTriangleBin*>& r_near = GetNearGrassBins();
        r_previous.SetEmpty();
        for (int32_t i = 0; i < r_near.Num(); ++i) {
            r_previous.Add(r_near[i]);
        }
        GetNearGrassBins().SetEmpty();
    }
}

void Scene::DrawStaticPass()
{
    InvalidateVertexPrograms();
    m_pLightManager->SelectDynamicLights();
    qdv::gl::GL().glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawStaticMeshes();
    DrawGrass();
    DrawPlainTileMeshes();
}

void Scene::DrawStaticMeshes()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const bool l_bLit = scenerender_cpp::LightingIsOn();
    scenerender_cpp::BlendSwitch l_blend(true);
    std::vector<MergedMeshSource>& r_sources = scenerender_cpp::MergeScratch();
    scenerender_cpp::VisitBuckets(GetStaticMeshBuckets(), [&](const List<PartTriMesh*>& a_bucket) {
        // The bucket blends as its first mesh's material says.
        const bool l_bOpaqueBucket = scenerender_cpp::MaterialIsOpaque(a_bucket[0]->m_pMaterial);
        for (int32_t i = 0; i < a_bucket.Num(); ++i) {
            PartTriMesh* l_pMesh = a_bucket[i];
            const bool l_bOpaque = l_bOpaqueBucket && scenerender_cpp::TileMeshIsOpaque(l_pMesh, l_bLit);
            l_blend.Set(l_bOpaque);
            l_pMesh->ApplyTileMaterial();
            const float l_fReveal = l_pMesh->m_pTileData != nullptr ? l_pMesh->m_pTileData->m_fFadeValue : 1.0f;
            if (l_fReveal >= 1.0f) {
                // The meshes after it that draw in the same state go with it in one draw, in their
                // order: the same triangles in the same order give the same pixels.
                const int32_t l_nEnd = scenerender_cpp::MergeableRun(a_bucket, i, l_bOpaqueBucket, l_bLit, r_sources);
                if (l_nEnd > i + 1 && DrawMergedStaticMeshes(r_sources.data(), l_nEnd - i) != 0) {
                    i = l_nEnd - 1;
                    continue;
                }
                l_pMesh->Render();
                continue;
            }
            // A tile being revealed rises out of its own fog.
            const Vector l_vColor = GetLightRestriction() != nullptr ? Vector{0.0f, 0.0f, 0.0f} : m_vFogColor;
            const Vector l_vFaded = l_vColor * (l_fReveal * l_fReveal);
            CurrentFog l_fog;
            l_fog.m_vColor = l_vFaded;
            l_fog.m_fStart = l_fReveal * m_fFogStart;
            l_fog.m_fEnd = l_fReveal * m_fFogEnd + 0.1f;
            const GLfloat l_aFaded[4] = {l_vFaded.x, l_vFaded.y, l_vFaded.z, 1.0f};
            r_gl.glEnable(GL_FOG);
            r_gl.glFogfv(GL_FOG_COLOR, l_aFaded);
            r_gl.glFogf(GL_FOG_DENSITY, m_fFogDensity * 2.0f);
            r_gl.glFogf(GL_FOG_START, l_fog.m_fStart);
            r_gl.glFogf(GL_FOG_END, l_fog.m_fEnd);
            SetCurrentFog(l_fog);
            l_pMesh->Render();
            if (!FogReachesView()) {
                r_gl.glDisable(GL_FOG);
            }
            const GLfloat l_aColor[4] = {l_vColor.x, l_vColor.y, l_vColor.z, 1.0f};
            r_gl.glFogfv(GL_FOG_COLOR, l_aColor);
            r_gl.glFogf(GL_FOG_START, m_fFogStart);
            r_gl.glFogf(GL_FOG_END, m_fFogEnd);
            r_gl.glFogf(GL_FOG_DENSITY, m_fFogDensity);
            l_fog.m_vColor = l_vColor;
            l_fog.m_fStart = m_fFogStart;
            l_fog.m_fEnd = m_fFogEnd;
            SetCurrentFog(l_fog);
        }
    });
    l_blend.Finish();
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int32_t i = 0; i < m_visibleTiles.Num(); ++i) {
        scenerender_cpp::SettleTileFade(m_visibleTiles[i]);
    }
}

void Scene::DrawFadingTileMeshes()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    m_pLightManager->SelectDynamicLights();
    ApplyFog();
    r_gl.glEnable(GL_BLEND);
    r_gl.glColorMaterial(GL_FRONT, GL_EMISSION);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    const GLfloat l_aWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat l_aBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    r_gl.glMaterialfv(GL_FRONT, GL_AMBIENT, l_aWhite);
    r_gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, l_aWhite);
    r_gl.glMaterialfv(GL_FRONT, GL_EMISSION, l_aBlack);
    List<TileData*> l_tiles;
    scenerender_cpp::VisitBuckets(GetFadingMeshBuckets(), [&](const List<PartTriMesh*>& a_bucket) {
        for (int32_t i = 0; i < a_bucket.Num(); ++i) {
            PartTriMesh* l_pMesh = a_bucket[i];
            if (l_pMesh->m_pTileData != nullptr) {
                l_tiles.AddUnique(l_pMesh->m_pTileData);
            }
            const float l_fAlpha = l_pMesh->m_fAlpha;
            l_pMesh->m_fAlpha = l_fAlpha * scenerender_cpp::TileAlphaOf(l_pMesh);
            if (l_pMesh->m_fAlpha > 0.0f) {
                l_pMesh->ApplyTileMaterial();
                l_pMesh->Render();
            }
            l_pMesh->m_fAlpha = l_fAlpha;
        }
    });
    for (int32_t i = 0; i < l_tiles.Num(); ++i) {
        scenerender_cpp::SettleTileFade(l_tiles[i]);
    }
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    r_gl.glDisable(GL_COLOR_MATERIAL);
    r_gl.glDisable(GL_BLEND);
    ApplyFog();
}

void Scene::DrawPlainTileMeshes()
{
    ApplyFog();
    const List<PartTriMesh*>& r_meshes = GetPlainTileMeshes();
    if (r_meshes.Num() > 0 && r_meshes[0]->m_pMaterial != nullptr) {
        r_meshes[0]->m_pMaterial->Bind();
    }
    for (int32_t i = 0; i < r_meshes.Num(); ++i) {
        r_meshes[i]->Render();
    }
    ApplyFog();
}

void Scene::DrawGrass()
{
    if (IsGrassEnabled() == 0) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    VertexMemory().DisableVertexArrayRange();
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glDisable(GL_CULL_FACE);
    if (HasMultitexture() && r_gl.glActiveTextureARB != nullptr) {
        r_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    const List<CLumTriangleBin*>& r_bins = GetVisibleGrassBins();
    for (int32_t i = 0; i < r_bins.Num(); ++i) {
        r_bins[i]->AnimateAll(m_pWindManager);
    }
    const int32_t l_nTypes = GetGrassTypes().Num();
    for (int32_t l_nType = 0; l_nType < l_nTypes; ++l_nType) {
        if (!::IsGrassEnabled(l_nType)) {
            continue;
        }
        for (int32_t i = 0; i < r_bins.Num(); ++i) {
            r_bins[i]->DrawType(l_nType, GetGrassRange());
        }
    }
    InvalidateMaterialColourCache();
    r_gl.glEnable(GL_CULL_FACE);
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    VertexMemory().EnableVertexArrayRange();
}

void Scene::DrawObjectPass()
{
    // Objects mark their pixels with the stencil mask value, so that no shadow darkens them.
    if (GetDynamicShadowSwitch() != 0) {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glEnable(GL_STENCIL_TEST);
        r_gl.glStencilMask(255);
        r_gl.glStencilFunc(GL_ALWAYS, GetStencilMask(), ~0u);
        r_gl.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    InvalidateVertexPrograms();
    m_pLightManager->SelectAllLights();
    qdv::gl::GL().glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawVisibleObjects();
}

void Scene::DrawVisibleObjects()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    List<Gob*>& r_visible = GetVisibleObjects();
    if (r_visible.Num() > 1) {
        // Stable, so objects that tie keep the order in which the walk found them.
        std::stable_sort(r_visible.Data(), r_visible.Data() + r_visible.Num(), SceneObjectDrawsBefore);
    }
    scenerender_cpp::SortOpaqueRunsByTexture(r_visible);
    bool l_bEffects = false;
    const std::vector<scenerender_cpp::ObjectLook>& r_looks = scenerender_cpp::LookScratch();
    scenerender_cpp::BlendSwitch l_blend(scenerender_cpp::LightingIsOn());
    // An object may die while drawing and leave the list: a look counts only for its own object.
    // Program skins that follow one another stay in program mode from the first to the last.
    ProgramSkinRun l_skins;
    for (int32_t i = 0; i < r_visible.Num(); ++i) {
        Gob* l_pObject = r_visible[i];
        if (!l_bEffects && scenerender_cpp::ClassOf(l_pObject) == Model::kClassEffect) {
            l_blend.SetPassAlphaTest(false);
            l_bEffects = true;
        }
        const size_t l_nLook = static_cast<size_t>(i);
        const bool l_bLook = l_nLook < r_looks.size() && r_looks[l_nLook].m_pObject == l_pObject;
        l_skins.Follow(l_bLook && r_looks[l_nLook].m_bProgramSkins);
        l_blend.Set(l_bLook && r_looks[l_nLook].m_bOpaque);
        l_pObject->Render(0);
    }
    l_skins.Follow(false);
    l_blend.Finish();
    r_gl.glEnable(GL_ALPHA_TEST);
    if (FogReachesView()) {
        r_gl.glEnable(GL_FOG);
    }
}

void Scene::DrawSky()
{
    Camera* l_pCamera = GetCurrentCamera();
    if (m_nSkyDisabled != 0 || l_pCamera == nullptr) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDisable(GL_ALPHA_TEST);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    r_gl.glDisable(GL_FOG);
    // The aspect is the one the camera draws with: the editor has no display mode to take it from.
    int32_t l_aViewport[4];
    l_pCamera->GetViewportInUse(l_aViewport);
    const float l_fAspect =
        l_aViewport[3] > 0 ? static_cast<float>(l_aViewport[2]) / static_cast<float>(l_aViewport[3]) : 1.0f;
    float l_fNear = 0.1f;
    float l_fFar = 0.0f;
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    const float l_fT = std::tan(l_pCamera->GetFieldOfView() * 0.5f * scenerender_cpp::kDegreesToRadians);
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPushMatrix();
    r_gl.glLoadIdentity();
    r_gl.glFrustum(-l_fT * l_fAspect * l_fNear, l_fT * l_fAspect * l_fNear, -l_fT * l_fNear, l_fT * l_fNear, l_fNear,
                   scenerender_cpp::kSkyFar);
    r_gl.glMatrixMode(GL_MODELVIEW);
    if (Gob* l_pCurrent = GetSkyObject(m_nCurrentSky)) {
        scenerender_cpp::DrawSkyObject(l_pCurrent, 1.0f - m_fSkyBlend, GL_ZERO);
    }
    Gob* l_pNext = GetSkyObject(m_nNextSky);
    if (m_fSkyBlend > 0.0f && l_pNext != nullptr) {
        scenerender_cpp::DrawSkyObject(l_pNext, m_fSkyBlend, GL_ONE);
    }
    if (Gob* l_pOverlay = GetSkyOverlay()) {
        r_gl.glEnable(GL_BLEND);
        r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        l_pOverlay->Render(0);
    }
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPopMatrix();
    r_gl.glMatrixMode(GL_MODELVIEW);
    if (FogReachesView()) {
        r_gl.glEnable(GL_FOG);
    }
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    r_gl.glEnable(GL_ALPHA_TEST);
}
