// Fuzz target for conversation files ("DLG "): arbitrary bytes are loaded as a GFF and read as a
// conversation, with and without links; then the loaded tree is walked.
//
// For every input that loads as a GFF and reads as a conversation:
//   1. every link points inside the list it names (starting links and reply links of replies into
//      the entries, entry links into the replies), and without links no reply is read;
//   2. a walk from the starting links through entries and replies (each visited once) speaks each
//      entry to two participants, sends their reply lists and hands in every reply link, one past
//      the last, and link and entry numbers taken from the input, as a player's dialog message
//      would; nothing reads outside the dialog's lists;
//   3. clearing empties the dialog.
// The owner is a plain object outside any server, so speakers resolve to nobody and conditions
// fail; the walk exercises the index paths, not the scripts. Any broken promise aborts.
//
// Seeds: two conversation files written by the conversation tests' file builder (fuzz/corpus/dialog;
// without them the fuzzer rarely gets past the list labels) and the GFF seeds of fuzz/corpus/gff;
// give a fresh folder first:
//   mkdir -p /tmp/corpus-dialog
//   build-fuzz/fuzz/dialog_fuzz -max_total_time=300 /tmp/corpus-dialog fuzz/corpus/dialog fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "serverobject/qdsdialog.h"
#include "serverobject/qdsobject.h"
#include "tavbase/resgff.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

class Owner : public CQDSObject {
public:
    Owner() : CQDSObject(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 0, 0) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

void CheckLinks(const CQDSDialog& a_dialog)
{
    for (const CQDSDialogLink& r_link : a_dialog.m_lstStarting) {
        Check(r_link.m_nIndex < a_dialog.m_lstEntries.size());
    }
    for (const CQDSDialogLine& r_entry : a_dialog.m_lstEntries) {
        for (const CQDSDialogLink& r_link : r_entry.m_lstLinks) {
            Check(r_link.m_nIndex < a_dialog.m_lstReplies.size());
        }
    }
    for (const CQDSDialogLine& r_reply : a_dialog.m_lstReplies) {
        for (const CQDSDialogLink& r_link : r_reply.m_lstLinks) {
            Check(r_link.m_nIndex < a_dialog.m_lstEntries.size());
        }
    }
}

uint32_t Word(const uint8_t* a_pData, size_t a_nSize, size_t a_nAt)
{
    uint32_t l_nValue = 0;
    for (size_t i = 0; i < 4; ++i) {
        l_nValue = (l_nValue << 8) | (a_nAt + i < a_nSize ? a_pData[a_nAt + i] : 0u);
    }
    return l_nValue;
}

void Walk(CQDSDialog& r_dialog, const uint8_t* a_pData, size_t a_nSize)
{
    Owner l_owner;
    r_dialog.AddParticipant(1, 0x7f000001, 0);
    r_dialog.AddParticipant(2, 0x7f000002, 1);
    r_dialog.m_bPartyMode = a_nSize > 0 ? a_pData[0] & 1 : 0;
    std::vector<bool> l_visited(r_dialog.m_lstEntries.size(), false);
    std::vector<uint32_t> l_pending;
    for (const CQDSDialogLink& r_link : r_dialog.m_lstStarting) {
        l_pending.push_back(r_link.m_nIndex);
    }
    r_dialog.GetStartEntry(&l_owner);
    while (!l_pending.empty()) {
        const uint32_t l_nEntry = l_pending.back();
        l_pending.pop_back();
        Check(l_nEntry < r_dialog.m_lstEntries.size());
        if (l_visited[l_nEntry]) {
            continue;
        }
        l_visited[l_nEntry] = true;
        r_dialog.SendDialogEntry(&l_owner, -1, l_nEntry, 0);
        r_dialog.m_nCurrentEntry = l_nEntry;
        r_dialog.SendDialogReplies(&l_owner, -1);
        r_dialog.SendDialogEntry(&l_owner, 2, l_nEntry, 0);
        const std::vector<CQDSDialogLink> l_links = r_dialog.m_lstEntries[l_nEntry].m_lstLinks;
        for (uint32_t k = 0; k <= l_links.size(); ++k) {
            r_dialog.m_nChosenReply = -1;
            r_dialog.HandleReply(1, k, l_nEntry, &l_owner, 0);
            if (k < l_links.size()) {
                Check(l_links[k].m_nIndex < r_dialog.m_lstReplies.size());
                for (const CQDSDialogLink& r_next : r_dialog.m_lstReplies[l_links[k].m_nIndex].m_lstLinks) {
                    l_pending.push_back(r_next.m_nIndex);
                }
            }
        }
    }
    // A player's message carries any numbers at all.
    r_dialog.m_nChosenReply = -1;
    r_dialog.m_nCurrentEntry = Word(a_pData, a_nSize, 1);
    r_dialog.HandleReply(1, Word(a_pData, a_nSize, 5), r_dialog.m_nCurrentEntry, &l_owner, 0);
    r_dialog.SendDialogReplies(&l_owner, 1);
    r_dialog.HandleReply(3, Word(a_pData, a_nSize, 9), r_dialog.m_nCurrentEntry, &l_owner, 0);
    CTavLocString l_sText;
    CResRef l_cSound;
    CResRef l_cScript;
    r_dialog.GetStartEntryOneLiner(&l_owner, l_sText, l_cSound, l_cScript);
    r_dialog.RemovePlayer(0x7f000002);
    r_dialog.RemovePlayer(0x7f000001);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    CResGFF l_gff;
    if (l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize)) == 0) {
        return 0;
    }
    for (int l_bWithLinks = 0; l_bWithLinks < 2; ++l_bWithLinks) {
        CQDSDialog l_dialog;
        if (l_dialog.LoadDialog(&l_gff, l_bWithLinks) == 0) {
            Check(l_dialog.m_lstEntries.empty() && l_dialog.m_lstReplies.empty() && l_dialog.m_lstStarting.empty());
            continue;
        }
        CheckLinks(l_dialog);
        if (l_bWithLinks == 0) {
            Check(l_dialog.m_lstReplies.empty());
        }
        Walk(l_dialog, a_pData, a_nSize);
        l_dialog.ClearDialog();
        Check(l_dialog.m_lstEntries.empty() && l_dialog.GetPlayerCount() == 0);
    }
    return 0;
}
