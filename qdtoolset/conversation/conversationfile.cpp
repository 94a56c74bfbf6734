/*
 * Saves, loads and backs up conversations as GFF files in the work folder. In memory, entries and
 * replies are two lists in which links stand among the real nodes; in the file, links exist just
 * as child references, so both directions translate indices. Saving builds the GFF in
 * WriteConversation and then writes it; loading first offers a newer backup and otherwise hands
 * the file to ReadConversation. Siblings are stored from the highest Position down to 0, so both
 * the writer and the reader walk them backwards. Loading and the search for free names go through
 * the resource manager, which is why saves and renames are followed by a refresh of the work
 * folder.
 */
#include "qdtoolset/conversationfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/path.h"
#include "platform/walltime.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace conversationfile_cpp {

// Used for writing, loading and looking up names alike. The file written under this type has to
// end in ".dlg", because the backup code finds it again by that ending.
constexpr uint16_t kConversationResType = 2029;
constexpr const char* kFileType = "DLG ";
// The bare alias is for looking up the native path, the form with the colon for the resource
// manager and the GFF writer. Both must name the same folder, or a file would be written in one
// place and checked or renamed in another.
constexpr const char* kWorkAlias = "WORKTEMP";
constexpr const char* kWorkDirectory = "WORKTEMP:";
// These are numbers of strings in the talk table, not texts. The string of the first is formatted
// with the conversation's name.
constexpr int32_t kAskOpenBackup = 58285;
constexpr int32_t kAskOpenBackupCaption = 58286;
constexpr int32_t kErrorCaption = 63838;

// The native path of the work folder with its trailing separator; empty without one.
std::string WorkFolder()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return {};
    }
    const CTavString& r_sFolder = g_pTavBase->m_pAliases->GetAliasPath(kWorkAlias);
    if (r_sFolder.IsEmpty()) {
        return {};
    }
    std::string l_sNative = qdv::path::ToNative(r_sFolder.CStr());
    if (l_sNative.empty() || l_sNative.back() != '/') {
        l_sNative += '/';
    }
    return l_sNative;
}

// An empty result means that there is no work folder. It must not be glued to a name, since
// "name.dlg" alone would point into the current directory.
std::string WorkFile(const CTavString& a_sName, const char* a_pExtension)
{
    const std::string l_sFolder = WorkFolder();
    return l_sFolder.empty() ? std::string() : l_sFolder + a_sName.CStr() + a_pExtension;
}

// The empty path of a missing work folder counts as a file that does not exist, so callers need no
// separate test.
bool FileExists(const std::string& a_sPath)
{
    return !a_sPath.empty() && ::access(a_sPath.c_str(), F_OK) == 0;
}

// No write bit at all counts too: the editor often runs with rights that would write anyway.
bool IsReadOnly(const std::string& a_sPath)
{
    // A file that cannot be examined is not reported as read-only. Mode 0444 has none of the write
    // bits and is read-only even where access() would grant writing; mode 0644 passes the first
    // test and is then decided by access().
    struct stat l_info {};
    if (::stat(a_sPath.c_str(), &l_info) != 0) {
        return false;
    }
    return (l_info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(a_sPath.c_str(), W_OK) != 0;
}

// Makes the resource manager look at the folder again. Without it, a file just written or renamed
// by path could stay unknown under its new name, or known under its old one.
void RefreshWorkFolder()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(kWorkDirectory);
    }
}

// The first "prefix%04d" from 1 up that names no conversation the resource manager knows.
CTavString FirstFreeName(const char* a_pPrefix)
{
    CTavString l_sName;
    for (int n = 1; n <= 9999; ++n) {
        l_sName.Format("%s%04d", a_pPrefix, n);
        // Without a resource manager the first name, such as "tempout0001", is taken unchecked.
        // With the prefixes used here the names have 10 or 11 characters, so they pass
        // IsPlainConversationName.
        if (g_pTavResMan == nullptr || g_pTavResMan->Exists(CResRef(l_sName), kConversationResType, nullptr) == 0) {
            return l_sName;
        }
    }
    // An empty name tells the caller that all 9999 numbers are taken.
    return CTavString();
}

// For each node, how many links stand at or before it: a file "Index" is the list index less that.
std::vector<int32_t> LinksUpTo(const TDialogueList& a_list)
{
    // For a list of node, link, node, node the counts are 0, 1, 1, 1. The node at list index 3
    // therefore has file index 3 - 1 = 2.
    std::vector<int32_t> l_counts(static_cast<size_t>(a_list.GetCount()));
    int32_t l_nLinks = 0;
    for (int32_t i = 0; i < a_list.GetCount(); ++i) {
        if (a_list.Get(i)->AsLink() != nullptr) {
            ++l_nLinks;
        }
        l_counts[static_cast<size_t>(i)] = l_nLinks;
    }
    return l_counts;
}

// The file "Index" of the node at a_nAt of the list: its own for a node, its target's for a link.
uint32_t FileIndex(const TDialogueList& a_list, const std::vector<int32_t>& a_links, int32_t a_nAt)
{
    // A link has no element of its own in the file, so the index of the node it points to is used.
    // In the list node, link, node, node, a link at 1 with TargetIndex 3 yields 3 - 1 = 2, the
    // same as the node at 3 itself.
    const LinkSyncStruct* l_pLink = a_list.Get(a_nAt)->AsLink();
    const int32_t l_nIndex = l_pLink != nullptr ? l_pLink->TargetIndex : a_nAt;
    // Guards the lookup in a_links against a target outside the list; such a link comes out as
    // index 0.
    if (l_nIndex < 0 || l_nIndex >= a_list.GetCount()) {
        return 0;
    }
    return static_cast<uint32_t>(l_nIndex - a_links[static_cast<size_t>(l_nIndex)]);
}

// Active is not written here, because it belongs to the place where a line is used: it goes into
// the parent's link struct or into the starting list.
void WriteLine(CResGFF& r_gff, const CResGFFStructRef& a_struct, const TDialogue& a_line, bool a_bEntry)
{
    // Replies carry no Speaker; ReadLine gives them an empty one to match.
    if (a_bEntry) {
        r_gff.WriteFieldCTavString(&a_struct, a_line.Speaker, "Speaker");
    }
    r_gff.WriteFieldDWORD(&a_struct, a_line.Animation, "Animation");
    r_gff.WriteFieldBYTE(&a_struct, a_line.AnimLoop != 0 ? 1 : 0, "AnimLoop");
    r_gff.WriteFieldCTavLocString(&a_struct, a_line.Text, "Text");
    r_gff.WriteFieldCResRef(&a_struct, a_line.Script, "Script");
    // A Delay of -1 is stored as 0xFFFFFFFF. ReadLine uses the same value as its default, so a
    // missing field and a stored -1 read alike.
    r_gff.WriteFieldDWORD(&a_struct, static_cast<uint32_t>(a_line.Delay), "Delay");
    r_gff.WriteFieldCTavString(&a_struct, a_line.Comment, "Comment");
    r_gff.WriteFieldCResRef(&a_struct, a_line.Sound, "Sound");
    r_gff.WriteFieldCTavString(&a_struct, a_line.Quest, "Quest");
    // QuestEntry has a meaning just together with a Quest. Without one the field is left out, and
    // ReadLine sets -1.
    if (!a_line.Quest.IsEmpty()) {
        r_gff.WriteFieldDWORD(&a_struct, static_cast<uint32_t>(a_line.QuestEntry), "QuestEntry");
    }
}

// One list of nodes that are no links, each with its children's link structs in display order.
// Every element of the list is made before any is filled: a list grows in place only while it is
// the last block of list indices, so filling between appends would move the whole list each time.
struct NodeList {
    struct Element {
        const SyncStruct* pNode;
        // Counts links too, unlike the element's place in the file list; it is what selects the
        // node's group of children in WriteNodes.
        int32_t nIndex;  // in its own list
        CResGFFStructRef gffStruct;
    };
    CResGFFListRef list;
    std::vector<Element> elements;
};

// Appends one empty struct per real node and remembers which node it is for; WriteNodes fills them
// later. The nodes must keep their list order, since FileIndex derives a node's element number
// from that order.
NodeList StartNodes(CResGFF& r_gff, const CResGFFStructRef& a_top, const TDataFile& a_data, bool a_bEntries)
{
    const TDialogueList& r_own = a_bEntries ? *a_data.Entries : *a_data.Replies;
    NodeList l_nodes;
    r_gff.AddList(&l_nodes.list, &a_top, a_bEntries ? "EntryList" : "ReplyList");
    uint32_t l_nElement = 0;
    for (int32_t i = 0; i < r_own.GetCount(); ++i) {
        const SyncStruct* l_pNode = r_own.Get(i);
        if (l_pNode->AsLink() != nullptr) {
            continue;
        }
        CResGFFStructRef l_struct;
        // The number advances for real nodes alone, so it equals the list index less the links
        // before it, which is what FileIndex computes.
        r_gff.AddListElement(&l_struct, &l_nodes.list, l_nElement++);
        l_nodes.elements.push_back({l_pNode, i, l_struct});
    }
    return l_nodes;
}

// The words of the lines written, counted while each line is at hand.
int32_t WriteNodes(CResGFF& r_gff, const NodeList& a_nodes, const TDataFile& a_data, bool a_bEntries)
{
    int32_t l_nWords = 0;
    const TDialogueList& r_own = a_bEntries ? *a_data.Entries : *a_data.Replies;
    // The two kinds alternate: the children of an entry are replies and those of a reply are
    // entries. Indices into one list must not be used on the other.
    const TDialogueList& r_children = a_bEntries ? *a_data.Replies : *a_data.Entries;
    const std::vector<int32_t> l_childLinks = LinksUpTo(r_children);
    // The list indices of the children of each node, sorted by Position; indices rather than nodes,
    // so that nothing needs looking up again while writing.
    const TChildGroups l_groups(r_children, r_own.GetCount());
    for (const NodeList::Element& r_element : a_nodes.elements) {
        const CResGFFStructRef& r_struct = r_element.gffStruct;
        WriteLine(r_gff, r_struct, *r_element.pNode->Dialogue, a_bEntries);
        l_nWords += CountDialogueWords(*r_element.pNode->Dialogue);
        CResGFFListRef l_links;
        r_gff.AddList(&l_links, &r_struct, a_bEntries ? "RepliesList" : "EntriesList");
        // Group 0 holds the nodes without a parent, so the children of the node at index p are in
        // group p + 1.
        const std::span<const int32_t> l_sorted = l_groups.Group(static_cast<size_t>(r_element.nIndex) + 1);
        uint32_t l_nLink = 0;
        // The highest Position is written first. Children with Positions 0, 1, 2 are stored as 2,
        // 1, 0, and the reader, counting down from the last element, gives them 0, 1, 2 again.
        for (auto l_it = l_sorted.rbegin(); l_it != l_sorted.rend(); ++l_it) {
            const SyncStruct& r_child = *r_children.Get(*l_it);
            const bool l_bLink = r_child.AsLink() != nullptr;
            CResGFFStructRef l_linkStruct;
            r_gff.AddListElement(&l_linkStruct, &l_links, l_nLink++);
            r_gff.WriteFieldDWORD(&l_linkStruct, FileIndex(r_children, l_childLinks, *l_it), "Index");
            // Taken from the child itself even if it is a link: each place where a line is used
            // keeps its own Active.
            r_gff.WriteFieldCResRef(&l_linkStruct, r_child.Dialogue->Active, "Active");
            r_gff.WriteFieldBYTE(&l_linkStruct, l_bLink ? 1 : 0, "IsChild");
            if (l_bLink) {
                // A link's own comment is stored beside its index, as the Comment field of the
                // target's struct holds the target's comment.
                r_gff.WriteFieldCTavString(&l_linkStruct, r_child.Dialogue->Comment, "LinkComment");
            }
        }
    }
    return l_nWords;
}

// Like the helpers below, drops the found flag: a missing field is no error and simply gives the
// default, so files lacking some fields still load.
CTavString ReadString(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel)
{
    int32_t l_bFound = 0;
    return r_gff.ReadFieldCTavString(&r_struct, a_pLabel, &l_bFound);
}

CResRef ReadResRef(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel)
{
    int32_t l_bFound = 0;
    return r_gff.ReadFieldCResRef(&r_struct, a_pLabel, &l_bFound);
}

uint32_t ReadDword(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel, uint32_t a_nDefault)
{
    int32_t l_bFound = 0;
    return r_gff.ReadFieldDWORD(&r_struct, a_pLabel, &l_bFound, a_nDefault);
}

uint8_t ReadByte(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel, uint8_t a_nDefault)
{
    int32_t l_bFound = 0;
    return r_gff.ReadFieldBYTE(&r_struct, a_pLabel, &l_bFound, a_nDefault);
}

CTavLocString ReadText(CResGFF& r_gff, CResGFFStructRef& r_struct)
{
    // One empty default for every line, rather than one made and freed per line.
    static const CTavLocString s_none;
    int32_t l_bFound = 0;
    return r_gff.ReadFieldCTavLocString(&r_struct, "Text", &l_bFound, s_none);
}

// Makes a node that has no parent and no Position yet. Active stays empty until the node is placed
// or named in the starting list, for it is not stored with the line.
std::unique_ptr<SyncStruct> ReadLine(CResGFF& r_gff, CResGFFStructRef& r_struct, bool a_bEntry)
{
    // Every field made in its place: a localized string is copied, never moved.
    std::unique_ptr<TDialogue> l_pLine(new TDialogue{
        .Text = ReadText(r_gff, r_struct),
        .Active = CResRef(),
        .Script = ReadResRef(r_gff, r_struct, "Script"),
        .Sound = ReadResRef(r_gff, r_struct, "Sound"),
        .Delay = static_cast<int32_t>(ReadDword(r_gff, r_struct, "Delay", 0xFFFFFFFFu)),
        .Animation = ReadDword(r_gff, r_struct, "Animation", 0),
        .AnimLoop = static_cast<uint8_t>(ReadByte(r_gff, r_struct, "AnimLoop", 1) != 0 ? 1 : 0),
        .Comment = ReadString(r_gff, r_struct, "Comment"),
        .Speaker = a_bEntry ? ReadString(r_gff, r_struct, "Speaker") : CTavString(),
        .Quest = ReadString(r_gff, r_struct, "Quest"),
        .QuestEntry = -1,
    });
    // Has to follow the construction, since it depends on the Quest just read. A Quest whose
    // QuestEntry is missing gets 0, while a line without a Quest keeps -1.
    if (!l_pLine->Quest.IsEmpty()) {
        l_pLine->QuestEntry = static_cast<int32_t>(ReadDword(r_gff, r_struct, "QuestEntry", 0));
    }
    return std::make_unique<SyncStruct>(std::move(l_pLine), -1, -1, a_bEntry ? uint8_t{0} : uint8_t{1});
}

// A reply placed under an entry, kept until every reply has been read.
struct PlrResponse {
    // An index as the file counts it, still to be mapped through the table of replies; nParent is
    // already an index into the list of entries.
    uint32_t nIndex = 0;
    int32_t nParent = -1;
    int32_t nPlace = 0;
    CResRef cActive;
    bool bIsLink = true;
    CTavString sLinkComment;
};

}  // namespace conversationfile_cpp

// Names become parts of paths and resource names, so just ASCII letters, digits and underscores
// are let through, 1 to 16 of them. "my_talk01" passes; "a.b", "a/b" and the empty name do not.
// The explicit ranges do not depend on the locale.
bool IsPlainConversationName(const CTavString& a_sName)
{
    if (a_sName.GetLength() < 1 || a_sName.GetLength() > 16) {
        return false;
    }
    for (int i = 0; i < a_sName.GetLength(); ++i) {
        const char l_c = a_sName[i];
        const bool l_bPlain =
            (l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') || l_c == '_';
        if (!l_bPlain) {
            return false;
        }
    }
    return true;
}

// Returns true just when the file was written; of the failures, the read-only case is the one that
// shows a message here.
bool TDialogueFile::SaveConversationFile(const TDataFile* a_pData, const CTavString& a_sName)
{
    if (a_pData == nullptr || !IsPlainConversationName(a_sName)) {
        return false;
    }
    const std::string l_sPath = conversationfile_cpp::WorkFile(a_sName, ".dlg");
    if (l_sPath.empty()) {
        return false;
    }
    // A file the author made read-only stays as it is: the save fails and says so.
    if (conversationfile_cpp::FileExists(l_sPath) && conversationfile_cpp::IsReadOnly(l_sPath)) {
        AppMessageBoxHidingPreview(QString::fromLatin1("The conversation file \"%1\" is read-only and was not saved.")
                                       .arg(QString::fromLocal8Bit(l_sPath.c_str())),
                                   QString::fromLocal8Bit(GetTlkString(conversationfile_cpp::kErrorCaption).CStr()),
                                   qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
        return false;
    }
    CResGFF l_gff;
    if (!WriteConversation(*a_pData, l_gff)) {
        return false;
    }
    // The name goes out with the alias and without an ending, while the checks above used the
    // native path. Both lead to the same file as long as the alias does.
    const bool l_bWritten = l_gff.WriteGFFFile(CTavString(conversationfile_cpp::kWorkDirectory) + a_sName,
                                               conversationfile_cpp::kConversationResType) != 0;
    conversationfile_cpp::RefreshWorkFolder();
    return l_bWritten;
}

// Returns 0 on failure, 1 if a backup was read instead, and otherwise the result of
// ReadConversation, which is 2 on success.
int TDialogueFile::LoadConversationFile(TDataFile* a_pData, const CTavString& a_sName)
{
    if (a_pData == nullptr || !IsPlainConversationName(a_sName)) {
        return 0;
    }
    // Must come before the normal read, as it may fill a_pData from the backup. It calls this
    // method again with a temporary name; that name has no backup, so the inner call goes straight
    // on to the file.
    if (RestoreConversationBackup(a_pData, a_sName)) {
        return 1;
    }
    CResGFF l_gff(conversationfile_cpp::kConversationResType, conversationfile_cpp::kFileType, CResRef(a_sName));
    if (l_gff.m_bLoaded == 0) {
        return 0;
    }
    return ReadConversation(l_gff, a_pData);
}

// Reads in the order entries, replies, postponed replies, starting list, then renumbers. The order
// matters: a link copies its target's line, so the target must have been read. A result of 0 can
// come after nodes were added, so it does not mean that a_pData is unchanged.
int TDialogueFile::ReadConversation(CResGFF& r_gff, TDataFile* a_pData)
{
    if (a_pData == nullptr) {
        return 0;
    }
    CResGFFStructRef l_top;
    r_gff.GetTopLevelStruct(&l_top);
    a_pData->DelayEntry = static_cast<int32_t>(conversationfile_cpp::ReadDword(r_gff, l_top, "DelayEntry", 0));
    a_pData->DelayReply = static_cast<int32_t>(conversationfile_cpp::ReadDword(r_gff, l_top, "DelayReply", 0));
    a_pData->EndConversation = conversationfile_cpp::ReadResRef(r_gff, l_top, "EndConversation");
    a_pData->EndConverAbort = conversationfile_cpp::ReadResRef(r_gff, l_top, "EndConverAbort");
    a_pData->PreventZoomIn = conversationfile_cpp::ReadByte(r_gff, l_top, "PreventZoomIn", 0) != 0 ? 1 : 0;

    CResGFFListRef l_entryList;
    CResGFFListRef l_replyList;
    const bool l_bEntries = r_gff.GetList(&l_entryList, &l_top, "EntryList") != 0;
    const bool l_bReplies = r_gff.GetList(&l_replyList, &l_top, "ReplyList") != 0;
    // A missing list counts as empty, which also makes every index into it fail the range checks
    // below.
    const uint32_t l_nEntries = l_bEntries ? r_gff.GetListCount(&l_entryList) : 0;
    const uint32_t l_nReplies = l_bReplies ? r_gff.GetListCount(&l_replyList) : 0;
    // File index -> list index; an element that could not be fetched maps to no node, so that the
    // indices of the elements after it still name the right nodes.
    std::vector<int32_t> l_entryAt(l_nEntries, -1);
    std::vector<int32_t> l_replyAt(l_nReplies, -1);
    TDialogueList& r_entries = *a_pData->Entries;
    TDialogueList& r_replies = *a_pData->Replies;

    // The lists are filled directly and every child gets its parent and place as read; the sibling
    // groups are numbered 0 .. n-1 once at the end, so that reading stays linear in the nodes.
    auto l_readLines = [&](CResGFFListRef& r_list, uint32_t a_nCount, bool a_bEntry, std::vector<int32_t>& r_at,
                           const auto& a_children) {
        TDialogueList& r_own = a_bEntry ? r_entries : r_replies;
        for (uint32_t i = 0; i < a_nCount; ++i) {
            CResGFFStructRef l_struct;
            if (r_gff.GetListElement(&l_struct, &r_list, i) == 0) {
                continue;
            }
            std::unique_ptr<SyncStruct> l_pNode = conversationfile_cpp::ReadLine(r_gff, l_struct, a_bEntry);
            if (!l_pNode) {
                continue;
            }
            l_pNode->ParentIndex = -1;
            l_pNode->Position = -1;
            // The count before adding is the index the new node gets. Links to this kind of node
            // are added later, once its whole list has been read, so they do not shift these
            // indices.
            const int32_t l_nIndex = r_own.GetCount();
            r_own.Add(std::move(l_pNode));
            // If the second of three elements cannot be fetched, an empty list ends up with two
            // nodes and the table holds 0, -1, 1. A file index of 2 then still finds the third
            // element.
            r_at[i] = l_nIndex;
            CResGFFListRef l_links;
            if (r_gff.GetList(&l_links, &l_struct, a_bEntry ? "RepliesList" : "EntriesList") != 0) {
                a_children(l_links, l_nIndex);
            }
        }
    };
    // A child of a parent at its place: a node placed there, or a new link to it.
    auto l_place = [](TDialogueList& r_list, int32_t a_nChild, int32_t a_nParent, int32_t a_nPlace, bool a_bLink,
                      const CResRef& a_cActive, const CTavString& a_sComment) {
        SyncStruct* l_pChild = r_list.Get(a_nChild);
        if (a_bLink) {
            auto l_pLink = std::make_unique<LinkSyncStruct>();
            // The copy brings the target's comment along, so the link's own comment has to be set
            // after it.
            l_pLink->Dialogue->Assign(*l_pChild->Dialogue);
            l_pLink->IsReply = l_pChild->IsReply;
            l_pLink->TargetIndex = a_nChild;
            l_pLink->Dialogue->Comment = a_sComment;
            // The pointer is taken before the move, which leaves l_pLink empty; the fields below
            // are then set on the link now owned by the list.
            l_pChild = l_pLink.get();
            r_list.Add(std::move(l_pLink));
        }
        // A node that is placed more than once without being a link keeps the last placement.
        l_pChild->ParentIndex = a_nParent;
        l_pChild->Position = a_nPlace;
        l_pChild->Dialogue->Active = a_cActive;
    };

    // Entries are read first, when the replies they refer to do not exist yet. Their references
    // wait here until the replies have been read.
    std::vector<conversationfile_cpp::PlrResponse> l_pending;
    l_readLines(l_entryList, l_nEntries, true, l_entryAt, [&](CResGFFListRef& r_links, int32_t a_nParent) {
        int32_t l_nPlace = 0;
        // Counts down, so the last element gets place 0. The test comes before the decrement,
        // which lets the unsigned counter end properly at 0 and copes with an empty list.
        for (uint32_t n = r_gff.GetListCount(&r_links); n-- > 0;) {
            CResGFFStructRef l_link;
            if (r_gff.GetListElement(&l_link, &r_links, n) == 0) {
                continue;
            }
            conversationfile_cpp::PlrResponse l_record;
            l_record.nIndex = conversationfile_cpp::ReadDword(r_gff, l_link, "Index", 0);
            // Just the range can be checked now; whether that reply could be fetched is known
            // after the replies are read and is tested when the record is used.
            if (l_record.nIndex >= l_nReplies) {
                continue;
            }
            l_record.nParent = a_nParent;
            l_record.nPlace = l_nPlace++;
            l_record.cActive = conversationfile_cpp::ReadResRef(r_gff, l_link, "Active");
            // A reference without IsChild counts as a link. Otherwise it would move the node
            // itself under this parent.
            l_record.bIsLink = conversationfile_cpp::ReadByte(r_gff, l_link, "IsChild", 1) == 1;
            if (l_record.bIsLink) {
                l_record.sLinkComment = conversationfile_cpp::ReadString(r_gff, l_link, "LinkComment");
            }
            l_pending.push_back(l_record);
        }
    });
    // Files written by WriteConversation have this list even when there are no replies. Without it
    // the reading ends here, before anything is placed or numbered.
    if (!l_bReplies) {
        return 0;
    }
    l_readLines(l_replyList, l_nReplies, false, l_replyAt, [&](CResGFFListRef& r_links, int32_t a_nParent) {
        int32_t l_nPlace = 0;
        for (uint32_t n = r_gff.GetListCount(&r_links); n-- > 0;) {
            CResGFFStructRef l_link;
            if (r_gff.GetListElement(&l_link, &r_links, n) == 0) {
                continue;
            }
            const uint32_t l_nIndex = conversationfile_cpp::ReadDword(r_gff, l_link, "Index", 0);
            // The range test must stand first, as it protects the lookup in the table.
            if (l_nIndex >= l_nEntries || l_entryAt[l_nIndex] < 0) {
                continue;
            }
            const bool l_bLink = conversationfile_cpp::ReadByte(r_gff, l_link, "IsChild", 1) == 1;
            const CTavString l_sComment =
                l_bLink ? conversationfile_cpp::ReadString(r_gff, l_link, "LinkComment") : CTavString();
            // The entries are complete by now, so they can be placed at once. New links go to the
            // end of their list, which keeps the indices in l_entryAt valid.
            l_place(r_entries, l_entryAt[l_nIndex], a_nParent, l_nPlace++, l_bLink,
                    conversationfile_cpp::ReadResRef(r_gff, l_link, "Active"), l_sComment);
        }
    });
    for (const conversationfile_cpp::PlrResponse& r_record : l_pending) {
        if (l_replyAt[r_record.nIndex] >= 0) {
            l_place(r_replies, l_replyAt[r_record.nIndex], r_record.nParent, r_record.nPlace, r_record.bIsLink,
                    r_record.cActive, r_record.sLinkComment);
        }
    }

    int l_nResult = 0;
    CResGFFListRef l_startList;
    if (r_gff.GetList(&l_startList, &l_top, "StartingList") != 0) {
        int32_t l_nNumber = 0;
        for (uint32_t n = r_gff.GetListCount(&l_startList); n-- > 0;) {
            // The number is taken before the element is checked, so a skipped one leaves a gap,
            // such as 0, 2. The renumbering at the end closes it.
            const int32_t l_nPlace = l_nNumber++;
            CResGFFStructRef l_struct;
            if (r_gff.GetListElement(&l_struct, &l_startList, n) == 0) {
                continue;
            }
            const uint32_t l_nIndex = conversationfile_cpp::ReadDword(r_gff, l_struct, "Index", 0);
            SyncStruct* l_pStart = l_nIndex < l_nEntries ? r_entries.Get(l_entryAt[l_nIndex]) : nullptr;
            if (l_pStart == nullptr) {
                continue;
            }
            l_pStart->Dialogue->Active = conversationfile_cpp::ReadResRef(r_gff, l_struct, "Active");
            // An entry that already stands under a reply keeps its place among its siblings there;
            // a number from the starting list would mix two different orders.
            if (l_pStart->ParentIndex == -1) {
                l_pStart->Position = l_nPlace;
            }
        }
        l_nResult = 2;
    }
    // Each sibling group numbered 0 .. n-1 in the order read: nodes placed nowhere come first (shown
    // last), the first read of them highest; then the placed ones by their place.
    for (TDialogueList* l_pList : {&r_entries, &r_replies}) {
        // The parents of entries are replies and the other way round, so the number of groups
        // comes from the other list.
        const int32_t l_nParents = (l_pList == &r_entries ? r_replies : r_entries).GetCount();
        // Every parent was set from a node read (or is -1), so each node stands in a group.
        TChildGroups l_groups(*l_pList, l_nParents, false);
        // Unplaced nodes have Position -1 and can occur just among those without a parent. With
        // unplaced nodes at indices 4 and 7, and those at 2 and 5 placed at 0 and 1, the order is
        // 7, 4, 2, 5, which become Positions 0 to 3.
        const auto l_before = [l_pList](int32_t a_nA, int32_t a_nB) {
            const int32_t l_nA = l_pList->Get(a_nA)->Position;
            const int32_t l_nB = l_pList->Get(a_nB)->Position;
            if ((l_nA < 0) != (l_nB < 0)) {
                return l_nA < 0;
            }
            if (l_nA < 0) {
                return a_nA > a_nB;  // unplaced: the one read later first
            }
            // The list index settles equal places, since std::sort does not keep the order of
            // equal elements.
            return l_nA != l_nB ? l_nA < l_nB : a_nA < a_nB;
        };
        for (size_t l_nGroup = 0; l_nGroup < l_groups.GroupCount(); ++l_nGroup) {
            const std::span<int32_t> l_group = l_groups.Group(l_nGroup);
            std::sort(l_group.begin(), l_group.end(), l_before);
            // Positions are rewritten after the sort, never during it, because the comparison
            // reads them.
            int32_t l_nPosition = 0;
            for (const int32_t l_nIndex : l_group) {
                l_pList->Get(l_nIndex)->Position = l_nPosition++;
            }
        }
    }
    return l_nResult;
}

// Builds the whole conversation in r_gff and leaves writing the file to the caller. False means
// that the GFF could not be created.
bool TDialogueFile::WriteConversation(const TDataFile& a_data, CResGFF& r_gff)
{
    CResGFFStructRef l_top;
    if (r_gff.CreateGFFFile(&l_top, CTavString(conversationfile_cpp::kFileType), CTavString("V3.2")) == 0) {
        return false;
    }
    r_gff.WriteFieldDWORD(&l_top, static_cast<uint32_t>(a_data.DelayEntry), "DelayEntry");
    r_gff.WriteFieldDWORD(&l_top, static_cast<uint32_t>(a_data.DelayReply), "DelayReply");
    // The count is known once the lines are written; its field keeps its place and gets it then.
    r_gff.WriteFieldDWORD(&l_top, 0, "NumWords");
    r_gff.WriteFieldCResRef(&l_top, a_data.EndConversation, "EndConversation");
    r_gff.WriteFieldCResRef(&l_top, a_data.EndConverAbort, "EndConverAbort");
    r_gff.WriteFieldBYTE(&l_top, a_data.PreventZoomIn != 0 ? 1 : 0, "PreventZoomIn");
    const conversationfile_cpp::NodeList l_entries = conversationfile_cpp::StartNodes(r_gff, l_top, a_data, true);
    // Both lists get their elements before either is filled, because filling adds further lists
    // for the children.
    const conversationfile_cpp::NodeList l_replies = conversationfile_cpp::StartNodes(r_gff, l_top, a_data, false);
    int32_t l_nWords = conversationfile_cpp::WriteNodes(r_gff, l_entries, a_data, true);
    l_nWords += conversationfile_cpp::WriteNodes(r_gff, l_replies, a_data, false);
    // The field exists already, so replacing is switched on for this one write. The caller's
    // setting is put back afterwards.
    const int32_t l_bReplace = r_gff.m_bReplaceExisting;
    r_gff.m_bReplaceExisting = 1;
    r_gff.WriteFieldDWORD(&l_top, static_cast<uint32_t>(l_nWords), "NumWords");
    r_gff.m_bReplaceExisting = l_bReplace;

    // Only entries start a conversation: a top-level reply has no place in the starting list.
    const std::vector<int32_t> l_entryLinks = conversationfile_cpp::LinksUpTo(*a_data.Entries);
    // Asks for no parent groups, as group 0, the entries without a parent, is enough here.
    const TChildGroups l_topLevel(*a_data.Entries, 0);
    const std::span<const int32_t> l_starting = l_topLevel.Group(0);
    CResGFFListRef l_startList;
    r_gff.AddList(&l_startList, &l_top, "StartingList");
    uint32_t l_nElement = 0;
    // Backwards, as for the children, so that ReadConversation gets the same Positions from its
    // own countdown.
    for (auto l_it = l_starting.rbegin(); l_it != l_starting.rend(); ++l_it) {
        CResGFFStructRef l_struct;
        r_gff.AddListElement(&l_struct, &l_startList, l_nElement++);
        r_gff.WriteFieldDWORD(&l_struct, conversationfile_cpp::FileIndex(*a_data.Entries, l_entryLinks, *l_it), "Index");
        r_gff.WriteFieldCResRef(&l_struct, a_data.Entries->Get(*l_it)->Dialogue->Active, "Active");
    }
    return true;
}

bool TDialogueFile::SaveConversationBackup(const TDataFile* a_pData, const CTavString& a_sName)
{
    if (a_pData == nullptr || !IsPlainConversationName(a_sName)) {
        return false;
    }
    // Saving writes to a ".dlg" file, so under the conversation's own name it would overwrite the
    // real one. A free name keeps that file untouched until the result is renamed to ".bak".
    const CTavString l_sTemp = conversationfile_cpp::FirstFreeName("tempout");
    if (l_sTemp.IsEmpty() || !SaveConversationFile(a_pData, l_sTemp)) {
        return false;
    }
    // One rename puts the backup in place: an old backup is never gone before the new one is there.
    const bool l_bMoved = std::rename(conversationfile_cpp::WorkFile(l_sTemp, ".dlg").c_str(),
                                      conversationfile_cpp::WorkFile(a_sName, ".bak").c_str()) == 0;
    // The save made the temporary name known to the resource manager; after the rename it must be
    // dropped there, or FirstFreeName would pass over it.
    conversationfile_cpp::RefreshWorkFolder();
    return l_bMoved;
}

// True means that a_pData was filled from the backup. On false, including when the user answers
// no, LoadConversationFile goes on to the normal file.
bool TDialogueFile::RestoreConversationBackup(TDataFile* a_pData, const CTavString& a_sName)
{
    if (a_pData == nullptr || !IsPlainConversationName(a_sName)) {
        return false;
    }
    const std::string l_sBackup = conversationfile_cpp::WorkFile(a_sName, ".bak");
    const std::string l_sFile = conversationfile_cpp::WorkFile(a_sName, ".dlg");
    int64_t l_nBackupTime = 0;
    int64_t l_nFileTime = 0;
    // The backup is offered just when both files exist and it is strictly newer; with equal times
    // the conversation file wins.
    if (!conversationfile_cpp::FileExists(l_sBackup) || !conversationfile_cpp::FileExists(l_sFile) ||
        !qdv::walltime::FileWriteTime(l_sBackup, l_nBackupTime) ||
        !qdv::walltime::FileWriteTime(l_sFile, l_nFileTime) || l_nBackupTime <= l_nFileTime) {
        return false;
    }
    const CTavString l_sQuestion = FormatTlkString(conversationfile_cpp::kAskOpenBackup, a_sName);
    if (AppMessageBoxHidingPreview(
            QString::fromLocal8Bit(l_sQuestion.CStr()),
            QString::fromLocal8Bit(GetTlkString(conversationfile_cpp::kAskOpenBackupCaption).CStr()),
            qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo) != qdv::forms::Answer::kYes) {
        return false;
    }
    // The loader finds conversations by name and type, so the backup has to stand under a ".dlg"
    // name while it is read.
    const CTavString l_sTemp = conversationfile_cpp::FirstFreeName("tempin");
    if (l_sTemp.IsEmpty()) {
        return false;
    }
    // The temporary name must not find a backup of its own while it is read.
    std::remove(conversationfile_cpp::WorkFile(l_sTemp, ".bak").c_str());
    const std::string l_sTempFile = conversationfile_cpp::WorkFile(l_sTemp, ".dlg");
    if (std::rename(l_sBackup.c_str(), l_sTempFile.c_str()) != 0) {
        return false;
    }
    // Needed before loading, which looks the temporary name up through the resource manager.
    conversationfile_cpp::RefreshWorkFolder();
    const bool l_bRead = LoadConversationFile(a_pData, l_sTemp) != 0;
    // Done whether or not the reading worked, so the backup is kept. A rename does not change the
    // time of last writing, so a backup newer than the file is offered again at the next load.
    std::rename(l_sTempFile.c_str(), l_sBackup.c_str());
    conversationfile_cpp::RefreshWorkFolder();
    return l_bRead;
}

// Removes just the ".bak" file. After that RestoreConversationBackup has nothing to offer, and
// loading goes straight to the conversation file.
void TDialogueFile::DeleteConversationBackup(const CTavString& a_sName)
{
    if (!IsPlainConversationName(a_sName)) {
        return;
    }
    const std::string l_sBackup = conversationfile_cpp::WorkFile(a_sName, ".bak");
    if (conversationfile_cpp::FileExists(l_sBackup)) {
        std::remove(l_sBackup.c_str());
    }
}
