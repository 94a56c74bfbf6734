#include "lumarin/iodispatcher.h"

#include <strings.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/asciimodel.h"
#include "lumarin/batchsource.h"
#include "lumarin/compiledmodel.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "platform/path.h"
#include "tavbase/tavreslog.h"

namespace iodispatcher_cpp {

// One name being loaded, and the text model that was being read when it was asked for. A refused chain marks every
// frame, and each of those frees what it loaded.
struct LoadFrame {
    std::string m_sName;
    Model* m_pAskedBy = nullptr;
    bool m_bRefused = false;
};

std::vector<LoadFrame>& LoadStack()
{
    static std::vector<LoadFrame> s_stack;
    return s_stack;
}

// Names of the compiled models being read: they are registered before their supermodel is asked for.
std::vector<std::string>& CompiledBeingRead()
{
    static std::vector<std::string> s_names;
    return s_names;
}

// Whether the name is that of a model still being read: its resource name, the text model whose line asks, or a
// compiled model's own name. Such a model is registered already, half built, and a supermodel link to it would outlive
// it when it fails.
bool IsBeingRead(const char* a_pName)
{
    auto l_same = [a_pName](const char* a_pOther) { return strcasecmp(a_pOther, a_pName) == 0; };
    if (GetCurrentModel() != nullptr && l_same(GetCurrentModel()->m_aName)) {
        return true;
    }
    for (const LoadFrame& r_frame : LoadStack()) {
        if (l_same(r_frame.m_sName.c_str()) || (r_frame.m_pAskedBy != nullptr && l_same(r_frame.m_pAskedBy->m_aName))) {
            return true;
        }
    }
    for (const std::string& r_sName : CompiledBeingRead()) {
        if (l_same(r_sName.c_str())) {
            return true;
        }
    }
    return false;
}

// Bytes a file source hands out are the caller's to delete; a host resource's stay in its block.
struct TakenBytes {
    char* m_pBytes = nullptr;
    bool m_bOwned = false;
    TakenBytes(OpenResource* a_pSource, int a_nCount)
        : m_pBytes(TakeBatchBytes(a_nCount, a_pSource)), m_bOwned(a_pSource->m_pFile != nullptr)
    {
    }
    ~TakenBytes()
    {
        if (m_bOwned) {
            delete[] m_pBytes;
        }
    }
    TakenBytes(const TakenBytes&) = delete;
    TakenBytes& operator=(const TakenBytes&) = delete;
};

uint32_t ReadU32(const char* a_p)
{
    const auto* l_p = reinterpret_cast<const uint8_t*>(a_p);
    return uint32_t{l_p[0]} | (uint32_t{l_p[1]} << 8) | (uint32_t{l_p[2]} << 16) | (uint32_t{l_p[3]} << 24);
}

// A name that can only ever name a resource: no folder, drive or parent, and room for ".mdl" in a file name.
bool IsModelResourceName(const char* a_pName)
{
    const size_t l_nLength = std::strlen(a_pName);
    return l_nLength > 0 && l_nLength + 4 < sizeof(OpenResource::m_aName) &&
           qdv::path::IsPlainFileName(std::string(a_pName) + ".mdl");
}

void WriteNamesDiffer(const char* a_pOwnName, const char* a_pAsked)
{
    // One message that the next mismatch replaces: the file is rewritten each time.
    std::FILE* l_pFile = std::fopen(GetLumErrorLogPath().c_str(), "wb");
    if (l_pFile == nullptr) {
        return;
    }
    std::fprintf(l_pFile, "Names Differ: %s %s", a_pOwnName, a_pAsked);
    std::fclose(l_pFile);
}

}  // namespace iodispatcher_cpp

IODispatcher& IODispatcher::Get()
{
    static IODispatcher s_dispatcher;
    return s_dispatcher;
}

Model* IODispatcher::ReadCompiledRest(OpenResource* a_pSource)
{
    using namespace iodispatcher_cpp;
    char l_aHeader[compiledmodel::kHeaderSize] = {};
    {
        TakenBytes l_sizes(a_pSource, 8);
        if (l_sizes.m_pBytes == nullptr) {
            TavResLog("Compiled model: no block sizes after the marker");
            return nullptr;
        }
        std::memcpy(l_aHeader + 4, l_sizes.m_pBytes, 8);
    }
    const uint64_t l_nBlocks = uint64_t{ReadU32(l_aHeader + 4)} + ReadU32(l_aHeader + 8);
    if (l_nBlocks > static_cast<uint64_t>(INT_MAX) - compiledmodel::kHeaderSize) {
        TavResLog("Compiled model: blocks of %llu bytes, refused", static_cast<unsigned long long>(l_nBlocks));
        return nullptr;
    }
    // The source checks the count against what it still holds before anything is allocated.
    TakenBytes l_blocks(a_pSource, static_cast<int>(l_nBlocks));
    if (l_blocks.m_pBytes == nullptr) {
        TavResLog("Compiled model: blocks of %llu bytes past the end of the source",
                  static_cast<unsigned long long>(l_nBlocks));
        return nullptr;
    }
    std::vector<uint8_t> l_image(compiledmodel::kHeaderSize + l_nBlocks);
    std::memcpy(l_image.data(), l_aHeader, sizeof(l_aHeader));
    if (l_nBlocks > 0) {
        std::memcpy(l_image.data() + compiledmodel::kHeaderSize, l_blocks.m_pBytes, l_nBlocks);
    }
    // The model's own name, cut to its field, marks it as being read while its supermodel loads.
    std::string l_sName;
    const size_t l_nNameAt = compiledmodel::kHeaderSize + compiledmodel::kModelName;
    for (size_t i = l_nNameAt; i < l_image.size() && i < l_nNameAt + MaxTree::kNameSize && l_image[i] != 0; ++i) {
        l_sName.push_back(static_cast<char>(l_image[i]));
    }
    CompiledBeingRead().push_back(l_sName);
    Model* l_pModel = ReadCompiledModel(l_image.data(), l_image.size(), 0, &FindOrLoadModel);
    CompiledBeingRead().pop_back();
    return l_pModel;
}

Model* IODispatcher::LoadModel(const char* a_pName)
{
    using namespace iodispatcher_cpp;
    if (a_pName == nullptr) {
        return nullptr;
    }
    OpenResource* l_pSource = OpenBatchSource(a_pName, "mdl", nullptr, 0);
    if (l_pSource == nullptr) {
        return nullptr;
    }
    bool l_bCompiled = false;
    {
        TakenBytes l_marker(l_pSource, 4);
        if (l_marker.m_pBytes == nullptr) {
            CloseBatchSource(l_pSource);
            return nullptr;
        }
        l_bCompiled = l_marker.m_pBytes[0] == 0;
    }
    if (l_bCompiled) {
        Model* l_pModel = ReadCompiledRest(l_pSource);
        CloseBatchSource(l_pSource);
        return l_pModel;
    }
    // Text is read from its start again, as a batch of model commands.
    CloseBatchSource(l_pSource);
    // Supermodels of a model loaded by name load by name too, for this read only: a text read
    // directly afterwards finds registered supermodels alone, as before.
    const SuperModelLoader l_pOld = SetSuperModelLoader(&FindOrLoadModel);
    Model* l_pModel = LoadTextModel(a_pName);
    SetSuperModelLoader(l_pOld);
    return l_pModel;
}

Model* IODispatcher::LoadModelFromFile(FILE* a_pFile)
{
    if (a_pFile == nullptr) {
        return nullptr;
    }
    OpenResource* l_pSource = OpenBatchFile(a_pFile);
    if (l_pSource == nullptr) {
        std::fclose(a_pFile);
        return nullptr;
    }
    // The first byte decides; text puts it back so that its first line reads whole.
    const int l_nFirst = std::fgetc(a_pFile);
    Model* l_pModel = nullptr;
    if (l_nFirst == 0) {
        char* l_pMarker = TakeBatchBytes(3, l_pSource);
        if (l_pMarker != nullptr) {
            delete[] l_pMarker;
            l_pModel = ReadCompiledRest(l_pSource);
        }
    }
    else if (l_nFirst != EOF && std::ungetc(l_nFirst, a_pFile) != EOF) {
        const SuperModelLoader l_pOld = SetSuperModelLoader(&FindOrLoadModel);
        l_pModel = ReadTextModel(l_pSource);
        SetSuperModelLoader(l_pOld);
    }
    CloseBatchSource(l_pSource);
    return l_pModel;
}

Model* FindOrLoadModel(const char* a_pName)
{
    using namespace iodispatcher_cpp;
    if (a_pName == nullptr || strcasecmp(a_pName, "NULL") == 0) {
        return nullptr;
    }
    if (!IsModelResourceName(a_pName)) {
        TavResLog("Model %.80s: not a plain resource name, refused", a_pName);
        return nullptr;
    }
    // A model still being read is registered already, half built: a name on the way down is a chain that returns to
    // itself.
    std::vector<LoadFrame>& r_stack = LoadStack();
    if (IsBeingRead(a_pName)) {
        TavResLog("Model %s: supermodel chain returns to a model being loaded, refused", a_pName);
        for (LoadFrame& r_frame : r_stack) {
            r_frame.m_bRefused = true;
        }
        return nullptr;
    }
    if (Model* l_pFound = FindRegisteredModel(a_pName)) {
        return l_pFound;
    }
    if (r_stack.size() >= static_cast<size_t>(Model::kMaxSupermodelDepth)) {
        TavResLog("Model %s: supermodels nested too deeply, refused", a_pName);
        for (LoadFrame& r_frame : r_stack) {
            r_frame.m_bRefused = true;
        }
        return nullptr;
    }
    r_stack.push_back(LoadFrame{a_pName, GetCurrentModel(), false});
    Model* l_pSaved = SetCurrentModel(nullptr);
    Model* l_pModel = IODispatcher::Get().LoadModel(a_pName);
    SetCurrentModel(l_pSaved);
    const bool l_bRefused = r_stack.back().m_bRefused;
    r_stack.pop_back();
    if (l_pModel != nullptr && l_bRefused) {
        MaxTree::Delete(l_pModel);
        return nullptr;
    }
    if (l_pModel != nullptr && strcasecmp(l_pModel->m_aName, a_pName) != 0) {
        WriteNamesDiffer(l_pModel->m_aName, a_pName);
    }
    return l_pModel;
}

Model* LoadModelFromFile(FILE* a_pFile)
{
    if (a_pFile == nullptr) {
        return nullptr;
    }
    Model* l_pSaved = SetCurrentModel(nullptr);
    Model* l_pModel = IODispatcher::Get().LoadModelFromFile(a_pFile);
    SetCurrentModel(l_pSaved);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    const List<Model*>& r_registry = GetModelRegistry();
    for (int32_t i = 0; i < r_registry.Num(); ++i) {
        if (r_registry[i] != l_pModel && strcasecmp(r_registry[i]->m_aName, l_pModel->m_aName) == 0) {
            Model* l_pRegistered = r_registry[i];
            // The registered model may sit in the new one's supermodel chain: held while the new one goes, so that
            // dropping the chain's last count does not free it.
            Model::AddRef(l_pRegistered, &l_pRegistered);
            MaxTree::Delete(l_pModel);
            --l_pRegistered->m_nRefCount;
            return l_pRegistered;
        }
    }
    return l_pModel;
}
