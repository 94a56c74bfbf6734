#include "serverapp/serverappservices.h"

namespace {
CServerAppServices g_leastServices;
CServerAppServices* g_pServices = nullptr;
}  // namespace

CServerAppServices& GetServerAppServices()
{
    return g_pServices != nullptr ? *g_pServices : g_leastServices;
}

void SetServerAppServices(CServerAppServices* a_pServices)
{
    g_pServices = a_pServices;
}
