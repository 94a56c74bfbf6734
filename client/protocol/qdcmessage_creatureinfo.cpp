// The creature information update ('I' of the game object update): the statistics that only the
// controlling player sees, in sections that a 16-bit mask announces.
//
//   ObjectId creature, Word(16) mask, then the sections of the mask in this fixed order (not in
//   bit order): 0x1000 reset (nothing), 0x0001 armour class, gold, weight and level-up data,
//   0x0002 usable skills, 0x0008 state word, 0x8000 locked-mode spells, 0x0080 memorized slot
//   counts, 0x0010 known spells, 0x0020 memorized spells, 0x0040 casts left, 0x0400 effect icons,
//   0x0004 feats, 0x0200 explored tiles, 0x0100 action queue, 0x2000 visibility, 0x0800 ability
//   scores, 0x4000 special abilities.
//
// Every entry is tested for overflow before it is applied: a message cut short stores nothing it
// did not carry. A creature the client does not have is read through its whole layout and nothing
// is applied, so the stream goes on at the next sub-message.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "client/qdcplayer.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "net/qdmessagemajors.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdcmessage_creatureinfo {

// The values only select sections; the reading order comes from s_aSections in
// HandleCreatureInfoUpdate. Reordering these lines changes nothing, while changing a value changes
// the protocol. A mask of 0x1005 means reset, main statistics and feats: the reset runs first,
// then the main section is read, then the feats.
enum : uint16_t {
    SECTION_MAIN = 0x0001,
    SECTION_SKILLS = 0x0002,
    SECTION_FEATS = 0x0004,
    SECTION_STATE = 0x0008,
    SECTION_KNOWN = 0x0010,
    SECTION_MEMORIZED = 0x0020,
    SECTION_CASTS = 0x0040,
    SECTION_SLOT_COUNTS = 0x0080,
    SECTION_ACTIONS = 0x0100,
    SECTION_MAP = 0x0200,
    SECTION_ICONS = 0x0400,
    SECTION_ABILITIES = 0x0800,
    // Has no entry in s_aSections because no bytes belong to it; HandleCreatureInfoUpdate acts on
    // it before the first section is read.
    SECTION_RESET = 0x1000,
    SECTION_VISIBILITY = 0x2000,
    SECTION_SPECIAL = 0x4000,
    SECTION_LOCKED_SPELLS = 0x8000,
};

// Bits of the pending quick-bar refresh for a creature the player does not control now.
enum : uint32_t {
    // Each value equals the section bit whose data makes the refresh necessary: feats 0x4, state
    // word 0x8, memorized spells 0x20, casts left 0x40, special abilities 0x4000. They are only
    // ORed into the message's m_nPendingQuickbarRefresh here, so bits from several sections and
    // updates add up.
    PENDING_FEATS = 0x4,
    PENDING_MODES = 0x8,
    PENDING_SPELLS = 0x20,
    PENDING_CASTS = 0x40,
    PENDING_SPECIAL = 0x4000,
};

// These two icons also drive the poisoned and diseased marks of the party bar, see l_mark in
// ReadEffectIcons.
constexpr uint8_t kPoisonIcon = 20;
constexpr uint8_t kDiseaseIcon = 21;
// This bit has its own path in ReadStateWord: the old value comes from m_bInvisible, the new one
// goes through SetInvisible, and a change on the player's own creature plays a sound.
constexpr uint32_t kInvisibilityBit = 1;
// Ignored as a whole unless HasExpansion(1, 1) is nonzero: neither feedback nor a change of the
// stored flag follows.
constexpr uint32_t kExpansionBit = 15;
// The known and memorized spell sections loop over this many slots without a count in the message,
// so both ends must agree on the number.
constexpr int kSlots = CQDCCreatureStats::kClassSlots;
constexpr int kLevels = CQDCCreatureStats::kSpellLevels;

// State-word bits with the feedback shown as they turn on and off, in the order they are shown.
struct StateFeedback {
    // Serves both as the shift into the state word and as the index into the creature's
    // m_abStateFlags.
    uint32_t m_nBit;
    uint16_t m_nOn;
    uint16_t m_nOff;
};
// The order of the rows is the order of the feedback when several bits change at once: bit 15 is
// reported before bit 3. The row {2, 87, 88} shows message 87 when bit 2 turns on and 88 when it
// turns off. Bits 8, 10 and 17 are in neither table; ReadStateWord passes them to setters of their
// own.
constexpr StateFeedback kStateFeedback[] = {
    {0, 83, 84},   {1, 85, 86},   {2, 87, 88},   {15, 231, 232}, {3, 89, 90},   {4, 91, 92},
    {6, 166, 167}, {5, 168, 169}, {13, 227, 228}, {14, 229, 230}, {16, 237, 238}, {18, 252, 253},
};
// Bits kept as plain flags, without feedback.
// Bit 9 is the counterspell mode the casting-mode menu shows.
constexpr uint32_t kQuietStateBits[] = {7, 9, 11, 12};

// What every section reads and reaches.
struct InfoContext {
    CQDClientApp* m_pApp;
    // One stream shared by all section readers. Nothing marks where a section ends, so each reader
    // must consume exactly its own bytes, even when it has nowhere to store them.
    CQDCMessage& r_message;
    uint32_t m_oidCreature;
    // The update is for a creature other than the one the player controls now.
    bool m_bOther;
    // Null for a creature the client does not have: its values are read and dropped.
    CQDCCreature* m_pCreature;
    // Non-null whenever m_pCreature is: HandleCreatureInfoUpdate drops the creature if it has no
    // statistics. A test of Apply() therefore covers both pointers.
    CQDCCreatureStatsFull* m_pStats;
    // May be null, and then m_pQuickBar is null too. The panels inside it can be missing one by
    // one, so they are tested separately.
    CQDGuiInGame* m_pGui;
    CPanelQuickBar* m_pQuickBar;

    // Readers often test this once after a group of reads, which relies on the condition staying
    // set once a read has run past the end. The test has to come before the first use of the
    // values.
    bool Overflow() const { return r_message.IsReadOverflow(); }
    bool Apply() const { return m_pCreature != nullptr; }
    // Gives the character sheet only if it is set to this update's creature, so callers can
    // refresh it without disturbing a sheet that shows somebody else.
    CPanelCharacterSheet* SheetShowingThis() const
    {
        CPanelCharacterSheet* l_pSheet = m_pGui != nullptr ? m_pGui->m_pCharacterSheet.get() : nullptr;
        return l_pSheet != nullptr && l_pSheet->m_oidCreature == m_oidCreature ? l_pSheet : nullptr;
    }
    // The quick bar refreshes now for the controlled creature, or later (the pending bits) for
    // another one.
    void RefreshQuickBar(uint32_t a_nPendingBit, void (*a_pRefresh)(CPanelQuickBar&))
    {
        // m_bOther is fixed when the context is built, so all sections of one update take the same
        // branch. The refresh is a plain function pointer: a lambda passed here cannot capture and
        // gets all it needs from the bar.
        if (m_bOther) {
            r_message.m_nPendingQuickbarRefresh |= a_nPendingBit;
        } else if (m_pQuickBar != nullptr) {
            a_pRefresh(*m_pQuickBar);
        }
    }
};

void WriteLogLine(const CTavString& a_sLine)
{
    // Without the debug object the line is dropped silently. The flush after each line means that
    // the last line is not left in a buffer if the client stops right after it.
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

const CQDSpell* RulesSpell(uint32_t a_nSpell)
{
    // An id above 0x7fffffff would turn negative in the cast below, 0xffffffff becoming -1, so it
    // is answered with null before the array sees it.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell > 0x7fffffffu) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
}

void ShowStateFeedback(InfoContext& r_context, uint16_t a_nMessage)
{
    auto* l_pParameters = new CQDFeedbackMessage();
    // The creature's id goes into object slot 0 of the parameters. The raw pointer is then handed
    // to AddFeedbackMessage and not touched here again.
    l_pParameters->SetObjectID(0, r_context.m_oidCreature);
    r_context.m_pApp->AddFeedbackMessage(a_nMessage, l_pParameters, CTavString());
}

void PlayInvisibilitySound(InfoContext& r_context)
{
    // Counted even when there is no sound system, so the count follows the changes of state and
    // not the sounds that were heard.
    ++r_context.m_pCreature->m_nInvisibilitySounds;
    if (g_pTavSound != nullptr) {
        const Vector& r_vPosition = r_context.m_pCreature->GetPosition();
        g_pTavSound->PlaySoundResourceAt(CResRef("sdr_invisible"), r_vPosition.x, r_vPosition.y, r_vPosition.z, 0.0f,
                                         6, 0, 0);
    }
}

// The open inventory panel of the player rewrites its gold and weight texts for the creature;
// with a_bShowing only when it shows that creature.
void RefreshInventoryGoldAndWeight(InfoContext& r_context, bool a_bShowing)
{
    CPanelInventory* l_pPanel = r_context.m_pGui != nullptr ? r_context.m_pGui->m_pInventoryPanel.get() : nullptr;
    // A closed panel is left alone. ReadMainStatistics and ReadAbilityScores pass false and
    // refresh an open panel whichever creature it shows; ReadStateWord passes true and leaves a
    // panel on another creature as it is.
    if (l_pPanel == nullptr || !l_pPanel->IsOpen() ||
        (a_bShowing && l_pPanel->GetCreature() != r_context.m_oidCreature)) {
        return;
    }
    l_pPanel->RefreshGoldAndWeight(r_context.m_oidCreature);
}

// ---- Sections ----

void ResetSpellsAndFeats(InfoContext& r_context)
{
    // The reset has no bytes in the message, so for an unknown creature there is nothing to read
    // past and the function can simply leave.
    if (!r_context.Apply()) {
        return;
    }
    // Runs before the sections are read. A message with the reset bit and spell or feat sections
    // therefore ends up with just what those sections add, and not with a mixture of old and new
    // entries.
    r_context.m_pStats->ClearFeats();
    r_context.m_pStats->ClearMemorizedSpells();
    r_context.m_pStats->ClearKnownSpells();
    // ReadSpecialAbilities creates the list again if it finds none, so a later size entry works
    // after this.
    r_context.m_pCreature->ClearSpecialAbilities();
    CQDGuiInGame* l_pGui = r_context.m_pGui;
    // Without a GUI the panel work is skipped, but the visibility list still has to go, as it
    // belongs to the creature and not to a panel.
    if (l_pGui == nullptr) {
        r_context.m_pCreature->ClearVisibilityList();
        return;
    }
    // The icon panel and the party bar show one creature at a time. When the update is for another
    // creature, what they hold belongs to the one controlled until now.
    if (r_context.m_bOther && l_pGui->m_pEffectIcons != nullptr && l_pGui->m_pPartyBar != nullptr) {
        l_pGui->m_pEffectIcons->RemoveAll();
        l_pGui->m_pPartyBar->SetPlayerPoisoned(0);
        l_pGui->m_pPartyBar->SetPlayerDiseased(0);
    }
    if (l_pGui->m_pActionQueue != nullptr) {
        l_pGui->m_pActionQueue->Clear();
    }
    r_context.m_pCreature->ClearVisibilityList();
    // Whichever creature they show: what they list is gone.
    CPanel* l_apPanels[] = {l_pGui->m_pCharacterSheet.get(), l_pGui->m_pSpellBook.get(),
                            l_pGui->m_pSpellMemorize.get()};
    for (CPanel* l_pPanel : l_apPanels) {
        if (l_pPanel != nullptr && l_pPanel->IsOpen()) {
            l_pPanel->Close(0);
        }
    }
}

// Reads the section in two parts: four values that are always there, and a level-up block that
// follows only when the flag is 1. The first part is already applied when the second is read, so a
// message cut inside the level-up block keeps the new armour class, gold and weight but none of
// the block.
int ReadMainStatistics(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    const int16_t l_nArmorClass = r_message.ReadShort(16);
    const uint32_t l_nGold = r_message.ReadDword(32);
    const int32_t l_nWeight = r_message.ReadInt(32);
    const int l_bLevelUp = r_message.ReadBool();
    if (r_context.Overflow()) {
        return 0;
    }
    if (r_context.Apply()) {
        r_context.m_pStats->m_nArmorClass = l_nArmorClass;
        r_context.m_pCreature->m_nGold = l_nGold;
        r_context.m_pCreature->m_nCarriedWeight = l_nWeight;
        // The sheet is refreshed after the statistics are stored, as it is given only the
        // creature's id and not the new values.
        if (CPanelCharacterSheet* l_pSheet = r_context.SheetShowingThis()) {
            l_pSheet->RefreshIfCharacterPage(r_context.m_oidCreature);
        }
        if (!r_context.m_bOther) {
            RefreshInventoryGoldAndWeight(r_context, false);
        }
        // Set for another creature too: HandleCreatureInfoUpdate ends by making that creature the
        // controlled one.
        if (r_context.m_pGui != nullptr) {
            r_context.m_pGui->SetLevelUpAvailable(l_bLevelUp);
        }
    }
    // With the flag at 0 the section ends here. Reading on would take bytes of the next section as
    // skill points.
    if (l_bLevelUp == 0) {
        return 1;
    }
    const uint16_t l_nSkillPoints = r_message.ReadWord(16);
    if (r_context.Overflow()) {
        return 0;
    }
    // The number of rank bytes is not in the message; it comes from the client's own rules. If the
    // server counts skills differently, the familiar, companion and class fields below are read
    // from the wrong place. Without rules no rank byte is read.
    const uint8_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    std::vector<int8_t> l_anRanks;
    for (uint8_t i = 0; i < l_nSkills; ++i) {
        l_anRanks.push_back(r_message.ReadChar(8));
        if (r_context.Overflow()) {
            return 0;
        }
    }
    const int32_t l_nFamiliarType = r_message.ReadInt(32);
    const CTavString l_sFamiliarName = r_message.ReadString(32);
    const int32_t l_nCompanionType = r_message.ReadInt(32);
    const CTavString l_sCompanionName = r_message.ReadString(32);
    const uint8_t l_nPackage = r_message.ReadByte(8);
    const uint8_t l_nLevelUpClass = r_message.ReadByte(8);
    if (r_context.Overflow()) {
        return 0;
    }
    // The whole level-up block has been read and tested by now, so it is stored completely or not
    // at all.
    if (r_context.Apply()) {
        CQDCCreatureStatsFull& r_stats = *r_context.m_pStats;
        r_stats.m_nSkillPoints = l_nSkillPoints;
        r_stats.m_anSkillRanks = l_anRanks;
        // The totals and the mask stay as wide as the ranks the server sent.
        r_stats.SizeSkillArrays(static_cast<uint16_t>(std::min<size_t>(l_anRanks.size(), 0xffff)));
        // Only lengthens the list: if GetNumSkills() gives 30 and 28 ranks came, two zeros are
        // appended, so an index below GetNumSkills() has a rank. A longer list is kept as it is.
        r_stats.m_anSkillRanks.resize(std::max<size_t>(r_stats.m_anSkillRanks.size(), r_stats.GetNumSkills()), 0);
        r_stats.m_nFamiliarType = l_nFamiliarType;
        r_stats.SetFamiliarName(l_sFamiliarName);
        r_stats.m_nCompanionType = l_nCompanionType;
        r_stats.SetCompanionName(l_sCompanionName);
        r_stats.m_nStartingPackage = l_nPackage;
        r_stats.m_nLevelUpClass = l_nLevelUpClass;
    }
    return 1;
}

// Compares the new word with the stored flags and reports the differences. The server can repeat
// the same word without repeating the feedback, since a bit that did not change shows nothing.
int ReadStateWord(InfoContext& r_context)
{
    const uint32_t l_nState = r_context.r_message.ReadDword(32);
    if (r_context.Overflow()) {
        return 0;
    }
    if (!r_context.Apply()) {
        return 1;
    }
    CQDCCreature& r_creature = *r_context.m_pCreature;
    const bool l_bOwn = r_context.m_oidCreature == r_context.m_pApp->GetPlayerCreatureId();
    for (const StateFeedback& r_entry : kStateFeedback) {
        // Skips the store at the end of the loop as well, so m_abStateFlags keeps its former value
        // for this bit.
        if (r_entry.m_nBit == kExpansionBit && r_context.m_pApp->HasExpansion(1, 1) == 0) {
            continue;
        }
        const int32_t l_bOn = static_cast<int32_t>((l_nState >> r_entry.m_nBit) & 1u);
        // Invisibility is compared with the creature's own m_bInvisible and not with the flag
        // array, so a change made by other means is not reported a second time.
        const int32_t l_bWas =
            r_entry.m_nBit == kInvisibilityBit ? r_creature.m_bInvisible : r_creature.m_abStateFlags[r_entry.m_nBit];
        // The comparison must come before the stores below. With m_bInvisible at 0, a word of 0x2
        // gives 1 for bit 1, shows message 85 and, for the player's own creature, plays the sound;
        // the same word again shows nothing. A word of 0 then shows 86 and plays the sound once
        // more.
        if (l_bOn != l_bWas) {
            ShowStateFeedback(r_context, l_bOn != 0 ? r_entry.m_nOn : r_entry.m_nOff);
            if (r_entry.m_nBit == kInvisibilityBit && l_bOwn) {
                PlayInvisibilitySound(r_context);
            }
        }
        if (r_entry.m_nBit == kInvisibilityBit) {
            // Called whether or not the bit changed, so SetInvisible must cope with being given
            // the value it already has.
            r_creature.SetInvisible(l_bOn);
        }
        r_creature.m_abStateFlags[r_entry.m_nBit] = l_bOn;
    }
    for (uint32_t l_nBit : kQuietStateBits) {
        r_creature.m_abStateFlags[l_nBit] = static_cast<int32_t>((l_nState >> l_nBit) & 1u);
    }
    // Gets the whole word and picks its own bits, unlike the setters below, which get a single bit
    // as 0 or 1.
    r_creature.SetWalkFlags(l_nState);
    r_creature.SetStateBit8(static_cast<int32_t>((l_nState >> 8) & 1u));
    const int32_t l_bLocked = static_cast<int32_t>((l_nState >> 10) & 1u);
    // While the item actions are locked the player's panel takes nothing into its slots.
    r_creature.SetItemActionLock(l_bLocked);
    r_creature.SetQuickBarExempt(static_cast<int32_t>((l_nState >> 17) & 1u));
    r_context.RefreshQuickBar(PENDING_MODES, [](CPanelQuickBar& r_bar) {
        r_bar.RefreshModes();
        r_bar.RefreshPolymorph();
    });
    if (CPanelCharacterSheet* l_pSheet = r_context.SheetShowingThis()) {
        l_pSheet->ShowCreature(r_context.m_oidCreature);
    }
    RefreshInventoryGoldAndWeight(r_context, true);
    return 1;
}

int ReadLockedModeSpells(InfoContext& r_context)
{
    int32_t l_anSpells[3];
    // All three values are read before the one overflow test, so a cut message never replaces only
    // part of the set.
    for (int32_t& r_nSpell : l_anSpells) {
        r_nSpell = r_context.r_message.ReadInt(32);
    }
    if (r_context.Overflow()) {
        return 0;
    }
    if (r_context.Apply()) {
        r_context.m_pCreature->SetLockedModeSpells(l_anSpells[0], l_anSpells[1], l_anSpells[2]);
        if (r_context.m_pQuickBar != nullptr) {
            r_context.m_pQuickBar->RefreshSpellCounts();
        }
    }
    return 1;
}

// A byte count of class slots, each with a 16-bit mask of spell levels and one byte for every level
// the mask names; each byte is applied as it is read, for a creature the client has.
template <typename Apply>
int ReadSlotLevelBytes(InfoContext& r_context, Apply a_apply)
{
    CQDCMessage& r_message = r_context.r_message;
    const uint8_t l_nEntries = r_message.ReadByte(8);
    if (r_context.Overflow()) {
        return 0;
    }
    // An entry of slot 1 with mask 0x0005 is followed by two bytes, say 4 and 2, and leads to
    // a_apply(1, 0, 4) and a_apply(1, 2, 2). When the message ends early, the bytes before the cut
    // stay applied and the result is 0.
    for (uint8_t i = 0; i < l_nEntries; ++i) {
        const uint8_t l_nSlot = r_message.ReadByte(8);
        const uint16_t l_nLevels = r_message.ReadWord(16);
        if (r_context.Overflow()) {
            return 0;
        }
        for (uint8_t l_nLevel = 0; l_nLevel < kLevels; ++l_nLevel) {
            // A level missing from the mask has no byte in the message and keeps its stored value.
            // Mask bits at kLevels and above are not looked at, so a byte sent for one of them
            // would be taken as the start of the next entry.
            if (((l_nLevels >> l_nLevel) & 1u) == 0) {
                continue;
            }
            const uint8_t l_nValue = r_message.ReadByte(8);
            if (r_context.Overflow()) {
                return 0;
            }
            if (r_context.Apply()) {
                a_apply(l_nSlot, l_nLevel, l_nValue);
            }
        }
    }
    return 1;
}

int ReadSlotCounts(InfoContext& r_context)
{
    // Uses m_pStats without a test because ReadSlotLevelBytes calls it only when Apply() holds.
    const auto l_store = [&r_context](uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount) {
        r_context.m_pStats->SetNumMemorizedSpells(a_nSlot, a_nLevel, a_nCount);
    };
    const int l_nRead = ReadSlotLevelBytes(r_context, l_store);
    if (l_nRead == 0) {
        return 0;
    }
    if (!r_context.Apply()) {
        return 1;
    }
    // The panel is redrawn once after all the counts are in, and only for the controlled creature.
    if (!r_context.m_bOther && r_context.m_pGui != nullptr && r_context.m_pGui->m_pSpellMemorize != nullptr) {
        r_context.m_pGui->m_pSpellMemorize->RefreshAllLevels();
    }
    if (CPanelCharacterSheet* l_pSheet = r_context.SheetShowingThis()) {
        l_pSheet->ShowCreature(r_context.m_oidCreature);
    }
    return 1;
}

// Each class slot carries two lists, removals first and additions second, each with its own 16-bit
// count. The counts are there even when they are 0, so the section takes at least four bytes per
// slot.
int ReadKnownSpells(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    for (uint8_t l_nSlot = 0; l_nSlot < kSlots; ++l_nSlot) {
        // false stands for the removal list and true for the addition list. The order matters for
        // a spell that is in both: it is removed, then added, and ends up known.
        for (bool l_bAdd : {false, true}) {
            const uint16_t l_nCount = r_message.ReadWord(16);
            if (r_context.Overflow()) {
                return 0;
            }
            for (uint16_t i = 0; i < l_nCount; ++i) {
                const uint32_t l_nSpell = r_message.ReadDword(32);
                // A message cut short must not add or remove spell 0 for each entry it lacks.
                if (r_context.Overflow()) {
                    return 0;
                }
                if (!r_context.Apply()) {
                    // Goes on with the next entry instead of leaving, because the remaining ids
                    // still have to be read off the stream.
                    continue;
                }
                if (l_bAdd) {
                    r_context.m_pStats->AddKnownSpell(l_nSlot, l_nSpell);
                } else {
                    r_context.m_pStats->RemoveKnownSpell(l_nSlot, l_nSpell);
                }
            }
        }
    }
    if (!r_context.Apply()) {
        return 1;
    }
    if (!r_context.m_bOther && r_context.m_pGui != nullptr && r_context.m_pGui->m_pSpellBook != nullptr) {
        r_context.m_pGui->m_pSpellBook->RequestRebuild();
    }
    if (CPanelCharacterSheet* l_pSheet = r_context.SheetShowingThis()) {
        l_pSheet->RefreshIfSpellsPage(r_context.m_oidCreature);
    }
    return 1;
}

// For each class slot a list of places to empty is followed by a list of places to fill. A place
// in both lists ends up with the new spell, which is how a memorized spell is replaced in one
// message.
int ReadMemorizedSpells(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    for (uint8_t l_nSlot = 0; l_nSlot < kSlots; ++l_nSlot) {
        // Fetched again for each slot, because the test below sets the pointer to null for slots
        // the panel does not show.
        CPanelSpellMemorize* l_pPanel =
            r_context.m_pGui != nullptr ? r_context.m_pGui->m_pSpellMemorize.get() : nullptr;
        // The panel shows one class slot's spells.
        if (l_pPanel != nullptr && l_pPanel->m_nClassIndex != l_nSlot) {
            l_pPanel = nullptr;
        }
        const uint16_t l_nCleared = r_message.ReadWord(16);
        if (r_context.Overflow()) {
            return 0;
        }
        for (uint16_t i = 0; i < l_nCleared; ++i) {
            // The level comes first here, the index first in the settings below.
            const uint8_t l_nLevel = r_message.ReadByte(8);
            const uint8_t l_nIndex = r_message.ReadByte(8);
            if (r_context.Overflow()) {
                return 0;
            }
            if (r_context.Apply()) {
                r_context.m_pStats->ClearMemorizedSpell(l_nSlot, l_nLevel, l_nIndex);
                if (l_pPanel != nullptr) {
                    // A spell id of -1 shows the place as empty.
                    l_pPanel->SetSlot(l_nIndex, l_nLevel, -1, 0, 0, 0, 0);
                }
            }
        }
        const uint16_t l_nSet = r_message.ReadWord(16);
        if (r_context.Overflow()) {
            return 0;
        }
        for (uint16_t i = 0; i < l_nSet; ++i) {
            const uint32_t l_nSpell = r_message.ReadDword(32);
            const uint8_t l_nIndex = r_message.ReadByte(8);
            const uint8_t l_nLevel = r_message.ReadByte(8);
            const int l_bReady = r_message.ReadBool();
            const int l_bDomain = r_message.ReadBool();
            const uint8_t l_nMetaMagic = r_message.ReadByte(8);
            if (r_context.Overflow()) {
                return 0;
            }
            if (!r_context.Apply()) {
                continue;
            }
            // The argument after the spell is a level and not a flag: a domain spell at level 3
            // passes 3, an ordinary one passes 0.
            r_context.m_pStats->SetMemorizedSpellChecked(l_nSlot, l_nLevel, l_nIndex, static_cast<int32_t>(l_nSpell),
                                                         l_bDomain != 0 ? l_nLevel : 0, l_nMetaMagic);
            // Comes after the spell is stored, since the ready state is set by spell id as well as
            // by place.
            r_context.m_pStats->SetMemorizedSpellReady(static_cast<int32_t>(l_nSpell), l_nSlot, l_nLevel, l_nIndex,
                                                       l_bReady);
            if (l_pPanel != nullptr) {
                l_pPanel->SetSlot(l_nIndex, l_nLevel, static_cast<int32_t>(l_nSpell), l_bReady, 0, l_bDomain,
                                  l_nMetaMagic);
            }
            if (CPanelCharacterSheet* l_pSheet = r_context.SheetShowingThis()) {
                l_pSheet->RefreshIfSpellsPage(r_context.m_oidCreature);
            }
        }
        if (!r_context.Apply()) {
            continue;
        }
        // Written out instead of calling RefreshQuickBar, because the refresh needs l_nSlot and a
        // lambda without captures cannot carry it.
        if (r_context.m_bOther) {
            r_message.m_nPendingQuickbarRefresh |= PENDING_SPELLS;
        } else if (r_context.m_pQuickBar != nullptr) {
            r_context.m_pQuickBar->RefreshSpellCounts();
            // Both counts are widened to int before the addition, so 65535 + 65535 does not wrap
            // round to a small number or to 0.
            if (l_nCleared + l_nSet > 0) {
                r_context.m_pQuickBar->RefreshSpontaneous(l_nSlot);
            }
        }
    }
    return 1;
}

int ReadCastsLeft(InfoContext& r_context)
{
    // The refresh is requested with every byte applied, not once at the end. For another creature
    // that only sets the same pending bit again.
    return ReadSlotLevelBytes(r_context, [&r_context](uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCasts) {
        r_context.m_pStats->SetSpellsLeft(a_nSlot, a_nLevel, a_nCasts);
        r_context.RefreshQuickBar(PENDING_CASTS, [](CPanelQuickBar& r_bar) { r_bar.RefreshSpellCounts(); });
    });
}

int ReadEffectIcons(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    // Both pointers stay null for an unknown creature or without a GUI; the loops below then read
    // the icons and drop them.
    CPanelPlayerState* l_pIcons = nullptr;
    CPanelPartyBar* l_pPartyBar = nullptr;
    if (r_context.Apply() && r_context.m_pGui != nullptr) {
        l_pIcons = r_context.m_pGui->m_pEffectIcons.get();
        l_pPartyBar = r_context.m_pGui->m_pPartyBar.get();
    }
    // The panel still shows the icons of the creature controlled until now. They go before the
    // first removal or addition of the new creature is read, so the two sets cannot mix.
    if (r_context.m_bOther && l_pIcons != nullptr && l_pPartyBar != nullptr) {
        l_pIcons->RemoveAll();
        l_pPartyBar->SetPlayerPoisoned(0);
        l_pPartyBar->SetPlayerDiseased(0);
    }
    // Keeps the party bar in step with the icon list: icon 20 sets or clears the poisoned mark, 21
    // the diseased mark, and other icons leave the bar alone.
    auto l_mark = [&](uint8_t a_nIcon, int32_t a_bOn) {
        if (l_pPartyBar == nullptr) {
            return;
        }
        if (a_nIcon == kPoisonIcon) {
            l_pPartyBar->SetPlayerPoisoned(a_bOn);
        } else if (a_nIcon == kDiseaseIcon) {
            l_pPartyBar->SetPlayerDiseased(a_bOn);
        }
    };
    // Removals come before additions, so an icon in both lists is shown at the end.
    const uint8_t l_nRemoved = r_message.ReadByte(8);
    if (r_context.Overflow()) {
        return 0;
    }
    for (uint8_t i = 0; i < l_nRemoved; ++i) {
        const uint8_t l_nIcon = r_message.ReadByte(8);
        if (r_context.Overflow()) {
            return 0;
        }
        if (l_pIcons != nullptr) {
            l_pIcons->RemoveIcon(l_nIcon);
        }
        l_mark(l_nIcon, 0);
    }
    const uint8_t l_nAdded = r_message.ReadByte(8);
    if (r_context.Overflow()) {
        return 0;
    }
    for (uint8_t i = 0; i < l_nAdded; ++i) {
        const uint8_t l_nIcon = r_message.ReadByte(8);
        const int l_bFlash = r_message.ReadBool();
        if (r_context.Overflow()) {
            return 0;
        }
        // The icon is added before it is made to flash, as FlashIcon finds it by its number.
        if (l_pIcons != nullptr) {
            l_pIcons->AddIcon(l_nIcon);
            if (l_bFlash != 0) {
                l_pIcons->FlashIcon(l_nIcon);
            }
        }
        l_mark(l_nIcon, 1);
    }
    return 1;
}

// Two lists follow each other: feat changes, each with a letter, and then the uses left. The
// second count is in the message even if no feat changed.
int ReadFeats(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    const uint16_t l_nChanges = r_message.ReadWord(16);
    if (r_context.Overflow()) {
        return 0;
    }
    for (uint16_t i = 0; i < l_nChanges; ++i) {
        const int8_t l_cLetter = r_message.ReadChar(8);
        const uint16_t l_nFeat = r_message.ReadWord(16);
        if (r_context.Overflow()) {
            return 0;
        }
        if (!r_context.Apply()) {
            continue;
        }
        CQDCCreatureStats& r_stats = *r_context.m_pStats;
        // 'A' and 'B' add to the ordinary and the bonus feats, 'X' removes a bonus feat, and any
        // other letter removes an ordinary one. The feat number is read before the letter is
        // looked at, so an unfamiliar letter does not shift the stream.
        switch (l_cLetter) {
        case 'A':
            CQDCCreatureStats::AddFeatOnce(r_stats.m_aFeats, l_nFeat);
            break;
        case 'B':
            CQDCCreatureStats::AddFeatOnce(r_stats.m_aBonusFeats, l_nFeat);
            break;
        case 'X':
            CQDCCreatureStats::RemoveFeat(r_stats.m_aBonusFeats, l_nFeat);
            break;
        default:
            CQDCCreatureStats::RemoveFeat(r_stats.m_aFeats, l_nFeat);
            break;
        }
    }
    const uint16_t l_nUses = r_message.ReadWord(16);
    if (r_context.Overflow()) {
        return 0;
    }
    for (uint16_t i = 0; i < l_nUses; ++i) {
        const uint16_t l_nFeat = r_message.ReadWord(16);
        const uint8_t l_nLeft = r_message.ReadByte(8);
        if (r_context.Overflow()) {
            return 0;
        }
        if (r_context.Apply()) {
            r_context.m_pStats->SetFeatUses(l_nFeat, l_nLeft);
        }
    }
    if (!r_context.Apply()) {
        return 1;
    }
    // A change in the uses alone does not redraw the sheet; the quick bar below is refreshed in
    // both cases.
    if (l_nChanges != 0) {
        if (CPanelCharacterSheet* l_pSheet = r_context.SheetShowingThis()) {
            l_pSheet->ShowCreature(r_context.m_oidCreature);
        }
    }
    // A feat gained or lost may be one of the mode feats the bar shows.
    r_context.RefreshQuickBar(PENDING_FEATS, [](CPanelQuickBar& r_bar) {
        r_bar.RefreshFeats();
        r_bar.RefreshPolymorph();
    });
    return 1;
}

// Two flags choose between three layouts. With l_bB set, a bit map follows; with only l_bA set, a
// complete list of the explored tiles; with neither, a list of single changes, each with its own
// explored flag.
int ReadExploredTiles(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    const int l_bA = r_message.ReadBool();
    const int l_bB = r_message.ReadBool();
    if (r_context.Overflow()) {
        return 0;
    }
    CQDCModule* l_pModule = r_context.m_pApp->GetModule();
    // Without an area the pointer stays null and l_set does nothing, while the branches below
    // still read their bytes.
    CQDCArea* l_pArea = r_context.Apply() && l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (r_context.Apply() && r_context.m_pGui != nullptr) {
        r_context.m_pGui->m_nRefreshFlags |= CQDGuiInGame::kRefreshMap;
    }
    // Making a tile known fades in what stands on it; forgetting it is quiet.
    auto l_set = [&](int32_t a_nColumn, int32_t a_nRow, int32_t a_bExplored) {
        CQDCTile* l_pTile = l_pArea != nullptr ? l_pArea->GetTile(a_nColumn, a_nRow) : nullptr;
        if (l_pTile != nullptr) {
            l_pTile->SetExplored(a_bExplored, a_bExplored != 0 ? 0 : 1);
        }
    };
    auto l_setAll = [&](int32_t a_bExplored) {
        if (l_pArea == nullptr) {
            return;
        }
        for (int32_t l_nRow = 0; l_nRow < l_pArea->m_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < l_pArea->m_nWidth; ++l_nColumn) {
                l_set(l_nColumn, l_nRow, a_bExplored);
            }
        }
    };
    // Tested first, so l_bA has no effect when both flags are set.
    if (l_bB != 0) {
        const uint8_t l_nBytes = r_message.ReadByte(8);
        if (r_context.Overflow()) {
            return 0;
        }
        for (uint32_t l_nByte = 0; l_nByte < l_nBytes; ++l_nByte) {
            const uint8_t l_nBits = r_message.ReadByte(8);
            if (r_context.Overflow()) {
                return 0;
            }
            // The bits are taken from the lowest up. The area turns byte number and bit number
            // into a tile, and a result of 0 means that the bit names none, as can happen with
            // spare bits in the last byte.
            for (int32_t l_nBit = 0; l_nBit < 8 && l_pArea != nullptr; ++l_nBit) {
                int32_t l_nColumn = 0;
                int32_t l_nRow = 0;
                if (l_pArea->GetTileOfExploreBit(static_cast<int32_t>(l_nByte), l_nBit, l_nColumn, l_nRow) != 0) {
                    // A 0 bit is applied as well and makes the tile unexplored. With l_nBits at
                    // 0x08, bit 3 marks its tile explored and the other seven mark theirs
                    // unexplored.
                    l_set(l_nColumn, l_nRow, static_cast<int32_t>((l_nBits >> l_nBit) & 1u));
                }
            }
        }
        return 1;
    }
    const uint32_t l_nCount = r_message.ReadDword(32);
    if (r_context.Overflow()) {
        return 0;
    }
    if (l_bA != 0) {
        // In this layout a count of 0 does not mean an empty list: it makes the whole area
        // explored.
        if (l_nCount == 0) {
            l_setAll(1);
            return 1;
        }
        // The map is forgotten only when the tiles that follow are all there; a count the message
        // cannot hold is a short message, and reads as one.
        if (static_cast<uint64_t>(l_nCount) * 2 > r_message.GetUnreadByteCount()) {
            // Reading one byte past the end sets the overflow condition, so code that asks
            // IsReadOverflow() later sees the same state as after a real short read.
            r_message.SkipToEnd();
            r_message.ReadByte(8);
            return 0;
        }
        // Everything is forgotten first, because the list names only explored tiles; a tile that
        // is not in it must end up unexplored.
        l_setAll(0);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            const uint8_t l_nColumn = r_message.ReadByte(8);
            const uint8_t l_nRow = r_message.ReadByte(8);
            if (r_context.Overflow()) {
                return 0;
            }
            l_set(l_nColumn, l_nRow, 1);
        }
        return 1;
    }
    for (uint32_t i = 0; i < l_nCount; ++i) {
        const int l_bExplored = r_message.ReadBool();
        const uint8_t l_nColumn = r_message.ReadByte(8);
        const uint8_t l_nRow = r_message.ReadByte(8);
        if (r_context.Overflow()) {
            return 0;
        }
        l_set(l_nColumn, l_nRow, l_bExplored);
    }
    return 1;
}

// The icon a cast in the queue shows: its feat's icon when the spell names a feat that exists,
// the spell's own when it names none; a missing feat leaves the icon kept from earlier entries.
void ChooseCastIcon(const CQDSpell& a_spell, CResRef& r_cIcon)
{
    // Feat id 0 is the mark for a spell without a feat, so it must not be looked up as a feat.
    if (a_spell.m_nFeatId == 0) {
        r_cIcon = a_spell.m_cIcon;
        return;
    }
    // The range is tested before the cast to 16 bits. An id of 65537 would otherwise become 1 and
    // show the icon of an unrelated feat.
    const CQDFeat* l_pFeat = g_pRules != nullptr && a_spell.m_nFeatId > 0 && a_spell.m_nFeatId <= 0xffff
                                 ? g_pRules->GetFeat(static_cast<uint16_t>(a_spell.m_nFeatId))
                                 : nullptr;
    if (l_pFeat != nullptr) {
        r_cIcon = l_pFeat->m_cIcon;
    }
}

int ReadActionQueue(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    const uint8_t l_nEntries = r_message.ReadByte(8);
    if (r_context.Overflow()) {
        return 0;
    }
    CPanelActionQueue* l_pQueue =
        r_context.Apply() && r_context.m_pGui != nullptr ? r_context.m_pGui->m_pActionQueue.get() : nullptr;
    // The target, the position and the icon live outside the loop on purpose: an 'A' entry that
    // does not carry one of them uses the value from an earlier entry. Moving them into the loop
    // would lose the target that a 'U' entry sets for the entries after it.
    uint32_t l_oidTarget = QD_OBJECT_INVALID;
    float l_afPosition[3] = {0.0f, 0.0f, 0.0f};
    CResRef l_cIcon;
    for (uint8_t i = 0; i < l_nEntries; ++i) {
        const int8_t l_cLetter = r_message.ReadChar(8);
        if (r_context.Overflow()) {
            return 0;
        }
        switch (l_cLetter) {
        case 'D': {
            const uint16_t l_nType = r_message.ReadWord(16);
            const uint16_t l_nId = r_message.ReadWord(16);
            if (r_context.Overflow()) {
                return 0;
            }
            if (l_pQueue != nullptr) {
                l_pQueue->RemoveAction(l_nType, l_nId);
            }
            break;
        }
        case 'S': {
            const uint16_t l_nRow = r_message.ReadWord(16);
            const uint16_t l_nId = r_message.ReadWord(16);
            const uint32_t l_oidRowTarget = r_message.ReadObjectId();
            if (r_context.Overflow()) {
                return 0;
            }
            if (l_pQueue != nullptr) {
                l_pQueue->AddPlayerAction(l_nRow, l_nId, l_oidRowTarget);
            }
            break;
        }
        case 'A': {
            const uint16_t l_nType = r_message.ReadWord(16);
            const uint16_t l_nId = r_message.ReadWord(16);
            // The fields of an 'A' entry depend on its type. Type 1 carries only a target, type 2
            // only a position, and types 4 and 19 carry a target, a position and a spell, in that
            // order.
            if (l_nType != 0 && l_nType != 2) {
                l_oidTarget = r_message.ReadObjectId();
            }
            if (l_nType == 0 || l_nType == 2 || l_nType == 4 || l_nType == 12 || l_nType == 19) {
                for (float& r_fValue : l_afPosition) {
                    r_fValue = r_message.ReadFloat(1.0f, 32);
                }
            }
            uint32_t l_nSpell = 0;
            if (l_nType == 4 || l_nType == 19) {
                l_nSpell = r_message.ReadDword(32);
            }
            // What a cut message lacks would show as an action of zeros.
            if (r_context.Overflow()) {
                return 0;
            }
            // Looked up only for the two types that carry a spell. Null stands for an id the rules
            // do not have, and the types treat that differently below.
            const CQDSpell* l_pSpell = l_nType == 4 || l_nType == 19 ? RulesSpell(l_nSpell) : nullptr;
            CResRef l_cShown;
            if (l_nType == 4) {
                // A cast of an unknown spell is still queued, with an empty icon. The kept icon is
                // not used for it.
                if (l_pSpell != nullptr) {
                    ChooseCastIcon(*l_pSpell, l_cIcon);
                    l_cShown = l_cIcon;
                }
            } else if (l_nType == 19) {
                if (l_pSpell == nullptr) {
                    // Leaves the switch, not the loop: an entry of type 19 with an unknown spell
                    // is dropped and the next entry is read. Its bytes are already consumed, so
                    // the stream stays in step.
                    break;
                }
                // Type 19 takes the spell's own icon without asking for a feat. It also replaces
                // the kept icon that ChooseCastIcon may leave in place for a later cast.
                l_cIcon = l_pSpell->m_cIcon;
                l_cShown = l_cIcon;
            }
            if (l_pQueue != nullptr) {
                l_pQueue->AddAction(l_nType, l_nId, l_oidTarget, l_afPosition[0], l_afPosition[1], l_afPosition[2],
                                    l_cShown);
            }
            break;
        }
        case 'U':
            // The two words are not used, but they must be read to reach the target behind them.
            r_message.ReadWord(16);
            r_message.ReadWord(16);
            l_oidTarget = r_message.ReadObjectId();
            if (r_context.Overflow()) {
                return 0;
            }
            break;
        default:
            // Another letter counts as an entry of one byte. A new kind of entry that carries data
            // needs a case of its own, or its data is read as the next letters.
            break;
        }
    }
    return 1;
}

void UpdateVisibility(InfoContext& r_context, const CQDCCreature::CVisibilityEntry& a_entry)
{
    CQDCCreature* l_pSeen = r_context.m_pApp->GetClientCreature(a_entry.m_oidObject);
    // The entry is already stored in the list when this is called and stays there; only the change
    // of the creature's appearance is left out, with a line in the log.
    if (l_pSeen == nullptr) {
        CTavString l_sLine;
        l_sLine.Format("Creature %x: no creature %x to show as perceived\n", r_context.m_oidCreature,
                       a_entry.m_oidObject);
        WriteLogLine(l_sLine);
        return;
    }
    r_context.m_pCreature->UpdateVisibilityAlpha(a_entry);
}

// Works on the creature's list in place: ids to remove come first, then entries to change or add.
// An id in both parts therefore starts again with flags of 0.
int ReadVisibility(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    std::vector<CQDCCreature::CVisibilityEntry>* l_pList =
        r_context.Apply() ? &r_context.m_pCreature->m_aVisibility : nullptr;
    const uint32_t l_nRemoved = r_message.ReadDword(32);
    if (r_context.Overflow()) {
        return 0;
    }
    for (uint32_t i = 0; i < l_nRemoved; ++i) {
        const uint32_t l_oidObject = r_message.ReadObjectId();
        if (r_context.Overflow()) {
            return 0;
        }
        if (l_pList == nullptr) {
            continue;
        }
        // The test compares j before lowering it, so a list of three visits 2, 1 and 0 and then
        // stops, and an empty list visits nothing; the unsigned index is not used after wrapping.
        for (size_t j = l_pList->size(); j-- > 0;) {
            if ((*l_pList)[j].m_oidObject == l_oidObject) {
                l_pList->erase(l_pList->begin() + static_cast<std::ptrdiff_t>(j));
                // Ends the search after the erase. One entry per id is enough, because the updates
                // below reuse an existing entry before adding one.
                break;
            }
        }
    }
    const uint32_t l_nUpdated = r_message.ReadDword(32);
    if (r_context.Overflow()) {
        return 0;
    }
    for (uint32_t i = 0; i < l_nUpdated; ++i) {
        const uint32_t l_oidObject = r_message.ReadObjectId();
        const int l_bA = r_message.ReadBool();
        const int l_bB = r_message.ReadBool();
        const int l_bC = r_message.ReadBool();
        if (r_context.Overflow()) {
            return 0;
        }
        if (l_pList == nullptr) {
            continue;
        }
        CQDCCreature::CVisibilityEntry* l_pEntry = nullptr;
        for (CQDCCreature::CVisibilityEntry& r_entry : *l_pList) {
            if (r_entry.m_oidObject == l_oidObject) {
                l_pEntry = &r_entry;
                break;
            }
        }
        // The address is taken after push_back, which may move the whole list. No entry pointer is
        // kept from one pass of the outer loop to the next for the same reason.
        if (l_pEntry == nullptr) {
            l_pList->push_back({l_oidObject, 0});
            l_pEntry = &l_pList->back();
        }
        // Replaces bits 0x01, 0x02 and 0x10 and keeps the rest. Flags of 0x21 with l_bA = 1, l_bB
        // = 0 and l_bC = 1 become 0x20 after the mask and 0x32 at the end. The first flag in the
        // message goes to 0x02 and the second to 0x01.
        l_pEntry->m_nFlags = static_cast<uint8_t>((l_pEntry->m_nFlags & ~0x13u) | (l_bA != 0 ? 0x02u : 0u) |
                                                  (l_bB != 0 ? 0x01u : 0u) | (l_bC != 0 ? 0x10u : 0u));
        UpdateVisibility(r_context, *l_pEntry);
    }
    return 1;
}

int ReadAbilityScores(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    const int l_bPresent = r_message.ReadBool();
    if (r_context.Overflow()) {
        return 0;
    }
    // A 0 here is a complete section of its own: no scores follow and the stored ones stay.
    if (l_bPresent == 0) {
        return 1;
    }
    uint8_t l_anBase[CQDCCreatureStats::kAbilities];
    uint8_t l_anCurrent[CQDCCreatureStats::kAbilities];
    for (uint8_t& r_nScore : l_anBase) {
        r_nScore = r_message.ReadByte(8);
    }
    for (uint8_t& r_nScore : l_anCurrent) {
        r_nScore = r_message.ReadByte(8);
    }
    // Both sets are read into local arrays before this test, so a short message cannot leave base
    // scores from one update beside current scores from another.
    if (r_context.Overflow()) {
        return 0;
    }
    bool l_bStrengthChanged = true;
    if (r_context.Apply()) {
        CQDCCreatureStats& r_stats = *r_context.m_pStats;
        // Index 0 is strength. The comparison must come before the copy below, which overwrites
        // the old value; going from 16 to 18 gives true, 16 to 16 false.
        l_bStrengthChanged = r_stats.m_anAbilities[0] != l_anCurrent[0];
        std::copy(std::begin(l_anBase), std::end(l_anBase), r_stats.m_anBaseAbilities);
        std::copy(std::begin(l_anCurrent), std::end(l_anCurrent), r_stats.m_anAbilities);
    }
    // The weight limit follows strength.
    if (l_bStrengthChanged) {
        RefreshInventoryGoldAndWeight(r_context, false);
    }
    return 1;
}

// Reads a list of entries by letter: 'S' sets the length of the list and 'U' fills one place. To
// add an ability the size has to come before the update, since a place outside the list is not
// written.
int ReadSpecialAbilities(InfoContext& r_context)
{
    CQDCMessage& r_message = r_context.r_message;
    const uint16_t l_nChanges = r_message.ReadWord(16);
    if (r_context.Overflow()) {
        return 0;
    }
    bool l_bUpdated = false;
    for (uint16_t i = 0; i < l_nChanges; ++i) {
        const uint8_t l_nLetter = r_message.ReadByte(8);
        if (r_context.Overflow()) {
            return 0;
        }
        if (l_nLetter == 'S') {
            const uint16_t l_nSize = r_message.ReadWord(16);
            if (r_context.Overflow()) {
                return 0;
            }
            if (r_context.Apply()) {
                // The creature may have no list yet; an 'S' entry creates it before resizing,
                // while a 'U' entry never does.
                if (r_context.m_pCreature->m_pSpecialAbilities == nullptr) {
                    r_context.m_pCreature->CreateSpecialAbilityList();
                }
                // The first entries keep their values; new ones start empty.
                r_context.m_pCreature->m_pSpecialAbilities->resize(l_nSize);
            }
        } else if (l_nLetter == 'U') {
            const uint16_t l_nIndex = r_message.ReadWord(16);
            const int l_bReady = r_message.ReadBool();
            const uint8_t l_nCasterLevel = r_message.ReadByte(8);
            const uint16_t l_nSpell = r_message.ReadWord(16);
            if (r_context.Overflow()) {
                return 0;
            }
            l_bUpdated = true;
            std::vector<CQDCCreature::CSpecialAbility>* l_pList =
                r_context.Apply() ? r_context.m_pCreature->m_pSpecialAbilities.get() : nullptr;
            // With a size of 3, index 2 is stored and index 3 is ignored. The entry counts as an
            // update in both cases.
            if (l_pList != nullptr && l_nIndex < l_pList->size()) {
                (*l_pList)[l_nIndex] = {l_nSpell, l_bReady, l_nCasterLevel};
            }
        }
    }
    // The refresh is requested once after all entries, and a section with only 'S' entries
    // requests none.
    if (l_bUpdated && r_context.Apply()) {
        r_context.RefreshQuickBar(PENDING_SPECIAL, [](CPanelQuickBar& r_bar) { r_bar.RefreshAbilityCounts(); });
    }
    return 1;
}

}  // namespace qdcmessage_creatureinfo

// Reads the creature and the mask, builds the context the section readers share, and runs the
// readers in table order. Data for the controlled creature is shown at once; data for another
// creature is stored first, and then control passes to that creature. The result is 0 as soon as a
// reader finds the message too short.
int CQDCMessage::HandleCreatureInfoUpdate()
{
    using namespace qdcmessage_creatureinfo;
    const uint32_t l_oidCreature = ReadObjectId();
    const uint16_t l_nMask = ReadWord(16);
    if (IsReadOverflow() || m_pApp == nullptr) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    // The values are given by position, so they must follow the order of the members in
    // InfoContext.
    InfoContext l_context{m_pApp,
                          *this,
                          l_oidCreature,
                          l_oidCreature != m_pApp->GetPlayerCreatureId(),
                          l_pCreature,
                          l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr,
                          l_pGui,
                          l_pGui != nullptr ? l_pGui->m_pQuickBar : nullptr};
    // A creature without statistics is treated like an unknown one, so the readers need only the
    // one test in Apply() before they use m_pStats.
    if (l_context.m_pStats == nullptr) {
        l_context.m_pCreature = nullptr;
    }

    if ((l_nMask & SECTION_RESET) != 0) {
        ResetSpellsAndFeats(l_context);
    }
    struct Section {
        uint16_t m_nBit;
        // Returns 0 to stop the update and any other value to go on with the next section.
        int (*m_pRead)(InfoContext&);
    };
    // The order of the rows is the order of the data in the message and cannot be changed here
    // alone. A new section needs its bit in the enum and its row at the place where the server
    // writes it.
    static constexpr Section s_aSections[] = {
        {SECTION_MAIN, ReadMainStatistics},
        {SECTION_SKILLS,
         [](InfoContext& r_context) {
             // The section is a single 32-bit mask and is passed on as the low part of the usable
             // skills.
             const uint32_t l_nSkills = r_context.r_message.ReadDword(32);
             if (r_context.Overflow()) {
                 return 0;
             }
             if (r_context.Apply()) {
                 r_context.m_pStats->SetUsableSkillMaskLow(l_nSkills);
             }
             return 1;
         }},
        {SECTION_STATE, ReadStateWord},
        {SECTION_LOCKED_SPELLS, ReadLockedModeSpells},
        {SECTION_SLOT_COUNTS, ReadSlotCounts},
        {SECTION_KNOWN, ReadKnownSpells},
        {SECTION_MEMORIZED, ReadMemorizedSpells},
        {SECTION_CASTS, ReadCastsLeft},
        {SECTION_ICONS, ReadEffectIcons},
        {SECTION_FEATS, ReadFeats},
        {SECTION_MAP, ReadExploredTiles},
        {SECTION_ACTIONS, ReadActionQueue},
        {SECTION_VISIBILITY, ReadVisibility},
        {SECTION_ABILITIES, ReadAbilityScores},
        {SECTION_SPECIAL, ReadSpecialAbilities},
    };
    // Sections without their bit are passed over without reading. If a reader fails, the sections
    // before it stay applied, the later ones are not read, and the change of control below does
    // not happen.
    for (const Section& r_section : s_aSections) {
        if ((l_nMask & r_section.m_nBit) != 0 && r_section.m_pRead(l_context) == 0) {
            return 0;
        }
    }

    if (l_context.m_bOther) {
        // The player is looked up by the creature controlled until now. This must come before the
        // call below, which sets the new creature id in the client.
        const CQDCPlayer* l_pPlayer = m_pApp->FindPlayerByServerId(m_pApp->GetPlayerCreatureId());
        SetControlledCreature(l_pPlayer != nullptr ? l_pPlayer->m_nPlayerId : QD_OBJECT_INVALID, l_oidCreature);
    }
    return 1;
}

// Returns 0 when the creature is unknown or no area is loaded. HandleCreatureInfoUpdate ignores
// that result, so an update that was read completely still counts as handled.
int CQDCMessage::SetControlledCreature(uint32_t a_nPlayerId, uint32_t a_oidCreature)
{
    // The same hand-over as the server's own controlled-creature sub-message: portrait and hit
    // points on the party bar, the area's camera and map, the creature's marks and its party.
    return HandleControlledCreature(a_nPlayerId, a_oidCreature);
}
