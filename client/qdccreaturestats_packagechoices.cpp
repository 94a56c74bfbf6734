// ---- package choices: levelup2 ----
// The choices a package makes, undone when the player cancels a screen of the hand-configured
// chain (or of a level-up), so that the next attempt starts from the class's own state.
#include "client/qdccreaturestats.h"

void CQDCCreatureStats::ClearPackageChoices()
{
    m_nSkillPoints = 0;
    ClearSkills();
    ClearFeats();
    ClearKnownSpells();
    ClearMemorizedSpells();
    for (CQDCClassSlot& r_slot : m_ClassInfo) {
        r_slot.m_nDomain1 = QD_CLASS_NONE;
        r_slot.m_nDomain2 = QD_CLASS_NONE;
        r_slot.m_nSchool = QD_CLASS_NONE;
    }
}
// ---- end package choices: levelup2 ----
