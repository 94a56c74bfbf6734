/*
 * Opens a packed file on disk and copies single resources out of it, either at once or through the
 * file layer's asynchronous read. The two ways hold separate CTavFile objects and user counts, so
 * a seek for one does not move the other. A read needs its file open and the resource table
 * loaded; GetResourceRecord then supplies offset and size, PositionAt checks them and seeks, and
 * the read follows.
 */
#include "tavbase/tavpackedfile.h"

#include <cstdio>

#include "tavbase/tavbytereader.h"
#include "tavbase/tavfile.h"

namespace {

constexpr uint32_t kIndexMask = 0x3FFF;

}  // namespace

CTavPackedFile::CTavPackedFile()
{
    Initialize();
}

CTavPackedFile::~CTavPackedFile()
{
    CloseSyncFile();
    CloseAsyncFile();
}

void CTavPackedFile::Initialize()
{
    m_nDrives = 0;
    m_nFileSize = 0;
    m_pSyncFile = nullptr;
    m_pAsyncFile = nullptr;
    m_nSyncUsers = 0;
    m_nAsyncUsers = 0;
    m_bSyncOpen = 0;
    m_bAsyncOpen = 0;
    m_bTableLoaded = 0;
}

// Opens the file without adding a user, so a later ReleaseSync that finds one user or none closes
// it.
int CTavPackedFile::OpenSyncReader()
{
    return OpenSyncFile();
}

// The first user opens the file and later ones share it. The count goes up even when the open
// fails, so the result has to be looked at before reading.
int CTavPackedFile::OpenSync()
{
    if (m_nSyncUsers <= 0) {
        m_nSyncUsers = 0;
        OpenSyncFile();
    }
    ++m_nSyncUsers;
    return m_bSyncOpen;
}

int CTavPackedFile::OpenAsync()
{
    if (m_nAsyncUsers <= 0) {
        m_nAsyncUsers = 0;
        OpenAsyncFile();
    }
    ++m_nAsyncUsers;
    return m_bAsyncOpen;
}

void CTavPackedFile::CloseSyncFile()
{
    if (m_bSyncOpen || m_pSyncFile != nullptr) {
        delete m_pSyncFile;
        m_pSyncFile = nullptr;
        m_bSyncOpen = 0;
    }
}

void CTavPackedFile::CloseAsyncFile()
{
    if (m_bAsyncOpen || m_pAsyncFile != nullptr) {
        delete m_pAsyncFile;
        m_pAsyncFile = nullptr;
        m_bAsyncOpen = 0;
    }
}

void CTavPackedFile::ReleaseSync()
{
    if (m_nSyncUsers > 1) {
        --m_nSyncUsers;
        return;
    }
    m_nSyncUsers = 0;
    CloseSyncFile();
}

void CTavPackedFile::ReleaseAsync()
{
    if (m_nAsyncUsers > 1) {
        --m_nAsyncUsers;
        return;
    }
    m_nAsyncUsers = 0;
    CloseAsyncFile();
}

int CTavPackedFile::OpenSyncFile()
{
    if (m_bSyncOpen) {
        return 1;
    }
    m_pSyncFile = new CTavFile(m_sName, GetOpenType(), "rb");
    if (!m_pSyncFile->IsOpen()) {
        delete m_pSyncFile;
        m_pSyncFile = nullptr;
        return 0;
    }
    m_bSyncOpen = 1;
    return 1;
}

int CTavPackedFile::OpenAsyncFile()
{
    if (m_bAsyncOpen) {
        return 1;
    }
    m_pAsyncFile = new CTavFile(m_sName, GetOpenType(), "rb");
    if (!m_pAsyncFile->IsOpen()) {
        delete m_pAsyncFile;
        m_pAsyncFile = nullptr;
        return 0;
    }
    m_bAsyncOpen = 1;
    return 1;
}

// The low 14 bits are the index into the table: 0x00104005 gives 5. Zero means no table, no such
// record or an empty resource.
uint32_t CTavPackedFile::GetResourceSize(uint32_t a_nIndex) const
{
    uint32_t l_nOffset = 0;
    uint32_t l_nSize = 0;
    if (!m_bTableLoaded || !GetResourceRecord(a_nIndex & kIndexMask, l_nOffset, l_nSize)) {
        return 0;
    }
    return l_nSize;
}

// Offset and size come from the record, so they are compared with the real file length before a
// read relies on them.
bool CTavPackedFile::IsResourceReadable(uint32_t a_nIndex) const
{
    uint32_t l_nOffset = 0;
    uint32_t l_nSize = 0;
    if (!m_bTableLoaded || !GetResourceRecord(a_nIndex & kIndexMask, l_nOffset, l_nSize)) {
        return false;
    }
    return TavRegionFits(m_nFileSize, l_nOffset, l_nSize, 1);
}

// r_nToRead becomes the smaller of request and resource size: asking for 1000 bytes of a 300-byte
// resource gives 300. It stays untouched when a check fails.
bool CTavPackedFile::PositionAt(CTavFile* a_pFile, uint32_t a_nID, uint32_t a_nLength, uint32_t& r_nToRead) const
{
    const uint32_t l_nIndex = a_nID & kIndexMask;
    uint32_t l_nOffset = 0;
    uint32_t l_nSize = 0;
    if (a_pFile == nullptr || !m_bTableLoaded || !GetResourceRecord(l_nIndex, l_nOffset, l_nSize) ||
        !IsResourceReadable(l_nIndex)) {
        return false;
    }
    r_nToRead = a_nLength < l_nSize ? a_nLength : l_nSize;
    return a_pFile->Seek(static_cast<long>(l_nOffset), SEEK_SET);
}

uint32_t CTavPackedFile::ReadResource(uint32_t a_nID, void* r_pBuffer, uint32_t a_nLength)
{
    uint32_t l_nToRead = 0;
    if (!m_bSyncOpen || r_pBuffer == nullptr || !PositionAt(m_pSyncFile, a_nID, a_nLength, l_nToRead)) {
        return 0;
    }
    return static_cast<uint32_t>(TavReadFully(*m_pSyncFile, r_pBuffer, l_nToRead));
}

// A result of 1 means the read was started, not finished; the buffer has to stay valid until it
// ends.
int CTavPackedFile::ReadResourceAsync(uint32_t a_nID, void* r_pBuffer, uint32_t a_nLength)
{
    uint32_t l_nToRead = 0;
    if (!m_bAsyncOpen || r_pBuffer == nullptr || !PositionAt(m_pAsyncFile, a_nID, a_nLength, l_nToRead)) {
        return 0;
    }
    // The file layer counts bytes in int; a resource beyond that is not handed to the thread.
    if (l_nToRead > 0x7FFFFFFFu) {
        return 0;
    }
    m_pAsyncFile->ReadAsync(r_pBuffer, 1, static_cast<int>(l_nToRead));
    return 1;
}
