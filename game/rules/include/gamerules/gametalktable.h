// GameTalkTable: the game's talk table, from which every name and description of the rule
// records is fetched. The client's initialisation (and the dedicated server's start-up) opens it
// before it creates the rules object and sets this pointer; the opener owns the table and clears
// the pointer before it deletes it.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"

extern CTlkTable* GameTalkTable;

// The text of a talk-table reference as every rule record gives it: the gender selection is set to
// 0, then the reference is fetched with its tokens replaced. A reference the table does not hold
// gives the empty text, and so does every reference while no game talk table exists.
CTavString GameTalkTableText(int32_t a_nStrRef);
