// Arbitrary bytes as a model resource, both as the host's block asked for by name and as an open file: the dispatcher
// reads them as text or compiled by the first byte, text meshes are prepared as they end, and whatever loads is walked
// over its prepared meshes and freed. Seeds in fuzz/corpus/model are the text (counted, open and raw lists) and
// compiled forms of the generated test models.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "lumarin/enginehooks.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/maxtree.h"
#include "math3d/list.h"
#include "lumarin/mdlnode.h"
#include "lumarin/meshprep.h"
#include "fuzzsupport.h"

namespace {

float WalkMeshes(MdlNode* a_pNode, int a_nDepth)
{
    if (a_pNode == nullptr || a_nDepth > 4096) {
        return 0.0f;
    }
    float l_fArea = 0.0f;
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        l_fArea += ComputeSurfaceArea(l_pMesh);
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        l_fArea += WalkMeshes(a_pNode->m_children[i], a_nDepth + 1);
    }
    return l_fArea;
}

void UseAndFree(Model* a_pModel)
{
    if (a_pModel != nullptr) {
        volatile float l_fArea = WalkMeshes(a_pModel->m_pRoot, 0);
        volatile size_t l_nBytes = a_pModel->EstimateMemory();
        (void)l_fArea;
        (void)l_nBytes;
    }
    // A text may make several models: all go.
    MaxTree::DeleteAll();
}

}  // namespace

// A broken list precondition is reported and survived by the engine, but it is a fault all the same:
// here it stops the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LumSetAssertHook([](const char*, const char*, int) { __builtin_trap(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    qdv::fuzz::OneResource::s_pBytes = a_pData;
    qdv::fuzz::OneResource::s_nSize = a_nSize;
    g_engineHooks.LoadResource = qdv::fuzz::OneResource::Load;
    g_engineHooks.FreeResource = qdv::fuzz::OneResource::Free;
    UseAndFree(FindOrLoadModel("fz"));
    g_engineHooks.LoadResource = nullptr;
    g_engineHooks.FreeResource = nullptr;

    if (a_nSize > 0) {
        FILE* l_pFile = std::tmpfile();
        if (l_pFile != nullptr) {
            std::fwrite(a_pData, 1, a_nSize, l_pFile);
            std::rewind(l_pFile);
            UseAndFree(LoadModelFromFile(l_pFile));
        }
    }
    return 0;
}
