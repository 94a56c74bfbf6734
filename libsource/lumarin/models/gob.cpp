/*
 * Builds objects from models, keeps them findable by name and takes them apart again. NewGob
 * drives construction: it gets the model, creates the object, has a part tree built from the
 * model's nodes, makes the objects its reference parts name and gives the mesh parts their vertex
 * primitives. The constructor enters the object into a registry sorted by name, on which name
 * search, the choice of free names and the console command rely, and the destructor takes it out.
 * Reference parts lead back into NewGob, with a shared chain of models stopping endless nesting.
 */
#include "lumarin/gob.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "asciimodelparse.h"
#include "lumarin/behavior.h"
#include "lumarin/consolefunc.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprimitive.h"
#include "tavbase/tavreslog.h"

namespace gob_cpp {

// Sorted by name without regard to case; equal names keep their order of arrival.
List<Gob*>& Registry()
{
    static List<Gob*> s_registry;
    return s_registry;
}

int32_t s_nLive = 0;
// What "gobs.num" reports. The console may write it, but the registry never reads it back: it is
// set from the registry's size whenever that changes.
int s_nGobsNum = 0;
ConsoleFunc s_gobsNum("gobs.num", &s_nGobsNum);

// Models whose objects are being made as reference objects, outermost first: a model that names
// itself (directly or further down) as a reference would make objects without end.
List<Model*>& ReferenceChain()
{
    static List<Model*> s_chain;
    return s_chain;
}

// Halves the range until it closes on the first place whose name is not less than the given one,
// which may be the end of the list. With ant, Cat, dog and the name cat, index 1 is not less, so
// the high end becomes 1; index 0 is less, so the result is 1.
int32_t LowerBound(const char* a_pName)
{
    const List<Gob*>& r_registry = Registry();
    int32_t l_nLow = 0;
    int32_t l_nHigh = r_registry.Num();
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        if (strcasecmp(r_registry[l_nMiddle]->m_aName, a_pName) < 0) {
            l_nLow = l_nMiddle + 1;
        }
        else {
            l_nHigh = l_nMiddle;
        }
    }
    return l_nLow;
}

// Differs from LowerBound in passing over equal names: for cat among ant, Cat, dog it gives 2.
// Inserting there is what keeps equal names in order of arrival.
int32_t UpperBound(const char* a_pName)
{
    const List<Gob*>& r_registry = Registry();
    int32_t l_nLow = 0;
    int32_t l_nHigh = r_registry.Num();
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        if (strcasecmp(r_registry[l_nMiddle]->m_aName, a_pName) <= 0) {
            l_nLow = l_nMiddle + 1;
        }
        else {
            l_nHigh = l_nMiddle;
        }
    }
    return l_nLow;
}

bool NameTaken(const char* a_pName) { return FindScene(a_pName) != nullptr || Gob::FindByName(a_pName) != nullptr; }

// The first free name of the name, name1, name2 ... The numbered candidates cut the name so that
// the number always fits: a cut number would name an object that exists and never end the search.
void ChooseName(const char* a_pName, char* r_pName)
{
    std::snprintf(r_pName, Gob::kNameSize, "%s", a_pName);
    for (unsigned l_nNumber = 1; NameTaken(r_pName); ++l_nNumber) {
        char l_aDigits[16];
        const int l_nDigits = std::snprintf(l_aDigits, sizeof(l_aDigits), "%u", l_nNumber);
        // The precision leaves room for the digits and the terminator. If kNameSize were 64,
        // number 12 would keep at most 61 characters of the name, and 61 plus 2 plus the
        // terminator fill the 64. Each candidate starts from a_pName again, so numbers replace one
        // another instead of piling up.
        std::snprintf(r_pName, Gob::kNameSize, "%.*s%s", Gob::kNameSize - 1 - l_nDigits, a_pName, l_aDigits);
    }
}

// Parent before children, appended to what r_parts already holds. A part the filter rejects still
// has its children visited, so a mesh below a plain node is found.
void CollectPartsOf(Part* a_pPart, LumPartFilter a_pFilter, List<Part*>& r_parts)
{
    if (a_pPart == nullptr) {
        return;
    }
    if (a_pFilter == nullptr || a_pFilter(a_pPart) != 0) {
        r_parts.Add(a_pPart);
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        CollectPartsOf(a_pPart->m_children[i], a_pFilter, r_parts);
    }
}

int KeepMeshParts(Part* a_pPart) { return a_pPart->AsTriMesh() != nullptr ? 1 : 0; }

// "controlpart <object> <part> <model-file line>": the line goes to the part as model text does.
char* ControlPartCommand(char* a_pArguments)
{
    using asciimodel::NextWord;
    static char s_aUsage[] = "usage:  setcolor objectname partname r g b";
    static char s_aNoObject[] = "no object by that name";
    static char s_aNoPart[] = "no part by that name";
    static char s_aOK[] = "OK";
    const char* l_pObjectWord = nullptr;
    // NextWord gives a start and a length inside the argument text, so each word is copied and
    // terminated before it is looked up. The arguments "torch flame color 1 0 0" give the object
    // torch, the part flame and the line "color 1 0 0".
    const size_t l_nObject = NextWord(a_pArguments, &l_pObjectWord);
    const char* l_pPartWord = nullptr;
    const size_t l_nPart = NextWord(l_pObjectWord + l_nObject, &l_pPartWord);
    if (l_nObject == 0 || l_nPart == 0) {
        return s_aUsage;
    }
    // A word longer than any name names nothing.
    char l_aObject[Gob::kNameSize];
    if (l_nObject >= sizeof(l_aObject)) {
        return s_aNoObject;
    }
    std::memcpy(l_aObject, l_pObjectWord, l_nObject);
    l_aObject[l_nObject] = '\0';
    Gob* l_pObject = Gob::FindByName(l_aObject);
    if (l_pObject == nullptr) {
        return s_aNoObject;
    }
    char l_aPart[MdlNode::kNameSize];
    if (l_nPart >= sizeof(l_aPart)) {
        return s_aNoPart;
    }
    std::memcpy(l_aPart, l_pPartWord, l_nPart);
    l_aPart[l_nPart] = '\0';
    Part* l_pPart = l_pObject->FindPart(l_aPart);
    if (l_pPart == nullptr) {
        return s_aNoPart;
    }
    l_pObject->ApplyNodeLine(l_pPart, asciimodel::SkipBlanks(l_pPartWord + l_nPart));
    return s_aOK;
}

ConsoleFunc s_controlPart("controlpart", &ControlPartCommand);

// Added to the maximum and taken from the minimum of a mesh's box when ray tests look at boxes
// only.
Vector s_vHitCheckBoxExpansion{0.0f, 0.0f, 0.0f};
ConsoleFunc s_hitCheckBoxExpansion("g_HitCheckBoxExpansion", &s_vHitCheckBoxExpansion);

}  // namespace gob_cpp

Gob::Gob(const char* a_pName)
{
    // The name must be settled before the insertion below: the registry is sorted by it, and once
    // inserted the object would find its own name taken.
    if (a_pName != nullptr && a_pName[0] != '\0') {
        gob_cpp::ChooseName(a_pName, m_aName);
    }
    List<Gob*>& r_registry = gob_cpp::Registry();
    if (r_registry.Insert(this, gob_cpp::UpperBound(m_aName)) < 0) {
        TavResLog("Object %s: the object registry cannot grow", m_aName);
    }
    gob_cpp::s_nGobsNum = r_registry.Num();
    ++gob_cpp::s_nLive;
}

Gob::~Gob()
{
    // Fired while the tree, the models and the callbacks are still there, so that whatever handles
    // the event can use them.
    FireEvent("Dying", nullptr);
    PlayAnimation(nullptr, 0.0f, 0, 0.0f);
    if (m_pScene != nullptr) {
        m_pScene->RemoveHighlight(this);
    }
    SetScene(nullptr);
    ForgetLightRestriction(this);
    SetAttachBehavior(nullptr);
    // The trees go before the models whose nodes they point at; the added roots die inside the
    // main tree.
    delete m_pRoot;
    m_pRoot = nullptr;
    for (int32_t i = 0; i < m_addedModels.Num(); ++i) {
        MaxTree::Unref(m_addedModels[i], this);
    }
    m_addedModels.SetCount(0);
    m_addedRoots.SetCount(0);
    if (m_pModel != nullptr) {
        MaxTree::Unref(m_pModel, this);
        m_pModel = nullptr;
    }
    ClearAnimationModel();
    for (int32_t i = m_callbacks.Num() - 1; i >= 0; --i) {
        delete m_callbacks[i];
    }
    m_callbacks.SetCount(0);
    CLumTexture* l_pEnvironmentMap = m_environmentMap.Get();
    m_environmentMap.Assign(nullptr);
    CLumTexture::Release(l_pEnvironmentMap);
    List<Gob*>& r_registry = gob_cpp::Registry();
    // Names can be equal, so the search starts at the first equal name and compares pointers;
    // going by name alone could take out another object. An object that was not inserted matches
    // nothing and removes nothing.
    for (int32_t i = gob_cpp::LowerBound(m_aName); i < r_registry.Num(); ++i) {
        if (r_registry[i] == this) {
            r_registry.RemoveAt(i);
            break;
        }
    }
    gob_cpp::s_nGobsNum = r_registry.Num();
    RemoveFromVisibleObjects(this);
    DeleteLookAt();
    // Without a name the prefix would be "." alone, which no object owns.
    if (m_aName[0] != '\0') {
        // One more than a name's size, for the dot: the longest name has kNameSize - 1 characters,
        // then come the dot and the terminator. The dot also keeps the prefix of an object cat
        // from covering the entries of cat1.
        char l_aPrefix[kNameSize + 1];
        std::snprintf(l_aPrefix, sizeof(l_aPrefix), "%s.", m_aName);
        RemoveConsoleFuncs(l_aPrefix);
    }
    --gob_cpp::s_nLive;
}

Gob* Gob::FindByName(const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    const List<Gob*>& r_registry = gob_cpp::Registry();
    const int32_t l_nAt = gob_cpp::LowerBound(a_pName);
    return l_nAt < r_registry.Num() && strcasecmp(r_registry[l_nAt]->m_aName, a_pName) == 0 ? r_registry[l_nAt]
                                                                                             : nullptr;
}

int32_t Gob::CountLive() { return gob_cpp::s_nLive; }

const List<Gob*>& Gob::GetRegistry() { return gob_cpp::Registry(); }

const Vector& GetHitCheckBoxExpansion() { return gob_cpp::s_vHitCheckBoxExpansion; }

// With a_pModelFile given, the model is read from it and a_pModelName is not used. Returns null,
// with the history setting put back, when there is no model. An empty or null object name falls
// back on the model's name, which the constructor numbers if it is taken: a second object of the
// model torch becomes torch1 when that is free.
Gob* NewGob(const char* a_pModelName, const char* a_pObjectName, FILE* a_pModelFile)
{
    // Text models are read as console lines, which must not fill the history.
    const int l_nHistory = SetConsoleHistory(0);
    Model* l_pModel = a_pModelFile != nullptr ? LoadModelFromFile(a_pModelFile) : FindOrLoadModel(a_pModelName);
    if (l_pModel == nullptr) {
        SetConsoleHistory(l_nHistory);
        return nullptr;
    }
    Gob* l_pObject =
        new Gob(a_pObjectName != nullptr && a_pObjectName[0] != '\0' ? a_pObjectName : l_pModel->m_aName);
    l_pObject->m_pModel = l_pModel;
    Model::AddRef(l_pModel, l_pObject);
    l_pObject->m_pRoot = BuildPartTree(l_pModel->m_pRoot, l_pObject);
    if (l_pObject->m_pRoot != nullptr) {
        l_pObject->m_pRoot->m_pObject = l_pObject;
    }
    l_pObject->CreateReferenceObjects(l_pObject->m_pRoot);
    l_pObject->FireEvent("_EmitterTarget", nullptr);
    l_pObject->CreateVertexPrimitives(l_pObject->m_pRoot);
    SetConsoleHistory(l_nHistory);
    if ((l_pModel->m_nClassification & Model::kClassDoor) != 0) {
        l_pObject->ComputeBounds();
    }
    l_pObject->ComputeSphere();
    l_pObject->MarkChanged();
    return l_pObject;
}

size_t GetObjectMemoryUse()
{
    size_t l_nBytes = 0;
    const List<Gob*>& r_registry = gob_cpp::Registry();
    for (int32_t i = 0; i < r_registry.Num(); ++i) {
        const Gob* l_pObject = r_registry[i];
        // Run pointers are counted by the list's capacity, the runs behind them by their number:
        // room for 8 with 3 in use adds eight pointers and three AnimRun. Models, materials and
        // textures are left out of the sum.
        l_nBytes += sizeof(Gob) + static_cast<size_t>(l_pObject->m_runs.Capacity()) * sizeof(AnimRun*) +
                    static_cast<size_t>(l_pObject->m_runs.Num()) * sizeof(AnimRun) +
                    static_cast<size_t>(l_pObject->m_callbacks.Num()) * (sizeof(CallBack*) + sizeof(CallBack));
        List<Part*> l_parts;
        gob_cpp::CollectPartsOf(l_pObject->m_pRoot, nullptr, l_parts);
        l_nBytes += static_cast<size_t>(l_parts.Num()) * sizeof(Part);
    }
    return l_nBytes;
}

const char* Gob::GetModelName() { return m_pModel != nullptr ? m_pModel->m_aName : nullptr; }

int Gob::SetAnimationModel(const char* a_pName)
{
    // Downloaded content names models: a resource name only, never a file path.
    Model* l_pModel = FindOrLoadModel(a_pName);
    if (l_pModel == nullptr) {
        return 0;
    }
    // The reference on the model held before goes, or it would never be freed.
    Model::AddRef(l_pModel, this);
    ClearAnimationModel();
    m_pAnimationModel = l_pModel;
    return 1;
}

int Gob::ClearAnimationModel()
{
    if (m_pAnimationModel == nullptr) {
        return 0;
    }
    Model* l_pModel = m_pAnimationModel;
    m_pAnimationModel = nullptr;
    return MaxTree::Unref(l_pModel, this);
}

// The object owns its behavior and deletes the one it replaces, so a pointer passed in must not be
// deleted elsewhere. Passing the one already held changes nothing, and null removes it. The member
// is switched before the delete, so code run by the old behavior's destructor already sees the new
// one.
void Gob::SetAttachBehavior(CLumBehavior* a_pBehavior)
{
    CLumBehavior* l_pOld = m_pAttachBehavior;
    m_pAttachBehavior = a_pBehavior;
    if (l_pOld != nullptr && l_pOld != a_pBehavior) {
        delete l_pOld;
    }
}

Vector Gob::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    m_position = Vector{a_fX, a_fY, a_fZ};
    return m_position;
}

Quaternion Gob::SetOrientation(const Quaternion& a_orientation)
{
    m_orientation = a_orientation;
    return m_orientation;
}

void Gob::CopyUserData(CLumObject* a_pOther)
{
    if (Gob* l_pOther = GobOf(a_pOther)) {
        m_pUserData = l_pOther->m_pUserData;
        m_pUserData2 = l_pOther->m_pUserData2;
    }
}

int Gob::GetPartWorldTransform(const char* a_pPartName, Vector* r_pPosition, Quaternion* r_pOrientation)
{
    Part* l_pPart = FindPart(a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    Vector l_position;
    Quaternion l_orientation;
    l_pPart->GetWorldTransform(l_position, l_orientation);
    if (r_pPosition != nullptr) {
        *r_pPosition = l_position;
    }
    if (r_pOrientation != nullptr) {
        *r_pOrientation = l_orientation;
    }
    return 1;
}

int Gob::SetPartTransform(const char* a_pPartName, const Vector& a_vPosition, const Quaternion& a_orientation)
{
    Part* l_pPart = FindPart(a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    l_pPart->m_position = a_vPosition;
    l_pPart->m_orientation = a_orientation;
    l_pPart->m_nHeld = 1;
    return 1;
}

int Gob::GetPartTransform(const char* a_pPartName, Vector* r_pPosition, Quaternion* r_pOrientation)
{
    Part* l_pPart = FindPart(a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    if (r_pPosition != nullptr) {
        *r_pPosition = l_pPart->m_position;
    }
    if (r_pOrientation != nullptr) {
        *r_pOrientation = l_pPart->m_orientation;
    }
    return 1;
}

int Gob::SendToAttachBehavior(const char* a_pText)
{
    return m_pAttachBehavior != nullptr && a_pText != nullptr ? m_pAttachBehavior->HandleCommand(a_pText) : 0;
}

void Gob::SetBoxColor(const Vector& a_vColor)
{
    m_vBoxColor = a_vColor;
    m_nBoxColorSet = 1;
}

void Gob::SetWindSource(uint8_t a_nOn, int32_t a_nStrength)
{
    m_nWindSource = a_nOn;
    m_nWindStrength = a_nStrength;
}

void Gob::GetBounds(Vector& r_vMin, Vector& r_vMax)
{
    r_vMin = m_vBoundsMin;
    r_vMax = m_vBoundsMax;
}

void Gob::UpdateAndGetBounds(Vector& r_vMin, Vector& r_vMax)
{
    ComputeBounds();
    GetBounds(r_vMin, r_vMax);
}

void Gob::UpdateAndGetSphere(Vector& r_vCentre, float& r_fRadius)
{
    ComputeSphere();
    r_vCentre = m_vSphereCentre;
    r_fRadius = m_fSphereRadius;
}

// The class is stored in the model, so it holds for every object that shares the model, and it
// replaces the former value instead of adding to it.
CLumObject* Gob::MakeCharacter()
{
    if (m_pModel != nullptr) {
        m_pModel->m_nClassification = Model::kClassCharacter;
    }
    return this;
}

// Depth first, appending to r_objects. If two objects are attached to each other, the first one's
// call lists the second, then the first itself, and stops when the second turns up again; a caller
// must reckon with finding the starting object in the list.
void Gob::CollectAttached(List<CLumObject*>& r_objects)
{
    for (int32_t i = 0; i < m_attached.Num(); ++i) {
        Gob* l_pChild = m_attached[i];
        // A chain that comes back to an object listed already stops there instead of walking round.
        if (r_objects.Contains(l_pChild) != 0) {
            continue;
        }
        r_objects.Add(l_pChild);
        l_pChild->CollectAttached(r_objects);
    }
}

CLumBehavior* Gob::GetAttachBehavior(int a_nTypeCode)
{
    if (m_pAttachBehavior == nullptr) {
        return nullptr;
    }
    return a_nTypeCode == -1 || a_nTypeCode == m_pAttachBehavior->GetTypeCode() ? m_pAttachBehavior : nullptr;
}

// The word root, in upper or lower case, stands for the top of the tree whatever its node is
// called; other names go to the search over the tree.
Part* Gob::FindPart(const char* a_pName)
{
    if (a_pName != nullptr && strcasecmp(a_pName, "root") == 0) {
        return m_pRoot;
    }
    return ::FindPart(m_pRoot, a_pName);
}

void Gob::CollectParts(LumPartFilter a_pFilter, List<Part*>& r_parts)
{
    gob_cpp::CollectPartsOf(m_pRoot, a_pFilter, r_parts);
}

void Gob::SetInView()
{
    m_nInView = 1;
    FireEvent("propagateviewvolume", nullptr);
}

void Gob::DieWithoutParent()
{
    if (m_pAttachBehavior != nullptr) {
        m_pAttachBehavior->HandleCommand("diewithoutparent 1");
    }
}

void Gob::UpdateCache()
{
    if (m_nChanged == 0) {
        return;
    }
    List<Part*> l_meshes;
    gob_cpp::CollectPartsOf(m_pRoot, &gob_cpp::KeepMeshParts, l_meshes);
    // The first mesh's material stands for all when each mesh has a material with the same diffuse
    // texture handle; the materials themselves may differ. With handles 1, 1, 2 the loop ends at
    // the third mesh and nothing is shared, while a single mesh with a material counts as shared.
    Material* l_pFirst = l_meshes.Num() > 0 ? l_meshes[0]->m_pMaterial : nullptr;
    bool l_bShared = l_pFirst != nullptr;
    for (int32_t i = 1; i < l_meshes.Num() && l_bShared; ++i) {
        const Material* l_pMaterial = l_meshes[i]->m_pMaterial;
        l_bShared = l_pMaterial != nullptr && l_pMaterial->GetSlot(Material::kDiffuse) ==
                                                   l_pFirst->GetSlot(Material::kDiffuse);
    }
    m_pSharedMaterial = l_bShared ? l_pFirst : nullptr;
    m_nSharesOneMaterial = m_pSharedMaterial != nullptr ? 1 : 0;
    m_nHasMesh = l_meshes.Num() > 0 ? 1 : 0;
    if (m_pRoot != nullptr) {
        m_pRoot->UpdateHasMeshBelow();
    }
    m_nChanged = 0;
}

void Gob::AttachChild(Gob* a_pChild)
{
    if (a_pChild != nullptr) {
        m_attached.AddUnique(a_pChild);
    }
}

void Gob::DetachChild(Gob* a_pChild)
{
    const int32_t l_nAt = m_attached.IndexOf(a_pChild);
    if (l_nAt >= 0) {
        m_attached.RemoveAt(l_nAt);
    }
}

// A refused or failed reference does not stop the walk: the part stays without an object and its
// children are still visited. A part that already has its object is passed over, so calling this
// again makes no second one.
void Gob::CreateReferenceObjects(Part* a_pTree)
{
    if (a_pTree == nullptr) {
        return;
    }
    if (PartReference* l_pReference = a_pTree->AsReference()) {
        MdlNodeReference* l_pNode = l_pReference->GetReferenceNode();
        Model* l_pModel = l_pNode != nullptr ? FindOrLoadModel(l_pNode->m_aRefModel) : nullptr;
        List<Model*>& r_chain = gob_cpp::ReferenceChain();
        // The chain holds the models further out; m_pModel is tested apart because it joins the
        // chain just for the nested call. If the model lamp refers to flame and flame to lamp,
        // building flame finds lamp in the chain and refuses it.
        if (l_pModel != nullptr && (r_chain.Contains(l_pModel) != 0 || l_pModel == m_pModel ||
                                    r_chain.Num() >= Model::kMaxSupermodelDepth)) {
            TavResLog("Object %s: reference %s to model %s refused: the references %s", m_aName,
                      a_pTree->GetName(), l_pModel->m_aName,
                      r_chain.Num() >= Model::kMaxSupermodelDepth ? "nest too deeply" : "lead back to the model");
        }
        else if (l_pModel != nullptr && l_pReference->m_pReferencedObject == nullptr && r_chain.Add(m_pModel) >= 0) {
            Gob* l_pObject = NewGob(l_pModel->m_aName, nullptr, nullptr);
            // Taken off whether or not the object was made: a model left behind would make later
            // references to it look like loops.
            r_chain.RemoveAt(r_chain.Num() - 1);
            l_pReference->m_pReferencedObject = l_pObject;
            if (l_pObject != nullptr) {
                l_pObject->AttachTo(this, a_pTree->GetName(), 0);
            }
        }
    }
    for (int32_t i = 0; i < a_pTree->m_children.Num(); ++i) {
        CreateReferenceObjects(a_pTree->m_children[i]);
    }
}

void Gob::CreateVertexPrimitives(Part* a_pTree)
{
    if (a_pTree == nullptr) {
        return;
    }
    if (PartTriMesh* l_pMesh = a_pTree->AsTriMesh()) {
        if (l_pMesh->m_pMaterial != nullptr) {
            l_pMesh->m_pMaterial->SetTexturesFromNode(l_pMesh->m_pNode);
        }
        delete l_pMesh->m_pVertexPrimitive;
        // The first kind that answers wins, and a mesh of none of the special kinds gets the flat
        // primitive, so each mesh part ends up with one.
        if (a_pTree->AsSkin() != nullptr) {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveSkinned(l_pMesh);
        }
        else if (a_pTree->AsAnimMesh() != nullptr) {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveAnim(l_pMesh);
        }
        else if (a_pTree->AsDanglyMesh() != nullptr) {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveDangly(l_pMesh);
        }
        else {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveFlat(l_pMesh);
        }
    }
    for (int32_t i = 0; i < a_pTree->m_children.Num(); ++i) {
        CreateVertexPrimitives(a_pTree->m_children[i]);
    }
}

// Goes level by level, unlike CollectPartsOf. With arm and leg under the root and hand under arm,
// parts are looked at in the order root, arm, leg, hand.
void Gob::GetLights(List<PartLight*>& r_lights)
{
    List<Part*> l_queue;
    if (m_pRoot != nullptr) {
        l_queue.Add(m_pRoot);
    }
    // The list grows while it is walked, so Num is read afresh on each turn, and an index stays
    // good where a pointer into the list's storage might not.
    for (int32_t i = 0; i < l_queue.Num(); ++i) {
        Part* l_pPart = l_queue[i];
        if (PartLight* l_pLight = l_pPart->AsLight()) {
            r_lights.Add(l_pLight);
        }
        for (int32_t j = 0; j < l_pPart->m_children.Num(); ++j) {
            l_queue.Add(l_pPart->m_children[j]);
        }
    }
}
