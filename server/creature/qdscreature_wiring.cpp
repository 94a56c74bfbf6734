// The creature table's entries that reach the creature's own rules, its statistics, the server's
// settings and the message object now that each of them exists.
#include <algorithm>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/networklayer.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscreature_wiring {

// Null when no server application exists or when it holds no message object, so the result needs a
// test before use.
CQDSMessage* MessageWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

CQDPlayOptions* Options()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
}

// Players travel as their connection ids.
uint32_t PlayerId(CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

}  // namespace qdscreature_wiring


// ---- Statistics ----

int32_t CQDSCreature::GetHighestSpellLevel()
{
    // A creature can lack a statistics object; it then counts as casting nothing and gives 0.
    const CQDSCreatureStats* l_pStats = m_pStats;
    if (l_pStats == nullptr) {
        return 0;
    }
    int32_t l_nHighest = 0;
    // The entry number is held below both the creature's class count and the size of the class
    // array, whichever is smaller.
    for (uint8_t l_nEntry = 0; l_nEntry < l_pStats->GetNumClasses() && l_nEntry < CQDSCreatureStats::kClassEntries;
         ++l_nEntry) {
        // Level 0 is left out, so a creature with slots at that level alone gives 0, just as one
        // without spells does. Memorized slots and slots per day count alike: memorized slots at
        // level 1 and daily slots at level 3 give 3.
        for (uint8_t l_nLevel = 1; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
            if (l_pStats->GetNumMemorizedSlots(l_nEntry, l_nLevel) > 0 ||
                l_pStats->GetSpellSlotsPerDay(l_nEntry, l_nLevel) > 0) {
                l_nHighest = std::max<int32_t>(l_nHighest, l_nLevel);
            }
        }
    }
    return l_nHighest;
}

// Each lookup hands null on to the next, so one test near the end covers a missing server, object,
// item, property or table.
int32_t qdscreature_internal::ItemPropertySpell(uint32_t a_oidItem, int32_t a_nPropertyIndex)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidItem) : nullptr;
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    CQDItemProperty* l_pProperty = l_pItem != nullptr ? l_pItem->GetActiveProperty(a_nPropertyIndex) : nullptr;
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pIPRP_Spells.get() : nullptr;
    int32_t l_nSpell = -1;
    // GetINTEntry answers 0 when it has no number for the cell, and that counts as no spell too.
    if (l_pProperty == nullptr || l_pTable == nullptr ||
        l_pTable->GetINTEntry(l_pProperty->m_nSubType, CTavString("SpellIndex"), l_nSpell) == 0) {
        return -1;
    }
    return l_nSpell;
}

// ---- The creature's own rules ----

// ---- Server settings ----

// ---- Players and their messages ----

void CQDSCreature::EndPossessionBy(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    // The player goes back to its own character, and its client drops the possessed creature.
    CQDSCreature* l_pOwn = qdscreature_internal::CreatureById(a_pPlayer->m_nCreatureId);
    // The switch back is made only if the player controls this very creature and its own character
    // is found and is a different one.
    if (a_pPlayer->m_nGameObjectId == m_idSelf && l_pOwn != nullptr && l_pOwn != this) {
        a_pPlayer->SetGameObject(l_pOwn);
        qdscreature_internal::ForgetSentObjects(a_pPlayer);
    }
    // The possession message does not depend on the switch above: it goes out even when the
    // player's object stayed as it was.
    if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
        l_pMessage->SendAreaPossession(qdscreature_internal::PlayerNumber(a_pPlayer), 0);
    }
}
