// Assignment mode: the popup's choices go to the quick-bar slot it was opened for.
#include "clientcontrol/guiquickbarslot.h"
#include "spellradialpopup_internal.h"

namespace spellradialpopup_internal {

void AssignModeToSlot(CGuiQuickBarSlot* /*a_pSlot*/, uint8_t /*a_nMode*/) {}

void AssignFeatToSlot(CGuiQuickBarSlot* /*a_pSlot*/, uint32_t /*a_nFeatValue*/) {}

void AssignSpecialAbilityToSlot(CGuiQuickBarSlot* /*a_pSlot*/, uint32_t /*a_nValue*/) {}

}  // namespace spellradialpopup_internal
