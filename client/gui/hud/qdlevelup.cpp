// The level-up flow (see qdlevelup.h): the copy of the player's statistics, the panels, the
// hit-point roll and the summary text.
#include "clienthud/qdlevelup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargensteps.h"
#include "clientchargen/panellevelup.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "lumarin/consolefunc.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"

namespace qdlevelup_cpp {

// The mask the constructor tests before it asks for a pause of its own; a game with this flag
// already set is left as it is.
constexpr uint8_t kGamePauseFlag = 1;
// Compared with m_nObjectType before an object taken out of the game object array is deleted as
// the temporary creature.
constexpr uint8_t kCreatureType = 5;
// Classes whose summary lists the spells learnt and forgotten.
constexpr uint8_t kSpellListClasses[] = {1, 9, 10};
// The feat that adds a hit point a level, and the class with its hit-point feat.
constexpr uint16_t kToughnessFeat = 40;
constexpr uint8_t kHitPointClass = 34;
constexpr uint16_t kHitPointClassFeat = 891;
constexpr uint32_t kEmptyListStrRef = 68687;
// Strength, dexterity, constitution, intelligence, wisdom, charisma.
constexpr uint32_t kAbilityNameStrRefs[CQDCCreatureStats::kAbilities] = {135, 133, 132, 134, 136, 131};
constexpr uint32_t kClassLabel = 6388;
constexpr uint32_t kHitPointsLabel = 6389;
constexpr uint32_t kSpellsGainedLabel = 6390;
constexpr uint32_t kSpellsLostLabel = 10587;
constexpr uint32_t kSkillsLabel = 6391;
constexpr uint32_t kFeatsLabel = 6392;

// A CTavString can hand out a null pointer, and building a std::string from null is undefined, so
// null becomes the empty string here. The name helpers below pass their texts through this one.
std::string Text(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? std::string(a_sText.CStr()) : std::string();
}

// With no talk table loaded the text is empty, so the summary is still built, with its labels
// blank.
std::string TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? Text(g_pTlkTable->FetchText(a_nStrRef)) : std::string();
}

// The answer decides both whether the spell lists are gathered and which of the two format strings
// BuildSummary uses.
bool ListsSpells(uint8_t a_nClass)
{
    return std::find(std::begin(kSpellListClasses), std::end(kSpellListClasses), a_nClass) !=
           std::end(kSpellListClasses);
}

// The class id is used as an index into the rules' class table, so it is checked against
// m_nNumClasses first. An id outside the table gives an empty name.
std::string ClassName(uint8_t a_nClass)
{
    if (g_pRules == nullptr || a_nClass >= g_pRules->m_nNumClasses || g_pRules->m_lstClasses == nullptr) {
        return std::string();
    }
    return Text(g_pRules->m_lstClasses[a_nClass].GetNameText());
}

std::string SpellName(int32_t a_nSpell)
{
    // A missing rules object, a missing spell array and an unknown spell all end as null here, and
    // the caller then gets an empty name and a blank line in its list.
    CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    return l_pSpell != nullptr ? Text(l_pSpell->GetNameText()) : std::string();
}

std::string FeatName(uint16_t a_nFeat)
{
    CQDFeat* l_pFeat = g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
    return l_pFeat != nullptr ? Text(l_pFeat->GetNameText()) : std::string();
}

// An empty list reads as the talk table's "none".
std::string OrNone(const std::string& a_sList)
{
    return a_sList.empty() ? TalkText(kEmptyListStrRef) + "\n" : a_sList;
}

// The spells of the slot's known lists in a that b lacks, one name a line.
std::string SpellsOnlyIn(const CQDCCreatureStats& a_a, const CQDCCreatureStats& a_b, uint8_t a_nSlot)
{
    std::string l_sList;
    // The slot comes from m_nLevelUpClass and indexes m_ClassInfo, so a value past the last slot
    // must stop here. The empty list then reads as "none" in the summary.
    if (a_nSlot >= CQDCCreatureStats::kClassSlots) {
        return l_sList;
    }
    // Each spell level is compared with the same level of the other side. A spell known at level 2
    // in one and at level 3 in the other therefore counts as missing from both, and would show as
    // gained and as lost.
    for (int l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
        const std::vector<int32_t>& r_in = a_a.m_ClassInfo[a_nSlot].m_aKnownSpells[l_nLevel];
        const std::vector<int32_t>& r_against = a_b.m_ClassInfo[a_nSlot].m_aKnownSpells[l_nLevel];
        for (int32_t l_nSpell : r_in) {
            if (std::find(r_against.begin(), r_against.end(), l_nSpell) == r_against.end()) {
                l_sList += SpellName(l_nSpell) + "\n";
            }
        }
    }
    return l_sList;
}

bool HasAnyFeat(const CQDCCreatureStats& a_stats, uint16_t a_nFeat)
{
    return a_stats.HasFeat(a_nFeat, true);
}

// printf-style with every argument a text, so that no name's length matters.
std::string Fill(const char* a_pFormat, const std::vector<std::string>& a_args)
{
    // Arguments are taken in order: "%s : %s" with "A" and "B" gives "A : B". Too few arguments
    // leave the remaining places empty, and surplus ones are ignored. Inserted text is not scanned
    // again, so a percent sign inside a name comes out unchanged.
    std::string l_sOut;
    size_t l_nNext = 0;
    for (const char* l_p = a_pFormat; *l_p != '\0'; ++l_p) {
        if (l_p[0] == '%' && l_p[1] == 's') {
            l_sOut += l_nNext < a_args.size() ? a_args[l_nNext] : std::string();
            ++l_nNext;
            // This step moves onto the 's' and the loop's own step moves past it; without it the
            // letter would be copied after the argument.
            ++l_p;
        } else {
            l_sOut += *l_p;
        }
    }
    return l_sOut;
}

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCMessage* ClientMessage()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

bool IsMultiplayer()
{
    // With no application manager the game counts as single player.
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

}  // namespace qdlevelup_cpp

// ---- CQDLevelUp ----

CQDLevelUp::CQDLevelUp()
{
    using namespace qdlevelup_cpp;
    CQDClientApp* l_pApp = App();
    // The game is paused for the level-up only in single player and only if it is not paused
    // already. In the other cases m_bPausedByLevelUp is not set here, so the destructor does not
    // lift a pause that somebody else started.
    const bool l_bPaused =
        l_pApp != nullptr && l_pApp->GetInternal() != nullptr && l_pApp->GetInternal()->TestPauseFlags(kGamePauseFlag) != 0;
    if (IsMultiplayer() || l_bPaused) {
        return;
    }
    if (CQDCMessage* l_pMessage = ClientMessage()) {
        l_pMessage->SendSetPause(1);
    }
    m_bPausedByLevelUp = 1;
}

CQDLevelUp::~CQDLevelUp()
{
    // A screen of the chain still open goes without reporting back.
    if (CPanel* l_pScreen = GetCurrentScreen()) {
        // The record is emptied and the done callback cleared before the delete, so that closing
        // the screen cannot call OnPanelClosed on an object that is being destroyed. The summary
        // below has its callback cleared for the same reason.
        SetCurrentScreen(nullptr);
        l_pScreen->m_done.Clear();
        delete l_pScreen;
    }
    RemoveTemporaryCreature();
    if (m_pSummary != nullptr) {
        m_pSummary->m_done.Clear();
        m_pSummary.reset();
    }
    // Only the pause this object asked for is ended.
    if (m_bPausedByLevelUp != 0) {
        if (CQDCMessage* l_pMessage = qdlevelup_cpp::ClientMessage()) {
            l_pMessage->SendSetPause(0);
        }
    }
}

// The pointer and the life record change together, so both refer to the same screen. Set the
// current screen through here rather than by writing m_pCurrentScreen alone.
void CQDLevelUp::SetCurrentScreen(CPanel* a_pScreen)
{
    m_pCurrentScreen = a_pScreen;
    m_currentLife.Assign(a_pScreen != nullptr ? &a_pScreen->m_life : nullptr);
}

// The creature is looked up by its id on each call instead of being kept as a pointer, so callers
// must expect null: before Start has registered it, after it has been removed, or when there is no
// client app.
CQDCCreature* CQDLevelUp::GetTemporaryCreature() const
{
    CQDClientApp* l_pApp = qdlevelup_cpp::App();
    return l_pApp != nullptr && m_oidTemporary != kNoObject ? l_pApp->GetClientCreature(m_oidTemporary) : nullptr;
}

void CQDLevelUp::RemoveTemporaryCreature()
{
    if (m_oidTemporary == kNoObject) {
        return;
    }
    CQDClientApp* l_pApp = qdlevelup_cpp::App();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    // Delete takes the object out of the array and hands it back through l_pObject; freeing it is
    // left to this method. The type is checked before the object is deleted.
    if (l_pArray != nullptr && l_pArray->Delete(m_oidTemporary, l_pObject) == 0 && l_pObject != nullptr &&
        l_pObject->m_nObjectType == qdlevelup_cpp::kCreatureType) {
        delete l_pObject;
    }
    // The id is forgotten even when nothing was found in the array, which makes a second call
    // return at once. Both the failure path of Start and the destructor rely on this method.
    m_oidTemporary = kNoObject;
}

// Returns true with the class screen open, or false when there is no object array, the creature
// cannot be registered, or statistics are missing. On the failures after the creature has been
// made it is disposed of before returning.
bool CQDLevelUp::Start()
{
    CQDClientApp* l_pApp = qdlevelup_cpp::App();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    if (l_pArray == nullptr) {
        return false;
    }
    // 1. The temporary creature under an id of its own.
    auto* l_pCreature = new CQDCCreature(kNoObject);
    uint32_t l_oidCreature = kNoObject;
    // Zero means success, and l_oidCreature then holds the new id. On failure the creature is
    // still owned here and is deleted directly.
    if (l_pArray->AddGameObject(l_oidCreature, l_pCreature, 1) != 0) {
        delete l_pCreature;
        return false;
    }
    l_pCreature->SetId(l_oidCreature);
    m_oidTemporary = l_oidCreature;

    // 2. The copy.
    CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature();
    // The creature is now registered in the array, so from here on it must go through
    // RemoveTemporaryCreature; a plain delete would leave the array pointing at freed memory.
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr || l_pCreature->GetStats() == nullptr) {
        RemoveTemporaryCreature();
        return false;
    }
    CopyStatistics(*l_pPlayer->GetStats(), *l_pCreature->GetStats());
    // The request is the difference from the statistics as the level-up found them, made the way
    // the copy is made: what the server says of the creature meanwhile, and values the copy derives
    // afresh (its maximum hit points above all), are no part of it. The epic feat the copy gains is.
    m_pBefore = std::make_unique<CQDCCreatureStats>();
    CopyStatistics(*l_pPlayer->GetStats(), *m_pBefore);
    // CopyStatistics adds this feat to its target when the player's total level equals kEpicLevel,
    // so both copies have it. Taking it out of the earlier copy makes it count as new, and
    // BuildSummary then lists it among the feats gained.
    if (!l_pPlayer->GetStats()->HasFeat(kEpicCharacterFeat, true)) {
        CQDCCreatureStats::RemoveFeat(m_pBefore->m_aFeats, kEpicCharacterFeat);
    }
    // The classes the server allows for this level, by class id, as the class screen reads them.
    const std::vector<int32_t>& r_allowed = l_pPlayer->GetStats()->m_aLevelUpFlags;
    // The count is cast to a byte, so it is capped first: 300 entries become 255, where the bare
    // cast would wrap to 44. An empty list is passed as null, because data() of an empty vector
    // need not be null.
    l_pCreature->GetStats()->SetClassAllowances(static_cast<uint8_t>(std::min<size_t>(r_allowed.size(), 255)),
                                               r_allowed.empty() ? nullptr : r_allowed.data());

    // 3. What the level-up must not run beside.
    if (CQDGuiInGame* l_pGui = l_pApp->GetGuiInGame()) {
        l_pGui->ClosePanelsForLevelUp();
    }

    // 4. The class choice in level-up mode; the screens after it take its callback on.
    auto* l_pClass = new CPanelCharGenClass(m_oidTemporary, CPanelCharGenClass::kModeLevelUp);
    // The callback and the record are both in place before the panel opens, so a result reported
    // at any time after that finds this object ready.
    l_pClass->SetDoneCallback(this, &CQDLevelUp::OnPanelClosed);
    SetCurrentScreen(l_pClass);
    l_pClass->OpenOnTop();
    return true;
}

// The class screen and the summary both report here. Result 2 ends the level-up,
// kResultLevelUpDone leads to the summary, and kResultDestroyed only makes the record forget the
// screen. Any other result changes nothing.
void CQDLevelUp::OnPanelClosed(uint32_t a_nResult)
{
    using namespace qdlevelup_cpp;
    if (a_nResult == 2 || a_nResult == chargen::kResultLevelUpDone || a_nResult == CPanel::kResultDestroyed) {
        // The screen that reports is closing (and deletes itself): the record lets it go.
        SetCurrentScreen(nullptr);
    }
    if (a_nResult == 2) {
        // Deletes this object; nothing of it is touched afterwards.
        if (CQDClientApp* l_pApp = App()) {
            // The current screen was cleared above, so the destructor that this call sets off does
            // not delete the panel that is still in the middle of reporting.
            l_pApp->EndLevelUp();
        }
        return;
    }
    // The summary is made once. BuildSummary adds the roll to the hit points, so a second pass
    // would add another roll to the same creature.
    if (a_nResult != chargen::kResultLevelUpDone || m_pSummary != nullptr) {
        return;
    }
    CQDClientApp* l_pApp = App();
    CQDCCreature* l_pCreature = GetTemporaryCreature();
    if (l_pApp == nullptr || m_pBefore == nullptr || l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    const bool l_bFullHitDie = l_pApp->GetLevelUpWord(0) != 0;
    // The text must be built before the panel is made, because building it also puts the rolled
    // hit points into the statistics the panel is given.
    const std::string l_sSummary = BuildSummary(*l_pCreature->GetStats(), *m_pBefore, IsMultiplayer(), l_bFullHitDie);
    m_pSummary = std::make_unique<CPanelLevelUpSummary>(CTavString(l_sSummary.c_str()), m_pBefore.get(),
                                                         l_pCreature->GetStats());
    m_pSummary->SetDoneCallback(this, &CQDLevelUp::OnPanelClosed);
    m_pSummary->OpenOnTop();
}

// Start runs this twice, once for the temporary creature and once for m_pBefore, so that anything
// the setters derive comes out alike in both and does not show up as a difference. A field added
// here reaches both sides.
void CQDLevelUp::CopyStatistics(const CQDCCreatureStats& a_player, CQDCCreatureStats& r_copy)
{
    r_copy.m_sFirstName = a_player.m_sFirstName;
    r_copy.m_sLastName = a_player.m_sLastName;
    r_copy.m_cPortrait = PortraitResRefForSize(a_player.m_cPortrait, 0);
    r_copy.m_nExperience = a_player.m_nExperience;
    r_copy.m_nArmorClass = a_player.m_nArmorClass;
    r_copy.m_nStartingPackage = a_player.m_nStartingPackage;
    r_copy.m_nLevelUpClass = a_player.m_nLevelUpClass;
    r_copy.m_nCurrentClassSlot = a_player.m_nCurrentClassSlot;
    r_copy.m_nBaseHitPoints = a_player.m_nBaseHitPoints;
    r_copy.m_nPregameCurrentHitPoints = a_player.m_nPregameCurrentHitPoints;
    r_copy.m_nMaxHitPoints = a_player.m_nMaxHitPoints;

    r_copy.m_nNumClasses = a_player.m_nNumClasses;
    // All slots are copied, not just the first m_nNumClasses, so nothing the target held in an
    // unused slot survives.
    for (uint8_t l_nSlot = 0; l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
        const CQDCClassSlot& r_from = a_player.m_ClassInfo[l_nSlot];
        CQDCClassSlot& r_to = r_copy.m_ClassInfo[l_nSlot];
        r_copy.SetClassId(l_nSlot, r_from.m_nClass);
        r_copy.SetClassLevelValue(l_nSlot, r_from.m_nLevel);
        r_to.m_nSchool = r_from.m_nSchool;
        r_to.m_nDomain1 = r_from.m_nDomain1;
        r_to.m_nDomain2 = r_from.m_nDomain2;
        for (int l_nLevel = 0; l_nLevel < CQDCClassSlot::kSpellLevels; ++l_nLevel) {
            r_to.m_aKnownSpells[l_nLevel] = r_from.m_aKnownSpells[l_nLevel];
            // Every slot with its record (spell, ready state, metamagic); empty slots stay empty.
            r_to.m_aMemorizedSpells[l_nLevel] = r_from.m_aMemorizedSpells[l_nLevel];
        }
    }
    r_copy.m_nRace = a_player.m_nRace;
    r_copy.m_sSubRace = a_player.m_sSubRace;
    r_copy.m_nBaseAttackBonus = a_player.m_nBaseAttackBonus;
    r_copy.m_nBaseFortitudeSave = a_player.m_nBaseFortitudeSave;
    r_copy.m_nBaseWillSave = a_player.m_nBaseWillSave;
    r_copy.m_nBaseReflexSave = a_player.m_nBaseReflexSave;
    r_copy.SetSTRBase(a_player.m_anBaseAbilities[CQDCCreatureStats::kStrength]);
    r_copy.SetDEXBase(a_player.m_anBaseAbilities[CQDCCreatureStats::kDexterity]);
    r_copy.SetCONBase(a_player.m_anBaseAbilities[CQDCCreatureStats::kConstitution]);
    r_copy.SetINTBase(a_player.m_anBaseAbilities[CQDCCreatureStats::kIntelligence]);
    r_copy.SetWISBase(a_player.m_anBaseAbilities[CQDCCreatureStats::kWisdom]);
    r_copy.SetCHABase(a_player.m_anBaseAbilities[CQDCCreatureStats::kCharisma]);
    // The saves are brought up to date after the race, the base saves and the six abilities have
    // been written; keep these calls below them.
    r_copy.UpdateFortitudeSave();
    r_copy.UpdateWillSave();
    r_copy.UpdateReflexSave();
    // Both alignment values are capped at 100 on the way in: 130 becomes 100, and 70 stays 70.
    r_copy.m_nGoodEvil = std::min<uint8_t>(a_player.m_nGoodEvil, 100);
    r_copy.m_nLawfulChaotic = std::min<uint8_t>(a_player.m_nLawfulChaotic, 100);
    r_copy.m_nSkillPoints = a_player.m_nSkillPoints;
    // The rules give the number of skills, and the player's own count serves when no rules are
    // loaded. The arrays are sized to that number before any rank is written.
    const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : a_player.GetNumSkills();
    r_copy.SizeSkillArrays(l_nSkills);
    for (uint16_t l_nSkill = 0; l_nSkill < l_nSkills; ++l_nSkill) {
        r_copy.SetSkillRank(l_nSkill, a_player.GetSkillRank(l_nSkill));
    }
    // The target's feats are cleared first, since the loops below only add. AddFeatOnce keeps a
    // feat that stands twice in the player's list from being entered twice.
    r_copy.ClearFeats();
    for (uint16_t l_nFeat : a_player.m_aFeats) {
        CQDCCreatureStats::AddFeatOnce(r_copy.m_aFeats, l_nFeat);
    }
    for (uint16_t l_nFeat : a_player.m_aBonusFeats) {
        CQDCCreatureStats::AddFeatOnce(r_copy.m_aBonusFeats, l_nFeat);
    }
    r_copy.m_aFeatUses = a_player.m_aFeatUses;
    // The test is for equality, so the feat is added only to a character standing exactly at
    // kEpicLevel before this level-up, not to one already above it.
    if (a_player.GetTotalLevel() == kEpicLevel && !r_copy.HasFeat(kEpicCharacterFeat, true)) {
        CQDCCreatureStats::AddFeatOnce(r_copy.m_aFeats, kEpicCharacterFeat);
    }
    r_copy.m_aLevelUpNotes[0] = a_player.m_aLevelUpNotes[0];
    r_copy.m_aLevelUpNotes[1] = a_player.m_aLevelUpNotes[1];
    r_copy.m_aLevelUpFlags = a_player.m_aLevelUpFlags;
}

// Returns a reference to one switch shared by the whole program, so a caller can set it as well as
// read it. It starts at 0, and BuildSummary prints the die and the roll when it is 1.
int32_t& CQDLevelUp::HitDieDebugging()
{
    static int32_t s_nSwitch = 0;
    return s_nSwitch;
}

// Up to a total level of 3, or when the full die is asked for, the result is the whole die. Above
// that it is half the die plus a random part: a die of 10 at level 5 gives 5 plus 0 to 5, so 5 to
// 10. The level is the total across classes, counting the new one.
int32_t CQDLevelUp::RollHitPoints(int32_t a_nHitDie, uint32_t a_nNewTotalLevel, bool a_bFullHitDie)
{
    // Class data is outside input: a die below 1 would make the modulo below negative or zero.
    const int32_t l_nDie = std::max(a_nHitDie, 1);
    if (a_bFullHitDie || a_nNewTotalLevel <= 3) {
        return l_nDie;
    }
    return l_nDie / 2 + qdv::CrtRand() % (l_nDie / 2 + 1);
}

// Works out the figure shown to the player and changes neither set of statistics. With a roll of
// 8, a constitution modifier going from 2 to 3 and 7 levels before, the gain is 8 + 3 = 11, plus 1
// for each of the 7 old levels, so 18 before any feats.
int32_t CQDLevelUp::ShownGain(int32_t a_nRoll, const CQDCCreatureStats& a_new, const CQDCCreatureStats& a_old)
{
    using namespace qdlevelup_cpp;
    const int32_t l_nNewModifier =
        CQDCCreatureStats::GetAbilityModifier(a_new.m_anAbilities[CQDCCreatureStats::kConstitution]);
    const int32_t l_nOldModifier =
        CQDCCreatureStats::GetAbilityModifier(a_old.m_anAbilities[CQDCCreatureStats::kConstitution]);
    const int32_t l_nOldLevel = static_cast<int32_t>(a_old.GetTotalLevel());
    // A poor roll with a negative modifier still counts as 1: a roll of 2 with a modifier of -3
    // gives 1, not -1.
    int32_t l_nGain = std::max(a_nRoll + l_nNewModifier, 1);
    // A higher modifier also counts for the levels gained earlier. A lower one takes nothing off
    // for them.
    if (l_nNewModifier > l_nOldModifier) {
        l_nGain += std::max((l_nNewModifier - l_nOldModifier) * l_nOldLevel, 0);
    }
    const bool l_bNewToughness = HasAnyFeat(a_new, kToughnessFeat);
    const bool l_bOldToughness = HasAnyFeat(a_old, kToughnessFeat);
    if (l_bNewToughness && !l_bOldToughness) {
        l_nGain += l_nOldLevel;
    } else if (l_bNewToughness && l_bOldToughness) {
        l_nGain += 1;
    }
    const uint8_t l_nSlot = a_new.m_nLevelUpClass;
    // Both the class being raised and the feat must match. Class levels up to 10 add 3 each;
    // beyond that only every fifth level adds anything, so 15 and 20 add 5 while 11 to 14 add
    // nothing.
    if (a_new.GetClass(l_nSlot) == kHitPointClass && HasAnyFeat(a_new, kHitPointClassFeat)) {
        const int32_t l_nClassLevel = a_new.GetClassLevel(l_nSlot);
        if (l_nClassLevel <= 10) {
            l_nGain += 3;
        } else if ((l_nClassLevel - 10) % 5 == 0) {
            l_nGain += 5;
        }
    }
    return l_nGain;
}

// This does more than write text: it makes the hit-point roll and stores it in r_new, so each call
// changes the creature. It expects r_new to hold the finished choices of the screens and a_old the
// state before them.
std::string CQDLevelUp::BuildSummary(CQDCCreatureStats& r_new, const CQDCCreatureStats& a_old, bool a_bMultiplayer,
                                     bool a_bFullHitDie)
{
    using namespace qdlevelup_cpp;
    const uint8_t l_nSlot = r_new.m_nLevelUpClass;
    const uint8_t l_nClass = r_new.GetClass(l_nSlot);

    // 1-3. The roll goes into the new hit points (the level-up message reports the difference).
    const int32_t l_nHitDie = r_new.GetHitDie(l_nSlot, l_nClass);
    const int32_t l_nRoll = RollHitPoints(l_nHitDie, r_new.GetTotalLevel(), a_bFullHitDie);
    if (HitDieDebugging() == 1) {
        PostString(("HitDie: " + std::to_string(l_nHitDie)).c_str(), 0, 1, 5.0f);
        PostString(("HitDie Roll: " + std::to_string(l_nRoll)).c_str(), 0, 2, 5.0f);
    }
    // Only the bare roll is stored. What ShownGain adds for constitution and feats goes into the
    // text alone. The sum is computed as int, hence the cast back to 16 bits.
    r_new.m_nBaseHitPoints = static_cast<int16_t>(r_new.m_nBaseHitPoints + l_nRoll);
    r_new.m_nMaxHitPoints = static_cast<int16_t>(r_new.m_nMaxHitPoints + l_nRoll);
    // 4.
    const int32_t l_nGain = ShownGain(l_nRoll, r_new, a_old);

    // 5. The lists.
    std::string l_sGained;
    std::string l_sLost;
    const bool l_bSpells = ListsSpells(l_nClass);
    if (l_bSpells) {
        // The same comparison run in both directions: what the new side has and the old lacks was
        // gained, and the reverse was lost.
        l_sGained = SpellsOnlyIn(r_new, a_old, l_nSlot);
        l_sLost = SpellsOnlyIn(a_old, r_new, l_nSlot);
    }
    std::string l_sFeats;
    for (uint16_t l_nFeat : r_new.m_aFeats) {
        if (!HasAnyFeat(a_old, l_nFeat)) {
            l_sFeats += FeatName(l_nFeat) + "\n";
        }
    }
    // A feat that stands in both of the new lists was already named by the loop above, so it is
    // skipped here and appears once.
    for (uint16_t l_nFeat : r_new.m_aBonusFeats) {
        if (!HasAnyFeat(a_old, l_nFeat) &&
            std::find(r_new.m_aFeats.begin(), r_new.m_aFeats.end(), l_nFeat) == r_new.m_aFeats.end()) {
            l_sFeats += FeatName(l_nFeat) + "\n";
        }
    }
    std::string l_sSkills;
    const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    // Without rules the count is 0 and the body does not run, which is why g_pRules can be used
    // inside without a further check.
    for (uint16_t l_nSkill = 0; l_nSkill < l_nSkills; ++l_nSkill) {
        const int32_t l_nChange = r_new.GetSkillRank(l_nSkill) - a_old.GetSkillRank(l_nSkill);
        if (l_nChange != 0 && g_pRules->m_lstSkills != nullptr) {
            l_sSkills += Text(g_pRules->m_lstSkills[l_nSkill].GetNameText()) + "+" + std::to_string(l_nChange) + "\n";
        }
    }

    // 6. The ability that rose at every fourth level.
    std::string l_sAbility = "\n\n";
    // The ability line appears only when the new total level is a multiple of 4, and names the
    // first ability that is higher than before. At level 8 with a raised strength the text is that
    // name and "+1" between blank lines; otherwise the plain line breaks set above keep the class
    // and hit-point lines apart.
    if (r_new.GetTotalLevel() % 4 == 0) {
        for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
            if (r_new.m_anAbilities[i] > a_old.m_anAbilities[i]) {
                l_sAbility = "\n\n" + TalkText(kAbilityNameStrRefs[i]) + ": +1\n\n";
                break;
            }
        }
    }

    // 7. The text; a networked game shows no gain, the server decides it.
    const std::string l_sHitPoints = a_bMultiplayer ? std::string("?") : "+" + std::to_string(l_nGain);
    // The order and number of arguments must match the format string chosen below. These five fill
    // its first line and the hit points, the four spell texts come next when the class lists
    // spells, and the last four are skills and feats: 13 places in the long format, 9 in the short
    // one.
    std::vector<std::string> l_args = {TalkText(kClassLabel), ClassName(l_nClass), l_sAbility,
                                       TalkText(kHitPointsLabel), l_sHitPoints};
    if (l_bSpells) {
        l_args.insert(l_args.end(), {TalkText(kSpellsGainedLabel), OrNone(l_sGained), TalkText(kSpellsLostLabel),
                                     OrNone(l_sLost)});
    }
    l_args.insert(l_args.end(), {TalkText(kSkillsLabel), OrNone(l_sSkills), TalkText(kFeatsLabel), OrNone(l_sFeats)});
    // The same l_bSpells that decided whether the spell texts were inserted picks the format. If
    // the two disagreed, every text after the hit points would land under the wrong heading.
    return Fill(l_bSpells ? "%s : %s%s%s : %s\n\n%s :\n%s\n%s :\n%s\n%s :\n%s\n%s :\n%s"
                          : "%s : %s%s%s : %s\n\n%s :\n%s\n%s :\n%s",
                l_args);
}
