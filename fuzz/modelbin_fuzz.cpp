// Arbitrary bytes as a compiled model image: the reader refuses or builds a tree, which is freed.
// Seeds in fuzz/corpus/modelbin_fuzz are the images of the test trees (quad, skin, emitter, light,
// animated).
#include <cstddef>
#include <cstdint>

#include "lumarin/compiledmodel.h"
#include "lumarin/maxtree.h"
#include "math3d/list.h"

// A broken list precondition is reported and survived by the engine, but it is a fault all the same:
// here it stops the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LumSetAssertHook([](const char*, const char*, int) { __builtin_trap(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Model* l_pModel = ReadCompiledModel(a_pData, a_nSize);
    if (l_pModel != nullptr) {
        MaxTree::Delete(l_pModel);
    }
    return 0;
}
