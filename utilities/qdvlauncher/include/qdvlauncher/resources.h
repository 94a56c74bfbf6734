// The launcher's own reader of its pictures: a resource is looked up in the sources in the order
// they were added, and the first that holds it gives it:
//
//   folder source     <folder><name><extension of the type>         a loose file
//   key file source   KEY file -> its archive (a BIF beside it) -> the bytes
//
//   KEY  header (64):  "KEY " (0-3) | archive count (8-11) | key count (12-15) |
//                      file table offset (16-19) | key table offset (20-23)
//        key entry (22):  name (16, zero-padded) | type (2) | id (4): archive << 20 | resource index
//        file entry (12): archive size (4) | name offset (4) | name length (2) | drives (2)
//   BIF  header (24):  variable count (8-11) | variable table offset (16-19)
//        variable entry (16): id (4) | data offset (4) | data size (4) | type (4)
//
// A key file that lists the name ends the search: when its archive is missing or damaged the
// resource is not found and later sources are not tried. The variable entry of a key entry is the
// one at the key's resource index, whose own id must carry the same index (the base library's
// archive reader takes the same entry). Every count, offset and length is checked against its
// file's size, and an archive name that is absolute or climbs out of the key file's folder ("..")
// finds nothing. Every file opened is closed again before GetResource returns.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

#include "qdvlauncher/allocguard.h"

namespace qdv::launcher {

class CResources : public CLauncherObject {
public:
    CResources() = default;
    ~CResources();
    CResources(const CResources&) = delete;
    CResources& operator=(const CResources&) = delete;

    // A folder ending in "/".
    bool AddFolder(const std::string& a_sFolder);
    bool AddKeyFile(const std::string& a_sPath);
    // Reads the header of a key file; true when it is one ("KEY ").
    bool OpenKeyFile(const std::string& a_sPath);
    // Forgets the key file read last when it is a_sPath; true then.
    bool CloseKeyFile(const std::string& a_sPath);
    // The bytes of a resource in r_pStream (emptied when it is not found); false without a stream.
    bool GetResource(const std::string& a_sName, uint16_t a_nType, QByteArray* r_pStream);
    // The extension of a type with its dot; empty for a type the launcher's table does not hold.
    static std::string GetExtension(uint16_t a_nType);

private:
    enum class Kind { kFolder = 0, kKeyFile = 1 };
    struct Source {
        std::string sPath;
        Kind kind;
    };
    // A key-file source: true when it has the name (found or not, the search ends), with the
    // bytes in r_pStream when it could give them.
    bool LookInKeyFile(const std::string& a_sKeyFile, const std::string& a_sName, uint16_t a_nType,
                       QByteArray& r_stream, bool& r_bFound);

    std::string m_sKeyFileName;
    std::vector<Source> m_sources;
    bool m_bLoaded = false;
    uint64_t m_nKeyFileSize = 0;
    int32_t m_nArchiveCount = 0;
    int32_t m_nKeyCount = 0;
    uint32_t m_nKeyTableOffset = 0;
    uint32_t m_nFileTableOffset = 0;
};

}  // namespace qdv::launcher
