#include "qdtoolset/qdtftoptions.h"

TQDTOptions* g_pQDTOptions = nullptr;

TQDTOptions::TQDTOptions() = default;
