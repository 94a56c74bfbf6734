/*
 * Fills a placed item from a template, another instance or GIT fields, builds its scene model and
 * writes it back to a GIT struct. The constructors delegate to the scene-only one, which sets a
 * placeholder pose, and then copy fields, properties and container contents in that order. Facing
 * is held as a quaternion in memory but as an X/Y direction in the file, and the free functions
 * here convert between the two. The base item's ground turn is multiplied in on reading and taken
 * out on writing, so the two methods must change together.
 */
#include "qdtoolset/qdtiteminstance.h"

#include <cassert>
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "lumarin/gob.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtstores.h"
#include "tavbase/resgff.h"
#include "tavbase/resmdl.h"
#include "tavbase/tavresman.h"

namespace qdtiteminstance_cpp {

// Goes into the model's second user data slot. Store markers put 12 there, so the value tells the
// two kinds of model apart.
constexpr uintptr_t kItemPickGroup = 2;
// Sine and cosine of 45 degrees. A quaternion holds the half angle, so this value gives a turn of
// 90 degrees.
constexpr float kHalfRoot = 0.70710678f;

// An empty name or a missing resource manager counts as no model, which sends BuildItemModel to
// the base item's default.
bool ModelExists(const CTavString& a_sName)
{
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() &&
           g_pTavResMan->Exists(CResRef(a_sName), TAV_RESTYPE_MDL, nullptr) != 0;
}

}  // namespace qdtiteminstance_cpp

// The components are in the order w, x, y, z: 1 gives a quarter turn about Y, 2 a quarter turn
// about X, and other values give no turn.
Quaternion ItemGroundTurn(int32_t a_nRotateOnGround)
{
    using qdtiteminstance_cpp::kHalfRoot;
    if (a_nRotateOnGround == 1) {
        return Quaternion{kHalfRoot, 0.0f, kHalfRoot, 0.0f};
    }
    if (a_nRotateOnGround == 2) {
        return Quaternion{kHalfRoot, kHalfRoot, 0.0f, 0.0f};
    }
    return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
}

// The angle runs counterclockwise from +Y: a forward direction of (-1, 0) gives atan2(1, 0), a
// quarter turn. An item that points straight up or down has no heading and gets 0.
float FacingRadians(const Quaternion& a_qOrientation)
{
    // Where the orientation turns the forward direction (0, 1, 0), seen from above.
    const Vector l_vForward = RotateVectorByQuaternion(a_qOrientation, Vector{0.0f, 1.0f, 0.0f});
    if (l_vForward.x == 0.0f && l_vForward.y == 0.0f) {
        return 0.0f;
    }
    return std::atan2(-l_vForward.x, l_vForward.y);
}

// The opposite of FacingRadians, as a turn about Z. Direction (-1, 0) gives 90 degrees, a half
// angle of 45, and so about (0.707, 0, 0, 0.707). The direction need not have unit length, and (0,
// 0) gives no turn.
Quaternion FacingFromDirection(float a_fX, float a_fY)
{
    const float l_fDegrees = a_fX == 0.0f && a_fY == 0.0f ? 0.0f : std::atan2(-a_fX, a_fY) * 57.295776f;
    const float l_fHalf = l_fDegrees * 0.017453292f * 0.5f;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

TQDItemInstance::TQDItemInstance(Scene* a_pScene) : TQDBase(a_pScene), TQDItem(true)
{
    // A placeholder pose: the all-zero quaternion is not a rotation, so a real orientation has to
    // be set before the model is of use.
    m_vPosition = Vector{-1.0f, -1.0f, -1.0f};
    m_qOrientation = Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
}

// Keeps the placeholder pose and builds no model. A template of another kind is ignored and leaves
// the instance blank. SetTemplate goes first so that the cost calculation at the end of
// CopyPropertiesFrom finds the item's fields in place.
TQDItemInstance::TQDItemInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDItemInstance(a_pScene)
{
    if (a_pTemplate != nullptr && dynamic_cast<TQDItemTemplate*>(a_pTemplate) != nullptr) {
        SetTemplate(a_pTemplate);
        CopyPropertiesFrom(a_pTemplate);
        Container.InstantiateItems(dynamic_cast<TQDItemTemplate*>(a_pTemplate)->Container);
    }
}

TQDItemInstance::TQDItemInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY,
                                 float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDItemInstance(a_pScene)
{
    // The pose must be set before RecreateModel, because BuildItemModel hands it on to the new
    // model.
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
    m_qOrientation = Quaternion{a_fW, a_fX, a_fY, a_fZ};
    if (a_pTemplate != nullptr && dynamic_cast<TQDItemTemplate*>(a_pTemplate) != nullptr) {
        SetTemplate(a_pTemplate);
        CopyPropertiesFrom(a_pTemplate);
        Container.InstantiateItems(dynamic_cast<TQDItemTemplate*>(a_pTemplate)->Container);
    }
    // Runs again after CopyPropertiesFrom did so, now that the container has its contents.
    CalculateCost();
    RecreateModel();
}

// Makes a deep copy: properties and contained items are cloned because each instance owns its own
// through unique pointers. The cost is taken over at the end rather than calculated.
TQDItemInstance::TQDItemInstance(const TQDItemInstance* a_pSource) : TQDItemInstance(static_cast<Scene*>(nullptr))
{
    assert(a_pSource != nullptr && "a_pSource");
    if (a_pSource == nullptr) {
        return;
    }
    TQDBase::CopyFrom(*a_pSource);
    m_nCastSpellCount = a_pSource->m_nCastSpellCount;
    m_nType44Count = a_pSource->m_nType44Count;
    CopyItemFields(*a_pSource);
    for (const auto& l_pProperty : a_pSource->m_lProperties) {
        m_lProperties.push_back(std::make_unique<QDItemPropertyDef>(*l_pProperty));
    }
    if (a_pSource->Container.m_lItems != nullptr && Container.m_lItems != nullptr) {
        for (const auto& l_pEntry : *a_pSource->Container.m_lItems) {
            if (l_pEntry == nullptr || l_pEntry->m_pInstance == nullptr) {
                continue;
            }
            auto l_pCopy = std::make_unique<QDInventoryObjectRef>();
            l_pCopy->m_nX = l_pEntry->m_nX;
            l_pCopy->m_nY = l_pEntry->m_nY;
            // The constructor calls itself here, so containers within containers are copied to
            // their full depth.
            l_pCopy->m_pInstance = std::make_unique<TQDItemInstance>(l_pEntry->m_pInstance.get());
            Container.m_lItems->push_back(std::move(l_pCopy));
        }
    }
    m_pVarTable->CopyFrom(*a_pSource->m_pVarTable);
    Cost = a_pSource->Cost;
}

TQDItemInstance::~TQDItemInstance()
{
    ClearProperties();
}

// Takes the common base so that it serves both templates and instances. Properties, container
// contents, variables and Cost are left to the callers.
void TQDItemInstance::CopyItemFields(const TQDItem& a_source)
{
    BaseItem = a_source.BaseItem;
    m_nModelType = a_source.m_nModelType;
    TemplateResRef = a_source.TemplateResRef;
    Tag = a_source.Tag;
    m_nPartCount = a_source.m_nPartCount;
    m_nResType = a_source.m_nResType;
    m_lsDescription = a_source.m_lsDescription;
    DescIdentified = a_source.DescIdentified;
    LocalizedName = a_source.LocalizedName;
    Charges = a_source.Charges;
    Comment = a_source.Comment;
    Stolen = a_source.Stolen;
    StackSize = a_source.StackSize;
    Plot = a_source.Plot;
    AddCost = a_source.AddCost;
    Identified = a_source.Identified;
    Cursed = a_source.Cursed;
    // m_nPartCount was copied above and sizes the new array. Without parts the pointer becomes
    // null, which BuildItemModel checks for.
    if (a_source.m_pParts != nullptr && m_nPartCount > 0) {
        m_pParts = std::make_unique<uint8_t[]>(static_cast<size_t>(m_nPartCount));
        for (int32_t i = 0; i < m_nPartCount; ++i) {
            m_pParts[i] = a_source.m_pParts[i];
        }
    } else {
        m_pParts.reset();
    }
    // The colour array has six bytes and is copied for model types 1 and 3 only.
    if (a_source.m_pColors != nullptr && (m_nModelType == 1 || m_nModelType == 3)) {
        m_pColors = std::make_unique<uint8_t[]>(6);
        for (int32_t i = 0; i < 6; ++i) {
            m_pColors[i] = a_source.m_pColors[i];
        }
    }
}

// Copies values and keeps no link to the template. Properties and contents need the separate calls
// that the constructors make.
void TQDItemInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDItemTemplate* l_pTemplate = a_pNewTemplate != nullptr ? dynamic_cast<TQDItemTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate == nullptr) {
        return;
    }
    CopyItemFields(*l_pTemplate);
    m_pVarTable->CopyFrom(*l_pTemplate->m_pVarTable);
}

// Appends to what is there: a second call with a template of three properties would leave six.
void TQDItemInstance::CopyPropertiesFrom(TQDTemplate* a_pTemplate)
{
    TQDItemTemplate* l_pTemplate = a_pTemplate != nullptr ? dynamic_cast<TQDItemTemplate*>(a_pTemplate) : nullptr;
    if (l_pTemplate != nullptr) {
        for (const auto& l_pProperty : l_pTemplate->m_lProperties) {
            m_lProperties.push_back(std::make_unique<QDItemPropertyDef>(*l_pProperty));
        }
    }
    CalculateCost();
}

int32_t TQDItemInstance::CountProperties() const
{
    int32_t l_nCount = 0;
    for (const auto& l_pProperty : m_lProperties) {
        l_nCount += l_pProperty != nullptr ? 1 : 0;
    }
    return l_nCount;
}

// The names are cleared because BuildItemModel only appends to the list. The bounds are updated
// even when no model could be built.
void TQDItemInstance::RecreateModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    m_slModelNames.clear();
    m_pModel = BuildItemModel(&m_slModelNames);
    UpdateBounds();
}

CLumObject* TQDItemInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    // Passing null keeps m_slModelNames describing m_pModel, not this extra model.
    return BuildItemModel(nullptr);
}

// Chooses the main model by model type first, then by base item 80, and otherwise from part 0. The
// result is null for an unknown base item, when no name is found or when loading fails.
// RecreateModel deletes what it got from here, so the caller owns the object.
CLumObject* TQDItemInstance::BuildItemModel(TQDNameList* r_pNames)
{
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    if (BaseItem == -1 || l_pBaseItem == nullptr) {
        return nullptr;
    }
    CTavString l_sName;
    CTavString l_sTexture;
    if (m_nModelType == 3) {
        l_sName = ArmorPreviewModel(GetArmorBaseAC());
    } else if (BaseItem == 80) {
        l_sName = "gi_cloak01";
        l_sTexture = l_sName;
    } else {
        CResRef l_cName;
        l_pBaseItem->GetModelResRef(l_cName, 0, m_pParts != nullptr && m_nPartCount > 0 ? m_pParts[0] : 0, 'm');
        l_sName = l_cName.GetResRefStr();
    }
    bool l_bDefault = false;
    if (!qdtiteminstance_cpp::ModelExists(l_sName)) {
        l_sName = l_pBaseItem->m_cDefaultModel.GetResRefStr();
        // Remembered so that the extra parts below are not attached to the default model.
        l_bDefault = true;
    }
    Gob* l_pObject = l_sName.IsEmpty() ? nullptr : NewGob(l_sName.CStr(), nullptr, nullptr);
    // The name is listed even if loading it failed.
    if (r_pNames != nullptr && !l_sName.IsEmpty()) {
        r_pNames->push_back(l_sName);
    }
    if (l_pObject == nullptr) {
        return nullptr;
    }
    if (m_nModelType == 2 && m_nPartCount > 1 && !l_bDefault && m_pParts != nullptr) {
        // Part 0 is the main model already, so at most parts 1 and 2 are added: a count of 2 adds
        // one, a count of 5 still adds two.
        for (int32_t i = 1; i < m_nPartCount && i < 3; ++i) {
            CResRef l_cPart;
            l_pBaseItem->GetModelResRef(l_cPart, static_cast<uint8_t>(i), m_pParts[i], 'm');
            const CTavString l_sPart = l_cPart.GetResRefStr();
            l_pObject->AddModelAt(l_sPart.CStr(), l_sName.CStr());
            if (r_pNames != nullptr) {
                r_pNames->push_back(l_sPart);
            }
        }
    }
    if (m_nModelType == 1) {
        uint16_t l_aRows[10];
        GetPaletteRows(l_aRows);
        l_pObject->SetPartPaletteColors(l_sName.CStr(), l_sTexture.CStr(), 10, l_aRows);
    }
    // Model type 0 also needs the base item's own flag; the other types follow the option alone.
    if (g_pQDTOptions != nullptr && g_pQDTOptions->UseEnvironmentMapping != 0 &&
        (m_nModelType != 0 || l_pBaseItem->m_nPart1EnvMap != 0)) {
        l_pObject->SetEnvironmentMap("Chrome1");
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetScene(m_pScene);
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtiteminstance_cpp::kItemPickGroup));
    // The cast matters with several base classes: the address of the TQDBase part can differ from
    // this, so the pointer must be read back as a TQDBase.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    return l_pObject;
}

void TQDItemInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                     const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "ZPosition");
    // The ground turn is not part of the facing: take it off before the facing is measured, so
    // that an item turned about X writes the direction it was read with.
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    const Quaternion l_qTurn = ItemGroundTurn(l_pBaseItem != nullptr ? l_pBaseItem->m_nRotateOnGround : 0);
    const Quaternion l_qFacing = m_qOrientation * l_qTurn.Inverse();
    const float l_fDegrees = FacingRadians(l_qFacing) * 57.295776f;
    const float l_fRadians = l_fDegrees * 0.017453292f;
    // Undoes the atan2 in FacingRadians: a quarter turn gives sin(-90) = -1 and cos(-90) = 0,
    // which is direction (-1, 0) again.
    float l_fDirX = std::sin(-l_fRadians);
    float l_fDirY = std::cos(-l_fRadians);
    KeepReadFacing(l_fDirX, l_fDirY);
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirX, "XOrientation");
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirY, "YOrientation");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
    TQDItem::WriteGFF(a_pGIT, a_pStruct);
    if (Container.m_lItems != nullptr && !Container.m_lItems->empty()) {
        Container.WriteInstanceGFF(a_pGIT, a_pStruct);
    }
}

void TQDItemInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                    const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    int32_t l_bFound = 0;
    // Must come before the orientation is worked out, since the ground turn is looked up by
    // BaseItem.
    TQDItem::ReadGFF(a_pGIT, a_pStruct);
    const float l_fX = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    const float l_fY = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    const float l_fZ = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f);
    const float l_fDirX = a_pGIT->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bFound, 0.0f);
    const float l_fDirY = a_pGIT->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bFound, 0.0f);
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    // The turn is the right-hand factor, which is why WriteGITFields removes it by multiplying
    // with its inverse on the right: F * T * inverse(T) = F. Swapping the factors in one place
    // only would break the round trip.
    const Quaternion l_qOrientation = FacingFromDirection(l_fDirX, l_fDirY) *
                                      ItemGroundTurn(l_pBaseItem != nullptr ? l_pBaseItem->m_nRotateOnGround : 0);
    SetPosition(l_fX, l_fY, l_fZ);
    SetOrientation(l_qOrientation.w, l_qOrientation.x, l_qOrientation.y, l_qOrientation.z);
    RememberReadFacing(l_fDirX, l_fDirY);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        // The present comment is the default, so a missing field leaves it unchanged.
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
    Container.ReadInstanceGFF(a_pGIT, a_pStruct);
    // Comes last, once the item's fields and the container's contents have been read.
    CalculateCost();
}
