/*
 * Turns a tree of model nodes into a matching tree of parts for one object. BuildPart calls the
 * creation routine listed for the node, gives the new part its values at time 0, then recurses
 * into the node's children. BuildPartTree links the parts once the whole tree stands, and FindPart
 * searches the result by name.
 */
#include <strings.h>

#include "lumarin/gob.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"

// The object goes unused; the parameter is there to fit the signature BuildPart calls through.
Part* NewPlainPart(MdlNode* a_pNode, Gob*) { return new Part(a_pNode); }

Part* NewLightPart(MdlNode* a_pNode, Gob* a_pObject)
{
    MdlNodeLight* l_pNode = a_pNode->AsLight();
    PartLight* l_pPart = new PartLight(l_pNode, a_pObject);
    if (a_pObject != nullptr && l_pNode != nullptr) {
        // The two tests are independent: a light that is not dynamic but affects dynamic objects
        // sets the flag and also joins the static list.
        if (l_pNode->m_nIsDynamic != 0 || l_pNode->m_nAffectDynamic != 0) {
            a_pObject->m_nCarriesDynamicLights = 1;
        }
        if (l_pNode->m_nIsDynamic == 0) {
            // The list holds a second pointer to the light; ownership stays with the part tree.
            a_pObject->m_staticLights.Add(l_pPart);
        }
    }
    return l_pPart;
}

// The cast is unchecked, so this may be called only with a camera node.
Part* NewCameraPart(MdlNode* a_pNode, Gob*) { return new PartCamera(static_cast<MdlNodeCamera*>(a_pNode)); }

Part* NewReferencePart(MdlNode* a_pNode, Gob*) { return new PartReference(a_pNode->AsReference()); }

Part* NewTriMeshPart(MdlNode* a_pNode, Gob*)
{
    MdlNodeTriMesh* l_pNode = a_pNode->AsTriMesh();
    PartTriMesh* l_pPart = new PartTriMesh(l_pNode);
    if (l_pNode != nullptr) {
        l_pPart->m_nTileFade = l_pNode->m_nTileFade;
        l_pPart->m_nRender = static_cast<uint8_t>(l_pNode->m_nRender);
    }
    return l_pPart;
}

// Animated and dangling meshes are drawn whatever the node's render flag says.
Part* NewAnimMeshPart(MdlNode* a_pNode, Gob*)
{
    MdlNodeAnimMesh* l_pNode = a_pNode->AsAnimMesh();
    PartAnimMesh* l_pPart = new PartAnimMesh(l_pNode);
    if (l_pNode != nullptr) {
        l_pPart->m_nTileFade = l_pNode->m_nTileFade;
    }
    return l_pPart;
}

Part* NewDanglyMeshPart(MdlNode* a_pNode, Gob*)
{
    MdlNodeDanglyMesh* l_pNode = a_pNode->AsDanglyMesh();
    PartDanglyMesh* l_pPart = new PartDanglyMesh(l_pNode);
    if (l_pNode != nullptr) {
        l_pPart->m_nTileFade = l_pNode->m_nTileFade;
    }
    return l_pPart;
}

// Neither the tile fade nor the render flag is copied for skin and AABB parts.
Part* NewSkinPart(MdlNode* a_pNode, Gob*) { return new PartSkin(a_pNode->AsSkin()); }

Part* NewAABBPart(MdlNode* a_pNode, Gob*) { return new PartAABB(a_pNode->AsAABB()); }

Part* BuildPart(MdlNode* a_pNode, Gob* a_pObject)
{
    // A node without a creation routine drops its whole branch, children included.
    if (a_pNode == nullptr || a_pNode->m_pRoutines->NewPart == nullptr) {
        return nullptr;
    }
    Part* l_pPart = a_pNode->m_pRoutines->NewPart(a_pNode, a_pObject);
    if (l_pPart == nullptr) {
        return nullptr;
    }
    // Must precede the controllers, since applying them can look up the part's object.
    l_pPart->m_pObject = a_pObject;
    SetControllerPositionScale(1.0f);
    if (a_pNode->m_pRoutines->ApplyControllers != nullptr) {
        // Time 0 at weight 1 replaces the initial values outright: a scale of 1 with a first key
        // of 2 becomes 0 * 1 + 1 * 2 = 2.
        a_pNode->m_pRoutines->ApplyControllers(a_pNode, l_pPart, 0.0f, 0.0f, 1.0f);
    }
    if (a_pNode->m_children.Num() > 0) {
        l_pPart->m_children.SetCapacity(a_pNode->m_children.Num());
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        Part* l_pChild = BuildPart(a_pNode->m_children[i], a_pObject);
        if (l_pChild != nullptr && !l_pPart->AddChild(l_pChild)) {
            // A refused child has no owner, so it is deleted here with everything below it.
            delete l_pChild;
        }
    }
    // ApplyAnimation pairs parts with animation nodes by this number, since skipped nodes can
    // shift the child indices.
    l_pPart->m_nNodeNumber = a_pNode->m_nNodeNumber;
    return l_pPart;
}

Part* BuildPartTree(MdlNode* a_pRoot, Gob* a_pObject)
{
    Part* l_pRoot = BuildPart(a_pRoot, a_pObject);
    if (l_pRoot != nullptr) {
        l_pRoot->Link(l_pRoot);
    }
    return l_pRoot;
}

Part* FindPart(Part* a_pRoot, const char* a_pName)
{
    if (a_pRoot == nullptr || a_pName == nullptr) {
        return nullptr;
    }
    // Parts made without a node have no name to match.
    if (a_pRoot->m_pNode != nullptr && strcasecmp(a_pRoot->GetName(), a_pName) == 0) {
        return a_pRoot;
    }
    for (int32_t i = 0; i < a_pRoot->m_children.Num(); ++i) {
        if (Part* l_pFound = FindPart(a_pRoot->m_children[i], a_pName)) {
            return l_pFound;
        }
    }
    return nullptr;
}
