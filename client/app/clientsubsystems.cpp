#include "clientapp/clientsubsystems.h"

#include "tavbase/tavresman.h"

int CQDCModule::AddHaksAgain()
{
    if (g_pTavResMan == nullptr) {
        return 0;
    }
    int l_nResult = 1;
    for (auto l_it = m_aHaks.rbegin(); l_it != m_aHaks.rend(); ++l_it) {
        const CTavString l_sArchive = CTavString("HAK:") + *l_it;
        // Adding an archive that is already there only rereads it in place: to rise above the
        // newer ones it has to leave first.
        g_pTavResMan->RemoveEncapsulatedResourceFile(l_sArchive);
        if (g_pTavResMan->AddEncapsulatedResourceFile(l_sArchive) == 0) {
            l_nResult = 0;
        }
    }
    return l_nResult;
}
