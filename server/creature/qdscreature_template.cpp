// Creature blueprints ("UTC ", resource type 2027), the finishing step of every loaded or created
// creature, a new character's default quick bar, and the creature instances an area's file lists.
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "gamerules/qddomain.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

namespace qdscreature_template {

using qdscreature_internal::App;
using qdscreature_internal::Log;

// Brings a creature from stored data to a playable state and fills a character's first quick bar.
// LoadFromTemplate opens a blueprint and hands it to ReadBlueprint, which fills the creature and
// then calls PostProcess; LoadInstance constructs the creature itself and reads it through
// LoadCreature. PostProcess builds on statistics, items and tag that have already been read, and
// from them settles AI level, faction, reputation, innate effects, ranges and body. The helpers
// reach the rule tables through the shared g_pRules and answer with a default or a failure value
// when these are absent.
constexpr uint16_t kResTypeCreatureBlueprint = 2027;
constexpr int32_t kAILevelVeryHigh = 4;
constexpr uint8_t kGameMasterMovementRate = 8;
constexpr uint16_t kEffectRace = 68;
constexpr uint16_t kEffectRacialExtra = 69;
constexpr uint16_t kFeatRacialExtra = 228;
// Row 10 holds the usual pair of ranges. Row 13 replaces it in PostProcess for a creature no
// player controls whose current sight is shorter than row 10's primary range.
constexpr int32_t kCombatRangesRow = 10;
constexpr int32_t kShortCombatRangesRow = 13;

// Returns a newly allocated effect and keeps no pointer to it. PostProcess passes the result
// straight to ApplyEffect, and nothing here deletes it.
CGameEffect* NewInnateEffect(uint16_t a_nType, uint32_t a_oidCreator, int32_t a_nInteger0)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(CGameEffect::DURATION_INNATE);
    l_pEffect->m_oidCreator = a_oidCreator;
    l_pEffect->SetNumIntegers(1);
    l_pEffect->SetInteger(0, a_nInteger0);
    return l_pEffect;
}

// False covers missing rules, a missing table and an unreadable cell alike, so a caller must test
// the result before it relies on r_fValue.
bool ReadRange(const char* a_pColumn, int32_t a_nRow, float& r_fValue)
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return false;
    }
    C2DA* l_pRanges = g_pRules->GetTwoDimArrays()->m_pRanges.get();
    return l_pRanges != nullptr && l_pRanges->GetFLOATEntry(a_nRow, CTavString(a_pColumn), r_fValue) != 0;
}

constexpr int32_t kBaseItemPotion = 49;
constexpr uint16_t kPropertyCastSpell = 15;
constexpr int32_t kQuickBarPotionSpell = 32;
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassBard = 1;
constexpr uint8_t kClassSorcerer = 9;

// The spell of an item property's subtype ("SpellIndex" of "IPRP_Spells"); -1 when unknown.
int32_t PropertySpellIndex(uint16_t a_nSubType)
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return -1;
    }
    C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pIPRP_Spells.get();
    // The -1 used for every failure can't equal kQuickBarPotionSpell, so without the table no
    // potion reaches the default quick bar.
    int32_t l_nSpell = -1;
    if (l_pTable == nullptr || l_pTable->GetINTEntry(a_nSubType, CTavString("SpellIndex"), l_nSpell) == 0) {
        return -1;
    }
    return l_nSpell;
}

// A cleric entry has a domain that grants the feat.
bool IsGrantedDomainFeat(const CQDSCreatureStats& a_stats, uint16_t a_nFeat)
{
    if (g_pRules == nullptr) {
        return false;
    }
    // The second bound keeps the index inside the fixed class entries even if the class count were
    // larger.
    for (uint8_t l_nEntry = 0; l_nEntry < a_stats.GetNumClasses() && l_nEntry < CQDSCreatureStats::kClassEntries;
         ++l_nEntry) {
        if (a_stats.GetClass(l_nEntry) != kClassCleric) {
            continue;
        }
        // 0xff marks an unused domain and is not looked up. With domains 3 and 0xff, only the feat
        // granted by domain 3 is compared.
        for (uint8_t l_nDomainId : {a_stats.GetDomain1(l_nEntry), a_stats.GetDomain2(l_nEntry)}) {
            const CQDDomain* l_pDomain = l_nDomainId != 0xff ? g_pRules->GetDomain(l_nDomainId) : nullptr;
            if (l_pDomain != nullptr && l_pDomain->m_bValid != 0 && l_pDomain->m_nGrantedFeat == a_nFeat) {
                return true;
            }
        }
    }
    return false;
}

// A race number outside the race list counts as not listing the feat. The bounds test has to come
// before the list is indexed.
bool RaceListsFeat(uint8_t a_nRace, uint16_t a_nFeat)
{
    if (g_pRules == nullptr || a_nRace >= g_pRules->m_nNumRaces || g_pRules->m_lstRaces == nullptr) {
        return false;
    }
    return g_pRules->m_lstRaces[a_nRace].IsRacialFeat(a_nFeat) != 0;
}

}  // namespace qdscreature_template

using namespace qdscreature_template;

int CQDSCreature::LoadFromTemplate(const CResRef& a_cTemplate, const CTavString& a_sNewTag)
{
    // The blueprint is freed when this method returns, so ReadBlueprint must leave the creature
    // with no pointer into it.
    auto l_pBlueprint = std::make_unique<CResGFF>(kResTypeCreatureBlueprint, "UTC ", a_cTemplate);
    CResGFFStructRef l_top;
    if (!l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        char l_aLine[96];
        std::snprintf(l_aLine, sizeof(l_aLine), "Creature template %s doesn't exist.\n",
                      a_cTemplate.GetResRefStr().CStr());
        Log(CTavString(l_aLine));
        return 0;
    }
    return ReadBlueprint(l_pBlueprint.get(), &l_top, a_cTemplate, a_sNewTag);
}

int CQDSCreature::ReadBlueprint(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CResRef& a_cTemplate,
                                const CTavString& a_sNewTag)
{
    // ReadStatsFromGff reports success as 0, the reverse of this method, which returns 1. On
    // failure the method leaves before scripts, items or tag are touched.
    if (m_pStats == nullptr ||
        m_pStats->ReadStatsFromGff(a_pGFF, a_pStruct, &m_cAppearance, 0, 0) != 0) {
        return 0;
    }
    m_pStats->ComputeDerivedValues();
    m_sTemplateResRef = a_cTemplate.GetResRefStr();
    ReadScripts(a_pGFF, a_pStruct);
    // Items have to be read before PostProcess runs, because it walks the equipped and carried
    // items of a player character.
    ReadItemLists(a_pGFF, a_pStruct, 1, 1);
    m_pStats->ReadSpellsFromGff(a_pGFF, a_pStruct, 0);
    LoadLocalVariables(a_pGFF, a_pStruct);
    // An empty new tag keeps the tag the creature already has. The change must come before
    // PostProcess, which enters the tag in the module's tag table; a later change would leave the
    // old tag there.
    if (!a_sNewTag.IsEmpty()) {
        SetTag(a_sNewTag);
    }
    PostProcess();
    // Covers spell levels 0 to 9, after both the spells and the innate effects of PostProcess are
    // in place.
    for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
        m_pStats->RefreshSpellLevel(l_nLevel);
    }
    return 1;
}

// The player character and game master tests are separate, so a creature with both flags goes
// through both blocks. Without statistics nothing is done and 0 is returned; the normal end
// returns the result of LoadAppearanceBody.
int CQDSCreature::PostProcess()
{
    if (m_pStats == nullptr) {
        return 0;
    }
    CServerTavApp* l_pApp = App();
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    const auto l_join = [&](CQDSCreature* a_pMember, int32_t a_nFaction) {
        CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(a_nFaction) : nullptr;
        if (l_pFaction != nullptr) {
            l_pFaction->AddMember(a_pMember->m_idSelf, 1);
        }
    };
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    // The AI master is used only when it exists and the creature already has a level of 0 or more.
    // A creature at -1 just has the number stored in its field.
    const auto l_setAILevel = [&](int32_t a_nLevel) {
        if (l_pMaster != nullptr && m_nAILevel >= 0) {
            l_pMaster->SetAILevel(this, a_nLevel);
        } else {
            m_nAILevel = a_nLevel;
        }
    };
    const auto l_ownFaction = [&]() {
        // A new faction with the creature as its only member; the manager owns it from here on.
        const int32_t l_nFaction =
            l_pFactions != nullptr ? (new CQDSFaction(l_pFactions, m_idSelf))->m_nFactionId : -1;
        // Current and original faction change together. Without a faction manager the id is -1 and
        // both fields keep what they held.
        if (l_nFaction >= 0) {
            m_pStats->m_nFactionId = l_nFaction;
            m_pStats->m_nOriginalFactionId = l_nFaction;
        }
    };
    if (m_pStats->m_bIsPC != 0) {
        l_setAILevel(kAILevelVeryHigh);
        // Whatever the stored data said, everything a player character wears or carries becomes
        // dropable. An empty slot, or an id that gives no item, is passed over.
        for (uint32_t l_oidItem : m_pEquippedItems->m_aSlots) {
            if (l_oidItem != QD_OBJECT_INVALID) {
                if (CQDSItem* l_pItem = GetServerItem(l_oidItem)) {
                    l_pItem->m_bDropable = 1;
                }
            }
        }
        for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
            if (CQDSItem* l_pItem = m_pItemRepository->GetItemAtPos(i)) {
                l_pItem->m_bDropable = 1;
            }
        }
    }
    if (m_pStats->m_bIsDM != 0) {
        l_setAILevel(kAILevelVeryHigh);
        m_pStats->m_nMovementRate = kGameMasterMovementRate;
        // A game master gets its own faction here, whether or not a player controls it. The player
        // branch below therefore leaves game masters out; otherwise a second faction would be
        // created for the same creature.
        l_ownFaction();
    }
    if (l_pApp != nullptr && !m_sTag.IsEmpty()) {
        if (CQDSModule* l_pModule = l_pApp->GetModule()) {
            l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
        }
    }
    m_bPlayerCharacter = m_pStats->m_bIsPC;
    if (GetIsPlayerControlled()) {
        if (m_pStats->m_bIsDM == 0) {
            l_ownFaction();
        }
        // When the server allows one party only, the other players' creatures are added to the
        // faction just made for this one. Game masters stay outside on both sides: one who enters
        // gathers nobody, and one already present is not gathered.
        if (l_pApp != nullptr && l_pApp->GetInternal()->IsOnePartyOnly() && m_pStats->m_bIsDM == 0) {
            if (l_pApp == nullptr) {
                Log(CTavString("CQDSCreature::PostProcess() - Unable to obtain player list\n"));
                return 0;
            }
            CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
            std::vector<uint32_t> l_lstOthers;
            TavListPos l_pos = l_players.GetHeadPos();
            while (l_pos != nullptr) {
                CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos);
                // The position moves on before the player is examined, so the walk advances
                // whatever the tests below decide.
                l_players.GetNext(l_pos);
                CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetCreature() : nullptr;
                CQDSCreature* l_pOther = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
                if (l_pOther != nullptr && l_pOther != this && l_pOther->m_pStats != nullptr &&
                    l_pOther->m_pStats->m_bIsDM == 0) {
                    l_lstOthers.push_back(l_pOther->m_idSelf);
                }
            }
            // All at once: one by one, each would hear again of every other that moves with it,
            // and a server of N players would send N^2 party messages at each entry.
            CQDSFaction* l_pOwn = l_pFactions != nullptr ? l_pFactions->GetFaction(m_pStats->m_nFactionId) : nullptr;
            if (l_pOwn != nullptr) {
                l_pOwn->AddMembers(l_lstOthers);
            }
        }
        // A reputation list that already exists is kept as it is; only a missing one is built from
        // the defaults.
        if (m_pReputation == nullptr) {
            m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
            // A player character's standing towards each faction starts at the faction's default.
            const int32_t l_nFactions = l_pFactions != nullptr ? l_pFactions->GetNumStanding() : 0;
            // Entry i comes from number i + 1. With 5 standings, entries 0 to 4 are filled from
            // numbers 1 to 5.
            for (int32_t i = 0; i < l_nFactions; ++i) {
                m_pReputation->Add(l_pFactions->GetReputation(i + 1, 0));
            }
        }
    } else if (m_pStats->m_bIsDM == 0) {
        // The stored faction id is set aside and put back only if the manager knows it. A game
        // master without a controlling player enters neither branch and keeps the faction made
        // above.
        const int32_t l_nFaction = m_pStats->m_nFactionId;
        m_pStats->m_nFactionId = -1;
        if (l_pFactions != nullptr && l_pFactions->GetFaction(l_nFaction) != nullptr) {
            m_pStats->m_nFactionId = l_nFaction;
            m_pStats->m_nOriginalFactionId = l_nFaction;
            l_join(this, l_nFaction);
        } else {
            // The fallback is the first standing faction, or -1 if there is none. Only the current
            // id changes here; the original id keeps its earlier value.
            m_pStats->m_nFactionId = l_pFactions != nullptr && l_pFactions->m_pFirstStanding != nullptr
                                         ? l_pFactions->m_pFirstStanding->m_nFactionId
                                         : -1;
            l_join(this, m_pStats->m_nFactionId);
        }
    }
    RejoinAssociates();
    LoadAppearanceSpace();

    // The race's own effects are innate: every finishing step makes them again, so they are
    // marked not to be applied again when a saved state is read.
    const int32_t l_bWasReapplying = m_bReapplyingEffects;
    m_bReapplyingEffects = 1;
    ApplyEffect(NewInnateEffect(kEffectRace, m_idSelf, m_pStats->m_nRace), 0, 0);
    // The second effect is for a creature that has the feat although its race does not list it. A
    // race that lists the feat gets only the first effect.
    if (m_pStats->HasFeat(kFeatRacialExtra) != 0 && !RaceListsFeat(m_pStats->m_nRace, kFeatRacialExtra)) {
        ApplyEffect(NewInnateEffect(kEffectRacialExtra, m_idSelf, 2), 0, 0);
    }
    m_bReapplyingEffects = l_bWasReapplying;

    // Maps are prepared for the module's areas only when the creature has none, so maps it already
    // holds are not replaced.
    if (GetIsPlayerControlled() && m_aExploredAreas.num == 0 && l_pApp != nullptr) {
        if (CQDSModule* l_pModule = l_pApp->GetModule()) {
            PrepareExploredMaps(l_pModule->m_aAreaIds.element, l_pModule->m_aAreaIds.num);
        }
    }
    float l_fPrimary = 0.0f;
    float l_fSecondary = 0.0f;
    // Both columns must be readable; if either fails, the stored combat ranges stay unchanged.
    if (ReadRange("PrimaryRange", kCombatRangesRow, l_fPrimary) &&
        ReadRange("SecondaryRange", kCombatRangesRow, l_fSecondary)) {
        // m_fSightRangeCombat is both read and written in this block. A creature finished again
        // during combat is compared with the range the previous pass stored.
        const float l_fSight = m_bInCombat != 0 ? m_fSightRangeCombat : m_fSightRange;
        // If row 10 gave a primary range of 20, a creature with sight 15 would take row 13, while
        // one with sight 20 or more would keep row 10. A player's creature keeps row 10 whatever
        // its sight.
        if (!GetIsPlayerControlled() && l_fSight < l_fPrimary) {
            ReadRange("PrimaryRange", kShortCombatRangesRow, l_fPrimary);
            ReadRange("SecondaryRange", kShortCombatRangesRow, l_fSecondary);
        }
        m_fSightRangeCombat = l_fPrimary;
        m_fHearingRangeCombat = l_fSecondary;
    }
    float l_fSpecialSight = 0.0f;
    // The feats are tested from the longest distance to the shortest, so a creature with several
    // of them gets the longest.
    if (m_pStats->HasFeat(488) != 0) {
        l_fSpecialSight = 18.288f;
    } else if (m_pStats->HasFeat(486) != 0) {
        l_fSpecialSight = 4.0f;
    } else if (m_pStats->HasFeat(485) != 0) {
        l_fSpecialSight = 2.0f;
    }
    if (l_fSpecialSight > 0.0f) {
        m_nSenseFlags = static_cast<uint8_t>(m_nSenseFlags | 0x20);
        // The distance never exceeds the primary range. With feat 488 and a primary range of 10,
        // the result is 10 and not 18.288.
        m_fSenseRange = l_fSpecialSight < l_fPrimary ? l_fSpecialSight : l_fPrimary;
    }
    if (m_nCurrentHitPoints < 1) {
        SetAnimation(8);
        m_bCommandable = 0;
        // A creature controlled by a player keeps its ability mask from 0 down to -9 hit points
        // and loses it at -10. Any other creature loses it at 0.
        if (!GetIsPlayerControlled() || m_nCurrentHitPoints < -9) {
            m_nAbilityMask = 0;
        }
    }
    if (m_pStats->m_bIsPC != 0) {
        m_bRaiseable = 1;
    }
    return LoadAppearanceBody();
}

namespace qdscreature_template {

// The pointer is borrowed from the rule tables and must not be deleted. Null means the table is
// not available.
C2DA* AppearanceTable()
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return nullptr;
    }
    return g_pRules->GetTwoDimArrays()->m_pAppearance.get();
}

float AppearanceFloat(C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, float a_fMissing)
{
    float l_fValue = a_fMissing;
    if (a_pTable == nullptr || a_pTable->GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) == 0) {
        // Returns the caller's default rather than l_fValue, so anything a failed lookup may have
        // written there is ignored.
        return a_fMissing;
    }
    return l_fValue;
}

// A body the appearance table has no row for keeps the defaults of every column; the log says so
// once for each such row, not at every creature that has it.
void WarnOfMissingAppearanceRow(const C2DA* a_pTable, int32_t a_nRow)
{
    // The set is shared by all creatures and lasts as long as the process. A row inside the table
    // leaves at the first test and is never added. The table must not be null, which
    // LoadAppearanceSpace checks before it calls.
    static std::set<int32_t> s_warned;
    if ((a_nRow >= 0 && a_nRow < a_pTable->m_nNumRows) || !s_warned.insert(a_nRow).second) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("Appearance %d is not a row of the appearance table: the creature takes the default body\n", a_nRow);
    qdscreature_internal::Log(l_sLine);
}

}  // namespace qdscreature_template

void CQDSCreature::LoadAppearanceSpace()
{
    C2DA* l_pTable = AppearanceTable();
    if (l_pTable == nullptr) {
        return;
    }
    const int32_t l_nRow = m_cAppearance.m_nAppearanceType;
    WarnOfMissingAppearanceRow(l_pTable, l_nRow);
    const float l_fPersonal = AppearanceFloat(l_pTable, l_nRow, "PERSPACE", 0.6f);
    m_pPathfindInfo->m_fPersonalSpace = l_fPersonal;
    // A row without its own creature space takes the personal space just read. If both columns are
    // missing, both values are 0.6.
    m_pPathfindInfo->m_fCreaturePersonalSpace = AppearanceFloat(l_pTable, l_nRow, "CREPERSPACE", l_fPersonal);
    m_pPathfindInfo->m_fHitDistance = AppearanceFloat(l_pTable, l_nRow, "HITDIST", 0.5f);
    m_pPathfindInfo->m_fHeight = AppearanceFloat(l_pTable, l_nRow, "HEIGHT", 1.0f);
    // Runs last, when the new spaces, hit distance and height are all stored.
    m_pPathfindInfo->UpdateGoalRadius();
}

// Returns 1 even without a table; in that case the body fields keep their values.
int CQDSCreature::LoadAppearanceBody()
{
    C2DA* l_pTable = AppearanceTable();
    if (l_pTable == nullptr) {
        return 1;
    }
    const int32_t l_nRow = m_cAppearance.m_nAppearanceType;
    int32_t l_nValue = 0;
    // The three integer columns change a field only when the cell can be read, so a missing cell
    // keeps the creature's present value. The float columns below differ: a missing cell there
    // gives a fixed default or another column's value.
    if (l_pTable->GetINTEntry(l_nRow, CTavString("HASLEGS"), l_nValue)) {
        m_bHasLegs = l_nValue;
    }
    if (l_pTable->GetINTEntry(l_nRow, CTavString("HASARMS"), l_nValue)) {
        m_bHasArms = l_nValue;
    }
    if (l_pTable->GetINTEntry(l_nRow, CTavString("SIZECATEGORY"), l_nValue)) {
        m_nCreatureSize = l_nValue;
    }
    CTavString l_sModelType;
    l_pTable->GetCTavStringEntry(l_nRow, CTavString("MODELTYPE"), l_sModelType);
    SetModelType(l_sModelType);
    m_fWeaponScale = AppearanceFloat(l_pTable, l_nRow, "WEAPONSCALE", 1.0f);
    // A row without its own attack distance takes the weapon scale just read.
    m_fPreferredAttackDistance = AppearanceFloat(l_pTable, l_nRow, "PREFATCKDIST", m_fWeaponScale);
    m_bUpdateStats = 1;
    return 1;
}

// ---- The default quick bar ----

void CQDSCreature::BuildDefaultQuickBar()
{
    // The bar must exist before its buttons are indexed below. They are filled from the first
    // upwards with skills, weapons, a potion, feats, memorized spells and then known spells; when
    // the bar is full, whatever comes later in that order is left out.
    CreateQuickBar();
    ClearQuickBar();
    if (m_pStats == nullptr) {
        return;
    }
    // A game master gets seven buttons, types 19 to 25, and nothing from the lists below.
    if (m_pStats->m_bIsDM != 0) {
        for (uint8_t i = 0; i < 7; ++i) {
            m_pQuickBar[i].m_nType = static_cast<uint8_t>(19 + i);
        }
        return;
    }
    // Index of the next free button, shared by both helpers and the spell loops. Each of them
    // tests it against kQuickBarButtons before it writes, and it grows only when a button is
    // filled, so no gaps appear.
    uint8_t l_nUsed = 0;
    const auto l_add = [&](uint8_t a_nType, int32_t a_nParameter) {
        if (l_nUsed < kQuickBarButtons) {
            m_pQuickBar[l_nUsed].m_nType = a_nType;
            m_pQuickBar[l_nUsed].m_nParameter = a_nParameter;
            ++l_nUsed;
        }
    };
    const auto l_addItem = [&](uint32_t a_oidItem) {
        if (a_oidItem != QD_OBJECT_INVALID && l_nUsed < kQuickBarButtons) {
            m_pQuickBar[l_nUsed].m_nType = 1;
            m_pQuickBar[l_nUsed].m_oidItem = a_oidItem;
            // Packs 255 into both the low and the high 16 bits, which gives 16711935, or
            // 0x00ff00ff.
            m_pQuickBar[l_nUsed].m_nParameter = 255 + 255 * 65536;
            ++l_nUsed;
        }
    };
    // One button stands for the whole group of skills, however many of them the creature can use.
    // The same holds for the next group, which race 1 does not get.
    if (m_pStats->CanUseSkill(5) != 0 || m_pStats->CanUseSkill(8) != 0) {
        l_add(10, 1);
    }
    if (m_pStats->m_nRace != 1 &&
        (m_pStats->CanUseSkill(17) != 0 || m_pStats->CanUseSkill(6) != 0 || m_pStats->CanUseSkill(14) != 0)) {
        l_add(10, 0);
    }
    // The best ranged and the best melee weapon the creature holds or carries; the right hand's
    // weapon wins when it is worth more.
    uint32_t l_oidMelee = QD_OBJECT_INVALID;
    uint32_t l_oidRanged = QD_OBJECT_INVALID;
    // Starting at -1 lets a weapon worth 0 still be chosen over none.
    int32_t l_nMeleeValue = -1;
    int32_t l_nRangedValue = -1;
    const auto l_consider = [&](uint32_t a_oidItem) {
        CQDBaseItem* l_pBase = qdscreature_internal::BaseItemOf(a_oidItem);
        // 0x30 joins the two slots 0x10 and 0x20 that are read below, so a weapon that fits
        // neither of them is not considered.
        if (l_pBase == nullptr || l_pBase->m_nWeaponType == 0 || (l_pBase->m_nEquipableSlots & 0x30) == 0) {
            return;
        }
        const int32_t l_nValue = qdscreature_internal::ItemValue(a_oidItem);
        if (l_pBase->m_nWeaponRanged != 0) {
            // Only a higher value replaces the choice, so on a tie the item considered first
            // stays. Carried items come before the two slots: a held weapon worth 300 does not
            // displace a carried one worth 300, but one worth 301 does.
            if (l_nValue > l_nRangedValue) {
                l_oidRanged = a_oidItem;
                l_nRangedValue = l_nValue;
            }
        } else if (l_nValue > l_nMeleeValue) {
            l_oidMelee = a_oidItem;
            l_nMeleeValue = l_nValue;
        }
    };
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        l_consider(m_pItemRepository->GetItemIdAt(i));
    }
    l_consider(m_pEquippedItems->GetItemIdInSlot(0x20));
    l_consider(m_pEquippedItems->GetItemIdInSlot(0x10));
    // A kind of weapon that was not found is still an invalid id, which l_addItem ignores, so it
    // leaves no empty button.
    l_addItem(l_oidRanged);
    l_addItem(l_oidMelee);
    // The first potion whose spell is the one the quick bar offers (spell index 32).
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        const uint32_t l_oidItem = m_pItemRepository->GetItemIdAt(i);
        uint16_t l_nType = 0;
        uint16_t l_nSubType = 0;
        // The order of the tests matters: type and subtype mean something only after
        // FirstActiveProperty has succeeded. Only that first property counts, so a potion with the
        // spell in a later one is not taken.
        if (qdscreature_internal::ItemBaseItem(l_oidItem) == kBaseItemPotion &&
            qdscreature_internal::FirstActiveProperty(l_oidItem, l_nType, l_nSubType) && l_nType == kPropertyCastSpell &&
            PropertySpellIndex(l_nSubType) == kQuickBarPotionSpell) {
            l_addItem(l_oidItem);
            break;
        }
    }
    // The order of this list is the order of the buttons, which is why the ids are not sorted.
    for (uint16_t l_nFeat : {303, 199, 293, 257, 294, 299, 204, 882, 39}) {
        if (m_pStats->HasFeat(l_nFeat) != 0) {
            l_add(4, l_nFeat);
        }
    }
    for (uint16_t l_nFeat :
         {306, 307, 308, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325}) {
        // Having the feat is not enough here; one of the creature's cleric domains must also grant
        // it.
        if (m_pStats->HasFeat(l_nFeat) != 0 && IsGrantedDomainFeat(*m_pStats, l_nFeat)) {
            l_add(4, l_nFeat);
        }
    }
    if (m_pStats->HasFeat(5) != 0) {
        // Feat 5 takes two buttons. The low 16 bits hold the feat number 5, and the high 16 bits,
        // 0xfde8 and 0xfde9, tell the two apart. The values are too large for a positive int32_t,
        // hence the cast.
        l_add(4, static_cast<int32_t>(0xfde80005u));
        l_add(4, static_cast<int32_t>(0xfde90005u));
    }
    for (uint16_t l_nFeat : {9, 23, 28, 30, 31}) {
        if (m_pStats->HasFeat(l_nFeat) != 0) {
            l_add(4, l_nFeat);
        }
    }
    const uint8_t l_nEntries = m_pStats->GetNumClasses();
    for (uint8_t l_nEntry = 0; l_nEntry < l_nEntries && l_nEntry < CQDSCreatureStats::kClassEntries; ++l_nEntry) {
        // The counter is a signed int because the loop runs down through level 0. An unsigned
        // counter would wrap from 0 to 255 and the loop would not end.
        for (int l_nLevel = 9; l_nLevel >= 0; --l_nLevel) {
            const uint8_t l_nSpellLevel = static_cast<uint8_t>(l_nLevel);
            const int32_t l_nSlots = m_pStats->GetNumMemorizedSpellSlots(l_nEntry, l_nSpellLevel);
            for (int32_t l_nSlot = 0; l_nSlot < l_nSlots && l_nUsed < kQuickBarButtons; ++l_nSlot) {
                int32_t l_nSpell = -1;
                uint8_t l_nMetaType = 0;
                uint8_t l_nDomain = 0;
                // A slot without a memorized spell uses no button, since l_nUsed moves on only
                // after a successful read.
                if (m_pStats->GetMemorizedSpellInSlot(l_nEntry, l_nSpellLevel, l_nSlot, l_nSpell, l_nMetaType,
                                                      l_nDomain)) {
                    SetQuickBarSpell(l_nUsed++, l_nEntry, l_nSpell, l_nMetaType, l_nDomain);
                }
            }
        }
    }
    // A second pass, so the memorized spells of every class come before the first known spell.
    // Only bard and sorcerer entries add known spells, each with meta type and domain 0.
    for (uint8_t l_nEntry = 0; l_nEntry < l_nEntries && l_nEntry < CQDSCreatureStats::kClassEntries; ++l_nEntry) {
        const uint8_t l_nClass = m_pStats->GetClass(l_nEntry);
        if (l_nClass != kClassBard && l_nClass != kClassSorcerer) {
            continue;
        }
        for (int l_nLevel = 9; l_nLevel >= 0; --l_nLevel) {
            const uint8_t l_nSpellLevel = static_cast<uint8_t>(l_nLevel);
            const int32_t l_nKnown = m_pStats->GetNumKnownSpells(l_nEntry, l_nSpellLevel);
            for (int32_t i = 0; i < l_nKnown && l_nUsed < kQuickBarButtons; ++i) {
                const int32_t l_nSpell = m_pStats->GetKnownSpell(l_nEntry, l_nSpellLevel, i);
                // A negative number is not a spell; it is skipped without using a button.
                if (l_nSpell >= 0) {
                    SetQuickBarSpell(l_nUsed++, l_nEntry, l_nSpell, 0, 0);
                }
            }
        }
    }
}

// ---- The area's creature entries ----

CQDSCreature* CQDSCreature::LoadInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                         int a_bRestoring)
{
    // Returns null on any failure and leaves no half-read creature behind. On success the creature
    // can already be found in the application under its own id.
    CServerTavApp* l_pApp = App();
    if (a_pGff == nullptr || a_pElement == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    // A requested id that is in use is refused before anything is constructed, so the object
    // holding it is not disturbed. QD_OBJECT_INVALID asks for no particular id and skips this
    // test.
    if (a_oidObject != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidObject) != nullptr) {
        char l_aLine[96];
        std::snprintf(l_aLine, sizeof(l_aLine), "Creature id %x is taken; the creature is not read\n", a_oidObject);
        Log(CTavString(l_aLine));
        return nullptr;
    }
    auto* l_pCreature = new CQDSCreature(a_oidObject, 1);
    // Looking the new id up must give back this very creature, which shows that the constructor
    // registered it. If that fails, or if the data can't be read, the creature is deleted here
    // because no caller has seen it yet.
    if (l_pApp->GetGameObject(l_pCreature->m_idSelf) != l_pCreature ||
        l_pCreature->LoadCreature(a_pGff, a_pElement, a_bRestoring, 0, 1, 0) == 0) {
        delete l_pCreature;
        return nullptr;
    }
    l_pCreature->LoadObjectState(a_pGff, a_pElement);
    // Personal reputation is read only when a saved state is restored; an ordinary load does not
    // look for it.
    if (a_bRestoring != 0) {
        l_pCreature->ReadPersonalReputation(a_pGff, a_pElement);
    }
    return l_pCreature;
}
