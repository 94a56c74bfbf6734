// A conversation of 4000 lines with 1000 links opened in the editor's tree and saved again (read
// the file, build the tree, convert it back and write it), against the server reading the same
// file (CQDSDialog::LoadDialog) as the yardstick.
//
//   BM_ConversationTreeOpenSave  processor time of the thread; counters "ratio" = tree time /
//                                server load time for 4000 lines, measured side by side in each
//                                iteration, and "growth" = the time for 8000 lines (2000 links) /
//                                the time for 4000, each the fastest of its iterations. Growth
//                                above 2.5 fails the run: the tree's lookups must stay linear.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/conversationtree.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "serverobject/qdsdialog.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr double kMaxGrowth = 2.5;
bool g_bTooSlow = false;

// Processor time of this thread: on a busy machine other programs' time would count as ours.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now()
    {
        timespec l_time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &l_time);
        return time_point(duration(int64_t{l_time.tv_sec} * 1000000000 + l_time.tv_nsec));
    }
};

class Installation {
public:
    Installation()
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pQDTOptions = &m_options;
        m_install.MakeDir("modules/temp0");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
    }
    ~Installation()
    {
        m_pModule.reset();
        g_pQDTOptions = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    std::unique_ptr<TModule> m_pModule;
};

// Lines whose parents are earlier lines of the other kind (a fifth of the entries start the
// conversation), then links to random lines placed under random lines of the other kind. The
// lists are filled directly with their positions, so that making the file stays cheap.
bool WriteConversation(const char* a_pName, int32_t a_nLines, int32_t a_nLinks)
{
    TDataFile l_data;
    std::mt19937 l_random(7);
    std::vector<int32_t> l_entryChildren;  // children counted per reply (+1: top level)
    std::vector<int32_t> l_replyChildren;  // per entry
    l_entryChildren.push_back(0);
    auto l_add = [&](std::unique_ptr<SyncStruct> a_pNode, int32_t a_nParent) {
        const bool l_bReply = a_pNode->IsReply != 0;
        int32_t& r_nCount = l_bReply ? l_replyChildren[static_cast<size_t>(a_nParent)]
                                     : l_entryChildren[static_cast<size_t>(a_nParent + 1)];
        a_pNode->ParentIndex = a_nParent;
        a_pNode->Position = r_nCount++;
        (l_bReply ? *l_data.Replies : *l_data.Entries).Add(std::move(a_pNode));
        if (l_bReply) {
            l_entryChildren.push_back(0);
        } else {
            l_replyChildren.push_back(0);
        }
    };
    for (int32_t i = 0; i < a_nLines; ++i) {
        const bool l_bReply = i % 2 == 1;
        auto l_pNode = std::make_unique<SyncStruct>(nullptr, -1, 0, l_bReply ? uint8_t{1} : uint8_t{0});
        l_pNode->Dialogue->Text.AddString(0, CTavString(("line " + std::to_string(i) + " of the test").c_str()));
        int32_t l_nParent = -1;
        if (l_bReply) {
            l_nParent = static_cast<int32_t>(l_random() % static_cast<uint32_t>(l_data.Entries->GetCount()));
        } else if (l_data.Replies->GetCount() > 0 && l_random() % 5 != 0) {
            l_nParent = static_cast<int32_t>(l_random() % static_cast<uint32_t>(l_data.Replies->GetCount()));
        }
        l_add(std::move(l_pNode), l_nParent);
    }
    const int32_t l_nEntries = l_data.Entries->GetCount();
    const int32_t l_nReplies = l_data.Replies->GetCount();
    for (int32_t i = 0; i < a_nLinks; ++i) {
        const bool l_bReply = i % 2 == 1;
        auto l_pLink = std::make_unique<LinkSyncStruct>();
        l_pLink->IsReply = l_bReply ? 1 : 0;
        l_pLink->TargetIndex = static_cast<int32_t>(l_random() % static_cast<uint32_t>(l_bReply ? l_nReplies : l_nEntries));
        l_pLink->Dialogue->Text = (l_bReply ? l_data.Replies : l_data.Entries)->Get(l_pLink->TargetIndex)->Dialogue->Text;
        const int32_t l_nParent = static_cast<int32_t>(l_random() % static_cast<uint32_t>(l_bReply ? l_nEntries : l_nReplies));
        l_add(std::move(l_pLink), l_nParent);
    }
    TDialogueFile l_file;
    return l_file.SaveConversationFile(&l_data, a_pName);
}

// Open and save in the tree; the time taken.
Clock::duration OpenAndSave(const char* a_pName)
{
    const Clock::time_point l_start = Clock::now();
    TfraConversationTree l_tree(nullptr);
    l_tree.LoadConversation(a_pName, nullptr);
    l_tree.SaveConversation((std::string(a_pName) + "_out").c_str(), false);
    return Clock::now() - l_start;
}

void BM_ConversationTreeOpenSave(benchmark::State& a_state)
{
    Installation l_installation;
    if (!WriteConversation("small", 4000, 1000) || !WriteConversation("large", 8000, 2000)) {
        a_state.SkipWithError("the conversations could not be written");
        return;
    }
    // The fastest of the iterations of each: the least disturbed by the rest of the machine.
    Clock::duration l_small = Clock::duration::max();
    Clock::duration l_large = Clock::duration::max();
    Clock::duration l_server = Clock::duration::max();
    for (auto _ : a_state) {
        l_small = std::min(l_small, OpenAndSave("small"));
        const Clock::time_point l_start = Clock::now();
        CQDSDialog l_dialog;
        if (l_dialog.LoadDialogResource(CResRef("small"), 1) != 1) {
            a_state.SkipWithError("the server does not read the conversation");
            return;
        }
        l_server = std::min(l_server, Clock::now() - l_start);
        l_large = std::min(l_large, OpenAndSave("large"));
    }
    if (l_server.count() > 0) {
        a_state.counters["ratio"] = static_cast<double>(l_small.count()) / static_cast<double>(l_server.count());
    }
    if (l_small.count() > 0) {
        const double l_fGrowth = static_cast<double>(l_large.count()) / static_cast<double>(l_small.count());
        a_state.counters["growth"] = l_fGrowth;
        if (l_fGrowth > kMaxGrowth) {
            g_bTooSlow = true;
            std::fprintf(stderr, "conversationtree_bench: growth %.2f, ratio %.2f\n", l_fGrowth,
                         a_state.counters["ratio"].value);
            a_state.SkipWithError("twice the lines take more than 2.5 times as long");
        }
    }
}
BENCHMARK(BM_ConversationTreeOpenSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The run fails when the tree grew faster than its lines.
const int g_nExitCheck = [] {
    std::atexit([] {
        if (g_bTooSlow) {
            std::fprintf(stderr, "conversationtree_bench: growth above %.1f\n", kMaxGrowth);
            std::_Exit(1);
        }
    });
    return 0;
}();

}  // namespace
