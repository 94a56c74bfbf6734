/*
 * Keeps the id and type given at construction; SetId and SetTimestamps here ignore their
 * arguments.
 */
#include "gamerules/qdgameobject.h"

CQDGameObject::CQDGameObject(uint8_t a_nObjectType, uint32_t a_nId) : m_idSelf(a_nId), m_nObjectType(a_nObjectType) {}

CQDGameObject::~CQDGameObject() = default;

void CQDGameObject::SetId(uint32_t a_nId)
{
    (void)a_nId;
}

void CQDGameObject::SetTimestamps(uint64_t a_nTime)
{
    (void)a_nTime;
}
