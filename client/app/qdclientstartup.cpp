// The client's start-up and shut-down: Initialize makes every service in a fixed order (later ones
// are built with earlier ones, and the resource manager must outlive everything that releases
// resources), PostInitialize builds what needs the rules, Shutdown drops the state of play and
// Uninitialize frees what Initialize made, in an order of its own.
#include <cstdio>

#include "clientapp/clientime.h"
#include "clientapp/clientprogram.h"
#include "clientapp/clientsound.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clientcontrol/qdcselectionbox.h"
#include "clientapp/qdcwalkorder.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/tavmovieplayer.h"
#include "clientgui/panelmovie.h"
#include "clientpanels/paneloptionsmain.h"
#include "clienthud/qdctlktable.h"
#include "clientprotocol/qdcmessage.h"
#include "client/qdcplayer.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/engineswitches.h"
#include "lumarin/leadbytes.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumarininterface.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "platform/crtrand.h"
#include "platform/os.h"
#include "platform/windowpump.h"
#include "serverapp/qdappmanager.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "tavinput/tavinput.h"

namespace client_startup {

constexpr const char* kGameIni = ".\\qdv.ini";
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kKeyOrder = "HD0:xp2patch;HD0:xp3;HD0:xp2;HD0:xp1patch;HD0:xp1;HD0:patch;HD0:chitin";
constexpr uint32_t kMinimumConnectionTimeout = 60000;
constexpr int32_t kSmallestMemoryLimit = 16;
constexpr uint32_t kDefaultPlayerNameStrRef = 6837;
constexpr int32_t kDoubleByteLanguages = 128;
constexpr int32_t kDebugLogCap = 10000000;

CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

bool ReadKey(const char* a_pFile, const char* a_pSection, const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = Ini();
    return l_pIni != nullptr &&
           l_pIni->ReadIniEntry(r_sValue, CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey)) != 0;
}

void WriteKey(const char* a_pFile, const char* a_pSection, const char* a_pKey, const char* a_pValue)
{
    if (CTavIni* l_pIni = Ini()) {
        l_pIni->WriteValue(CTavString(a_pValue), CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey));
    }
}

}  // namespace client_startup

int64_t ClientMemoryLimitFromSetting(int32_t a_nMegabytes)
{
    // Shifted as a 64-bit count: 2048 megabytes and more do not fit 32 bits.
    return a_nMegabytes >= client_startup::kSmallestMemoryLimit ? static_cast<int64_t>(a_nMegabytes) << 20 : 0;
}

uint32_t ClientConnectionTimeoutFromSetting(uint32_t a_nSeconds)
{
    const uint32_t l_nMilliseconds = a_nSeconds * 1000u;
    return l_nMilliseconds < client_startup::kMinimumConnectionTimeout ? client_startup::kMinimumConnectionTimeout
                                                                       : l_nMilliseconds;
}

uint8_t ClientTextureQualityFromSetting(int32_t a_nPack)
{
    return a_nPack >= 0 && a_nPack < 4 ? static_cast<uint8_t>(a_nPack) : 0;
}

int CQDClientApp::Initialize()
{
    using namespace client_startup;
    CQDClientAppInternal& r_in = *m_pInternal;
    CQDClientProgram& r_program = GetClientProgram();
    CTavString l_sValue;

    // 1-3. Remote administration, options, the three clocks, the game objects.
    r_in.m_pServerSettings = new CQDServerSettings();
    r_in.m_pClientAdmin = new CQDClientAdmin(r_in.m_pServerSettings);
    r_in.m_pClientAdmin->SetSender(&SendAdminToServer);
    r_in.m_pOptions = new CQDClientOptions();
    r_in.m_pWorldTimer = new CQDWorldTimer();
    r_in.m_pPauseTimer = new CQDWorldTimer();
    r_in.m_pTimeStopTimer = new CQDWorldTimer();
    r_in.m_pGameObjects = new CQDGameObjectArray(1);

    // 4. The resource manager and its memory limit.
    const int64_t l_nLimit =
        ReadKey(kPlayerIni, "Game Options", "Max Memory Usage", l_sValue) ? ClientMemoryLimitFromSetting(l_sValue.AsINT())
                                                                           : 0;
    r_program.m_pResMan = std::make_unique<CTavResMan>();
    g_pTavResMan = r_program.m_pResMan.get();
    if (l_nLimit > 0) {
        g_pTavResMan->SetTotalAvailableMemory(l_nLimit);
    }

    // 5-6. Windowed mode; the connection time-out.
    r_program.m_bAllowWindowedMode =
        ReadKey(kGameIni, "Display Options", "AllowWindowedMode", l_sValue) ? l_sValue.AsINT() : 0;
    if (g_pAppManager != nullptr) {
        g_pAppManager->m_nConnectionTimeout =
            ReadKey(kPlayerIni, "Server Options", "Player Connection Timeout", l_sValue)
                ? ClientConnectionTimeoutFromSetting(static_cast<uint32_t>(l_sValue.AsINT()))
                : kMinimumConnectionTimeout;
    }

    // 7-13. Renderer context, input, online services, journal quests and store, network layer, play
    // options, GUI manager, message object, AI list.
    r_program.m_pLumarin = AcquireInternalGL();
    r_program.m_pInput = std::make_unique<CTavInput>();
    r_in.m_pOnlineServices = new CQDOnlineServices(this);
    if (r_in.m_pJournalNotes == nullptr) {
        r_in.m_pJournalNotes = new CQDJournalNoteList();
    }
    if (r_in.m_pStore == nullptr) {
        r_in.m_pStore = new CQDCStore();
    }
    r_in.m_pNetworkLayer = new CNetworkLayer();
    if (r_in.m_pPlayOptions == nullptr) {
        r_in.m_pPlayOptions = new CQDPlayOptions();
    }
    r_program.m_pGuiMan = std::make_unique<CGuiMan>();
    r_in.m_pClientMessage = new CQDCMessage(this);
    r_in.m_pAIList = new CQDClientAIList(&r_in);

    // 14. Aliases and the debug log.
    if (g_pTavBase != nullptr) {
        g_pTavBase->LoadAliases(CTavString("qdv.ini"));
        g_pTavBase->m_pDebug->OpenLogFiles(CTavString("qdgame"), kDebugLogCap);
    }
    // The command line asks for capture or playback before the aliases and the clock exist.
    r_in.OpenRequestedCaptureFile();

    // 15. Resource locations.
    g_pTavResMan->CreateDirectory(CTavString("TEMPCLIENT:"));
    g_pTavResMan->AddResourceDirectory(CTavString("TEMPCLIENT:"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    g_pTavResMan->AddKeyTableFile(CTavString(kKeyOrder));
    for (const char* l_pVault : {"LOCALVAULT:", "DMVAULT:", "SERVERVAULT:"}) {
        g_pTavResMan->CreateDirectory(CTavString(l_pVault));
        g_pTavResMan->AddResourceDirectory(CTavString(l_pVault));
    }
    g_pTavResMan->AddResourceDirectory(CTavString("PORTRAITS:"));

    // 16. The client sound: the null device headless or with sound disabled.
    LoadSoundOptions(r_program, r_program.m_bHeadless || r_program.m_bSoundDisabled
                                    ? qdv::sound::CreateNullSoundDevice()
                                    : qdv::sound::CreateSoundDevice());

    // 17-18. Engine resource interface, talk table.
    r_program.m_pLumarinInterface = std::make_unique<CLumarinInterface>();
    // The client's own table resolves the game-state tokens of every text.
    r_program.m_pTalkTable = std::make_unique<CQDCTlkTable>();
    r_program.m_pTalkTable->OpenMainTable(CTavString("HD0:dialog"));
    g_pTlkTable = r_program.m_pTalkTable.get();
    // The rules' names (classes, skills, feats) and the in-process server's texts read the game's
    // talk table: it is this one.
    GameTalkTable = r_program.m_pTalkTable.get();

    // 19. The network layer's owner; the C library's random numbers.
    r_in.m_pNetworkLayer->Initialize(this);
    qdv::CrtSrand(qdv::os::GetClock().TickCount());

    // 20. The client module.
    if (r_in.CreateModule() == nullptr) {
        return 1;
    }

    // 21-22. Texture pack, full screen, movies.
    r_in.SetTexturePack(ClientTextureQualityFromSetting(
                            ReadKey(kGameIni, "Display Options", "TexturePack", l_sValue) ? l_sValue.AsINT() : 0),
                        0);
    r_in.LoadPatchFiles(0);
    int32_t l_bFullScreen = 1;
    if (ReadKey(kGameIni, "Display Options", "FullScreen", l_sValue)) {
        l_bFullScreen = l_sValue.AsINT();
    } else {
        WriteKey(kGameIni, "Display Options", "FullScreen", "1");
    }
    r_in.m_abMoviesDisabled[0] = ReadKey(kGameIni, "Display Options", "Disable Movies", l_sValue) ? l_sValue.AsINT() : 0;
    if (r_in.m_pConnectTarget != nullptr) {
        r_in.m_abMoviesDisabled[1] = 1;
    } else {
        r_in.m_abMoviesDisabled[1] =
            ReadKey(kGameIni, "Display Options", "Disable Intro Movies", l_sValue) ? l_sValue.AsINT() : 0;
    }

    // 23. The large dialog font only on displays above 800 by 600.
    CTavString l_sLargeFont;
    if (ReadKey(kGameIni, "Display Options", "UseLargeFont", l_sLargeFont)) {
        CTavString l_sWidth;
        CTavString l_sHeight;
        if (!ReadKey(kGameIni, "Display Options", "Width", l_sWidth)) {
            WriteKey(kGameIni, "Display Options", "UseLargeFont", "0");
            r_in.m_bLargeDialogFont = 0;
        } else {
            const uint32_t l_nWidth = static_cast<uint32_t>(l_sWidth.AsINT());
            const uint32_t l_nHeight =
                ReadKey(kGameIni, "Display Options", "Height", l_sHeight) ? static_cast<uint32_t>(l_sHeight.AsINT()) : 0;
            if (l_nWidth > 800 || l_nHeight > 600 || l_nHeight == 0) {
                r_in.m_bLargeDialogFont = l_sLargeFont.AsINT();
            } else {
                WriteKey(kGameIni, "Display Options", "UseLargeFont", "0");
                r_in.m_bLargeDialogFont = 0;
            }
        }
        CTlkTable::SetLargeDialogFont(r_in.m_bLargeDialogFont != 0 ? 1 : 0);
    }

    // 24-25. Campaign chapters; the display settings pick and set the first display mode.
    for (int32_t i = 0; i < 3; ++i) {
        r_in.m_anChapterLevels[i] = CQDAppManager::GetCampaignChapterLevel(i);
    }
    r_in.LoadDisplaySettings(l_bFullScreen);

    // 26-27. GUI scene, cursor table, the pointer.
    r_program.m_pGuiMan->m_pInput = r_program.m_pInput.get();
    r_program.m_pGuiMan->Initialize();
    r_in.m_pMouseCursor = new CQDCMouseCursor();
    r_program.m_pInput->SetMouseMode(0);
    r_program.m_pInput->SetMousePosition(r_in.m_nMouseX, r_program.m_pGuiMan->m_nScreenHeight - r_in.m_nMouseY - 1);
    r_program.m_pGuiMan->SelectPointerModel();
    r_in.m_pMouseCursor->RefreshCursor(0);

    // 28. The in-game GUI.
    r_in.m_pGuiInGame = new CQDGuiInGame();
    // The party bar and the quick bar come with the HUD: the party messages and the server's quick
    // bar of the joining character find them from the first one on.
    r_in.m_pGuiInGame->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    r_in.m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();

    // 29-30. Player name, language.
    if (!r_in.ReadPlayerName()) {
        r_in.m_sPlayerName = g_pTlkTable->FetchText(kDefaultPlayerNameStrRef);
    }
    r_in.m_nLanguage = g_pTlkTable->GetLanguage();
    // Typed characters reach the game in the code page of its texts.
    qdv::window::SetTextCodePage(CodePageOfLanguage(r_in.m_nLanguage));
    auto l_pImeContext = std::make_unique<CQDImeContext>();
    l_pImeContext->m_bImeLayout = qdv::window::HasInputMethod() ? 1 : 0;
    SetImeContext(std::move(l_pImeContext));
    if (r_in.m_nLanguage >= kDoubleByteLanguages) {
        SetDoubleByteText();
    }

    // 31. Quick chat, journal, sound sets, walk-mesh cache.
    r_in.m_pQuickChatMenu = new CQDQuickChat();
    if (r_in.m_pJournal == nullptr) {
        r_in.m_pJournal = new CQDCJournal();
    }
    r_in.m_pSoundSetTable = new CQDCSoundSetTable();
    r_in.m_pWalkMeshCache = new CQDCWalkMeshCache();

    // 32-33. The mouse in the middle; reactions.
    if (r_program.m_pInput->GetMouseMode() == 0) {
        r_program.m_pInput->SetMousePosition(r_program.m_pGuiMan->m_nScreenWidth / 2,
                                             r_program.m_pGuiMan->m_nScreenHeight / 2);
    }
    r_in.ResetReactions();
    r_in.LoadOptions();
    r_program.RecordStep("initialized");
    return 0;
}

int CQDClientApp::PostInitialize()
{
    CQDClientProgram& r_program = GetClientProgram();
    if (g_pRules == nullptr) {
        r_program.m_pRules = std::make_unique<CQDRules>();
        g_pRules = r_program.m_pRules.get();
        LoadGoreModels();
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pTables != nullptr && l_pTables->m_pSURFACEMAT != nullptr) {
        const C2DA& r_table = *l_pTables->m_pSURFACEMAT;
        // One bit a row: the mask has room for 32 rows.
        for (int32_t i = 0; i < r_table.m_nNumRows && i < 32; ++i) {
            int32_t l_nWalk = 0;
            r_table.GetINTEntry(i, CTavString("Walk"), l_nWalk);
            m_pInternal->m_nWalkableSurfaceMask |= (static_cast<uint32_t>(l_nWalk) & 1u) << i;
        }
    }
    m_pInternal->RegisterInputControls();
    m_pInternal->BuildWordFilter();
    m_pInternal->m_bPostInitialized = 1;
    r_program.RecordStep("post-initialized");
    return 1;
}

int CQDClientApp::IsPostInitialized() const
{
    return m_pInternal->m_bPostInitialized;
}

void CQDClientApp::Shutdown()
{
    CQDClientProgram& r_program = GetClientProgram();
    ReleaseGoreModels();
    // The panels of play go while the GUI they are drawn in is still there.
    m_pInternal->m_pInGameOptions.reset();
    m_pInternal->m_pMoviePlayer.reset();
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->m_bEnabled = 1;
    }
    m_pInternal->ClearPickObjects();
    DeletePlayModulePanel();
    if (g_pRules == r_program.m_pRules.get()) {
        g_pRules = nullptr;
    }
    r_program.m_pRules.reset();
    m_pInternal->m_pConnection.reset();
    m_pInternal->SetTexturePack(255, 1);
    r_program.RecordStep("shutdown");
}

void CQDClientApp::Uninitialize()
{
    CQDClientAppInternal& r_in = *m_pInternal;
    CQDClientProgram& r_program = GetClientProgram();
    const auto l_free = [](auto*& r_pMember) {
        delete r_pMember;
        r_pMember = nullptr;
    };

    // 1. Leave the server.
    if (r_in.m_pNetworkLayer != nullptr) {
        r_in.m_pNetworkLayer->DisconnectFromServer();
        r_program.RecordStep("uninitialize: disconnected");
    }
    // 2. The movie's panel, before the GUI it holds the focus of.
    r_in.m_pMoviePanel.reset();
    // ---- level-up ----
    // A level-up still running ends while its creature, its panels and the GUI are there.
    EndLevelUp();
    // ---- end of level-up ----
    // 3-7. Panels, module, objects, online services, store, journal quests, walk meshes, GUI.
    if (r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->CloseGamePanels();
    }
    l_free(r_in.m_pQuickChatMenu);
    l_free(r_in.m_pSoundSetTable);
    // The walk marker is a client object in the area's scene: it goes before the module and the
    // object array.
    r_in.m_pWalkOrder.reset();
    // ---- selection box model ----
    r_in.m_pSelectionBox.reset();
    // ---- end selection box model ----
    l_free(r_in.m_pModule);
    l_free(r_in.m_pGameObjects);
    l_free(r_in.m_pOnlineServices);
    l_free(r_in.m_pStore);
    l_free(r_in.m_pJournalNotes);
    l_free(r_in.m_pWalkMeshCache);
    if (r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->ResetAreaMap();
        l_free(r_in.m_pGuiInGame);
    }
    l_free(r_in.m_pMouseCursor);
    // ---- front-end shell ----
    // The credits, the logo sequence and the backdrop go while the GUI they are drawn in is there.
    TearDownFrontEnd();
    // ---- end front-end shell ----
    r_program.m_pGuiMan.reset();
    r_program.RecordStep("uninitialize: gui");
    // 8. AI list, players, play options.
    l_free(r_in.m_pAIList);
    r_in.m_aPlayerList.clear();
    r_in.m_aReactions.clear();
    l_free(r_in.m_pPlayOptions);
    // 9. The network layer.
    if (r_in.m_pNetworkLayer != nullptr) {
        r_in.m_pNetworkLayer->Shutdown();
        l_free(r_in.m_pNetworkLayer);
        r_program.RecordStep("uninitialize: network");
    }
    // 10. Input, sound, message object, talk table.
    r_program.m_pInput.reset();
    SetImeContext(nullptr);
    if (g_pTavSound == r_program.m_pSound.get()) {
        g_pTavSound = nullptr;
    }
    r_program.m_pSound.reset();
    TavSetSoundDisabled(0);
    l_free(r_in.m_pClientMessage);
    if (g_pTlkTable == r_program.m_pTalkTable.get()) {
        g_pTlkTable = nullptr;
    }
    if (GameTalkTable == r_program.m_pTalkTable.get()) {
        GameTalkTable = nullptr;
    }
    r_program.m_pTalkTable.reset();
    // 11. Engine resource interface, renderer context.
    r_program.m_pLumarinInterface.reset();
    if (r_program.m_pLumarin != nullptr) {
        r_program.m_pLumarin->DestroyContext(1);
        ReleaseInternalGL();
        r_program.m_pLumarin = nullptr;
    }
    r_program.RecordStep("uninitialize: renderer");
    // 12. The resource locations, then the resource manager: it outlives everything that
    // releases resources.
    if (r_program.m_pResMan != nullptr) {
        for (const char* l_pName : {"PORTRAITS:", "SERVERVAULT:", "DMVAULT:", "LOCALVAULT:"}) {
            r_program.m_pResMan->RemoveResourceDirectory(CTavString(l_pName));
        }
        r_program.m_pResMan->RemoveKeyTableFile(CTavString(client_startup::kKeyOrder));
        r_program.m_pResMan->RemoveResourceDirectory(CTavString("OVERRIDE:"));
        r_program.m_pResMan->RemoveResourceDirectory(CTavString("TEMPCLIENT:"));
        if (g_pTavResMan == r_program.m_pResMan.get()) {
            g_pTavResMan = nullptr;
        }
        r_program.m_pResMan.reset();
        r_program.RecordStep("uninitialize: resources");
    }
    // 13-14. Clocks, options, administration, pending data.
    l_free(r_in.m_pWorldTimer);
    l_free(r_in.m_pPauseTimer);
    l_free(r_in.m_pTimeStopTimer);
    l_free(r_in.m_pOptions);
    l_free(r_in.m_pClientAdmin);
    l_free(r_in.m_pServerSettings);
    l_free(r_in.m_pJournal);
    r_in.ClearPendingData();
    r_in.m_nMasterServerLookup = 0;
    r_program.RecordStep("uninitialized");
}
