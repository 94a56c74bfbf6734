// A scripted player for end-to-end tests: it joins a running server over loopback UDP through the
// network layer, writes player-to-server messages field by field with the message base and keeps
// only what a test asks about from the server's messages (its own creature, the objects it has
// been told of, the area it is in, chat, feedback, conversation and store events). It is no game
// client: everything it does is driven by the test, one bounded wait at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/qdmessage.h"

class CNetworkLayer;

namespace qdv::test {

class ScriptedClientApp;
class RulesTables;
class WireDecoder;

// Message bytes by what carried them, summed over the players that count into it: a benchmark's
// view of where a player's bandwidth goes. Object update records are measured as the writer's
// budget measures them (byte area and bit area), other messages whole.
struct ReceivedBytes {
    struct Kind {
        uint64_t count = 0;
        uint64_t bytes = 0;
    };
    std::map<std::string, Kind> kinds;
    void Add(const std::string& a_sKind, uint64_t a_nBytes)
    {
        Kind& r_kind = kinds[a_sKind];
        ++r_kind.count;
        r_kind.bytes += a_nBytes;
    }
};

// An object the server told the client about through the object update.
struct SeenObject {
    uint32_t id = 0;
    uint8_t type = 0;  // 5 creature, 6 item, 7 trigger, 9 placeable, 10 door, 11 area of effect
    std::array<float, 3> position{};
    bool present = true;  // false once a delete record arrived
    bool gone = false;    // the delete record said it no longer exists or left the area
    bool hasHitPoints = false;
    int16_t currentHitPoints = 0;
    int16_t maximumHitPoints = 0;
    uint8_t healthBand = 0;
    bool hasHealthBand = false;
    uint16_t stateFlags = 0;
    uint16_t animation = 0;  // the current animation, once a record carried it (a door: 22 closed, 50 or 51 open)
    bool hasAnimation = false;
    // Every animation the records carried, in order: a test that reads the messages only now and
    // then (its process starved of time) still sees a walk that began and ended in between.
    std::vector<uint16_t> animations;
    std::string name;  // the override or the first localized text, when sent
    uint32_t area = 0x7f000000u;
    // The facing direction as the last add or update with a facing carried it (not normalised).
    bool hasFacing = false;
    std::array<float, 3> facing{};
};

// An item shown in one of the panel grids ('G' records): which panel letter and where.
struct GridItem {
    char panel = 0;
    uint32_t id = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint32_t stackSize = 1;
    std::string name;  // the item's shown name when sent as text
};

struct ChatLine {
    uint8_t mode = 0;
    uint32_t speaker = 0;
    std::string text;
};

// An attack roll the server told (ClientSideMessage 5, or 6 for a special attack), field by field.
struct AttackRoll {
    uint8_t minor = 5;
    uint32_t attacker = 0;
    uint32_t target = 0;
    int8_t toHitModifier = 0;
    uint8_t toHitRoll = 0;
    uint8_t result = 0;
    uint16_t attackType = 0;  // minor 6 only
    uint8_t mode = 0;
    bool offHand = false;
    bool sneakAttack = false;
    bool deathAttack = false;  // minor 5 only, as the next two
    bool plainSpecialAttack = false;
    bool coupDeGrace = false;
    bool criticalThreat = false;
    uint8_t threatRoll = 0;   // with a critical threat
    uint8_t concealment = 0;  // with results 8 and 9
    bool hasDebugText = false;
    std::string debugText;
};

// A damage report (ClientSideMessage 2, or 3 with the one who dealt it): the amount of each of the
// thirteen damage types, -1 for a type not present.
struct DamageReport {
    uint8_t minor = 2;
    uint32_t first = 0;             // minor 2: the damaged; minor 3: who dealt it
    uint32_t second = 0x7f000000u;  // minor 3: the damaged
    std::array<int32_t, 13> amounts{};
    int32_t Total() const
    {
        int32_t l_nTotal = 0;
        for (const int32_t l_nAmount : amounts) {
            l_nTotal += l_nAmount > 0 ? l_nAmount : 0;
        }
        return l_nTotal;
    }
    bool hasDebugText = false;
    std::string debugText;
};

// A single roll of an object (ClientSideMessage 14), an initiative roll say.
struct SingleRoll {
    uint32_t object = 0;
    uint8_t roll = 0;
    int8_t modifier = 0;
};

struct DialogState {
    bool active = false;
    uint32_t owner = 0x7f000000u;
    std::string entryText;
    uint32_t entryIndex = 0;
    bool endFlag = false;
    std::vector<std::pair<std::string, int32_t>> replies;  // text and reply index
    int entries = 0;
    int ended = 0;
};

// What the server told about the saved character it offers (Login 10): classes with their levels
// and the experience.
struct SavedCharacterOffer {
    std::vector<std::pair<int32_t, uint8_t>> classes;
    uint32_t experience = 0;
};

// The character sheet as the blocks ('G' 'S') of the object update left it, read by the independent
// decoder: each block brings the sections of its mask; mask is every section seen since the
// sheet's creature was first named.
struct SeenSheet {
    uint32_t creature = 0;
    uint32_t mask = 0;
    uint8_t abilities[6] = {};
    int8_t baseAbilities[6] = {};
    uint8_t baseAttack = 0;
    uint8_t numAttacks = 0;
    int16_t armourClass = 0;
    int16_t hitPoints = 0;
    int16_t maxHitPoints = 0;
};

// What the last creature information record ('I') said of the armour class.
struct SeenRecord {
    uint32_t creature = 0;
    bool hasArmourClass = false;
    int16_t armourClass = 0;
};

class ScriptedClient {
public:
    static constexpr uint32_t kInvalidId = 0x7f000000u;

    // a_pRules: the tables the object update needs to be read (kept by the caller).
    explicit ScriptedClient(const RulesTables* a_pRules);
    ~ScriptedClient();
    ScriptedClient(const ScriptedClient&) = delete;
    ScriptedClient& operator=(const ScriptedClient&) = delete;

    // Starts the handshake with the server on 127.0.0.1:a_nPort and waits up to a_nMilliseconds
    // for it to finish; false (with the reason in Error()) when it did not.
    bool Connect(uint16_t a_nPort, const std::string& a_sName, const std::string& a_sPassword, int a_nMilliseconds);
    // The connection role the next Connect asks for: a player (0x10, the default) or a game master
    // (0x20, admitted with the server's game-master password).
    static constexpr uint8_t kRolePlayer = 0x10;
    static constexpr uint8_t kRoleGameMaster = 0x20;
    void SetRole(uint8_t a_nRole) { m_nRole = a_nRole; }
    void Disconnect();
    bool IsConnected() const;

    // Receives, delivers and acknowledges what arrived; sends what waits. Call often.
    void Pump();
    // Pumps until the condition holds or the time runs out; answers the condition.
    bool WaitFor(const std::function<bool()>& a_condition, int a_nMilliseconds);

    // ---- Messages to the server, each written field by field ----
    // A message of the given major and minor whose fields the writer puts into the message base.
    bool Send(uint8_t a_nMajor, uint8_t a_nMinor, const std::function<void(CQDMessage&)>& a_write = {});
    // Raw bytes as they stand (for hostile input).
    bool SendRaw(const std::vector<uint8_t>& a_bytes);
    static void WriteObjectId(CQDMessage& r_message, uint32_t a_nId);

    bool UploadCharacter(const std::vector<uint8_t>& a_bytes);  // Login 1
    bool AnswerSavedCharacter(bool a_bUseSaved);                 // Login 11
    bool ReportModuleReady();                                    // Module 2
    bool ReportAreaLoaded();                                     // Area 3
    // Input 1; a_nTarget: the object the walk heads for (a door to pass through), else invalid.
    bool WalkTo(float a_fX, float a_fY, float a_fZ, bool a_bRun = true, uint32_t a_nTarget = kInvalidId);
    bool Attack(uint32_t a_nTarget);                             // Input 2
    bool OpenDoor(uint32_t a_nDoor);                             // Input 3 (kind 21)
    bool Talk(uint32_t a_nTarget);                               // Input 8
    bool UsePlaceable(uint32_t a_nPlaceable, bool a_bContainer); // Input 11
    bool OpenInventory(bool a_bOpen);                            // GuiInventory 1 (own panel)
    bool ShowContainer(uint32_t a_nContainer);                   // GuiContainer 1
    // Inventory 9: moves an item the creature may reach (in an open container, say) into the own
    // inventory at the grid cell; 255, 255 lets the server choose a free one.
    bool TakeItem(uint32_t a_nItem, uint8_t a_nX, uint8_t a_nY);
    bool ChooseReply(int32_t a_nReplyIndex);                     // Dialog 3
    bool Buy(uint32_t a_nItem, uint8_t a_nX, uint8_t a_nY);      // Store 1
    bool Say(const std::string& a_sText);                        // Chat talk
    // Chat tell to the player whose character has the name (the first and last name as shown).
    bool Tell(const std::string& a_sCharacterName, const std::string& a_sText);
    bool SayToParty(const std::string& a_sText);                 // Chat party

    // ---- What the client knows ----
    const std::string& Error() const { return m_sError; }
    uint32_t OwnCreature() const { return m_nOwnCreature; }
    uint32_t Area() const { return m_nArea; }
    const std::string& AreaName() const { return m_sAreaName; }
    int AreaMessages() const { return m_nAreaMessages; }
    const SeenObject* Object(uint32_t a_nId) const;
    const std::map<uint32_t, SeenObject>& Objects() const { return m_objects; }
    // Items shown in the grids of the given panel letter ('R' own inventory, 'C' container, 'M' store).
    std::vector<GridItem> Grid(char a_nPanel) const;
    // Items the server said are gone (GameObjUpdate 7).
    const std::set<uint32_t>& ItemsRemoved() const { return m_itemsRemoved; }
    // The page of the own inventory grid the server last turned the panel to.
    uint8_t InventoryPage() const { return m_nInventoryPage; }
    const std::vector<ChatLine>& Chat() const { return m_chat; }
    // Feedback message numbers in order of arrival.
    const std::vector<uint16_t>& Feedback() const { return m_feedback; }
    const DialogState& Dialog() const { return m_dialog; }
    bool StoreOpen() const { return m_nOpenStore != kInvalidId; }
    // The container the server last told the client to show in its panel (GuiContainer 1).
    uint32_t ContainerToShow() const { return m_nContainerToShow; }
    int StoreTransactions() const { return m_nStoreTransactions; }
    int32_t Gold() const { return m_nGold; }
    bool HasGold() const { return m_bHasGold; }
    // Majors and minors of every message received, in order ("5.1").
    const std::vector<std::string>& Received() const { return m_received; }
    bool ReceivedMessage(uint8_t a_nMajor, uint8_t a_nMinor) const;
    // Object update messages that could not be read to their end, with what was left unread.
    const std::vector<std::string>& UnreadUpdates() const { return m_unreadUpdates; }
    uint32_t CharacterRefusal() const { return m_nRefusal; }
    bool SavedCharacterQuestion() const { return m_bSavedCharacterQuestion; }
    const SavedCharacterOffer& SavedCharacter() const { return m_savedCharacter; }
    uint64_t BytesReceived() const { return m_nBytesReceived; }
    // From now on every message received is also counted into the given breakdown (null: none).
    void CountBytesInto(ReceivedBytes* a_pBreakdown) { m_pBreakdown = a_pBreakdown; }
    // Creatures reported dead or killed by the feedback messages; experience reported gained.
    const std::set<uint32_t>& Deaths() const { return m_deaths; }
    int32_t ExperienceGained() const { return m_nExperienceGained; }
    int UpdatesReceived() const { return m_nUpdates; }
    // Attack rolls and damage reports in order of arrival, each read whole.
    const std::vector<AttackRoll>& AttackRolls() const { return m_attackRolls; }
    const std::vector<DamageReport>& DamageReports() const { return m_damageReports; }
    // The two-object notices of a kill (ClientSideMessage 4): the killer and the killed.
    const std::vector<std::pair<uint32_t, uint32_t>>& KillNotices() const { return m_killNotices; }
    const std::vector<SingleRoll>& SingleRolls() const { return m_singleRolls; }
    // Each experience award (feedback 182) on its own, in order of arrival.
    const std::vector<int32_t>& ExperienceAwards() const { return m_experienceAwards; }
    // The creatures of the player's party bar as the Party messages left it (1 the whole party,
    // 3 joining, 4 leaving), without the top bit.
    const std::set<uint32_t>& PartyMembers() const { return m_partyMembers; }
    // ---- The character sheet ----
    // Sheet blocks read so far, and the last of them.
    int SheetsReceived() const { return m_nSheets; }
    const SeenSheet& LastSheet() const { return m_lastSheet; }
    const SeenRecord& LastRecord() const { return m_lastRecord; }

    // Called by the network layer's application with a complete message.
    void OnMessage(const uint8_t* a_pBytes, uint32_t a_nLength);
    void OnDisconnected() { m_bDisconnected = true; }
    bool WasDisconnected() const { return m_bDisconnected; }

private:
    void ReadObjectUpdate(const std::vector<uint8_t>& a_message);
    void ReadOther(uint8_t a_nMajor, uint8_t a_nMinor, const std::vector<uint8_t>& a_message);
    // What the record at the decoder is, for the byte breakdown: an add with the records that
    // complete it, an update by what it carries, a party member's record, a delete, a panel.
    std::string RecordKind(WireDecoder a_at, uint32_t& r_nAdding, std::string& r_sAdding,
                           std::set<uint32_t>& r_updated) const;

    const RulesTables* m_pRules;
    std::unique_ptr<ScriptedClientApp> m_pApp;
    std::unique_ptr<CNetworkLayer> m_pLayer;
    CQDMessage m_writer;
    std::string m_sError;
    bool m_bInitialized = false;
    uint8_t m_nRole = kRolePlayer;
    bool m_bDisconnected = false;

    uint32_t m_nOwnCreature = kInvalidId;
    uint32_t m_nArea = kInvalidId;
    std::string m_sAreaName;
    int m_nAreaMessages = 0;
    std::map<uint32_t, SeenObject> m_objects;
    std::vector<GridItem> m_grid;
    std::set<uint32_t> m_itemsRemoved;
    uint8_t m_nInventoryPage = 0;
    std::vector<ChatLine> m_chat;
    std::vector<uint16_t> m_feedback;
    DialogState m_dialog;
    uint32_t m_nOpenStore = kInvalidId;
    uint32_t m_nContainerToShow = kInvalidId;
    int m_nStoreTransactions = 0;
    int32_t m_nGold = 0;
    bool m_bHasGold = false;
    std::vector<std::string> m_received;
    std::vector<std::string> m_unreadUpdates;
    uint32_t m_nRefusal = 0;
    bool m_bSavedCharacterQuestion = false;
    SavedCharacterOffer m_savedCharacter;
    uint64_t m_nBytesReceived = 0;
    ReceivedBytes* m_pBreakdown = nullptr;
    int m_nUpdates = 0;
    std::set<uint32_t> m_deaths;
    std::set<uint32_t> m_partyMembers;
    int32_t m_nExperienceGained = 0;
    std::set<uint32_t> m_trapTriggers;
    std::vector<AttackRoll> m_attackRolls;
    std::vector<DamageReport> m_damageReports;
    std::vector<std::pair<uint32_t, uint32_t>> m_killNotices;
    std::vector<SingleRoll> m_singleRolls;
    std::vector<int32_t> m_experienceAwards;
    int m_nSheets = 0;
    SeenSheet m_lastSheet;
    SeenRecord m_lastRecord;
};

// The few rules tables the object update's layout depends on, read from the text 2DA files of a
// rules folder: the base items' model types, the visual effects that are beams or projectiles and
// the number of skills.
class RulesTables {
public:
    // False when a table is missing or cannot be read.
    bool Load(const std::string& a_sFolder);
    int ModelType(uint32_t a_nBaseItem) const;
    bool IsBeam(uint16_t a_nEffect) const;
    int SkillCount() const { return m_nSkills; }

private:
    std::map<uint32_t, int> m_modelTypes;
    std::set<uint16_t> m_beams;
    int m_nSkills = 0;
};

}  // namespace qdv::test
