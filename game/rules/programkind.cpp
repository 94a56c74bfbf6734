/*
 * Defines the program kind as one global that starts as client.
 */
#include "gamerules/programkind.h"

uint8_t ProgramKind = PROGRAM_KIND_CLIENT;
