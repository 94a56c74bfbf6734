// TModule: the open module as the editor holds it. The editor never edits a module archive in
// place: the archive is unpacked into a private work folder of loose files, which the resource
// manager sees under the directory alias "WORKTEMP:", every editor window reads and writes module
// resources there, and saving packs the folder back into the archive.
//
// Module archive as the editor reads and writes it (every number little-endian, unsigned 32-bit):
//
//   offset  size  field
//        0     4  file type "MOD "
//        4     4  version "V1.0" (reading takes V<digit>.<digit> up to V1.0)
//        8     4  language count: description strings
//       12     4  description block size: sum over the strings of 8 + text size
//       16     4  entry count: every entry of the work folder listing, packed or not
//       20     4  description offset (160)
//       24     4  key list offset (160 + description block size)
//       28     4  resource list offset: key list offset + entry count * 32
//       32     4  build year - 1900, 36 4 build day of the year (0 for 1 January)
//       40     4  description reference 0xFFFFFFFF
//       44   116  zero
//   descriptions: per string { language * 2 + gender (4), text size n (4), n bytes }
//   key list:     per entry { name (16, zero-padded), id (4) = index, type (2), 0 (2) };
//                 24 zero bytes for a file that is not packed
//   gap:          entry count * 8 zero bytes
//   resource list: per entry { data offset (4), size (4) }; 8 zero bytes for a file not packed
//   data:         the packed files back to back, in listing order
//
// The archive is an author's only copy of the module and archives of others are outside input:
// saving writes the whole new archive beside the old one and renames it over it only when it is
// complete; every count, offset and size read is checked against the file before it is used; no
// entry name places a file outside the work folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavlocstring.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TIFO;

namespace qdv::safewrite {
class Sink;
}

// The alias of the open module's work folder, without and with its colon.
inline constexpr const char* kWorkFolderAlias = "WORKTEMP";
inline constexpr const char* kWorkFolderDirectory = "WORKTEMP:";

// Result codes of the module operations (0 is success).
enum TModuleResult : int32_t {
    kModuleOk = 0,
    kModuleNotAnArchive = 2,
    kModuleNoWorkFolder = 3,
    kModuleNoInfo = 4,
    kModuleInfoUnreadable = 5,
    kModuleNoPath = 7,
    kModuleInfoNotWritten = 8,
    kModuleArchiveNotWritten = 10,
    kModuleUnpackFailed = 11,
    kModuleExpansionMissing = 12,
    kModuleTooNew = 13,
    kModuleHakMissing = 14,
    kModuleExpansionDeclined = 15,
    kModuleTlkMissing = 16,
};

// The archive header: 160 bytes at offset 0.
class TModuleFile {
public:
    static constexpr uint32_t kSize = 160;

    TModuleFile();
    virtual ~TModuleFile() = default;

    // All zero.
    void Clear();
    // A new archive's header: zero, "MOD " and "V1.0".
    void Reset();
    // The first 4 bytes of the text, zero-padded.
    void SetFileType(const char* a_pText);
    void SetVersion(const char* a_pText);
    // The 160 bytes in field order (cleared first); false when fewer than 160 were given.
    bool Read(const uint8_t* a_pBytes, size_t a_nSize);
    // Stamps the build year and day from the wall clock and the description reference
    // 0xFFFFFFFF, then appends the 160 bytes.
    void Write(std::string& r_out);

    char FileType[4] = {};
    char FileVersion[4] = {};
    uint32_t LanguageCount = 0;
    uint32_t LocalizedStringSize = 0;
    uint32_t EntryCount = 0;
    uint32_t OffsetToLocalizedString = 0;
    uint32_t OffsetToKeyList = 0;
    uint32_t OffsetToResourceList = 0;
    uint32_t BuildYear = 0;
    uint32_t BuildDay = 0;
    uint32_t DescriptionStrRef = 0;
    uint8_t Reserved[116] = {};
};

// One key list entry: 24 bytes.
class TModuleKey {
public:
    static constexpr uint32_t kSize = 24;

    void Clear();
    // The first 16 bytes of the text, zero-padded.
    void SetResRef(const char* a_pText);
    // The name up to its first zero byte, at most 16 characters.
    std::string GetResRef() const;
    bool Read(const uint8_t* a_pBytes, size_t a_nSize);
    void Write(std::string& r_out) const;

    char ResRef[16] = {};
    uint32_t ResID = 0;
    uint16_t ResType = 0;
    uint16_t Reserved = 0;
};

// One resource list entry: 8 bytes.
class TModuleResource {
public:
    static constexpr uint32_t kSize = 8;

    void Clear();
    bool Read(const uint8_t* a_pBytes, size_t a_nSize);
    void Write(std::string& r_out) const;

    uint32_t OffsetToResource = 0;
    uint32_t ResourceSize = 0;
};

// One description string: language id (language * 2 + gender), size, text (owned, no terminator).
class TModuleString {
public:
    void Clear();
    // Language and size only (8 bytes); the caller reads the text once its size was checked.
    bool ReadHead(const uint8_t* a_pBytes, size_t a_nSize);
    void Write(std::string& r_out) const;

    uint32_t LanguageID = 0;
    uint32_t StringSize = 0;
    std::string Text;
};

// The resource types of the work folder as the archive maps them: the unpacking table (41 types,
// old blueprint types, sets, characters, walk meshes and nested modules among them) and the
// packing set (25 types, module.ifo only under the name "module").
namespace qdv::modarchive {
// The extension with its dot for an unpacked type; empty for a type that is not unpacked.
const char* UnpackExtension(uint16_t a_nType);
// The type of a work-folder file name that is packed, or 0xFFFF when it is refused.
uint16_t PackedType(const std::string& a_sFileName, std::string* r_pResRef = nullptr);
// Entry names of archives are outside input: a name becomes a file only when it is a plain name
// of at most 16 characters without a drive colon or a control byte.
bool IsAcceptedEntryName(const std::string& a_sName);
}  // namespace qdv::modarchive

class TArea;

class TModule : public TModuleFile {
public:
    TModule();
    // Closes (empties and removes the work folder) and unregisters it.
    ~TModule() override;
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    // A new empty module in a new work folder: module.ifo with creator 2 and version 3, the
    // default faction table; the MODULES folder is made when missing.
    void New();
    // Unpacks the archive at the path (the frame holds the file open and locked) into a new work
    // folder and loads the module info: 0, 2-5, 11-16.
    int32_t Open(const CTavString& a_sArchivePath);
    // Loads the module info of the current work folder and applies it: 0, 4, 5, 12-16.
    int32_t LoadFromWorkFolder();
    // Takes over the folder "temp0" of the MODULES folder left by an earlier run; a symbolic link
    // of that name is never adopted.
    bool RecoverWorkFolder();
    // Writes the module info and packs the work folder into the archive at the path: 0, 7, 8, 10.
    int32_t Save(const CTavString& a_sArchivePath);
    // Deletes the plain files of the work folder and the folder when it is then empty; unloads the
    // module's hak paks and custom talk table.
    void Close();
    // 1: no area; 2: no starting area; 0: savable.
    int32_t CheckSavable() const;
    // Gives the new area the tileset and its starting tiles, writes its ".are", ".git" and ".gic"
    // into the work folder and appends it to the area list; false (and no file left) on any failure.
    bool AddArea(TArea* a_pArea, const CResRef& a_cTileSet);
    // Removes the area from the list, deletes its three files; clears the start area when it was.
    void RemoveArea(const CTavString& a_sResRef);

    // Makes the folder (Windows form, as an alias holds it) the module's work folder and registers
    // it; false when the folder does not exist or no resource manager is set up.
    bool SetWorkFolder(const CTavString& a_sWorkFolder);
    // Alias "WORKTEMP" and resource directory "WORKTEMP:" for WorkFolder, key table rebuilt.
    void RegisterWorkFolder();
    void UnregisterWorkFolder();
    // Appends the full path (Windows form) of every entry of the work folder, folders included.
    void ListWorkFolder(std::vector<CTavString>& r_paths) const;

    // The description strings.
    CTavString GetString(int32_t a_nIndex) const;
    // Removes the string at the index (when there is one) and appends the new one when given.
    void SetString(int32_t a_nIndex, const TModuleString* a_pString);
    void SetStringsFromDescription(const CTavLocString& a_sDescription);
    int32_t GetStringCount() const { return static_cast<int32_t>(Strings.size()); }

    // Reads the header and strings of the archive at ArchivePath and unpacks it: 0, 2, 3, 11, 13.
    int32_t ReadArchive();
    // Unpacks the entries of the archive (descriptor open for reading, of that size): 0, 3, 11.
    int32_t ExtractArchive(int a_hArchive, uint64_t a_nArchiveSize);
    // Writes the whole archive at ArchivePath from the work folder: 0 or 10 (the old archive
    // stays byte-identical then).
    int32_t WriteArchive();
    // Writes the key list, the gap, the resource list and the data of the listed files into the
    // archive bytes that follow the strings; false (with a log line naming the file) when a listed
    // file cannot be read whole.
    struct TListedFile {
        std::string m_sName;
        uint64_t m_nSize = 0;
        bool m_bFolder = false;
    };
    bool WriteEntries(const std::vector<TListedFile>& a_listing, qdv::safewrite::Sink& r_sink);

    // The archive last opened or saved; empty for a new module.
    CTavString ArchivePath;
    // The work folder, Windows form, without a trailing backslash; empty when none exists.
    CTavString WorkFolder;
    std::vector<std::unique_ptr<TModuleString>> Strings;
    std::unique_ptr<TIFO> Info;

private:
    // Creates "temp" + the smallest free N in the folder (mkdir, "already exists" tries the next);
    // false when none can be made.
    bool CreateWorkFolder(const CTavString& a_sModulesFolder);
    std::string NativeWorkFolder() const;

    bool m_bRegistered = false;
    // Made by New or loaded from its work folder: the edited document, whose custom talk table is
    // the one open. A document read only for its files (a saved game written beside the module)
    // leaves the talk table to the edited one when it closes.
    bool m_bEdited = false;
};

// The folder the alias "WORKTEMP" names (Windows form, ending in a backslash); empty when no
// module is open.
CTavString GetWorkFolderPath();
// The Linux path of a file of the work folder ("name.ext"), matched ignoring case; empty when no
// module is open or the name is no plain file name.
std::string GetWorkFolderFile(const CTavString& a_sFileName);
