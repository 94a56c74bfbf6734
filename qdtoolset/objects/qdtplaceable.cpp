/*
 * Keeps the data of a placeable, reads and writes it as GFF, and builds its model for the
 * blueprint and for the object placed in a scene. The shared base handles the plain fields and the
 * random item list, while the two derived classes handle the concrete items, which they store in
 * different forms. A template reaches an instance through FromTemplate: fields first, then items,
 * then the model. Both model builders use one table lookup that leads from the Appearance row to a
 * model name and an environment map. An instance's model takes position, facing and animation from
 * the fields when it is built, so these must be set before RecreateModel runs.
 */
#include "qdtoolset/qdtplaceable.h"

#include <cassert>
#include <memory>

#include "lumarin/gob.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

namespace qdtplaceable_cpp {

// A plain number stored in the pointer-sized second user data of a model. It is not an address and
// must not be dereferenced.
constexpr uintptr_t kPlaceablePickGroup = 9;

// The model with its environment map as the placeable's table row gives them; null without one.
Gob* MakePlaceableObject(const TQDPlaceable& a_placeable)
{
    // The environment map is fetched separately further down, because GetPlaceableEnvironmentMap
    // also translates the table's "default" entry. The null here means that the raw entry is not
    // wanted.
    const CTavString l_sName = GetPlaceableModelName(a_placeable, nullptr);
    if (l_sName.IsEmpty()) {
        return nullptr;
    }
    Gob* l_pObject = NewGob(l_sName.CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    const CTavString l_sEnvMap = GetPlaceableEnvironmentMap(a_placeable);
    if (!l_sEnvMap.IsEmpty()) {
        l_pObject->SetEnvironmentMap(l_sEnvMap.CStr());
    }
    return l_pObject;
}

}  // namespace qdtplaceable_cpp

TQDPlaceable::TQDPlaceable(bool a_bInstance) : Inventory(TQDContainer::kPlaceable, a_bInstance) { SetDefaults(); }

// The base defaults come first, so that the values set here win. Static 1 together with Useable 0
// matches what ReadGFF derives for a file that has no Static field.
void TQDPlaceable::SetDefaults()
{
    TQDSituated::SetDefaults();
    m_nResType = kPlaceableResType;
    AnimationState = 0;
    Inventory.ClearItems();
    Inventory.ClearRandomList();
    Type = 0;
    Useable = 0;
    HasInventory = 0;
    BodyBag = 0;
    Static = 1;
    OnInvDisturbed = CResRef();
    OnUsed = CResRef();
}

// The inventory is handled by kind. Blueprint to blueprint and instance to instance copy it whole;
// an instance that copies from a blueprint takes the random list and converts the template items;
// a blueprint that copies from an instance keeps its own inventory.
void TQDPlaceable::CopyFrom(const TQDPlaceable& a_other)
{
    TQDSituated::CopyFrom(a_other);
    HasInventory = a_other.HasInventory;
    BodyBag = a_other.BodyBag;
    Static = a_other.Static;
    Type = a_other.Type;
    Useable = a_other.Useable;
    OnInvDisturbed = a_other.OnInvDisturbed;
    OnUsed = a_other.OnUsed;
    if (Inventory.IsInstance() == a_other.Inventory.IsInstance()) {
        Inventory.CopyFrom(a_other.Inventory);
    } else if (Inventory.IsInstance()) {
        Inventory.CopyRandomListFrom(a_other.Inventory);
        Inventory.CopyFromTemplate(a_other.Inventory);
    }
}

// Compares the fields without the inventory, for callers that judge the items separately. IsEqual
// adds the inventory to this result.
bool TQDPlaceable::IsEqualData(const TQDPlaceable& a_other) const
{
    return TQDSituated::IsEqual(a_other) && HasInventory == a_other.HasInventory && BodyBag == a_other.BodyBag &&
           Static == a_other.Static && Type == a_other.Type && Useable == a_other.Useable &&
           OnInvDisturbed == a_other.OnInvDisturbed && OnUsed == a_other.OnUsed;
}

bool TQDPlaceable::IsEqual(const TQDPlaceable& a_other) const
{
    return IsEqualData(a_other) && Inventory.IsEqual(a_other.Inventory);
}

// Reads the fields shared by blueprint and instance. From the inventory it takes just the random
// list; the derived readers load the items. HasInventory, Type and Useable keep their present
// value when the file lacks them, whereas a missing BodyBag becomes 0.
void TQDPlaceable::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDSituated::ReadGFF(a_pGFF, a_pStruct);
    Inventory.ReadRandomList(a_pGFF, a_pStruct);
    int32_t l_bFound = 0;
    HasInventory = a_pGFF->ReadFieldBYTE(a_pStruct, "HasInventory", &l_bFound, HasInventory);
    BodyBag = a_pGFF->ReadFieldBYTE(a_pStruct, "BodyBag", &l_bFound, 0);
    Type = a_pGFF->ReadFieldBYTE(a_pStruct, "Type", &l_bFound, Type);
    Useable = a_pGFF->ReadFieldBYTE(a_pStruct, "Useable", &l_bFound, Useable);
    // Must follow the read of Useable, which supplies the fallback. Without a Static field,
    // Useable 1 gives Static 0 and Useable 0 gives Static 1.
    Static = a_pGFF->ReadFieldBYTE(a_pStruct, "Static", &l_bFound, Useable == 0 ? 1 : 0);
    OnInvDisturbed = a_pGFF->ReadFieldCResRef(a_pStruct, "OnInvDisturbed", &l_bFound, OnInvDisturbed);
    OnUsed = a_pGFF->ReadFieldCResRef(a_pStruct, "OnUsed", &l_bFound, OnUsed);
}

// The counterpart of ReadGFF: it writes the random list but no items, which WriteFields and
// WriteGITFields add in their own formats.
void TQDPlaceable::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    TQDSituated::WriteGFF(a_pGFF, a_pStruct);
    Inventory.WriteRandomList(a_pGFF, a_pStruct);
    a_pGFF->WriteFieldBYTE(a_pStruct, HasInventory, "HasInventory");
    a_pGFF->WriteFieldBYTE(a_pStruct, BodyBag, "BodyBag");
    a_pGFF->WriteFieldBYTE(a_pStruct, Static, "Static");
    a_pGFF->WriteFieldBYTE(a_pStruct, Type, "Type");
    a_pGFF->WriteFieldBYTE(a_pStruct, Useable, "Useable");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnInvDisturbed, "OnInvDisturbed");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnUsed, "OnUsed");
}

// Looks up the row given by Appearance and returns its model name, or an empty string when the
// lookup fails. The environment map is an optional second result: pass null to skip it, otherwise
// it is set to the table entry or emptied.
CTavString GetPlaceableModelName(const TQDPlaceable& a_placeable, CTavString* r_pEnvMap)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("placeables"));
    // The table takes a signed row. An Appearance of 2147483648 would not fit, so it becomes row
    // -1 instead of wrapping to some other number.
    const int32_t l_nRow = a_placeable.Appearance > INT32_MAX ? -1 : static_cast<int32_t>(a_placeable.Appearance);
    CTavString l_sName;
    if (!l_pTable->GetCTavStringEntry(l_nRow, CTavString("ModelName"), l_sName)) {
        l_sName = CTavString();
    }
    if (r_pEnvMap != nullptr && !l_pTable->GetCTavStringEntry(l_nRow, CTavString("Reflection"), *r_pEnvMap)) {
        *r_pEnvMap = CTavString();
    }
    return l_sName;
}

// Replaces the table word "default" with the texture name "chrome1" and passes other entries
// through. An empty result stays empty, which MakePlaceableObject takes as no environment map.
CTavString GetPlaceableEnvironmentMap(const TQDPlaceable& a_placeable)
{
    CTavString l_sEnvMap;
    GetPlaceableModelName(a_placeable, &l_sEnvMap);
    return l_sEnvMap == CTavString("default") ? CTavString("chrome1") : l_sEnvMap;
}

// ---- placeable blueprint ----

TQDPlaceableTemplate::TQDPlaceableTemplate() : TQDPlaceable(false) { BodyBag = 0; }

TQDPlaceableTemplate::~TQDPlaceableTemplate() = default;

int TQDPlaceableTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kPlaceable));
}

// Entry point for a whole blueprint file. The work is in ReadFields, which accepts any struct and
// so does not depend on the data lying at the top level.
void TQDPlaceableTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    ReadFields(a_pGFF, &l_top);
}

// The base read runs first, because the item reader is given the TemplateResRef as it stands
// afterwards. Items from an earlier load are cleared before the new ones are read.
void TQDPlaceableTemplate::ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDPlaceable::ReadGFF(a_pGFF, a_pStruct);
    Inventory.ClearItems();
    Inventory.ReadTemplateGFF(a_pGFF, a_pStruct, TemplateResRef.GetResRefStr());
    ReadBlueprintFields(*this, *this, a_pGFF, a_pStruct);
}

// The return value is 1 in every case; a failure to write the file shows up in Save.
int TQDPlaceableTemplate::WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDPlaceable::WriteGFF(a_pGFF, a_pStruct);
    // An absent or empty item list writes nothing, so the struct gets no item data for an empty
    // placeable.
    if (Inventory.m_lItems != nullptr && !Inventory.m_lItems->empty()) {
        Inventory.WriteTemplateGFF(a_pGFF, a_pStruct);
    }
    // The field is one byte wide, so just the low eight bits are kept: a palette ID of 300 would
    // be written as 44.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nPaletteID & 0xFF), "PaletteID");
    a_pGFF->WriteFieldCTavString(a_pStruct, Comment, "Comment");
    return 1;
}

// Returns 0 when the GFF cannot be started, otherwise the result of writing it to the path.
int TQDPlaceableTemplate::Save(const CTavString& a_sPath)
{
    CResGFFStructRef l_top;
    // A blueprint of the older type is written as the current kind: the game reads only that.
    std::unique_ptr<CResGFF> l_pGFF = StartBlueprintGFF("UTP ", l_top);
    if (l_pGFF == nullptr) {
        return 0;
    }
    WriteFields(l_pGFF.get(), &l_top);
    return l_pGFF->WriteGFFToPath(a_sPath);
}

// Builds an unplaced model: position, scene and the owner pointer in the first user data are left
// alone, unlike in CreateModel. Null means that there was no model name or the object could not be
// made.
CLumObject* TQDPlaceableTemplate::BuildModel()
{
    Gob* l_pObject = qdtplaceable_cpp::MakePlaceableObject(*this);
    if (l_pObject != nullptr) {
        l_pObject->SetUserData2(reinterpret_cast<void*>(qdtplaceable_cpp::kPlaceablePickGroup));
    }
    return l_pObject;
}

// Reads the name and palette ID straight from the file without building a template object. On
// failure both outputs keep their old values; a file without a PaletteID yields kNoPaletteID.
bool ReadPlaceablePaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTP ", kPlaceableResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, kNoPaletteID);
    return true;
}

// ---- placed placeable ----

TQDPlaceableInstance::TQDPlaceableInstance() : TQDBase(nullptr), TQDPlaceable(true) {}

TQDPlaceableInstance::TQDPlaceableInstance(Scene* a_pScene, TQDTemplate* a_pTemplate)
    : TQDBase(a_pScene), TQDPlaceable(true)
{
    FromTemplate(a_pTemplate);
}

// The four rotation values are ignored. The position is stored before FromTemplate, because that
// call builds the model at m_vPosition.
TQDPlaceableInstance::TQDPlaceableInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float /*a_fW*/, float /*a_fX*/,
                                           float /*a_fY*/, float /*a_fZ*/, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDBase(a_pScene), TQDPlaceable(true)
{
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
    FromTemplate(a_pTemplate);
}

TQDPlaceableInstance::~TQDPlaceableInstance() = default;

// Null or a template of another kind leaves the instance as it was, without a model. Otherwise the
// items have to be brought over here, since SetTemplate does not touch the inventory.
void TQDPlaceableInstance::FromTemplate(TQDTemplate* a_pTemplate)
{
    TQDPlaceableTemplate* l_pTemplate =
        a_pTemplate != nullptr ? dynamic_cast<TQDPlaceableTemplate*>(a_pTemplate) : nullptr;
    if (l_pTemplate == nullptr) {
        return;
    }
    SetTemplate(l_pTemplate);
    Inventory.InstantiateItems(l_pTemplate->Inventory);
    Inventory.AppendRandomList(l_pTemplate->Inventory);
    RecreateModel();
    UpdateBounds();
}

// The instance owns its model. The pointer is cleared between delete and rebuild so that nothing
// reached from CreateModel can find the deleted object. The new model may be null.
void TQDPlaceableInstance::RecreateModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
    UpdateBounds();
}

// The name lists are not used; the model comes from the placeables table. The object is placed,
// put into the scene and marked for picking before its state animation starts.
CLumObject* TQDPlaceableInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    Gob* l_pObject = qdtplaceable_cpp::MakePlaceableObject(*this);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetScene(m_pScene);
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtplaceable_cpp::kPlaceablePickGroup));
    // The cast fixes which base address is stored. With several base classes the address of this
    // can differ from that of its TQDBase part, so code that reads the user data must cast it back
    // to TQDBase*.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    // State 0 and values above 5 end in the default branch, so an unknown state from a file still
    // gives an animated model.
    switch (AnimationState) {
        case 1:
            PlayStateAnimation(l_pObject, "open");
            break;
        case 2:
            PlayStateAnimation(l_pObject, "close");
            break;
        case 3:
            // Destroyed: run the way down quickly, then rest on the last frame.
            PlayStateAnimation(l_pObject, "off", 4.0f);
            l_pObject->Update(2.0f);
            PlayStateAnimation(l_pObject, "dead");
            break;
        case 4:
            PlayStateAnimation(l_pObject, "on");
            break;
        case 5:
            PlayStateAnimation(l_pObject, "off");
            break;
        default:
            PlayStateAnimation(l_pObject, "default");
            break;
    }
    return l_pObject;
}

// Copies the fields one by one instead of calling TQDPlaceable::CopyFrom, which would also change
// the inventory. A wrong template kind stops at the assert in debug builds and changes nothing
// when asserts are disabled.
void TQDPlaceableInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDPlaceableTemplate* l_pTemplate =
        a_pNewTemplate != nullptr ? dynamic_cast<TQDPlaceableTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate == nullptr) {
        return;
    }
    TQDSituated::CopyFrom(*l_pTemplate);
    Type = l_pTemplate->Type;
    Useable = l_pTemplate->Useable;
    HasInventory = l_pTemplate->HasInventory;
    BodyBag = l_pTemplate->BodyBag;
    Static = l_pTemplate->Static;
    OnInvDisturbed = l_pTemplate->OnInvDisturbed;
    OnUsed = l_pTemplate->OnUsed;
}

// Writes the placed object to the GIT struct. The comment text goes to the separate GIC file, and
// just when both its struct and its file are given.
void TQDPlaceableInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                          const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDPlaceable::WriteGFF(a_pGIT, a_pStruct);
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "X");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "Y");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "Z");
    float l_fBearing = SituatedBearing(m_qOrientation);
    float l_fUnused = 0.0f;
    // Pairs with RememberReadFacing in ReadGITFields and gets the computed bearing before it is
    // written. A placeable has a single angle, so the second argument is a dummy.
    KeepReadFacing(l_fBearing, l_fUnused);
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fBearing, "Bearing");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
    if (Inventory.m_lItems != nullptr && !Inventory.m_lItems->empty()) {
        Inventory.WriteInstanceGFF(a_pGIT, a_pStruct);
    }
}

// Restores fields, position, facing and items, with missing coordinates read as 0. RecreateModel
// is not called here, so the caller has to do that before the new data shows in a model.
void TQDPlaceableInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                         const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDPlaceable::ReadGFF(a_pGIT, a_pStruct);
    int32_t l_bFound = 0;
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "X", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "Y", &l_bFound, 0.0f);
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "Z", &l_bFound, 0.0f);
    const float l_fBearing = a_pGIT->ReadFieldFLOAT(a_pStruct, "Bearing", &l_bFound, 0.0f);
    const Quaternion l_qFacing = SituatedOrientation(l_fBearing);
    SetOrientation(l_qFacing.w, l_qFacing.x, l_qFacing.y, l_qFacing.z);
    RememberReadFacing(l_fBearing);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
    Inventory.ReadInstanceGFF(a_pGIT, a_pStruct);
}

// Tests the kind of template, not whether this instance was made from that particular one.
bool TQDPlaceableInstance::MatchesTemplate(TQDTemplate* a_pTemplate)
{
    return a_pTemplate != nullptr && dynamic_cast<TQDPlaceableTemplate*>(a_pTemplate) != nullptr;
}
