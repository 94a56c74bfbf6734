// What the module's tools read of a conversation (".dlg", GFF "DLG ", version "V3.2"): the two end
// scripts, the NPC entries ("EntryList") and the player replies ("ReplyList"), each node with its
// "Script" and "Sound". A node's condition ("Active") is not stored in the node but in the link
// struct that places it: "StartingList" for the top entries, "RepliesList" of an entry and
// "EntriesList" of a reply. A link struct with "IsChild" 1 is a link node of its own (its "Active"
// belongs to it, it has no script or sound); "IsChild" 0 gives the target node its condition.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

inline constexpr int32_t kConversationResType = 2029;

class TDialogue {
public:
    CResRef Script;
    CResRef Active;
    CResRef Sound;
    bool IsLink = false;
};

using TDialogueList = std::vector<std::unique_ptr<TDialogue>>;

class TDataFile {
public:
    void Clear();
    int32_t GetEntryCount() const { return static_cast<int32_t>(Entries.size()); }
    int32_t GetReplyCount() const { return static_cast<int32_t>(Replies.size()); }
    // Null outside the list.
    TDialogue* GetEntry(int32_t a_nIndex) const;
    TDialogue* GetReply(int32_t a_nIndex) const;

    CResRef EndConversation;
    CResRef EndConverAbort;
    // Nodes first (in file order), then the link nodes.
    TDialogueList Entries;
    TDialogueList Replies;
};

// Reads the conversation through the resource manager into the (emptied) data: 2 when it read, 0
// when it could not be found or is no conversation.
int LoadConversationFile(TDataFile& r_data, const CTavString& a_sName);
