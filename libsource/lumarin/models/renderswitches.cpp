/*
 * Keeps one shared flag and one shared tint that are set together: switching on stores 1 and puts
 * the tint back to white, switching off stores 0 and the colour passed in.
 */
#include "lumarin/renderswitches.h"

namespace renderswitches_cpp {

int32_t s_bCreatureEnvironmentMapping = 1;
Vector s_vCreatureTint = {1.0f, 1.0f, 1.0f};

}  // namespace renderswitches_cpp

void SetCreatureEnvironmentMapping(int32_t a_bOn, float a_fRed, float a_fGreen, float a_fBlue)
{
    renderswitches_cpp::s_bCreatureEnvironmentMapping = a_bOn != 0 ? 1 : 0;
    renderswitches_cpp::s_vCreatureTint = a_bOn != 0 ? Vector{1.0f, 1.0f, 1.0f} : Vector{a_fRed, a_fGreen, a_fBlue};
}

int32_t GetCreatureEnvironmentMapping() { return renderswitches_cpp::s_bCreatureEnvironmentMapping; }

Vector GetCreatureEnvironmentTint() { return renderswitches_cpp::s_vCreatureTint; }
