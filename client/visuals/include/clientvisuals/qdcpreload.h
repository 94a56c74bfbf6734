// The names of models and textures that the client wants loaded ahead of their use: two sorted
// lists that hold each name once (compared without regard to case). Creatures queue what their
// next appearance update will load; the lists are the engine interface's to work off. Main thread
// only.
#pragma once

#include <vector>

#include "tavbase/resref.h"

// An empty name is not queued.
void QueueModelPreload(const CResRef& a_cModel);
void QueueTexturePreload(const CResRef& a_cTexture);
const std::vector<CResRef>& GetQueuedModelPreloads();
const std::vector<CResRef>& GetQueuedTexturePreloads();
void ClearPreloadQueues();
