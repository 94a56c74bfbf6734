/*
 * Shared groundwork for the toolset's object types: the table of blueprint kinds, the load and
 * save steps that blueprints share, and the base of placed objects with its model, pose and
 * bounds. Loading runs from LoadBlueprint through OpenBlueprintGFF, which settles the resource
 * type, to LoadTemplateGFF, and then hands the open file to the template's own ReadGFF. Saving is
 * split into StartBlueprintGFF and FinishBlueprintGFF, with the caller writing its fields between
 * the two. TQDBase owns its model and keeps position and orientation itself, so both survive while
 * no model exists.
 */
#include "qdtoolset/qdtclassdef.h"

#include <cmath>

#include "lumarin/lumarininterface.h"
#include "lumarin/lumobject.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace qdtclassdef_cpp {

// One row per kind: current type, old type, the two file type tags, and a name. The first row is
// also what GetBlueprintKind falls back to, so its place matters. The waypoint row has kNoResType
// as its old type and repeats its current tag, which the lookups below have to allow for.
const TQDBlueprintKind kKinds[] = {
    {EQDBlueprintKind::kCreature, 2027, 2026, "UTC ", "BTC ", "creature"},
    {EQDBlueprintKind::kItem, 2025, 2024, "UTI ", "BTI ", "item"},
    {EQDBlueprintKind::kDoor, 2042, 2041, "UTD ", "BTD ", "door"},
    {EQDBlueprintKind::kPlaceable, 2044, 2043, "UTP ", "BTP ", "placeable"},
    {EQDBlueprintKind::kTrigger, 2032, 2031, "UTT ", "BTT ", "trigger"},
    {EQDBlueprintKind::kEncounter, 2040, 2039, "UTE ", "BTE ", "encounter"},
    {EQDBlueprintKind::kWaypoint, 2058, kNoResType, "UTW ", "UTW ", "waypoint"},
    {EQDBlueprintKind::kSound, 2035, 2034, "UTS ", "BTS ", "sound"},
    {EQDBlueprintKind::kStore, 2051, 2050, "UTM ", "BTM ", "store"},
};

// Answers false while no resource manager is set. The range is checked before the cast because a
// type above 0xFFFF would wrap onto a real one: 67563 would become 2027 and find a creature.
bool ResourceExists(const CResRef& a_cResRef, int32_t a_nResType)
{
    return g_pTavResMan != nullptr && a_nResType >= 0 && a_nResType <= 0xFFFF &&
           g_pTavResMan->Exists(a_cResRef, static_cast<uint16_t>(a_nResType), nullptr) != 0;
}

// Widens the bounds by the part's geometry box and goes on with its children, in order.
void AddPartBounds(Part* a_pPart, const Vector& a_vModelPosition, const Quaternion& a_qToModel, bool& r_bStarted,
                   Vector& r_vMin, Vector& r_vMax)
{
    if (a_pPart == nullptr) {
        return;
    }
    PartTriMesh* l_pMesh = a_pPart->AsTriMesh();
    MdlNodeTriMesh* l_pNode = l_pMesh != nullptr ? l_pMesh->GetTriMeshNode() : nullptr;
    // A part without a mesh adds no box of its own, but its children are still visited below.
    if (l_pNode != nullptr) {
        Vector l_vPosition{0.0f, 0.0f, 0.0f};
        Quaternion l_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
        a_pPart->GetWorldTransform(l_vPosition, l_qOrientation);
        const Vector& l_vLow = l_pNode->m_vBoundsMin;
        const Vector& l_vHigh = l_pNode->m_vBoundsMax;
        Vector l_vBoxMin{0.0f, 0.0f, 0.0f};
        Vector l_vBoxMax{0.0f, 0.0f, 0.0f};
        // The three low bits of i pick low or high for x, y and z, which gives all eight corners.
        // For i = 5 (binary 101) the corner is high x, low y, high z. All eight are needed because
        // a rotated box can have its extremes at any of them.
        for (int i = 0; i < 8; ++i) {
            const Vector l_vCorner{(i & 1) != 0 ? l_vHigh.x : l_vLow.x, (i & 2) != 0 ? l_vHigh.y : l_vLow.y,
                                   (i & 4) != 0 ? l_vHigh.z : l_vLow.z};
            const Vector l_vWorld = RotateVectorByQuaternion(l_qOrientation, l_vCorner) + l_vPosition;
            // Takes the corner from world space back into the model's own space: first the model's
            // position is removed, then its rotation. a_qToModel must therefore be the inverse of
            // the model's orientation.
            const Vector l_vOwn = RotateVectorByQuaternion(a_qToModel, l_vWorld - a_vModelPosition);
            l_vBoxMin = i == 0 ? l_vOwn : VectorMin(l_vBoxMin, l_vOwn);
            l_vBoxMax = i == 0 ? l_vOwn : VectorMax(l_vBoxMax, l_vOwn);
        }
        // The first mesh replaces whatever the caller passed in, and later ones widen it. Without
        // the flag, old bounds or a zero box would be merged into the result.
        if (r_bStarted) {
            r_vMin = VectorMin(r_vMin, l_vBoxMin);
            r_vMax = VectorMax(r_vMax, l_vBoxMax);
        } else {
            r_vMin = l_vBoxMin;
            r_vMax = l_vBoxMax;
            r_bStarted = true;
        }
    }
    const List<Part*>& l_children = a_pPart->GetChildren();
    for (int i = 0; i < l_children.Num(); ++i) {
        AddPartBounds(l_children[i], a_vModelPosition, a_qToModel, r_bStarted, r_vMin, r_vMax);
    }
}

}  // namespace qdtclassdef_cpp

// Returns a reference into the static table, so it stays valid for the whole run. A kind that has
// no row gets the first row, the creature's, rather than an error.
const TQDBlueprintKind& GetBlueprintKind(EQDBlueprintKind a_kind)
{
    for (const TQDBlueprintKind& l_kind : qdtclassdef_cpp::kKinds) {
        if (l_kind.m_kind == a_kind) {
            return l_kind;
        }
    }
    return qdtclassdef_cpp::kKinds[0];
}

const TQDBlueprintKind* FindBlueprintKindOfType(int32_t a_nResType)
{
    // Without this test kNoResType would match the waypoint row, whose old type is kNoResType.
    if (a_nResType == kNoResType) {
        return nullptr;
    }
    for (const TQDBlueprintKind& l_kind : qdtclassdef_cpp::kKinds) {
        if (l_kind.m_nCurrentType == a_nResType || l_kind.m_nOldType == a_nResType) {
            return &l_kind;
        }
    }
    return nullptr;
}

TQDObject::TQDObject() : m_pVarTable(std::make_unique<TQDScriptVariableTable>()) {}

TQDObject::~TQDObject() = default;

// The variable table is not part of this copy or of IsEqual below; a derived type that needs it
// handles it itself, as TQDCreature does.
void TQDObject::CopyFrom(const TQDObject& a_other)
{
    m_lsDescription = a_other.m_lsDescription;
    LocalizedName = a_other.LocalizedName;
    m_nResType = a_other.m_nResType;
    TemplateResRef = a_other.TemplateResRef;
    Comment = a_other.Comment;
    Tag = a_other.Tag;
}

bool TQDObject::IsEqual(const TQDObject& a_other) const
{
    return m_lsDescription == a_other.m_lsDescription && LocalizedName == a_other.LocalizedName &&
           m_nResType == a_other.m_nResType && TemplateResRef == a_other.TemplateResRef &&
           Comment == a_other.Comment && Tag == a_other.Tag;
}

TQDTemplate::TQDTemplate() = default;

TQDTemplate::~TQDTemplate() = default;

// Opens a resource as a GFF of the given file type. r_pGFF is emptied first, so after a failure it
// is null even if it held a file before, and r_top is filled only on success. The struct reference
// is meant to be used together with the file handed out in r_pGFF.
bool LoadTemplateGFF(std::unique_ptr<CResGFF>& r_pGFF, CResGFFStructRef& r_top, const CResRef& a_cResRef,
                     const char* a_pFileType, int32_t a_nResType)
{
    r_pGFF.reset();
    if (!qdtclassdef_cpp::ResourceExists(a_cResRef, a_nResType) || a_pFileType == nullptr) {
        return false;
    }
    auto l_pGFF = std::make_unique<CResGFF>(a_nResType, a_pFileType, a_cResRef);
    if (!l_pGFF->m_bLoaded) {
        return false;
    }
    l_pGFF->GetTopLevelStruct(&r_top);
    r_pGFF = std::move(l_pGFF);
    return true;
}

// Picks the resource type and opens the file. With kNoResType the current type is tried first and
// the old one second, so a blueprint present in both forms loads as the current one. An explicit
// type must be one of the two, otherwise null is returned. The resource name is stored in r_data
// even when nothing is opened.
std::unique_ptr<CResGFF> OpenBlueprintGFF(TQDObject& r_data, const CTavString& a_sResName, int32_t a_nResType,
                                          const char* a_pCurrentFileType, const char* a_pOldFileType,
                                          int32_t a_nCurrentType, int32_t a_nOldType)
{
    using qdtclassdef_cpp::ResourceExists;
    r_data.TemplateResRef = CResRef(a_sResName);
    int32_t l_nType = kNoResType;
    const char* l_pFileType = nullptr;
    if (a_nResType == kNoResType) {
        if (ResourceExists(r_data.TemplateResRef, a_nCurrentType)) {
            l_nType = a_nCurrentType;
            l_pFileType = a_pCurrentFileType;
        } else if (a_nOldType != kNoResType && ResourceExists(r_data.TemplateResRef, a_nOldType)) {
            l_nType = a_nOldType;
            l_pFileType = a_pOldFileType;
        }
    } else if (a_nResType == a_nCurrentType || a_nResType == a_nOldType) {
        l_nType = a_nResType;
        l_pFileType = a_nResType == a_nCurrentType ? a_pCurrentFileType : a_pOldFileType;
    }
    // The data keeps its type unless a file of the chosen type is there.
    if (l_nType == kNoResType || !ResourceExists(r_data.TemplateResRef, l_nType)) {
        return nullptr;
    }
    // Set before the load, so the data carries the chosen type even if the file then turns out to
    // be unreadable.
    r_data.m_nResType = l_nType;
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, r_data.TemplateResRef, l_pFileType, l_nType)) {
        return nullptr;
    }
    return l_pGFF;
}

// Returns 1 when a file was read and 0 otherwise. r_template and r_data are usually two views of
// one object: a template passes itself as both, once for the virtual ReadGFF and once for the data
// fields.
int LoadBlueprint(TQDTemplate& r_template, TQDObject& r_data, const CTavString& a_sResName, int32_t a_nResType,
                  const TQDBlueprintKind& a_kind)
{
    std::unique_ptr<CResGFF> l_pGFF =
        OpenBlueprintGFF(r_data, a_sResName, a_nResType, a_kind.m_pFileType, a_kind.m_pOldFileType,
                         a_kind.m_nCurrentType, a_kind.m_nOldType);
    int l_nRead = 0;
    if (l_pGFF != nullptr) {
        r_template.ReadGFF(l_pGFF.get());
        l_nRead = 1;
    }
    // Whatever the file held, the blueprint carries the name it was loaded under.
    r_data.TemplateResRef = CResRef(a_sResName);
    return l_nRead;
}

// Reads the fields that belong to the blueprint rather than to the object. LocalizedName must
// already have been read, since the display name is taken from it. A missing comment keeps the
// present one, and an empty name leaves the old display name standing.
void ReadBlueprintFields(TQDTemplate& r_template, TQDObject& r_data, CResGFF* a_pGFF, const CResGFFStructRef* a_pTop,
                         const char* a_pPaletteLabel)
{
    int32_t l_bFound = 0;
    r_template.m_nPaletteID = a_pGFF->ReadFieldBYTE(a_pTop, a_pPaletteLabel, &l_bFound, kNoPaletteID);
    r_data.Comment = a_pGFF->ReadFieldCTavString(a_pTop, "Comment", &l_bFound, r_data.Comment);
    // The language names are edited in: the talk table's, or the one the preferences choose.
    const int32_t l_nLanguage =
        g_pQDTOptions != nullptr && g_pQDTOptions->UseDefault == 0 ? g_pQDTOptions->LanguageID : GetTextLanguage();
    CTavString l_sName;
    if (r_data.LocalizedName.GetString(l_nLanguage, l_sName, 0, 1) && !l_sName.IsEmpty()) {
        r_template.m_sDisplayName = l_sName;
    }
}

std::unique_ptr<CResGFF> StartBlueprintGFF(const char* a_pFileType, CResGFFStructRef& r_top)
{
    auto l_pGFF = std::make_unique<CResGFF>();
    if (!l_pGFF->CreateGFFFile(&r_top, CTavString(a_pFileType), CTavString(kBlueprintVersion))) {
        return nullptr;
    }
    return l_pGFF;
}

int FinishBlueprintGFF(CResGFF& r_gff, const CResGFFStructRef& a_top, const TQDTemplate& a_template,
                       const TQDObject& a_data, const CTavString& a_sPath, const char* a_pPaletteLabel)
{
    // The palette number is stored as one byte, so only its low eight bits are kept: 0x105 would
    // be written as 5.
    r_gff.WriteFieldBYTE(&a_top, static_cast<uint8_t>(a_template.m_nPaletteID & 0xFF), a_pPaletteLabel);
    r_gff.WriteFieldCTavString(&a_top, a_data.Comment, "Comment");
    return r_gff.WriteGFFToPath(a_sPath);
}

TQDBase::TQDBase(Scene* a_pScene) : m_pScene(a_pScene) {}

TQDBase::~TQDBase()
{
    // The model is owned here and nowhere shared, which is why CopyFrom below leaves the pointer
    // out: two objects holding the same model would both delete it.
    delete m_pModel;
    m_pModel = nullptr;
}

// Recomputes the bounds in model space from the meshes below the part named "root". Position and
// orientation of the model are taken out again, so moving or turning the object does not change
// the result. With no model, no root or no mesh the earlier bounds stay.
void TQDBase::UpdateBounds()
{
    if (m_pModel == nullptr) {
        return;
    }
    Part* l_pRoot = m_pModel->FindPart("root");
    if (l_pRoot == nullptr) {
        return;
    }
    const Vector l_vModelPosition = m_pModel->GetPosition();
    const Quaternion l_qToModel = m_pModel->GetOrientation().Inverse();
    bool l_bStarted = false;
    Vector l_vMin = m_vBoundsMin;
    Vector l_vMax = m_vBoundsMax;
    const List<Part*>& l_children = l_pRoot->GetChildren();
    for (int i = 0; i < l_children.Num(); ++i) {
        qdtclassdef_cpp::AddPartBounds(l_children[i], l_vModelPosition, l_qToModel, l_bStarted, l_vMin, l_vMax);
    }
    if (l_bStarted) {
        m_vBoundsMin = l_vMin;
        m_vBoundsMax = l_vMax;
    }
}

void TQDBase::WriteGITFields(CResGFF* /*a_pGIT*/, const CResGFFStructRef* /*a_pStruct*/,
                             const CResGFFStructRef* /*a_pComment*/, CResGFF* /*a_pGIC*/)
{
}

void TQDBase::ReadGITFields(CResGFF* /*a_pGIT*/, const CResGFFStructRef* /*a_pStruct*/,
                            const CResGFFStructRef* /*a_pComment*/, CResGFF* /*a_pGIC*/)
{
}

void TQDBase::ShowModel(bool a_bShow)
{
    // Hiding takes the model out of its scene but keeps it, so showing it again needs no rebuild.
    if (m_pModel != nullptr) {
        m_pModel->SetScene(a_bShow ? m_pScene : nullptr);
    }
}

int TQDBase::GetModelSize()
{
    int l_nTotal = 0;
    for (const CTavString& l_sName : m_slModelNames) {
        int l_nSize = 0;
        // Each model file is loaded just to learn its size and is released at once. A file that
        // can't be loaded adds nothing to the total.
        void* l_pResource = CLumarinInterface::EngineLoadResource(l_sName.CStr(), "mdl", &l_nSize);
        if (l_pResource != nullptr) {
            l_nTotal += l_nSize > 0 ? l_nSize : 0;
            CLumarinInterface::EngineFreeResource(l_pResource);
        }
    }
    return l_nTotal;
}

void TQDBase::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    m_vPosition = Vector{a_fX, a_fY, a_fZ};
    if (m_pModel != nullptr) {
        m_pModel->SetPosition(a_fX, a_fY, a_fZ);
    }
}

void TQDBase::SetOrientation(float a_fW, float a_fX, float a_fY, float a_fZ)
{
    m_qOrientation = Quaternion{a_fW, a_fX, a_fY, a_fZ};
    if (m_pModel != nullptr) {
        m_pModel->SetOrientation(m_qOrientation);
    }
}

// Keeps the two facing numbers as read from a file, together with the orientation they led to. It
// must be called after that orientation is set, because KeepReadFacing compares against the one
// stored here.
void TQDBase::RememberReadFacing(float a_f0, float a_f1)
{
    m_readFacing = TReadFacing{m_qOrientation, a_f0, a_f1, true};
}

// Puts the numbers from the file back in place of recomputed ones, so an unturned object is saved
// with the facing it was loaded with. The orientation is compared exactly: any turn since the read
// keeps the new values. With 0.70711 read and 0.7071068 recomputed, the gap of about 0.000003 is
// within the limit and 0.70711 is written. Both numbers must be close, or neither is replaced.
void TQDBase::KeepReadFacing(float& r_f0, float& r_f1) const
{
    constexpr float kDrift = 1e-5f;
    const Quaternion& r_q = m_readFacing.m_qOrientation;
    if (!m_readFacing.m_bSet || r_q.w != m_qOrientation.w || r_q.x != m_qOrientation.x || r_q.y != m_qOrientation.y ||
        r_q.z != m_qOrientation.z) {
        return;
    }
    if (std::fabs(r_f0 - m_readFacing.m_f0) <= kDrift && std::fabs(r_f1 - m_readFacing.m_f1) <= kDrift) {
        r_f0 = m_readFacing.m_f0;
        r_f1 = m_readFacing.m_f1;
    }
}

// Copies pose, scene and bounds, including the remembered facing, which is valid only beside the
// orientation it was taken with. No model is made or moved here.
void TQDBase::CopyFrom(const TQDBase& a_other)
{
    m_qOrientation = a_other.m_qOrientation;
    m_readFacing = a_other.m_readFacing;
    m_pScene = a_other.m_pScene;
    m_vBoundsMax = a_other.m_vBoundsMax;
    m_vBoundsMin = a_other.m_vBoundsMin;
    m_vPosition = a_other.m_vPosition;
}

void UpdateObjects(const std::vector<CLumObject*>& a_objects, float a_fElapsed)
{
    for (CLumObject* l_pObject : a_objects) {
        if (l_pObject != nullptr) {
            l_pObject->Update(a_fElapsed);
        }
    }
}

void PlayAnimationOnObjects(const std::vector<CLumObject*>& a_objects, const char* a_pAnimation, float a_fSpeed,
                            int a_nFlags, float a_fStartTime)
{
    for (CLumObject* l_pObject : a_objects) {
        if (l_pObject != nullptr) {
            l_pObject->PlayAnimation(a_pAnimation, a_fSpeed, a_nFlags, a_fStartTime);
        }
    }
}
