// The editor's texts are single-byte text of the talk table's language (Windows-1252 for the
// western languages); Qt shows Unicode. Every window converts through these two.
#pragma once

#include <QString>

#include "tavbase/tavstring.h"

// The language whose code page the editor's texts use (the talk table's; 0 until it is known).
int32_t GetTextLanguage();
void SetTextLanguage(int32_t a_nLanguage);

QString TavToQString(const CTavString& a_sText);
// Characters the code page lacks are dropped.
CTavString QStringToTav(const QString& a_sText);
