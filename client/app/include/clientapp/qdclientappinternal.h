// CQDClientAppInternal: the whole state of the game client behind CQDClientApp, which owns
// exactly one and forwards to it. It owns the client's services (options, network layer, message
// object, module, game objects, clocks, GUI), the pause state and a number of values that other
// parts of the client keep here. Owned members are null until start-up makes them and are deleted
// by the client's uninitialisation (or the destructor) and set back to null.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "clientapp/qdclientlog.h"
#include "clientapp/qdcpregame.h"
#include "clientpanels/paneloptionsmain.h"
#include "guitoolkit/panelmessage.h"
#include "math3d/vector.h"
#include "net/tavapp.h"
#include "tavbase/tavstring.h"

class C2DA;
class CNetworkLayer;
class CPanel;
class CQDCMessage;
class CQDCPlayer;
class CQDCModule;
class CQDClientAIList;
class CQDClientAdmin;
class CQDServerSettings;
class CQDClientOptions;
class CQDCJournal;
class CQDJournalNoteList;
class CGuiDragTracker;
class CHitInfo;
class CQDCMouseCursor;
class CQDCSelectionBox;
class CQDCSoundSetTable;
class CQDCStore;
class CQDCWalkMeshCache;
class CQDGameObjectArray;
class CQDGuiInGame;
class CQDOnlineServices;
class CQDPlayOptions;
class CQDQuickChat;
class CQDWorldTimer;
class CQDClientApp;
class CPanel;
class CPanelMovie;
class CTavMoviePlayer;
class CTavStreamingSoundSource;
class CQDFeedbackMessage;
class CTavFile;
class CQDCPlayer;
class CQDClientConnection;
class CQDFrontEnd;
class CQDLevelUp;
class CQDClientConnectionInfo;
class CGuiTargetPicker;
class CQDCCreature;
class CQDCDoor;
class CQDCItem;
class CQDCObject;
class CQDCPlaceable;
class CQDCWalkOrder;

// The server named on the command line ("+connect", "+password").
class CQDClientConnectTarget {
public:
    void SetAddress(const CTavString& a_sAddress) { m_sAddress = a_sAddress; }
    void SetPassword(const CTavString& a_sPassword) { m_sPassword = a_sPassword; }

    CTavString m_sAddress;
    CTavString m_sPassword;
};

// One record of a capture file as playback holds it. Every field is zero until the reader fills
// the ones of the record's kind: 'K' and 'C' their code; 'I' and 'Z' action and value; 'M' sender,
// online-services flag and its own bytes; 'V' distance, pitch and yaw; 'Y' the object and x, y, z.
// 'L' (made by the reader before the first 'M') has only its time.
struct CQDPlaybackRecord {
    // Milliseconds after the capture's start line.
    int32_t m_nTime = 0;
    char m_cKind = 0;
    uint16_t m_nCode = 0;
    int32_t m_nAction = 0;
    int32_t m_nValue = 0;
    int32_t m_nSender = 0;
    int32_t m_bOnlineServices = 0;
    std::vector<uint8_t> m_aBytes;
    float m_afValues[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_nObjectId = 0;
};

// One row of the player reaction table.
struct CQDPlayerReaction {
    uint32_t m_nPlayerId;
    int32_t m_nPlayerReaction;
    int32_t m_nOtherReaction;
};

// One entry of the chat word filter: the word (lower case), what takes its place, whether only the
// word standing alone is replaced (else the whole word that contains it), and the longer words
// that contain it and stay (lower case; used only when whole words are off).
struct CQDWordFilterEntry {
    CTavString m_sWord;
    CTavString m_sReplacement;
    int32_t m_bWholeWords = 0;
    std::vector<CTavString> m_aExceptions;
};

class CQDClientAppInternal {
public:
    static constexpr uint32_t kInvalidObjectId = 0x7f000000;
    static constexpr int32_t kTextCount = 3;
    static constexpr int kMaxVaultName = 16;
    static constexpr uint16_t kCharacterFileType = 2015;

    explicit CQDClientAppInternal(CQDClientApp* a_pApp);
    ~CQDClientAppInternal();
    CQDClientAppInternal(const CQDClientAppInternal&) = delete;
    CQDClientAppInternal& operator=(const CQDClientAppInternal&) = delete;

    CQDClientConnectTarget* GetConnectTarget();
    CQDCModule* CreateModule();
    // Opens (on) or closes the client's network connections. On: the IP port from "Client Port"
    // (5120 when missing or -1), kept off the local "Game Port", with up to nine ports above it
    // tried; the port in use, or -1 when none opened, is written back.
    void SetNetworkActive(int32_t a_bOn);
    // Puts the texture packs of a quality (1 to 3; others empty the slots) into the engine's
    // slots and sets the quality's texture budget; with reload the patch archives go back on top.
    // 1, or 0 for a quality above 3. The quality in use changes nothing.
    int SetTexturePack(uint8_t a_nQuality, int32_t a_bReload);
    // Adds the archives listed as "PatchFile000", "PatchFile001", ... in ".\qdvpatch.ini" (the list
    // ends at the first missing key), each removed first with reload; 1 when every step succeeded.
    int LoadPatchFiles(int32_t a_bReload);
    // The display keys of ".\qdv.ini" (mode, dynamic lights, gamma) applied, in full screen or not.
    void LoadDisplaySettings(int32_t a_bFullScreen);
    // Registers the fixed controls and the actions 37 to 107 with the keys of [Keymapping] in
    // ".\qdvplayer.ini", or the "Keymap" defaults of the language, after clearing every control.
    void RegisterInputControls();
    // Kind 1 a window, 2 full screen, else the renderer's current choice; 0 for a mode number the
    // display does not list.
    int SetDisplayModeNumber(int32_t a_nMode, int32_t a_nKind);
    // The display's number of the mode (a zero argument takes the current value), -1 when none.
    int32_t FindDisplayMode(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nBits, uint32_t a_nRate);
    // Any out argument may be null; 0 for a mode number the display does not list.
    int GetDisplayModeInfo(int32_t a_nMode, uint32_t* r_pWidth, uint32_t* r_pHeight, uint32_t* r_pBits,
                           uint32_t* r_pRate);
    // "Player Name" of [Profile] in ".\qdvplayer.ini" into the player name; 1 when present.
    int ReadPlayerName();
    // Frees the old block and keeps a copy of the new one with a zero byte after it.
    void SetPendingData(uint32_t a_nLength, const uint8_t* a_pBytes, uint32_t a_nValue);
    void ClearPendingData();
    // Writes a character file into the vault ("DMVAULT:" for a game-master client, else
    // "LOCALVAULT:") under a filtered name of at most 16 characters, numbered without overwrite.
    // 1 on success.
    int SaveVaultCharacter(const CTavString& a_sName, const uint8_t* a_pBytes, uint32_t a_nCount, int a_bOverwrite);
    // The vault name a character gets: filtered, "0" when nothing is left, numbered from 1 while
    // a name of the list is taken (compared ignoring case), always within 16 characters.
    static CTavString ChooseVaultName(const CTavString& a_sName, const std::vector<CTavString>& a_taken);

    void AddPickObject(uint32_t a_nObjectId);
    void RemovePickObject(uint32_t a_nObjectId);
    void ClearPickObjects() { m_aPickList.clear(); }

    void ResetReactions();
    void AddReactionPlayer(uint32_t a_nPlayerId);
    void RemoveReactionPlayer(uint32_t a_nPlayerId);
    void SetPlayerReaction(uint32_t a_nPlayerId, int32_t a_nValue);
    void SetOtherReaction(uint32_t a_nPlayerId, int32_t a_nValue);
    int32_t GetPlayerReaction(uint32_t a_nPlayerId) const;
    int32_t GetOtherReaction(uint32_t a_nPlayerId) const;

    // Hands a frame to the in-process server's network layer when that server exists.
    void PassFrameToServer(const uint8_t* a_pBytes, uint32_t a_nLength);
    // Stores the flag in the app manager and sets the client's connection kind (32 or 16).
    void SetDungeonMasterClient(int32_t a_bDungeonMaster);
    void SetHardwareMouse(int32_t a_nMouseMode);
    void SetRenderTilePathNodes(int32_t a_bOn);
    // Shows a feedback message: the messages shown so far are kept in order.
    void AddFeedbackMessage(uint16_t a_nMessage);
    // Shows feedback message a_nMessage (its low 16 bits) in the chat window in a_sColor (one colour
    // token; empty for yellow) and deletes a_pParameters, which may be null.
    void AddFeedbackMessage(uint32_t a_nMessage, CQDFeedbackMessage* a_pParameters, const CTavString& a_sColor);
    // Runs the row of feedback message a_nMessage (its floating texts and sounds) and answers its
    // text without the caller's colour, empty when it shows no line.
    CTavString BuildFeedbackText(uint16_t a_nMessage, const CQDFeedbackMessage* a_pParameters);
    // The sound a door or placeable makes when it is found locked and the height above the object
    // at which it plays; 0 for any other object. The name may be empty.
    int GetLockedSound(uint32_t a_oidObject, CResRef& r_cSound, float& r_fHeight) const;

    // ---- Text filters ----
    // Masks the words of the filter table in place, keeping the text's own letter case elsewhere;
    // 1 when any entry's word occurs in the text, replaced or not.
    int FilterWords(CTavString& r_sText) const;
    // Removes the colour tokens ("<c...>" and "</c>"); 1 when the text held any.
    static int StripColorTokens(CTavString& r_sText);
    // Removes the characters a name may not hold, those before its first letter or digit, and runs
    // of three or more equal characters down to one. 1 when a character not allowed or a leading
    // one went; 0 otherwise, and 0 with talk-table text 40138 when nothing is left.
    static int FilterNameCharacters(CTavString& r_sText);
    // Writes the emote's line to the client log.
    void LogEmote(int32_t a_nEmote, int32_t a_nVariant);
    // The talk-table text of an emote (animation, voice line); "Unknown" for an animation that is
    // no emote.
    static CTavString EmoteChatText(int32_t a_nEmote, int32_t a_nVariant);
    // The filter table from the rules' "SwearFilter" table; only while the table is empty.
    void BuildWordFilter();
    // The same from a table of that form: word, replacement, whole-words flag, allowed word.
    void BuildWordFilterFromTable(const C2DA& a_table);

    // ---- Activation, held input, load screen and cutscene mode ----
    static constexpr int32_t kKeyboardDriveFlags = 7;
    // The input devices follow the window's focus; losing it forgets all held input.
    void SetActive(int32_t a_bActive);
    // Forgets held keys and keyboard driving (telling the server when the player was driving);
    // answers the quick bar's refresh, 0 without a quick bar.
    int ClearHeldInput();
    void CloseLoadScreen();
    // Enters (mode not 0) or leaves cutscene mode; the same mode again changes nothing.
    void SetCutsceneMode(int32_t a_nMode, int32_t a_nValue);
    int32_t IsCutsceneMode() const { return m_nCutsceneMode; }
    // Appends the non-empty texts of the three with their index; 1.
    int CollectTexts(std::vector<std::pair<int32_t, CTavString>>& r_list) const;
    // The panel kept for later; the slot owns it.
    void SetPendingPanel(CPanel* a_pPanel);
    void DeletePendingPanel();
    // Closes the debugger's wait panel from the top with result 0 and deletes it.
    void HideDebuggerWaitPanel();
    // The target picker that holds the mouse is cancelled: a menu that opens over the game ends
    // the choice of a target.
    void ClearTargetPicker();
    // Indexes 0 to 2; others read 0 and write nothing.
    uint8_t GetChapterFlag(int32_t a_nIndex) const;
    void SetChapterFlag(int32_t a_nIndex, uint8_t a_nValue);

    // ---- Pause and time stop: bit 0 the game pause, bit 1 the time stop ----
    uint8_t TestPauseFlags(uint8_t a_nMask) const { return static_cast<uint8_t>(m_nPauseFlags & a_nMask); }
    // 2 while time is stopped, else 1 while the game is paused, else 0.
    int32_t GetPauseState() const;
    // The clock that runs for an object: the world timer unless a pause spares the object.
    CQDWorldTimer* GetActiveTimer(uint32_t a_nObjectId) const;
    // Switches a pause kind (1 game pause, 2 time stop); the ids become the objects it spares.
    void SetPauseState(uint8_t a_nKind, int32_t a_bOn, std::unique_ptr<std::vector<uint32_t>> a_pExempt);
    // Every spared object goes back to the world clock.
    void ReleasePauseExempt();
    // An object the pause spares: its model plays through the paused scene and its time is read
    // off the clock it now follows. Others are left alone.
    void RefreshExemptObject(uint32_t a_nObjectId);

    // The 3D listener for the player's creature at a_aCreature and the camera at a_aCamera with the
    // orientation quaternion (x, y, z, w): 1.8 above the creature, a sixth of the way toward the
    // camera, facing along the camera's -Z with its Y up.
    static void PlaceSoundListener(const float a_aCreature[3], const float a_aCamera[3], const float a_aQuaternion[4]);

    // Reads every client option of ".\qdv.ini" and ".\qdvplayer.ini", writing back the missing
    // and the invalid ones as each key's rule says.
    void LoadOptions();
    // A colour token "<c" r g b ">" of "r,g,b" (each clamped to 1..255); text that is not only digits
    // and commas with at least two commas gives the default token.
    static CTavString ParseColorToken(const CTavString& a_sColor, const CTavString& a_sDefault);
    // "r,g,b" as three floats 0..1 (each clamped to 0..255 first); other text parses the default.
    static void ParseColorFloats(const CTavString& a_sColor, const char* a_pDefault, float r_aColor[3]);

    // ---- Movies ----
    // Pauses the main-menu music, puts up the movie panel and makes the player (texture mode when
    // a_bTextureMode is set and the ini allows it). A name that names no movie leaves a player
    // without a movie, which ends at its first frame.
    void PlayMovie(const CTavString& a_sName, int32_t a_bTextureMode);
    // Deletes the player; the GUI draws again.
    void StopMovie();
    // The movie is over: panel and player go, then either the area is reported to the server (a
    // movie before play) or the main-menu music starts when it was asked for.
    void OnMovieEnd();
    static void OnMoviePanelDone(CPanel* a_pPanel, uint32_t a_nResult, void* a_pContext);
    // With the play-main-theme flag set (cleared here): the main-menu music, made and opened the
    // first time, played again when it stopped. Whether it plays.
    int PlayMainTheme();
    void DeleteMainThemeStream();

    CQDClientApp* m_pApp;
    CQDClientOptions* m_pOptions = nullptr;
    CQDPlayOptions* m_pPlayOptions = nullptr;
    CQDClientAIList* m_pAIList = nullptr;
    CNetworkLayer* m_pNetworkLayer = nullptr;
    CQDClientConnectTarget* m_pConnectTarget = nullptr;
    CQDGameObjectArray* m_pGameObjects = nullptr;
    CQDCModule* m_pModule = nullptr;
    uint32_t m_nPlayerCreatureId = kInvalidObjectId;
    CQDWorldTimer* m_pWorldTimer = nullptr;
    CQDWorldTimer* m_pPauseTimer = nullptr;
    CQDWorldTimer* m_pTimeStopTimer = nullptr;
    CQDCMessage* m_pClientMessage = nullptr;
    CQDOnlineServices* m_pOnlineServices = nullptr;
    CQDClientAdmin* m_pClientAdmin = nullptr;
    // ---- remote administration ----
    // The server's status and settings as its admin replies last told them.
    CQDServerSettings* m_pServerSettings = nullptr;
    // ---- end remote administration ----
    CQDGuiInGame* m_pGuiInGame = nullptr;
    CQDCMouseCursor* m_pMouseCursor = nullptr;
    CQDCStore* m_pStore = nullptr;
    CQDCJournal* m_pJournal = nullptr;
    CQDJournalNoteList* m_pJournalNotes = nullptr;
    CQDQuickChat* m_pQuickChatMenu = nullptr;
    CQDCSoundSetTable* m_pSoundSetTable = nullptr;
    CQDCWalkMeshCache* m_pWalkMeshCache = nullptr;
    CTavString m_sPlayerName;
    CTavString m_sServerText;
    CTavString m_sEndGameMovie;
    CTavString m_sCharacterResRef;
    // The pending data block of the connection state machine.
    std::unique_ptr<uint8_t[]> m_pPendingData;
    uint32_t m_nPendingDataLength = 0;
    uint32_t m_nPendingDataValue = 0;
    std::vector<uint32_t> m_aPickList;
    // The objects that a pause spares; null while no pause named any.
    std::unique_ptr<std::vector<uint32_t>> m_pPauseExempt;
    uint32_t m_nWalkableSurfaceMask = 0;
    // The stored mouse position, y counted from the bottom.
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    // Set once the window has reported the pointer: before that the stored position is no place
    // the player put the pointer (a pointer left still since the start is at no screen edge).
    int32_t m_bPointerReported = 0;
    int32_t m_nCursorId = 0;
    int32_t m_nDisplayMode = -1;
    uint8_t m_nTexturePack = 255;
    int32_t m_nLanguage = 0;
    // Bit 0 game paused, bit 1 time stop.
    uint8_t m_nPauseFlags = 0;
    int32_t m_nPlaybackRate = 30;
    int32_t m_bCapturingInput = 0;
    int32_t m_bPlayingBackInput = 0;
    CTavString m_sCaptureFile;
    int32_t m_nDungeonMasterValue = 1;
    int32_t m_bCheatsEnabled = 0;
    CTavString m_aTexts[kTextCount];
    int32_t m_abMoviesDisabled[2] = {0, 0};
    int32_t m_bPostInitialized = 0;
    int32_t m_nHostingValue = 0;
    int32_t m_abQuitFlags[2] = {0, 0};
    int32_t m_bShellUp = 0;
    uint8_t m_anChapterLevels[3] = {0, 0, 0};
    int32_t m_bAreaLoadedLatch = 0;
    // Whether a load screen is up.
    int32_t m_bLoadScreenUp = 0;
    int32_t m_bScreenshotRequested = 0;
    CTavString m_sScreenshotName;
    int32_t m_bReturnRequested = 0;
    // The server's reason to end the game once the load screen closes (the load bar's code, 0: none).
    int32_t m_nEndOfLoadCode = 0;
    uint32_t m_nMasterServerLookup = 0;
    // Whether the online services may reach the master server (its address resolved).
    int32_t m_bMasterServerAvailable = 0;
    int32_t m_bRenderTilePathNodes = 0;
    int32_t m_bRedrawRequest = 0;
    // The panel that holds the game while a script debugger attaches (talk-table text 2935).
    CPanelHandle<CPanelOk> m_pDebuggerWaitPanel;
    int32_t m_bLargeDialogFont = 0;
    int32_t m_nCameraUpdates = 0;
    // The camera's impulses of this frame and the drag in pixels.
    float m_fCameraZoomImpulse = 0.0f;
    float m_fCameraTurnImpulse = 0.0f;
    float m_fCameraPitchImpulse = 0.0f;
    int32_t m_nCameraDragX = 0;
    int32_t m_nCameraDragY = 0;
    int32_t m_bTurnLeftStep = 0;
    int32_t m_bTurnRightStep = 0;
    // Set while the camera's pitch is in the band where a held pitch-up stops.
    int32_t m_bPitchLatch = 0;
    int32_t m_bCameraChanged = 0;
    int32_t m_nSoundListenerUpdates = 0;
    int32_t m_bKeyBindingsLoaded = 0;
    std::vector<CQDPlayerReaction> m_aReactions;
    int32_t m_abReactionsChanged[2] = {0, 0};
    // The ids of the latest feedback messages shown (at most kRecentFeedback), oldest first: a long
    // game must not grow the list without end.
    static constexpr size_t kRecentFeedback = 512;
    std::vector<uint16_t> m_aFeedbackShown;
    // The number of the screenshots taken, for their file names.
    std::vector<CTavString> m_aScreenshotsTaken;
    // The front-end panel made after a return to the main menu; counts how often.
    int32_t m_nReturnsToMainMenu = 0;
    // The server being joined, as the listing described it; and whether it runs in this process.
    CNetworkServerDetails m_joiningServer;
    int32_t m_bServerInSameProcess = 0;
    // Set when the connection to the server timed out; the return to the main menu reads it to
    // tell a lost connection from one the server ended, and clears it.
    int32_t m_bServerConnectionLost = 0;
    // Set when the server ended the connection with a disconnect message (whose reason the network
    // layer drops for a server on this machine); read and cleared with the flag above.
    int32_t m_bDisconnectMessage = 0;
    // The noted ending of the last join or game (CQDClientApp::NoteEnding).
    int32_t m_bEndingNoted = 0;
    int32_t m_nEndingStatus = 0;
    CTavString m_sEndingText;
    // Messages the network layer handed to the client, by first byte 'P' and other.
    uint32_t m_nServerMessages = 0;
    uint32_t m_nOtherMessages = 0;
    // Opens the in-game options panel, made on first use; the panel opened, null when none could be
    // made.
    CPanel* ShowInGameOptions();
    // The options menu the window's close asks its exit question through, made on first use.
    CPanelHandle<CPanelOptionsMain> m_pInGameOptions;
    // The playing movie and the panel that ends with it; null when none plays.
    std::unique_ptr<CTavMoviePlayer> m_pMoviePlayer;
    std::unique_ptr<CPanelMovie> m_pMoviePanel;
    // The end of the movie reports the loaded area to the server.
    int32_t m_bStopMovieSends = 0;
    std::unique_ptr<CTavStreamingSoundSource> m_pMainThemeStream;
    int32_t m_bPlayMainTheme = 0;
    // Chat and emote lines the player saw, when their logging is on.
    CQDClientLog m_clientLog;
    std::vector<CQDWordFilterEntry> m_aWordFilter;
    // Player control: keyboard driving (seven direction flags), a flag word of which bit 1 goes
    // with held input, and the pending click.
    int32_t m_abKeyboardDrive[kKeyboardDriveFlags] = {};
    uint32_t m_nControlFlags = 0;
    int32_t m_nPendingClick = 0;
    int32_t m_nCutsceneMode = 0;
    // Whether the in-game panels were up when the cutscene began.
    int32_t m_bGuiShownBeforeCutscene = 0;
    int32_t m_nCutsceneValue = 0;
    CPanel* m_pPendingPanel = nullptr;
    // The players of the game, in the order the server announced them.
    std::vector<std::unique_ptr<CQDCPlayer>> m_aPlayerList;

    // ---- Received messages, input capture and playback ----
    // Every message of the network layer: recorded while capturing, then given to the online
    // services (a_bOnlineServices) or routed by its first byte ('P' the dispatcher, 'S' the admin
    // object). Always 1.
    int HandleReceivedMessage(int32_t a_nConnection, const uint8_t* a_pBytes, uint32_t a_nCount,
                              int32_t a_bOnlineServices);
    void StartInputCapture(const CTavString& a_sName);
    void StartInputPlayback(const CTavString& a_sName);
    void SetPlaybackRate(int32_t a_nRate);
    // Opens the file that a capture or playback started before start-up could not open yet (the
    // aliases did not exist); nothing when a file is open or neither mode is on.
    void OpenRequestedCaptureFile();
    // The record writers; each writes only while capturing into an open file.
    void WriteCaptureKeyRecord(char a_cLetter, int32_t a_nCode);
    void WriteCaptureInputRecord(int32_t a_nControl, int32_t a_nValue);
    void WriteCaptureCameraRecord(float a_fFirst, float a_fSecond, float a_fThird);
    // ---- input capture playback ----
    // The largest message a capture's 'M' line may carry; a larger count stops the reading.
    static constexpr int32_t kMaxCaptureMessageBytes = 1 << 20;
    static constexpr int32_t kDefaultPlaybackRate = 30;
    // The capture just opened for reading into the playback list, in file order, with an 'L'
    // record before the first 'M'. The file comes from outside: a line that does not read as its
    // kind is skipped, and the reading stops (keeping what it read) at a line cut by the file's end
    // or an 'M' line whose byte count is negative, above kMaxCaptureMessageBytes or not what the
    // line holds.
    void ReadInputCapture();
    // The same reading of any capture file from its start, appending to r_records (tests read the
    // client's own capture this way).
    static void ReadInputCaptureFile(CTavFile& r_file, std::deque<CQDPlaybackRecord>& r_records);
    // Once a frame while playing back: the records due before now, tooltip timing and one
    // screenshot request; the frame that finds the list empty ends the playback.
    void PlaybackInputFrame();
    // One record played; answers the new pointer-moved flag.
    int32_t PlayCaptureRecord(const CQDPlaybackRecord& a_record, int32_t a_bPointerMoved);
    // The playback frame's screenshot name under ".\screenshots\", marked pending; no folder made.
    void RequestPlaybackScreenshot();
    // The held-click repeat ('Z') and the player creature's position ('X') while capturing.
    void WriteCaptureRepeatRecord();
    void WriteCapturePositionRecord(float a_fX, float a_fY, float a_fZ);
    // ---- end input capture playback ----

    // The open capture or playback file; null while none is open.
    CTavFile* m_pCaptureFile = nullptr;
    // The records still to play, in file order.
    std::deque<CQDPlaybackRecord> m_aPlaybackQueue;
    CQDCPreGame m_preGame;

    // ---- Shell panels, the load screen's kind and the return to the main menu ----
    // One slot for each panel of the shell; a slot holds at most one panel.
    std::unique_ptr<CPanel> m_pMainMenu;
    std::unique_ptr<CPanel> m_pLoadGamePanel;
    std::unique_ptr<CPanel> m_pSaveGamePanel;
    std::unique_ptr<CPanel> m_pPlayModulePanel;
    std::unique_ptr<CPanel> m_pLoadModulePanel;
    std::unique_ptr<CPanel> m_pOverlayPanel;
    // The kind of the load screen up (1 load, 2 save, 3 join); 0 while none is up.
    int32_t m_nLoadScreenKind = 0;
    // Set while the return to the main menu runs: a second return from inside it does nothing.
    int32_t m_bGameEndGuard = 0;
    // The front end that starts and ends games; made by the shell's start.
    std::unique_ptr<CQDFrontEnd> m_pFrontEnd;
    // The connection state machine; made on first request.
    std::unique_ptr<CQDClientConnection> m_pConnection;
    // The OK panel the shell opens on top when a load or a game ends with a reason.
    // Deletes itself when answered.
    CPanelHandle<CPanelOk> m_pShellMessagePanel;
    // ---- Conversation, camera limits and the load bar ----
    // The creature the player is in conversation with; 0x7f000000 once a conversation ended.
    uint32_t m_oidDialog = 0;
    // The camera limits the server's camera messages and the module camera share: distance
    // minimum and maximum, pitch minimum and maximum.
    float m_afSharedCameraLimits[4] = {5.0f, 20.0f, 1.0f, 50.0f};
    // A save runs while the load screen of a load is up: the load bar leaves that screen alone.
    int32_t m_bSaveUnderLoad = 0;
    // ---- Server status, level-up and the server connection's player information ----
    uint16_t m_nPanelSharedValue = 0;
    std::unique_ptr<CQDLevelUp> m_pLevelUp;
    std::unique_ptr<CQDClientConnectionInfo> m_pConnectionInfo;
    // ==== player control: per-frame input, keyboard drive, input actions, picking ====
    // The seven movement keys in m_abKeyboardDrive, in this order.
    static constexpr int kKeyForwardWalk = 0;
    static constexpr int kKeyForwardRun = 1;
    static constexpr int kKeyBack = 2;
    static constexpr int kKeyTurnLeft = 3;
    static constexpr int kKeyTurnRight = 4;
    static constexpr int kKeyStrafeLeft = 5;
    static constexpr int kKeyStrafeRight = 6;
    // Click modes: an ordinary click, the repeat of a held select button, keyboard driving.
    static constexpr uint8_t kClickOrdinary = 0;
    static constexpr uint8_t kClickRepeat = 1;
    static constexpr uint8_t kClickDrive = 2;
    // The highest input action the game knows; capture files and key mappings may hold any number.
    static constexpr int32_t kLastInputAction = 113;

    // Once a frame: the input events, tooltip timing, the held-click repeat, screen-edge turning,
    // the keyboard drive and the targeting under the mouse.
    void ProcessInput();
    // The movement keys as drive orders to the server, throttled, with the local prediction.
    void UpdateDrive();
    // 1 when the step was handed to the player's creature.
    int PredictDriveStep(uint8_t a_nDriveFlags);
    void ClearMovementKeys();
    // The next full drive send falls due the fraction x 500 ms from now.
    void DelayNextDriveSend(float a_fFraction);
    // The frame-rate readout of the "fps" console variable, from the last frame's length.
    CTavString ReadFrameRate();

    // One input action; answers the new pointer-moved flag.
    int32_t HandleInputAction(int32_t a_nAction, int32_t a_nValue, int32_t a_bPointerMoved);
    // 1 when the pointer moved, 0 when an absolute position equal to the current one arrived.
    int MovePointerX(int32_t a_nValue);
    int MovePointerY(int32_t a_nValue);
    void ReleaseRightButton();
    void ClearCameraDrag();
    // Makes the name of the next screenshot and marks it pending; nothing while one is pending or
    // a playback runs.
    void RequestScreenshot();
    // The part of a module name a screenshot's file name takes: letters, digits, '_' and '-' of the
    // first 20 characters; "QDV" when nothing is left.
    static CTavString MakeScreenshotStem(const CTavString& a_sModuleName);

    // ---- Picking, hover and clicks ----
    // Result kinds: nothing, ground or a surface, an object.
    static constexpr int kPickNothing = 0;
    static constexpr int kPickSurface = 1;
    static constexpr int kPickObject = 2;
    int PickWorld(CQDCObject** r_ppObject, Vector* r_pPosition, int32_t* r_pWalkable, int32_t a_bIncludeOwn);
    int PickWorldForTarget(CQDCObject** r_ppObject, Vector* r_pPosition, int32_t* r_pWalkable, int32_t a_bIncludeOwn);
    int PickWorldUnderMouse(CQDCObject** r_ppObject, Vector* r_pPosition, int32_t* r_pWalkable, int32_t a_bIncludeOwn);
    // One scene ray through the mouse point, every surface but the trigger parts': what it meets
    // first, as GetGameObjectFromPick names it (0 nothing, 2 the ground, else the object's kind).
    int PickSceneUnderMouse(CQDCObject** r_ppObject, Vector* r_pPosition);
    void UpdateMouseTarget();
    void OnSelectPress(int32_t a_bDoubleClick);
    void OnSelectRelease();
    void OnContextPress();
    int ClickCreature(CQDCCreature* a_pCreature);
    int ClickItem(CQDCItem* a_pItem);
    int ClickDoor(CQDCDoor* a_pDoor);
    int ClickPlaceable(CQDCPlaceable* a_pPlaceable);
    int GetObjectHover(CQDCObject* a_pObject, int32_t* r_pCursor, float r_aColor[3]);
    int GetCreatureHover(CQDCCreature* a_pCreature, int32_t* r_pCursor, float r_aColor[3]);
    int GetDoorHover(CQDCDoor* a_pDoor, int32_t* r_pCursor, float r_aColor[3]);
    // 1 when the pointer is far enough from the controlled creature to run; the screen vector from
    // the creature to the pointer when asked.
    int IsPointerFarFromPlayer(float* r_pScreenVector = nullptr);
    // The sector (0..15) of the direction arrow for a screen vector from the creature to the pointer.
    static int32_t DirectionArrow(float a_fX, float a_fY);
    // The mouse ray's point on the horizontal plane at a height; false when the ray runs parallel.
    bool IntersectMouseRay(float a_fHeight, Vector& r_vPoint);

    // The target picker that holds the mouse now; null while none is active. Not owned.
    CGuiTargetPicker* m_pCurrentTargetPicker = nullptr;
    int32_t m_bSelectHeld = 0;
    int32_t m_bSelectPressed = 0;
    uint32_t m_nSelectPressTime = 0;
    uint8_t m_nClickMode = kClickOrdinary;
    int32_t m_bMiddleButtonHeld = 0;
    int32_t m_bDriveChanged = 0;
    // The options' run-by-default flag: the walk key runs while it is set. Nothing sets it.
    int32_t m_bRunByDefault = 0;
    uint64_t m_nLastDrivePass = 0;
    uint64_t m_nLastDriveSend = 0;
    uint64_t m_nForwardPressTime = 0;
    // The frame-rate readout's values, kept from read to read.
    float m_fFrameRate = 1.0f;
    float m_fFrameRateWindow = 2.0f;
    float m_fFrameRateMinimum = 0.0f;
    float m_fFrameRatePreviousMinimum = 0.0f;
    int32_t m_nScreenshotCounter = 0;
    // Whether the options menu is open; a level-up in progress filters input the same way.
    int32_t m_bOptionsMenuOpen = 0;
    // Whether the cutscene lets the player point at the world.
    int32_t m_bCutscenePointing = 0;
    // The objects the pick looked at in its last run (models it passed through included), for
    // callers that measure it.
    int32_t m_nLastPickSteps = 0;
    static uint32_t s_oidLastHovered;
    uint32_t m_oidRadialTarget = kInvalidObjectId;
    // The game master's selection box: its corners in the world and whether it is being drawn.
    int32_t m_bBoxSelecting = 0;
    Vector m_vBoxStart = {0.0f, 0.0f, 0.0f};
    Vector m_vBoxCorner = {0.0f, 0.0f, 0.0f};
    // The objects the last box held when it was let go.
    std::vector<uint32_t> m_aBoxSelection;
    // ---- selection box model ----
    // The box drawn in the area's scene while it is dragged; it goes before the module's scene.
    std::unique_ptr<CQDCSelectionBox> m_pSelectionBox;
    // ---- end selection box model ----
    // ---- dragging an item off the ground ----
    // The item lying in the world that the GUI drag carries (kInvalidObjectId when none): a drop
    // onto the inventory takes it as an item out of the scene. The drag's end forgets it.
    uint32_t m_oidGroundDragItem = kInvalidObjectId;
    // The drag's reports; its end (0x40) forgets the item.
    int32_t OnGroundDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);
    // ---- end dragging an item off the ground ----
    // Hover colours: hostile, friendly, neutral, items and placeables, doors, the own creature.
    static constexpr float kHoverColors[6][3] = {{1.0f, 0.1f, 0.1f}, {0.3f, 1.0f, 0.3f}, {0.4f, 0.4f, 1.0f},
                                                 {0.3f, 1.0f, 1.0f}, {0.3f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    // ==== end ====
    // ==== player control: walking to a clicked point ====
    // Orders the player's creature to the point; 0 without a creature or for a refused point.
    // A click runs when the pointer is far from the creature and walks with Shift; an order whose
    // caller decided the pace (a_bRunAsGiven, the ground menu's move-to) keeps a_bRun.
    int WalkToPoint(float a_fX, float a_fY, float a_fZ, int32_t a_bRun, uint32_t a_oidTarget, int32_t a_bMarker,
                    int32_t a_bRunAsGiven = 0);
    std::unique_ptr<CQDCWalkOrder> m_pWalkOrder;
    int32_t m_bWalkMarkerWanted = 0;
    Vector m_vLastWalkTarget = {0.0f, 0.0f, 0.0f};
    uint32_t m_nLastWalkTick = 0;
    int32_t m_bWalkSent = 0;
    // ==== end ====
};
