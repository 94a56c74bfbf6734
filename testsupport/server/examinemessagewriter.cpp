/*
 * Runs a server with a message object that stores bytes instead of sending them, calls the real
 * senders one after another and files each captured message under a name. KeptMessage holds just
 * the latest message, so each send is followed by l_keep before the next one. FirstId and IdAt
 * read object ids back out of the captured bytes. Objects, journal and player state are changed
 * between sends, so the order of the steps decides what each message contains.
 */
#include "testsupport/examinemessagewriter.h"

#include <memory>

#include "gamerules/qdplayoptions.h"
#include "net/qdmessage.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsjournal.h"
#include "serverworld/qdsplaceable.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace examinemessagewriter {

constexpr int32_t kPlayer = 1;
constexpr int32_t kGameMaster = 2;
// Just an id: no waypoint object is made for it here, and the map pin senders are handed the
// number directly.
constexpr uint32_t kWaypoint = 0x150;

// Stands in for the network: a sender's finished bytes are copied, because the buffer belongs to
// the sender, and true reports them as sent. Each call replaces the one before, so if a sender
// made two calls only the second would remain.
class KeptMessage : public CQDSMessage {
public:
    std::vector<uint8_t> m_aLast;

protected:
    bool SendBytesToPlayer(uint32_t /*a_nPlayerId*/, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        m_aLast.assign(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Tag, name, day and state vary by caller; the other fields are the same for each quest, so two
// quests in one message differ in those four alone.
CQDSJournalEntry Quest(const char* a_pTag, const char* a_pName, int32_t a_nDay, int32_t a_nState)
{
    CQDSJournalEntry l_quest;
    l_quest.m_sTag = CTavString(a_pTag);
    l_quest.m_sName = Text(a_pName);
    l_quest.m_sText = Text("Find them.");
    l_quest.m_nDate = a_nDay;
    l_quest.m_nTime = 3400;
    l_quest.m_nState = a_nState;
    l_quest.m_nPriority = 2;
    l_quest.m_nPicture = 6;
    l_quest.m_bEnd = 0;
    l_quest.m_bShown = 1;
    return l_quest;
}

// The id a message carries right after its header.
// The a_nIndex-th id (0 the first) of a message whose body starts with ids.
uint32_t IdAt(const std::vector<uint8_t>& a_bytes, int a_nIndex)
{
    // A message shorter than its three-byte header has no id to read and gives 0.
    if (a_bytes.size() < 3) {
        return 0;
    }
    CQDMessage l_reader;
    // Reading starts behind the header: of a 20-byte message the reader gets the last 17 bytes.
    l_reader.SetReadMessage(a_bytes.data() + 3, static_cast<uint32_t>(a_bytes.size() - 3), -1);
    uint32_t l_oid = 0;
    // An id is reached by reading those before it, so index 1 takes two reads and returns the
    // second.
    for (int i = 0; i <= a_nIndex; ++i) {
        l_oid = l_reader.ReadObjectId();
    }
    // Detaches the reader from the caller's bytes before it is destroyed.
    l_reader.SetReadMessage(nullptr, 0, -1);
    return l_oid;
}

uint32_t FirstId(const std::vector<uint8_t>& a_bytes)
{
    return IdAt(a_bytes, 0);
}

}  // namespace examinemessagewriter

FixtureExamineMessages WriteFixtureExamineMessages()
{
    using namespace examinemessagewriter;
    using V = ExamineMessageValues;
    // Declared outside the block because the server uses this object until its own destructor
    // ends; the server goes at the closing brace, the message object after it.
    KeptMessage l_message;
    FixtureExamineMessages l_out;
    {
        MessageServer l_server(&l_message);
        l_server.Admit(kPlayer, "Ann", true, false, false);
        l_server.Admit(kGameMaster, "Dora", false, true, false);
        CQDPlayOptions& r_options = *l_server.App().GetServerOptions();
        // Set explicitly so the captured messages do not depend on the options' defaults.
        r_options.m_bExamineChallengeRating = 1;
        r_options.m_bExamineEffects = 0;
        r_options.m_bItemLevelRestrictions = 0;
        // Copies whatever was captured last. If a sender sent nothing, the previous message would
        // be filed again under the new name.
        auto l_keep = [&](const char* a_pName) { l_out.messages[a_pName] = l_message.m_aLast; };

        auto l_pArea = std::make_unique<CQDSArea>(CResRef("examinea"), 0, QD_OBJECT_INVALID);
        auto l_pViewer = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        l_pViewer->AddToArea(l_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        l_pViewer->m_bPlayerCharacter = 1;
        l_pViewer->m_pStats->m_sFirstName = Text("Ann");
        CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(kPlayer, 1)->AsPlayer();
        l_pPlayer->m_nGameObjectId = l_pViewer->m_idSelf;

        // ---- Examine pop-ups ----
        CQDSItem l_item(QD_OBJECT_INVALID);
        l_item.m_bIdentified = 1;
        l_item.m_nCharges = V::kCharges;
        l_item.SetDescIdentified(Text("Sharp."));
        CQDItemProperty l_active;
        l_active.m_nPropertyName = V::kProperty;
        l_active.m_nSubType = V::kSubtype;
        l_active.m_nCostValue = V::kCostValue;
        l_active.m_nParam1Value = V::kParameter;
        l_item.m_lstActiveProperties.Add(l_active);
        CQDItemProperty l_passive;
        l_passive.m_nPropertyName = 6;
        l_passive.m_nDurationType = 1;
        l_item.m_lstPassiveProperties.Add(l_passive);
        l_message.SendExamineItem(kPlayer, l_item.m_idSelf);
        l_keep("item");
        // Taken from the sent bytes rather than from m_idSelf, so a test compares with the id as
        // the message carries it. The viewer's id is the second one in the same message.
        l_out.item = FirstId(l_message.m_aLast);
        l_out.viewer = IdAt(l_message.m_aLast, 1);
        // Nothing but this flag changes, so "item" and "item_unidentified" show the effect of
        // identification alone.
        l_item.m_bIdentified = 0;
        l_message.SendExamineItem(kPlayer, l_item.m_idSelf);
        l_keep("item_unidentified");
        // A number not taken from any object made here, for the answer about an item that does not
        // exist.
        l_message.SendExamineItem(kPlayer, 0x123456);
        l_keep("item_gone");

        CQDSCreature l_creature(QD_OBJECT_INVALID, 1);
        CQDSCreatureStats& r_stats = *l_creature.m_pStats;
        r_stats.m_sFirstName = Text("Ada");
        r_stats.m_sLastName = Text("Stone");
        r_stats.m_sDescription = Text("A smith.");
        r_stats.m_bIsPC = 0;
        r_stats.m_fChallengeRating = V::kChallengeRating;
        r_stats.m_nExperience = V::kExperience;
        l_creature.m_nPortraitId = V::kPortraitRow;
        l_creature.m_nGold = V::kGold;
        CQDSEffectIcon l_icon;
        l_icon.m_nIcon = V::kEffectIcon;
        l_creature.m_lstEffectIcons.Add(l_icon);
        l_message.SendExamineCreature(kPlayer, l_creature.m_idSelf);
        l_keep("creature");
        l_out.creature = FirstId(l_message.m_aLast);
        // A game master sees the effect icons and, for a player character, the two numbers.
        r_stats.m_bIsPC = 1;
        // Both the recipient and m_bIsPC differ from the "creature" message, so a difference
        // between the two can come from either.
        l_message.SendExamineCreature(kGameMaster, l_creature.m_idSelf);
        l_keep("creature_gm");

        CQDSPlaceable l_chest(QD_OBJECT_INVALID);
        l_chest.m_sDescription = Text("Old chest.");
        l_message.SendExaminePlaceable(kPlayer, l_chest.m_idSelf);
        l_keep("placeable");
        l_out.placeable = FirstId(l_message.m_aLast);
        CQDSDoor l_door(QD_OBJECT_INVALID);
        l_door.m_sDescriptionOverride = CTavString("Barred.");
        l_message.SendExamineDoor(kPlayer, l_door.m_idSelf);
        l_keep("door");
        l_out.door = FirstId(l_message.m_aLast);
        // The trap is set up after "placeable" was kept, so that message describes the chest
        // without it. The disarm DC of 12 belongs with kTrapDifficulty, which is 2 for this
        // viewer; changing one calls for changing the other.
        l_chest.m_nTrapType = V::kTrapType;
        l_chest.m_bTrapDisarmable = 1;
        l_chest.m_nDisarmDC = 12;
        l_message.SendExamineTrap(kPlayer, l_chest.m_idSelf, l_pViewer->m_idSelf, 1);
        l_keep("trap");

        // ---- Journal ----
        l_message.SendJournalQuestEntry(kPlayer, Quest("q_rats", "Rats", 12, 20));
        l_keep("quest");
        l_message.SendJournalQuestRemoved(kPlayer, CTavString("q_rats"));
        l_keep("quest_removed");
        l_message.SendJournalNotice(kPlayer, Text("Rats"), 1);
        l_keep("notice");
        l_message.SendJournalModuleEntry(kPlayer, V::kNoteKey, CTavString("Note"), CTavString("Text"), 9, 99);
        l_keep("note");
        l_message.SendJournalModuleEntryRemoved(kPlayer, V::kNoteKey);
        l_keep("note_removed");
        l_message.SendJournalModuleEntryRemoved2(kPlayer, V::kOtherNoteKey);
        l_keep("note_removed2");

        CQDSJournal& r_journal = *l_pViewer->GetJournal();
        r_journal.m_lstEntries.Add(Quest("q_b", "Bees", 14, 1));
        r_journal.m_lstEntries.Add(Quest("q_a", "Ants", 13, 1));
        CQDSJournalPanelState& r_state = *l_pPlayer->m_pJournal;
        // Asks for the whole journal in the first sync. It is not set again, so the syncs below
        // cover recorded changes only if this one has used the flag up.
        r_state.m_bResend = 1;
        l_message.SendJournalSync(l_pPlayer);
        l_keep("sync_full");
        // Index 1 is "q_a", added second, and the STATE record below must name that same tag. Its
        // state goes from 1 to 30.
        r_journal.m_lstEntries[1].m_nState = 30;
        CQDSJournal::AddChangeRecord(r_state.m_lstPending, CQDSJournalChange::STATE, CTavString("q_a"));
        // The entry itself stays in r_journal; the removal is told by the pending record alone.
        CQDSJournal::AddChangeRecord(r_state.m_lstPending, CQDSJournalChange::REMOVED, CTavString("q_b"));
        l_message.SendJournalSync(l_pPlayer);
        l_keep("sync_changes");
        // Repeats the call with no change recorded in between, to capture what a sync with nothing
        // to report looks like.
        l_message.SendJournalSync(l_pPlayer);
        l_keep("sync_none");
        // A player whose journal state is gone gets the batch of no journal.
        std::unique_ptr<CQDSJournalPanelState> l_pKeptState = std::move(l_pPlayer->m_pJournal);
        l_message.SendJournalSync(l_pPlayer);
        l_keep("sync_nojournal");
        // Gives the player its journal state back, so the missing journal affects that one message
        // only.
        l_pPlayer->m_pJournal = std::move(l_pKeptState);

        // ---- Map pins and cheats ----
        l_message.SendMapPinEnabled(kPlayer, kWaypoint, 0);
        l_keep("pin_enabled");
        l_out.waypoint = FirstId(l_message.m_aLast);
        l_message.SendMapPinAdded(kPlayer, V::kPinX, 2.0f, 0.5f, CTavString("Camp"), V::kPinNumber);
        l_keep("pin_added");
        l_message.SendMapNote(kPlayer, kWaypoint, V::kPinX, 2.0f, 0.5f, Text("Gate"), 1);
        l_keep("map_note");
        l_message.SendCheatStrike(kPlayer, l_creature.m_idSelf);
        l_keep("strike");
        l_message.SendCheatPony(kPlayer, l_creature.m_idSelf);
        l_keep("pony");
        // The viewer is destroyed before the server at the end of this block, so the player lets
        // go of its id first.
        l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    }
    return l_out;
}

}  // namespace qdv::test
