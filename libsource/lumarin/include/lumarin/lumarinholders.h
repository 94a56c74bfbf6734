// The holders behind every pointer that the engine resource hooks hand out. A holder keeps its
// resource demanded while the engine uses the data and writes a tag next to the data by which the
// free hooks find it again:
//
//   header-room tag (models 2002, texture information 2022, compressed 2033, 16-bit 2059), in the
//   6 bytes the resource manager keeps in front of the data:
//       data - 6: resource type (16-bit LE)   data - 4: holder handle (32-bit LE)
//     (the engine's pointer of a compressed texture is 20 bytes into the data, of a 16-bit one 16,
//     so their tags lie 26 and 22 bytes in front of it)
//   tail-room tag (targa 3, layered 6), in the 10 spare bytes behind the pixels:
//       end + 4: resource type (16-bit LE)    end + 6: holder handle (32-bit LE)
//     where end = pixels + width x height x bytes per pixel (2 for layered textures)
//
// A 64-bit holder address does not fit the tag's 32 bits, so the tag holds a handle into a table
// of live holders. The end of the pixels is checked against the pixel bytes the resource really
// has before the tail tag is written, and the free hooks only read a tag at the place where a
// holder wrote one for that very pointer, so neither a lying header nor a wrong size from the
// engine touches memory outside the buffers.
//
// A holder counts its engine users: every Demand adds one demand of the resource, every Release
// gives one back, and destroying the holder gives back all it still holds. Main thread only.
#pragma once

#include <cstdint>

#include "tavbase/res.h"
#include "tavbase/res4pc.h"
#include "tavbase/resdds.h"
#include "tavbase/resmdl.h"
#include "tavbase/resplt.h"
#include "tavbase/restga.h"
#include "tavbase/restxi.h"

class CLumarinHolderBase {
public:
    static constexpr uint32_t kTagSize = 6;
    static constexpr uint32_t kTailTagOffset = 4;

    explicit CLumarinHolderBase(uint16_t a_nTagType);
    virtual ~CLumarinHolderBase();
    CLumarinHolderBase(const CLumarinHolderBase&) = delete;
    CLumarinHolderBase& operator=(const CLumarinHolderBase&) = delete;

    // 1 when the data is there and tagged, with one more engine user counted.
    virtual int Demand() = 0;
    // Gives one engine user's demand back; 1 when there was one.
    virtual int Release() = 0;
    virtual const CResRef& GetName() const = 0;

    uint16_t GetTagType() const { return m_nTagType; }
    uint32_t GetHandle() const { return m_nHandle; }
    int32_t GetEngineUsers() const { return m_nEngineUsers; }
    // The pointer handed to the engine and the address of the tag; null while not demanded.
    void* GetEnginePointer() const { return m_pEnginePointer; }
    const uint8_t* GetTagAddress() const { return m_pTag; }

    // The holder that handed out a_pEnginePointer and tagged it at a_nTagAddress with a_nType;
    // null for anything else. Reads memory only at a tag a holder wrote for that pointer.
    static CLumarinHolderBase* FindTagged(const void* a_pEnginePointer, uintptr_t a_nTagAddress, uint16_t a_nType);
    // The type in the header-room tag of a pointer that a holder handed out with such a tag;
    // 0 when no holder did.
    static uint16_t HeaderTagType(const void* a_pEnginePointer, uintptr_t a_nTagAddress);
    // The live holder of a handle; null when none.
    static CLumarinHolderBase* FromHandle(uint32_t a_nHandle);
    static int32_t CountLive();

protected:
    // Writes the tag and records the pointer handed out.
    void Tag(uint8_t* a_pTagAddress, void* a_pEnginePointer);
    // Forgets the pointer when the last engine user is gone.
    void Untag();

    int32_t m_nEngineUsers;

private:
    uint16_t m_nTagType;
    uint32_t m_nHandle;
    uint8_t* m_pTag;
    void* m_pEnginePointer;
};

// The common part of the six holders: a resource holder of class T and type TYPE.
template <class T, uint16_t TYPE>
class CLumarinHolder : public CResHelper<T, TYPE>, public CLumarinHolderBase {
public:
    explicit CLumarinHolder(const CResRef& a_cName) : CLumarinHolderBase(TYPE) { this->SetResRef(a_cName); }
    ~CLumarinHolder() override
    {
        while (Release()) {
        }
    }

    int Release() override
    {
        if (m_nEngineUsers <= 0) {
            return 0;
        }
        if (--m_nEngineUsers == 0) {
            Untag();
        }
        if (this->m_pRes != nullptr) {
            this->m_pRes->Release();
        }
        return 1;
    }
    const CResRef& GetName() const override { return this->m_cResRef; }

protected:
    // The resource's data with one more demand, counted as an engine user; null when it fails.
    void* DemandResource()
    {
        if (this->m_pRes == nullptr || this->m_pRes->Demand() == nullptr) {
            return nullptr;
        }
        ++m_nEngineUsers;
        return this->m_pRes->CRes::GetData();
    }
    // Tags the data in the 6 bytes of header room; false (demand given back) without that room.
    bool TagHeaderRoom(void* a_pData, void* a_pEnginePointer)
    {
        if (a_pData == nullptr || !this->m_pRes->m_bAllocHeaderData) {
            Release();
            return false;
        }
        Tag(static_cast<uint8_t*>(a_pData) - kTagSize, a_pEnginePointer);
        return true;
    }
    // Reads the first bytes of the resource without loading it; false when it cannot be read.
    bool ReadHeaderBytes(uint32_t a_nSize, uint8_t* r_pBuffer) const
    {
        for (uint32_t i = 0; i < a_nSize; ++i) {
            r_pBuffer[i] = 0;
        }
        return this->m_pRes != nullptr && this->m_pRes->ReadRaw(a_nSize, r_pBuffer) != 0;
    }
};

// Model bytes (2002).
class CLumarinModel : public CLumarinHolder<CResMDL, TAV_RESTYPE_MDL> {
public:
    explicit CLumarinModel(const CResRef& a_cName, int a_bDemand = 0);
    int Demand() override;
    uint32_t GetSize() const;
    void* GetData() const;
};

// Texture information text (2022).
class CLumarinTXI : public CLumarinHolder<CResTXI, TAV_RESTYPE_TXI> {
public:
    explicit CLumarinTXI(const CResRef& a_cName, int a_bDemand = 0);
    int Demand() override;
    uint32_t GetSize() const;
    const char* GetData() const;
};

// Targa texture (3): 8, 24 or 32 bits per pixel.
class CLumarinTexture : public CLumarinHolder<CResTGA, TAV_RESTYPE_TGA> {
public:
    explicit CLumarinTexture(const CResRef& a_cName, int a_bDemand = 0);
    int Demand() override;
    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;
    uint8_t* GetPixels() const;
    // Bytes of pixels: width x height x bytes per pixel.
    uint32_t GetSize() const;
    // Width, height and bits per pixel from the first 18 bytes, read without loading.
    int ReadHeader(int& r_nWidth, int& r_nHeight, int& r_nBitsPerPixel) const;
};

// Layered palette texture (6).
class CLumarinLayeredTexture : public CLumarinHolder<CResPLT, TAV_RESTYPE_PLT> {
public:
    explicit CLumarinLayeredTexture(const CResRef& a_cName, int a_bDemand = 0);
    int Demand() override;
    int GetWidth() const;
    int GetHeight() const;
    int GetHeaderValue() const;
    uint8_t* GetPixels() const;
};

// Compressed texture (2033).
class CLumarinCompressedTexture : public CLumarinHolder<CResDDS, TAV_RESTYPE_DDS> {
public:
    explicit CLumarinCompressedTexture(const CResRef& a_cName, int a_bDemand = 0);
    int Demand() override;
    int GetInfo(int& r_nWidth, int& r_nHeight, uint8_t& r_nBytesPerPixel, int& r_nFourth, int& r_nFifth) const;
    uint8_t* GetImage() const;
    // The five header values from the first 20 bytes, read without loading.
    int ReadHeader(int& r_nWidth, int& r_nHeight, uint8_t& r_nBytesPerPixel, int& r_nFourth, int& r_nFifth) const;
};

// 16-bit texture (2059).
class CLumarin16BitTexture : public CLumarinHolder<CRes4PC, TAV_RESTYPE_4PC> {
public:
    explicit CLumarin16BitTexture(const CResRef& a_cName, int a_bDemand = 0);
    int Demand() override;
    int GetInfo(int& r_nWidth, int& r_nHeight, int& r_nThird, int& r_nFourth) const;
    uint8_t* GetImage() const;
    // The four header values from the first 16 bytes, read without loading.
    int ReadHeader(int& r_nWidth, int& r_nHeight, int& r_nThird, int& r_nFourth) const;
};
