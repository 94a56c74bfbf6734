// Feeds arbitrary server messages of every major and minor to the client's dispatcher, on a client
// application whose start-up has not run, as if it were connected to its server. Its object array
// holds a creature, an item, a door and a placeable (ids 0x80000001 to 0x80000004, made afresh for
// every input with the array itself, so that objects an add made do not carry over; the creature
// the one the player controls), so that the object update applies what it reads.
//
// Input layout:
//   byte 0   major
//   byte 1   minor
//   rest     the message's read area: the 32-bit length field, byte area and bit area
// The message is copied into a buffer of its exact size, so that a read past its end is caught.
// The client holds just enough for the chat handlers to show what they read: options, the real
// in-game HUD built (its chat windows, fade panel and hiding reached by the chat, fade and
// GUI-visibility messages), the journal and its notes (emptied for every input), a module, and a
// player whose creature is 0x80000001 (with a sound set), made afresh
// for every input; cheats are on, so that the game master's messages are read. The login
// is confirmed so that module announcements are read, the module has a current area with its
// scene and camera before every input (a refused announcement takes them), and the clock stands
// still so that the area load's fade runs by its least step.
// Seeds are in fuzz/corpus/servermsg. Run it with a fresh folder first, so new inputs do not land
// among the seeds:
//   mkdir -p build-fuzz/corpus-servermsg
//   build-fuzz/fuzz/servermsg_fuzz -max_total_time=600 build-fuzz/corpus-servermsg fuzz/corpus/servermsg
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/qdcjournal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/programkind.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

struct Client {
    Client()
    {
        qdv::os::SetClock(&m_clock);
        SetLoginConfirmed(1);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // The client owns its object array: a game's end deletes it and makes a new one.
        GetQDClientApp()->GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());

        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pOptions = new CQDClientOptions();
        r_in.m_pOptions->m_bChatLogging = 1;
        r_in.m_pOptions->m_bSwearFilter = 1;
        r_in.m_aWordFilter.push_back({CTavString("grob"), CTavString("grob grob"), 0, {CTavString("grobling")}});
        r_in.m_pGuiInGame = new CQDGuiInGame();
        // The panel item updates find a store and a barter panel to fill.
        r_in.m_pStore = new CQDCStore();
        GetQDClientApp()->CreateBarterPanel();
        r_in.m_pModule = new CQDCModule();
        // ---- journal, quick chat ----
        // The journal messages fill the real journal and note list.
        r_in.m_pJournal = new CQDCJournal();
        r_in.m_pJournalNotes = new CQDJournalNoteList();
        // ---- end journal, quick chat ----
        // The game master's messages are read with cheats on; their panels are there to fill.
        GetQDClientApp()->SetCheatsEnabled(1);
        BuildHud();
    }

    // The real HUD, built as a game builds it (quick bar, party bar, action queue and player
    // state among its panels), with the panels that the creature information update refreshes and
    // the game master's panels besides. A message that ended the game tore it down: the next input
    // meets it built again.
    static void BuildHud()
    {
        CQDGuiInGame* l_pGui = GetQDClientApp()->GetGuiInGame();
        if (l_pGui->IsBuilt() == 0) {
            l_pGui->Build();
        }
        if (l_pGui->m_pCharacterSheet == nullptr) {
            l_pGui->m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>();
        }
        if (l_pGui->m_pSpellBook == nullptr) {
            l_pGui->m_pSpellBook = std::make_unique<CPanelSpellBook>();
        }
        if (l_pGui->m_pSpellMemorize == nullptr) {
            l_pGui->m_pSpellMemorize = std::make_unique<CPanelSpellMemorize>();
        }
        if (l_pGui->m_pActionQueue == nullptr) {
            l_pGui->m_pActionQueue = std::make_unique<CPanelActionQueue>();
        }
        if (l_pGui->m_pEffectIcons == nullptr) {
            l_pGui->m_pEffectIcons = std::make_unique<CPanelPlayerState>();
        }
        if (l_pGui->m_pDMChooser == nullptr) {
            l_pGui->m_pDMChooser = new CPanelDMChooser();
        }
        if (l_pGui->m_pDMTaskBar == nullptr) {
            l_pGui->m_pDMTaskBar = std::make_unique<CPanelDMTaskBar>();
        }
    }

    // The player list messages replace the list: each input starts from the one player.
    static void ResetPlayers()
    {
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_aPlayerList.clear();
        auto l_pPlayer = std::make_unique<CQDCPlayer>();
        l_pPlayer->m_nCreatureId = 0x80000001u;
        r_in.m_aPlayerList.push_back(std::move(l_pPlayer));
    }

    // Each input meets the same four objects, made afresh, so that no state carries over.
    void ResetObjects()
    {
        CQDClientApp* l_pApp = GetQDClientApp();
        // Every object of the last input goes with its array, the ones its adds made as well.
        delete l_pApp->GetInternal()->m_pGameObjects;
        l_pApp->GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        auto* l_pCreature = new CQDCCreature(0x80000001u);
        l_pCreature->m_bSoundSetLoaded = 1;
        l_pCreature->m_soundSet[3] = {CTavString("Attack!"), CResRef("vs_attack")};
        Add(l_pCreature);
        Add(new CQDCItem(0x80000002u, 1u));
        Add(new CQDCDoor(0x80000003u));
        Add(new CQDCPlaceable(0x80000004u));
        // A creature information update hands control to the creature it names, and fills the
        // panels of the HUD: each input starts from the same creature and empty lists.
        l_pApp->SetPlayerCreatureId(0x80000001u);
        BuildHud();
        CQDGuiInGame* l_pGui = l_pApp->GetGuiInGame();
        l_pGui->m_pActionQueue->Clear();
        l_pGui->m_pEffectIcons->RemoveAll();
        // ---- memorised spells ----
        l_pGui->m_pSpellMemorize = std::make_unique<CPanelSpellMemorize>();
        // ---- end memorised spells ----
        // ---- journal, quick chat ----
        // Each input meets an empty journal, sorting on, no notices waiting.
        if (CQDCJournal* l_pJournal = l_pApp->GetJournal()) {
            *l_pJournal = CQDCJournal();
        }
        if (CQDJournalNoteList* l_pNotes = l_pApp->GetJournalNotes()) {
            l_pNotes->ClearNotes();
        }
        // ---- end journal, quick chat ----
        CQDCModule* l_pModule = l_pApp->GetModule();
        if (l_pModule != nullptr && l_pModule->GetCurrentArea() == nullptr) {
            auto* l_pArea = new CQDCArea();
            l_pArea->m_bHasScene = 1;
            l_pArea->SetGridSize(4, 4);
            l_pModule->SetCurrentArea(l_pArea);
            l_pModule->CreateCamera();
        }
        if (l_pModule != nullptr) {
            l_pModule->GetCurrentArea()->m_aObjectIds.clear();
            l_pModule->GetCurrentArea()->m_aSceneObjectIds.clear();
        }
    }
    // The array owns what it keeps; an object it refuses is not kept.
    void Add(CQDCObject* a_pObject)
    {
        if (GetQDClientApp()->AddClientObject(a_pObject) != 0) {
            delete a_pObject;
        }
    }

    qdv::test::StillClock m_clock;
    qdv::fuzz::KeptInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Client& r_client = qdv::fuzz::Kept<Client>();
    if (a_nSize < 2 || a_nSize > 65536) {
        return 0;
    }
    const size_t l_nLength = a_nSize + 1;
    std::unique_ptr<uint8_t[]> l_pMessage(new uint8_t[l_nLength]);
    l_pMessage[0] = 'P';
    std::memcpy(l_pMessage.get() + 1, a_pData, a_nSize);
    r_client.ResetObjects();
    Client::ResetPlayers();
    r_client.m_pMessage->HandleConnectedServerMessage(l_pMessage.get(), static_cast<uint32_t>(l_nLength));
    return 0;
}
