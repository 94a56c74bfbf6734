// A re-entrant lock: the thread holding it may enter again, as long as it leaves as often.
#include "tavbase/tavcriticalsection.h"

#include <mutex>

class CTavCriticalSectionInternal {
public:
    std::recursive_mutex m_mutex;
};

CTavCriticalSection::CTavCriticalSection() : m_pInternal(new CTavCriticalSectionInternal()) {}

CTavCriticalSection::~CTavCriticalSection()
{
    delete m_pInternal;
}

void CTavCriticalSection::Enter()
{
    m_pInternal->m_mutex.lock();
}

void CTavCriticalSection::Leave()
{
    m_pInternal->m_mutex.unlock();
}
