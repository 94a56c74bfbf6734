// The creature model builder: which models and textures an appearance loads,
// under which part ids, with which colours, maps, scales and nodes, and what it
// removes.
#include "clientvisuals/qdccreatureappearance.h"

CQDCCreatureAppearance::CQDCCreatureAppearance(CQDCCreature *a_pCreature)
    : m_pCreature(a_pCreature) {}
