// The engine's error log: one line per failure, appended to "LM_ERROR.LOG" in the working folder.
// The engine keeps running after every logged failure; the line is for whoever looks afterwards.
#pragma once

#include <string>

// Appends one formatted line (a newline is added). A log that cannot be opened loses the line.
void LumLogError(const char* a_pFormat, ...) __attribute__((format(printf, 1, 2)));
// Where the lines go; tests point it into their own folder.
void SetLumErrorLogPath(const std::string& a_sPath);
const std::string& GetLumErrorLogPath();
