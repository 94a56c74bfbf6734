// CQDSFaction and CQDSFactionManager: the factions of the running module as far as the server
// objects ask them: a faction by its id, and whether it is global (its members share one standing
// towards others, so an offence seen by one member changes the whole faction's view). The
// world-object subsystem fills these classes in.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"

class CQDSFaction {
public:
    int32_t m_nFactionId = 0;
    int32_t m_bGlobal = 0;
};

class CQDSFactionManager {
public:
    CQDSFactionManager() = default;
    ~CQDSFactionManager();
    CQDSFactionManager(const CQDSFactionManager&) = delete;
    CQDSFactionManager& operator=(const CQDSFactionManager&) = delete;

    // The faction with that id, or null.
    CQDSFaction* GetFaction(int32_t a_nFactionId) const;
    // Creates the faction (or answers the one with that id) and sets its global flag.
    CQDSFaction* AddFaction(int32_t a_nFactionId, int32_t a_bGlobal);

    // Owned.
    CTavArrayList<CQDSFaction*> m_lstFactions;
};
