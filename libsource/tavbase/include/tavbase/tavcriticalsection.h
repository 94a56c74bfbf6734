// A lock that the thread holding it may take again.
#pragma once

class CTavCriticalSectionInternal;

class CTavCriticalSection {
public:
    CTavCriticalSection();
    ~CTavCriticalSection();
    CTavCriticalSection(const CTavCriticalSection&) = delete;
    CTavCriticalSection& operator=(const CTavCriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    friend class CTavFileThread;
    CTavCriticalSectionInternal* m_pInternal;
};
