// The saved games on disk as the load and save panels list them. Every saved game is a folder
// directly below "SAVES:" ("%06d - name", made by the server) that holds exactly one save archive;
// the list keeps the folders, their archives with the archive's local write time, and a display
// order: the quick save (slot 000000) first, then newest first.
//
// The scan only reads: a folder without an archive (a save the server is still writing, or one
// that failed) is left out and left alone, as are folders the server keeps while it replaces a
// save (".saving-X", "~X"). A folder is deleted only by the player's Delete, and only when its name
// is one plain folder name directly below "SAVES:".
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

// One save archive found on disk.
struct SavedGameFile {
    CTavString m_sFileName;  // with its ".sav"
    uint16_t m_nYear = 0;
    uint16_t m_nMonth = 0;
    uint16_t m_nDay = 0;
    uint16_t m_nHour = 0;
    uint16_t m_nMinute = 0;
    uint16_t m_nSecond = 0;
};

class CSavedGameList {
public:
    // The resource type of a save archive.
    static constexpr uint16_t kSaveArchiveType = 2057;
    // The row text and file name of the save panel's new-save row.
    static constexpr const char* kPlaceholderName = "EmptySlot";

    // Reads the folders of "SAVES:" that hold exactly one archive; nothing on disk changes.
    void Scan();
    // The quick save to display position 0, the others newest first; saves of the same second keep
    // the order of the listing.
    void Sort();
    // An empty folder name and an "EmptySlot" record with zero times, shown at the position.
    void InsertPlaceholder(int32_t a_nPosition);
    // Forgets the save at the display position (both arrays and the order); false outside the list.
    bool RemoveAt(int32_t a_nPosition);

    int32_t GetCount() const { return m_aOrder.num; }
    // The folder name and archive record at a display position; empty ones outside the list.
    CTavString GetFolderName(int32_t a_nPosition) const;
    SavedGameFile GetFile(int32_t a_nPosition) const;

    CTavArrayList<CTavString> m_aFolderNames;
    CTavArrayList<SavedGameFile> m_aFiles;
    CTavArrayList<int32_t> m_aOrder;

private:
    int32_t IndexAt(int32_t a_nPosition) const;
};

namespace saved_games {

// Longest save name the save-name popup takes.
constexpr int32_t kMaxSaveNameLength = 26;

// "%06d - name" split: the slot before " - " and the name after it; without " - " the slot is -1
// and the name is the whole folder name.
void SplitFolderName(const CTavString& a_sFolder, int32_t& r_nSlot, CTavString& r_sName);
// The archive's file name up to its ".sav" (ignoring case); the whole name without one.
CTavString ModuleOfArchive(const CTavString& a_sFileName);
// "%02d:%02d %02d/%02d/%02d" of hour, minute, month, day and year (all of the year's digits).
CTavString FormatSaveTime(const SavedGameFile& a_file);
// The slot of a new save after a listing whose highest slot is given: one above it while that
// lies between 1 and 2147483646, otherwise 2 (0 and 1 are the quick and automatic saves).
int32_t NewSaveSlot(int32_t a_nHighestSlot);
// Whether the folder "SAVES:<name>" may be deleted: one plain folder name, not hidden.
bool IsDeletableSaveFolder(const CTavString& a_sFolder);
// Deletes the folder "SAVES:<name>" with its files; false when refused or when it failed.
bool DeleteSaveFolder(const CTavString& a_sFolder);
// Whether the folder "SAVES:<name>" still holds a save archive.
bool HoldsSaveArchive(const CTavString& a_sFolder);
// The name the save-name popup accepts from the typed text, empty when it accepts none: at most
// 26 characters; leading characters are dropped up to the first letter, digit, one of
// ! + = [ ] ( ) - _ or (in double-byte mode) lead byte, trailing blanks are dropped; a name with a
// character the server refuses in a folder name ("/", "\", ":", "*", "?", '"', "<", ">", "|" or a
// control character) is refused whole.
CTavString AcceptedSaveName(const CTavString& a_sTyped);

// The module name between "Chapter Two" and "Chapter Three" of the base campaign is game data;
// empty (the default) matches no module.
void SetInterludeModuleName(const CTavString& a_sName);
// The talk-table text of the chapter the module names (compared ignoring case), else the module
// name itself.
CTavString ChapterTitle(const CTavString& a_sModule);
// The chapter's STRREF, or -1 when the module is no chapter of the table.
int64_t ChapterStrRef(const CTavString& a_sModule);

// What the information box shows of a saved game's files.
struct SaveDescription {
    CTavString m_sArea;          // the text of "savenfo"
    CTavString m_sName;          // the character's full name
    CTavString m_asClasses[3];   // "<class> (<level>)" of the first three classes
    bool m_bCharacter = false;   // whether "Player" read as a character file
};
// Reads "savenfo" and "Player" of the folder "SAVES:<folder>"; missing or unreadable files leave
// their parts empty. Neither file is read beyond a size no real one reaches.
SaveDescription ReadSaveDescription(const CTavString& a_sFolder);
// The character part from the bytes of a "Player" file (a "BIC " GFF); false when they are none.
bool ReadCharacterSummary(const uint8_t* a_pBytes, size_t a_nSize, SaveDescription& r_description);

}  // namespace saved_games
