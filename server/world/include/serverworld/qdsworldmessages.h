// Messages that the server's parts send about creatures and world objects, written once here over
// the senders of the server's message object: numbered and creature feedback, the examine popup by
// the object's kind, the projectile of a ranged attack, the game masters' party bar, and the lines
// and events of conversations. Each sends nothing while the server has no message object.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDFeedbackMessage;
class CQDGameObject;
class CQDSCreature;
class CQDSObject;
class CQDSPlayer;
class CResRef;
class CTavLocString;
struct CQDSDialogSpokenLine;

// A numbered feedback line (18.11): the number travels as integer 9 of a copy of the record (an
// empty record when null).
void SendNumberedFeedback(CQDSPlayer* a_pPlayer, uint16_t a_nNumber, const CQDFeedbackMessage* a_pRecord);
// The ranged attack's projectile (34.1) to every player whose creature is in the attacker's area
// within 45 units of the attacker or of the point aimed at; the base item of the attacker's right
// hand (255 for none) goes with it.
void BroadcastRangedAttack(CQDSCreature* a_pAttacker, uint32_t a_oidTarget, const float* a_vTarget, int32_t a_nLook,
                           int32_t a_nSecond, uint8_t a_nResult, uint32_t a_nDelay);
// A conversation's line to the players around the speaker; a private conversation (one the
// starter gave an id) is heard by its participants only.
void SendDialogSpokenText(const CQDSDialogSpokenLine& a_line);
// The numbered feedback line about the object (object 0, the number as integer 9) to the player;
// -1 reaches every player.
void SendConversationEvent(int32_t a_nPlayerId, uint32_t a_oidObject, int32_t a_nCode);
// A one-liner spoken as talk: it has no participants, every player near the speaker hears it.
void SendSpokenTalk(uint32_t a_oidSpeaker, const CTavLocString& a_sText, const CResRef& a_cSound, uint8_t a_nGender);
