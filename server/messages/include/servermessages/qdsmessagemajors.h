// The major numbers live beside the message base so that server and client share one table.
#pragma once

#include "net/qdmessagemajors.h"
