// CTavFile: a C stdio stream opened on an aliased name ("LOGS:qdgameLog1", type 10). Every
// operation on a file that did not open answers its failure value (false, 0 or -1).
#pragma once

#include <cstdint>
#include <cstdio>

#include "tavbase/tavstring.h"

class CTavFileInternal {
public:
    CTavFileInternal() : m_pStream(nullptr), m_bAsyncUsed(false) {}
    std::FILE* m_pStream;
    // Set once a background read was handed over, so closing first withdraws a pending one.
    bool m_bAsyncUsed;
};

class CTavFile {
public:
    // Resolves the name with the type through the root's alias list and opens it with fopen and
    // the mode ("rb", "w", "a" ...). Names without a known alias never open.
    CTavFile(const CTavString& a_sName, uint16_t a_nType, const char* a_pMode);
    virtual ~CTavFile();
    CTavFile(const CTavFile&) = delete;
    CTavFile& operator=(const CTavFile&) = delete;

    bool IsOpen() const;
    bool Flush();
    // Size in bytes; the position is left where it was. -1 without a stream.
    int64_t GetSize();
    // Element size times the number of whole elements read (written).
    int Read(void* a_pBuffer, int a_nElementSize, int a_nCount);
    int Write(const void* a_pBuffer, int a_nElementSize, int a_nCount);
    int WriteString(const CTavString& a_sText);
    bool Seek(long a_nOffset, int a_nOrigin);
    bool SeekBeginning();
    bool SeekToEnd();
    // The stream position; 0 without a stream, -1 when it cannot be read.
    int64_t Tell();
    // Reads up to a_nMaximum bytes and makes them the string's text (a zero byte in the data ends
    // the text early); answers the number of bytes read. 0, and the string untouched, without a
    // stream or for a negative maximum.
    int ReadString(CTavString& r_sText, int a_nMaximum);
    // Writes the characters of a plain text without its terminator; answers the number written.
    int WriteText(const char* a_pText);
    // Hands a read of this file's stream to the file-read thread and returns at once; the buffer
    // belongs to that thread until IsAsyncReadDone answers true.
    void ReadAsync(void* a_pBuffer, int a_nElementSize, int a_nCount);
    bool IsAsyncReadDone() const;
    // Bytes the last background read delivered (element size times whole elements read).
    int GetAsyncBytesRead() const;

protected:
    CTavFileInternal* m_pInternal;
};

// A file written from its start to its end over what it held before: opened without being emptied
// (created when missing) and cut after the last byte written when it closes. For outputs rebuilt
// again and again (a compiler's): emptying a file frees all its blocks, which a file system that
// discards freed blocks pays for at once on every write. Writing anywhere but on from the end of
// what was written is not for this class: the file is cut at the position it closes at.
class CTavOverwriteFile : public CTavFile {
public:
    CTavOverwriteFile(const CTavString& a_sName, uint16_t a_nType);
    ~CTavOverwriteFile() override;

    // Cuts the file at the current position and closes it; false when it was not open, or when
    // the last writes, the cut or the close failed.
    bool Close();
    // The whole of a file in one step: true when every byte was written and the file closed.
    static bool WriteWhole(const CTavString& a_sName, uint16_t a_nType, const void* a_pData, int64_t a_nBytes);
};
