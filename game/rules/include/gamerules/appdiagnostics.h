// The app manager's diagnostics switch, where the shared game data can read it. The app manager
// sets it at start-up from the client's settings (the server start-up sets it too); while it is
// set, tileset tile lookups and placeable walk-mesh lookups with a bad index write their messages
// to the debug log.
#pragma once

#include <cstdint>

extern int32_t g_bAppManagerDiagnostics;

// Formats a text exactly as given (no line end added) into the debug log's line and flushes the
// log. Does nothing without a base-library root.
void QDWriteDebugLog(const char* a_pFormat, ...) __attribute__((format(printf, 1, 2)));
