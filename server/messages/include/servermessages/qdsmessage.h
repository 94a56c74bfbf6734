// CQDSMessage: the server's one message object. Every message the server sends a player is
// written here and leaves through SendServerToPlayerMessage; every message a player sends the
// server enters through HandleClientMessage. The server application owns the object (made at
// start-up) and hands it out with GetQDSMessage. Main thread only; at most one
// message is being written at a time, while the read state of a received message is separate, so
// that a reader may write and send replies.
//
// A sender follows one pattern: CreateWriteMessage (size hint, the receiving player when the
// message holds localized text, else -1), the fields with the inherited writers, then
// SendWriteMessage, which finishes the message and hands it to the send core (nothing is sent
// when nothing was written). A message without fields goes straight to the send core with a null
// buffer and size 0 and travels as its 3 header bytes.
//
// Object ids travel as 4 bytes with the top bit set, except the invalid id 0x7f000000, which
// travels as it is; the reader clears the top bit. A localized string travels as a bit (0 text,
// 1 talk-table reference), then either the text (32-bit length and characters) or the gender bit
// and the 32-bit string reference.
//
// Senders so far:
//   3.3 time    flags byte: bit 0 phase, bit 1 hour, bit 2 day, bit 3 month, bit 4 year; then,
//               for each bit set, in that order: the phase byte (followed by the transition
//               time, 32 bits signed, when the phase is dawn 3 or dusk 4), the hour byte, the day
//               byte, the month byte, the year (32 bits unsigned).
//   44.2 load progress: done (32 bits signed), total (32 bits signed), to every player.
// The other senders' layouts are written beside them; the senders are virtual so that test
// doubles can stand in for them.
#pragma once

#include <cstdint>
#include <vector>

#include "net/qdmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class C2DA;
class CNetworkProfiler;
class CQDFeedbackMessage;
class CQDSAttackData;
class CQDSPlayer;
struct CQDSInputWalk;
struct CQDSInputMoveTo;
struct CQDSJournalEntry;
// Object update.
class CQDSObject;
class CQDSCreature;
class CQDSItem;
class CQDSPlaceable;
class CQDSLastSentObject;
class CQDSLastSentInventory;
class CQDSLastSentCharacter;
class CQDSItemRepository;
class CQDSStore;
class CQDSInventoryPanelState;
struct CQDSVisualEffect;
struct CQDSSentVisualEffect;
struct CQDSSheetListEntry;
struct CQDSVisibleAppearance;
struct CQDSPartyRecord;
struct CQDSDialogReplyList;
class CQDFeedbackMessage;
class CQDSAttackData;

// What a pop-up panel shows: kind 0 a panel with up to two buttons, a talk-table reference (0
// none) and a text; kind 1 the text alone.
struct CQDSPopUpPanel {
    uint32_t m_oidTarget = 0x7f000000;
    uint8_t m_nKind = 0;
    int32_t m_bFirstButton = 0;
    int32_t m_bSecondButton = 0;
    uint32_t m_nStrRef = 0;
    CTavString m_sText;
};

// A conversation line spoken in the world (chat minors 11 and 12): the speaker, the line, the
// second and third objects, the sound and its flag, the gender of the line's text, and the player
// ids that take part (a_bOnlyListed: nobody else hears it). The kind must be 8.
struct CQDSConversationLine {
    uint8_t m_nKind = 8;
    uint32_t m_oidSpeaker = 0x7f000000;
    CTavLocString m_sLine;
    uint32_t m_oidSecond = 0x7f000000;
    uint8_t m_nGender = 0;
    const int32_t* m_pPlayerIds = nullptr;
    int32_t m_nPlayerCount = 0;
    int32_t m_bOnlyListed = 0;
    CResRef m_cSound;
    int32_t m_bFlag = 0;
    uint32_t m_oidThird = 0x7f000000;
};

// Player ids that stand for a group of connections (a single connection's id is 0 to 96).
constexpr int32_t QD_PLAYER_GROUP_ALL = -1;
constexpr int32_t QD_PLAYER_GROUP_PLAYERS = -9;
constexpr int32_t QD_PLAYER_GROUP_GAME_MASTERS = -10;
constexpr int32_t QD_PLAYER_GROUP_SERVER_ADMINS = -11;

// Chat modes of SendChatMessage.
constexpr uint8_t QD_CHAT_MODE_SERVER = 5;
// The object-list source that stands for the players' creatures (game-master messages).
constexpr uint32_t QD_DM_SOURCE_PLAYERS = 0x7f000001;

// The speaker of a line that no game object speaks.
constexpr uint32_t QD_INVALID_OBJECT_ID = 0x7f000000;

// Minors of the server-to-player messages written here.
constexpr uint8_t QD_MINOR_MODULE_TIME = 3;
constexpr uint8_t QD_MINOR_LOAD_BAR_PROGRESS = 2;
// Minors of the area's messages (major QD_MAJOR_AREA).
constexpr uint8_t QD_MINOR_AREA_VISUAL_EFFECT = 2;
constexpr uint8_t QD_MINOR_AREA_WEATHER = 4;

// Bits of the time message's flags byte.
constexpr uint8_t QD_TIME_CHANGED_PHASE = 0x01;
constexpr uint8_t QD_TIME_CHANGED_HOUR = 0x02;
constexpr uint8_t QD_TIME_CHANGED_DAY = 0x04;
constexpr uint8_t QD_TIME_CHANGED_MONTH = 0x08;
constexpr uint8_t QD_TIME_CHANGED_YEAR = 0x10;

// How much of a received message a reader must have taken before it may act.
enum class QDReadCheck {
    // Every field read and nothing left over.
    Exact,
    // Only a read past the end refuses; trailing data is tolerated.
    NoOverflow,
};

class CQDSMessage : public CQDMessage {
public:
    CQDSMessage() = default;
    ~CQDSMessage() override = default;
    CQDSMessage(const CQDSMessage&) = delete;
    CQDSMessage& operator=(const CQDSMessage&) = delete;

    // ---- Send core and wire helpers ----
    // Sends one finished message to a connection or a group: a_pBuffer and a_nSize as
    // GetWriteMessage handed them out (bytes 0 to 2 are filled here with 'P', major and minor), or
    // null and 0 for a message of the 3 header bytes alone. Records the message in the traffic
    // profile and adds the bytes queued to the player's and the server's sent counters (a group id
    // matches no counter). Answers the network layer's result (non-zero when queued); 0 for a null
    // buffer with a size, or a buffer too short to hold the header.
    int SendServerToPlayerMessage(int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor, uint8_t* a_pBuffer,
                                  uint32_t a_nSize);
    // Finishes the message begun with CreateWriteMessage and sends it; 0 and nothing sent when
    // nothing was written.
    int SendWriteMessage(int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor);

    void WriteObjectId(uint32_t a_nObjectId);
    // The next 4 bytes with the top bit cleared; 0 when fewer remain, and the message overflows.
    uint32_t ReadObjectId();
    // The localized string in the language of the message's target player: its own text when it
    // has one (that language, then language 0, then the module's language, then its first entry),
    // else its talk-table reference, else an empty text. Nothing without a running server.
    void WriteLocString(const CTavLocString& a_sText, uint8_t a_nGender);

    // ---- Senders ----
    // One chat line of the mode (1 talk, 2 shout, 3 whisper, 4 tell, 5 server message, 6 party,
    // 13 and 14 to the game masters; a game master speaking as one adds 16) spoken by the object:
    // the mode decides who hears it (a_nPlayerId is the receiver of a tell or a server message),
    // and the listening objects around the speaker hear it too. A tell goes only to a connected
    // player of the player list. a_sExtra is not sent: a tell names its speaker from the speaking
    // creature itself. True when every send that was tried succeeded.
    virtual bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText,
                                 uint32_t a_nPlayerId, const CTavString& a_sExtra);

    // The time message (3.3) to one player; only the parts whose flag is set are written. Day
    // phase: 1 day, 2 night, 3 dawn, 4 dusk. True when it was sent.
    virtual bool SendModuleTime(uint32_t a_nPlayerId, uint8_t a_nFlags, uint32_t a_nYear, uint32_t a_nMonth,
                                uint32_t a_nDay, uint32_t a_nHour, uint8_t a_nDayPhase, int32_t a_nTransitionTime);

    // The load or save progress (44.2) to every player: areas loaded or written and their total
    // (-1 when only the first number changes). True when it was sent.
    virtual bool SendLoadBarProgress(int32_t a_nDone, int32_t a_nTotal);
    // ---- Saved games ----
    // ---- Load and save bar (44.1 start, 44.3 end with its reason), refusals (45.1: operation and
    // status) to the requesting player, and the saving notice (3.13: 0 saving begins, 1 it ended);
    // the bar and the notice go to every player. True when sent. ----
    virtual bool SendLoadBarStart(int32_t a_nKind);
    virtual bool SendLoadBarEnd(int32_t a_nKind, int32_t a_nReason);
    virtual bool SendSaveLoadResult(uint32_t a_nPlayerId, uint8_t a_nFirst, uint8_t a_nSecond);
    virtual bool SendModuleSaveProgress(uint8_t a_bEnded);

    // ---- Area senders, to one player; true when sent ----
    // 4.4: the weather (0 none, 1 rain, 2 snow, 255 the area's own) and whether it is on.
    virtual bool SendAreaWeather(uint32_t a_nPlayerId, uint8_t a_nWeather, int32_t a_bOn);
    // 4.2: a visual effect at a point of the player's area.
    virtual bool SendAreaVisualEffect(uint32_t a_nPlayerId, uint16_t a_nVisualEffect, float a_fX, float a_fY,
                                      float a_fZ);
    // 40.minor: a change of music or ambient sound, by minor: the sender of that minor below gets
    // the flag, the value or both (minors 1, 4 and 6 the flag, 2 and 5 the value, 3, 7 and 8 the
    // day flag and the value); other minors are not sent.
    virtual bool SendAmbient(uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bFlag, int32_t a_nValue);

    // ---- Journal senders (major 28), to one player; true when sent ----
    // 28.6: a quest with all its fields; 28.7: the quest of the tag is gone; 28.12: the journal
    // changed (the quest's name and whether its entry ends it).
    virtual bool SendJournalQuestEntry(uint32_t a_nPlayerId, const CQDSJournalEntry& a_quest);
    virtual bool SendJournalQuestRemoved(uint32_t a_nPlayerId, const CTavString& a_sTag);
    virtual bool SendJournalNotice(uint32_t a_nPlayerId, const CTavLocString& a_sName, int32_t a_bEnd);

    // ---- Journal notes (major 28), to one player; true when sent ----
    // 28.1 a note was added; 28.3 a note of kind 0 was removed; 28.4 a note of the other kind was.
    virtual bool SendJournalModuleEntry(uint32_t a_nPlayerId, int32_t a_nId, const CTavString& a_sName,
                                        const CTavString& a_sText, uint32_t a_nDay, uint32_t a_nTime);
    virtual bool SendJournalModuleEntryRemoved(uint32_t a_nPlayerId, int32_t a_nId);
    virtual bool SendJournalModuleEntryRemoved2(uint32_t a_nPlayerId, uint32_t a_nId);

    // ---- Sound objects (major 23), to one player ----
    // 23.2 play, 23.3 stop, 23.4 the volume, 23.5 the position of the sound object.
    virtual bool SendSoundPlay(uint32_t a_nPlayerId, uint32_t a_oidSound);
    virtual bool SendSoundStop(uint32_t a_nPlayerId, uint32_t a_oidSound);
    virtual bool SendSoundVolume(uint32_t a_nPlayerId, uint32_t a_oidSound, int32_t a_nVolume);
    virtual bool SendSoundPosition(uint32_t a_nPlayerId, uint32_t a_oidSound, float a_fX, float a_fY, float a_fZ);

    // ---- Spell and effect senders, to one player ----
    // A spell's projectile from the caster to the target or point, with the flight time, the
    // message kind (6 or 7), the spell and the base item in the caster's right hand (255 none):
    // the projectile message 34.1 of that path type; kind 7 carries the base item as its last byte.
    virtual bool SendSpellProjectile(uint32_t a_nPlayerId, uint32_t a_oidCaster, uint32_t a_oidTarget,
                                     const float* a_vStart, const float* a_vEnd, int32_t a_nTime, uint8_t a_nKind,
                                     int32_t a_nSpell, uint8_t a_nBaseItem);
    // A visual effect played once on the target (invalid for a miss), from the source, with its
    // extra value, impact kind (1 or 2), impact point and duration in seconds: the visual effect
    // event (5.3).
    virtual bool SendVisualEffect(uint32_t a_nPlayerId, uint16_t a_nVisual, uint32_t a_oidTarget,
                                  uint32_t a_oidSource, uint8_t a_nExtra, uint8_t a_nImpactKind,
                                  const float* a_vImpact, float a_fDuration);
    // 18.17: the creature's shape changed (1) or ended (0), with the locked flag.
    virtual void SendPolymorphState(uint32_t a_nPlayerId, uint32_t a_oidCreature, int32_t a_nChanged,
                                    int32_t a_nLocked);

    // ---- Feedback, player list and party, store and barter, journal batch and map pins, PVP,
    // portal, character file, shutdown, cutscene, pop-up panel and voice senders. Each answers the
    // send core's result: 0 when nothing was sent. ----
    // 18.1-15: a feedback record in the layout of the type's low byte (its minor); minors 5 and 6
    // also need the attack. Nothing without a record, for minor 0 or above 15.
    virtual int SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                                    const CQDSAttackData* a_pAttack);
    // 18.minor with one text (18.18: shown as it is).
    virtual int SendClientSideText(uint32_t a_nPlayerId, uint8_t a_nMinor, const CTavString& a_sText);
    // 1.2 no module, 1.1 loaded and not started, 1.3 running (an empty text); other states nothing.
    virtual int SendServerStatus(uint32_t a_nPlayerId);
    // 10.1 every connected player that has a game object; 10.2 one player, 10.3 a player left, to
    // a connection or group.
    virtual int SendPlayerListAll(uint32_t a_nPlayerId);
    virtual int SendPlayerListAdd(int32_t a_nTarget, CQDSPlayer* a_pPlayer);
    virtual int SendPlayerListRemove(int32_t a_nTarget, int32_t a_nLeavingPlayerId);
    // 14.minor: the ids that differ from the excluded one (1 the whole party, 3 a member joined,
    // 4 one left).
    virtual int SendPartyList(uint32_t a_nPlayerId, int32_t a_nCount, const uint32_t* a_pIds, uint8_t a_nMinor,
                              uint32_t a_oidExcluded);
    // 14.14: the player now controls the object.
    virtual int SendPartyControl(int32_t a_nTarget, int32_t a_nControllingPlayerId, uint32_t a_oidObject);
    // 46.1: a party bar button's highlight; 1 whenever sent.
    virtual int SendPartyBarButton(uint32_t a_nPlayerId, uint8_t a_nButton, int32_t a_bOn);
    // 7.4 the store opens with its prices for the player's creature; 7.3 a purchase or sale was
    // answered (the result stays here); 7.6 the store panel closes.
    virtual int SendStoreOpen(uint32_t a_nPlayerId, uint32_t a_oidStore, uint8_t a_nFirstPage);
    virtual int SendStoreTransaction(uint32_t a_nPlayerId, int32_t a_nResult, uint32_t a_oidItem, int32_t a_nStoreGold);
    virtual int SendStoreClose(uint32_t a_nPlayerId);
    // Barter 35.2, 35.4, 35.8, 35.10 to both players of a trade (the AND of both results; a side
    // whose id is the invalid object id is skipped), 35.11 to one.
    virtual int SendBarterStart(uint32_t a_nPlayerA, uint32_t a_nPlayerB, uint32_t a_oidRequester, uint32_t a_oidTarget);
    virtual int SendBarterEnd(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bCompleted);
    virtual int SendBarterLock(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bInitiatorSide, int32_t a_bLocked);
    virtual int SendBarterAccept(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bInitiatorSide,
                                 int32_t a_bAccepted);
    virtual int SendBarterResponse(uint32_t a_nPlayerId, uint8_t a_nKind, uint8_t a_nValue, uint32_t a_oidObject);
    // 25.1: the container shown in the main (1) or nested (0) panel; the invalid id closes it.
    virtual int SendContainerPanel(uint32_t a_nPlayerId, uint32_t a_oidContainer, int32_t a_bMainPanel);
    // 28.9: the journal batch when the player's journal panel opens; the change list is emptied
    // and the full resend done once it was written.
    virtual int SendJournalSync(CQDSPlayer* a_pPlayer);
    // 32.1 a waypoint's map note switched; 32.4 a pin the player placed; 32.6 a waypoint's map note.
    virtual int SendMapPinEnabled(uint32_t a_nPlayerId, uint32_t a_oidWaypoint, int32_t a_bEnabled);
    virtual int SendMapPinAdded(uint32_t a_nPlayerId, float a_fX, float a_fY, float a_fZ, const CTavString& a_sNote,
                                uint32_t a_nPinNumber);
    virtual int SendMapNote(uint32_t a_nPlayerId, uint32_t a_oidWaypoint, float a_fX, float a_fY, float a_fZ,
                            const CTavLocString& a_sNote, int32_t a_bEnabled);
    // 40.1 music on; 40.2 pause between tracks; 40.3 day (1) or night (0) track; 40.4 battle
    // music on; 40.5 battle track; 40.6 ambient loop on; 40.7 day or night loop; 40.8 day or
    // night loop volume. Each answers the send result, 0 when nothing was sent.
    int SendAmbientMusicPlaying(uint32_t a_nPlayerId, int32_t a_bOn);
    int SendAmbientMusicDelay(uint32_t a_nPlayerId, int32_t a_nDelay);
    int SendAmbientMusicTrack(uint32_t a_nPlayerId, int32_t a_bDay, int32_t a_nTrack);
    int SendAmbientBattleMusicPlaying(uint32_t a_nPlayerId, int32_t a_bOn);
    int SendAmbientBattleMusicTrack(uint32_t a_nPlayerId, int32_t a_nTrack);
    int SendAmbientSoundPlaying(uint32_t a_nPlayerId, int32_t a_bOn);
    int SendAmbientSound(uint32_t a_nPlayerId, int32_t a_bDay, int32_t a_nSound);
    int SendAmbientVolume(uint32_t a_nPlayerId, int32_t a_bDay, int32_t a_nVolume);
    // 41.3 to both players, each message naming its receiver first; the AND of both results.
    virtual int SendPVPAttitude(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bLikes);
    // 42.1: the player moves to another server. The password goes to this player only.
    virtual int SendPortal(uint32_t a_nPlayerId, const CTavString& a_sAddress, const CTavString& a_sPassword,
                           const CTavString& a_sWaypoint, int32_t a_bSeamless);
    // 43.2: the player's character file (its bytes as saved) with the character's names.
    virtual int SendCharacterDownload(uint32_t a_nPlayerId, const CTavLocString& a_sFirstName,
                                      const CTavLocString& a_sLastName, const uint8_t* a_pFile, uint32_t a_nSize);
    // 43.3: the character file saved in the server vault, and whether that file is new.
    virtual int SendCharacterSaved(uint32_t a_nPlayerId, const CTavString& a_sFileName, int32_t a_bNewFile);
    // 47.0: seconds left until the server shuts down.
    virtual int SendShutDownNotice(uint32_t a_nPlayerId, uint32_t a_nSeconds);
    // 49.3: a character that came into play (with its names, portrait and classes) or left it.
    virtual int SendPlayCharacterEntry(uint32_t a_nPlayerId, uint32_t a_oidCharacter, int32_t a_bPresent);
    // Cutscene 51.1 mode, 51.3 fade to black, 51.4 fade from black, 51.5 stop the fade, 51.6 black.
    virtual int SendCutsceneMode(uint32_t a_nPlayerId, int32_t a_nMode, int32_t a_nSecond);
    virtual int SendFadeToBlack(uint32_t a_nPlayerId, float a_fSpeed);
    virtual int SendFadeFromBlack(uint32_t a_nPlayerId, float a_fSpeed);
    virtual int SendStopFade(uint32_t a_nPlayerId);
    virtual int SendBlackScreen(uint32_t a_nPlayerId);
    // 36.1 (kind 0) or 36.3 (kind 1) to the player of a player character; 1 when nothing was due.
    virtual int SendPopUpPanel(const CQDSPopUpPanel& a_panel);
    // 36.2: closes the pop-up panel; 1.
    virtual int SendPopUpPanelClose(uint32_t a_nPlayerId);
    // 26.1: a creature's voice-chat sound.
    virtual int SendVoiceChat(uint32_t a_nPlayerId, uint32_t a_oidCreature, uint8_t a_nVoice);

    // ---- Login, module, area, camera, sound, examine, conversation and inventory senders ----
    // Each answers whether the message left. Login (major 2), to one player: 5 the player enters the
    // game, 12 the enter events are queued, 16 back to the character choice, 18 the choice failed
    // (a talk-table reference); 10 the saved game's classes, levels and experience of the character.
    virtual bool SendLoginEntered(uint32_t a_nPlayerId);
    virtual bool SendLoginSavedCharacter(uint32_t a_nPlayerId, uint8_t a_nClassCount, const int32_t* a_pClasses,
                                         const uint8_t* a_pLevels, uint32_t a_nExperience);
    virtual bool SendLoginReady(uint32_t a_nPlayerId);
    virtual bool SendLoginChooseAgain(uint32_t a_nPlayerId);
    virtual bool SendLoginFailed(uint32_t a_nPlayerId, uint32_t a_nCode);
    // 17.2: the characters the player may play: its own vault folder first, then the base vault
    // folder (unless suppressed), then the saved game's characters; a character whose first and
    // last names are already listed is dropped. Empty for a game master, and in a multiplayer game
    // that allows local characters. False when nothing was sent.
    virtual bool SendCharacterList(CQDSPlayer* a_pPlayer);
    // 50.1 one custom token (tokens 0 to 9 are never sent); 50.2 every stored token above 9.
    virtual bool SendCustomToken(int32_t a_nPlayerId, int32_t a_nNumber, const CTavString& a_sValue);
    virtual bool SendCustomTokenList(uint32_t a_nPlayerId);
    // 3.1 the module's description for the player, written by the module; false without a module.
    virtual bool SendModuleInfo(uint32_t a_nPlayerId);
    // Module (major 3): 6 a saved game load was accepted, 8 the module is unloaded, 9 a pause flag
    // (1 or 2) changed, to every player in the game, with the exempt objects of the flag set; 11
    // the players' characters go to another module; 12 the game starts; 14 a module name.
    virtual bool SendModuleLoadGameAccepted(uint32_t a_nPlayerId);
    virtual bool SendModuleUnloaded(uint32_t a_nPlayerId);
    virtual bool SendModulePause(uint8_t a_nKind, int32_t a_bPaused);
    virtual bool SendModuleChanging();
    virtual bool SendModuleStarted(int32_t a_bValue);
    virtual bool SendModuleText(uint32_t a_nPlayerId, const CTavString& a_sText);
    // Area (major 4): 6 the fade of commands 750/751; 7 the sky box, 8 both fog colours (0xBBGGRR),
    // 9 both fog amounts, each to every player whose creature is in the area; 10 possession ended.
    virtual bool SendAreaFade(uint32_t a_nPlayerId, int32_t a_bFlag, float a_fValue);
    virtual bool SendAreaSkyBox(int32_t a_nSkyBox, uint32_t a_oidArea);
    virtual bool SendAreaFogColour(uint32_t a_nSunColour, uint32_t a_nMoonColour, uint32_t a_oidArea);
    virtual bool SendAreaFogAmount(uint8_t a_nSunAmount, uint8_t a_nMoonAmount, uint32_t a_oidArea);
    virtual bool SendAreaPossession(uint32_t a_nPlayerId, int32_t a_bFlag);
    // 4.1 the area load: int loading picture (then its name when it is the custom picture 1); float
    // x, y, z; float facing (radians, from the facing vector); bool the caller's flag; the area's
    // own description. Only while the module runs and the player has a game object; the player's
    // pending picture is used up.
    virtual bool SendAreaLoad(CQDSPlayer* a_pPlayer, uint32_t a_oidArea, float a_fX, float a_fY, float a_fZ,
                              const float* a_vFacing, int32_t a_bFlag);
    // The loading picture for an area load: a pending 1 or -1 takes the area's own, one beyond the
    // table becomes 0, and 0 draws among the rows from 2 on whose tileset is the area's (any row
    // from 2 on when none is); a table of 2 rows or fewer leaves nothing to draw and gives row 0.
    // a_pTable is the load-screen table ("Loadscreens").
    static int32_t ChooseLoadingPicture(const C2DA* a_pTable, int32_t a_nPending, int32_t a_nAreaPicture,
                                        const CTavString& a_sTileset);
    // Camera (major 16), to one player: 1 the fields whose mask bit is set (0x1 facing in radians,
    // 0x2 distance, 0x4 pitch, 0x8 transition); 2 the mode; 3 store and 4 restore the camera (bare
    // headers); 5 the height; 6, 7, 8 lock or free the pitch, the distance, the facing.
    virtual bool SendCameraSet(uint32_t a_nPlayerId, uint8_t a_nMask, float a_fFacing, float a_fDistance,
                               float a_fPitch, int32_t a_nTransition);
    virtual bool SendCameraMode(uint32_t a_nPlayerId, uint8_t a_nMode);
    virtual bool SendCameraStore(uint32_t a_nPlayerId);
    virtual bool SendCameraRestore(uint32_t a_nPlayerId);
    virtual bool SendCameraHeight(uint32_t a_nPlayerId, float a_fHeight);
    virtual bool SendCameraLockPitch(uint32_t a_nPlayerId, int32_t a_bLock);
    virtual bool SendCameraLockDistance(uint32_t a_nPlayerId, int32_t a_bLock);
    virtual bool SendCameraLockFacing(uint32_t a_nPlayerId, int32_t a_bLock);
    // Examine popups (major 27) to one player: 3 a creature, 2 an item (only the invalid id when it
    // is gone), 4 a placeable, 6 a door, 5 a trap with its difficulty as the viewer's creature sees it.
    virtual bool SendExamineCreature(uint32_t a_nPlayerId, uint32_t a_oidCreature);
    virtual bool SendExamineItem(uint32_t a_nPlayerId, uint32_t a_oidItem);
    virtual bool SendExaminePlaceable(uint32_t a_nPlayerId, uint32_t a_oidPlaceable);
    virtual bool SendExamineDoor(uint32_t a_nPlayerId, uint32_t a_oidDoor);
    virtual bool SendExamineTrap(uint32_t a_nPlayerId, uint32_t a_oidTrapped, uint32_t a_oidViewer, int32_t a_bFlag);
    // The health band of current over maximum hit points: 0 from 95 %, 1 from 75 %, 2 from 50 %,
    // 3 from 25 %, 4 above 0, else 5 (also for a maximum of 0 or less without hit points).
    static uint8_t GetHealthState(int32_t a_nCurrent, int32_t a_nMaximum);
    // Conversation (major 20), to one player: 1 an entry with its owner, speaker and partner (the
    // player's creature, whose names the line's tokens take); 2 the replies of the current entry;
    // 4 the reply another participant chose; 5 the conversation ended.
    virtual bool SendDialogEntry(uint32_t a_nPlayerId, uint32_t a_oidOwner, uint32_t a_oidSpeaker,
                                 uint32_t a_oidPartner, const CTavLocString& a_sText, uint8_t a_nGender);
    virtual bool SendDialogReplies(const CQDSDialogReplyList& a_list);
    virtual bool SendDialogLine(uint32_t a_nPlayerId, uint8_t a_bEnd, uint32_t a_nReply, uint32_t a_nEntry,
                                uint32_t a_oidSpeaker, const CTavLocString& a_sText, uint8_t a_nGender);
    virtual bool SendDialogEnd(uint32_t a_nPlayerId);
    // Inventory (major 12), to one player: the item and whether it concerns another creature's
    // inventory; 1 and 2 (equipped, refused) also carry the slot flag (1 << slot). Minors 3 to 10
    // and 15 carry the item and the bool (SendInventoryItem refuses any other minor); the object
    // message (14 a learnt scroll) the object alone.
    virtual bool SendInventoryEquipped(uint32_t a_nPlayerId, uint32_t a_oidItem, uint32_t a_nSlotFlag,
                                       int32_t a_bOther);
    virtual bool SendInventoryEquipResult(uint32_t a_nPlayerId, uint32_t a_oidItem, uint32_t a_nSlotFlag,
                                          int32_t a_bOther);
    virtual bool SendInventoryItem(uint32_t a_nPlayerId, uint8_t a_nMinor, uint32_t a_oidItem, int32_t a_bFlag);
    bool SendInventoryDropped(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 3, a_oidItem, a_bFlag);
    }
    bool SendInventoryDropResult(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 4, a_oidItem, a_bFlag);
    }
    bool SendInventoryGiven(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 5, a_oidItem, a_bFlag);
    }
    bool SendInventoryGiveResult(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 6, a_oidItem, a_bFlag);
    }
    bool SendInventoryUnequipped(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bOther)
    {
        return SendInventoryItem(a_nPlayerId, 7, a_oidItem, a_bOther);
    }
    bool SendInventoryUnequipResult(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bOther)
    {
        return SendInventoryItem(a_nPlayerId, 8, a_oidItem, a_bOther);
    }
    bool SendInventoryPickedUp(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 9, a_oidItem, a_bFlag);
    }
    bool SendInventoryPickUpResult(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 10, a_oidItem, a_bFlag);
    }
    bool SendInventoryBarterResult(uint32_t a_nPlayerId, uint32_t a_oidItem, int32_t a_bFlag)
    {
        return SendInventoryItem(a_nPlayerId, 15, a_oidItem, a_bFlag);
    }
    virtual bool SendInventoryObject(uint32_t a_nPlayerId, uint32_t a_oidObject, uint8_t a_nMinor);
    // GUI inventory (major 13): 1 the panel showing the creature opens or closes; 2 the page shown.
    virtual bool SendGuiInventoryOpen(uint32_t a_nPlayerId, int32_t a_bOpen, uint32_t a_oidCreature);
    virtual bool SendGuiInventoryPage(uint32_t a_nPlayerId, uint8_t a_nPage);

    // ---- A placeable's usable flag (5.8) to every player whose controlled creature is in its
    // area. True when sent to at least one ----
    virtual bool SendPlaceableUsable(uint32_t a_oidPlaceable, int32_t a_bUseable);

    // ---- Server status and character entry (module and character subsystem's senders) ----
    // 1.x: the server status to every player.
    virtual bool SendServerStatus();
    // A step of a player's entry that carries no data of its own here (2.5, 3.1, 2.12, 31.6,
    // 15.21, 50.2), as the sender of that major and minor writes it; false for a step whose
    // sender does not exist.
    virtual bool SendEntryStep(uint32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor);
    // 2.18: the character choice was refused with the talk-table number (0: nothing loaded).
    virtual bool SendCharacterRefused(uint32_t a_nPlayerId, uint32_t a_nReason);
    // 2.10: the saved game's character of the player (classes, levels, experience) to confirm.
    virtual bool SendSavedCharacterQuestion(uint32_t a_nPlayerId, uint8_t a_nClassCount, const int32_t* a_pClasses,
                                            const uint8_t* a_pLevels, uint32_t a_nExperience);
    // 3.10: the player's character file for its own storage, with the character's names.
    virtual bool SendModuleCharacterFile(uint32_t a_nPlayerId, const CTavLocString& a_sFirstName,
                                         const CTavLocString& a_sLastName, const uint8_t* a_pBytes,
                                         uint32_t a_nLength);
    // 17.4: a character the player asked for (kind 1 a character resource, 4 the saved game's
    // player list entry of that decimal index, 5 the player's own vault folder), written again by
    // the server's statistics writer. 0 when nothing was sent.
    virtual int SendCharacterFile(CQDSPlayer* a_pPlayer, uint8_t a_nKind, const CTavString& a_sName);
    // 4.5: the tiles and light placeables of the area whose lights changed since the last time
    // (their change marks are cleared), to every player whose object is in the area or whose
    // creature is on its way there. True when every one of them took it (also when
    // nobody is there); false without the area.
    virtual bool SendAreaLighting(uint32_t a_oidArea);

    // ---- Game-master messages (major 31) and the game-master handler (majors 31 and 39) ----
    // 31/2: the living server objects of the type in an area, in the module's out-of-area list
    // (the invalid id) or the players' creatures (QD_DM_SOURCE_PLAYERS). Only for a game master
    // or while cheats are enabled; 0 when nothing was sent.
    virtual int SendDMObjectList(CQDSPlayer* a_pPlayer, uint32_t a_oidSource, int32_t a_nObjectType);
    // 31/4: where an object is.
    virtual int SendDMJumpTo(CQDSPlayer* a_pPlayer, uint32_t a_oidArea, uint32_t a_oidObject, int32_t a_nObjectType);
    // The next object of the same name across the areas: 31/2 and 31/4 when found, else 31/5.
    virtual int SendDMFindNext(CQDSPlayer* a_pPlayer, const CTavString& a_sName, int32_t a_nObjectType,
                               uint32_t a_oidStart);
    // 31/6: the expansion byte and the seven custom palettes (a missing one has size 0).
    virtual int SendDMPalettes(CQDSPlayer* a_pPlayer);
    // 31/7: the module's areas (no fields without any).
    virtual int SendDMAreaList(uint32_t a_nPlayerId);
    // 31/9: the party bar is to be rebuilt; the first form only to a game master.
    virtual int SendDMPartyBarRefresh(CQDSPlayer* a_pPlayer);
    virtual int SendDMPartyBarRefreshTo(int32_t a_nPlayerId);
    // 31/17 to every game master in the player list, stopping at the first failed send.
    virtual int SendDMDifficulty(int32_t a_nDifficulty);
    // 31/17 to the one connection.
    int SendDMDifficultyTo(int32_t a_nPlayerId, int32_t a_nDifficulty);
    // The reader of both majors: a_bGroup 1 for the group form, whose object lists carry a count.
    int HandleDungeonMasterMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, int a_bGroup);
    int HandleDungeonMasterSingleMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
    {
        return HandleDungeonMasterMessage(a_pPlayer, a_nMinor, 0);
    }
    int HandleDungeonMasterGroupMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
    {
        return HandleDungeonMasterMessage(a_pPlayer, a_nMinor, 1);
    }
    // The game-master minors by topic: -1 when the minor is not the topic's, else the result.
    int HandleDMObjectMinor(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, int a_bGroup);
    int HandleDMSpawnMinor(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleDMVariableMinor(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // The object ids of a game-master minor: one id, or in the group form a count and that many;
    // false when a read went past the end (r_ids then holds what was read before).
    bool ReadDMObjectList(int a_bGroup, std::vector<uint32_t>& r_ids);

    // ---- Administrator replies and reader, cheats, debug information, projectiles and attack lists ----
    // An administrator reply: 'S' and the text, without major, minor or terminator, to a connection
    // or group (-11 every administrator), queued to leave at once. The network layer's result.
    virtual int SendAdminReply(int32_t a_nPlayerId, const CTavString& a_sText);
    // "ServerStatus." and: "Idle", "ModuleLoaded <name>" or "ModuleRunning <name>" by the server
    // state (nothing for another state); "ModuleList <count>" and a line per module file;
    // "SavegameList " and a line per saved game; "PlayerList ", "BannedList ", "PortalList " and
    // the server's listing; "GetSettings " and 15 lines "<key> <value>"; "SaveGameStatus <status>".
    int SendAdminStatus(int32_t a_nPlayerId);
    int SendAdminModuleList(int32_t a_nPlayerId);
    int SendAdminSavegameList(int32_t a_nPlayerId);
    int SendAdminPlayerList(int32_t a_nPlayerId);
    int SendAdminBannedList(int32_t a_nPlayerId);
    int SendAdminPortalList(int32_t a_nPlayerId);
    int SendAdminSettings(int32_t a_nPlayerId);
    // The save code's answer to an administrator whose save it refused (4: a player is busy).
    virtual int SendAdminSaveGameStatus(int32_t a_nPlayerId, int32_t a_nStatus);
    // One administrator message ('s' and a line of text) from the connection; acts only for a
    // connection whose network record marks an administrator. 1 when a command was carried out.
    int HandleAdminMessage(int32_t a_nPlayerId, const uint8_t* a_pBuffer, uint32_t a_nLength);
    // Splits "section.key value": 0 malformed (outputs emptied), 1 no full stop (the whole text in
    // r_sSection; 0 when empty), 2 section and key, 3 section, key and value (the rest of the text
    // after the space behind the key, further lines included).
    static int SplitAdminSettingLine(const char* a_pText, uint32_t a_nLength, CTavString& r_sSection,
                                     CTavString& r_sKey, CTavString& r_sValue);
    // Major 15 from a player: the game master's and developer's console commands. 1 or 0 by minor.
    int HandleCheatMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // 15.21 with the bit to every player; when enabled, then every player's cheat state.
    virtual int SendCheatsEnabled(int32_t a_bEnabled);
    // 15.21 with 1 while cheats are enabled, then the game-master area list; nothing for a player
    // who is no game master while cheats are disabled.
    virtual int SendCheatState(CQDSPlayer* a_pPlayer);
    // 15.11: the creature that strikes; 15.12: the creature whose pony toggles.
    virtual int SendCheatStrike(uint32_t a_nPlayerId, uint32_t a_oidStriker);
    virtual int SendCheatPony(uint32_t a_nPlayerId, uint32_t a_oidCreature);
    // When the second wave of the delayed strikes lands (milliseconds), the first landing at
    // a_nFirst on a target that far away: the flight time d / (3 ln d + 2) seconds later, never
    // before the first.
    static int64_t GetCheatStrikeDelay(int64_t a_nFirst, float a_fDistance);
    // Debug information (major 33) about one object to the asking player: 1 creature, 2 item,
    // 3 placeable, 4 area, 6 door, 7 trigger. 0 when nothing was sent.
    virtual int SendDebugCreature(uint32_t a_nPlayerId, uint32_t a_oidCreature);
    virtual int SendDebugItem(uint32_t a_nPlayerId, uint32_t a_oidItem);
    virtual int SendDebugPlaceable(uint32_t a_nPlayerId, uint32_t a_oidPlaceable);
    virtual int SendDebugArea(uint32_t a_nPlayerId, uint32_t a_oidArea);
    virtual int SendDebugDoor(uint32_t a_nPlayerId, uint32_t a_oidDoor);
    virtual int SendDebugTrigger(uint32_t a_nPlayerId, uint32_t a_oidTrigger);
    // The debug description of the object by its kind (areas only when a_bAreas); 0 when nothing
    // was sent.
    int SendDebugDescription(uint32_t a_nPlayerId, uint32_t a_oidObject, int a_bAreas);
    // 34.1 a projectile from a point to a point: path type 6 carries the path value, 7 the path
    // value and the launcher value, any other type the launcher value, weapon base item and result.
    virtual int SendProjectile(uint32_t a_nPlayerId, uint32_t a_oidSource, uint32_t a_oidTarget, const float* a_vStart,
                               const float* a_vEnd, uint32_t a_nDelay, uint8_t a_nPathType, uint32_t a_nPathValue,
                               uint8_t a_nBaseItem, uint8_t a_nResult, uint8_t a_nLauncherValue);
    // 34.2 and 34.3: the creature's current combat round, without and with damage.
    virtual int SendAttackList(uint32_t a_nPlayerId, CQDSCreature* a_pCreature);
    virtual int SendAttackListWithDamage(uint32_t a_nPlayerId, CQDSCreature* a_pCreature);

    // ---- Chat and quick chat (majors 9 and 22); the Input orders of spells and items; item
    // requests and item panels ----
    // One line to one player (or a group id) by its minor; true when sent. Talk 9/1, whisper 9/3:
    // speaker and text. Tell 9/4, party 9/6, game-master talk 9/17, whisper 9/19 and game master to
    // game masters 9/30 also carry the speaker's position and name, and send nothing for a speaker
    // that is no creature. Shout 9/2 and to the game masters 9/14 write a placeholder speaker (the
    // invalid id, zero position, empty names) for one that is no creature. Server message 9/5: the
    // text alone.
    virtual bool SendChatTalk(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatShout(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatWhisper(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatTell(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatServerMessage(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatParty(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatToGameMasters(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatGameMasterTalk(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatGameMasterWhisper(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    virtual bool SendChatGameMasterToGameMasters(uint32_t a_nPlayerId, uint32_t a_oidSpeaker,
                                                 const CTavString& a_sText);
    // 9/7: a line spoken aloud, to one player.
    virtual bool SendChatSpokenText(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText);
    // 9/8 talk and 9/10 whisper to the players whose game object is in the speaker's area within
    // 20 or 3 units, 9/9 shout to every player: a talk-table string reference. The AND of all sends.
    virtual bool SendChatSpokenStrRef(uint8_t a_nMinor, uint32_t a_oidSpeaker, uint32_t a_nStrRef);
    // 9/minor with an object id and a talk-table string reference (the game-master refusals: 15).
    virtual bool SendChatStrRef(uint32_t a_nPlayerId, uint32_t a_oidObject, uint8_t a_nMinor, uint32_t a_nStrRef);
    // 9/11 and 9/12: a conversation line spoken in the world, to the players whose game object is
    // in the speaker's area within 20 units; listed players are participants (12), the others
    // hear it (11) unless the line is restricted to the list. Stops at the first failed send.
    virtual bool SendConversationLine(const CQDSConversationLine& a_line);
    // 22/0: a quick-chat entry of a creature to the players whose game object is in its area within
    // 20 units; stops at the first failed send.
    virtual bool SendQuickChat(uint32_t a_oidSpeaker, uint16_t a_nQuickChat);
    // Major 9: a player's chat line (minor = mode 1, 2, 3, 4, 6 or 14); major 22: a quick-chat entry.
    int HandleChatMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleQuickChatMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // Removes every opening colour tag ("<c" and the four characters after it) from the text; a
    // tag cut short by the end of the text takes the rest with it.
    static void RemoveColourTags(CTavString& r_sText);
    // The Input orders of spells, talents, items, pause, associates and quick save (minors 5 to 36
    // that move nothing); 0 for a minor without an order.
    int HandleInputOrderMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // Item requests (major 12) and the item panels a client shows: GuiInventory (13), GuiContainer
    // (25) and GuiCharacterSheet (21).
    int HandleInventoryMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleGuiInventoryMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleGuiContainerMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleGuiCharacterSheetMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);

    // ---- Reading what players send ----
    // One complete player-to-server message with its 3-byte prefix ('p', major, minor), from the
    // connection a_nPlayerId. Answers 0 when the message was refused (bad header, a major without
    // a reader, a reader that refused it), 1 when no connected player has that id (the message is
    // dropped unread), otherwise the reader's answer. A reader that went past the end or left data
    // unread is reported in the log under the major's name and the minor.
    int HandleClientMessage(int32_t a_nPlayerId, const uint8_t* a_pBuffer, uint32_t a_nLength);

    // The rule of every reader: r_fields.Read takes all fields of the message first; when a read
    // went past the end (or, with QDReadCheck::Exact, data is left unread) the message is refused
    // with 0 before anything changes. Only a message read whole reaches a_act, whose answer is the
    // reader's.
    template <class TFields, class TAct>
    int ReadThenAct(TFields& r_fields, TAct&& a_act, QDReadCheck a_check = QDReadCheck::Exact)
    {
        r_fields.Read(*this);
        if (IsReadOverflow() || (a_check == QDReadCheck::Exact && IsReadUnderflow())) {
            return 0;
        }
        return a_act(static_cast<const TFields&>(r_fields));
    }

    // Readers by major. Each takes the player and the minor and reads the rest of the message.
    int HandleInputMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // The Input orders that move the player's creature, on fields read whole: walk to a point
    // (1 when renumbered, stepped or queued), drive toward a point (0 in the portal state) and
    // end the hold of the drive under way (always 1).
    int HandleInputWalkMessage(CQDSPlayer* a_pPlayer, const CQDSInputWalk& a_order);
    int HandleInputMoveToMessage(CQDSPlayer* a_pPlayer, const CQDSInputMoveTo& a_order);
    int HandleInputStopMoveMessage(CQDSPlayer* a_pPlayer);
    // Major 11: the client's second chat major carries nothing the server uses; accepted unread.
    int HandleIgnoredChatMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // ---- Player requests: login, module, store, party, dialog, journal, level-up, quick bar,
    // map pins, barter, PVP, portal, death, cutscene, shut-down and group orders ----
    int HandleServerStatusMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleLoginMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleModuleMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleAreaMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleCharListMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleCharacterDownloadMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandlePlayModuleCharacterListMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleDialogMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleJournalMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // Minors 2 add, 3 delete and 5 change a pin; the others are accepted unread.
    int HandleMapPinMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleMapPinAddMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleMapPinDeleteMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleMapPinChangeMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandlePVPMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandlePortalMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleDeathMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleCutsceneMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleShutDownServerMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandlePartyMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleStoreMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleGoldMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // Minors 1, 3, 5, 6, 7, 9, 12 and 13; the others are refused.
    int HandleBarterMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleBarterCancelMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleBarterOfferItemMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleBarterWithdrawItemMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleBarterMoveItemMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    int HandleLevelUpMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // Minor 2: the button number and type, then the type's fields.
    int HandleGuiQuickbarMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // A game master's orders to several creatures (1 walk, 2 attack) or to its controlled creature
    // (the Input minors); an ordinary player's are taken unread.
    int HandleGroupInputMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);
    // Game-master object edits (GameObjUpdate minor 1): spawn an item, a type 6 effect, delete an
    // object, change a creature's looks; a player without the right is ignored with 1.
    int HandleGameObjUpdateMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor);

    // ---- Object update: change masks, snapshots, list differences and item/placeable/sheet blocks ----
    // What changed of the object since the record was taken, as update-record bits; own when the
    // object is the player's controlled object. 0 without an object or a record.
    uint32_t GetObjectUpdateMask(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord,
                                 int a_bOwn);
    // The appearance-record bits that changed; 0 for anything but a creature.
    uint16_t GetAppearanceMask(CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord);
    // 1 when the item in the slot (index 0 to 17) is not the one the inventory copy last sent.
    int IsEquipmentSlotChanged(CQDSPlayer* a_pPlayer, int a_nSlot, const CQDSLastSentInventory* a_pInventory);
    // Two effect lists are equal when each entry has a partner in the other (same effect; same
    // target for beams and projectiles). The copy keeps one entry per distinct partner.
    static int VisualEffectListsEqual(const std::vector<CQDSSentVisualEffect>& a_lstRecord,
                                      const CTavArrayList<CQDSVisualEffect*>& a_lstLive);
    static void CopyVisualEffectList(std::vector<CQDSSentVisualEffect>& r_lstRecord,
                                     const CTavArrayList<CQDSVisualEffect*>& a_lstLive);
    // The creature's state flags in the own-creature form and in the update-record form.
    static uint32_t GetCreatureStateFlags(CQDSCreature* a_pCreature);
    static uint16_t GetCreatureStateFlags16(CQDSCreature* a_pCreature);
    // Reads the creature's visible appearance from its equipment and statistics.
    static void RefreshVisibleAppearance(CQDSCreature* a_pCreature, CQDSVisibleAppearance& r_block);
    // Copies the live values of the mask's bits into the record.
    void TakeObjectSnapshot(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord,
                            uint32_t a_nMask);
    void TakeAppearanceSnapshot(CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord, uint16_t a_nMask);
    void TakeEquipmentSlotSnapshot(CQDSPlayer* a_pPlayer, int a_nSlot, CQDSLastSentInventory* a_pInventory);
    // The creature's effect icons against a copy; without a_bAll icons not flagged for sending are
    // passed over.
    static int EffectIconsDiffer(CQDSCreature* a_pCreature, const CTavArrayList<CQDSSheetListEntry>& a_lstCopy,
                                 int a_bAll);
    static void CopyEffectIcons(CQDSCreature* a_pCreature, CTavArrayList<CQDSSheetListEntry>& r_lstCopy, int a_bAll);
    // Writes the removed icon ids and the added icons; the copy is left as it was.
    static void WriteEffectIconDifference(CQDSMessage& r_message, CQDSCreature* a_pCreature,
                                          const CTavArrayList<CQDSSheetListEntry>& a_lstCopy, int a_bAll);
    // 1 when an item slot of the quick bar shows other uses or another item than last sent.
    static int QuickbarUsesChanged(CQDSCreature* a_pCreature, CQDSLastSentObject* a_pRecord);
    // The 'G','Q' block of the changed slots; brings the record's quick-bar copy up to date.
    static void WriteQuickbarUses(CQDSMessage& r_message, CQDSCreature* a_pCreature, CQDSLastSentObject* a_pRecord);
    // 1 when the string shows text for the message's target player.
    int HasLocStringText(const CTavLocString& a_sText, uint8_t a_nGender);
    void WriteItemAppearance(CQDSItem* a_pItem);
    void WriteItemDescription(CQDSItem* a_pItem, CQDSCreature* a_pViewer);
    void WritePlaceableBlock(CQDSPlaceable* a_pPlaceable);
    // The 'G','S' block of the creature on the player's sheet; the sections written are stored as
    // sent in the player's sheet snapshot.
    void WriteCharacterSheet(CQDSPlayer* a_pPlayer, uint32_t a_nMask);

    // ---- Own-creature records, sheet, level-up, quick bar and item property messages, item grids
    // and the per-player object update ----
    // 21.2: the creature's sheet may not be (or is no longer) viewed.
    virtual int SendCharacterSheetRefused(uint32_t a_nPlayerId, uint32_t a_oidCreature);
    // 29.1 the level-up was applied, 29.2 refused.
    virtual bool SendLevelUpResult(uint32_t a_nPlayerId, int32_t a_bAccepted);
    // 29.4: one bit per class of the rules, whether the creature may take it at its next level;
    // 29.2 without payload when it is missing or may not level up.
    virtual bool SendLevelUpClasses(uint32_t a_nPlayerId, uint32_t a_oidCreature);
    // 48.1: the timed-action bar shows (duration in milliseconds, action kind) or hides.
    virtual int SendTimedActionBar(uint32_t a_nPlayerId, int32_t a_bShown, uint8_t a_nKind, uint32_t a_nDuration);
    // 30.1 all 36 slots (a_bAll) or 30.2 the one slot of the player's creature; 0 without one.
    virtual int SendQuickbar(CQDSPlayer* a_pPlayer, uint8_t a_nSlot, int32_t a_bAll);
    // 24.1: the uses left of the properties whose bit is set in the changed mask.
    virtual int SendItemUsesChanged(uint32_t a_nPlayerId, uint32_t a_oidItem, uint8_t a_nValidMask,
                                    uint8_t a_nChangedMask, const uint8_t* a_pUses);
    // 24.2: the item's active properties with the valid mask and the uses it keeps as sent.
    virtual int SendItemUses(uint32_t a_nPlayerId, CQDSItem* a_pItem);
    // 24.3: the item's name to the player of the creature holding it (or of that creature's master).
    virtual int SendItemName(CQDSItem* a_pItem);
    // Writes the item id with its appearance and description blocks for the viewer.
    void WriteItemBlock(CQDSItem* a_pItem, CQDSCreature* a_pViewer);

    // Own-creature list comparisons against the character copy: 1 when changed. The collectors
    // also fill the copy's change lists (groups below) that the character record writes.
    enum : int { CHANGES_KNOWN_ADDED = 0, CHANGES_KNOWN_REMOVED = 1, CHANGES_SLOTS = 2, CHANGES_SLOTS_CLEARED = 3 };
    static int PerceptionListChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    static int FeatListsChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    static int CollectKnownSpellChanges(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    static int CollectMemorizedSlotChanges(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    static int SpellUsesChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    static int MemorizedSlotCountsChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    static int32_t CountSpecialAbilityChanges(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    static int ActionQueueChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    // The explored-map copy follows the creature's area (a new area rebinds and clears it).
    static int ExploredMapChanged(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    static int32_t CountExploredMapBits(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                                        int32_t& r_nCleared);
    void WriteSpecialAbilityChanges(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy);
    static void CopyPerceptionList(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    static void CopySpecialAbilities(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    static void CopyActionQueue(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    static void CopyExploredMap(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    // The character record ('I'): its 16-bit mask against the copy, the record, and the copy update.
    static constexpr uint16_t kFirstCharacterMask = 0xD5FF;
    uint16_t GetCharacterMask(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                              CQDSLastSentObject* a_pRecord);
    void WriteCharacterRecord(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                              CQDSLastSentObject* a_pRecord, uint16_t a_nMask);
    void CopyCharacterValues(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                             CQDSLastSentObject* a_pRecord, uint16_t a_nMask);
    // The explored-map part (changed tiles, the whole map, or the set tiles by how much changed)
    // and the action-queue part ('D', 'S', 'A' changes) of the record.
    void WriteExploredMapPart(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    void WriteActionQueuePart(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy);
    // The character record of the player's creature when its client knows it: the first one with
    // the full mask (the copy made), then only what changed.
    void WriteOwnCharacter(CQDSPlayer* a_pPlayer);

    // Item grids ('G' records): the difference of a repository against list k of the copy, for the
    // page shown (list 0 also sends its page count).
    void WriteGridDiff(CQDSItemRepository* a_pRepository, CQDSLastSentInventory* a_pCopy, int a_nList,
                       char a_cPanel, uint8_t a_nPage, CQDSCreature* a_pViewer);
    void WriteStoreGrid(CQDSPlayer* a_pPlayer, CQDSStore* a_pStore);
    void WriteInventoryPanel(CQDSPlayer* a_pPlayer, CQDSInventoryPanelState* a_pPanel);
    void WriteExaminedCreature(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature);
    // The character record, the equipment, inventory and container grids.
    void WriteOwnPanelsFirstGroup(CQDSPlayer* a_pPlayer);
    // The store and barter grids, the sheet block and the quick-bar uses.
    void WriteOwnPanelsSecondGroup(CQDSPlayer* a_pPlayer);
    // The record of what the player's client knows of the object; null when it knows nothing.
    static CQDSLastSentObject* FindLastSentRecord(CQDSPlayer* a_pPlayer, uint32_t a_oidObject);

    // The per-player object update (5.1): the vanished objects, the player's object, its panels
    // and the objects near it by category and distance, until the byte budget (400 in a
    // multiplayer game, else 2000) is used; 'W' reports the stage reached after an area change. 1
    // when sent or when nothing was due, 0 without an object array or when the message failed.
    virtual int SendObjectUpdate(CQDSPlayer* a_pPlayer);
    // One entry of the update's nearby list, kept sorted by category, then distance.
    struct CQDSNearbyObject {
        uint32_t m_oidObject;
        float m_fDistance;
        uint8_t m_nCategory;
    };
    static constexpr uint8_t kCategoryNone = 255;
    // 0 the viewer itself, 1 player characters, 4 other creatures, 5 triggers, 6 doors, 7 items,
    // 8 placeables that are not static, 9 areas of effect, 255 never listed.
    static uint8_t GetObjectCategory(CQDSObject* a_pObject, CQDSObject* a_pViewer);
    void BuildNearbyObjectList(CQDSPlayer* a_pPlayer, CQDSObject* a_pViewer, std::vector<CQDSNearbyObject>& r_lstNearby);
    static int IsObjectVisibleToPlayer(CQDSObject* a_pObject, CQDSObject* a_pViewer);
    // 'D' records: every known object that left the viewer's area (or every one without a viewer),
    // and the one object that is no longer visible.
    void WriteVanishedObjects(CQDSPlayer* a_pPlayer);
    void WriteObjectDelete(CQDSPlayer* a_pPlayer, uint32_t a_oidObject);
    void WriteDeleteRecord(const CQDSLastSentObject& a_record, CQDSObject* a_pViewer);
    void WriteObjectDiff(CQDSPlayer* a_pPlayer, CQDSObject* a_pViewer, uint32_t a_oidObject);
    // 1 when the budget ran out while writing the category's objects.
    int WriteCategoryObjects(CQDSPlayer* a_pPlayer, CQDSObject* a_pViewer,
                             const std::vector<CQDSNearbyObject>& a_lstNearby, uint8_t a_nCategory, uint32_t a_nBudget);
    // The add, update and appearance records of a visible object, and the party member records.
    void WriteObjectRecords(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject);
    void WritePartyRecords(CQDSPlayer* a_pPlayer);

    // ---- Object add, update and appearance records, small object messages, party records ----
    // The add record ('A') of an object new to the player's client: the record made for it is
    // appended to the player's sent-object list and takes the values of the first update mask,
    // which comes back with the first appearance mask (0xFFFFFFFF for a creature, else 0).
    CQDSLastSentObject* WriteObjectAdd(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, uint32_t& r_nUpdateMask,
                                       uint32_t& r_nAppearanceMask);
    // The object's record and both masks (1), or, for an object the client does not know, its add
    // record (0).
    int FindLastSentObject(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject*& r_pRecord,
                           uint32_t& r_nUpdateMask, uint32_t& r_nAppearanceMask);
    // The update record ('U', written even for a mask of 0), preceded for a creature with a record
    // and an appearance mask by its appearance record ('P'). The record is not brought up to date.
    void WriteObjectUpdate(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord,
                           uint32_t a_nUpdateMask, uint32_t a_nAppearanceMask);
    // The appearance record of the creature against the record's appearance copy; a mask whose low
    // 16 bits are all set is the first one and sends everything.
    void WriteCreatureAppearance(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, CQDSLastSentObject* a_pRecord,
                                 uint32_t a_nMask);
    // 5.2: the object the player controls (the invalid id while it is in no area).
    void SendControlledObject(uint32_t a_nPlayerId, uint32_t a_oidObject);
    // 5.3: a visual effect on the target (or at the location when the target is gone), with the
    // origin's id, the two bytes and the origin's position for a beam or projectile ("B", "P")
    // and for effect 999; not sent for those without an existing origin. The float goes out only
    // when the target is the invalid id.
    bool SendVisualEffectEvent(uint32_t a_nPlayerId, uint16_t a_nVisual, uint32_t a_oidTarget, uint32_t a_oidOrigin,
                               uint8_t a_nFirst, uint8_t a_nSecond, const float* a_vLocation, float a_fValue);
    // 5.5: an event value of the object, to one player; the nearby form sends it to every player in
    // the game who asked for object events and whose object is within 45 units of the object.
    void SendObjectEvent(uint32_t a_nPlayerId, uint32_t a_oidObject, uint32_t a_nValue);
    void SendObjectEventNearby(uint32_t a_oidObject, uint32_t a_nValue);
    // 5.6: whether the dead creature's slots 5 and 4 may be looted, to every player whose client
    // knows the creature; true when sent to at least one.
    bool SendLootFlags(uint32_t a_oidCreature, int32_t a_bSlot5Free, int32_t a_bSlot4Free);
    // The two loot flags of a creature: a slot is free when empty or holding a droppable item.
    static void GetLootFlags(CQDSCreature* a_pCreature, int32_t& r_bSlot5Free, int32_t& r_bSlot4Free);
    // 5.7: the item was put into the inventory of the player's creature.
    bool SendItemAcquired(uint32_t a_nPlayerId, uint32_t a_oidItem);
    // The party stage of the object update: the update records of the party members (of every
    // player's creature for a game master) that changed since the player's party list last took
    // them; members no longer visited leave the list silently.
    void WritePartyMembers(CQDSPlayer* a_pPlayer);
    void WritePartyMembersForGameMaster(CQDSPlayer* a_pPlayer);
    // The party mask of a member for the player's creature (the viewer) against the member's record
    // in the player's party list; a member without one gets a new record, appended here, and the
    // mask 0x56660. Marks the record visited in this pass.
    static uint32_t GetPartyMask(CQDSPlayer& r_player, CQDSCreature& r_member, CQDSCreature* a_pViewer,
                                 CQDSPartyRecord*& r_pRecord);
    // Stores into the record the values that the mask's bits compare.
    static void CopyPartyRecord(CQDSCreature& r_member, CQDSCreature* a_pViewer, CQDSPartyRecord& r_record,
                                uint32_t a_nMask);

protected:
    // Hands a finished message (letter, major, minor, body) to the running server's network
    // layer; false when there is none or it refuses. The bytes stay the caller's.
    virtual bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength);

private:
    // The traffic profile of the running server's network layer, or the process's.
    static CNetworkProfiler& GetTrafficProfile();
};

// Resolves two localized strings for one player (its language; a string without its own text
// takes its talk-table entry, whose sound length is added to r_fSoundLength) and joins them with
// one space; the first alone when the second is empty. 1, or 0 without a running server.
int CombineLocStringsForPlayer(int32_t a_nPlayerId, CTavLocString a_sFirst, CTavLocString a_sSecond,
                               CTavString& r_sText, float& r_fSoundLength, uint8_t a_nGender);
