// Helpers the spell radial popup's files share.
#pragma once

#include <cstdint>
#include <string>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CGuiQuickBarSlot;
class CQDClass;
class CQDClientApp;
class CQDCCreature;
class CQDFeat;
class CQDSpell;

namespace spellradialpopup_internal {

// Bits of the creature's state word that the menus read.
constexpr int kStateCounterspell = 9;
constexpr int kStateDefensiveCasting = 15;

CQDClientApp* App();
CQDCCreature* Player();
// Null without the rules or beyond the tables.
const CQDSpell* Spell(int32_t a_nSpell);
const CQDClass* ClassRow(uint32_t a_nClass);
const CQDFeat* Feat(uint32_t a_nFeat);
// Whether the client has the expansion the spell needs.
bool HasExpansionOf(int32_t a_nSpell);
// Written with the "C" locale's digits.
CTavString Number(int32_t a_nValue);
std::string IconName(const CResRef& a_cIcon);

// The state word's counterspell and defensive-casting bits.
bool IsCounterspellOn(const CQDCCreature& a_creature);
bool IsDefensiveCastingOn(const CQDCCreature& a_creature);

// What assignment mode hands to the quick-bar slot.
void AssignModeToSlot(CGuiQuickBarSlot* a_pSlot, uint8_t a_nMode);
void AssignFeatToSlot(CGuiQuickBarSlot* a_pSlot, uint32_t a_nFeatValue);
void AssignSpecialAbilityToSlot(CGuiQuickBarSlot* a_pSlot, uint32_t a_nValue);

}  // namespace spellradialpopup_internal
