// Tags that no object of the module uses yet, for new creatures, items and store items that come
// without a tag of their own.
#pragma once

#include <QStringList>

#include "tavbase/tavstring.h"

// Every tag in use in the module, duplicates kept: the placed objects of every area (the open area
// as the view holds it) and every blueprint of the work folder.
QStringList CollectModuleTags();
// The first text of the pattern (one integer conversion, counted from 0 upward) that no tag of
// the module is, compared without regard to case.
CTavString MakeUniqueTag(const char* a_pPattern);
CTavString MakeUniqueCreatureTag();
CTavString MakeUniqueItemTag();
