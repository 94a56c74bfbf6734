#include "gameeffect_handlers.h"
void CQDSEffectListHandler::RegisterConditionEffectHandlers() {}
void CQDSEffectListHandler::RegisterVisualEffectHandlers() {}
void CQDSEffectListHandler::RegisterAfflictionEffectHandlers() {}
