// The lock on an open module archive (or saved game): the archive editor's whole-file write lock,
// so that the module editor and the archive editor see each other's open archives.
#pragma once

#include <memory>

#include "tavbase/tavstring.h"

namespace qdv::pakwright {
class TArchiveStream;
}

// Opens the file for reading and writing under the lock (a missing file is created empty). True
// ("in use") when another program holds the lock, the stream then open for reading only, or when
// the file cannot be opened for writing at all. The stream is the caller's; freeing it releases
// the file.
bool LockModuleFile(const CTavString& a_sPath, std::unique_ptr<qdv::pakwright::TArchiveStream>& r_pStream);
