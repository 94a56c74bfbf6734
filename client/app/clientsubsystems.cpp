#include "clientapp/clientsubsystems.h"

#include "tavbase/tavresman.h"

namespace client_subsystems {

bool s_bProfiling = false;
std::vector<CProfileMark> s_marks;

}  // namespace client_subsystems

void ProfileMark(const char* a_pLabel, float a_fRed, float a_fGreen, float a_fBlue)
{
    if (client_subsystems::s_bProfiling) {
        client_subsystems::s_marks.push_back({a_pLabel, a_fRed, a_fGreen, a_fBlue});
    }
}

void SetProfiling(bool a_bOn)
{
    client_subsystems::s_bProfiling = a_bOn;
    client_subsystems::s_marks.clear();
}

const std::vector<CProfileMark>& GetProfileMarks()
{
    return client_subsystems::s_marks;
}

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
