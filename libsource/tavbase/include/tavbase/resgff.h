// CResGFF: the one reader and writer of generic field files (GFF V3.2), the container of every
// persisted game object: a tree of structs whose fields carry a 16-byte label and a typed value.
//
// File layout (all numbers little-endian; sections follow one another without gaps when written):
//
//   0   header (56)   file type (4, "UTC ", "BIC ", "GFF " ...) | version (4) "V3.2" |
//                     6 x { offset (4), count or size (4) } for the six sections below
//   56  structs       count x { struct id (4), field reference (4), field count (4) }
//                       field reference: 1 field -> its field index; 2+ -> byte offset of its block
//                       in the field indices; 0 fields -> 0xFFFFFFFF. Struct 0 is the root (id -1).
//       fields        count x { type (4), label index (4), data word (4) }
//       labels        count x 16 bytes, zero-padded, no terminator at 16 characters
//       field data    values too big for the data word, at the offset the word holds:
//                       DWORD64 8 | CTavString len (4) + bytes | CResRef len (1) + bytes |
//                       VOID len (4) + bytes | CTavLocString total (4), STRREF (4), count (4),
//                       count x { key (4) = 2 x language + gender, len (4), bytes }
//       field indices blocks of 4-byte field indices, one per struct with 2+ fields
//       list indices  list blocks { count (4), count x struct index (4) }
//
// Modes. Mapped: the object was loaded as a resource and reads the resource bytes in place (the
// demand it made keeps them). Owned: after CreateGFFFile, LoadFromMemory or the first change of a
// mapped object, every section lives in a growable buffer of its own; the resource demand is given
// back at that moment. Empty: nothing held; reads fail, writes fail until CreateGFFFile.
//
// Input is not trusted. The load checks the header, that every section lies inside the data and
// that the structs form a tree below the root (no struct, Struct field or List field reached
// twice, no two lists sharing bytes, the root never reached), so that a walk through nested
// structs and lists always ends. Every read then checks its struct, field, label and value against
// the section it lives in; a read that fails gives the caller's default with a success flag of 0,
// and never reads outside the data. A struct whose field-index block (or a list whose block) does
// not lie whole inside its section, or a field-index block off a 4-byte boundary, has nothing
// readable. When a loaded file is copied for editing, references to records that do not exist
// yet are made permanently invalid, so that records added later cannot bring them to life.
//
// Ownership: whoever constructs a CResGFF owns and deletes it; it holds a resource demand only in
// mapped mode and gives it back when it is changed or destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CTavFile;

// A struct of a GFF: its index in the struct array (the root is 0).
struct CResGFFStructRef {
    uint32_t m_nIndex = 0;
};

// A list of a GFF: the struct that holds the List field and the field's label (16 bytes, not
// terminated when 16 characters long).
struct CResGFFListRef {
    uint32_t m_nStructIndex = 0;
    char m_aLabel[16] = {};
};

// One field record as stored, decoded.
struct CResGFFField {
    uint32_t m_nType = 0;
    uint32_t m_nLabelIndex = 0;
    uint32_t m_nData = 0;
};

class CResGFF : public CRes {
public:
    enum FieldType : uint32_t {
        FIELD_BYTE = 0,
        FIELD_CHAR = 1,
        FIELD_WORD = 2,
        FIELD_SHORT = 3,
        FIELD_DWORD = 4,
        FIELD_INT = 5,
        FIELD_DWORD64 = 6,
        FIELD_FLOAT = 8,
        FIELD_CTAVSTRING = 10,
        FIELD_CRESREF = 11,
        FIELD_CTAVLOCSTRING = 12,
        FIELD_VOID = 13,
        FIELD_STRUCT = 14,
        FIELD_LIST = 15,
    };
    static constexpr uint32_t kHeaderSize = 56;
    static constexpr uint32_t kInvalid = 0xFFFFFFFF;
    static constexpr int kLabelLength = 16;

    // An empty object, for files created from scratch (CreateGFFFile) or LoadFromMemory.
    CResGFF();
    // Attaches to the resource (name, type) and demands it; the resource manager runs the parse
    // step, which accepts only the file type given here (its first four characters) and "V3.2".
    // m_bLoaded tells whether that worked; a refused file is named in the debug log.
    CResGFF(int a_nResType, const char* a_pFileType, const CResRef& a_cResRef);
    // Gives back a held demand (mapped) or frees the owned buffers.
    ~CResGFF() override;

    // ---- Resource steps ----
    // In mapped mode forgets the resource bytes (they are being freed); clears m_bLoaded.
    int OnResourceRelease() override;
    // Checks and maps the resource bytes; 1 when they form an acceptable GFF.
    int OnResourceParse() override;
    // Gives back the demand made at construction and detaches from the resource; forgets every
    // section. The object is empty afterwards.
    void ReleaseMapped();

    // ---- Reading. Handles and outputs are passed by address; a null one makes the call fail. ----
    int GetTopLevelStruct(CResGFFStructRef* r_pStruct);
    // 0xFFFFFFFF for an invalid handle (and for the root, whose id it is).
    uint32_t GetStructId(const CResGFFStructRef* a_pStruct) const;
    // 0xFFFFFFFF for an invalid handle.
    uint32_t GetFieldCount(const CResGFFStructRef* a_pStruct) const;
    // Position of the first field of the struct with that label (cut or padded to 16 bytes,
    // compared as all 16 bytes), or -1. The search stops at the first field whose label index is
    // out of range; a position whose field index is out of range is passed over.
    int32_t GetFieldByLabel(const CResGFFStructRef* a_pStruct, const char* a_pLabel) const;
    // The field record at a position of the struct; false when there is none.
    bool GetField(const CResGFFStructRef* a_pStruct, uint32_t a_nPosition, CResGFFField* r_pField) const;
    // The type of the field of that label (or, without a label, at that position); 0xFFFFFFFF.
    uint32_t GetFieldType(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nPosition) const;
    // The label as terminated text in the object's label buffer (overwritten by the next call).
    const char* GetFieldLabel(const CResGFFStructRef* a_pStruct, uint32_t a_nPosition);
    int GetStructFromStruct(CResGFFStructRef* r_pStruct, const CResGFFStructRef* a_pStruct, const char* a_pLabel) const;
    // 1 when the field is a List whose block (count and elements) lies inside the list indices.
    int GetList(CResGFFListRef* r_pList, const CResGFFStructRef* a_pStruct, const char* a_pLabel) const;
    // Number of structs in the list; 0 when the list cannot be found or its block does not fit in
    // the list indices (such a list has no readable element either).
    uint32_t GetListCount(const CResGFFListRef* a_pList) const;
    int GetListElement(CResGFFStructRef* r_pStruct, const CResGFFListRef* a_pList, uint32_t a_nIndex) const;

    // Typed reads: the value of the field of that label when it exists, has exactly the type and
    // its value lies inside its section; *r_pSuccess 1. Otherwise *r_pSuccess 0 and the default.
    uint8_t ReadFieldBYTE(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                          uint8_t a_nDefault = 0) const;
    int8_t ReadFieldCHAR(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                         int8_t a_nDefault = 0) const;
    uint16_t ReadFieldWORD(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                           uint16_t a_nDefault = 0) const;
    int16_t ReadFieldSHORT(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                           int16_t a_nDefault = 0) const;
    uint32_t ReadFieldDWORD(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                            uint32_t a_nDefault = 0) const;
    int32_t ReadFieldINT(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                         int32_t a_nDefault = 0) const;
    uint64_t ReadFieldDWORD64(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                              uint64_t a_nDefault = 0) const;
    float ReadFieldFLOAT(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                         float a_fDefault = 0.0f) const;
    CResRef ReadFieldCResRef(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                             const CResRef& a_cDefault = CResRef()) const;
    CTavString ReadFieldCTavString(const CResGFFStructRef* a_pStruct, const char* a_pLabel, int32_t* r_pSuccess,
                                   const CTavString& a_sDefault = CTavString()) const;
    CTavLocString ReadFieldCTavLocString(const CResGFFStructRef* a_pStruct, const char* a_pLabel,
                                         int32_t* r_pSuccess, const CTavLocString& a_sDefault = CTavLocString()) const;
    // Copies the first min(stored length, buffer size) bytes into the buffer and answers it; the
    // default on failure. The stored length is not reported.
    void* ReadFieldVOID(const CResGFFStructRef* a_pStruct, void* r_pBuffer, uint32_t a_nBufferSize,
                        const char* a_pLabel, int32_t* r_pSuccess, void* a_pDefault = nullptr) const;

    // ---- Game programs: memory blocks and file type ----
    // Loads a GFF of any file type from a block the caller keeps ownership of: checks it like the
    // parse step and copies it (owned mode), so the block may be freed when the call returns.
    // 1/0; m_bLoaded is not touched.
    int LoadFromMemory(const void* a_pData, uint32_t a_nSize);
    // The header's file type and version, at most four characters each.
    void GetFileTypeAndVersion(CTavString* r_pFileType, CTavString* r_pVersion) const;

    // ---- Writing. Each answers 1 on success, 0 on failure. A mapped object becomes owned first. ----
    // Starts a new file (a mapped object is let go first) with the first four characters of the
    // file type and the version "V3.2" whatever a_sVersion says; the handle gets the new root.
    int CreateGFFFile(CResGFFStructRef* r_pRoot, const CTavString& a_sFileType, const CTavString& a_sVersion);
    int AddStruct(CResGFFStructRef* r_pStruct, const CResGFFStructRef* a_pParent, const char* a_pLabel,
                  uint32_t a_nStructId);
    int AddList(CResGFFListRef* r_pList, const CResGFFStructRef* a_pStruct, const char* a_pLabel);
    int AddListElement(CResGFFStructRef* r_pStruct, const CResGFFListRef* a_pList, uint32_t a_nStructId);

    // Set operations: in replace mode (m_bReplaceExisting) the field of that label is overwritten
    // (its type stays), otherwise a new field is added. Replace mode never overwrites a Struct or
    // List field: that would cut its subtree loose or tangle the tree, so the call fails instead.
    int WriteFieldBYTE(const CResGFFStructRef* a_pStruct, uint8_t a_nValue, const char* a_pLabel);
    int WriteFieldCHAR(const CResGFFStructRef* a_pStruct, int8_t a_nValue, const char* a_pLabel);
    int WriteFieldWORD(const CResGFFStructRef* a_pStruct, uint16_t a_nValue, const char* a_pLabel);
    int WriteFieldSHORT(const CResGFFStructRef* a_pStruct, int16_t a_nValue, const char* a_pLabel);
    int WriteFieldDWORD(const CResGFFStructRef* a_pStruct, uint32_t a_nValue, const char* a_pLabel);
    int WriteFieldINT(const CResGFFStructRef* a_pStruct, int32_t a_nValue, const char* a_pLabel);
    int WriteFieldFLOAT(const CResGFFStructRef* a_pStruct, float a_fValue, const char* a_pLabel);
    // In replace mode a DWORD64 field is overwritten in place; a field of another type is pointed
    // at 8 new bytes instead, so that no other value's bytes are overwritten.
    int WriteFieldDWORD64(const CResGFFStructRef* a_pStruct, uint64_t a_nValue, const char* a_pLabel);
    // Stored lower-case, at most 16 characters.
    int WriteFieldCResRef(const CResGFFStructRef* a_pStruct, const CResRef& a_cValue, const char* a_pLabel);
    int WriteFieldCTavString(const CResGFFStructRef* a_pStruct, const CTavString& a_sValue, const char* a_pLabel);
    int WriteFieldCTavLocString(const CResGFFStructRef* a_pStruct, const CTavLocString& a_sValue,
                                const char* a_pLabel);
    // Always adds a new field.
    int WriteFieldVOID(const CResGFFStructRef* a_pStruct, const void* a_pBytes, uint32_t a_nLength,
                       const char* a_pLabel);

    // ---- Output. Every write is checked; 0 on any failure. ----
    // The file of a resource name and type through the directory aliases ("MODULES:x", 2012);
    // written safely (temporary file renamed over the target), after compaction.
    int WriteGFFFile(const CTavString& a_sResName, uint16_t a_nResType);
    // At the current position of an open file (the archive writer puts GFFs into archives so);
    // GetTotalSize() bytes are written. Does not compact.
    int WriteGFFToFile(CTavFile* a_pFile);
    // A file path as given (no aliases), written safely after compaction.
    int WriteGFFToPath(const CTavString& a_sPath);
    // The whole file as WriteGFFToFile would write it, into memory (replacing r_bytes).
    int SaveToBuffer(std::vector<uint8_t>& r_bytes);

    // Squeezes out index bytes abandoned by blocks that had to move, when they exceed a_nMinBytes
    // and more than a_nMinPercent percent of the file; 1 when it compacted.
    int CompactIndices(uint8_t a_nMinPercent, uint32_t a_nMinBytes);
    // Size of the file as it would be written; 0 without a header.
    uint64_t GetTotalSize() const;

    // 1 after a successful parse of the resource data.
    int32_t m_bLoaded;
    // Set operations overwrite the field of the same label instead of adding one. Off by default;
    // callers that edit an existing file in place turn it on.
    int32_t m_bReplaceExisting;

protected:
    // Resource classes made by a resource holder (default constructor) name the file type their
    // parse step accepts here (its first four characters).
    void SetExpectedFileType(const char* a_pFileType);

private:
    enum Section { kStructs = 0, kFields, kLabels, kFieldData, kFieldIndices, kListIndices, kSectionCount };

    struct Header {
        uint8_t m_aFileType[4] = {};
        uint8_t m_aVersion[4] = {};
        uint32_t m_aOffset[kSectionCount] = {};
        // Records for structs, fields and labels; bytes for the other three sections.
        uint32_t m_aCount[kSectionCount] = {};
    };

    // ---- Sections ----
    const uint8_t* SectionBytes(int a_nSection) const
    {
        return m_bMapped ? m_apMapped[a_nSection] : m_apOwned[a_nSection].get();
    }
    uint8_t* OwnedBytes(int a_nSection) { return m_apOwned[a_nSection].get(); }
    // In bytes; 0 without a header.
    uint64_t SectionSize(int a_nSection) const
    {
        static constexpr uint32_t kRecordSizes[kSectionCount] = {12, 12, 16, 1, 1, 1};
        return m_header ? static_cast<uint64_t>(m_header->m_aCount[a_nSection]) * kRecordSizes[a_nSection] : 0;
    }
    void FreeOwned();
    // Checks a block and maps the sections onto it; on failure the object is empty and
    // r_pReason says why.
    bool MapBlock(const uint8_t* a_pData, uint64_t a_nSize, bool a_bCheckFileType, const char** r_pReason);
    bool StructsFormATree() const;
    void LogRefused(const char* a_pReason) const;
    // Gives the resource object back to the manager, and takes it off the manager's cache list when
    // no one else owns it: this object belongs to its creator, never to the cache.
    void DetachFromResMan();

    // ---- Checked access ----
    bool ReadStruct(uint32_t a_nStruct, uint32_t& r_nId, uint32_t& r_nReference, uint32_t& r_nCount) const;
    // Whether the field-index block of a struct with that reference and count lies inside the
    // field indices (a struct with fewer than two fields has none). A struct whose block does not
    // fit has no readable field.
    bool FieldBlockFits(uint32_t a_nReference, uint32_t a_nCount) const;
    // Whether the list block at the offset, with the count it holds, lies inside the list
    // indices. A list whose block does not fit has no readable element.
    bool ListBlockFits(uint32_t a_nOffset, uint32_t& r_nCount) const;
    // References to records that do not exist yet would come alive as records are added and
    // tangle the tree; in a freshly copied file they are made permanently invalid instead.
    void NeutralizeDanglingReferences();
    // The field index at a position of a struct, kInvalid when it cannot be read.
    uint32_t FieldIndexAt(uint32_t a_nStruct, uint32_t a_nPosition) const;
    CResGFFField ReadFieldRecord(uint32_t a_nField) const;
    // The index of the first field of the struct with that label (and its position), kInvalid
    // when none.
    uint32_t FindField(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t* r_pPosition = nullptr) const;
    // The data word of the labelled field when it has exactly the type.
    bool FindTypedField(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType,
                        uint32_t& r_nData) const;
    // Pointer to a_nSize bytes at a_nOffset of the field data or list indices; null when they do
    // not lie inside.
    const uint8_t* GetFieldData(uint32_t a_nOffset, uint64_t a_nSize) const;
    const uint8_t* GetListData(uint32_t a_nOffset, uint64_t a_nSize) const;
    // The block (offset, count) of the list a handle names; false when it is unreadable.
    bool FindListBlock(const CResGFFListRef* a_pList, uint32_t* r_pField, uint32_t& r_nOffset, uint32_t& r_nCount) const;

    // ---- Growing (owned mode) ----
    int MakeWritable();
    // Room for one more record of a record section.
    bool GrowRecords(int a_nSection);
    uint32_t NewStruct(uint32_t a_nStructId);
    uint32_t AddField(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType);
    uint32_t AddLabel(const char* a_pLabel);
    // Grows a block of a byte section to a_nNewSize bytes (in place when it is the last block,
    // else at the end); the block's new offset, kInvalid on failure.
    uint32_t AllocBytes(int a_nSection, uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize);
    uint32_t AllocFieldData(uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize);
    uint32_t AllocFieldIndices(uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize);
    uint32_t AllocListIndices(uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize);
    void SetFieldData(uint32_t a_nField, uint32_t a_nData);
    // Shared start of every set operation: makes a mapped object writable and, in replace mode,
    // finds the labelled field (kInvalid when there is none). False when the write must fail: no
    // file, a bad struct, or a Struct or List field in the way.
    bool PrepareWrite(const CResGFFStructRef* a_pStruct, const char* a_pLabel, bool a_bMayReplace, uint32_t& r_nExisting);
    int WriteSimple(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType, uint32_t a_nValue);
    // Appends a value block (a head and a body) to the field data and points the field at it: the
    // labelled field in replace mode when a_bMayReplace, else a new field of the type.
    int WriteBlock(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType, const uint8_t* a_pHead,
                   uint32_t a_nHeadSize, const void* a_pBody, uint64_t a_nBodySize, bool a_bMayReplace);
    bool CompactFieldIndices();
    bool CompactListIndices();

    // ---- Output ----
    // The whole file through a_write; false when the header is missing, the file would not fit
    // 32-bit offsets, or a write failed.
    bool WriteTo(const std::function<bool(const void*, size_t)>& a_write);
    int WriteSafely(const std::string& a_sNativePath, const char* a_pShownName);

    std::optional<Header> m_header;
    const uint8_t* m_apMapped[kSectionCount];
    std::unique_ptr<uint8_t[]> m_apOwned[kSectionCount];
    // Capacities of the owned buffers (records or bytes, as the counts) and their growth steps.
    uint64_t m_anCapacity[kSectionCount];
    uint64_t m_anIncrement[kSectionCount];
    uint32_t m_nAbandonedFieldIndices;
    uint32_t m_nAbandonedListIndices;
    char m_szLabel[kLabelLength + 1];
    uint8_t m_aExpectedFileType[4];
    int32_t m_bMapped;
    int32_t m_bResourceDemanded;
};
