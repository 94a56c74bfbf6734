// Module export and import: export packages are ERF archives (type 9997, "erf") carrying chosen
// resources of the module, everything they depend on and a GFF resource "ExportInfo" saying what
// was exported, what was missing, the game version and expansions the content needs and the
// author's comments.
//
// ExportInfo (type gff 2037, file "ExportInfo.gff", "GFF " "V3.2"), top-level fields in order:
//   Mod_MinGameVer  CExoString  raised to the editor's "1.69" when lower (read default "1.22")
//   Expansion_Pack  WORD        the mask or-ed with the installed expansions (read default 0)
//   Comments        CExoString
//   Top, Dependencies, Missing  List of struct 0 { ResRef CResRef (lower case), ResType INT }
//
// Packages from others are outside input: every name becomes a file only as a resource name,
// inside the folder it belongs to; an entry that cannot be written is named to the user. The
// working folders ("export<N>", "import" in the work folder) and the aliases "EXPORT",
// "EXPORTTEMP" and "IMPORT" never outlive the operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "qdtoolset/qdtobjectdependencies.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CResGFF;
class QWidget;

class TModuleImportExportInfoFile {
public:
    TModuleImportExportInfoFile();

    // The gff resource of that name through the resource manager; nothing changes when none is.
    void Read(const CTavString& a_sResName);
    // The same from a GFF already opened.
    void ReadGFF(CResGFF& r_gff);
    // Raises the version, ors in the installed expansions, writes the file; false when it could
    // not be written.
    bool Write(const std::string& a_sNativePath);
    void AddLists(const TQDResourceNameList& a_top, const TQDResourceNameList& a_dependencies, bool a_bAdd,
                  const TQDResourceNameList& a_missing);
    // Each given list is cleared, then filled.
    void GetLists(TQDResourceNameList* r_pTop, TQDResourceNameList* r_pDependencies,
                  TQDResourceNameList* r_pMissing) const;

    bool IsGameVersionSupported() const;
    void RaiseGameVersion();
    bool AreExpansionsInstalled() const;
    void AddInstalledExpansions();
    uint16_t GetExpansionMask() const { return ExpansionMask; }
    const CTavString& GetMinGameVersion() const { return MinGameVersion; }
    const CTavString& GetComments() const { return Comments; }
    void SetComments(const CTavString& a_sComments) { Comments = a_sComments; }
    // The entry with that name (case kept) and type; -1 when none.
    static int32_t IndexOf(const TQDResourceNameList& a_list, const CTavString& a_sName, int32_t a_nType);

    CTavString MinGameVersion;
    uint16_t ExpansionMask = 0;
    TQDResourceNameList Top;
    TQDResourceNameList Dependencies;
    TQDResourceNameList Missing;
    CTavString Comments;
};

// The base name chosen in the dialog (the open one when both are given), asked again until it is
// a resource name; empty when cancelled. The dialog keeps the chosen path as its file name. With a
// save dialog an existing package asks whether to add to it (r_pAdd).
CTavString ChooseArchiveFile(qdv::forms::FileRequest* a_pOpen, qdv::forms::FileRequest* a_pSave, bool* r_pAdd,
                             QWidget* a_pOwner);
// The folder "erf" of the installation, made when missing.
void EnsureExportFolder();
bool ExportResources(const CTavString& a_sName, const TQDResourceNameList& a_list, qdv::forms::FileRequest* a_pSave,
                     QWidget* a_pOwner);
bool ExportResource(const CResRef& a_cResRef, int32_t a_nType, qdv::forms::FileRequest* a_pSave, QWidget* a_pOwner);
bool ExportChosenResources(qdv::forms::FileRequest* a_pSave, QWidget* a_pOwner);
// The resource with its dependencies as loose files in the folder of the path.
bool ExportResourceToFolder(uint16_t a_nType, const CTavString& a_sDestination, const CTavString& a_sName);
// Copies each entry into the folder; r_pFailed (optional) gets "name.ext" of each not written.
bool CopyResourcesToFolder(const CTavString& a_sFolder, const TQDResourceNameList& a_list,
                           std::vector<CTavString>* r_pFailed = nullptr);
// The resource's bytes as folder + (file name, or the lower-cased name) + "." + extension,
// through the safe writer; false when it cannot be loaded, has no safe name or is not written.
bool CopyResourceToFile(const CResRef& a_cResRef, int32_t a_nType, const CTavString& a_sFolder,
                        const CTavString& a_sFileName = CTavString());
// Sets each creature, door, placeable and trigger blueprint of the folder whose faction has a
// parent to that parent; true when the flag was set.
bool ResetFactionsToParents(const CTavString& a_sFolder, bool a_bReset);
bool ImportResourceOfType(int32_t a_nType, qdv::forms::FileRequest* a_pOpen, QWidget* a_pOwner);
bool ImportResource(const CTavString& a_sName, const CTavString& a_sPath, int32_t a_nType);
// True when the user confirmed the dialog; what could not be written is named to the user.
bool ImportArchive(const CTavString& a_sPath);
bool ImportFilesFromFolder(const CTavString& a_sPath, const TQDResourceNameList& a_list);
