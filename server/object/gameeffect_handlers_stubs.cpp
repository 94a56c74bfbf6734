#include "gameeffect_handlers.h"
void CQDSEffectListHandler::RegisterVisualEffectHandlers() {}
void CQDSEffectListHandler::RegisterAfflictionEffectHandlers() {}
