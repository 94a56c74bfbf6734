// CResGFF, first half: life cycle, the load checks and every read.
//
//   header  0: type(4) version(4) | 8: structs off,count | 16: fields off,count | 24: labels off,count
//          32: field data off,size | 40: field indices off,size | 48: list indices off,size
//   struct  { id, field reference, field count }     12 bytes
//   field   { type, label index, data word }         12 bytes
//   label   16 bytes, zero-padded
//
// A read resolves struct -> position -> field index -> field record -> label / value, and checks
// each step against the section it reads from (the struct and field counts, the field-index and
// list-index sizes, the field data size). All arithmetic on offsets read from the data is done in
// 64 bits, so no sum of a large offset and a length can wrap.
#include "tavbase/resgff.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "resgff_internal.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

using resgff::kInitialIncrement;
using resgff::kRecordSize;
using resgff::LoadU32;
using resgff::MakeLabel;

CResGFF::CResGFF()
    : m_bLoaded(0),
      m_bReplaceExisting(0),
      m_apMapped{},
      m_anCapacity{},
      m_nAbandonedFieldIndices(0),
      m_nAbandonedListIndices(0),
      m_szLabel{},
      m_aExpectedFileType{},
      m_bMapped(0),
      m_bResourceDemanded(0)
{
    for (int k = 0; k < kSectionCount; ++k) {
        m_anIncrement[k] = kInitialIncrement[k];
    }
}

CResGFF::CResGFF(int a_nResType, const char* a_pFileType, const CResRef& a_cResRef) : CResGFF()
{
    if (a_pFileType != nullptr) {
        for (int i = 0; i < 4 && a_pFileType[i] != '\0'; ++i) {
            m_aExpectedFileType[i] = static_cast<uint8_t>(a_pFileType[i]);
        }
    }
    if (g_pTavResMan == nullptr) {
        return;
    }
    g_pTavResMan->SetResObject(a_cResRef, static_cast<uint16_t>(a_nResType), this);
    if (Demand() != nullptr) {
        m_bResourceDemanded = 1;
    } else {
        DetachFromResMan();
    }
}

void CResGFF::SetExpectedFileType(const char* a_pFileType)
{
    for (uint8_t& l_nByte : m_aExpectedFileType) {
        l_nByte = 0;
    }
    if (a_pFileType != nullptr) {
        for (int i = 0; i < 4 && a_pFileType[i] != '\0'; ++i) {
            m_aExpectedFileType[i] = static_cast<uint8_t>(a_pFileType[i]);
        }
    }
}

CResGFF::~CResGFF()
{
    if (m_bMapped) {
        ReleaseMapped();
    }
    FreeOwned();
    if (m_bResourceDemanded) {
        // A demand survives only when mapping never happened; give it back all the same.
        Release();
        m_bResourceDemanded = 0;
    }
    DetachFromResMan();
}

// ---- Resource steps ----

int CResGFF::OnResourceRelease()
{
    if (m_bMapped) {
        m_header.reset();
        for (const uint8_t*& l_pSection : m_apMapped) {
            l_pSection = nullptr;
        }
        m_bMapped = 0;
    }
    m_bLoaded = 0;
    return 1;
}

int CResGFF::OnResourceParse()
{
    const uint8_t* l_pData = static_cast<const uint8_t*>(GetData());
    if (l_pData == nullptr) {
        return 0;
    }
    if (m_header && !m_bMapped) {
        FreeOwned();
    }
    const char* l_pReason = nullptr;
    if (!MapBlock(l_pData, GetSize(), true, &l_pReason)) {
        m_bLoaded = 0;
        LogRefused(l_pReason);
        return 0;
    }
    m_bLoaded = 1;
    return 1;
}

void CResGFF::ReleaseMapped()
{
    if (m_bMapped && m_bResourceDemanded) {
        Release();
        m_bResourceDemanded = 0;
        DetachFromResMan();
    }
    m_bMapped = 0;
    m_header.reset();
    for (const uint8_t*& l_pSection : m_apMapped) {
        l_pSection = nullptr;
    }
    FreeOwned();
    m_nAbandonedFieldIndices = 0;
    m_nAbandonedListIndices = 0;
}

void CResGFF::DetachFromResMan()
{
    if (g_pTavResMan == nullptr) {
        return;
    }
    const bool l_bAttached = m_pKeyEntry != nullptr && m_pKeyEntry->m_pRes == this;
    if (l_bAttached) {
        g_pTavResMan->ReleaseResObject(this);
    }
    if (m_nRefs > 0 || m_nDemands > 0 || (m_nStatus & FLAG_READING)) {
        return;  // another holder still uses this object
    }
    // The manager would cache an object without owners and delete it when it frees memory; this
    // one belongs to whoever created it, so it leaves the manager's lists and key entry entirely.
    if (m_nStatus & FLAG_CACHED) {
        g_pTavResMan->RemoveFromCacheList(this);
        m_nStatus &= ~FLAG_CACHED;
    }
    if (l_bAttached) {
        m_pKeyEntry->m_pRes = nullptr;
    }
    m_pKeyEntry = nullptr;
    m_nID = TAV_RESID_INVALID;
    if (m_pResource != nullptr) {
        g_pTavResMan->FreeData(this);
    }
    m_nStatus &= ~FLAG_LOADED;
}

void CResGFF::LogRefused(const char* a_pReason) const
{
    CTavString l_sName("(memory block)");
    if (m_pKeyEntry != nullptr) {
        l_sName = m_pKeyEntry->m_cResRef.GetResRefStr();
        if (g_pTavBase != nullptr) {
            l_sName = l_sName + CTavString(".") + g_pTavBase->GetResourceExtension(m_pKeyEntry->m_nType);
        }
    }
    TavResLog("GFF %s refused: %s", l_sName.CStr(), a_pReason);
}

// ---- Sections ----

void CResGFF::FreeOwned()
{
    for (int k = 0; k < kSectionCount; ++k) {
        resgff::GiveBuffer(std::move(m_apOwned[k]), m_anCapacity[k] * kRecordSize[k]);
        m_anCapacity[k] = 0;
    }
    if (!m_bMapped) {
        m_header.reset();
    }
}

bool CResGFF::MapBlock(const uint8_t* a_pData, uint64_t a_nSize, bool a_bCheckFileType, const char** r_pReason)
{
    m_header.reset();
    m_bMapped = 0;
    for (const uint8_t*& l_pSection : m_apMapped) {
        l_pSection = nullptr;
    }
    if (a_nSize < kHeaderSize) {
        *r_pReason = "shorter than its 56-byte header";
        return false;
    }
    if (std::memcmp(a_pData + 4, resgff::kVersion, 4) != 0) {
        *r_pReason = "version is not V3.2";
        return false;
    }
    if (a_bCheckFileType && std::memcmp(a_pData, m_aExpectedFileType, 4) != 0) {
        *r_pReason = "unexpected file type";
        return false;
    }
    Header l_header;
    std::memcpy(l_header.m_aFileType, a_pData, 4);
    std::memcpy(l_header.m_aVersion, a_pData + 4, 4);
    for (int k = 0; k < kSectionCount; ++k) {
        l_header.m_aOffset[k] = LoadU32(a_pData + 8 + 8 * k);
        l_header.m_aCount[k] = LoadU32(a_pData + 12 + 8 * k);
        const uint64_t l_nBytes = static_cast<uint64_t>(l_header.m_aCount[k]) * kRecordSize[k];
        if (l_header.m_aOffset[k] > a_nSize || l_nBytes > a_nSize - l_header.m_aOffset[k]) {
            *r_pReason = "a section lies outside the data";
            return false;
        }
    }
    // Every read starts at the top-level struct, struct 0: without it the file holds nothing to
    // read, and its field count would be answered from a struct that is not there.
    if (l_header.m_aCount[kStructs] == 0) {
        *r_pReason = "it has no structs, not even the top-level one";
        return false;
    }
    m_header = l_header;
    for (int k = 0; k < kSectionCount; ++k) {
        m_apMapped[k] = l_header.m_aCount[k] != 0 ? a_pData + l_header.m_aOffset[k] : nullptr;
    }
    m_bMapped = 1;
    if (!StructsFormATree()) {
        m_header.reset();
        for (const uint8_t*& l_pSection : m_apMapped) {
            l_pSection = nullptr;
        }
        m_bMapped = 0;
        *r_pReason = "its structs do not form a tree (a struct, list or struct field reached twice, overlapping lists, or the root reached)";
        return false;
    }
    return true;
}

// Marks every struct that a readable Struct field or list element reaches. A second mark, or a
// mark on the root, means a walk from the root could loop or revisit, which the game's loaders
// (nested containers, conversation trees) would follow without end. A Struct or List field listed
// by two structs, or two list blocks that overlap, are refused as well: adding an element to one
// such list would add it to the other too and tangle the tree when the file is edited. Unreadable
// fields and list elements are skipped here; the reads of them fail later on their own. The number
// of steps is capped by what the index sections can hold, so blocks shared by many structs cannot
// make the check itself slow.
bool CResGFF::StructsFormATree() const
{
    const uint32_t l_nStructs = m_header->m_aCount[kStructs];
    if (l_nStructs == 0) {
        return true;
    }
    std::vector<uint8_t> l_reached(l_nStructs, 0);
    l_reached[0] = 1;
    auto l_reach = [&](uint32_t a_nStruct) {
        if (a_nStruct >= l_nStructs) {
            return true;
        }
        if (l_reached[a_nStruct]) {
            return false;
        }
        l_reached[a_nStruct] = 1;
        return true;
    };
    std::vector<uint8_t> l_containerSeen(m_header->m_aCount[kFields], 0);
    // [start, end) of each list block, clipped to the section.
    std::vector<std::pair<uint64_t, uint64_t>> l_listBlocks;
    uint64_t l_nBudget = static_cast<uint64_t>(l_nStructs) + SectionSize(kFieldIndices) / 4 +
                         SectionSize(kListIndices) / 4 + 1;
    const uint8_t* l_pLists = SectionBytes(kListIndices);
    for (uint32_t s = 0; s < l_nStructs; ++s) {
        uint32_t l_nId = 0;
        uint32_t l_nReference = 0;
        uint32_t l_nCount = 0;
        ReadStruct(s, l_nId, l_nReference, l_nCount);
        if (!FieldBlockFits(l_nReference, l_nCount)) {
            continue;  // no field of it can be read
        }
        for (uint32_t p = 0; p < l_nCount; ++p) {
            if (l_nBudget-- == 0) {
                return false;
            }
            const uint32_t l_nField = FieldIndexAt(s, p);
            if (l_nField == kInvalid) {
                continue;
            }
            const CResGFFField l_field = ReadFieldRecord(l_nField);
            if (l_field.m_nType != FIELD_STRUCT && l_field.m_nType != FIELD_LIST) {
                continue;
            }
            if (l_containerSeen[l_nField]++) {
                return false;
            }
            if (l_field.m_nType == FIELD_STRUCT) {
                if (!l_reach(l_field.m_nData)) {
                    return false;
                }
                continue;
            }
            uint32_t l_nElements = 0;
            if (!ListBlockFits(l_field.m_nData, l_nElements)) {
                continue;  // no element of it can be read
            }
            uint64_t l_nAt = static_cast<uint64_t>(l_field.m_nData) + 4;
            for (uint32_t e = 0; e < l_nElements; ++e, l_nAt += 4) {
                if (l_nBudget-- == 0 || !l_reach(LoadU32(l_pLists + l_nAt))) {
                    return false;
                }
            }
            l_listBlocks.emplace_back(l_field.m_nData, l_nAt);
        }
    }
    std::sort(l_listBlocks.begin(), l_listBlocks.end());
    for (size_t i = 1; i < l_listBlocks.size(); ++i) {
        if (l_listBlocks[i].first < l_listBlocks[i - 1].second) {
            return false;
        }
    }
    return true;
}

// ---- Checked access ----

bool CResGFF::ReadStruct(uint32_t a_nStruct, uint32_t& r_nId, uint32_t& r_nReference, uint32_t& r_nCount) const
{
    if (!m_header || a_nStruct >= m_header->m_aCount[kStructs]) {
        return false;
    }
    const uint8_t* l_pRecord = SectionBytes(kStructs) + 12ull * a_nStruct;
    r_nId = LoadU32(l_pRecord);
    r_nReference = LoadU32(l_pRecord + 4);
    r_nCount = LoadU32(l_pRecord + 8);
    return true;
}

bool CResGFF::FieldBlockFits(uint32_t a_nReference, uint32_t a_nCount) const
{
    // Blocks sit on 4-byte boundaries in every file a writer makes; one that does not would share
    // bytes of other structs' entries in a way no edit could keep apart.
    return a_nCount < 2 || (a_nReference % 4 == 0 &&
                            static_cast<uint64_t>(a_nReference) + 4ull * a_nCount <= SectionSize(kFieldIndices));
}

bool CResGFF::ListBlockFits(uint32_t a_nOffset, uint32_t& r_nCount) const
{
    const uint8_t* l_pCount = GetListData(a_nOffset, 4);
    if (l_pCount == nullptr) {
        return false;
    }
    r_nCount = LoadU32(l_pCount);
    return GetListData(a_nOffset, 4 + 4ull * r_nCount) != nullptr;
}

uint32_t CResGFF::FieldIndexAt(uint32_t a_nStruct, uint32_t a_nPosition) const
{
    uint32_t l_nId = 0;
    uint32_t l_nReference = 0;
    uint32_t l_nCount = 0;
    if (!ReadStruct(a_nStruct, l_nId, l_nReference, l_nCount) || a_nPosition >= l_nCount) {
        return kInvalid;
    }
    uint32_t l_nField = l_nReference;
    if (l_nCount != 1) {
        if (!FieldBlockFits(l_nReference, l_nCount)) {
            return kInvalid;
        }
        l_nField = LoadU32(SectionBytes(kFieldIndices) + l_nReference + 4ull * a_nPosition);
    }
    return l_nField < m_header->m_aCount[kFields] ? l_nField : kInvalid;
}

CResGFFField CResGFF::ReadFieldRecord(uint32_t a_nField) const
{
    const uint8_t* l_pRecord = SectionBytes(kFields) + 12ull * a_nField;
    CResGFFField l_field;
    l_field.m_nType = LoadU32(l_pRecord);
    l_field.m_nLabelIndex = LoadU32(l_pRecord + 4);
    l_field.m_nData = LoadU32(l_pRecord + 8);
    return l_field;
}

uint32_t CResGFF::FindField(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t* r_pPosition) const
{
    if (a_pStruct == nullptr || a_pLabel == nullptr) {
        return kInvalid;
    }
    uint32_t l_nId = 0;
    uint32_t l_nReference = 0;
    uint32_t l_nCount = 0;
    if (!ReadStruct(a_pStruct->m_nIndex, l_nId, l_nReference, l_nCount) || !FieldBlockFits(l_nReference, l_nCount)) {
        return kInvalid;
    }
    uint8_t l_aLabel[kLabelLength];
    MakeLabel(a_pLabel, l_aLabel);
    // The checks of FieldIndexAt, done once for the whole field list.
    const uint8_t* l_pBlock = l_nCount >= 2 ? SectionBytes(kFieldIndices) + l_nReference : nullptr;
    const uint8_t* l_pFields = SectionBytes(kFields);
    const uint8_t* l_pLabels = SectionBytes(kLabels);
    const uint32_t l_nFields = m_header->m_aCount[kFields];
    const uint32_t l_nLabels = m_header->m_aCount[kLabels];
    for (uint32_t p = 0; p < l_nCount; ++p) {
        const uint32_t l_nField = l_pBlock != nullptr ? LoadU32(l_pBlock + 4ull * p) : l_nReference;
        if (l_nField >= l_nFields) {
            continue;  // a damaged entry hides only its own field
        }
        const uint32_t l_nLabel = LoadU32(l_pFields + 12ull * l_nField + 4);
        if (l_nLabel >= l_nLabels) {
            return kInvalid;
        }
        if (std::memcmp(l_pLabels + 16ull * l_nLabel, l_aLabel, kLabelLength) == 0) {
            if (r_pPosition != nullptr) {
                *r_pPosition = p;
            }
            return l_nField;
        }
    }
    return kInvalid;
}

bool CResGFF::FindTypedField(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType,
                             uint32_t& r_nData) const
{
    const uint32_t l_nField = FindField(a_pStruct, a_pLabel);
    if (l_nField == kInvalid) {
        return false;
    }
    const CResGFFField l_field = ReadFieldRecord(l_nField);
    if (l_field.m_nType != a_nType) {
        return false;
    }
    r_nData = l_field.m_nData;
    return true;
}

const uint8_t* CResGFF::GetFieldData(uint32_t a_nOffset, uint64_t a_nSize) const
{
    const uint64_t l_nSection = SectionSize(kFieldData);
    if (a_nOffset >= l_nSection || a_nSize > l_nSection - a_nOffset) {
        return nullptr;
    }
    return SectionBytes(kFieldData) + a_nOffset;
}

const uint8_t* CResGFF::GetListData(uint32_t a_nOffset, uint64_t a_nSize) const
{
    const uint64_t l_nSection = SectionSize(kListIndices);
    if (a_nOffset >= l_nSection || a_nSize > l_nSection - a_nOffset) {
        return nullptr;
    }
    return SectionBytes(kListIndices) + a_nOffset;
}

bool CResGFF::FindListBlock(const CResGFFListRef* a_pList, uint32_t* r_pField, uint32_t& r_nOffset,
                            uint32_t& r_nCount) const
{
    if (a_pList == nullptr) {
        return false;
    }
    CResGFFStructRef l_struct{a_pList->m_nStructIndex};
    char l_szLabel[kLabelLength + 1];
    std::memcpy(l_szLabel, a_pList->m_aLabel, kLabelLength);
    l_szLabel[kLabelLength] = '\0';
    const uint32_t l_nField = FindField(&l_struct, l_szLabel);
    if (l_nField == kInvalid) {
        return false;
    }
    const CResGFFField l_field = ReadFieldRecord(l_nField);
    const uint8_t* l_pBlock = l_field.m_nType == FIELD_LIST ? GetListData(l_field.m_nData, 4) : nullptr;
    if (l_pBlock == nullptr) {
        return false;
    }
    r_nOffset = l_field.m_nData;
    r_nCount = LoadU32(l_pBlock);
    if (r_pField != nullptr) {
        *r_pField = l_nField;
    }
    return true;
}

// ---- Structs, fields and lists ----

int CResGFF::GetTopLevelStruct(CResGFFStructRef* r_pStruct)
{
    if (r_pStruct == nullptr) {
        return 0;
    }
    r_pStruct->m_nIndex = 0;
    return 1;
}

uint32_t CResGFF::GetStructId(const CResGFFStructRef* a_pStruct) const
{
    uint32_t l_nId = kInvalid;
    uint32_t l_nReference = 0;
    uint32_t l_nCount = 0;
    if (a_pStruct == nullptr || !ReadStruct(a_pStruct->m_nIndex, l_nId, l_nReference, l_nCount)) {
        return kInvalid;
    }
    return l_nId;
}

uint32_t CResGFF::GetFieldCount(const CResGFFStructRef* a_pStruct) const
{
    uint32_t l_nId = 0;
    uint32_t l_nReference = 0;
    uint32_t l_nCount = kInvalid;
    if (a_pStruct == nullptr || !ReadStruct(a_pStruct->m_nIndex, l_nId, l_nReference, l_nCount)) {
        return kInvalid;
    }
    return l_nCount;
}

int32_t CResGFF::GetFieldByLabel(const CResGFFStructRef* a_pStruct, const char* a_pLabel) const
{
    uint32_t l_nPosition = 0;
    if (FindField(a_pStruct, a_pLabel, &l_nPosition) == kInvalid || l_nPosition > static_cast<uint32_t>(INT32_MAX)) {
        return -1;
    }
    return static_cast<int32_t>(l_nPosition);
}

bool CResGFF::GetField(const CResGFFStructRef* a_pStruct, uint32_t a_nPosition, CResGFFField* r_pField) const
{
    if (a_pStruct == nullptr || r_pField == nullptr) {
        return false;
    }
    const uint32_t l_nField = FieldIndexAt(a_pStruct->m_nIndex, a_nPosition);
    if (l_nField == kInvalid) {
        return false;
    }
    *r_pField = ReadFieldRecord(l_nField);
    return true;
}

uint32_t CResGFF::GetFieldType(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nPosition) const
{
    if (a_pStruct == nullptr) {
        return kInvalid;
    }
    const uint32_t l_nField =
        a_pLabel != nullptr ? FindField(a_pStruct, a_pLabel) : FieldIndexAt(a_pStruct->m_nIndex, a_nPosition);
    return l_nField != kInvalid ? ReadFieldRecord(l_nField).m_nType : kInvalid;
}

const char* CResGFF::GetFieldLabel(const CResGFFStructRef* a_pStruct, uint32_t a_nPosition)
{
    CResGFFField l_field;
    if (!GetField(a_pStruct, a_nPosition, &l_field) || l_field.m_nLabelIndex >= m_header->m_aCount[kLabels]) {
        return nullptr;
    }
    std::memcpy(m_szLabel, SectionBytes(kLabels) + 16ull * l_field.m_nLabelIndex, kLabelLength);
    m_szLabel[kLabelLength] = '\0';
    return m_szLabel;
}

int CResGFF::GetStructFromStruct(CResGFFStructRef* r_pStruct, const CResGFFStructRef* a_pStruct,
                                 const char* a_pLabel) const
{
    uint32_t l_nData = 0;
    if (r_pStruct == nullptr || !FindTypedField(a_pStruct, a_pLabel, FIELD_STRUCT, l_nData) ||
        l_nData >= m_header->m_aCount[kStructs]) {
        return 0;
    }
    r_pStruct->m_nIndex = l_nData;
    return 1;
}

int CResGFF::GetList(CResGFFListRef* r_pList, const CResGFFStructRef* a_pStruct, const char* a_pLabel) const
{
    uint32_t l_nData = 0;
    uint32_t l_nCount = 0;
    if (r_pList == nullptr || !FindTypedField(a_pStruct, a_pLabel, FIELD_LIST, l_nData) ||
        !ListBlockFits(l_nData, l_nCount)) {
        return 0;
    }
    r_pList->m_nStructIndex = a_pStruct->m_nIndex;
    uint8_t l_aLabel[kLabelLength];
    MakeLabel(a_pLabel, l_aLabel);
    std::memcpy(r_pList->m_aLabel, l_aLabel, kLabelLength);
    return 1;
}

uint32_t CResGFF::GetListCount(const CResGFFListRef* a_pList) const
{
    uint32_t l_nOffset = 0;
    uint32_t l_nCount = 0;
    // A count that its block cannot hold would send callers round a loop of failing reads, up to
    // four billion times; such a list is treated as unreadable.
    if (!FindListBlock(a_pList, nullptr, l_nOffset, l_nCount) || !ListBlockFits(l_nOffset, l_nCount)) {
        return 0;
    }
    return l_nCount;
}

int CResGFF::GetListElement(CResGFFStructRef* r_pStruct, const CResGFFListRef* a_pList, uint32_t a_nIndex) const
{
    uint32_t l_nOffset = 0;
    uint32_t l_nCount = 0;
    if (r_pStruct == nullptr || !FindListBlock(a_pList, nullptr, l_nOffset, l_nCount) ||
        !ListBlockFits(l_nOffset, l_nCount) || a_nIndex >= l_nCount) {
        return 0;
    }
    const uint32_t l_nStruct = LoadU32(SectionBytes(kListIndices) + l_nOffset + 4 + 4ull * a_nIndex);
    if (l_nStruct >= m_header->m_aCount[kStructs]) {
        return 0;
    }
    r_pStruct->m_nIndex = l_nStruct;
    return 1;
}

// ---- Typed reads ----

namespace {

// Reports the outcome of a typed read through its optional flag.
template <class T>
T Answer(int32_t* r_pSuccess, bool a_bFound, T a_value, T a_default)
{
    if (r_pSuccess != nullptr) {
        *r_pSuccess = a_bFound ? 1 : 0;
    }
    return a_bFound ? a_value : a_default;
}

}  // namespace

uint8_t CResGFF::ReadFieldBYTE(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                               uint8_t a_nDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_BYTE, l_nData);
    return Answer<uint8_t>(r_pSuccess, l_bFound, static_cast<uint8_t>(l_nData), a_nDefault);
}

int8_t CResGFF::ReadFieldCHAR(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                              int8_t a_nDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_CHAR, l_nData);
    return Answer<int8_t>(r_pSuccess, l_bFound, static_cast<int8_t>(static_cast<uint8_t>(l_nData)), a_nDefault);
}

uint16_t CResGFF::ReadFieldWORD(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                                uint16_t a_nDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_WORD, l_nData);
    return Answer<uint16_t>(r_pSuccess, l_bFound, static_cast<uint16_t>(l_nData), a_nDefault);
}

int16_t CResGFF::ReadFieldSHORT(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                                int16_t a_nDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_SHORT, l_nData);
    return Answer<int16_t>(r_pSuccess, l_bFound, static_cast<int16_t>(static_cast<uint16_t>(l_nData)), a_nDefault);
}

uint32_t CResGFF::ReadFieldDWORD(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                                 uint32_t a_nDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_DWORD, l_nData);
    return Answer<uint32_t>(r_pSuccess, l_bFound, l_nData, a_nDefault);
}

int32_t CResGFF::ReadFieldINT(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                              int32_t a_nDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_INT, l_nData);
    return Answer<int32_t>(r_pSuccess, l_bFound, static_cast<int32_t>(l_nData), a_nDefault);
}

uint64_t CResGFF::ReadFieldDWORD64(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                                   uint64_t a_nDefault) const
{
    uint32_t l_nOffset = 0;
    const uint8_t* l_pValue = nullptr;
    if (r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_DWORD64, l_nOffset)) {
        l_pValue = GetFieldData(l_nOffset, 8);
    }
    const uint64_t l_nValue =
        l_pValue != nullptr ? (static_cast<uint64_t>(LoadU32(l_pValue + 4)) << 32) | LoadU32(l_pValue) : 0;
    return Answer<uint64_t>(r_pSuccess, l_pValue != nullptr, l_nValue, a_nDefault);
}

float CResGFF::ReadFieldFLOAT(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                              float a_fDefault) const
{
    uint32_t l_nData = 0;
    const bool l_bFound = r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_FLOAT, l_nData);
    float l_fValue;
    std::memcpy(&l_fValue, &l_nData, sizeof(l_fValue));
    return Answer<float>(r_pSuccess, l_bFound, l_fValue, a_fDefault);
}

CResRef CResGFF::ReadFieldCResRef(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                                  const CResRef& a_cDefault) const
{
    uint32_t l_nOffset = 0;
    const uint8_t* l_pLength = nullptr;
    const uint8_t* l_pValue = nullptr;
    if (r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_CRESREF, l_nOffset) &&
        (l_pLength = GetFieldData(l_nOffset, 1)) != nullptr) {
        l_pValue = GetFieldData(l_nOffset, 1ull + *l_pLength);
    }
    if (l_pValue == nullptr) {
        return Answer<CResRef>(r_pSuccess, false, CResRef(), a_cDefault);
    }
    return Answer<CResRef>(r_pSuccess, true, CResRef(reinterpret_cast<const char*>(l_pValue + 1), *l_pLength),
                           a_cDefault);
}

CTavString CResGFF::ReadFieldCTavString(const CResGFFStructRef* a_pStruct, const char* a_pLabel,
                                        int32_t* r_pSuccess, const CTavString& a_sDefault) const
{
    uint32_t l_nOffset = 0;
    const uint8_t* l_pValue = nullptr;
    uint32_t l_nLength = 0;
    if (r_pSuccess != nullptr && FindTypedField(a_pStruct, a_pLabel, FIELD_CTAVSTRING, l_nOffset)) {
        const uint8_t* l_pLength = GetFieldData(l_nOffset, 4);
        if (l_pLength != nullptr) {
            l_nLength = LoadU32(l_pLength);
            // CTavString counts in int.
            if (l_nLength <= static_cast<uint32_t>(INT_MAX)) {
                l_pValue = GetFieldData(l_nOffset, 4ull + l_nLength);
            }
        }
    }
    // Text values are made once, in place: readers of whole files call this for every line.
    if (r_pSuccess != nullptr) {
        *r_pSuccess = l_pValue != nullptr ? 1 : 0;
    }
    if (l_pValue == nullptr) {
        return a_sDefault;
    }
    return CTavString(reinterpret_cast<const char*>(l_pValue + 4), static_cast<int>(l_nLength));
}

CTavLocString CResGFF::ReadFieldCTavLocString(const CResGFFStructRef* a_pStruct, const char* a_pLabel,
                                              int32_t* r_pSuccess, const CTavLocString& a_sDefault) const
{
    // One value, filled in place and returned as it is: a localized string is copied, never
    // moved, and readers of whole files call this for every line.
    CTavLocString l_sValue;
    const auto l_parse = [&]() -> bool {
        uint32_t l_nOffset = 0;
        const uint8_t* l_pBlock = nullptr;
        uint32_t l_nTotal = 0;
        if (FindTypedField(a_pStruct, a_pLabel, FIELD_CTAVLOCSTRING, l_nOffset)) {
            const uint8_t* l_pTotal = GetFieldData(l_nOffset, 4);
            if (l_pTotal != nullptr) {
                l_nTotal = LoadU32(l_pTotal);
                if (l_nTotal >= 8) {
                    l_pBlock = GetFieldData(l_nOffset, 4ull + l_nTotal);
                }
            }
        }
        if (l_pBlock == nullptr) {
            return false;
        }
        // Every text must lie inside the block, and together they must fill it exactly.
        l_sValue.m_nStringRef = static_cast<int32_t>(LoadU32(l_pBlock + 4));
        const uint32_t l_nTexts = LoadU32(l_pBlock + 8);
        const uint64_t l_nEnd = 4ull + l_nTotal;
        uint64_t l_nAt = 12;
        bool l_bFills = true;
        for (uint32_t t = 0; t < l_nTexts; ++t) {
            if (l_nEnd - l_nAt < 8) {
                l_bFills = false;
                break;
            }
            // The key is language * 2 + gender as an unsigned word: a key with its top bit set splits into
            // a large language and a gender of 0 or 1, which writes back as the same key.
            const uint32_t l_nKey = LoadU32(l_pBlock + l_nAt);
            const uint32_t l_nLength = LoadU32(l_pBlock + l_nAt + 4);
            l_nAt += 8;
            if (l_nLength > l_nEnd - l_nAt || l_nLength > static_cast<uint32_t>(INT_MAX)) {
                l_bFills = false;
                break;
            }
            l_sValue.AddString(static_cast<int>(l_nKey / 2),
                               CTavString(reinterpret_cast<const char*>(l_pBlock + l_nAt), static_cast<int>(l_nLength)),
                               static_cast<uint8_t>(l_nKey % 2));
            l_nAt += l_nLength;
        }
        if (l_nAt != l_nEnd) {
            l_bFills = false;
        }
        return l_bFills;
    };
    const bool l_bGood = r_pSuccess != nullptr && l_parse();
    if (r_pSuccess != nullptr) {
        *r_pSuccess = l_bGood ? 1 : 0;
    }
    if (!l_bGood) {
        l_sValue = a_sDefault;
    }
    return l_sValue;
}

void* CResGFF::ReadFieldVOID(const CResGFFStructRef* a_pStruct, void* r_pBuffer, uint32_t a_nBufferSize,
                             const char* a_pLabel, int32_t* r_pSuccess, void* a_pDefault) const
{
    uint32_t l_nOffset = 0;
    const uint8_t* l_pValue = nullptr;
    uint32_t l_nLength = 0;
    if (r_pSuccess != nullptr && r_pBuffer != nullptr &&
        FindTypedField(a_pStruct, a_pLabel, FIELD_VOID, l_nOffset)) {
        const uint8_t* l_pLength = GetFieldData(l_nOffset, 4);
        if (l_pLength != nullptr) {
            l_nLength = LoadU32(l_pLength);
            l_pValue = GetFieldData(l_nOffset, 4ull + l_nLength);
        }
    }
    if (l_pValue == nullptr) {
        return Answer<void*>(r_pSuccess, false, nullptr, a_pDefault);
    }
    const uint32_t l_nCopy = l_nLength < a_nBufferSize ? l_nLength : a_nBufferSize;
    if (l_nCopy > 0) {
        std::memcpy(r_pBuffer, l_pValue + 4, l_nCopy);
    }
    return Answer<void*>(r_pSuccess, true, r_pBuffer, a_pDefault);
}

// ---- Memory blocks and file type ----

int CResGFF::LoadFromMemory(const void* a_pData, uint32_t a_nSize)
{
    if (a_pData == nullptr) {
        return 0;
    }
    if (m_bMapped) {
        ReleaseMapped();
    }
    FreeOwned();
    const char* l_pReason = nullptr;
    if (!MapBlock(static_cast<const uint8_t*>(a_pData), a_nSize, false, &l_pReason)) {
        LogRefused(l_pReason);
        return 0;
    }
    // Mapped onto the caller's block without a demand; copy it at once.
    if (!MakeWritable()) {
        ReleaseMapped();
        return 0;
    }
    return 1;
}

void CResGFF::GetFileTypeAndVersion(CTavString* r_pFileType, CTavString* r_pVersion) const
{
    if (!m_header || r_pFileType == nullptr || r_pVersion == nullptr) {
        return;
    }
    r_pFileType->Format("%.4s", reinterpret_cast<const char*>(m_header->m_aFileType));
    r_pVersion->Format("%.4s", reinterpret_cast<const char*>(m_header->m_aVersion));
}
