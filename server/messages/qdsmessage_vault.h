// What the character senders share about the server vault.
#pragma once

#include "tavbase/tavstring.h"

namespace qdsmessage_login {

// The player's folder below the vault, found without regard to letter case; the name as given
// when no folder matches.
CTavString FindPlayerFolder(const CTavString& a_sPlayerName);

}  // namespace qdsmessage_login
