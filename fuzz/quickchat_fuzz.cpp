// Feeds arbitrary bytes to the quick-chat menu as its "QUICKCHAT" resource, which comes with the
// game data and with haks that a server makes players download, then walks the menu with keys and
// line clicks the way a player would. No crash, no read outside the file, no endless walk through
// a tree that loops, and the tree read stays within the node's bounds (depth, 16-bit child count,
// 8-bit sound count).
//
// Input layout:
//   byte 0          n, the number of steps (at most 32)
//   bytes 1 .. n    the steps: 0x01 opens the menu, 0x7F hides and shows it, other values below
//                   0x80 are typed keys, 0x80 + i clicks line i - 1 (0x80 a click on no line)
//   rest            the resource's bytes
//
// Seeds are in fuzz/corpus/quickchat (menus of the test writer):
//   mkdir -p build-fuzz/corpus-quickchat
//   build-fuzz/fuzz/quickchat_fuzz -max_total_time=180 build-fuzz/corpus-quickchat fuzz/corpus/quickchat
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdquickchat.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumerrorlog.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "fuzzsupport.h"

namespace {

constexpr uint32_t kPlayer = 0x80000001u;
constexpr size_t kMaxSteps = 32;

using qdv::fuzz::Check;

struct Client {
    Client()
    {
        SetLumErrorLogPath("/dev/null");
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        r_in.m_pGameObjects->AddObjectAtPos(kPlayer, new CQDCCreature(kPlayer));
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->m_nScreenWidth = 1024;
        m_pGui->m_nScreenHeight = 768;
        // A few texts, so that lines of the first references are listed.
        qdv::test::TlkWriter l_tlk;
        for (const char* l_pText : {"Zero", "One", "Two", "Three"}) {
            l_tlk.AddText(l_pText);
        }
        if (!m_install.WriteFile("dialog.tlk", l_tlk.Build())) {
            std::abort();
        }
        m_pTalk = std::make_unique<CTlkTable>();
        m_pTalk->OpenMainTable("HD0:dialog");
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        r_in.m_pClientMessage = m_pMessage.get();
        m_pMenu = std::make_unique<CQDQuickChat>();
        r_in.m_pQuickChatMenu = m_pMenu.get();
    }

    qdv::fuzz::KeptInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    std::unique_ptr<CQDQuickChat> m_pMenu;
};

// Depth and counts of the tree read.
void CheckNode(const CQDQuickChatNode& a_node, int32_t a_nDepth)
{
    Check(a_nDepth <= CQDQuickChat::kMaxDepth);
    Check(a_node.m_aChildren.size() <= CQDQuickChatNode::kMaxChildren);
    Check(a_node.m_aSoundIds.size() <= CQDQuickChatNode::kMaxSounds);
    Check(a_node.m_aChildren.empty() || a_node.m_aSoundIds.empty());
    for (const std::unique_ptr<CQDQuickChatNode>& r_child : a_node.m_aChildren) {
        CheckNode(*r_child, a_nDepth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Client& r_client = qdv::fuzz::Kept<Client>();
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    const size_t l_nSteps = a_pData[0] < kMaxSteps ? a_pData[0] : kMaxSteps;
    if (a_nSize < 1 + l_nSteps) {
        return 0;
    }
    const uint8_t* l_pSteps = a_pData + 1;
    const uint8_t* l_pFile = l_pSteps + l_nSteps;
    const size_t l_nFileSize = a_nSize - 1 - l_nSteps;

    CQDQuickChat& r_menu = *r_client.m_pMenu;
    {
        CResGFF l_gff;
        l_gff.LoadFromMemory(l_pFile, static_cast<uint32_t>(l_nFileSize));
        r_menu.ReadMenu(l_gff);
    }
    CheckNode(r_menu.GetRoot(), 0);
    r_client.m_pMessage->Clear();

    r_menu.Open();
    for (size_t i = 0; i < l_nSteps; ++i) {
        const uint8_t l_nStep = l_pSteps[i];
        if (l_nStep == 0x01) {
            r_menu.Open();
        } else if (l_nStep == 0x7F) {
            GetQDClientApp()->HideQuickChat();
            GetQDClientApp()->ShowQuickChat();
        } else if (l_nStep < 0x80) {
            GetQDClientApp()->QuickChatKey(l_nStep);
        } else {
            r_menu.OnLineClicked(static_cast<int32_t>(l_nStep) - 0x81);
        }
    }
    // Every step sends at most one phrase.
    Check(r_client.m_pMessage->m_aSent.size() <= l_nSteps + 1);
    // The next input starts from a closed menu.
    r_menu.OnLineClicked(-1);
    r_menu.OnKey('A');
    return 0;
}
