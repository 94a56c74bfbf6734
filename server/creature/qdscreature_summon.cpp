// Summoning: a master's animal companion and familiar are blueprints named after a base name and
// the master's level in the classes that grant them; any summoned associate is placed where the
// fewest players can see it appear.
#include <algorithm>
#include <cstdio>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace qdscreature_summon {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

constexpr uint16_t kSummonEffectVisual = 30;
constexpr int32_t kSummonVisualSummon = 36;
constexpr uint16_t kSummonFeedbackSummoned = 154;
constexpr int32_t kSummonScriptSpawn = 8;
constexpr int32_t kSummonMaxNameLength = 250;

// What tells the two kinds apart.
struct SummonAssociateKind {
    // Selects the class test, the way levels combine, the 2DA table and which name and flag of the
    // master are used.
    bool m_bCompanion;
    uint16_t m_nType;
    int32_t m_nUnsummonCommand;
    // Takes one %s, the finished blueprint name.
    const char* m_pLogFormat;
};
constexpr SummonAssociateKind kSummonCompanion = {true, CQDSCreature::ASSOCIATE_ANIMAL_COMPANION, -9,
                                      "Summoning Animal Companion %s\n"};
constexpr SummonAssociateKind kSummonFamiliar = {false, CQDSCreature::ASSOCIATE_FAMILIAR, -8, "Summoning Familiar %s\n"};

// Class ids 3 and 7 count for the companion, 9 and 10 for the familiar; other classes add nothing.
bool SummonClassCounts(const SummonAssociateKind& a_kind, uint8_t a_nClass)
{
    return a_kind.m_bCompanion ? (a_nClass == 3 || a_nClass == 7) : (a_nClass == 9 || a_nClass == 10);
}

// The companion takes the best of its two classes, the familiar the two together.
int32_t SummonGrantingLevel(const SummonAssociateKind& a_kind, const CQDSCreatureStats* a_pStats)
{
    // With granting classes at levels 5 and 4, a companion gets 5 and a familiar 9. Without a
    // granting class the result stays 0, which SummonKind takes as nothing to summon.
    int32_t l_nLevel = 0;
    for (uint8_t i = 0; i < a_pStats->GetNumClasses(); ++i) {
        if (!SummonClassCounts(a_kind, a_pStats->GetClass(i))) {
            continue;
        }
        const int32_t l_nClassLevel = a_pStats->GetClassLevel(i, 0);
        l_nLevel = a_kind.m_bCompanion ? std::max(l_nLevel, l_nClassLevel) : l_nLevel + l_nClassLevel;
    }
    return l_nLevel;
}

// Reads the base name from the BASERESREF column of the table for this kind. If the rules or the
// table are missing, the name stays empty.
CTavString SummonBaseName(const SummonAssociateKind& a_kind, int32_t a_nRow)
{
    CTavString l_sBase;
    const CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pArrays == nullptr ? nullptr
                           : a_kind.m_bCompanion ? l_pArrays->m_pHEN_COMPANION.get()
                                                 : l_pArrays->m_pHEN_FAMILIAR.get();
    if (l_pTable != nullptr) {
        l_pTable->GetCTavStringEntry(a_nRow, CTavString("BASERESREF"), l_sBase);
    }
    return l_sBase;
}

// Checks the player's expansion, dismisses the present associate of this kind, builds the
// blueprint name from type and level, and then summons. The order matters: a refused expansion
// leaves the old associate in place.
void SummonKind(CQDSCreature* a_pMaster, const SummonAssociateKind& a_kind)
{
    CQDSCreatureStats* l_pStats = a_pMaster->m_pStats;
    if (l_pStats == nullptr) {
        return;
    }
    // The same number picks the expansion to check and the row that holds the base name.
    const int32_t l_nRow = a_kind.m_bCompanion ? l_pStats->m_nCompanionType : l_pStats->m_nFamiliarType;
    CServerTavApp* l_pApp = App();
    // Only a master found as a player's object is tested; other creatures go straight on.
    if (CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_pMaster->m_idSelf) : nullptr) {
        const uint8_t l_nNeeded =
            CQDRules::GetAssociateExpansion(static_cast<uint8_t>(l_nRow), a_kind.m_bCompanion ? 1 : 0);
        if (l_pPlayer->HasExpansionPack(l_nNeeded, 0) == 0) {
            return;
        }
    }
    // The old associate is told to leave before the new one is created, so the two are not both
    // requested at once.
    if (CQDSCreature* l_pOld = CreatureById(a_pMaster->GetAssociateId(a_kind.m_nType, 1))) {
        l_pOld->ReceiveAssociateCommand(a_kind.m_nUnsummonCommand);
    }
    const CTavString l_sBase = SummonBaseName(a_kind, l_nRow);
    const int32_t l_nLevel = SummonGrantingLevel(a_kind, l_pStats);
    if (l_nLevel == 0) {
        return;
    }
    CTavString l_sTemplate;
    // The level is padded to two digits: base name "abc" gives "abc07" at level 7 and "abc12" at
    // level 12.
    l_sTemplate.Format(l_nLevel <= 9 ? "%s0%d" : "%s%d", l_sBase.CStr(), l_nLevel);
    CTavString l_sLine;
    l_sLine.Format(a_kind.m_pLogFormat, l_sTemplate.CStr());
    Log(l_sLine);
    CTavString l_sName = a_kind.m_bCompanion ? a_pMaster->GetAnimalCompanionName() : a_pMaster->GetFamiliarName();
    // A player character's name is cut to 250 characters and stored back, so the stats and the
    // summoned creature carry the same name.
    if (a_pMaster->m_bPlayerCharacter != 0 && l_sName.GetLength() > kSummonMaxNameLength) {
        l_sName = l_sName.Left(kSummonMaxNameLength);
        if (a_kind.m_bCompanion) {
            a_pMaster->SetAnimalCompanionName(l_sName);
        } else {
            a_pMaster->SetFamiliarName(l_sName);
        }
    }
    a_pMaster->SummonAssociate(CResRef(l_sTemplate), l_sName, a_kind.m_nType);
    if (a_kind.m_bCompanion) {
        a_pMaster->m_bAnimalCompanionSummoned = 1;
    } else {
        a_pMaster->m_bFamiliarSummoned = 1;
    }
}

}  // namespace qdscreature_summon

using namespace qdscreature_summon;

CTavString CQDSCreature::GetAnimalCompanionName() const
{
    // Without stats an empty name is returned, so callers need no check of their own.
    return m_pStats != nullptr ? m_pStats->m_sAnimalCompanionName : CTavString();
}

CTavString CQDSCreature::GetFamiliarName() const
{
    return m_pStats != nullptr ? m_pStats->m_sFamiliarName : CTavString();
}

void CQDSCreature::SummonAnimalCompanion()
{
    SummonKind(this, kSummonCompanion);
}

void CQDSCreature::SummonFamiliar()
{
    SummonKind(this, kSummonFamiliar);
}

// Creates the creature from its blueprint, names it, finds a spot, links it to this master and
// only then brings it into the area. Each early return deletes the creature, since nothing else
// has been given it yet.
void CQDSCreature::SummonAssociate(const CResRef& a_cTemplate, const CTavString& a_sName, uint16_t a_nType)
{
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    if (l_pCreature->LoadFromTemplate(a_cTemplate, CTavString()) == 0) {
        delete l_pCreature;
        return;
    }
    if (l_pCreature->m_pStats != nullptr) {
        // The blueprint's own names are cleared first, so the given name, stored under language 0,
        // is the one left.
        l_pCreature->m_pStats->m_sFirstName.ClearLocStrings();
        l_pCreature->m_pStats->m_sFirstName.AddString(0, a_sName);
    }
    l_pCreature->SetAssociateType(a_nType);
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        delete l_pCreature;
        return;
    }
    // FindHiddenPoint's answer is read from this array, so it starts at -1 in all three places to
    // show whether a point was written.
    float l_vSpot[3] = {-1.0f, -1.0f, -1.0f};
    l_pArea->FindHiddenPoint(m_vPosition[0], m_vPosition[1], m_vPosition[2], l_pCreature->m_pPathfindInfo.get(), 0,
                             l_vSpot);
    // All three values must still be -1 to count as no spot; a point with just one coordinate at
    // -1 is accepted.
    if (l_vSpot[0] == -1.0f && l_vSpot[1] == -1.0f && l_vSpot[2] == -1.0f) {
        Log(CTavString("Unable to find any position to spawn summoned Associate\n"));
        delete l_pCreature;
        return;
    }
    // The link to the master is made only once a spot is known, and before the spawn script runs,
    // so that script already finds the creature as an associate.
    AddAssociate(l_pCreature->m_idSelf, static_cast<uint8_t>(a_nType));
    auto* l_pVisual = new CGameEffect(1);
    l_pVisual->m_nType = kSummonEffectVisual;
    l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pVisual->SetNumIntegers(1);
    l_pVisual->SetInteger(0, kSummonVisualSummon);
    // The visual is applied to the place, not to the creature, which is why it can come before the
    // creature enters the area.
    l_pArea->ApplyEffectAtLocation(l_pVisual, l_vSpot[0], l_vSpot[1], l_vSpot[2], m_vOrientation[0], m_vOrientation[1],
                                   m_vOrientation[2]);
    l_pCreature->SetPosition(l_vSpot[0], l_vSpot[1], l_vSpot[2], 1);
    // The creature enters at the height computed for the spot, not at the z value that came with
    // the hidden point.
    const float l_fHeight = l_pArea->ComputeHeight(l_vSpot[0], l_vSpot[1], l_vSpot[2]);
    l_pCreature->AddToArea(l_pArea, l_vSpot[0], l_vSpot[1], l_fHeight, 0);
    // The spawn script runs after AddToArea, so it can work with the creature's area and position.
    l_pCreature->RunScriptSlot(kSummonScriptSpawn);
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, l_pCreature->m_idSelf);
    SendFeedbackMessage(kSummonFeedbackSummoned, l_pRecord, nullptr);
}
