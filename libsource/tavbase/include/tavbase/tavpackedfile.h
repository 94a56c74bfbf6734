// CTavPackedFile: a file that holds many resources behind a table of offsets and sizes, the base of
// the BIF reader (CTavResFile) and the archive reader (CTavEncapsulatedFile).
//
// A packed file keeps its resource table in memory and opens its file only while somebody reads:
// one handle for synchronous reads and a second one for the file-read thread, each counted by its
// users and closed when the last one lets go. Key tables hold their packed files by shared
// ownership, and a background read holds one more reference, so rebuilding a table never frees a
// reader that the file-read thread is still using.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CTavFile;

class CTavPackedFile {
public:
    CTavPackedFile();
    virtual ~CTavPackedFile();
    CTavPackedFile(const CTavPackedFile&) = delete;
    CTavPackedFile& operator=(const CTavPackedFile&) = delete;

    // Counts a user of the synchronous (background) reader, opening it for the first one.
    // 1 when the reader is open afterwards.
    virtual int OpenSync();
    virtual int OpenAsync();
    virtual void CloseSyncFile();
    virtual void CloseAsyncFile();
    // One user less; the last one closes the reader.
    virtual void ReleaseSync();
    virtual void ReleaseAsync();
    virtual CTavFile* GetSyncFile() { return m_pSyncFile; }
    virtual CTavFile* GetAsyncFile() { return m_pAsyncFile; }
    // Size of the resource of that index (resource id bits 13-0); 0 outside the table.
    virtual uint32_t GetResourceSize(uint32_t a_nIndex) const;
    virtual void Initialize();
    // The game programs' extra slot: opens the synchronous reader through the slot after it.
    virtual int OpenSyncReader();
    virtual int OpenSyncFile();
    virtual int OpenAsyncFile();
    // Reads min(length, resource size) bytes of the resource into the buffer through the
    // synchronous reader; the number of bytes read, 0 on any failure.
    virtual uint32_t ReadResource(uint32_t a_nID, void* r_pBuffer, uint32_t a_nLength);
    // Positions the background reader and hands the read to the file-read thread; 1 when handed.
    virtual int ReadResourceAsync(uint32_t a_nID, void* r_pBuffer, uint32_t a_nLength);
    // Reads the header and the resource table; a_nArchiveKind matters only to archives.
    virtual int LoadResourceTable(int a_nArchiveKind) = 0;
    virtual void UnloadResourceTable() = 0;

    // Whether the resource's bytes lie inside the file as it was when the table was read. A table
    // may hold records that point nowhere (a lying file, or an archive writer's unfilled reserved
    // entries); those are refused before anything is allocated for them.
    bool IsResourceReadable(uint32_t a_nIndex) const;
    // Number of records in the resource table (0 when it is not loaded).
    virtual uint32_t GetResourceCount() const = 0;

    CTavString m_sName;        // with its alias, without extension ("HD0:data\2da")
    int16_t m_nDrives;         // from the KEY file; 1 means on the hard disk
    uint64_t m_nFileSize;      // from the KEY file, then the real size once the table is read
    CTavFile* m_pSyncFile;
    CTavFile* m_pAsyncFile;
    int32_t m_nSyncUsers;
    int32_t m_nAsyncUsers;
    int32_t m_bSyncOpen;
    int32_t m_bAsyncOpen;
    int32_t m_bTableLoaded;

protected:
    // The type number that supplies the file's extension when it is opened.
    virtual uint16_t GetOpenType() const = 0;
    // Offset and size of the record of that index; false outside the table.
    virtual bool GetResourceRecord(uint32_t a_nIndex, uint32_t& r_nOffset, uint32_t& r_nSize) const = 0;

private:
    bool PositionAt(CTavFile* a_pFile, uint32_t a_nID, uint32_t a_nLength, uint32_t& r_nToRead) const;
};
