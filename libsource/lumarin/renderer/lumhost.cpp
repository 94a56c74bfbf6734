/*
 * Keeps the renderer's process-wide host settings behind plain get and set functions, and appends
 * formatted error lines to a log file.
 */
#include "lumarin/lumhost.h"

#include <cstdarg>
#include <cstdio>

#include "lumarin/lumerrorlog.h"

namespace lumhost_settings {

LumHostKind g_eKind = LumHostKind::kEditor;
int g_nMultisampleMode = 0;
std::string g_sErrorLogPath = "LM_ERROR.LOG";

}  // namespace lumhost_settings

LumHostKind GetLumHostKind()
{
    return lumhost_settings::g_eKind;
}

void SetLumHostKind(LumHostKind a_eKind)
{
    lumhost_settings::g_eKind = a_eKind;
}

int GetLumMultisampleMode()
{
    return lumhost_settings::g_nMultisampleMode;
}

void SetLumMultisampleMode(int a_nMode)
{
    // An out-of-range mode falls back to 0 and is not clamped to the nearest end: 4 stays 4, but 5
    // and -1 both become 0.
    lumhost_settings::g_nMultisampleMode = a_nMode >= 0 && a_nMode <= 4 ? a_nMode : 0;
}

void LumLogError(const char* a_pFormat, ...)
{
    // Opened and closed for each message, so a new path takes effect with the next call. If the
    // open fails, the message is dropped.
    std::FILE* l_pFile = std::fopen(lumhost_settings::g_sErrorLogPath.c_str(), "a");
    if (l_pFile == nullptr) {
        return;
    }
    va_list l_args;
    va_start(l_args, a_pFormat);
    std::vfprintf(l_pFile, a_pFormat, l_args);
    va_end(l_args);
    std::fputc('\n', l_pFile);
    std::fclose(l_pFile);
}

void SetLumErrorLogPath(const std::string& a_sPath)
{
    lumhost_settings::g_sErrorLogPath = a_sPath;
}

const std::string& GetLumErrorLogPath()
{
    return lumhost_settings::g_sErrorLogPath;
}

namespace lumhost_reports {
// Points at the caller's own flag, so the flag must outlive its use here; null reads as off.
const bool* g_pModelErrorReports = nullptr;
}  // namespace lumhost_reports

void SetLumModelErrorReportSwitch(const bool* a_pSwitch) { lumhost_reports::g_pModelErrorReports = a_pSwitch; }

bool AreLumModelErrorReportsOn()
{
    return lumhost_reports::g_pModelErrorReports != nullptr && *lumhost_reports::g_pModelErrorReports;
}
