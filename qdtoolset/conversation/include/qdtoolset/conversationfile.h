// The conversation file (GFF file type "DLG ", resource type 2029, "N.dlg" in the module's work
// folder, alias "WORKTEMP"), the one format the editor writes and the game reads:
//
//   top    "DelayEntry" DWORD, "DelayReply" DWORD, "NumWords" DWORD, "EndConversation" ResRef,
//          "EndConverAbort" ResRef, "PreventZoomIn" BYTE, "EntryList", "ReplyList", "StartingList"
//   entry  "Speaker", "Animation" DWORD, "AnimLoop" BYTE, "Text" LocString, "Script" ResRef,
//          "Delay" DWORD (-1 = 4294967295), "Comment", "Sound" ResRef, "Quest",
//          "QuestEntry" DWORD (only with a quest), "RepliesList"
//   reply  the same without "Speaker", with "EntriesList" in place of "RepliesList"
//   link   "Index" DWORD, "Active" ResRef, "IsChild" BYTE (1 = a further use of a node placed
//          elsewhere), "LinkComment" (only with "IsChild" 1)
//   start  "Index" DWORD, "Active" ResRef
//
// "EntryList" and "ReplyList" hold the nodes that are no links, so an "Index" is a node's list
// index less the links before it. Child and starting lists are written in display order (highest
// Position first); reading them from the last element gives the places 0, 1, 2 ... back. A node's
// condition lives in the struct that places it.
//
// Names are plain resource names (letters, digits, "_", at most 16), checked before any file is
// touched, so that no name reaches outside the work folder. Backups: "N.bak", written under the
// first free "tempout%04d" and renamed into place; read back under the first free "tempin%04d".
#pragma once

#include "tavbase/tavstring.h"

class CResGFF;
class TDataFile;

class TDialogueFile {
public:
    // False for null data, a bad name, a read-only file (reported) or a failed write.
    bool SaveConversationFile(const TDataFile* a_pData, const CTavString& a_sName);
    // 0 not read, 1 the newer backup was read instead (the caller marks the conversation
    // modified), 2 the file was read. Reads into an empty TDataFile; on 0 the caller discards it.
    int LoadConversationFile(TDataFile* a_pData, const CTavString& a_sName);
    bool SaveConversationBackup(const TDataFile* a_pData, const CTavString& a_sName);
    // Only a backup strictly newer than the file, and only when the author says Yes.
    bool RestoreConversationBackup(TDataFile* a_pData, const CTavString& a_sName);
    void DeleteConversationBackup(const CTavString& a_sName);

    // The file's fields into an empty TDataFile, from a GFF already parsed: 0 or 2 as above.
    int ReadConversation(CResGFF& r_gff, TDataFile* a_pData);
    // The conversation as a new GFF in r_gff; false when it cannot be started.
    bool WriteConversation(const TDataFile& a_data, CResGFF& r_gff);
};

// Letters, digits and "_", 1 to 16 characters.
bool IsPlainConversationName(const CTavString& a_sName);
