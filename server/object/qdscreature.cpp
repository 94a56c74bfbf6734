/*
 * Builds the creature on its base object and reports a possessed familiar only when associate type
 * and possession flag both say so.
 */
#include "serverobject/qdscreature.h"

CQDSCreature::CQDSCreature(uint32_t a_nId, int a_bRegister, int a_nCounter)
    : CQDSObject(QD_OBJECT_TYPE_CREATURE, a_nId, a_nCounter, a_bRegister)
{
}

bool CQDSCreature::GetIsPossessedFamiliar() const
{
    return m_nAssociateType == ASSOCIATE_FAMILIAR && m_bPossessedByPlayer != 0;
}
