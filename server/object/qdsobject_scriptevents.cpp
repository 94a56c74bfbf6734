// The part of a script event that doors and placeables record alike before they run the event's
// script: the fields live on the object, where the scripts' event queries read them.
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsitem.h"

namespace qdsobject_scriptevents {

constexpr uint32_t kSpellCastAt = 2;
constexpr uint32_t kDamaged = 4;
constexpr uint32_t kConversation = 7;
constexpr uint32_t kDeath = 10;
constexpr uint32_t kUserDefined = 11;
constexpr uint32_t kDisturbed = 27;
// The excited-duration row of a creature that began the hostility.
constexpr int32_t kExcitedAggressor = 2;

CQDSCreature* CreatureOf(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidObject) : nullptr;
}

}  // namespace qdsobject_scriptevents

int CQDSObject::RecordScriptEvent(uint32_t a_oidCaller, const CQDScriptEvent& a_event)
{
    using namespace qdsobject_scriptevents;
    switch (a_event.m_nType) {
    case kSpellCastAt:
        m_oidLastSpellCaster = a_event.GetObjectID(0);
        m_nLastSpellCastAtId = a_event.GetInteger(0);
        m_bLastSpellCastAtHarmful = a_event.GetInteger(1) != 0 ? 1 : 0;
        if (m_bLastSpellCastAtHarmful != 0) {
            m_oidLastHostileActor = m_oidLastSpellCaster;
            if (CQDSCreature* l_pCaster = CreatureOf(m_oidLastSpellCaster)) {
                // A hostile cast is an act of war: the caster's fight begins (its party with it), it
                // is excited as an aggressor and its invisibility and sanctuary end.
                l_pCaster->AlertPartyToCombat();
                l_pCaster->SetExcitedState(kExcitedAggressor);
                l_pCaster->BreakInvisibility();
            }
        }
        return 1;
    case kDamaged:
        m_oidLastDamager = a_oidCaller;
        m_oidLastHostileActor = a_oidCaller;
        return 1;
    case kConversation:
        StoreConversationEvent(a_oidCaller, a_event);
        // The override comes from a script and later names a file: only a plain resource name stays.
        if (!IsPlainResourceName(m_sConversationResRef)) {
            m_sConversationResRef = CTavString();
        }
        return 1;
    case kDeath:
        m_oidKiller = a_oidCaller;
        return 1;
    case kUserDefined:
        m_nUserDefinedEventNumber = a_event.GetInteger(0);
        return 1;
    case kDisturbed:
        m_oidLastDisturber = a_oidCaller;
        m_nLastDisturbType = a_event.GetInteger(0);
        m_oidLastDisturbItem = a_event.GetObjectID(0);
        return 1;
    default:
        return 0;
    }
}
