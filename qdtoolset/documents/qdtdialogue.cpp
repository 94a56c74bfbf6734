/*
 * Loads a conversation resource into two flat lists of dialogue nodes, entries and replies. The
 * nodes of both lists are read first; then the links of the starting list and of the nodes
 * themselves are walked. A link either hands its condition script to the node it points at or
 * becomes a node of its own, marked as a link. Those extra nodes wait in side lists and are
 * appended last, so an index from the file means the same node throughout.
 */
#include "qdtoolset/qdtdialogue.h"

#include "tavbase/resgff.h"

namespace qdtdialogue_cpp {

// The node structs of one list; a missing list holds none.
void ReadNodes(CResGFF& r_gff, const CResGFFStructRef& a_top, const char* a_pList, TDialogueList& r_nodes)
{
    CResGFFListRef l_list;
    if (!r_gff.GetList(&l_list, &a_top, a_pList)) {
        return;
    }
    const uint32_t l_nCount = r_gff.GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_node;
        if (!r_gff.GetListElement(&l_node, &l_list, i)) {
            // Stopping here keeps a node's position equal to its index in the file, which the
            // links rely on; skipping one element would shift all later nodes.
            break;
        }
        int32_t l_bFound = 0;
        auto l_pNode = std::make_unique<TDialogue>();
        l_pNode->Script = r_gff.ReadFieldCResRef(&l_node, "Script", &l_bFound);
        l_pNode->Sound = r_gff.ReadFieldCResRef(&l_node, "Sound", &l_bFound);
        r_nodes.push_back(std::move(l_pNode));
    }
}

// The link structs of one list: each gives its target's condition or is a link node of its own.
// An index outside the target list gives nothing.
void ReadLinks(CResGFF& r_gff, const CResGFFStructRef& a_struct, const char* a_pList, bool a_bStarting,
               size_t a_nTargets, TDialogueList& r_targets, TDialogueList& r_links)
{
    CResGFFListRef l_list;
    if (!r_gff.GetList(&l_list, &a_struct, a_pList)) {
        return;
    }
    const uint32_t l_nCount = r_gff.GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_link;
        if (!r_gff.GetListElement(&l_link, &l_list, i)) {
            break;
        }
        int32_t l_bFound = 0;
        const uint32_t l_nIndex = r_gff.ReadFieldDWORD(&l_link, "Index", &l_bFound, 0);
        const CResRef l_cActive = r_gff.ReadFieldCResRef(&l_link, "Active", &l_bFound);
        // IsChild is not read for the starting list, so a start never becomes a link node.
        const bool l_bLink = !a_bStarting && r_gff.ReadFieldBYTE(&l_link, "IsChild", &l_bFound, 1) != 0;
        if (l_bLink) {
            auto l_pLink = std::make_unique<TDialogue>();
            l_pLink->Active = l_cActive;
            l_pLink->IsLink = true;
            r_links.push_back(std::move(l_pLink));
        } else if (l_nIndex < a_nTargets) {
            // When several links point at one node, the last one read sets its condition.
            r_targets[l_nIndex]->Active = l_cActive;
        }
    }
}

}  // namespace qdtdialogue_cpp

void TDataFile::Clear()
{
    EndConversation = CResRef();
    EndConverAbort = CResRef();
    Entries.clear();
    Replies.clear();
}

TDialogue* TDataFile::GetEntry(int32_t a_nIndex) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index. The list keeps
    // ownership, so the pointer dies with Clear or the next load.
    return a_nIndex >= 0 && a_nIndex < GetEntryCount() ? Entries[static_cast<size_t>(a_nIndex)].get() : nullptr;
}

TDialogue* TDataFile::GetReply(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetReplyCount() ? Replies[static_cast<size_t>(a_nIndex)].get() : nullptr;
}

// Gives 2 on success and 0 for an empty name or a resource that does not load. Old content is
// cleared first, so a failed load leaves an empty conversation.
int LoadConversationFile(TDataFile& r_data, const CTavString& a_sName)
{
    using namespace qdtdialogue_cpp;
    r_data.Clear();
    if (a_sName.IsEmpty()) {
        return 0;
    }
    CResGFF l_gff(kConversationResType, "DLG ", CResRef(a_sName));
    CResGFFStructRef l_top;
    if (!l_gff.m_bLoaded || !l_gff.GetTopLevelStruct(&l_top)) {
        return 0;
    }
    int32_t l_bFound = 0;
    r_data.EndConversation = l_gff.ReadFieldCResRef(&l_top, "EndConversation", &l_bFound);
    r_data.EndConverAbort = l_gff.ReadFieldCResRef(&l_top, "EndConverAbort", &l_bFound);
    ReadNodes(l_gff, l_top, "EntryList", r_data.Entries);
    ReadNodes(l_gff, l_top, "ReplyList", r_data.Replies);
    // Taken before link nodes are appended: only nodes from the file can be link targets.
    const size_t l_nEntries = r_data.Entries.size();
    const size_t l_nReplies = r_data.Replies.size();
    TDialogueList l_entryLinks;
    TDialogueList l_replyLinks;
    ReadLinks(l_gff, l_top, "StartingList", true, l_nEntries, r_data.Entries, l_entryLinks);
    // A second pass over the same lists, because an entry's links point at replies and the other
    // way round; both node lists must be complete by now.
    for (const char* l_pList : {"EntryList", "ReplyList"}) {
        const bool l_bEntries = l_pList[0] == 'E';
        CResGFFListRef l_list;
        if (!l_gff.GetList(&l_list, &l_top, l_pList)) {
            continue;
        }
        const uint32_t l_nCount = l_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_node;
            if (!l_gff.GetListElement(&l_node, &l_list, i)) {
                break;
            }
            // An entry's children are replies, a reply's children entries.
            if (l_bEntries) {
                ReadLinks(l_gff, l_node, "RepliesList", false, l_nReplies, r_data.Replies, l_replyLinks);
            } else {
                ReadLinks(l_gff, l_node, "EntriesList", false, l_nEntries, r_data.Entries, l_entryLinks);
            }
        }
    }
    // With three entries and two link nodes, the file's entries stay at 0 to 2 and the link nodes
    // take 3 and 4.
    for (auto& r_pLink : l_entryLinks) {
        r_data.Entries.push_back(std::move(r_pLink));
    }
    for (auto& r_pLink : l_replyLinks) {
        r_data.Replies.push_back(std::move(r_pLink));
    }
    return 2;
}
