// CRes: the base of every loaded resource, and CResHelper: the holder that keeps one named
// resource of a class and type attached.
//
// A CRes is shared: every holder of the same name and type gets the same object and counts as an
// owner. Its data belongs to the resource manager (g_pTavResMan), which reads, parses, caches and
// frees it; users bracket every use of the data with Demand() and Release(). Resource classes
// derive from CRes and override only the destructor, OnResourceRelease and OnResourceParse.
//
// Flags of the status word:
//   0x004 loaded: the data has been read and parsed
//   0x008 cleared at construction, not used by the resource system
//   0x010 a read is in progress
//   0x100 on the cache list (not demanded), or to be freed at the last release (demanded)
//   0x200 orphaned: its key table went away while it was demanded
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavresman.h"

struct CKeyTableEntry;

class CRes {
public:
    enum : uint32_t {
        FLAG_LOADED = 0x4,
        FLAG_RESERVED = 0x8,
        FLAG_READING = 0x10,
        FLAG_CACHED = 0x100,
        FLAG_ORPHANED = 0x200,
    };

    CRes();
    // Leaves the cache and request lists, detaches from its key entry and frees its data.
    virtual ~CRes();
    CRes(const CRes&) = delete;
    CRes& operator=(const CRes&) = delete;

    virtual int ReservedQuery1() { return -1; }
    virtual int ReservedQuery2() { return 0; }
    // Run by the manager before it frees the data.
    virtual int OnResourceRelease() { return 1; }
    // Run by the manager when the data has arrived; 0 refuses the data (the object stays not loaded).
    virtual int OnResourceParse() { return 1; }

    // The data with one more demand counted; null when it cannot be made available.
    void* Demand();
    int Release();
    // Asks for background reading: 1 when queued or counted, 0 when already loaded.
    int Request();
    // One request less; the remaining count.
    int CancelRequest();
    // Frees the data now, or at the last release while demanded.
    void Dump();
    // Reads up to a_nSize bytes of the resource into the caller's buffer without loading it; 1 on success.
    int ReadRaw(uint32_t a_nSize, void* r_pBuffer);

    void* GetData() const { return m_pResource; }
    uint32_t GetSize() const { return m_nSize; }
    uint16_t GetDemands() const { return m_nDemands; }
    bool IsLoaded() const { return (m_nStatus & FLAG_LOADED) != 0; }

    uint16_t m_nDemands;
    uint16_t m_nRequests;
    uint32_t m_nID;
    uint32_t m_nStatus;
    void* m_pResource;
    CKeyTableEntry* m_pKeyEntry;
    uint32_t m_nSize;
    uint32_t m_nRefs;
    // Allocate 6 bytes in front of the data (the data pointer points past them).
    int32_t m_bAllocHeaderData;
    // Allocate 10 bytes behind the data (when there is no header room).
    int32_t m_bAllocTailData;
    TavListPos m_pCachePos;
};

// Holder of one named resource of class T with type number TYPE (CResHelper<CRes2DA, 2017>).
// Objects that use resources derive from it. The holder never demands by itself; its users demand
// and release through m_pRes.
template <class T, uint16_t TYPE>
class CResHelper {
public:
    CResHelper() : m_bRequested(0), m_pRes(nullptr) {}
    // Withdraws the holder's request and gives its ownership back.
    virtual ~CResHelper()
    {
        if (m_pRes != nullptr && m_cResRef.IsValid()) {
            Let();
        }
    }
    CResHelper(const CResHelper&) = delete;
    CResHelper& operator=(const CResHelper&) = delete;

    // Points the holder at a name: the same name changes nothing, the empty name drops the resource,
    // any other name attaches the shared object of (name, TYPE), creating it when none exists, and
    // requests it for background reading when a_bRequest is set.
    void SetResRef(const CResRef& a_cResRef, int a_bRequest = 0)
    {
        if (a_cResRef == m_cResRef) {
            return;
        }
        if (m_pRes != nullptr && m_cResRef.IsValid()) {
            Let();
        }
        m_pRes = nullptr;
        if (a_cResRef == "") {
            m_cResRef = CResRef();
            return;
        }
        CResRef l_cName;
        l_cName.AssignLowerCase(a_cResRef);
        if (g_pTavResMan != nullptr) {
            CRes* l_pShared = g_pTavResMan->GetResObject(l_cName, TYPE);
            if (l_pShared != nullptr) {
                m_pRes = dynamic_cast<T*>(l_pShared);
                if (m_pRes == nullptr) {
                    // Another class holds this name and type; this holder cannot use it.
                    g_pTavResMan->ReleaseResObject(l_pShared);
                }
            } else {
                m_pRes = new T();
                g_pTavResMan->SetResObject(l_cName, TYPE, m_pRes);
            }
        }
        if (m_pRes != nullptr && a_bRequest) {
            m_bRequested = 1;
            m_pRes->Request();
        }
        m_cResRef = l_cName;
    }

    int32_t m_bRequested;
    T* m_pRes;
    CResRef m_cResRef;

private:
    void Let()
    {
        if (m_bRequested) {
            m_pRes->CancelRequest();
            m_bRequested = 0;
        }
        if (g_pTavResMan != nullptr && m_pRes->m_pKeyEntry != nullptr) {
            g_pTavResMan->ReleaseResObject(m_pRes);
        } else if (m_pRes->m_nRefs > 1) {
            // No manager holds the object (its name was never found, or the table or the manager
            // that held it is gone): its holders own it together, and the last one deletes it.
            --m_pRes->m_nRefs;
        } else if (m_pRes->m_nDemands == 0) {
            delete m_pRes;
        } else if (g_pTavResMan != nullptr) {
            // Still demanded: its last release puts it on the cache list, which deletes it.
            g_pTavResMan->ReleaseResObject(m_pRes);
        }
        m_pRes = nullptr;
    }
};
