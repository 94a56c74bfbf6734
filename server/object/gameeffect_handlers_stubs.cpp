/*
 * Gives RegisterAfflictionEffectHandlers an empty body, so calling it registers no handlers.
 */
#include "gameeffect_handlers.h"
void CQDSEffectListHandler::RegisterAfflictionEffectHandlers() {}
