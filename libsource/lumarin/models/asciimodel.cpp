/*
 * Turns model text into a tree of nodes with its animations. ReadTextModel takes lines from the
 * source and RunModelLine hands each to a command; "beginmodelgeom" and "newanim" then pull
 * further lines themselves through ReadTreeBlock, and a "node" line pulls its own through
 * ReadNodeBlock, so all these loops share one read position. Errors travel by a flag and not by
 * return values: Refuse marks the current run as failed, the loops stop at their next Failed()
 * test, and ReadTextModel frees what the run made. The current run, model and depth are plain
 * statics, which ReadTextModel sets on entry and puts back on exit so that a supermodel's text can
 * be read in the middle of another.
 */
#include "lumarin/asciimodel.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "asciimodelparse.h"
#include "lumarin/batchsource.h"
#include "tavbase/tavreslog.h"
#include "platform/numtext.h"
#include "platform/path.h"

namespace asciimodel {

// One run of a model text. Runs nest when a supermodel loader reads another
// text.
struct TextRun {
    // Set by Refuse and not cleared again within the run, so the first refusal decides the outcome
    // of the whole text.
    bool m_bFailed = false;
    // Models the text made, in order: freed again when the text fails.
    List<Model*> m_made;
};

// Points at a local of the innermost ReadTextModel call, so it must be put back before that call
// returns. Null means no text is being read: Refuse then only logs, and Failed() is false.
TextRun* s_pRun = nullptr;
// The model that commands work on. It is null at the start of each run until "newmodel" sets it.
Model* s_pCurrentModel = nullptr;
int s_nRunDepth = 0;
// Null selects the registry lookup in FindRegisteredSuper.
SuperModelLoader s_pSuperLoader = nullptr;

// Logs a message and marks only the innermost run as failed; an outer run goes on. Control comes
// back to the caller, which has to leave by itself. Messages longer than 511 characters are cut by
// vsnprintf.
void Refuse(const char* a_pFormat, ...)
{
    char l_aText[512];
    va_list l_args;
    va_start(l_args, a_pFormat);
    std::vsnprintf(l_aText, sizeof(l_aText), a_pFormat, l_args);
    va_end(l_args);
    // The finished text goes through "%s" because it may hold names from the model, and a percent
    // sign in one would otherwise be read as a format.
    TavResLog("%s", l_aText);
    if (s_pRun != nullptr) {
        s_pRun->m_bFailed = true;
    }
}

bool Failed() { return s_pRun != nullptr && s_pRun->m_bFailed; }

// Follows the contract of strtof: leading blanks are skipped and r_pEnd is set to the first
// character after the number, or to a_pText itself when there is none. Callers compare those two
// pointers to tell a missing number from a zero. std::from_chars keeps the decimal point
// independent of the locale.
float TextToFloat(const char* a_pText, char** r_pEnd)
{
    const char* l_p = a_pText;
    while (*l_p == ' ' || *l_p == '\t' || *l_p == '\n' || *l_p == '\r' || *l_p == '\f' || *l_p == '\v') {
        ++l_p;
    }
    // std::from_chars does not take a leading plus, so one is skipped here. "+5" reads as 5, while
    // "+-5" and "++5" keep their plus and so count as no number.
    if (*l_p == '+' && l_p[1] != '-' && l_p[1] != '+') {
        ++l_p;
    }
    float l_f = 0.0f;
    const std::from_chars_result l_result = std::from_chars(l_p, l_p + std::strlen(l_p), l_f);
    if (l_result.ptr == l_p) {
        *r_pEnd = const_cast<char*>(a_pText);
        return 0.0f;
    }
    // Out of range: the value strtof gives, infinity or zero, with the sign.
    if (l_result.ec == std::errc::result_out_of_range) {
        // std::from_chars leaves l_f untouched when out of range, so the text is read again as a
        // double: 1e50 exceeds FLT_MAX and becomes infinity, 1e-60 shrinks to zero in the cast.
        const double l_d = qdv::num::ParseDouble(l_p);
        l_f = std::fabs(l_d) > FLT_MAX ? (l_d > 0.0 ? HUGE_VALF : -HUGE_VALF) : static_cast<float>(l_d);
    }
    *r_pEnd = const_cast<char*>(l_result.ptr);
    return l_f;
}

// Builds a rotation from an axis of any length and an angle in radians, with the cosine as the
// first member. Axis (0, 0, 2) and angle pi: the length 2 scales the axis to (0, 0, 1), the half
// angle has sine 1 and cosine 0, and the result is {0, 0, 0, 1}. a_bZeroIsX chooses what an axis
// without length means.
Quaternion AxisAngle(float a_fX, float a_fY, float a_fZ, float a_fAngle, bool a_bZeroIsX)
{
    const float l_fLength = std::sqrt(a_fX * a_fX + a_fY * a_fY + a_fZ * a_fZ);
    // The comparisons are negated so that a NaN length also counts as no axis; a plain "less than"
    // would let it through to the divisions.
    if (a_bZeroIsX ? !(l_fLength >= 1e-9f) : !(l_fLength > 0.0f)) {
        if (!a_bZeroIsX) {
            return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
        }
        // The angle still applies here: a zero axis with angle 1 turns by one radian about x,
        // whereas the branch above drops the angle and gives no rotation.
        a_fX = 1.0f;
        a_fY = 0.0f;
        a_fZ = 0.0f;
    }
    else {
        a_fX /= l_fLength;
        a_fY /= l_fLength;
        a_fZ /= l_fLength;
    }
    const float l_fSin = std::sin(a_fAngle * 0.5f);
    return Quaternion{std::cos(a_fAngle * 0.5f), a_fX * l_fSin, a_fY * l_fSin, a_fZ * l_fSin};
}

// Gives the registry lookup the signature of a SuperModelLoader, so that CommandSetSuperModel can
// pick either one in a single expression.
Model* FindRegisteredSuper(const char* a_pName) { return FindRegisteredModel(a_pName); }

// SortChildren casts to MdlNodeTriMesh on the strength of this test. Trigger meshes are left out
// and so are ordered like nodes that are not meshes.
bool IsTextMesh(const MdlNode* a_pNode)
{
    return MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeTriMesh) && !MdlNodeFlagsAre(a_pNode->m_nFlags, kMdlNodeTrigger);
}

// Transparent meshes are drawn after the rest, the least transparent first.
void SortChildren(MdlNode* a_pNode)
{
    // A model whose text attached no root node arrives here with null.
    if (a_pNode == nullptr) {
        return;
    }
    // Without a mesh of positive hint the children keep their text order, even where meshes and
    // other nodes are mixed.
    bool l_bSort = false;
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        MdlNode* l_pChild = a_pNode->m_children[i];
        if (IsTextMesh(l_pChild) && static_cast<MdlNodeTriMesh*>(l_pChild)->m_nTransparencyHint > 0) {
            l_bSort = true;
        }
    }
    if (l_bSort) {
        MdlNode** l_pBegin = a_pNode->m_children.Data();
        // Nodes that are not meshes go first, then meshes by rising hint: mesh 2, light, mesh 0,
        // mesh 1 becomes light, mesh 0, mesh 1, mesh 2. The sort is stable, so equal hints stay in
        // text order.
        std::stable_sort(l_pBegin, l_pBegin + a_pNode->m_children.Num(), [](MdlNode* a_pA, MdlNode* a_pB) {
            const bool l_bMeshA = IsTextMesh(a_pA);
            const bool l_bMeshB = IsTextMesh(a_pB);
            if (l_bMeshA != l_bMeshB) {
                return !l_bMeshA;
            }
            return l_bMeshA && static_cast<MdlNodeTriMesh*>(a_pA)->m_nTransparencyHint <
                                   static_cast<MdlNodeTriMesh*>(a_pB)->m_nTransparencyHint;
        });
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        SortChildren(a_pNode->m_children[i]);
    }
}

// Pairs children with the reference's children by name, ignoring case, one level at a time. A node
// counts as matched only if its whole chain of parents matches too; among equal names the first
// child of the reference wins.
void BindBelow(MdlNode* a_pNode, const MdlNode* a_pReference)
{
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        MdlNode* l_pChild = a_pNode->m_children[i];
        const MdlNode* l_pMatch = nullptr;
        for (int32_t j = 0; j < a_pReference->m_children.Num() && l_pMatch == nullptr; ++j) {
            if (strcasecmp(a_pReference->m_children[j]->m_aName, l_pChild->m_aName) == 0) {
                l_pMatch = a_pReference->m_children[j];
            }
        }
        if (l_pMatch == nullptr) {
            // The walk stops at an unmatched node: it gets -1, and the nodes below it keep the
            // numbers they already had.
            l_pChild->m_nNodeNumber = -1;
            continue;
        }
        l_pChild->m_nNodeNumber = l_pMatch->m_nNodeNumber;
        BindBelow(l_pChild, l_pMatch);
    }
}

// Frees a node that never became part of its tree.
void DropDetached(MaxTree* a_pTree, MdlNode* a_pNode)
{
    // A node with a parent, or the root, belongs to the tree and is released with it; deleting it
    // here would leave the tree pointing at freed memory.
    if (a_pNode != nullptr && a_pNode->m_pParent == nullptr && a_pTree->m_pRoot != a_pNode) {
        MdlNode::Delete(a_pNode);
    }
}

// A mesh's faces and box tree must stay inside its lists: preparation indexes
// with them.
bool CheckMeshIndices(MdlNodeTriMesh* a_pMesh)
{
    const MdlNodeTriMesh_PostProcess* l_pData = a_pMesh->m_pPostProcess;
    if (l_pData == nullptr) {
        return true;
    }
    if (l_pData->m_verts.Num() > kAsciiModelMaxVertices) {
        Refuse("Text model: mesh %s has %d vertices (at most %d)", a_pMesh->m_aName, l_pData->m_verts.Num(),
               kAsciiModelMaxVertices);
        return false;
    }
    for (int32_t i = 0; i < l_pData->m_faces.Num(); ++i) {
        const MaxFace_PostProcess& r_face = l_pData->m_faces[i];
        for (int c = 0; c < 3; ++c) {
            if (r_face.m_aVertexIndices[c] < 0 || r_face.m_aVertexIndices[c] >= l_pData->m_verts.Num()) {
                Refuse("Text model: mesh %s face %d names vertex %d of %d", a_pMesh->m_aName, i,
                       r_face.m_aVertexIndices[c], l_pData->m_verts.Num());
                return false;
            }
            // A mesh without texture vertices ignores the indices; one with them must
            // match them.
            const int32_t l_nTVerts = l_pData->m_tverts[0].Num();
            const int32_t l_nIndex = r_face.m_aTextureVertexIndices[c];
            if (l_nTVerts > 0 && (l_nIndex < 0 || l_nIndex >= l_nTVerts)) {
                Refuse("Text model: mesh %s face %d names texture vertex %d of %d", a_pMesh->m_aName, i, l_nIndex,
                       l_nTVerts);
                return false;
            }
        }
    }
    for (int s = 0; s < 3; ++s) {
        // These lists are shared by all meshes and hold this mesh's entries only because
        // ReadNodeBlock emptied them before reading it. List s belongs to texture vertex set s +
        // 1, as set 0 is indexed by the faces themselves.
        const List<Vector>& r_indices = AsciiModelTexIndices(s);
        const int32_t l_nTVerts = l_pData->m_tverts[s + 1].Num();
        for (int32_t i = 0; i < r_indices.Num(); ++i) {
            for (float l_f : {r_indices[i].x, r_indices[i].y, r_indices[i].z}) {
                // Indices arrive as floats because the lists are read as vectors. The negated test
                // refuses NaN along with negative values; the upper limit applies only if the set
                // has texture vertices.
                if (!(l_f >= 0.0f) || (l_nTVerts > 0 && l_f >= static_cast<float>(l_nTVerts))) {
                    Refuse(
                        "Text model: mesh %s texture set %d names texture vertex %g "
                        "of %d",
                        a_pMesh->m_aName, s + 1, static_cast<double>(l_f), l_nTVerts);
                    return false;
                }
            }
        }
    }
    if (MdlNodeAABB* l_pAABB = a_pMesh->AsAABB()) {
        // A list of boxes still to visit takes the place of recursion; the order of the visits
        // does not matter to the check.
        List<const AABBTreeNode*> l_pending;
        if (l_pAABB->m_pBoxTree != nullptr) {
            l_pending.Add(l_pAABB->m_pBoxTree);
        }
        while (l_pending.Num() > 0) {
            const AABBTreeNode* l_pBox = l_pending[l_pending.Num() - 1];
            l_pending.RemoveAt(l_pending.Num() - 1);
            // Face -1 marks an inner box and passes. With 4 faces the other valid values are 0 to
            // 3.
            if (l_pBox->m_nFace != -1 && (l_pBox->m_nFace < 0 || l_pBox->m_nFace >= l_pData->m_faces.Num())) {
                Refuse("Text model: box tree of %s names face %d of %d", a_pMesh->m_aName, l_pBox->m_nFace,
                       l_pData->m_faces.Num());
                return false;
            }
            for (const AABBTreeNode* l_pChild : l_pBox->m_apChildren) {
                if (l_pChild != nullptr) {
                    l_pending.Add(l_pChild);
                }
            }
        }
    }
    return true;
}

// Reads one node from its "node" line to "endnode": makes the object for the type word, hands the
// lines to that object's own reader, then numbers, checks and finishes it. The node enters the
// tree only through its "parent" line. After a failure an attached node is left to the tree and a
// detached one is freed here.
void ReadNodeBlock(MaxTree* a_pTree, const char* a_pRest)
{
    const char* l_pType = nullptr;
    const size_t l_nTypeLength = NextWord(a_pRest, &l_pType);
    char l_aName[MdlNode::kNameSize] = {};
    if (!ReadWord(l_pType + l_nTypeLength, l_aName, sizeof(l_aName), "node name")) {
        return;
    }
    static const struct {
        const char* m_pWord;
        int32_t m_nKind;
    } s_aKinds[] = {
        {"camera", kMdlNodeCamera},       {"emitter", kMdlNodeEmitter},   {"light", kMdlNodeLight},
        {"trimesh", kMdlNodeTriMesh},     {"animmesh", kMdlNodeAnimMesh}, {"danglymesh", kMdlNodeDanglyMesh},
        {"reference", kMdlNodeReference}, {"aabb", kMdlNodeAABB},         {"skin", kMdlNodeSkin}};
    // A type word outside the table gives a plain node and no error. Length and letters must both
    // match, so "trimeshes" is not taken for "trimesh".
    int32_t l_nKind = kMdlNodePlain;
    for (const auto& r_kind : s_aKinds) {
        if (std::strlen(r_kind.m_pWord) == l_nTypeLength && strncasecmp(r_kind.m_pWord, l_pType, l_nTypeLength) == 0) {
            l_nKind = r_kind.m_nKind;
        }
    }
    MdlNode* l_pNode = NewMdlNodeOfKind(l_nKind, l_aName);
    // Needed before the first line is read: ReadParent looks for the parent in this tree and does
    // nothing without it.
    l_pNode->m_pTree = a_pTree;
    if (MdlNodeTriMesh* l_pMesh = l_pNode->AsTriMesh()) {
        l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess;
        // The mirror and texture index lists outlive each node. Left filled, they would pass the
        // previous mesh's entries on to this one, since an open list writes over existing elements
        // and keeps the rest.
        AsciiModelMirrorList().SetCount(0);
        for (int s = 0; s < 3; ++s) {
            AsciiModelTexIndices(s).SetCount(0);
        }
    }
    const char* l_pRest = nullptr;
    while (!Failed()) {
        char* l_pLine = NextConsoleLine();
        // A source that ends before "endnode" closes the node as "endnode" would; it is still
        // checked and kept.
        if (l_pLine == nullptr) {
            break;
        }
        l_pLine = SkipBlanks(l_pLine);
        if (Prefix(l_pLine, "endnode", &l_pRest)) {
            break;
        }
        l_pNode->m_pRoutines->ReadLine(l_pNode, l_pLine);
    }
    // Numbering comes before the tests below, so a node that is about to be dropped is numbered
    // too.
    a_pTree->NumberNode(l_pNode);
    if (Failed()) {
        DropDetached(a_pTree, l_pNode);
        return;
    }
    // This is the case without a "parent" line, or with one naming a node that is not in the tree
    // yet: a parent has to come before its children in the text.
    if (l_pNode->m_pParent == nullptr && a_pTree->m_pRoot != l_pNode) {
        // Attached nowhere: not part of the tree.
        MdlNode::Delete(l_pNode);
        return;
    }
    if (MdlNodeTriMesh* l_pMesh = l_pNode->AsTriMesh()) {
        // The check must come before FinishReading. A refused mesh stays attached and is released
        // with its tree.
        if (!CheckMeshIndices(l_pMesh)) {
            return;
        }
    }
    l_pNode->FinishReading();
}

// Reads lines into the tree until one begins with "done" or "end", or the
// source ends.
void ReadTreeBlock(MaxTree* a_pTree)
{
    const char* l_pRest = nullptr;
    while (!Failed()) {
        char* l_pLine = NextConsoleLine();
        if (l_pLine == nullptr) {
            return;
        }
        l_pLine = SkipBlanks(l_pLine);
        // Only the beginning of the line counts, so "donemodel" also closes a block and is used up
        // here.
        if (Prefix(l_pLine, "done", &l_pRest) || Prefix(l_pLine, "end", &l_pRest)) {
            return;
        }
        a_pTree->m_pRoutines->ReadLine(a_pTree, l_pLine);
    }
}

// A null result has already marked the run as failed, so callers only need to return.
Model* CurrentOrRefuse(const char* a_pCommand)
{
    if (s_pCurrentModel == nullptr) {
        Refuse("Text model: \"%s\" before any \"newmodel\"", a_pCommand);
    }
    return s_pCurrentModel;
}

void CommandNewModel(char* a_pArguments)
{
    char l_aName[MaxTree::kNameSize] = {};
    if (!ReadWord(a_pArguments, l_aName, sizeof(l_aName), "model name")) {
        return;
    }
    if (l_aName[0] == '\0') {
        Refuse("Text model: \"newmodel\" without a name");
        return;
    }
    Model* l_pModel = new Model(l_aName);
    // Recorded at once, so that a refusal on any later line can still free it. If a text holds
    // several "newmodel" lines, ReadTextModel returns the last one's model.
    if (s_pRun != nullptr) {
        s_pRun->m_made.Add(l_pModel);
    }
    s_pCurrentModel = l_pModel;
}

// A supermodel is named by resource name only: no folders, drives or parent
// references.
bool IsPlainName(const char* a_pName)
{
    return qdv::path::IsPlainFileName(a_pName);
}

// Takes the second word as the supermodel and skips the first unchecked: "setsupermodel ab cd"
// links the current model to cd. The loader may read a whole other text before it returns.
void CommandSetSuperModel(char* a_pArguments)
{
    Model* l_pModel = CurrentOrRefuse("setsupermodel");
    if (l_pModel == nullptr) {
        return;
    }
    const char* l_pFirst = nullptr;
    const size_t l_nFirst = NextWord(a_pArguments, &l_pFirst);
    char l_aName[MaxTree::kNameSize] = {};
    if (!ReadWord(l_pFirst + l_nFirst, l_aName, sizeof(l_aName), "supermodel name")) {
        return;
    }
    if (l_pModel->m_pSuperModel != nullptr) {
        l_pModel->SetSuperModel(nullptr);
    }
    // Copies the whole zero-filled buffer, so the field must hold at least MaxTree::kNameSize
    // bytes. The name is stored even if no supermodel is found.
    std::memcpy(l_pModel->m_aSuperModelName, l_aName, sizeof(l_aName));
    if (l_aName[0] == '\0' || strcasecmp(l_aName, "NULL") == 0) {
        return;
    }
    if (!IsPlainName(l_aName)) {
        Refuse("Text model %s: supermodel name %s is not a plain name", l_pModel->m_aName, l_aName);
        return;
    }
    // A null result is no error: the model keeps the name without a link. A nested text that fails
    // marks its own run, so it shows here as null and not through Failed().
    Model* l_pSuper = (s_pSuperLoader != nullptr ? s_pSuperLoader : FindRegisteredSuper)(l_aName);
    if (Failed()) {
        return;
    }
    // The loader may have run another text: this model is still the one being
    // read.
    s_pCurrentModel = l_pModel;
    if (l_pSuper != nullptr && !l_pModel->SetSuperModel(l_pSuper)) {
        Refuse("Text model %s: supermodel %s refused", l_pModel->m_aName, l_aName);
    }
}

void CommandClassification(char* a_pArguments)
{
    Model* l_pModel = CurrentOrRefuse("classification");
    if (l_pModel == nullptr) {
        return;
    }
    const char* l_pWord = nullptr;
    const size_t l_nLength = NextWord(a_pArguments, &l_pWord);
    static const struct {
        const char* m_pWord;
        uint8_t m_nClass;
    } s_aClasses[] = {{"tile", Model::kClassTile},
                      {"character", Model::kClassCharacter},
                      {"effect", Model::kClassEffect},
                      {"effects", Model::kClassEffect},
                      {"door", Model::kClassDoor}};
    // A word outside the table leaves the class as it was.
    for (const auto& r_class : s_aClasses) {
        if (std::strlen(r_class.m_pWord) == l_nLength && strncasecmp(r_class.m_pWord, l_pWord, l_nLength) == 0) {
            l_pModel->m_nClassification = r_class.m_nClass;
        }
    }
}

void CommandIgnoreFog(char* a_pArguments)
{
    Model* l_pModel = CurrentOrRefuse("ignorefog");
    int32_t l_nValue = 0;
    // Only the value 1 has an effect; "ignorefog 0" does not bring the fog back.
    if (l_pModel != nullptr && ReadIntValue(a_pArguments, &l_nValue) && l_nValue == 1) {
        l_pModel->m_nFog = 0;
    }
}

void CommandSetAnimationScale(char* a_pArguments)
{
    Model* l_pModel = CurrentOrRefuse("setanimationscale");
    if (l_pModel == nullptr) {
        return;
    }
    // A line without a number therefore sets the scale to 1 instead of keeping the former one.
    float l_fScale = 1.0f;
    ReadFloats(a_pArguments, &l_fScale, 1);
    l_pModel->m_fAnimationScale = l_fScale;
}

void CommandBeginModelGeom(char*)
{
    Model* l_pModel = CurrentOrRefuse("beginmodelgeom");
    if (l_pModel == nullptr) {
        return;
    }
    // New nodes are counted from one past the supermodel's counter: 40 there gives 41 here. This
    // works only if "setsupermodel" came earlier in the text.
    if (l_pModel->m_pSuperModel != nullptr) {
        l_pModel->m_nNodeCounter = l_pModel->m_pSuperModel->m_nNodeCounter + 1;
    }
    ReadTreeBlock(l_pModel);
    if (Failed()) {
        return;
    }
    SortChildren(l_pModel->m_pRoot);
    if (l_pModel->m_pSuperModel != nullptr) {
        // Binding needs the finished tree, as it walks both trees from their roots and overwrites
        // the numbers given while reading.
        BindNodeNumbers(l_pModel, l_pModel->m_pSuperModel);
    }
}

void CommandNewAnim(char* a_pArguments)
{
    Model* l_pModel = CurrentOrRefuse("newanim");
    if (l_pModel == nullptr) {
        return;
    }
    char l_aName[MaxTree::kNameSize] = {};
    if (!ReadWord(a_pArguments, l_aName, sizeof(l_aName), "animation name")) {
        return;
    }
    Animation* l_pAnimation = new Animation(l_aName);
    // The model owns the animation before its lines are read, so a failure inside the block needs
    // no cleanup here. Only if the list refuses it is it deleted on the spot.
    if (l_pModel->m_animations.Add(l_pAnimation) < 0) {
        MaxTree::Delete(l_pAnimation);
        Refuse("Text model %s: the animation list cannot grow", l_pModel->m_aName);
        return;
    }
    ReadTreeBlock(l_pAnimation);
    if (Failed()) {
        return;
    }
    // Pruning goes first because binding pairs the root of the animation with the root of the
    // model and walks down from there.
    l_pAnimation->PruneToAnimRoot();
    BindNodeNumbers(l_pAnimation, l_pModel);
}

// Does nothing: the run goes on to the end of the source, so lines after "donemodel" still take
// effect.
void CommandDoneModel(char*) {}

struct ModelCommand {
    const char* m_pName;
    void (*m_pRun)(char*);
};

// The whole command table of model text: nothing else can run from a model.
const ModelCommand s_aCommands[] = {
    {"newmodel", CommandNewModel},
    {"setsupermodel", CommandSetSuperModel},
    {"classification", CommandClassification},
    {"ignorefog", CommandIgnoreFog},
    {"setanimationscale", CommandSetAnimationScale},
    {"beginmodelgeom", CommandBeginModelGeom},
    {"newanim", CommandNewAnim},
    {"donemodel", CommandDoneModel},
};

// Splits a line into command and arguments and runs the matching entry; an unknown word is skipped
// silently. Case matters here, unlike in the type and class words. "setanimationscale = 1.5"
// passes "1.5" on, but "setanimationscale=1.5" matches nothing because only a blank or tab ends
// the word.
void RunModelLine(char* a_pLine)
{
    char* l_pEnd = a_pLine;
    while (*l_pEnd != '\0' && *l_pEnd != ' ' && *l_pEnd != '\t') {
        ++l_pEnd;
    }
    const size_t l_nLength = static_cast<size_t>(l_pEnd - a_pLine);
    char* l_pArguments = l_pEnd;
    while (*l_pArguments == ' ' || *l_pArguments == '\t' || *l_pArguments == '=') {
        ++l_pArguments;
    }
    for (const ModelCommand& r_command : s_aCommands) {
        if (std::strlen(r_command.m_pName) == l_nLength && std::strncmp(r_command.m_pName, a_pLine, l_nLength) == 0) {
            r_command.m_pRun(l_pArguments);
            return;
        }
    }
}

// Frees what a failed text made, the newest first; a model that an earlier one
// freed (as its supermodel) is gone from the registry and skipped.
void FreeMade(const List<Model*>& a_made)
{
    for (int32_t i = a_made.Num() - 1; i >= 0; --i) {
        const List<Model*>& r_registry = GetModelRegistry();
        bool l_bAlive = false;
        // Only pointer values are compared, because a_made[i] may already be freed and must not be
        // read before it is found here.
        for (int32_t j = 0; j < r_registry.Num() && !l_bAlive; ++j) {
            l_bAlive = r_registry[j] == a_made[i];
        }
        // A model that is still referenced is left alone.
        if (l_bAlive && a_made[i]->m_nRefCount == 0) {
            MaxTree::Delete(a_made[i]);
        }
    }
}

}  // namespace asciimodel

Model* GetCurrentModel() { return asciimodel::s_pCurrentModel; }

Model* SetCurrentModel(Model* a_pModel)
{
    Model* l_pOld = asciimodel::s_pCurrentModel;
    asciimodel::s_pCurrentModel = a_pModel;
    return l_pOld;
}

// Returns the former loader so that a caller can put it back; null goes back to the registry
// lookup.
SuperModelLoader SetSuperModelLoader(SuperModelLoader a_pLoader)
{
    const SuperModelLoader l_pOld = asciimodel::s_pSuperLoader;
    asciimodel::s_pSuperLoader = a_pLoader;
    return l_pOld;
}

// One list serves all meshes. Its content belongs to the mesh node read last and lasts until the
// next one begins.
List<int32_t>& AsciiModelMirrorList()
{
    static List<int32_t> s_list;
    return s_list;
}

// A set number out of range is clamped: -1 gives list 0 and 5 gives list 2.
List<Vector>& AsciiModelTexIndices(int a_nSet)
{
    static List<Vector> s_aLists[3];
    return s_aLists[a_nSet < 0 ? 0 : a_nSet > 2 ? 2 : a_nSet];
}

// The two roots are paired whatever their names are; names decide only from their children down.
// Nothing changes if either tree or root is missing.
void BindNodeNumbers(MaxTree* a_pTree, MaxTree* a_pReference)
{
    if (a_pTree == nullptr || a_pReference == nullptr || a_pTree->m_pRoot == nullptr ||
        a_pReference->m_pRoot == nullptr) {
        return;
    }
    a_pTree->m_pRoot->m_nNodeNumber = a_pReference->m_pRoot->m_nNodeNumber;
    asciimodel::BindBelow(a_pTree->m_pRoot, a_pReference->m_pRoot);
}

Model* ReadTextModel(OpenResource* a_pSource)
{
    using namespace asciimodel;
    // Commands are read from a_pSource, but the lines inside blocks come from NextConsoleLine,
    // which takes them from the innermost source. Both must be the same one, or a node's lines
    // would come from another text.
    if (FindBatchSource(a_pSource) == nullptr || FindBatchSource(nullptr) != a_pSource) {
        TavResLog("Text model: the source is not the innermost open source");
        return nullptr;
    }
    // Each supermodel text read by a loader adds a level, so this also ends a chain of supermodels
    // that leads back to itself.
    if (s_nRunDepth >= Model::kMaxSupermodelDepth) {
        TavResLog("Text model: model texts nested too deeply");
        return nullptr;
    }
    TextRun l_run;
    TextRun* l_pOuterRun = s_pRun;
    Model* l_pSaved = s_pCurrentModel;
    s_pRun = &l_run;
    s_pCurrentModel = nullptr;
    ++s_nRunDepth;
    while (!l_run.m_bFailed) {
        char* l_pLine = NextSourceLine(a_pSource);
        if (l_pLine == nullptr) {
            break;
        }
        l_pLine = SkipBlanks(l_pLine);
        if (*l_pLine == '\0' || *l_pLine == '#') {
            continue;
        }
        size_t l_nLength = std::strlen(l_pLine);
        while (l_nLength > 0 && (l_pLine[l_nLength - 1] == '\n' || l_pLine[l_nLength - 1] == '\r' ||
                                 l_pLine[l_nLength - 1] == '\t' || l_pLine[l_nLength - 1] == ' ')) {
            l_pLine[--l_nLength] = '\0';
        }
        if (l_nLength > 0) {
            RunModelLine(l_pLine);
        }
    }
    // Null if the text had no "newmodel" line.
    Model* l_pResult = s_pCurrentModel;
    if (l_run.m_bFailed) {
        FreeMade(l_run.m_made);
        l_pResult = nullptr;
    }
    // Every path after the increment comes through here; a return placed earlier would leave
    // s_pRun pointing at a dead local.
    --s_nRunDepth;
    s_pCurrentModel = l_pSaved;
    s_pRun = l_pOuterRun;
    return l_pResult;
}

Model* LoadTextModel(const char* a_pName)
{
    OpenResource* l_pSource = OpenBatchSource(a_pName, "mdl", nullptr, 0);
    if (l_pSource == nullptr) {
        return nullptr;
    }
    // The source was opened last and so is the innermost one, as ReadTextModel demands. It is
    // closed whether or not the text was accepted.
    Model* l_pModel = ReadTextModel(l_pSource);
    CloseBatchSource(l_pSource);
    return l_pModel;
}

int AsciiReadModelLine(MaxTree* a_pTree, char* a_pLine)
{
    using namespace asciimodel;
    Model* l_pModel = a_pTree->AsModel();
    const char* l_pRest = nullptr;
    if (l_pModel != nullptr && Keyword(a_pLine, "radius", &l_pRest)) {
        ReadFloats(l_pRest, &l_pModel->m_fRadius, 1);
    }
    if (l_pModel != nullptr && Keyword(a_pLine, "bmin", &l_pRest)) {
        // Three floats are written starting at x, which relies on x, y and z lying next to each
        // other in Vector.
        ReadFloats(l_pRest, &l_pModel->m_vBoundsMin.x, 3);
    }
    if (l_pModel != nullptr && Keyword(a_pLine, "bmax", &l_pRest)) {
        ReadFloats(l_pRest, &l_pModel->m_vBoundsMax.x, 3);
    }
    if (Prefix(a_pLine, "node", &l_pRest)) {
        ReadNodeBlock(a_pTree, l_pRest);
    }
    return 1;
}

int AsciiReadAnimationLine(MaxTree* a_pTree, char* a_pLine)
{
    using namespace asciimodel;
    Animation* l_pAnimation = a_pTree->AsAnimation();
    if (l_pAnimation == nullptr) {
        return 0;
    }
    const char* l_pRest = nullptr;
    if (Prefix(a_pLine, "animlength", &l_pRest)) {
        // A word, then the length: a bare number is taken as the word.
        const char* l_pWord = nullptr;
        // "animlength walk 1.5" sets 1.5; "animlength 2.0" uses up 2.0 as the word and leaves the
        // length unchanged.
        const size_t l_nWord = NextWord(l_pRest, &l_pWord);
        if (l_nWord > 0) {
            ReadFloats(l_pWord + l_nWord, &l_pAnimation->m_fLength, 1);
        }
    }
    if (Prefix(a_pLine, "event", &l_pRest)) {
        LumKey l_event;
        char* l_pEnd = nullptr;
        l_event.m_fTime = TextToFloat(l_pRest, &l_pEnd);
        // An event without a time is ignored.
        if (l_pEnd != l_pRest && ReadWord(l_pEnd, l_event.m_aName, sizeof(l_event.m_aName), "event name")) {
            int32_t l_nAt = 0;
            // Keeps the events in order of time. The strict comparison puts a new event before
            // those of equal time: 0.5 added to 0.2 and 0.5 goes in at position 1.
            while (l_nAt < l_pAnimation->m_events.Num() && l_pAnimation->m_events[l_nAt].m_fTime < l_event.m_fTime) {
                ++l_nAt;
            }
            if (l_pAnimation->m_events.Num() >= kAsciiModelMaxListCount ||
                l_pAnimation->m_events.Insert(l_event, l_nAt) < 0) {
                Refuse("Text model: animation %s holds too many events", l_pAnimation->m_aName);
            }
        }
    }
    if (Keyword(a_pLine, "length", &l_pRest)) {
        ReadFloats(l_pRest, &l_pAnimation->m_fLength, 1);
    }
    if (Keyword(a_pLine, "transtime", &l_pRest)) {
        ReadFloats(l_pRest, &l_pAnimation->m_fTransitionTime, 1);
    }
    if (Keyword(a_pLine, "animroot", &l_pRest)) {
        ReadWord(l_pRest, l_pAnimation->m_aAnimRoot, sizeof(l_pAnimation->m_aAnimRoot), "animation root");
    }
    if (Prefix(a_pLine, "node", &l_pRest)) {
        ReadNodeBlock(a_pTree, l_pRest);
    }
    return 1;
}
