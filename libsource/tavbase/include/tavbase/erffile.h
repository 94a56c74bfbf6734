// TERFFile: the archive editor's whole-archive form of one ERF-family archive (erf, mod, hak, sav):
// every header field, every description string, every key and every resource's bytes, held in
// memory from reading until the archive is written back whole.
//
// Archive (every number little-endian, unsigned 32-bit unless said otherwise):
//
//   offset  size  field
//        0     8  type tag: "ERF V1.0", "MOD V1.0", "HAK V1.0" or "SAV V1.0" ("MOD V1.1" is refused)
//        8     4  string count
//       12     4  string block size: sum over the strings of 8 + text size
//       16     4  entry count: records in the key list and in the resource list
//       20     4  string block offset (160)
//       24     4  key list offset
//       28     4  resource list offset
//       32     4  build year - 1900 (local time at the write)
//       36     4  build day of that year, 0 for 1 January
//       40     4  description reference (talk-table id; kept as read, 0 for a new archive)
//       44   116  reserved (kept as read)
//
//   string   (string count times):  language (4), text size n (4), n text bytes
//   key      (24 bytes):            name (16, zero-padded; 16 characters have no terminator),
//                                   resource id (4), type (2), reserved (2)
//   resource (8 bytes):             data offset (4), data size (4)
//
// Reading finds every section through its offset (a module written by the module editor leaves a
// gap between key list and resource list) and checks each count, offset and size against the
// file's size before anything is allocated. Writing lays the sections out one after the other:
// header, strings, keys, resource records, then the data in list order, numbering the keys'
// resource ids 0, 1, 2 ... .
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTavByteReader;

namespace qdv::safewrite {
class Sink;
}

// Where an archive is read from: a size and reads at absolute positions.
class TERFInput {
public:
    virtual ~TERFInput() = default;
    virtual uint64_t GetSize() const = 0;
    // Exactly a_nCount bytes at a_nOffset; false when they cannot all be read.
    virtual bool ReadAt(uint64_t a_nOffset, void* r_pOut, size_t a_nCount) = 0;
};

// An archive already in memory (not copied; the bytes must outlive the input).
class TERFMemoryInput final : public TERFInput {
public:
    TERFMemoryInput(const void* a_pData, size_t a_nSize)
        : m_pData(static_cast<const uint8_t*>(a_pData)), m_nSize(a_nSize)
    {
    }
    uint64_t GetSize() const override { return m_nSize; }
    bool ReadAt(uint64_t a_nOffset, void* r_pOut, size_t a_nCount) override;

private:
    const uint8_t* m_pData;
    size_t m_nSize;
};

// An open file descriptor (not owned, not moved: reads use pread), e.g. the locked stream that
// binds an open archive to its file.
class TERFDescriptorInput final : public TERFInput {
public:
    explicit TERFDescriptorInput(int a_hFile);
    uint64_t GetSize() const override { return m_nSize; }
    bool ReadAt(uint64_t a_nOffset, void* r_pOut, size_t a_nCount) override;
    // False when the descriptor is not an open regular file.
    bool IsValid() const { return m_bValid; }

private:
    int m_hFile;
    uint64_t m_nSize = 0;
    bool m_bValid = false;
};

// One key: the same 24 bytes as a key of the file.
class TERFKey {
public:
    static constexpr size_t kNameSize = 16;
    static constexpr size_t kRecordSize = 24;

    // The first 16 characters of the text, zero-padded when shorter.
    void SetName(std::string_view a_sName);
    // The 16 name bytes up to the first zero byte; never more than 16 characters.
    std::string GetName() const;
    void Clear();
    // Reads the 24 bytes in field order; false (and the key cleared) when fewer are left.
    bool ReadFrom(CTavByteReader& a_reader);
    // Appends 16, 4, 2 and 2 bytes in field order.
    void WriteTo(std::string& r_out) const;

    char m_name[kNameSize] = {};
    uint32_t m_nResourceId = 0;
    uint16_t m_nType = 0;
    uint16_t m_nReserved = 0;
};

// One resource record and the resource's bytes.
class TERFResource {
public:
    static constexpr size_t kRecordSize = 8;

    void Clear();
    // Reads data offset and data size; the bytes themselves are read by TERFFile::ReadFrom.
    bool ReadFrom(CTavByteReader& a_reader);
    void WriteTo(std::string& r_out) const;
    // Replaces the bytes; the data size follows.
    void SetData(std::vector<uint8_t> a_data);

    uint32_t m_nDataOffset = 0;
    uint32_t m_nDataSize = 0;
    std::vector<uint8_t> m_data;
};

// One description string.
class TERFString {
public:
    void Clear();
    // Language and text size; false when fewer than 8 bytes are left. The text is read by
    // TERFFile::ReadFrom once its size has been checked against the file.
    bool ReadFrom(CTavByteReader& a_reader);
    // Appends language, text size and the text.
    void WriteTo(std::string& r_out) const;
    // Stores the text followed by one zero byte, counted in the text size, as the editor writes
    // every description.
    void SetText(std::string_view a_sText);
    // The text up to its first zero byte (other writers store no zero byte at all).
    std::string GetText() const;

    uint32_t m_nLanguage = 0;
    uint32_t m_nTextSize = 0;
    std::vector<uint8_t> m_text;
};

// File extensions to resource type numbers and back: the editor's own 73 types.
class TERFResourceTypeTable {
public:
    static constexpr uint16_t kNoType = 0xFFFF;
    static constexpr int kSlotCount = 80;
    static constexpr int kFilledSlotCount = 73;
    // Types from here to 65534 are not in the table; they show and export as their number.
    static constexpr uint32_t kFirstNumberedType = 10000;

    struct Slot {
        uint16_t m_nType = 0;
        std::string m_sName;       // without dot
        std::string m_sExtension;  // with dot
        bool m_bFilled = false;
    };

    TERFResourceTypeTable();

    // The type of an extension given with its dot, compared ignoring ASCII case; kNoType when no
    // slot matches (an empty extension among them).
    uint16_t TypeOfExtension(std::string_view a_sExtension) const;
    // The extension with dot, empty when the type is not in the table; a type from 10000 to 65534
    // gives "." and its decimal number.
    std::string ExtensionOfType(uint16_t a_nType) const;
    // The name without dot, empty when the type is not in the table; a type from 10000 to 65534
    // gives its decimal number.
    std::string NameOfType(uint16_t a_nType) const;

    const Slot& GetSlot(int a_nIndex) const { return m_slots[static_cast<size_t>(a_nIndex)]; }

    // The one table of the program.
    static const TERFResourceTypeTable& Get();

private:
    const Slot* FindType(uint16_t a_nType) const;

    std::vector<Slot> m_slots;
};

class TERFFile {
public:
    static constexpr uint32_t kHeaderSize = 160;
    static constexpr size_t kTagSize = 8;
    static constexpr size_t kReservedSize = 116;

    TERFFile();
    ~TERFFile();
    TERFFile(const TERFFile&) = delete;
    TERFFile& operator=(const TERFFile&) = delete;

    // Frees every key, resource and string and zeroes the whole header, tag included.
    void Clear();
    // Number of keys (and of resources).
    int GetCount() const { return static_cast<int>(m_keys.size()); }
    // The eight tag bytes as a text of eight characters (eight zero characters for a new archive).
    std::string GetTypeTag() const;
    // The first 8 characters of the text, zero-padded when shorter.
    void SetTypeTag(std::string_view a_sTag);
    // Whether a tag is one that the editor reads and writes ("MOD V1.1" is not).
    static bool IsKnownTypeTag(std::string_view a_sTag);

    // Reads an archive into this (emptied first). True when it was read whole. A foreign tag stops
    // after the tag: false, every list empty, GetTypeTag giving the tag that was read. A damaged
    // archive opens nothing (cleared, tag included) and GetReadError names the part of it that lies
    // outside the file.
    bool ReadFrom(TERFInput& a_input);
    bool ReadFrom(int a_hFile);
    bool ReadFromFile(const std::string& a_sNativePath);
    bool ReadFromMemory(const void* a_pData, size_t a_nSize);
    // Reads the archive's lists as ReadFromFile does, with every record checked, but not the
    // resources' bytes: each resource keeps its data size and no data. For a listing of names and
    // types (a hak's contents) without reading the whole file.
    bool ReadListsFromFile(const std::string& a_sNativePath);
    // Why the last ReadFrom failed; empty after a whole read. A foreign tag gives "foreign type tag".
    const std::string& GetReadError() const { return m_sReadError; }

    // Writes the whole archive into the sink: UpdateOffsets, the build year and day from the wall
    // clock, the header, the strings, the keys (their resource ids set to their positions), the
    // resource records (their data offsets set) and the data. False when the sink fails or the
    // archive would not fit the 32-bit offsets of the format.
    bool WriteTo(qdv::safewrite::Sink& a_sink);
    // Writes the file through a temporary file beside it that is renamed over the old file only
    // when everything was written, flushed and closed; the old file stays byte-identical
    // otherwise. r_pError (optional) gets what failed.
    bool WriteTo(const std::string& a_sNativePath, std::string* r_pError = nullptr);
    // The whole archive as bytes.
    bool WriteToMemory(std::string& r_bytes);
    // Recomputes the counts and offsets of the header from the lists.
    void UpdateOffsets();

    // Appends the file at the path as a resource: name = its base name cut to 16 characters, type
    // = the table's type of its extension. False (lists unchanged) when it cannot be read whole,
    // is not a regular file or is too large for the format.
    bool AddFile(const std::string& a_sNativePath);
    // Appends a key and its resource (both must be given); the key's resource id becomes the
    // number of keys before it.
    void AddResource(std::unique_ptr<TERFKey> a_pKey, std::unique_ptr<TERFResource> a_pResource);
    // The resource whose key has the path's base name and the type of its extension, compared
    // exactly (case included); the first match, or null.
    TERFResource* FindResource(const std::string& a_sPath) const;
    // Position of the first key with that name and type, or -1.
    int IndexOf(std::string_view a_sName, uint16_t a_nType) const;
    // Position of a resource in the list, or -1.
    int IndexOfResource(const TERFResource* a_pResource) const;
    // Removes the resource and the key at its position; false when it is not in the archive.
    // The remaining keys keep their resource ids until the next write.
    bool RemoveResource(const TERFResource* a_pResource);

    // The module editor's whole-file operations on ERF packages (exports, imports, hak lists):
    // the type tag from a text (first 8 characters, zero-padded), as SetTypeTag.
    void SetFileType(std::string_view a_sTag);
    // Reads an archive of any ERF-family type and version (the tag is not tested), every list and
    // resource checked against the file as ReadFrom does. False when damaged (GetReadError).
    bool ReadArchive(TERFInput* a_pInput);
    // The 160 header bytes alone, tag included; false when the file is shorter.
    bool ReadHeader(TERFInput* a_pInput);
    // The header and its entry count.
    bool ReadHeaderCount(TERFInput* a_pInput, uint32_t& r_nEntryCount);
    // Writes the archive at the path through a temporary file beside it (as WriteTo): the header
    // with the lists' counts and offsets, the strings, keys, resource records and data.
    bool Write(const std::string& a_sNativePath, std::string* r_pError = nullptr);

    TERFKey* GetKey(int a_nIndex) const;
    TERFResource* GetResource(int a_nIndex) const;
    int GetStringCount() const { return static_cast<int>(m_strings.size()); }
    TERFString* GetString(int a_nIndex) const;
    // Appends an empty description string of that language and answers it.
    TERFString& AddString(uint32_t a_nLanguage);

    // The header, as the file stores it.
    char m_typeTag[kTagSize] = {};
    uint32_t m_nStringCount = 0;
    uint32_t m_nStringBlockSize = 0;
    uint32_t m_nEntryCount = 0;
    uint32_t m_nStringBlockOffset = 0;
    uint32_t m_nKeyListOffset = 0;
    uint32_t m_nResourceListOffset = 0;
    uint32_t m_nBuildYear = 0;
    uint32_t m_nBuildDay = 0;
    uint32_t m_nDescriptionReference = 0;
    uint8_t m_reserved[kReservedSize] = {};

private:
    bool Damaged(const std::string& a_sWhat);
    bool ReadHeaderFields(TERFInput& a_input);
    bool ReadBody(TERFInput& a_input);

    std::vector<std::unique_ptr<TERFString>> m_strings;
    std::vector<std::unique_ptr<TERFKey>> m_keys;
    std::vector<std::unique_ptr<TERFResource>> m_resources;
    std::string m_sReadError;
    bool m_bListsOnly = false;
};
