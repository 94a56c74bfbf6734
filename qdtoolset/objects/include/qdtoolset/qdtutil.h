// Helpers the editor's property dialogs, wizards, script editor, palettes and main window share:
// they keep resource names and tags valid while the user types, warn before a resource is saved
// under a name the game reserves or already provides, compile one script into the module's work
// folder, keep numeric edit fields inside their bounds, and give small file, folder, version and
// sorted-list services. Messages are talk-table texts.
//
// A resource name has at most 16 characters of A-Z, a-z, 0-9 and '_'; it is held lower-cased. A
// tag has at most 32 of them, case kept. Names beginning "qd_", "plc_" or "x" + digit + "_" are
// the game's own.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QComboBox;
class QFile;
class QObject;
class QWidget;
class TQDTemplate;

// ---- Resource names and tags ----

// The resource name made of the text's valid characters. With a_cReplacement 0 invalid characters
// are dropped and the walk stops after the 16th copied character; otherwise the first 16
// characters are kept in place with each invalid one replaced. Any invalid character other than a
// space marks the text bad. The default name stands in for an empty result, and for a bad text when
// the default is not empty.
CResRef MakeValidResRef(const CTavString& a_sText, char a_cReplacement, const CTavString& a_sDefault);
// Whether the text already is a valid resource name (case ignored).
bool IsValidResRef(const CTavString& a_sText);
// The tag made of the text's valid characters (32 at most, case kept), dropped or replaced as by
// MakeValidResRef; possibly empty.
CTavString MakeValidTag(const CTavString& a_sText, char a_cReplacement);
// The name, lower-cased, up to 16 characters.
CTavString ResRefToString(const CResRef& a_cResRef);
// Change handlers of name fields: rewrite the control's text into a valid resource name (a
// QLineEdit, an editable QComboBox) or tag (a QLineEdit), caret at the end; a control of another
// kind, or a text that already is valid, is left alone.
void ValidateResRefEdit(QObject* a_pSender);
void ValidateResRefCombo(QObject* a_pSender);
void ValidateTagEdit(QObject* a_pSender);
// The name without its reserved prefix ("qd_" and "x" + digit + "_" lose 3 characters, "plc_" 4).
CTavString StripReservedPrefix(const CTavString& a_sName);
// r_nNameIsFree becomes 0 for a reserved name; the "NameSpace Warning" then asks (Yes/No) unless
// switched off or skipped. False only when the user answered No.
bool ConfirmReservedResRefPrefix(const CResRef& a_cResRef, bool a_bSkipWarning, int32_t& r_nNameIsFree);
// The user (ut?) or standard-palette (bt?) type of a blueprint type pair; 0xFFFF for any other.
int32_t NormalizeBlueprintResType(int32_t a_nResType);
int32_t StandardBlueprintResType(int32_t a_nResType);

// ---- Saving resources ----

// Before a resource is saved under a name: r_nNameIsFree becomes 0 when a game resource or a hak
// pak already provides it; unless silent, the matching warning is shown (Yes/No with the ask flag,
// else OK). False only when the user answered No.
bool ConfirmResourceOverride(const CResRef& a_cResRef, uint16_t a_nResType, bool a_bAsk, bool a_bSilent,
                             int32_t& r_nNameIsFree);
// The warning that a blueprint could not be written to the work folder; the floating preview is
// hidden meanwhile unless a_bKeepPreview.
void ReportBlueprintSaveFailure(QWidget* a_pOwner, const CResRef& a_cResRef, uint16_t a_nResType, bool a_bKeepPreview);
// The warning, owned by the main window, that a named blueprint file cannot be found.
void ReportMissingBlueprint(const TQDTemplate* a_pBlueprint, const CResRef& a_cResRef, int32_t a_nResType);
// The warning dialog (Yes and No, or OK alone) whose "Never warn again" box clears the option
// switch at once. False only when the user chose No.
bool ShowWarningDialog(const CTavString& a_sText, const CTavString& a_sCaption, int32_t& r_nOptionSwitch,
                       bool a_bYesNo);

// ---- Scripts ----

// Compiles the script found by the resource manager into the work folder ("WORKTEMP"), as a normal
// script and, when it has no "main", again as a conditional one. Stops after the log folder's
// warning when "logs" cannot be made; the compiler reports its own errors. The process's working
// folder is never changed.
void CompileScriptToModule(const CResRef& a_cScript, QWidget* a_pOwner);
// True when the installation's "logs" folder exists or was made; otherwise a warning.
bool EnsureCompilerLogFolder(QWidget* a_pOwner);

// ---- Numeric edit fields ----

// The value of the field being edited before the user changed it; one record for the program,
// since one field is edited at a time. The enter helpers fill it, the exit helpers fall back on it.
struct RememberedEditValue {
    int32_t m_nInt = 0;
    float m_fFloat = 0.0f;
};
extern RememberedEditValue g_RememberedEditValue;

// Enter handlers of a plain QLineEdit (with or without an input mask): the integer at the start
// of the text (0 when none), or its float (0 when the text is no number).
void RememberEditValue(RememberedEditValue& r_value, QObject* a_pSender);
void RememberFloatEditValue(RememberedEditValue& r_value, QObject* a_pSender);
// Exit handlers of a plain QLineEdit without an input mask (other controls are left alone and the
// remembered value comes back): the value read, or the remembered one for a text that is no
// number or a zero written otherwise than "0", clamped, written back, caret at the end.
int32_t ClampNumericEdit(RememberedEditValue& a_value, QObject* a_pSender, int32_t a_nMinimum, int32_t a_nMaximum);
float ClampFloatEdit(RememberedEditValue& a_value, QObject* a_pSender, int a_nDecimals, float a_fMinimum,
                     float a_fMaximum);
// ClampNumericEdit to [0, 100] with g_RememberedEditValue, the caret left where it is.
void ClampPercentEdit(QObject* a_pSender);
int32_t ClampValue(int32_t a_nValue, int32_t a_nMinimum, int32_t a_nMaximum);
float ClampFloat(float a_fValue, float a_fMinimum, float a_fMaximum);
// Drops every character of a QLineEdit (or a descendant) that is neither a digit nor '-'.
void KeepDigitsEdit(QObject* a_pSender);
// Enter (13) in a QLineEdit runs its exit handler (editingFinished), as leaving it does.
void EnterKeyRunsExit(QObject* a_pSender, int a_nKey);
// The value divided by 10^decimals, fixed notation with that many decimals (1234, 2 -> "12.34").
CTavString FixedPointToText(int32_t a_nValue, int a_nDecimals);
// Truncated toward zero, plus one when the dropped part is at least 0.5 (2.5 -> 3, -2.7 -> -2).
int32_t RoundHalfUp(float a_fValue);
// The float at the start of the text ("%f" of scanf), whatever the process locale; the default
// when none can be read; an empty text reads 0.
float ParseFloatOr(const CTavString& a_sText, float a_fDefault);

// ---- Files, folders and resources ----

// Appends the full path of every entry of the folder (native path) that the mask ("*.nss",
// "*.*"; case ignored) admits; with a_nRecurse 1 subfolders are searched instead of listed, each
// once, and so is every subfolder the mask does not name. A symbolic link is listed as the entry
// it is and never followed, so a link cannot lead a search round a loop or outside the folder.
// a_nAttributes as the system's find rules take them (0x10: folders too); callers pass 63.
void FindFilesInFolder(const QString& a_sFolder, const QString& a_sMask, QStringList& r_files, int a_nRecurse,
                       int a_nAttributes);
// Deletes the folder (native path) with everything in it, links removed as themselves, never
// followed; goes on after a failure. True when everything was deleted.
bool DeleteFolderTree(const QString& a_sFolder);
// Opens an existing file for reading and writing, or creates a missing one; when the existing
// file cannot be written it opens for reading only and the answer is true (the caller may not
// write). r_pFile is null when nothing could be opened.
bool OpenFileStream(const QString& a_sPath, std::unique_ptr<QFile>& r_pFile);
// The folder the user picks, in its real case; empty when cancelled.
QString BrowseForFolder(QWidget* a_pOwner, const QString& a_sTitle);
// A value of a program file's version record ("FileVersion", "PrivateBuildVersion",
// "ProductVersion"); empty when the file has none.
CTavString GetFileVersionValue(const QString& a_sPath, const CTavString& a_sKey);
CTavString GetExeVersionValue(const CTavString& a_sKey);
// The number of resources of the type the resource manager knows.
int32_t CountResourcesOfType(uint16_t a_nResType);
// The names of the module's own resources of the type (the work folder's), sorted; empty without
// a module.
void ListModuleResourcesInto(uint16_t a_nResType, QStringList& r_names);
// The combo box's list becomes those names; its text stays.
void FillWithModuleResources(QComboBox* a_pCombo, uint16_t a_nResType);

// ---- Sorted name/number lists ----

// An entry of a list kept sorted by name (case ignored by the Western code page's letters, never
// the process locale), then number, without duplicates; the hak pak lists keep (name, type).
struct TNameTypeEntry {
    CTavString m_sName;
    uint32_t m_nNumber = 0;
};
using TNameTypeList = std::vector<TNameTypeEntry>;

int CompareNameTypeEntries(const TNameTypeEntry& a_left, const TNameTypeEntry& a_right);
// The entry's index, or -1; r_pInsertAt (optional) gets where it is or belongs.
int32_t FindNameTypeEntry(const TNameTypeList& a_list, const CTavString& a_sName, uint32_t a_nNumber,
                          int32_t* r_pInsertAt);
// The entry's index, inserted when it was missing.
int32_t InsertNameTypeEntry(TNameTypeList& r_list, const CTavString& a_sName, uint32_t a_nNumber);
void MergeNameTypeEntries(TNameTypeList& r_list, const TNameTypeList& a_source);
