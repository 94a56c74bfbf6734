// The records the object update writes for one visible object and for the party bar. The object's
// add, update and appearance records and the party member records come from their own writers;
// until those exist an object stays unknown to the client and nothing is written for it here.
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"

void CQDSMessage::WriteObjectRecords(CQDSPlayer* /*a_pPlayer*/, CQDSObject* /*a_pObject*/) {}

void CQDSMessage::WritePartyRecords(CQDSPlayer* /*a_pPlayer*/) {}
