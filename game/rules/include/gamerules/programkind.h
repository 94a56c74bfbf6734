// ProgramKind: which game program is running, for the shared code that behaves differently in the
// dedicated server. Each program sets it once at start-up, before it creates the rules object; it
// starts as the game client's value.
#pragma once

#include <cstdint>

constexpr uint8_t PROGRAM_KIND_CLIENT = 0;
constexpr uint8_t PROGRAM_KIND_DEDICATED_SERVER = 2;

extern uint8_t ProgramKind;
