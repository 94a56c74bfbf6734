/*
 * Loads, edits, saves and shows waypoints, both as reusable blueprints and as instances placed in
 * a scene. The two kinds share one set of fields, with common copy, compare, read and write code,
 * and add their own storage on top: palette data for blueprints, position and facing for
 * instances. An instance takes its fields from a blueprint by copying them, so later blueprint
 * edits do not reach it by themselves. Appearance is a row in the "waypoint" table and decides the
 * model, so it must be set before a model is built.
 */
#include "qdtoolset/qdtwaypoint.h"

#include <cassert>
#include <cmath>
#include <memory>

#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"
#include "tavbase/resmdl.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdtwaypoint_cpp {

// Stored in the model's second user data slot as a plain integer cast to a pointer. Compare it as
// a number and never dereference it.
constexpr uintptr_t kWaypointPickGroup = 6;

}  // namespace qdtwaypoint_cpp

TQDWaypoint::~TQDWaypoint() = default;

void TQDWaypoint::CopyFrom(const TQDWaypoint& a_other)
{
    TQDObject::CopyFrom(a_other);
    LinkedTo = a_other.LinkedTo;
    MapNote = a_other.MapNote;
    HasMapNote = a_other.HasMapNote;
    MapNoteEnabled = a_other.MapNoteEnabled;
    Appearance = a_other.Appearance;
    // Copies the table's contents, not the pointer, so each waypoint keeps its own variable table.
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

bool TQDWaypoint::IsEqual(const TQDWaypoint& a_other) const
{
    // The variable tables are compared by content and come last, so a difference in an earlier
    // field ends the test before they are walked.
    return TQDObject::IsEqual(a_other) && LinkedTo == a_other.LinkedTo && MapNote == a_other.MapNote &&
           HasMapNote == a_other.HasMapNote && MapNoteEnabled == a_other.MapNoteEnabled &&
           Appearance == a_other.Appearance && m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

void TQDWaypoint::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    // The current value is passed as the default, so a struct without this field leaves
    // TemplateResRef as it was.
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound, TemplateResRef);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bFound);
    m_lsDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bFound);
    // An absent Appearance becomes 1, the same value the placing constructor uses when it has no
    // blueprint.
    Appearance = a_pGFF->ReadFieldBYTE(a_pStruct, "Appearance", &l_bFound, 1);
    LinkedTo = a_pGFF->ReadFieldCTavString(a_pStruct, "LinkedTo", &l_bFound);
    HasMapNote = a_pGFF->ReadFieldBYTE(a_pStruct, "HasMapNote", &l_bFound, 0);
    MapNote = a_pGFF->ReadFieldCTavLocString(a_pStruct, "MapNote", &l_bFound);
    MapNoteEnabled = a_pGFF->ReadFieldBYTE(a_pStruct, "MapNoteEnabled", &l_bFound, 1);
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Field labels and types must match those in ReadGFF, or a saved value comes back as its default.
void TQDWaypoint::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldBYTE(a_pStruct, Appearance, "Appearance");
    a_pGFF->WriteFieldCTavString(a_pStruct, LinkedTo, "LinkedTo");
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocalizedName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_lsDescription, "Description");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(HasMapNote), "HasMapNote");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, MapNote, "MapNote");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(MapNoteEnabled), "MapNoteEnabled");
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// Turns an appearance row into a model name that can be loaded. If the row has no RESREF, there is
// no resource manager, or the named model does not exist, the result is "gi_waypoint". For
// example, row 200 in a table of 5 rows fails the first test and gets the fallback.
CTavString GetWaypointModelName(uint8_t a_nAppearance)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("waypoint"));
    CTavString l_sName;
    if (!l_pTable->GetCTavStringEntry(a_nAppearance, CTavString("RESREF"), l_sName) || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(CResRef(l_sName), TAV_RESTYPE_MDL, nullptr) == 0) {
        l_sName = "gi_waypoint";
    }
    return l_sName;
}

// ---- waypoint blueprint ----

TQDWaypointTemplate::TQDWaypointTemplate() { m_nResType = kWaypointResType; }

TQDWaypointTemplate::~TQDWaypointTemplate() = default;

int TQDWaypointTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kWaypoint));
}

void TQDWaypointTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    // The qualified call is needed because the one-argument ReadGFF of this class hides the
    // inherited two-argument one.
    TQDWaypoint::ReadGFF(a_pGFF, &l_top);
    ReadBlueprintFields(*this, *this, a_pGFF, &l_top);
}

int TQDWaypointTemplate::Save(const CTavString& a_sPath)
{
    // The file type is four characters, including the trailing space, and must equal the one
    // ReadWaypointPaletteInfo asks for. The lambda supplies the waypoint fields.
    return SaveBlueprint(*this, *this, a_sPath, "UTW ",
                         [this](CResGFF* a_pGFF, const CResGFFStructRef* a_pTop) { WriteGFF(a_pGFF, a_pTop); });
}

// Builds a model with no position, scene or owner, unlike the instance's CreateModel. Returns null
// if the model cannot be created.
CLumObject* TQDWaypointTemplate::BuildModel()
{
    Gob* l_pObject = NewGob(GetWaypointModelName(Appearance).CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetEnvironmentMap("Chrome1");
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtwaypoint_cpp::kWaypointPickGroup));
    return l_pObject;
}

// Reads just the palette number and name, without building a blueprint object. On false both
// outputs are left untouched; a blueprint with no PaletteID yields kNoPaletteID.
bool ReadWaypointPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTW ", kWaypointResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocalizedName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, kNoPaletteID);
    return true;
}

void FillWaypointAppearanceList(TQDListEntries& r_list)
{
    r_list.clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("waypoint"));
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        int32_t l_nStrRef = 0;
        if (l_pTable->GetINTEntry(l_nRow, CTavString("STRREF"), l_nStrRef) == 0) {
            continue;
        }
        // The entry carries the table row, not its place in the list, because skipped rows make
        // them differ. If row 1 of rows 0 to 2 has no STRREF, the second entry still holds 2,
        // which is the value Appearance needs.
        r_list.push_back(TQDListEntry{GetTlkString(l_nStrRef), l_nRow});
    }
}

// ---- placed waypoint ----

TQDWaypointInstance::TQDWaypointInstance() : TQDWaypointInstance(nullptr, nullptr) {}

// Does not build a model; RecreateModel has to be called before there is one to show.
TQDWaypointInstance::TQDWaypointInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDBase(a_pScene)
{
    SetPosition(0.0f, 0.0f, 0.0f);
    SetOrientation(0.0f, 0.0f, 0.0f, 0.0f);
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
    }
}

TQDWaypointInstance::TQDWaypointInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX,
                                         float a_fY, float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDBase(a_pScene)
{
    SetPosition(a_fPosX, a_fPosY, a_fPosZ);
    SetOrientation(a_fW, a_fX, a_fY, a_fZ);
    // Cleared before SetTemplate, so a blueprint's own map note flags replace these zeros.
    HasMapNote = 0;
    MapNoteEnabled = 0;
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
    } else {
        TemplateResRef = CResRef();
        Tag = CTavString();
        m_nResType = kWaypointResType;
        LinkedTo = CTavString();
        Appearance = 1;
    }
    // Must come last, since the model is built from the appearance, position and orientation set
    // above.
    RecreateModel();
}

TQDWaypointInstance::~TQDWaypointInstance() = default;

void TQDWaypointInstance::RecreateModel()
{
    delete m_pModel;
    // Cleared before the rebuild so the member never points at the deleted model while CreateModel
    // runs. A null result is stored as it is.
    m_pModel = nullptr;
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
    UpdateBounds();
}

CLumObject* TQDWaypointInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    Gob* l_pObject = NewGob(GetWaypointModelName(Appearance).CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetScene(m_pScene);
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtwaypoint_cpp::kWaypointPickGroup));
    // The cast fixes which base address is stored. Code reading it back from an untyped pointer
    // must cast to TQDBase first, not straight to the instance type.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    l_pObject->SetEnvironmentMap("Chrome1");
    return l_pObject;
}

// Copies the blueprint's waypoint fields into this instance. A null or a template of another kind
// trips the asserts; with asserts compiled out, nothing is copied. The model is not rebuilt here,
// so a changed appearance needs RecreateModel afterwards.
void TQDWaypointInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDWaypointTemplate* l_pTemplate =
        a_pNewTemplate != nullptr ? dynamic_cast<TQDWaypointTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate != nullptr) {
        TQDWaypoint::CopyFrom(*l_pTemplate);
    }
}

void TQDWaypointInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                         const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDWaypoint::WriteGFF(a_pGIT, a_pStruct);
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "ZPosition");
    // The factor is pi / 180, turning degrees into radians. Heading 0 gives direction (0, 1), and
    // heading 90 gives sin(-90°) = -1 and cos(-90°) = 0, so (-1, 0): angles run counterclockwise
    // from +Y.
    const float l_fFacing = QuaternionHeadingDegrees(m_qOrientation) * 0.017453292f;
    float l_fDirectionX = std::sin(-l_fFacing);
    float l_fDirectionY = std::cos(-l_fFacing);
    // Has to run between the sine and cosine and the writes, so that whatever it leaves in these
    // two variables is what gets stored. It pairs with RememberReadFacing in ReadGITFields.
    KeepReadFacing(l_fDirectionX, l_fDirectionY);
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirectionX, "XOrientation");
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirectionY, "YOrientation");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
}

// Restores the shared fields, then position and facing, but does not rebuild the model.
void TQDWaypointInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                        const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDWaypoint::ReadGFF(a_pGIT, a_pStruct);
    int32_t l_bFound = 0;
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f);
    const float l_fX = a_pGIT->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bFound, 0.0f);
    const float l_fY = a_pGIT->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bFound, 0.0f);
    // The file holds a direction vector, which becomes a heading in degrees and then a quaternion
    // with the other two angles zero, so only a turn in the ground plane survives.
    const Quaternion l_q = EulerToQuaternion(VectorHeadingDegrees(Vector{l_fX, l_fY, 0.0f}), 0.0f, 0.0f);
    SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z);
    RememberReadFacing(l_fX, l_fY);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        // The comment lives in a separate file and is skipped unless both its struct and file are
        // given. A missing field keeps the current text.
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
}
