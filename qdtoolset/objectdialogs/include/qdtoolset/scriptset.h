// Script sets: small ini files ("scripttemplates" of the installation) holding one script name
// per event in section "ResRefs", so that a designer gives many objects the same scripts in one
// step. Each event has a primary key ("OnOpen") and a fallback key, the talk-table text of a
// string reference in the editor's language; reading tries the primary key first, writing updates
// the fallback key only where the file already has it. Each dialog reads and writes its own rows
// in its own order through ReadScriptSet and WriteScriptSet.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "tavbase/tavstring.h"

class QWidget;
class TPropertySet;

struct ScriptSetKey {
    const char* pKey;
    int32_t nFallbackStrRef;
};

// The folder the file dialogs start in, under the installation folder (never the process's
// current folder).
QString ScriptTemplatesFolder();
inline constexpr const char* kScriptSetFilter = "(*.ini)|*.ini";
inline constexpr const char* kScriptSetExtension = "ini";

// Reads the keys in the order given; a_found gets the index of each key found and its value.
void ReadScriptSet(const TPropertySet& a_set, const std::vector<ScriptSetKey>& a_keys,
                   const std::function<void(size_t, const CTavString&)>& a_found);
// Writes the keys in the order given, each with the value a_value answers for its index; a key
// whose a_skip answers true is left out.
void WriteScriptSet(TPropertySet& r_set, const std::vector<ScriptSetKey>& a_keys,
                    const std::function<CTavString(size_t)>& a_value, const std::function<bool(size_t)>& a_skip = {});

// The file dialogs of "Load Script Set" and "Save Script Set" (through the prompter); empty on
// cancel.
QString AskScriptSetToLoad(QWidget* a_pOwner);
QString AskScriptSetToSave(QWidget* a_pOwner);
// Saves the set; a set that could not be written is reported with its file name. True when saved.
bool SaveScriptSetReporting(QWidget* a_pOwner, TPropertySet& r_set);
