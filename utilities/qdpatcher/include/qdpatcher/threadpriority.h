// The priority of the updater's own threads.
#pragma once

namespace qdv::patcher {

// Puts the calling thread at the highest priority a normal program gives a thread of its own: two
// nice steps above the process's own value (that of its main thread), at most the system's
// highest. Without the right to raise it the thread keeps its value; nothing else changes. The
// update worker and the version queries run at this priority, so that a busy desktop slows the
// window rather than the transfer.
void RaiseThreadPriority();

}  // namespace qdv::patcher
