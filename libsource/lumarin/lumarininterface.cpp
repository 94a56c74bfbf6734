/*
 * Answers the engine's requests for models, texts and textures by pointing its hook table at
 * static functions. Each load makes or finds a holder, has it demand the resource, and returns a
 * raw pointer into the loaded data. Models and layered textures are shared by name and counted in
 * sorted lists, while the other holders are made per load and parked in a map. A free call brings
 * back just the data pointer, with the dimensions for textures, so the holder is found again
 * through a tag placed before or behind the data. Lists and map are function statics that the
 * destructor empties before it resets the hooks.
 */
#include "lumarin/lumarininterface.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/enginehooks.h"
#include "tavbase/tavresman.h"

// The constructor passes the value of that moment to SetTextureMemoryBudget, so a different limit
// has to be set before the interface is built for the constructor to use it.
int g_nMaxTexMem = 16777216;

namespace {

ConsoleFunc s_maxTexMemVariable("g_nMaxTexMem", &g_nMaxTexMem);

// The shared holders of one kind, sorted by name (byte order of the lower-cased 16-byte names).
// The list owns them.
template <class H>
struct SharedList {
    // Held by unique_ptr so that a holder keeps its address when an insertion or removal shifts
    // the vector; the plain pointers given out by Find and Insert depend on that.
    std::vector<std::unique_ptr<H>> m_holders;

    // Compares the whole fixed length without stopping at a zero byte, so the bytes behind a short
    // name take part in the order too.
    static bool Before(const CResRef& a_a, const CResRef& a_b)
    {
        return std::memcmp(a_a.GetResRef(), a_b.GetResRef(), CResRef::kLength) < 0;
    }
    // The position of the name: the first entry that does not sort before it.
    typename std::vector<std::unique_ptr<H>>::iterator Position(const CResRef& a_cName)
    {
        // A linear walk that relies on the list being sorted. With "a" and "c" listed, "b" and "c"
        // both give index 1, and "d" gives the end.
        auto l_it = m_holders.begin();
        while (l_it != m_holders.end() && Before((*l_it)->GetName(), a_cName)) {
            ++l_it;
        }
        return l_it;
    }
    H* Find(const CResRef& a_cName)
    {
        // Position gives just a candidate: for a name that is not listed it is the next larger
        // entry or the end, hence both tests before the pointer is used.
        const auto l_it = Position(a_cName);
        return l_it != m_holders.end() && (*l_it)->GetName() == a_cName ? l_it->get() : nullptr;
    }
    H* Insert(std::unique_ptr<H> a_pHolder)
    {
        // The plain pointer is taken first because a_pHolder is empty once the vector has it.
        // There is no test for an equal name here; DemandShared inserts after Find has come back
        // empty.
        H* l_pHolder = a_pHolder.get();
        m_holders.insert(Position(l_pHolder->GetName()), std::move(a_pHolder));
        return l_pHolder;
    }
    // Takes the holder off the list and deletes it.
    void Remove(H* a_pHolder)
    {
        // The entry must be this very holder, not merely one of the same name. Erasing it destroys
        // the holder, so a_pHolder must not be used after the call.
        const auto l_it = Position(a_pHolder->GetName());
        if (l_it != m_holders.end() && l_it->get() == a_pHolder) {
            m_holders.erase(l_it);
        }
    }
};

SharedList<CLumarinModel>& Models()
{
    // Built at the first call, so users do not depend on the order in which static objects of
    // different source files are set up.
    static SharedList<CLumarinModel> s_models;
    return s_models;
}

SharedList<CLumarinLayeredTexture>& LayeredTextures()
{
    static SharedList<CLumarinLayeredTexture> s_layered;
    return s_layered;
}

// The unshared holders whose pointers the engine holds, kept until the engine frees the pointer
// (or the interface goes away).
std::unordered_map<const CLumarinHolderBase*, std::unique_ptr<CLumarinHolderBase>>& EngineHeld()
{
    // Keyed by the holder's address and not by the data pointer, because the free functions first
    // turn the data pointer into a holder through its tag.
    static std::unordered_map<const CLumarinHolderBase*, std::unique_ptr<CLumarinHolderBase>> s_held;
    return s_held;
}

// A holder whose demand succeeded, kept for the engine; the holder is still there to read from.
template <class H>
H* HandToEngine(std::unique_ptr<H> a_pHolder)
{
    // Read before the move, since the map owns the holder afterwards. The returned pointer stays
    // good until TakeBackFromEngine erases the entry or the destructor clears the map.
    H* l_pHolder = a_pHolder.get();
    EngineHeld().emplace(l_pHolder, std::move(a_pHolder));
    return l_pHolder;
}

// Deletes a holder the engine gave back; anything not handed out is left alone.
void TakeBackFromEngine(const CLumarinHolderBase* a_pHolder)
{
    if (a_pHolder != nullptr) {
        EngineHeld().erase(a_pHolder);
    }
}

// The name as the lists and holders keep it: lower-cased, cut to 16 characters.
CResRef HolderName(const char* a_pName)
{
    // A null pointer becomes the empty name, so functions that have to refuse null must test for
    // it before they come here.
    CResRef l_cName(a_pName != nullptr ? a_pName : "");
    return l_cName;
}

// A shared holder of the name demanded once more: the listed one, or a new one that goes into the
// list. A failed demand drops the holder (off the list when it was on it); models then try once
// more with a new holder. Null when no try succeeds.
template <class H>
H* DemandShared(SharedList<H>& r_list, const CResRef& a_cName, int a_nTries)
{
    // With two tries, a listed holder that fails is removed in the first round and replaced by a
    // new one in the second. With one try the failed holder is still removed, but the call returns
    // null and the next load starts afresh.
    for (int l_nTry = 0; l_nTry < a_nTries; ++l_nTry) {
        if (H* l_pListed = r_list.Find(a_cName)) {
            if (l_pListed->Demand()) {
                return l_pListed;
            }
            r_list.Remove(l_pListed);
            continue;
        }
        auto l_pHolder = std::make_unique<H>(a_cName);
        if (l_pHolder->Demand()) {
            return r_list.Insert(std::move(l_pHolder));
        }
    }
    return nullptr;
}

// One engine load of a shared holder given back; the holder leaves the list with its last load.
template <class H>
void ReleaseShared(SharedList<H>& r_list, H* a_pHolder)
{
    // Released first, so that the count read next is what remains. A model loaded twice stays
    // listed after the first free and is deleted by the second.
    a_pHolder->Release();
    if (a_pHolder->GetEngineUsers() == 0) {
        r_list.Remove(a_pHolder);
    }
}

uintptr_t Address(const void* a_pData, int64_t a_nOffset)
{
    // Works on integers because the tag may lie outside the data the pointer was given for. A
    // negative offset wraps to the matching subtraction: 0x1000 with -16 gives 0xFF0.
    return reinterpret_cast<uintptr_t>(a_pData) + static_cast<uintptr_t>(a_nOffset);
}

}  // namespace

// The position in the table is the layer number the constructor passes to LoadPaletteLayer, so
// reordering the names moves palettes to other layers.
const char* const CLumarinInterface::kPaletteTextures[kPaletteCount] = {
    "pal_skin01", "pal_hair01", "pal_armor01", "pal_armor02", "pal_cloth01", "pal_leath01", "pal_tattoo01",
};

CLumarinInterface::CLumarinInterface()
{
    // The hooks are static functions with no object behind them, which is why the holders they
    // work on are kept outside the class members. They are set before EngineInitialize, so a load
    // made during it already finds them.
    g_engineHooks.LoadResource = &EngineLoadResource;
    g_engineHooks.FreeResource = &EngineFreeResource;
    g_engineHooks.LoadTexture = &EngineLoadTexture;
    g_engineHooks.FreeTexture = &EngineFreeTexture;
    g_engineHooks.LoadLayeredTexture = &EngineLoadLayeredTexture;
    g_engineHooks.FreeLayeredTexture = &EngineFreeLayeredTexture;
    g_engineHooks.GetTextureInfo = &EngineGetTextureInfo;
    g_engineHooks.LoadCompressedTexture = &EngineLoadCompressedTexture;
    g_engineHooks.GetCompressedTextureInfo = &EngineGetCompressedTextureInfo;
    g_engineHooks.Load16BitTexture = &EngineLoad16BitTexture;
    g_engineHooks.Get16BitTextureInfo = &EngineGet16BitTextureInfo;
    for (int l_nLayer = 0; l_nLayer < kPaletteCount; ++l_nLayer) {
        LoadPaletteLayer(l_nLayer, kPaletteTextures[l_nLayer]);
    }
    EngineInitialize();
    SetTextureMemoryBudget(g_nMaxTexMem);
}

CLumarinInterface::~CLumarinInterface()
{
    // Clears the holders whatever their remaining user counts. The lists are function statics and
    // would otherwise outlive the interface.
    LayeredTextures().m_holders.clear();
    Models().m_holders.clear();
    // Holders the engine never gave back would otherwise keep their resources demanded for good.
    EngineHeld().clear();
    FreePaletteTable();
    g_engineHooks = EngineHooks();
}

// Puts an archive into a slot in place of the one there. Returns 1 when the new archive was added;
// an empty name just empties the slot and returns 0.
int CLumarinInterface::SetTexturePack(int a_nSlot, const CTavString& a_sArchive)
{
    if (a_nSlot < 0 || a_nSlot >= kTexturePackSlots || g_pTavResMan == nullptr) {
        return 0;
    }
    CTavString& r_sSlot = m_aTexturePacks[a_nSlot];
    if (!r_sSlot.IsEmpty()) {
        // When the old archive cannot be removed the slot keeps its name, so the record still
        // matches what is registered.
        if (!g_pTavResMan->RemoveEncapsulatedResourceFile(r_sSlot)) {
            return 0;
        }
        // Emptied before the new archive is tried: if adding fails, the slot must not go on naming
        // an archive that was just removed.
        r_sSlot = CTavString();
    }
    if (a_sArchive.IsEmpty() || !g_pTavResMan->AddEncapsulatedResourceFile(a_sArchive)) {
        return 0;
    }
    r_sSlot = a_sArchive;
    return 1;
}

const CTavString& CLumarinInterface::GetTexturePack(int a_nSlot) const
{
    // A static empty string gives the returned reference something lasting to refer to when the
    // slot number is out of range.
    static const CTavString s_sNone;
    return a_nSlot >= 0 && a_nSlot < kTexturePackSlots ? m_aTexturePacks[a_nSlot] : s_sNone;
}

// Notes first where each allowed type is found, then chooses by place and only then by type. A TGA
// in a directory (2) beats a DDS in a key file (1); with both in encapsulated files (3) the DDS
// wins. Returns -1 when nothing fits.
int CLumarinInterface::BestTextureType(const char* a_pName, int a_bCompressed, int a_bSixteenBit, int a_bTarga)
{
    if (g_pTavResMan == nullptr || a_pName == nullptr) {
        return -1;
    }
    // Runs parallel to l_aAllowed and l_aKind, and its order settles ties between types found in
    // the same kind of place.
    static const uint16_t s_aTypes[3] = {TAV_RESTYPE_DDS, TAV_RESTYPE_4PC, TAV_RESTYPE_TGA};
    const int l_aAllowed[3] = {a_bCompressed, a_bSixteenBit, a_bTarga};
    int l_aKind[3] = {0, 0, 0};
    const CResRef l_cName = HolderName(a_pName);
    for (int i = 0; i < 3; ++i) {
        if (l_aAllowed[i] && !g_pTavResMan->Exists(l_cName, s_aTypes[i], &l_aKind[i])) {
            // Exists gets the address of the entry and may have written to it; 0 matches no entry
            // of s_aKindOrder and so rules the type out.
            l_aKind[i] = 0;
        }
    }
    // Directory (2), then encapsulated file (3), then key file (1).
    static const int s_aKindOrder[3] = {2, 3, 1};
    for (int l_nKind : s_aKindOrder) {
        for (int i = 0; i < 3; ++i) {
            if (l_aAllowed[i] && l_aKind[i] == l_nKind) {
                return s_aTypes[i];
            }
        }
    }
    return -1;
}

void* CLumarinInterface::EngineLoadResource(const char* a_pName, const char* a_pExtension, int* r_pSize)
{
    if (a_pExtension == nullptr || r_pSize == nullptr || a_pName == nullptr) {
        return nullptr;
    }
    if (a_pExtension[0] == '.') {
        ++a_pExtension;
    }
    // Room for three letters and the terminator. "tga" fills it as T, G, A, 0, while "jpeg" leaves
    // a letter in the last place and is refused below. The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    char l_aExtension[4] = {};
    for (int i = 0; i < 4; ++i) {
        l_aExtension[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(a_pExtension[i])));
        if (a_pExtension[i] == '\0') {
            break;
        }
    }
    if (l_aExtension[3] != '\0') {
        return nullptr;  // longer than three characters
    }
    const CResRef l_cName = HolderName(a_pName);
    if (std::strcmp(l_aExtension, "MDL") == 0) {
        CLumarinModel* l_pModel = DemandShared(Models(), l_cName, 2);
        if (l_pModel == nullptr) {
            return nullptr;
        }
        *r_pSize = static_cast<int>(l_pModel->GetSize());
        return l_pModel->GetData();
    }
    if (std::strcmp(l_aExtension, "TXI") == 0) {
        auto l_pText = std::make_unique<CLumarinTXI>(l_cName);
        // On failure the unique_ptr deletes the holder, nothing is parked in the map, and the
        // caller's size is left as it was.
        if (!l_pText->Demand()) {
            return nullptr;
        }
        *r_pSize = static_cast<int>(l_pText->GetSize());
        return const_cast<char*>(HandToEngine(std::move(l_pText))->GetData());
    }
    if (std::strcmp(l_aExtension, "TGA") == 0) {
        auto l_pTexture = std::make_unique<CLumarinTexture>(l_cName);
        if (!l_pTexture->Demand()) {
            return nullptr;
        }
        *r_pSize = static_cast<int>(l_pTexture->GetSize());
        return HandToEngine(std::move(l_pTexture))->GetPixels();
    }
    return nullptr;
}

// Takes back models and texts, whose tag lies kTagSize bytes before the data. The tag's type
// decides the path: a shared model loses one load, a text is deleted outright, and other types are
// left alone.
void CLumarinInterface::EngineFreeResource(void* a_pData)
{
    const uintptr_t l_nTag = Address(a_pData, -static_cast<int64_t>(CLumarinHolderBase::kTagSize));
    switch (CLumarinHolderBase::HeaderTagType(a_pData, l_nTag)) {
    case TAV_RESTYPE_MDL:
        if (auto* l_pModel = dynamic_cast<CLumarinModel*>(CLumarinHolderBase::FindTagged(a_pData, l_nTag, TAV_RESTYPE_MDL))) {
            ReleaseShared(Models(), l_pModel);
        }
        break;
    case TAV_RESTYPE_TXI:
        TakeBackFromEngine(CLumarinHolderBase::FindTagged(a_pData, l_nTag, TAV_RESTYPE_TXI));
        break;
    default:
        break;
    }
}

void* CLumarinInterface::EngineLoadTexture(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel)
{
    if (a_pName == nullptr || r_pWidth == nullptr || r_pHeight == nullptr || r_pBytesPerPixel == nullptr) {
        return nullptr;
    }
    auto l_pTexture = std::make_unique<CLumarinTexture>(HolderName(a_pName));
    if (!l_pTexture->Demand()) {
        return nullptr;
    }
    *r_pWidth = l_pTexture->GetWidth();
    *r_pHeight = l_pTexture->GetHeight();
    *r_pBytesPerPixel = l_pTexture->GetBitsPerPixel() / 8;
    // EngineFreeTexture multiplies width, height and bytes per pixel to find the tag behind these
    // pixels, so the engine has to hand back the values written here.
    return HandToEngine(std::move(l_pTexture))->GetPixels();
}

void CLumarinInterface::EngineFreeTexture(void* a_pData, int a_nWidth, int a_nHeight, int a_nBytesPerPixel,
                                          int a_bCompressed)
{
    const int64_t kTag = CLumarinHolderBase::kTagSize;
    CLumarinHolderBase* l_pHolder = nullptr;
    if (a_bCompressed) {
        // The image pointer lies behind the file header and the tag lies before that header, so
        // both sizes are stepped back over. The 16-bit case does the same with its own header
        // size.
        l_pHolder = CLumarinHolderBase::FindTagged(a_pData, Address(a_pData, -(CResDDS::kHeaderSize + kTag)), TAV_RESTYPE_DDS);
    } else if (a_nBytesPerPixel == 2) {
        l_pHolder = CLumarinHolderBase::FindTagged(a_pData, Address(a_pData, -(CRes4PC::kHeaderSize + kTag)), TAV_RESTYPE_4PC);
    } else {
        // Uncompressed pixels have their tag behind them: 256 by 128 at 3 bytes puts the end at
        // 98304. Widening the first factor makes the whole product 64-bit, so large dimensions do
        // not overflow an int.
        const int64_t l_nEnd = int64_t{a_nWidth} * a_nHeight * a_nBytesPerPixel;
        l_pHolder = CLumarinHolderBase::FindTagged(a_pData, Address(a_pData, l_nEnd + CLumarinHolderBase::kTailTagOffset),
                                                   TAV_RESTYPE_TGA);
    }
    TakeBackFromEngine(l_pHolder);
}

void* CLumarinInterface::EngineLoadLayeredTexture(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue)
{
    if (a_pName == nullptr || r_pWidth == nullptr || r_pHeight == nullptr || r_pValue == nullptr) {
        return nullptr;
    }
    CLumarinLayeredTexture* l_pTexture = DemandShared(LayeredTextures(), HolderName(a_pName), 1);
    if (l_pTexture == nullptr) {
        return nullptr;
    }
    *r_pWidth = l_pTexture->GetWidth();
    *r_pHeight = l_pTexture->GetHeight();
    *r_pValue = l_pTexture->GetHeaderValue();
    return l_pTexture->GetPixels();
}

void CLumarinInterface::EngineFreeLayeredTexture(void* a_pPixels, int a_nWidth, int a_nHeight)
{
    // Layered pixels are counted as two bytes each, so 64 by 64 ends at 8192; the tag is looked
    // for from there.
    const int64_t l_nEnd = int64_t{a_nWidth} * a_nHeight * 2;
    auto* l_pTexture = dynamic_cast<CLumarinLayeredTexture*>(CLumarinHolderBase::FindTagged(
        a_pPixels, Address(a_pPixels, l_nEnd + CLumarinHolderBase::kTailTagOffset), TAV_RESTYPE_PLT));
    if (l_pTexture != nullptr) {
        ReleaseShared(LayeredTextures(), l_pTexture);
    }
}

int CLumarinInterface::EngineGetTextureInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel)
{
    // Names longer than a CResRef are refused here, because HolderName would cut them and the
    // header of a different resource could be read.
    if (a_pName == nullptr || std::strlen(a_pName) > CResRef::kLength || r_pWidth == nullptr || r_pHeight == nullptr ||
        r_pBytesPerPixel == nullptr) {
        return 0;
    }
    // A local holder that just reads the header; nothing is handed to the engine, so there is no
    // pointer to free afterwards.
    CLumarinTexture l_texture(HolderName(a_pName));
    int l_nBits = 0;
    if (!l_texture.ReadHeader(*r_pWidth, *r_pHeight, l_nBits)) {
        return 0;
    }
    *r_pBytesPerPixel = l_nBits / 8;
    return 1;
}

void* CLumarinInterface::EngineLoadCompressedTexture(const char* a_pName, int* r_pWidth, int* r_pHeight,
                                                     uint8_t* r_pBytesPerPixel, int* r_pFourth, int* r_pFifth)
{
    // BestTextureType also refuses a null name. All three types compete, so this returns null when
    // a 4PC or TGA stands in a preferred place, even if a DDS exists.
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pBytesPerPixel == nullptr || r_pFourth == nullptr ||
        r_pFifth == nullptr || BestTextureType(a_pName, 1, 1, 1) != TAV_RESTYPE_DDS) {
        return nullptr;
    }
    auto l_pTexture = std::make_unique<CLumarinCompressedTexture>(HolderName(a_pName));
    if (!l_pTexture->Demand() ||
        !l_pTexture->GetInfo(*r_pWidth, *r_pHeight, *r_pBytesPerPixel, *r_pFourth, *r_pFifth)) {
        return nullptr;
    }
    // This pointer must come back through EngineFreeTexture with a_bCompressed set, as that
    // selects the DDS header size for finding the tag.
    return HandToEngine(std::move(l_pTexture))->GetImage();
}

int CLumarinInterface::EngineGetCompressedTextureInfo(const char* a_pName, int* r_pWidth, int* r_pHeight,
                                                      uint8_t* r_pBytesPerPixel, int* r_pFourth, int* r_pFifth)
{
    if (a_pName == nullptr || std::strlen(a_pName) > CResRef::kLength || r_pWidth == nullptr || r_pHeight == nullptr ||
        r_pBytesPerPixel == nullptr || r_pFourth == nullptr || r_pFifth == nullptr) {
        return 0;
    }
    CLumarinCompressedTexture l_texture(HolderName(a_pName));
    return l_texture.ReadHeader(*r_pWidth, *r_pHeight, *r_pBytesPerPixel, *r_pFourth, *r_pFifth);
}

void* CLumarinInterface::EngineLoad16BitTexture(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pThird,
                                                int* r_pFourth)
{
    // DDS takes no part in this choice. A 4PC in a key file loses to a TGA in a directory, and the
    // result is then null.
    if (r_pWidth == nullptr || r_pHeight == nullptr || r_pThird == nullptr || r_pFourth == nullptr ||
        BestTextureType(a_pName, 0, 1, 1) != TAV_RESTYPE_4PC) {
        return nullptr;
    }
    auto l_pTexture = std::make_unique<CLumarin16BitTexture>(HolderName(a_pName));
    if (!l_pTexture->Demand() || !l_pTexture->GetInfo(*r_pWidth, *r_pHeight, *r_pThird, *r_pFourth)) {
        return nullptr;
    }
    return HandToEngine(std::move(l_pTexture))->GetImage();
}

int CLumarinInterface::EngineGet16BitTextureInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pThird,
                                                 int* r_pFourth)
{
    if (a_pName == nullptr || std::strlen(a_pName) > CResRef::kLength || r_pWidth == nullptr || r_pHeight == nullptr ||
        r_pThird == nullptr || r_pFourth == nullptr) {
        return 0;
    }
    CLumarin16BitTexture l_texture(HolderName(a_pName));
    return l_texture.ReadHeader(*r_pWidth, *r_pHeight, *r_pThird, *r_pFourth);
}

// Counts holders and not loads: a model loaded three times counts once.
int32_t CLumarinInterface::GetModelCount() { return static_cast<int32_t>(Models().m_holders.size()); }

int32_t CLumarinInterface::GetLayeredTextureCount()
{
    return static_cast<int32_t>(LayeredTextures().m_holders.size());
}

// Looks the model up without demanding it, so the pointer lasts only while the model stays listed.
CLumarinModel* CLumarinInterface::FindModel(const char* a_pName) { return Models().Find(HolderName(a_pName)); }
