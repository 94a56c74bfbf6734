#include "clientapp/clientsubsystems.h"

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
