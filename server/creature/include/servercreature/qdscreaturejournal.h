// CQDSCreatureJournal: the journal record of one creature, made on first request. Its entries are
// the journal's own business; the creature only owns the record and names itself its owner.
#pragma once

#include <cstdint>

struct CQDSCreatureJournal {
    explicit CQDSCreatureJournal(uint32_t a_oidOwner) : m_oidOwner(a_oidOwner) {}
    virtual ~CQDSCreatureJournal() = default;
    uint32_t m_oidOwner;
};
