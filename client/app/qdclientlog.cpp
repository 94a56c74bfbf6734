#include "clientapp/qdclientlog.h"

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

void CQDClientLog::WriteLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
    if (m_aLines.size() >= kKeptLines) {
        m_aLines.pop_front();
    }
    m_aLines.push_back(a_sLine);
}
