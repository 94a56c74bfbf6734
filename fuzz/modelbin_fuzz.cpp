// Arbitrary bytes as a compiled model image: the reader refuses or builds a tree, which is freed.
// Seeds in fuzz/corpus/modelbin_fuzz are the images of the test trees (quad, skin, emitter, light,
// animated).
#include <cstddef>
#include <cstdint>

#include "lumarin/compiledmodel.h"
#include "lumarin/maxtree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Model* l_pModel = ReadCompiledModel(a_pData, a_nSize);
    if (l_pModel != nullptr) {
        MaxTree::Delete(l_pModel);
    }
    return 0;
}
