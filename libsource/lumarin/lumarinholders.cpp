/*
 * Gives the holders of textures, models and texture information a six-byte tag in the resource
 * data handed to the engine, and leads from a bare engine pointer back to its holder. A demand
 * fetches the resource, works out the engine pointer and the tag's place and writes a type and a
 * handle there; FindTagged and HeaderTagType later start from that pointer. The link runs through
 * one process-wide registry, which has no lock of its own. Constructing a holder enters it by
 * handle, tagging enters it by pointer, and destruction undoes both, so a lookup finds only
 * holders that still exist.
 */
#include "lumarin/lumarinholders.h"

#include <unordered_map>
#include <vector>

#include "tavbase/tavbytereader.h"

namespace {

// Live holders by handle, and the holders that tagged each pointer handed to the engine (several
// holders of one unshared kind can hand out the same pointer).
struct HolderRegistry {
    // Holds a holder from its constructor to its destructor, tagged or not.
    std::unordered_map<uint32_t, CLumarinHolderBase*> m_byHandle;
    // A pointer has an entry only while at least one holder is tagged with it: Untag erases the
    // list with its last holder.
    std::unordered_map<const void*, std::vector<CLumarinHolderBase*>> m_byPointer;
    uint32_t m_nLastHandle = 0;
};

HolderRegistry& Registry()
{
    // Built on first use, so a holder with static lifetime in another file can register during
    // start-up. Its constructor completes the registry first, hence the registry is also destroyed
    // after it.
    static HolderRegistry s_registry;
    return s_registry;
}

// Tags are written and read byte by byte, low byte first, because a tail tag follows the pixel
// bytes and may start at an odd address. Type 0x0102 is stored as 02 01.
void PutU16(uint8_t* r_pAt, uint16_t a_nValue)
{
    r_pAt[0] = static_cast<uint8_t>(a_nValue);
    r_pAt[1] = static_cast<uint8_t>(a_nValue >> 8);
}

void PutU32(uint8_t* r_pAt, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_pAt[i] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

uint16_t TagType(const uint8_t* a_pTag) { return static_cast<uint16_t>(a_pTag[0] | (a_pTag[1] << 8)); }

// The handle lies behind the two type bytes. Each byte is widened to 32 unsigned bits before its
// shift, since shifting a promoted byte by 24 could reach the sign bit of an int.
uint32_t TagHandle(const uint8_t* a_pTag)
{
    return uint32_t{a_pTag[2]} | (uint32_t{a_pTag[3]} << 8) | (uint32_t{a_pTag[4]} << 16) | (uint32_t{a_pTag[5]} << 24);
}

// The holder among those of a pointer whose tag lies at the address: the one the tag names, or
// else any of them (they all share the one tag place).
CLumarinHolderBase* HolderAtTag(const void* a_pEnginePointer, uintptr_t a_nTagAddress)
{
    // The lookup goes by the pointer's value and never reads memory through the arguments. Tag
    // bytes are read only at the address a registered holder recorded itself.
    const auto l_it = Registry().m_byPointer.find(a_pEnginePointer);
    if (l_it == Registry().m_byPointer.end() || l_it->second.empty()) {
        return nullptr;
    }
    CLumarinHolderBase* l_pAny = l_it->second.back();
    // Holders of one pointer have the same tag place, so checking the last one is enough. A
    // mismatch means that the caller expects the tag where this kind does not put it.
    if (reinterpret_cast<uintptr_t>(l_pAny->GetTagAddress()) != a_nTagAddress) {
        return nullptr;
    }
    const uint32_t l_nHandle = TagHandle(l_pAny->GetTagAddress());
    for (CLumarinHolderBase* l_pHolder : l_it->second) {
        if (l_pHolder->GetHandle() == l_nHandle) {
            return l_pHolder;
        }
    }
    return l_pAny;
}

}  // namespace

CLumarinHolderBase::CLumarinHolderBase(uint16_t a_nTagType)
    : m_nEngineUsers(0), m_nTagType(a_nTagType), m_nHandle(0), m_pTag(nullptr), m_pEnginePointer(nullptr)
{
    HolderRegistry& l_registry = Registry();
    // Handles are never 0; skip any still in use after the counter wraps.
    do {
        // The first handle is 1. After 4294967295 the increment gives 0, which is refused, and 1
        // is tried next.
        m_nHandle = ++l_registry.m_nLastHandle;
    } while (m_nHandle == 0 || l_registry.m_byHandle.count(m_nHandle) != 0);
    l_registry.m_byHandle[m_nHandle] = this;
}

CLumarinHolderBase::~CLumarinHolderBase()
{
    // Must run while the holder still has its handle and pointer: Untag compares the handle with
    // the tag and passes a shared tag on to a remaining holder.
    Untag();
    Registry().m_byHandle.erase(m_nHandle);
}

// The holder tagging last is the one the shared tag names. The engine pointer must not be null,
// because null marks an untagged holder and Untag would then leave the entry in the registry.
void CLumarinHolderBase::Tag(uint8_t* a_pTagAddress, void* a_pEnginePointer)
{
    // Moving to another pointer first leaves the old one, while m_pTag still gives the old tag's
    // place. Untag also clears m_pEnginePointer, which makes the test below register the new
    // pointer.
    if (m_pEnginePointer != nullptr && m_pEnginePointer != a_pEnginePointer) {
        Untag();
    }
    PutU16(a_pTagAddress, m_nTagType);
    PutU32(a_pTagAddress + 2, m_nHandle);
    // Tagging the same pointer again rewrites the tag but adds no second entry; Untag removes just
    // one, so a duplicate would outlive the holder.
    if (m_pEnginePointer == nullptr) {
        Registry().m_byPointer[a_pEnginePointer].push_back(this);
    }
    m_pTag = a_pTagAddress;
    m_pEnginePointer = a_pEnginePointer;
}

// Does nothing for an untagged holder, so repeated calls are harmless. The tag memory is touched
// only when other holders of the pointer remain, and must still be there in that case.
void CLumarinHolderBase::Untag()
{
    if (m_pEnginePointer == nullptr) {
        return;
    }
    auto& l_byPointer = Registry().m_byPointer;
    const auto l_it = l_byPointer.find(m_pEnginePointer);
    if (l_it != l_byPointer.end()) {
        std::vector<CLumarinHolderBase*>& l_holders = l_it->second;
        for (auto l_h = l_holders.begin(); l_h != l_holders.end(); ++l_h) {
            if (*l_h == this) {
                l_holders.erase(l_h);
                break;
            }
        }
        if (l_holders.empty()) {
            // The tag bytes stay as they are; without the entry, lookups by this pointer find
            // nothing.
            l_byPointer.erase(l_it);
        } else if (TagHandle(m_pTag) == m_nHandle) {
            // The shared tag named this holder: let it name one that is still there.
            PutU32(m_pTag + 2, l_holders.back()->GetHandle());
        }
    }
    m_pTag = nullptr;
    m_pEnginePointer = nullptr;
}

// Both the type in memory and the holder's own type must match: the first shows that the tag bytes
// are still intact, the second that the holder is of the kind the caller will cast to.
CLumarinHolderBase* CLumarinHolderBase::FindTagged(const void* a_pEnginePointer, uintptr_t a_nTagAddress,
                                                   uint16_t a_nType)
{
    CLumarinHolderBase* l_pHolder = HolderAtTag(a_pEnginePointer, a_nTagAddress);
    if (l_pHolder == nullptr || TagType(l_pHolder->GetTagAddress()) != a_nType || l_pHolder->GetTagType() != a_nType) {
        return nullptr;
    }
    return l_pHolder;
}

// Answers the type as it stands in memory, without comparing it with the holder's; 0 means that no
// holder is tagged there.
uint16_t CLumarinHolderBase::HeaderTagType(const void* a_pEnginePointer, uintptr_t a_nTagAddress)
{
    CLumarinHolderBase* l_pHolder = HolderAtTag(a_pEnginePointer, a_nTagAddress);
    return l_pHolder != nullptr ? TagType(l_pHolder->GetTagAddress()) : 0;
}

CLumarinHolderBase* CLumarinHolderBase::FromHandle(uint32_t a_nHandle)
{
    const auto l_it = Registry().m_byHandle.find(a_nHandle);
    return l_it != Registry().m_byHandle.end() ? l_it->second : nullptr;
}

int32_t CLumarinHolderBase::CountLive() { return static_cast<int32_t>(Registry().m_byHandle.size()); }

// ---- Models and texture information ----

CLumarinModel::CLumarinModel(const CResRef& a_cName, int a_bDemand) : CLumarinHolder(a_cName)
{
    // The result is dropped, so a failed demand does not stop the construction; a caller who needs
    // to know calls Demand itself.
    if (a_bDemand) {
        Demand();
    }
}

int CLumarinModel::Demand()
{
    void* l_pData = DemandResource();
    if (l_pData == nullptr) {
        return 0;
    }
    // The engine gets the start of the data here, so both arguments are the same. The compressed
    // and 16-bit kinds pass their image pointer second.
    return TagHeaderRoom(l_pData, l_pData) ? 1 : 0;
}

uint32_t CLumarinModel::GetSize() const { return m_pRes != nullptr ? m_pRes->GetSize() : 0; }

void* CLumarinModel::GetData() const { return m_pRes != nullptr ? m_pRes->GetData() : nullptr; }

CLumarinTXI::CLumarinTXI(const CResRef& a_cName, int a_bDemand) : CLumarinHolder(a_cName)
{
    if (a_bDemand) {
        Demand();
    }
}

int CLumarinTXI::Demand()
{
    void* l_pData = DemandResource();
    if (l_pData == nullptr) {
        return 0;
    }
    return TagHeaderRoom(l_pData, l_pData) ? 1 : 0;
}

uint32_t CLumarinTXI::GetSize() const { return m_pRes != nullptr ? m_pRes->GetSize() : 0; }

const char* CLumarinTXI::GetData() const { return m_pRes != nullptr ? m_pRes->GetData() : nullptr; }

// ---- Targa and layered textures: tail tags ----

CLumarinTexture::CLumarinTexture(const CResRef& a_cName, int a_bDemand) : CLumarinHolder(a_cName)
{
    if (a_bDemand) {
        Demand();
    }
}

// Answers 1 only once the tag is written. When the image information cannot be read, the getters
// give 0 bits, which the depth check refuses.
int CLumarinTexture::Demand()
{
    if (DemandResource() == nullptr) {
        return 0;
    }
    const uint32_t l_nBits = static_cast<uint32_t>(GetBitsPerPixel());
    uint8_t* l_pPixels = GetPixels();
    // Computed in 64 bits so that large dimensions cannot wrap and slip under the size check. A 64
    // x 32 image of 24 bits gives 64 x 32 x 3 = 6144 bytes.
    const uint64_t l_nBytes = uint64_t(static_cast<uint32_t>(GetWidth())) * static_cast<uint32_t>(GetHeight()) * (l_nBits / 8);
    // The tag goes behind width x height x bytes per pixel: those bytes and the 10 after them must
    // be the resource's own.
    if ((l_nBits != 8 && l_nBits != 24 && l_nBits != 32) || l_pPixels == nullptr || l_nBytes > m_pRes->GetPixelDataSize()) {
        // The resource was already demanded above, so a refusal has to give it back.
        Release();
        return 0;
    }
    Tag(l_pPixels + l_nBytes + kTailTagOffset, l_pPixels);
    return 1;
}

int CLumarinTexture::GetWidth() const
{
    uint16_t l_nWidth = 0, l_nHeight = 0;
    uint8_t l_nBits = 0;
    return m_pRes != nullptr && m_pRes->GetImageInfo(l_nWidth, l_nHeight, l_nBits) ? l_nWidth : 0;
}

int CLumarinTexture::GetHeight() const
{
    uint16_t l_nWidth = 0, l_nHeight = 0;
    uint8_t l_nBits = 0;
    return m_pRes != nullptr && m_pRes->GetImageInfo(l_nWidth, l_nHeight, l_nBits) ? l_nHeight : 0;
}

int CLumarinTexture::GetBitsPerPixel() const
{
    uint16_t l_nWidth = 0, l_nHeight = 0;
    uint8_t l_nBits = 0;
    return m_pRes != nullptr && m_pRes->GetImageInfo(l_nWidth, l_nHeight, l_nBits) ? l_nBits : 0;
}

// The resource gives read-only pixels, but the tag is written behind them through this pointer.
uint8_t* CLumarinTexture::GetPixels() const { return m_pRes != nullptr ? const_cast<uint8_t*>(m_pRes->GetPixels()) : nullptr; }

// 0 without a resource, since each getter then answers 0.
uint32_t CLumarinTexture::GetSize() const
{
    return static_cast<uint32_t>(GetWidth()) * static_cast<uint32_t>(GetHeight()) *
           static_cast<uint32_t>(GetBitsPerPixel() / 8);
}

int CLumarinTexture::ReadHeader(int& r_nWidth, int& r_nHeight, int& r_nBitsPerPixel) const
{
    uint8_t l_aHeader[CResTGA::kHeaderSize];
    if (!ReadHeaderBytes(sizeof(l_aHeader), l_aHeader)) {
        return 0;
    }
    // Sizes are stored low byte first: bytes 0x00 0x01 give 256. The outputs are set only after
    // the header was read.
    r_nWidth = l_aHeader[12] | (l_aHeader[13] << 8);
    r_nHeight = l_aHeader[14] | (l_aHeader[15] << 8);
    r_nBitsPerPixel = l_aHeader[16];
    return 1;
}

CLumarinLayeredTexture::CLumarinLayeredTexture(const CResRef& a_cName, int a_bDemand) : CLumarinHolder(a_cName)
{
    if (a_bDemand) {
        Demand();
    }
}

int CLumarinLayeredTexture::Demand()
{
    if (DemandResource() == nullptr) {
        return 0;
    }
    uint8_t* l_pPixels = GetPixels();
    // A pixel always takes two bytes here, so no depth is asked for: 64 x 64 gives 8192 bytes
    // before the tag's offset.
    const uint64_t l_nBytes = uint64_t(static_cast<uint32_t>(GetWidth())) * static_cast<uint32_t>(GetHeight()) * 2;
    if (l_pPixels == nullptr || l_nBytes > m_pRes->GetPixelDataSize()) {
        Release();
        return 0;
    }
    Tag(l_pPixels + l_nBytes + kTailTagOffset, l_pPixels);
    return 1;
}

int CLumarinLayeredTexture::GetWidth() const
{
    uint32_t l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    return m_pRes != nullptr && m_pRes->GetInfo(l_nWidth, l_nHeight, l_nValue) ? static_cast<int>(l_nWidth) : 0;
}

int CLumarinLayeredTexture::GetHeight() const
{
    uint32_t l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    return m_pRes != nullptr && m_pRes->GetInfo(l_nWidth, l_nHeight, l_nValue) ? static_cast<int>(l_nHeight) : 0;
}

int CLumarinLayeredTexture::GetHeaderValue() const
{
    uint32_t l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    return m_pRes != nullptr && m_pRes->GetInfo(l_nWidth, l_nHeight, l_nValue) ? static_cast<int>(l_nValue) : 0;
}

uint8_t* CLumarinLayeredTexture::GetPixels() const { return m_pRes != nullptr ? m_pRes->GetPixels() : nullptr; }

// ---- Compressed and 16-bit textures: header tags in front of the data ----

CLumarinCompressedTexture::CLumarinCompressedTexture(const CResRef& a_cName, int a_bDemand) : CLumarinHolder(a_cName)
{
    if (a_bDemand) {
        Demand();
    }
}

int CLumarinCompressedTexture::Demand()
{
    void* l_pData = DemandResource();
    if (l_pData == nullptr) {
        return 0;
    }
    return TagHeaderRoom(l_pData, GetImage()) ? 1 : 0;
}

int CLumarinCompressedTexture::GetInfo(int& r_nWidth, int& r_nHeight, uint8_t& r_nBytesPerPixel, int& r_nFourth,
                                       int& r_nFifth) const
{
    uint32_t l_nWidth = 0, l_nHeight = 0, l_nFourth = 0, l_nFifth = 0;
    // The bytes per pixel go straight to the resource's call, while the other four pass through
    // locals; only those four are certain to keep their values on failure.
    if (m_pRes == nullptr || !m_pRes->GetInfo(l_nWidth, l_nHeight, r_nBytesPerPixel, l_nFourth, l_nFifth)) {
        return 0;
    }
    r_nWidth = static_cast<int>(l_nWidth);
    r_nHeight = static_cast<int>(l_nHeight);
    r_nFourth = static_cast<int>(l_nFourth);
    r_nFifth = static_cast<int>(l_nFifth);
    return 1;
}

uint8_t* CLumarinCompressedTexture::GetImage() const
{
    return m_pRes != nullptr ? const_cast<uint8_t*>(m_pRes->GetImage()) : nullptr;
}

int CLumarinCompressedTexture::ReadHeader(int& r_nWidth, int& r_nHeight, uint8_t& r_nBytesPerPixel, int& r_nFourth,
                                          int& r_nFifth) const
{
    uint8_t l_aHeader[CResDDS::kHeaderSize];
    if (!ReadHeaderBytes(sizeof(l_aHeader), l_aHeader)) {
        return 0;
    }
    CTavByteReader l_reader(l_aHeader, sizeof(l_aHeader));
    // The reads follow the order of the fields in the header and must not be swapped. The bytes
    // per pixel take a full 32-bit field, of which the low 8 bits are kept.
    r_nWidth = static_cast<int>(l_reader.ReadU32());
    r_nHeight = static_cast<int>(l_reader.ReadU32());
    r_nBytesPerPixel = static_cast<uint8_t>(l_reader.ReadU32());
    r_nFourth = static_cast<int>(l_reader.ReadU32());
    r_nFifth = static_cast<int>(l_reader.ReadU32());
    return 1;
}

CLumarin16BitTexture::CLumarin16BitTexture(const CResRef& a_cName, int a_bDemand) : CLumarinHolder(a_cName)
{
    if (a_bDemand) {
        Demand();
    }
}

int CLumarin16BitTexture::Demand()
{
    void* l_pData = DemandResource();
    if (l_pData == nullptr) {
        return 0;
    }
    return TagHeaderRoom(l_pData, GetImage()) ? 1 : 0;
}

int CLumarin16BitTexture::GetInfo(int& r_nWidth, int& r_nHeight, int& r_nThird, int& r_nFourth) const
{
    // Collected in locals first, so the caller's four values stay unchanged when the call fails.
    uint32_t l_aValues[4] = {};
    if (m_pRes == nullptr || !m_pRes->GetInfo(l_aValues[0], l_aValues[1], l_aValues[2], l_aValues[3])) {
        return 0;
    }
    r_nWidth = static_cast<int>(l_aValues[0]);
    r_nHeight = static_cast<int>(l_aValues[1]);
    r_nThird = static_cast<int>(l_aValues[2]);
    r_nFourth = static_cast<int>(l_aValues[3]);
    return 1;
}

uint8_t* CLumarin16BitTexture::GetImage() const
{
    return m_pRes != nullptr ? const_cast<uint8_t*>(m_pRes->GetImage()) : nullptr;
}

int CLumarin16BitTexture::ReadHeader(int& r_nWidth, int& r_nHeight, int& r_nThird, int& r_nFourth) const
{
    uint8_t l_aHeader[CRes4PC::kHeaderSize];
    if (!ReadHeaderBytes(sizeof(l_aHeader), l_aHeader)) {
        return 0;
    }
    CTavByteReader l_reader(l_aHeader, sizeof(l_aHeader));
    // Four consecutive 32-bit fields, one fewer than the compressed kind's header; here too the
    // order of the reads decides which value is which.
    r_nWidth = static_cast<int>(l_reader.ReadU32());
    r_nHeight = static_cast<int>(l_reader.ReadU32());
    r_nThird = static_cast<int>(l_reader.ReadU32());
    r_nFourth = static_cast<int>(l_reader.ReadU32());
    return 1;
}
