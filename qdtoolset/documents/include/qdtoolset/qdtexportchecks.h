// The checks before a resource of the module is exported to a folder or imported from one: which
// other files go with it (the dependency walk), which of them are already at the destination, and
// the import/export window that lets the user confirm and choose what to replace.
//
// Lists are the caller's: the found list (resource names with their types), the missing records,
// the overwrite flags (1 or 0 for each found item, in the found list's order) and, for an import,
// the names ("name.ext") that the import folder lacks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "qdtoolset/qdtobjectdependencies.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QWidget;
class TdlgImportExport;

// The folder part of a path, '/' or '\' ending it; empty when the path has none.
CTavString FolderOfResourcePath(const CTavString& a_sPath);

// Walks the resource (each missing name recorded once, sorted), compiles its work-folder scripts
// and flags each found item whose file already lies in the target path's folder. False, lists
// untouched, when the path has no folder.
bool GetExportDependencies(const CResRef& a_cResRef, int32_t a_nType, const CTavString& a_sTargetPath,
                           TQDObjectDependencies::TCallback a_pMethod, void* a_pOwner, int32_t& r_nCount,
                           std::vector<int32_t>& r_flags, TQDMissingList& r_missing, TQDResourceNameList& r_found);
// Walks the file at the source path with its folder added to the resource manager as "IMPORT:".
// The found list holds the resource itself, what it needs from its folder and what it needs that
// the module holds; items the folder lacks go to the absent names with flag 0, the others get 1
// when the module or the game knows them already (a replace candidate). False for a path without
// folder or a file name that is no resource name; the alias and directory never outlive the call.
bool GetImportDependencies(int32_t a_nType, const CTavString& a_sSourcePath, TQDResourceNameList& r_found,
                           int32_t& r_nCount, std::vector<int32_t>& r_flags, std::vector<CTavString>& r_absent);
// Shows the import/export window over the lists. On OK (true) the found list has lost each replace
// candidate the user left unticked, the flags follow it; in export mode the comments and the
// faction-reset choice come back when asked for.
bool ConfirmImportExport(const std::vector<CTavString>& a_names, TQDResourceNameList& r_found,
                         std::vector<int32_t>& r_flags, bool* r_pResetFactions, bool a_bExport,
                         CTavString* r_pComments);
// The chooser of resources to export; true on OK with the chosen resources in the list.
bool ChooseExportResources(QWidget* a_pMainWindow, TQDResourceNameList& r_list);
// "name.ext" for each item.
std::vector<CTavString> ResourceNamesToTexts(const TQDResourceNameList& a_list);

// How the window is run: tests answer it (the window's result, true for OK); null restores the
// modal run.
using TImportExportRunner = std::function<bool(TdlgImportExport& r_window)>;
void SetImportExportRunner(TImportExportRunner a_runner);
