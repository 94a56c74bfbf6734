// The resource system's one way of reporting a refused file or a failed read: a line in the debug
// log (through the root's CTavDebug line buffer), flushed so it is on disk when a test or a player
// looks. Callers then return their failure value.
#pragma once

// Formats a line ("%s" names the file or resource), appends "\n" and writes it to the debug log.
// Does nothing without a root or while the log is closed.
void TavResLog(const char* a_pFormat, ...) __attribute__((format(printf, 1, 2)));
