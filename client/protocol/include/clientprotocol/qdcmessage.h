// CQDCMessage: the client's message object. Every server-to-player message ('P') reaches its
// dispatcher, which reads it with the message base and hands it to the handler of its major; the
// same object carries the write buffer of the player's messages to the server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "clientgui/panel.h"
#include "guitoolkit/panelmessage.h"
#include "math3d/vector.h"
#include "net/qdmessage.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDClientApp;
class CQDCArea;
class CQDCCreature;
class CQDCObject;
struct CQDCCommonUpdate;
struct CQDCCreatureUpdate;
struct CQDCObjectUpdate;
struct CQDCVisualEffectChange;
class CQDCItem;
struct CQDCItemAppearance;
struct CQDCItemDetails;
class CQDCCreatureStats;
class CQDCTlkTable;
class CQDGameObject;
class CQDCItem;
class CPanelInventory;
class CPanelQuickBar;

// One object of the client's group selection and the area it stands in.
struct CQDGroupMember {
    uint32_t m_oidObject;
    uint32_t m_oidArea;
};

class CQDCMessage : public CQDMessage {
public:
    explicit CQDCMessage(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}
    ~CQDCMessage() override = default;
    CQDCMessage(const CQDCMessage&) = delete;
    CQDCMessage& operator=(const CQDCMessage&) = delete;

    // The whole message, header included. Answers the handler's result: 1 when it was handled, 0
    // when it was dropped (no connection to a server, a header that does not fit, not 'P') or not
    // handled. The caller ignores the result.
    int HandleServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength);
    // HandleServerMessage once the connection is known to be up: the header checks, the profile,
    // the handler of the major and the overflow and underflow lines.
    int HandleConnectedServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength);
    // The checks and handler of one message, once it is not to wait.
    int DispatchServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength);

    // ---- connection accepted ----
    // Cleared by the connect panel while it asks a server for a connection: the module messages
    // of a server are ignored until the network layer reports the connection accepted, which sets
    // the flag again at the next message.
    void SetConnectionAccepted(int32_t a_bAccepted) { m_bConnectionAccepted = a_bAccepted != 0 ? 1 : 0; }
    int32_t IsConnectionAccepted() const { return m_bConnectionAccepted; }
    // ---- end connection accepted ----

    // A text given by talk-table reference (a Bool 1, a Byte(1) gender that the talk table keeps, a
    // Dword reference) or in full (a Bool 0, a String). The sound name and length are those of the
    // talk-table entry, empty and 0 for a text in full or an unknown reference.
    CTavString ReadStrRefOrString(CTavString& r_sText, CResRef& r_cSound, float* r_pSoundLength = nullptr);

    // The name the client's lines give a major of this direction.
    static const char* GetMajorName(uint8_t a_nMajor);

    // ---- Player-to-server messages ----
    // The one way out to the server: a_pBuffer as GetWriteMessage handed it out (bytes 0 to 2 are
    // filled here with 'p', major and minor), or any pointer and size 0 for the 3 header bytes alone.
    // Nonzero when the network layer took the message; 0 without a network layer.
    int SendPlayerMessage(uint8_t a_nMajor, uint8_t a_nMinor, uint8_t* a_pBuffer, uint32_t a_nSize);

    int SendServerStatusRequest();
    int SendCharacterVersionChoice(int32_t a_bFirst);
    // Nothing is sent for an empty password.
    int SendServerPassword(const CTavString& a_sPassword);
    int SendModuleAcknowledge();
    int SendModuleLoaded();
    int SendSaveGameRequest(uint32_t a_nSlot, const CTavString& a_sSaveName, const CTavString& a_sModuleName,
                            const CTavString& a_sReplacedSave);
    int SendLoadGameRequest(uint32_t a_nSlot, const CTavString& a_sSaveName, const CTavString& a_sSaveFolder,
                            int32_t a_bFlag);
    int SendAreaMessage();

    int SendMoveToPoint(uint32_t a_oidArea, const Vector& a_vPosition, uint8_t a_nKind, int32_t a_bFirst,
                        int32_t a_bSecond, uint8_t a_nMovementMode, uint32_t a_oidTarget);
    int SendAttackObject(uint32_t a_oidTarget);
    int SendOpenCloseObject(uint32_t a_oidObject, uint16_t a_nState);
    int SendPlayAnimation(uint16_t a_nAnimation, uint32_t a_oidCreature, const Vector& a_vPosition, float a_fDuration);
    int SendInputMinor5(uint32_t a_oidObject);
    // The position goes only with the invalid target.
    int SendUseFeat(uint16_t a_nFeat, uint16_t a_nSubFeat, uint32_t a_oidTarget, const Vector& a_vPosition);
    int SendUseSkill(uint8_t a_nSkill, uint8_t a_nSubAction, uint32_t a_oidTarget, const Vector& a_vPosition);
    int SendTalkTo(uint32_t a_oidObject);
    // A sub-property of 255, the invalid target and the position 0, 0, 0 are left out.
    int SendUseItem(uint32_t a_oidItem, uint8_t a_nProperty, uint8_t a_nSubProperty, uint32_t a_oidTarget,
                    const Vector& a_vPosition);
    int SendSetMode(uint8_t a_nMode, uint32_t a_oidTarget);
    int SendInputMinor11(uint32_t a_oidObject, int32_t a_bFirst, int32_t a_bSecond);
    int SendPickLock(uint32_t a_oidObject);
    int SendRest();
    int SendLockObject(uint32_t a_oidObject);
    int SendInputMinor15();
    int SendMemorizeSpell(uint8_t a_nFirst, uint32_t a_nSpell, uint8_t a_nSecond, uint8_t a_nThird, uint8_t a_nFourth);
    int SendEraseSpellSlot(uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird);
    // a_nSpellFlags is the flags word of the spell's rules entry (0 for an unknown spell).
    int SendCastSpell(uint32_t a_nSpell, uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird, uint32_t a_oidTarget,
                      const Vector& a_vPosition, int32_t a_bExtra, uint16_t a_nSpellFlags);
    int SendInputMinor19();
    int SendActionQueueEntry(uint16_t a_nFirst, uint16_t a_nSecond);
    int SendInputMinor21(uint32_t a_oidObject);
    int SendPutItemInContainer(uint32_t a_oidItem, uint32_t a_oidContainer);
    int SendSplitStack(uint32_t a_oidItem, uint16_t a_nCount);
    int SendTogglePause();
    int SendSetPause(int32_t a_bPause);
    int SendAssociateCommand(uint32_t a_oidObject, int32_t a_nCommand);
    int SendSetFacing(float a_fX, float a_fY);
    // a_nFacing in tenths of a degree, 0 to 3599.
    int SendDriveUpdate(float a_fX, float a_fY, uint16_t a_nFacing, uint8_t a_nFirst, uint8_t a_nSecond);
    int SendRemoveEffect(uint32_t a_oidCreature);
    int SendInputMinor31();
    int SendQuickSave();
    int SendInputMinor33();
    int SendCancelActions();
    int SendUseSpecialAbility(uint32_t a_nAbility, uint8_t a_nValue, uint32_t a_oidTarget, const Vector& a_vPosition);

    // A buy, sale or drop marks the item pending until the server answers the move.
    void MarkItemPending(uint32_t a_oidItem);
    int SendStoreBuy(uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY, uint32_t a_oidDestination);
    int SendStoreSell(uint32_t a_oidItem);
    int SendStoreMinor4(uint8_t a_nValue);
    int SendStoreMinor5(uint8_t a_nValue);
    int SendStoreClose();
    int SendStoreIdentify(uint32_t a_oidItem);
    // The position goes with the invalid target; the grid bytes when a_bInGrid is 1.
    int SendGoldMessage(uint32_t a_oidTarget, int32_t a_nAmount, int32_t a_bInGrid, const Vector& a_vPosition,
                        uint8_t a_nX, uint8_t a_nY);

    int SendChatTalk(const CTavString& a_sText);
    int SendChatShout(const CTavString& a_sText);
    int SendChatWhisper(const CTavString& a_sText);
    int SendChatTellById(uint32_t a_nPlayerId, const CTavString& a_sText);
    int SendChatTellByName(const CTavString& a_sName, const CTavString& a_sText);
    int SendChatParty(const CTavString& a_sText);
    int SendChatDM(const CTavString& a_sText);

    // Kinds 0 to 7 about one player, kind 8 leaves the party; any other kind sends nothing.
    int SendPartyCommand(int32_t a_nKind, uint32_t a_oidPlayer);
    int SendCharacterListRequest();
    int SendCharacterListChoice(uint8_t a_nKind, const CResRef& a_cName);
    int SendDialogMessage(uint32_t a_oidConversation, uint32_t a_nReplyId, uint8_t a_nLeave, uint32_t a_nConversation);
    int SendCharacterSheetMessage(int8_t a_nValue, uint32_t a_oidCreature);
    int SendQuickChat(uint16_t a_nVoiceLine);
    int SendContainerOpen(uint32_t a_oidObject);
    int SendContainerMinor2();
    int SendContainerMinor3();
    int SendJournalMessage();
    int SendLevelUpRequest();
    // LevelUp 0: what the level-up changed between the statistics before it (a_old) and those
    // the level-up panels built (a_new).
    int SendLevelUp(const CQDCCreatureStats& a_old, const CQDCCreatureStats& a_new);

    int SendEquipItem(uint32_t a_oidItem, uint32_t a_oidCreature, uint32_t a_nSlotMask);
    int SendDropItem(uint32_t a_oidItem, const Vector& a_vPosition);
    int SendInventoryPlace5(uint32_t a_oidItem, uint32_t a_oidTarget, uint8_t a_nFirst, uint8_t a_nSecond);
    int SendInventoryPlace7(uint32_t a_oidItem, uint32_t a_oidTarget, uint8_t a_nFirst, uint8_t a_nSecond);
    int SendInventoryPlace9(uint32_t a_oidItem, uint32_t a_oidTarget, uint8_t a_nFirst, uint8_t a_nSecond);
    // The second item goes only when it is not the invalid id.
    int SendEquipFromQuickbar(uint32_t a_oidItem, uint32_t a_oidSecond);
    int SendInventoryMinor13(uint32_t a_oidItem);
    int SendInventoryPanelOpen(int32_t a_bOpen, uint32_t a_oidCreature);
    int SendInventoryPage(uint8_t a_nPage, int32_t a_bMode);

    // Quick-bar slots 0 to 35; a slot outside them, or a kind the sender does not write, sends nothing.
    int SendQuickbarItemSlot(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nValue, uint32_t a_oidSecond);
    // a_nSpellWord: class index in bits 20-21, spell in 0-11, the third field in 23-28, the fourth in 16-19.
    int SendQuickbarSpellSlot(uint8_t a_nSlot, uint32_t a_nSpellWord);
    int SendQuickbarNumberSlot(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nValue);
    int SendQuickbarNamedSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName, const CTavString& a_sText);
    int SendQuickbarTextSlot(uint8_t a_nSlot, const CTavString& a_sFirst, const CTavString& a_sSecond);
    int SendQuickbarResRefSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName);
    int SendQuickbarObjectSlot(uint8_t a_nSlot, int32_t a_nNumber, uint32_t a_oidObject);
    // a_nWord: bits 0-11 and 16-19 are sent.
    int SendQuickbarAbilitySlot(uint8_t a_nSlot, uint32_t a_nWord);
    int SendQuickbarPlainSlot(uint8_t a_nSlot, uint8_t a_nKind);

    int SendMapPinAdd(const Vector& a_vPosition, const CTavString& a_sText);
    int SendMapPinDelete(int32_t a_nPin);
    int SendMapPinChange(const Vector& a_vPosition, const CTavString& a_sText, int32_t a_nPin);
    int SendBarterStart(uint32_t a_oidCreature, uint32_t a_oidItem);
    int SendBarterCancel();
    int SendBarterFromInventory(uint32_t a_oidItem, uint8_t a_nFirst, uint8_t a_nSecond);
    int SendBarterToInventory(uint32_t a_oidItem, uint8_t a_nFirst, uint8_t a_nSecond);
    int SendBarterDecline(int32_t a_bOn);
    int SendBarterAccept(int32_t a_bOn);
    int SendBarterPanelShown(int32_t a_bShown);
    int SendBarterMoveOffer(uint32_t a_oidItem, uint8_t a_nFirst, uint8_t a_nSecond);
    int SendDeathMessage();
    // GroupInput 1: the walk of Input minor 1 for the members in a_oidCurrentArea (the player's
    // area), their count first; nothing for an empty selection or without a module.
    int SendGroupMoveToPoint(const std::vector<CQDGroupMember>& a_selection, uint32_t a_oidCurrentArea,
                             uint32_t a_oidArea, const Vector& a_vPosition, uint8_t a_nKind, int32_t a_bFirst,
                             int32_t a_bSecond, uint8_t a_nMovementMode, uint32_t a_oidTarget);
    // The Shift form of SendAttackObject (GroupInput 2): the target and the members in the player's
    // area; nothing for an empty selection.
    int SendGroupAttackObject(uint32_t a_oidTarget, const std::vector<CQDGroupMember>& a_selection,
                              uint32_t a_oidCurrentArea);
    // PVP 3 for the player of that id: the creature id of its player record and the flag; nothing
    // when the player list has no record of it.
    int SendPlayerHostility(uint32_t a_nPlayerId, int32_t a_bHostile);
    int SendGameDifficulty(int32_t a_nDifficulty);
    int SendPortalMessage(int32_t a_bAccept);
    int SendCharacterDownload();
    int SendShutDownServer();
    int SendCharacterListOpened();
    int SendCharacterListClosed();
    int SendCutsceneMessage();

    CQDClientApp* m_pApp;
    // The header of the message read last.
    uint8_t m_nLastDirection = 0;
    uint8_t m_nLastMajor = 0;
    uint8_t m_nLastMinor = 0;

    // ---- Messages that arrive while the area loads its tiles ----
    // The load runs the client's loop, which delivers messages through this reader: they wait,
    // copied, and are handled in their order once the load is over. The area message itself is
    // read from a copy of its own, since the loop may reuse the bytes it was received in.
    std::vector<std::vector<uint8_t>> m_aWaitingMessages;
    std::vector<uint8_t> m_aAreaMessageCopy;
    int32_t m_nDispatchDepth = 0;
    // ---- connection accepted ----
    int32_t m_bConnectionAccepted = 1;
    // ---- end connection accepted ----
    // Quick-bar parts to refresh when the quick bar is next updated: the creature information update
    // sets the bits, the quick-bar message applies and clears them.
    uint32_t m_nPendingQuickbarRefresh = 0;
    // The message of the 3 header bytes alone, as the core sender last sent it.
    uint8_t m_aHeaderOnly[3] = {};
    // ==== player control: the observer of outgoing messages ====
    // Hears every player-to-server message whole (header included) before the network layer gets
    // it, with or without a connection; the tests of player control record the game's orders here.
    std::function<void(const uint8_t*, uint32_t)> m_sentObserver;
    // ==== end ====

    // ---- Game object update (major 5) ----
    int HandleGameObjUpdate(uint8_t a_nMinor);
    // One 'A', 'D' or 'U' sub-message, read after its letter; 1 or 0.
    int HandleObjectAdd();
    int HandleObjectDelete();
    int HandleObjectUpdate();
    // The 'U' payloads after their header, read whole before anything is applied: 0 when a read
    // overflows or a count does not fit in what is left, and then nothing is applied.
    int ReadCreatureUpdate(uint32_t a_nMask, CQDCCreatureUpdate& r_update);
    int ReadObjectUpdate(uint8_t a_nType, uint32_t a_nMask, CQDCObjectUpdate& r_update);
    // Reads and applies a creature's update; the creature need not be known. 1, or 0 on a read failure.
    int HandleCreatureUpdate(uint32_t a_oidCreature, uint32_t a_nMask);

    // ---- Client-side messages (major 18): combat rolls, notices and the feedback carrier ----
    int HandleClientSideMessage(uint8_t a_nMinor);
    // A saving throw fails below the difficulty class unless the roll is 20, and always on a 1 that
    // the server marked as an automatic failure.
    static int IsSavingThrowFailure(uint8_t a_nRoll, int32_t a_nTotal, uint8_t a_nDifficulty, int a_bAutoFail);

    // ---- Chat (major 9, the minor is the chat mode) and quick chat (major 22) ----
    int HandleChatMessage(uint8_t a_nMode);
    int HandleQuickChatMessage(uint8_t a_nMinor);

    // ---- Login (major 2), character list (major 17) and character files (major 43) ----
    int HandleLoginMessage(uint8_t a_nMinor);
    // 1 only when minor 4 showed a character.
    int HandleCharListMessage(uint8_t a_nMinor);
    // The pending character data for the next login.
    int HandleCharacterDownloadMessage(uint8_t a_nMinor);
    // Module minor 10: a character file from the server, stored in the vault when the client asked
    // for it (SendCharacterDownload). Answers 1.
    int HandleModuleCharacterDownload();

    // Character upload and choice. The vault forms read "LOCALVAULT:" or "DMVAULT:" plus the name;
    // each answers the send result, 0 on any failure.
    int SendLocalVaultCharacter(const CResRef& a_cName, int32_t a_bNewCharacter);
    int SendDMVaultCharacter(const CResRef& a_cName);
    int SendCharacterData(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_bNewCharacter);
    int SendDMCharacterData(const uint8_t* a_pBytes, uint32_t a_nLength);
    // Minor 14 with a_bFirst, else 17 with a_bSecond, else 2.
    int SendCharacterChoice(const CResRef& a_cName, int32_t a_bFirst, int32_t a_bSecond);
    // The pending character data again, after a server transfer: a block of at most 16 bytes is a
    // character name (the choice, minor 17 when the pending value is set), a longer one a whole file.
    // 0 without pending data.
    int SendPendingCharacter();
    // Set when the client asked the server for its character file; a download is taken only then.
    int32_t m_bCharacterDownloadRequested = 0;
    // ---- Module (major 3) and area (major 4) ----
    int HandleModuleMessage(uint8_t a_nMinor);
    int HandleAreaMessage(uint8_t a_nMinor);
    // The unread bytes of the byte area, for bounding counts of the readers outside this object.
    uint32_t GetUnreadByteCount() const;
    // The error panel of the last refused module announcement; closing it ends the game.
    // Deletes itself when answered.
    CPanelHandle<CPanelMessageBase> m_pErrorPanel;

    // ---- Panel item updates ('G'), statistics ('G' 'S'), appearance ('P'), area arrival ('W') ----
    // Each reads its sub-message after its letter (the panel letter for the 'G' handlers, the type
    // byte for 'P') and answers 1 or 0; the stream ignores the answer.
    int HandleGuiUpdate();
    int HandleItemGridUpdate(int32_t a_bBarter, int32_t a_nSide, int32_t a_bOwn);
    int HandleContainerGridUpdate(int32_t a_bOwn);
    int HandleEquipmentUpdate(int32_t a_bOwn);
    int HandleStoreGridUpdate();
    int HandleItemUsesUpdate();
    // An unknown creature is read through; only the effect is skipped.
    int HandleStatisticsUpdate();
    int HandleAppearanceUpdate();
    int HandleLoadProgress();
    // The item an add carries (id, looks, details), read whole, then found or made and handed back
    // unplaced (out of any area); null on an overflow or when the object array refuses a new item.
    CQDCItem* ReadHandedItem();
    // The known item of the id, or a new one made from the looks (its gender-specific names by the
    // letter) and entered into the object array; null when that refuses it.
    CQDCItem* TakeHandedItem(uint32_t a_oidItem, const CQDCItemAppearance& a_looks, uint8_t a_nGenderLetter);
    // The first letter of the player creature's gender; 'M' while it has no model.
    uint8_t GetPlayerGenderLetter() const;
    // ---- Creatures, triggers and areas of effect added (after the 'A' type byte) ----
    // Each answers 1 when the object exists afterwards, 0 when the payload is short or the object
    // cannot be made or entered; a short payload makes nothing.
    int HandleCreatureAdd();
    int HandleTriggerAdd();
    int HandleAreaOfEffectAdd();
    // 1 when the area holds as many objects as the client's bound allows (the option
    // m_nAreaObjectBound; removed objects the AI list still keeps count too): a new object's add
    // is then dropped, after its payload was read, and the first refusal in the area is logged.
    int IsAreaAtObjectBound(CQDCArea* a_pArea);
    // The trigger's continuation of a 'U' after the common fields: the two trap values, for a trap.
    int HandleTriggerUpdate(uint32_t a_oidTrigger, uint32_t a_nMask);
    // A trigger's 'U' after its header: the common fields, then the continuation.
    int HandleTriggerObjectUpdate(uint32_t a_oidTrigger, uint32_t a_nMask);
    // The 'D' payloads of a trigger and an area of effect (after the type byte).
    int HandleTriggerDelete();
    int HandleAreaOfEffectDelete();

    // ---- Doors, placeables and items added ('A' of types 10, 9 and 6) ----
    // Each answers 1 when the object exists afterwards, 0 on a short payload or a failure (and then
    // no new object is left behind).
    int HandleDoorAdd();
    int HandlePlaceableAdd();
    // a_nMode 0: the item belongs to the world. 1: it is handed to the caller through r_ppItem, in no
    // area and no scene (r_ppItem may be null in mode 0).
    int HandleItemAdd(int32_t a_nMode, CQDCItem** r_ppItem);
    // The item appearance: the base item and the bytes its model type calls for; 0 on overflow. A base
    // item the rules do not have carries no bytes.
    int ReadItemAppearance(CQDCItemAppearance& r_appearance);
    // The item details, applied to the item of the id when the client knows it; 0 on overflow.
    int ReadItemDetails(uint32_t a_oidItem);
    // The details whole, before anything is applied; a_bArmor: the armour value comes first.
    int ReadItemDetailsRecord(int32_t a_bArmor, CQDCItemDetails& r_details);
    void ApplyItemDetails(CQDCItem& r_item, const CQDCItemDetails& a_details);
    // Enters a new object: into a_pArea (null: none), with a_bSceneAndAIList also into the area's
    // scene and the AI list, then into the object array under its id. When the array refuses it, the
    // object is taken out of what it was put into here, deleted, and the answer is 0.
    int EnterNewObject(CQDCObject* a_pObject, CQDCArea* a_pArea, int32_t a_bSceneAndAIList);
    // An object leaves the current area and its scene; one that goes for good leaves the AI list too.
    void ForgetObjectInArea(uint32_t a_oidObject, bool a_bGone);

    // ---- Creature information ('I' of major 5) ----
    // Read after the letter; 1 when the sub-message was read, 0 when a read overflowed or the
    // visibility section named a creature the client does not have. Sections before the failure
    // keep what they stored.
    int HandleCreatureInfoUpdate();
    // The player (by player id) now controls the creature: the client's player creature and the
    // player record follow. 0 when the creature is unknown or no area is loaded.
    int SetControlledCreature(uint32_t a_nPlayerId, uint32_t a_oidCreature);

    // ---- Inventory answers (major 12) and the inventory panels (major 13) ----
    // 1 when handled, 0 otherwise; an answer for an item the client does not know is read and
    // changes nothing.
    int HandleInventoryMessage(uint8_t a_nMinor);
    int HandleGuiInventoryMessage(uint8_t a_nMinor);
    // The item shows again where it stood before a refused request (its equipment box, or its cell
    // of the container view or the panel's own boxes); a_pPanel null for the player's panel.
    void RestoreItemPlacement(CQDCItem* a_pItem, CPanelInventory* a_pPanel);
    // The item's icon is drawn again at full strength where the panel shows it.
    void RefreshItemIcon(CQDCItem* a_pItem, CPanelInventory* a_pPanel);
    // ---- Controlled creature, effects and floating texts (major 5), load bar (44), cutscene (51) ----
    int HandleControlledCreature(uint32_t a_nValue, uint32_t a_oidCreature);
    int HandleEffectUpdate();
    int HandleFloatingStrRef();
    int HandleLoadBarMessage(uint8_t a_nMinor);
    int HandleCutsceneMessage(uint8_t a_nMinor);
    // An effect end without an object of its own: a fading creature made at the position in the
    // current area (the area owns it). Null without module or area, and null with *r_pRefused set
    // when the object array refuses it.
    CQDCObject* MakeDummyEndpoint(const Vector& a_vPosition, uint32_t a_nFadeMs, int32_t* r_pRefused = nullptr);
    // The visual effect that marks the creature the player controls.
    static constexpr uint16_t kControlledCreatureEffect = 242;

    // ---- Dialog (major 20), camera (16) and custom tokens (50) ----
    int HandleDialogMessage(uint8_t a_nMinor);
    // Always 0.
    int HandleCameraMessage(uint8_t a_nMinor);
    int HandleCustomTokenMessage(uint8_t a_nMinor);
    // The token subject and the two token flags that the texts of the latest dialog line were
    // completed with (the talk table replaces the tokens).
    uint32_t m_oidTokenSubject = 0x7f000000;
    uint8_t m_nTokenSubjectGender = 0;
    int32_t m_abTokenFlags[2] = {0, 0};
    // While it lives, the talk table's token subject is the object (none when the client does not
    // know it): the client's table names the subject in its tokens (names, race, class) and the
    // subject's gender chooses the gendered forms. The message keeps id and gender. The table's
    // former subject and gender come back when it ends, so it never holds an object that left.
    class CTokenSubjectScope {
    public:
        CTokenSubjectScope(CQDCMessage& r_message, uint32_t a_oidSubject);
        ~CTokenSubjectScope();
        CTokenSubjectScope(const CTokenSubjectScope&) = delete;
        CTokenSubjectScope& operator=(const CTokenSubjectScope&) = delete;

    private:
        CQDCTlkTable* m_pTable = nullptr;
        CQDGameObject* m_pFormerSubject = nullptr;
        uint8_t m_nFormerGender = 0;
    };

    // ---- Projectiles and whirlwind attacks (major 34) ----
    // Minors 1 (a launch), 2 (a whirlwind's attacks) and 3 (their results); 0 for other minors,
    // unread, and on a read that overflows. Entries of minors 2 and 3 handled before a failure stay
    // handled.
    int HandleSafeProjectileMessage(uint8_t a_nMinor);
    int HandleProjectileLaunch();
    int HandleWhirlwindAttack(int32_t a_bWithResults);
    // ---- Player list (major 10), party (14), server status (1), sound objects (23) ----
    int HandlePlayerListMessage(uint8_t a_nMinor);
    int HandlePartyMessage(uint8_t a_nMinor);
    int HandleServerStatusMessage(uint8_t a_nMinor);
    int HandleSoundVolume();
    int HandleSoundPosition();
    // The player id the join and leave lines were completed with.
    uint32_t m_nTokenPlayerId = 0;
    // The raw module-running answer as it was last handed to the network layer.
    std::vector<uint8_t> m_aRawAnswer;

    // ---- Level-up (29), quick bar (30), game master (31), module minors 3, 9 and 13 ----
    int HandleLevelUpMessage(uint8_t a_nMinor);
    // Minor 1 fills every slot (a_bAll 1), minor 2 the one slot the dispatcher read.
    int HandleQuickbarMessage(uint8_t a_nSlot, int32_t a_bAll);
    // Consumed whole and refused without a game master's connection or cheats.
    int HandleDungeonMasterMessage(uint8_t a_nMinor);
    int HandleModuleTimeOfDay();
    int HandleModulePause();
    int HandleModuleServerText();
    // ---- Debug information (major 33) ----
    // Minor 5 is a line of text; the others carry an object id and the dump of their kind. Each
    // dump reads its whole payload first, prints a framed block into the chat window and answers 1,
    // or prints nothing and answers 0 (a short payload, a missing object, no in-game GUI). The
    // location dump answers 1 without printing when module, area, player or camera is missing.
    int HandleDebugInfoMessage(uint8_t a_nMinor);
    int HandleDebugInfoCreature(uint32_t a_oidCreature);
    int HandleDebugInfoItem(uint32_t a_oidItem);
    int HandleDebugInfoPlaceable(uint32_t a_oidPlaceable);
    int HandleDebugInfoLocation(uint32_t a_oidArea);
    int HandleDebugInfoDoor(uint32_t a_oidDoor);
    int HandleDebugInfoTrigger(uint32_t a_oidTrigger);
    int HandleDebugInfoPlaceableOrDoor(uint32_t a_oidObject, int32_t a_bDoor);

private:
    // A dialog text: empty ones become the talk-table text of the end-of-talk flag, others get
    // their tokens replaced with the subject and the first token flag given.
    CTavString CompleteDialogText(const CTavString& a_sText, int32_t a_bEndOfTalk, uint32_t a_oidSubject,
                                  int32_t a_bFirstTokenFlag);
    // Moves the conversation marks: the player's former partner is released, a_oidPartner (when
    // not invalid) becomes the partner.
    void SetConversationPartner(uint32_t a_oidPartner);

    // The stream of lettered sub-messages of minor 1.
    int HandleGameObjUpdateStream();
    // Minor 6: the flagged hands of the creature let go of their items' models.
    int HandleGameObjUpdateHands();
    // The fields every kind shares; a_bCreature adds the facing target.
    int ReadCommonUpdate(uint32_t a_nMask, bool a_bCreature, CQDCCommonUpdate& r_update);
    int ReadVisualEffectChanges(std::vector<CQDCVisualEffectChange>& r_changes);
    // Reads a LocText or a String as the Bool before it says.
    CTavString ReadName(int32_t& r_bLocalized);
    CTavString ReadLocText();
    void ApplyVisualEffectChanges(CQDCObject* a_pObject, const std::vector<CQDCVisualEffectChange>& a_changes);
    void ApplyCommonUpdate(CQDCObject* a_pObject, const CQDCCommonUpdate& a_update);
    void ApplyCreatureUpdate(uint32_t a_oidCreature, CQDCCreature* a_pCreature, const CQDCCreatureUpdate& a_update);
    // Replaces the tokens of a spoken line with its token subject's values.
    void ParseSpokenLineTokens(uint32_t a_oidSubject, CTavString& r_sFloating, CTavString& r_sText);
    // The party bar and player list effects of a creature update, which need no client creature.
    void ApplyCreatureUpdatePanels(uint32_t a_oidCreature, const CQDCCreatureUpdate& a_update);
    // The unread bytes of the byte area, for bounding counts: every field of 8 bits or more takes
    // its whole bytes there.
    uint32_t GetUnreadBytes() const;

    // Finishes the message begun with CreateWriteMessage and sends it; 0 when nothing was written.
    int SendWritten(uint8_t a_nMajor, uint8_t a_nMinor);
    void WritePosition(const Vector& a_vPosition);
    int SendText(uint8_t a_nMajor, uint8_t a_nMinor, const CTavString& a_sText);
    int SendOneObject(uint8_t a_nMajor, uint8_t a_nMinor, uint32_t a_oidObject);
    int SendItemAndTwoBytes(uint8_t a_nMajor, uint8_t a_nMinor, uint32_t a_oidItem, uint8_t a_nFirst,
                            uint8_t a_nSecond);
    int SendOneBool(uint8_t a_nMajor, uint8_t a_nMinor, int32_t a_bValue);
    // The count and ids of the members standing in the area.
    void WriteGroupMembers(const std::vector<CQDGroupMember>& a_selection, uint32_t a_oidCurrentArea);
    // Starts a quick-bar slot message: 0 (nothing begun) for a slot outside the bar.
    int BeginQuickbarSlot(uint8_t a_nSlot, uint8_t a_nKind, uint32_t a_nSizeHint);

    int HandleMajor(uint8_t a_nMajor, uint8_t a_nMinor);
    int HandleClientSideObjectNotice();
    int HandleClientSideDamage(bool a_bWithSource);
    // The optional debug text that closes an attack or damage report, shown as a line of its own.
    int HandleClientSideDebugText();
    int HandleClientSideAttackRoll();
    int HandleClientSideSpecialAttackRoll();
    int HandleClientSideSavingThrow();
    int HandleClientSideSkillCheck();
    int HandleClientSideSecondObjectRoll();
    int HandleClientSideSpellCast();
    int HandleClientSideTwoObjectText();
    int HandleClientSideSpellList();
    int HandleClientSideFeedback();
    // An item's name as a text, a talk-table text or the name of a base item.
    CTavString ReadItemName();
    int HandleCheat(uint8_t a_nMinor);
    int HandleCombatRound(uint8_t a_nMinor);
    int HandleSound(uint8_t a_nMinor);
    int HandleVoiceChat(uint8_t a_nMinor);
    int HandleJournal(uint8_t a_nMinor);
    int HandleBarter(uint8_t a_nMinor);
    int HandleAmbient(uint8_t a_nMinor);
    int HandleLevelUpSecond(uint8_t a_nMinor);
    int HandleModuleAnnouncement();
    // One quick-bar slot's kind and fields; a slot past the bar is read and changes nothing. 0 on
    // an overflow or an item that cannot be made.
    int ReadQuickbarSlot(CPanelQuickBar& r_panel, uint8_t a_nSlot);
    // A quick-bar item's appearance and details after its id: made when unknown, then its details.
    int TakeQuickbarItem(uint32_t a_oidItem);
    int HandleDungeonMasterPalettes();
    int HandleDungeonMasterModuleList();
    int HandleModuleBackToCharacters();
    int HandleAreaLoad();
    int HandleAreaLights(CQDCArea* a_pArea);
    int32_t AreSkyboxesEnabled() const;

public:
    // ---- Game-master and cheat commands (majors 31, 39, 15 and the console's letters of major 5) ----
    // The client's own checks before a game master's command is written; advisory only, as the
    // server checks every command again. The game-master guard holds while the network layer
    // reports this client logged in as a game master; the cheat guard holds also while the server
    // has enabled cheats.
    int IsGameMasterLogin() const;
    int MayUseGameMasterCommand(int32_t a_bCheatsAdmit) const;

    int SendCheatMoveTo(const CTavString& a_sAreaTag, const Vector& a_vPosition);
    // The spell cast of Input 18 without its spell-flags word.
    int SendCheatCastSpell(uint32_t a_nSpell, uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird,
                           uint32_t a_oidTarget, const Vector& a_vPosition, int32_t a_bExtra);
    // The spell cast path: a game master, or a client whose cheat-cast switch is set, sends the
    // cheat form (Cheat 3), everyone else Input 18 with the spell's flags.
    int SendSpellCast(uint32_t a_nSpell, uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird, uint32_t a_oidTarget,
                      const Vector& a_vPosition, int32_t a_bExtra, uint16_t a_nSpellFlags);
    int32_t m_bCheatCast = 0;
    int SendCheatMinor7(uint32_t a_oidControlled, uint32_t a_oidPicked);
    int SendCheatRunScript(const CTavString& a_sScript);
    int SendCheatVisualEffect(uint32_t a_oidTarget, uint16_t a_nEffect, float a_fValue, const Vector& a_vPosition);
    // A cheat without payload, or with one Bool (a_nBool 0 or 1; -1 for none).
    int SendCheatCommand(uint8_t a_nMinor, int32_t a_nBool);
    int SendConsoleSpawnItem(uint32_t a_oidArea, const Vector& a_vPosition, uint8_t a_nFirst, uint8_t a_nSecond,
                             uint8_t a_nThird, const CResRef& a_cItem);
    int SendConsoleSpawnCreature(uint32_t a_oidArea, const Vector& a_vPosition, const CTavString& a_sBlueprint);
    int SendConsoleSetRace(uint32_t a_oidCreature, uint16_t a_nRace);

    // Each answers 0 and writes nothing when its guard fails.
    int SendDMListRequest(uint32_t a_oidNode, int32_t a_nKind);
    // Choices 0 to 3 search object types 5, 13, 12 and 7, any other 0; an empty tag sends nothing.
    int SendDMSearchByTag(const CTavString& a_sTag, int32_t a_nChoice);
    int SendDMModuleList(const std::vector<uint32_t>& a_objects);
    int SendDMSpawnCreature(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint);
    int SendDMSpawnItem(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint);
    int SendDMSpawnTrigger(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint);
    int SendDMSpawnWaypoint(uint32_t a_oidArea, const Vector& a_vPosition, const CTavString& a_sText);
    int SendDMSpawnEncounter(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint);
    int SendDMSpawnPortal(uint32_t a_oidArea, const Vector& a_vPosition, const CTavString& a_sText);
    // The placeable faces away from the player's creature in the ground plane ((1, 0, 0) on the
    // creature's own spot, (0, 0, 0) without a creature).
    int SendDMSpawnPlaceable(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint);
    int SendDMSetDifficulty(int32_t a_nDifficulty);
    // Minors 18, 96-99 and 139-143: a number and an object.
    int SendDMObjectValue(uint8_t a_nMinor, int32_t a_nValue, uint32_t a_oidObject);
    int SendDMPlaceTrap(uint32_t a_oidArea, uint32_t a_oidTarget, const CResRef& a_cTrap);
    // One command on one object (minors 32-50); 48 and 49 go with the invalid id as they are.
    int SendDungeonMasterObjectCommand(uint8_t a_nMinor, uint32_t a_oidObject);
    int SendDMJumpSelf(uint32_t a_oidArea, const Vector& a_vPosition);
    int SendDMSetFactionByName(uint32_t a_oidObject, const CTavString& a_sFaction);
    // Minors 128 and 129.
    int SendDMGiveItem(uint8_t a_nMinor, uint32_t a_oidTarget, const CResRef& a_cItem);
    int SendDMJumpObject(uint32_t a_oidArea, const Vector& a_vPosition, uint32_t a_oidObject);
    int SendDMJumpAllPlayers(uint32_t a_oidArea, const Vector& a_vPosition);
    int SendDMSetStatistic(int32_t a_nStatistic, float a_fValue, int32_t a_bModify, uint32_t a_oidObject);
    int SendDMGetVariable(uint8_t a_nType, uint32_t a_oidObject, const CTavString& a_sName);
    int SendDMSetVariableInt(uint32_t a_oidObject, const CTavString& a_sName, int32_t a_nValue);
    int SendDMSetVariableFloat(uint32_t a_oidObject, const CTavString& a_sName, float a_fValue);
    int SendDMSetVariableString(uint32_t a_oidObject, const CTavString& a_sName, const CTavString& a_sValue);
    int SendDMSetVariableObject(uint32_t a_oidObject, const CTavString& a_sName, uint32_t a_oidValue);
    int SendDMSetVariableVector(uint32_t a_oidObject, const CTavString& a_sName, const Vector& a_vValue);
    int SendDMSetTime(int32_t a_nHour, int32_t a_nMinute, int32_t a_nSecond, int32_t a_nMillisecond);
    int SendDMSetFactionReputation(const CTavString& a_sFirst, const CTavString& a_sSecond, int32_t a_nValue);
    int SendDMGetFactionReputation(const CTavString& a_sFirst, const CTavString& a_sSecond);
    // Major 39: the count, then the ids.
    int SendDMGroupCommand(uint8_t a_nMinor, const std::vector<uint32_t>& a_objects);
    // The module's whole game-master selection; nothing without a module or with an empty selection.
    int SendDMSelectionCommand(uint8_t a_nMinor);
    int SendDMGroupJump(uint32_t a_oidArea, const Vector& a_vPosition, const std::vector<uint32_t>& a_objects);
    // A panel's command on its selected objects: one object as major 31, two or more as major 39.
    int SendDMCommandOnSelected(uint8_t a_nMinor, const std::vector<uint32_t>& a_objects);

private:
    // Starts a guarded message; 0 (nothing begun) when the guard fails.
    int BeginGameMasterMessage(int32_t a_bCheatsAdmit, uint32_t a_nSizeHint);
    int SendDMSpawn(uint8_t a_nMinor, uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint);
    int SendDMSpawnText(uint8_t a_nMinor, uint32_t a_oidArea, const Vector& a_vPosition, const CTavString& a_sText);
    int SendDMSetVariable(uint8_t a_nType, uint32_t a_oidObject, const CTavString& a_sName, uint32_t a_nValueSize,
                          const std::function<void()>& a_writeValue);

public:
    // ---- Store (major 7), item properties (24) and the container view (25) ----
    // Each answers 1 when handled, 0 on a cut message or without the player's creature (store);
    // nothing is applied before the message was read whole.
    int HandleStoreMessage(uint8_t a_nMinor);
    int HandleStoreSaleCompleted();
    // An open store keeps its terms; a list count the bytes left cannot hold refuses the message.
    int HandleStoreOpen();
    // Closes the panel without reporting the closing back to the server.
    int HandleStoreClose();
    // An item the client does not know still has its payload read.
    int HandleItemPropertyMessage(uint8_t a_nMinor);
    // The active bits and the uses left of the first eight properties, for a_pItem when it is known.
    int HandleItemUses(CQDCItem* a_pItem);
    // Minor 1 opens (a container id) or closes (the invalid id) an inventory panel's container view.
    int HandleGuiContainerMessage(uint8_t a_nMinor);
    // ---- Examine pop-ups, journal, map pins, cheat models and object removal ----
    int HandleGuiInfoPopup(uint8_t a_nMinor);
    int HandleItemExamine();
    int HandleExamineMessage();
    int HandlePlaceableExamine();
    int HandleTrapExamine();
    int HandleDoorExamine();
    int HandlePlaceableOrDoorExamine(bool a_bDoor);
    int HandleJournalQuestAdd();
    int HandleJournalQuestRemove();
    int HandleJournalQuestClear();
    int HandleJournalEntry();
    int HandleJournalEntryRemove();
    int HandleJournalEntryValue();
    int HandleJournalUpdate();
    int HandleJournalNotice();
    // A journal text, its tokens expanded (for the player's creature as the subject when asked).
    CTavString ReadJournalText(int32_t a_bWithSubject);
    // The same for the player's creature, kept in the client's language.
    CTavLocString ReadJournalLocText();
    int HandleMapPin(uint8_t a_nMinor);
    int HandleCheatBlood();
    int HandleCheatPony();
    int HandleItemRemoved();
    int HandlePlaceableUnpickable();
    // ---- Barter (35), the character sheet (21), PVP (41), the party bar (46), ambient (40),
    //      pop-up panels (36), the portal (42), save/load (45), the shut-down notice (47), timed
    //      events (48) and the characters in play (49) ----
    int HandleCharacterSheetMessage(uint8_t a_nMinor);
    int HandleBarterStart();
    int HandleBarterState();
    int HandlePVPMessage(uint8_t a_nMinor);
    int HandlePartyBarMessage(uint8_t a_nMinor);
    int HandlePopUpPanelMessage(uint8_t a_nMinor);
    int HandlePortalTransfer(uint8_t a_nMinor);
    int HandleSaveLoadMessage(uint8_t a_nMinor);
    int HandleShutDownServer(uint8_t a_nMinor);
    int HandleTimedEvent(uint8_t a_nMinor);
    int HandlePlayModuleCharacterList(uint8_t a_nMinor);
};
