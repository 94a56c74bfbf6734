/*
 * Gathers helpers for the editor's forms: they clean resource names and tags, warn about reserved
 * or already used names, check typed numbers, walk and delete folders, compile scripts and keep
 * sorted name lists. The number checks work in pairs: a Remember function stores an edit's value,
 * and the matching Clamp function falls back to it when the new text holds no usable number. The
 * warning functions return whether to go on and report separately whether the name is free. Shared
 * parsing, matching and recursion sit in the namespace qdtutil_cpp, while options, resources and
 * aliases come from globals that can be null.
 */
#include "qdtoolset/qdtutil.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "platform/folders.h"
#include "platform/numtext.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

// ClampPercentEdit falls back on this value, so it has to be filled through RememberEditValue
// before that check runs.
RememberedEditValue g_RememberedEditValue;

namespace qdtutil_cpp {

constexpr int kResRefLength = CResRef::kLength;
constexpr int kTagLength = 32;
// Answer of the two blueprint type conversions for a type that is in no pair.
constexpr int32_t kNoType = 0xFFFF;

constexpr int32_t kStrRefSaveFailed = 8129;
constexpr int32_t kStrRefSaveFailedCaption = 8130;
constexpr int32_t kStrRefInHak = 9172;
constexpr int32_t kStrRefLogFolderCaption = 58000;
constexpr int32_t kStrRefMissingCaption = 63838;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefContinue = 67052;
constexpr int32_t kStrRefMissingBlueprint = 67232;
constexpr int32_t kStrRefLogFolder = 67306;
constexpr int32_t kStrRefReservedName = 67311;
constexpr int32_t kStrRefGameResource = 83294;

bool IsNameCharacter(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') || (a_c >= 'a' && a_c <= 'z') || (a_c >= '0' && a_c <= '9') || a_c == '_';
}

// The valid characters of the text, at most a_nLength of them, dropped (a_cReplacement 0) or
// replaced in place; r_bBad tells whether an invalid character other than a space was seen.
CTavString ValidCharacters(const CTavString& a_sText, char a_cReplacement, int a_nLength, bool& r_bBad)
{
    std::string l_sOutput;
    r_bBad = false;
    const char* l_pText = a_sText.CStr();
    const int l_nLength = a_sText.GetLength();
    if (a_cReplacement == 0) {
        // The limit counts kept characters here, so dropped ones use up no room: "my door!" gives
        // "mydoor" and sets r_bBad for the "!", not for the space.
        for (int i = 0; i < l_nLength && static_cast<int>(l_sOutput.size()) < a_nLength; ++i) {
            if (IsNameCharacter(l_pText[i])) {
                l_sOutput += l_pText[i];
            } else if (l_pText[i] != ' ') {
                r_bBad = true;
            }
        }
    } else {
        // Here the limit counts input characters, as each gives one output character: with '_' as
        // the replacement, "my door!" gives "my_door_".
        for (int i = 0; i < l_nLength && i < a_nLength; ++i) {
            const bool l_bValid = IsNameCharacter(l_pText[i]);
            l_sOutput += l_bValid ? l_pText[i] : a_cReplacement;
            r_bBad = r_bBad || (!l_bValid && l_pText[i] != ' ');
        }
    }
    return CTavString(l_sOutput.c_str(), static_cast<int>(l_sOutput.size()));
}

bool StartsWithNoCase(const CTavString& a_sText, const char* a_pPrefix)
{
    const size_t l_nPrefix = std::strlen(a_pPrefix);
    return static_cast<size_t>(a_sText.GetLength()) >= l_nPrefix &&
           strncasecmp(a_sText.CStr(), a_pPrefix, l_nPrefix) == 0;
}

// "x" or "X", a digit, "_".
bool HasExpansionPrefix(const CTavString& a_sText)
{
    const char* l_p = a_sText.CStr();
    return a_sText.GetLength() >= 3 && (l_p[0] == 'x' || l_p[0] == 'X') && l_p[1] >= '0' && l_p[1] <= '9' &&
           l_p[2] == '_';
}

// Two resource types for the same kind of blueprint. The conversions accept either number and
// answer with the one asked for.
struct TypePair {
    int32_t m_nStandard;
    int32_t m_nUser;
};
const TypePair kTypePairs[] = {{2024, 2025}, {2026, 2027}, {2031, 2032}, {2034, 2035},
                               {2039, 2040}, {2041, 2042}, {2043, 2044}, {2050, 2051}};

CTavString Extension(uint16_t a_nResType)
{
    return g_pTavBase != nullptr ? g_pTavBase->GetResourceExtension(a_nResType) : CTavString();
}

CTavString AliasPath(const char* a_pAlias)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return CTavString();
    }
    return g_pTavBase->m_pAliases->GetAliasPath(a_pAlias);
}

bool FileExists(const std::string& a_sPath)
{
    // stat succeeds for a folder too, so true only means that something has this path.
    struct stat l_info;
    return !a_sPath.empty() && ::stat(a_sPath.c_str(), &l_info) == 0;
}

// A QLineEdit of its own class, not a descendant: the class library's TEdit and TMaskEdit.
QLineEdit* PlainLineEdit(QObject* a_pSender)
{
    auto* l_pEdit = qobject_cast<QLineEdit*>(a_pSender);
    // qobject_cast also accepts descendants, so the exact meta object is compared to shut them
    // out.
    return l_pEdit != nullptr && l_pEdit->metaObject() == &QLineEdit::staticMetaObject ? l_pEdit : nullptr;
}

// TEdit: a plain QLineEdit without an input mask.
QLineEdit* TextEdit(QObject* a_pSender)
{
    QLineEdit* l_pEdit = PlainLineEdit(a_pSender);
    return l_pEdit != nullptr && l_pEdit->inputMask().isEmpty() ? l_pEdit : nullptr;
}

// The integer at the start of the text: digits after an optional sign; false when there are none.
bool LeadingInteger(const QString& a_sText, int32_t& r_nValue)
{
    // The bytes need a variable of their own because l_pEnd points into them. With "12abc" parsing
    // stops at the "a" and gives 12; with "abc" the end stays at the start, which is the false
    // case.
    const QByteArray l_text = a_sText.toLatin1();
    const char* l_pEnd = nullptr;
    r_nValue = qdv::num::ParseLong32(l_text.constData(), &l_pEnd);
    return l_pEnd != l_text.constData();
}

// The whole text as a float; false when it is none.
bool WholeFloat(const QString& a_sText, float& r_fValue)
{
    const QByteArray l_text = a_sText.trimmed().toLatin1();
    const char* l_pEnd = nullptr;
    const double l_dValue = qdv::num::ParseDouble(l_text.constData(), &l_pEnd);
    // The parser must have used up the whole trimmed text, so "1.5x" is refused, as are an empty
    // text, infinity and NaN.
    if (l_text.isEmpty() || l_pEnd != l_text.constData() + l_text.size() || !std::isfinite(l_dValue)) {
        return false;
    }
    r_fValue = static_cast<float>(l_dValue);
    return true;
}

// Fixed notation with the decimals, "." as the separator whatever the locale; seven significant
// digits are what a float holds, so more integer digits come out in exponent form.
QString FixedText(float a_fValue, int a_nDecimals)
{
    char l_aText[128];
    const int l_nDecimals = std::clamp(a_nDecimals, 0, 18);
    // With 2 decimals 1.5 gives "1.50", while 12345678 gives "1.234568e+07". The limit also keeps
    // the fixed form well inside the buffer: a sign, 7 digits, a point and 18 decimals at most.
    const bool l_bHuge = std::fabs(a_fValue) >= 1e7f;
    const std::to_chars_result l_result =
        l_bHuge ? std::to_chars(l_aText, l_aText + sizeof(l_aText), a_fValue, std::chars_format::scientific, 6)
                : std::to_chars(l_aText, l_aText + sizeof(l_aText), static_cast<double>(a_fValue),
                                std::chars_format::fixed, l_nDecimals);
    return l_result.ec == std::errc() ? QString::fromLatin1(l_aText, static_cast<qsizetype>(l_result.ptr - l_aText))
                                      : QString();
}

void SetTextCaretAtEnd(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setText(a_sText);
    a_pEdit->deselect();
    a_pEdit->setCursorPosition(static_cast<int>(a_sText.size()));
}

// Windows-1252 letters in lower case; everything else as it is.
unsigned char LowerWestern(unsigned char a_c)
{
    // 0xD7 is the multiplication sign in the middle of the capitals, so it is left alone; the
    // other capitals in this block lie 0x20 below their small letters.
    if ((a_c >= 'A' && a_c <= 'Z') || (a_c >= 0xC0 && a_c <= 0xDE && a_c != 0xD7)) {
        return static_cast<unsigned char>(a_c + 0x20);
    }
    // These capitals lie outside the regular block: three sit 0x10 below their small letters, and
    // 0x9F pairs with 0xFF.
    switch (a_c) {
        case 0x8A:
        case 0x8C:
        case 0x8E:
            return static_cast<unsigned char>(a_c + 0x10);
        case 0x9F:
            return 0xFF;
        default:
            return a_c;
    }
}

// "*" any run, "?" one character, case ignored.
bool MaskMatches(const std::string& a_sMask, const std::string& a_sName)
{
    // "*.*" admits every name, a name without a dot too, as the system's find rules do.
    if (a_sMask == "*.*" || a_sMask == "*") {
        return true;
    }
    size_t l_nMask = 0;
    size_t l_nName = 0;
    // l_nStar is the last star met and l_nResume the place in the name where its run ends. On a
    // mismatch the star takes one more character and matching restarts behind it. For "*.uti"
    // against "a.b.uti" the first "." matches but "b" is not "u", so the star grows until it
    // covers "a.b" and the rest fits.
    size_t l_nStar = std::string::npos;
    size_t l_nResume = 0;
    while (l_nName < a_sName.size()) {
        if (l_nMask < a_sMask.size() &&
            (a_sMask[l_nMask] == '?' || LowerWestern(static_cast<unsigned char>(a_sMask[l_nMask])) ==
                                            LowerWestern(static_cast<unsigned char>(a_sName[l_nName])))) {
            ++l_nMask;
            ++l_nName;
        } else if (l_nMask < a_sMask.size() && a_sMask[l_nMask] == '*') {
            l_nStar = l_nMask++;
            l_nResume = l_nName;
        } else if (l_nStar != std::string::npos) {
            l_nMask = l_nStar + 1;
            l_nName = ++l_nResume;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the mask may only be stars, which also match an empty
    // run: "a*" accepts "a".
    while (l_nMask < a_sMask.size() && a_sMask[l_nMask] == '*') {
        ++l_nMask;
    }
    return l_nMask == a_sMask.size();
}

std::string Below(const std::string& a_sRelative, const std::string& a_sName)
{
    return a_sRelative.empty() ? a_sName : a_sRelative + "/" + a_sName;
}

constexpr int kFolderAttribute = 0x10;

// Appends the matches in one folder and, with a_nRecurse 1, in the folders below it. The root
// stays the same through the recursion and only the relative part grows. A folder that cannot be
// listed adds nothing, and the caller is not told.
void FindBelow(const std::string& a_sRoot, const std::string& a_sRelative, const std::string& a_sMask,
               QStringList& r_files, int a_nRecurse, int a_nAttributes)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (!qdv::folders::ListBelow(a_sRoot, a_sRelative, l_entries)) {
        return;
    }
    // Sorting makes the result independent of the order in which the system lists the folder.
    std::sort(l_entries.begin(), l_entries.end(),
              [](const auto& a_left, const auto& a_right) { return a_left.m_sName < a_right.m_sName; });
    const std::string l_sFolder = a_sRoot + "/" + (a_sRelative.empty() ? std::string() : a_sRelative + "/");
    std::vector<bool> l_searched(l_entries.size(), false);
    for (size_t i = 0; i < l_entries.size(); ++i) {
        const qdv::folders::FolderEntry& l_entry = l_entries[i];
        if (!MaskMatches(a_sMask, l_entry.m_sName)) {
            continue;
        }
        const bool l_bFolder = l_entry.m_kind == qdv::folders::EntryKind::kFolder;
        // When recursing, a matching folder is searched and not listed itself, even if folders
        // were asked for. Without recursion it is listed only when the folder attribute is set.
        if (l_bFolder && a_nRecurse == 1) {
            l_searched[i] = true;
            FindBelow(a_sRoot, Below(a_sRelative, l_entry.m_sName), a_sMask, r_files, a_nRecurse, a_nAttributes);
        } else if (!l_bFolder || (a_nAttributes & kFolderAttribute) != 0) {
            r_files.append(QString::fromStdString(l_sFolder + l_entry.m_sName));
        }
    }
    // The second pass enters the folders whose own names did not match; "*.uti" needs it to get
    // below a folder "doors". With "*.*" every folder already matched in the first pass, so
    // nothing is left to do. What the second pass finds comes after the matches of the first.
    if (a_nRecurse != 1 || a_sMask == "*.*") {
        return;
    }
    for (size_t i = 0; i < l_entries.size(); ++i) {
        if (!l_searched[i] && l_entries[i].m_kind == qdv::folders::EntryKind::kFolder) {
            FindBelow(a_sRoot, Below(a_sRelative, l_entries[i].m_sName), a_sMask, r_files, a_nRecurse, a_nAttributes);
        }
    }
}

// Works depth first, as a folder can be removed only once it is empty. A failure makes the result
// false but does not stop the rest, so part of the tree may be gone after false.
bool DeleteBelow(const std::string& a_sRoot, const std::string& a_sRelative)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    bool l_bAll = qdv::folders::ListBelow(a_sRoot, a_sRelative, l_entries);
    for (const qdv::folders::FolderEntry& l_entry : l_entries) {
        const std::string l_sPath = Below(a_sRelative, l_entry.m_sName);
        if (l_entry.m_kind == qdv::folders::EntryKind::kFolder) {
            // The call stands to the left of && so that it runs even when l_bAll is already false.
            l_bAll = DeleteBelow(a_sRoot, l_sPath) && l_bAll;
        } else {
            l_bAll = qdv::folders::DeleteFileBelow(a_sRoot, l_sPath) && l_bAll;
        }
    }
    return qdv::folders::RemoveFolderBelow(a_sRoot, a_sRelative) && l_bAll;
}

std::string WithoutTrailingSlash(const QString& a_sFolder)
{
    std::string l_sFolder = a_sFolder.toStdString();
    // The size test keeps a lone "/" from becoming an empty string; "/tmp//" becomes "/tmp".
    while (l_sFolder.size() > 1 && l_sFolder.back() == '/') {
        l_sFolder.pop_back();
    }
    return l_sFolder;
}

// The version record keeps the build under "PrivateBuild".
std::string VersionKey(const CTavString& a_sKey)
{
    const std::string l_sKey = a_sKey.CStr();
    return l_sKey == "PrivateBuildVersion" ? std::string("PrivateBuild") : l_sKey;
}

}  // namespace qdtutil_cpp

// The default is used when no character is left, or when an invalid one was seen and the default
// is not empty. A space does not count as invalid: with a_cReplacement 0, "my door" gives
// "mydoor", while "my#door" gives the default, or "mydoor" if there is none.
CResRef MakeValidResRef(const CTavString& a_sText, char a_cReplacement, const CTavString& a_sDefault)
{
    bool l_bBad = false;
    const CTavString l_sOutput = qdtutil_cpp::ValidCharacters(a_sText, a_cReplacement, qdtutil_cpp::kResRefLength, l_bBad);
    if (l_sOutput.IsEmpty() || (l_bBad && !a_sDefault.IsEmpty())) {
        return CResRef(a_sDefault);
    }
    return CResRef(l_sOutput);
}

// A name is valid when cleaning changes nothing but letter case. The length test is needed because
// the comparison covers only the cleaned length; without it "door!" would pass as "door".
bool IsValidResRef(const CTavString& a_sText)
{
    const CTavString l_sMade = MakeValidResRef(a_sText, 0, CTavString()).GetResRefStr();
    return l_sMade.GetLength() == a_sText.GetLength() &&
           strncasecmp(l_sMade.CStr(), a_sText.CStr(), static_cast<size_t>(l_sMade.GetLength())) == 0;
}

CTavString MakeValidTag(const CTavString& a_sText, char a_cReplacement)
{
    bool l_bBad = false;
    return qdtutil_cpp::ValidCharacters(a_sText, a_cReplacement, qdtutil_cpp::kTagLength, l_bBad);
}

// Lower case is the form in which the edits and the module lists here show resource names.
CTavString ResRefToString(const CResRef& a_cResRef)
{
    return a_cResRef.GetResRefStr().LowerCase();
}

void ValidateResRefEdit(QObject* a_pSender)
{
    auto* l_pEdit = qobject_cast<QLineEdit*>(a_pSender);
    if (l_pEdit == nullptr) {
        return;
    }
    const QString l_sValid =
        TavToQString(ResRefToString(MakeValidResRef(QStringToTav(l_pEdit->text()), 0, CTavString())));
    // Writing only when the text differs leaves the caret alone during normal typing. It also lets
    // a handler that runs on text changes come to rest after one correction.
    if (l_sValid != l_pEdit->text()) {
        qdtutil_cpp::SetTextCaretAtEnd(l_pEdit, l_sValid);
    }
}

void ValidateResRefCombo(QObject* a_pSender)
{
    auto* l_pCombo = qobject_cast<QComboBox*>(a_pSender);
    // A combo box that is not editable has no line edit, so there is no typed text to correct.
    if (l_pCombo == nullptr || l_pCombo->lineEdit() == nullptr) {
        return;
    }
    const QString l_sValid =
        TavToQString(ResRefToString(MakeValidResRef(QStringToTav(l_pCombo->currentText()), 0, CTavString())));
    if (l_sValid != l_pCombo->currentText()) {
        l_pCombo->setEditText(l_sValid);
        l_pCombo->lineEdit()->deselect();
        l_pCombo->lineEdit()->setCursorPosition(static_cast<int>(l_sValid.size()));
    }
}

void ValidateTagEdit(QObject* a_pSender)
{
    auto* l_pEdit = qobject_cast<QLineEdit*>(a_pSender);
    if (l_pEdit == nullptr) {
        return;
    }
    // Unlike a resource name, a tag keeps its letter case, and its limit is kTagLength.
    const QString l_sValid = TavToQString(MakeValidTag(QStringToTav(l_pEdit->text()), 0));
    if (l_sValid != l_pEdit->text()) {
        qdtutil_cpp::SetTextCaretAtEnd(l_pEdit, l_sValid);
    }
}

CTavString StripReservedPrefix(const CTavString& a_sName)
{
    using namespace qdtutil_cpp;
    // At most one prefix is taken off: "x2_door" gives "door", but "qd_plc_a" gives "plc_a".
    if (StartsWithNoCase(a_sName, "qd_") || HasExpansionPrefix(a_sName)) {
        return a_sName.SubString(3);
    }
    if (StartsWithNoCase(a_sName, "plc_")) {
        return a_sName.SubString(4);
    }
    return a_sName;
}

// The result tells whether the caller may go on, and r_nNameIsFree whether the name avoids the
// reserved prefixes. The two can differ: with the warning switched off or skipped, a reserved name
// gives true with r_nNameIsFree 0.
bool ConfirmReservedResRefPrefix(const CResRef& a_cResRef, bool a_bSkipWarning, int32_t& r_nNameIsFree)
{
    using namespace qdtutil_cpp;
    r_nNameIsFree = 1;
    const CTavString l_sName = a_cResRef.GetResRefStr();
    // The expansion prefix needs a fourth character here, so a bare "x1_" counts as free, while
    // "qd_" and "plc_" are reserved on their own.
    if (StartsWithNoCase(l_sName, "qd_") || StartsWithNoCase(l_sName, "plc_") ||
        (l_sName.GetLength() >= 4 && HasExpansionPrefix(l_sName))) {
        r_nNameIsFree = 0;
    }
    if (r_nNameIsFree == 1 || g_pQDTOptions == nullptr || g_pQDTOptions->NameSpaceWarning == 0 || a_bSkipWarning) {
        return true;
    }
    // The option is passed by reference, so the user's answer in the dialog can switch this
    // warning off for later calls.
    return ShowWarningDialog(GetTlkString(kStrRefReservedName), GetTlkString(kStrRefWarningCaption),
                             g_pQDTOptions->NameSpaceWarning, true);
}

// Either number of a pair gives the user type, so 2024 and 2025 both give 2025. A type in no pair
// gives kNoType, which callers have to expect.
int32_t NormalizeBlueprintResType(int32_t a_nResType)
{
    for (const qdtutil_cpp::TypePair& l_pair : qdtutil_cpp::kTypePairs) {
        if (a_nResType == l_pair.m_nStandard || a_nResType == l_pair.m_nUser) {
            return l_pair.m_nUser;
        }
    }
    return qdtutil_cpp::kNoType;
}

// The opposite choice from the same pairs: 2024 and 2025 both give 2024.
int32_t StandardBlueprintResType(int32_t a_nResType)
{
    for (const qdtutil_cpp::TypePair& l_pair : qdtutil_cpp::kTypePairs) {
        if (a_nResType == l_pair.m_nStandard || a_nResType == l_pair.m_nUser) {
            return l_pair.m_nStandard;
        }
    }
    return qdtutil_cpp::kNoType;
}

// Finds out where a resource of this name and type already exists. r_nNameIsFree becomes 0 for one
// in a hak or in the game; one that is only in the working folder leaves it at 1 and brings up no
// warning. It is set before the silent exit, so silent callers get it too.
bool ConfirmResourceOverride(const CResRef& a_cResRef, uint16_t a_nResType, bool a_bAsk, bool a_bSilent,
                             int32_t& r_nNameIsFree)
{
    using namespace qdtutil_cpp;
    r_nNameIsFree = 1;
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(a_cResRef, a_nResType, nullptr) == 0) {
        return true;
    }
    const CTavString l_sName = a_cResRef.GetResRefStr();
    const CTavString l_sExtension = Extension(a_nResType);
    const bool l_bLocal = FileExists(GetWorkFolderFile(l_sName + "." + l_sExtension));
    const bool l_bInHak = GetHakPakList().Contains(a_cResRef, a_nResType);
    // The game is what remains when the resource exists but neither the working folder nor the hak
    // list has it. A name found in both the folder and a hak still gets the hak warning.
    const bool l_bGame = !l_bLocal && !l_bInHak;
    if (l_bInHak || l_bGame) {
        r_nNameIsFree = 0;
    }
    if (a_bSilent || g_pQDTOptions == nullptr) {
        return true;
    }
    // Without a_bAsk the message is only a notice, so the question is left off and the dialog is
    // not asked for a yes or no.
    const CTavString l_sContinue = a_bAsk ? CTavString("\n\n") + GetTlkString(kStrRefContinue) : CTavString();
    if (l_bGame && g_pQDTOptions->StandardResourceWarning != 0) {
        const CTavString l_sText = FormatTlkString(kStrRefGameResource, l_sName + "." + l_sExtension) + l_sContinue;
        return ShowWarningDialog(l_sText, GetTlkString(kStrRefWarningCaption),
                                 g_pQDTOptions->StandardResourceWarning, a_bAsk);
    }
    if (l_bInHak && g_pQDTOptions->ResourceInHak != 0) {
        const CTavString l_sText = FormatTlkString(kStrRefInHak, l_sName, l_sExtension) + l_sContinue;
        return ShowWarningDialog(l_sText, GetTlkString(kStrRefWarningCaption), g_pQDTOptions->ResourceInHak, a_bAsk);
    }
    return true;
}

void ReportBlueprintSaveFailure(QWidget* a_pOwner, const CResRef& a_cResRef, uint16_t a_nResType, bool a_bKeepPreview)
{
    using namespace qdtutil_cpp;
    // The parts are joined without a separator, so the folder path has to bring its own.
    const CTavString l_sPath = GetWorkFolderPath() + a_cResRef.GetResRefStr() + "." + Extension(a_nResType);
    const QString l_sText = TavToQString(FormatTlkString(kStrRefSaveFailed, l_sPath));
    const QString l_sCaption = TavToQString(GetTlkString(kStrRefSaveFailedCaption));
    if (a_bKeepPreview) {
        MessageBoxHidingForm(a_pOwner, l_sText, l_sCaption, nullptr, qdv::forms::Icon::kWarning,
                             qdv::forms::Buttons::kOk);
    } else {
        MessageBoxHidingPreview(a_pOwner, l_sText, l_sCaption, qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
    }
}

void ReportMissingBlueprint(const TQDTemplate* /*a_pBlueprint*/, const CResRef& a_cResRef, int32_t a_nResType)
{
    using namespace qdtutil_cpp;
    // Of the paired types only the user numbers are listed. A standard type such as 2024 finds no
    // entry and leaves the file name in the message empty, so callers should pass the user type.
    static const struct {
        int32_t m_nType;
        const char* m_pExtension;
    } kExtensions[] = {{2025, "uti"}, {2027, "utc"}, {2032, "utt"}, {2035, "uts"}, {2040, "ute"},
                       {2042, "utd"}, {2044, "utp"}, {2051, "utm"}, {2055, "utg"}, {2058, "utw"}};
    CTavString l_sFile;
    for (const auto& l_extension : kExtensions) {
        if (l_extension.m_nType == a_nResType) {
            l_sFile = a_cResRef.GetResRefStr() + "." + l_extension.m_pExtension;
        }
    }
    MessageBoxHidingPreview(frmFrame, TavToQString(FormatTlkString(kStrRefMissingBlueprint, l_sFile)),
                            TavToQString(GetTlkString(kStrRefMissingCaption)), qdv::forms::Icon::kWarning,
                            qdv::forms::Buttons::kOk);
}

// Translates between the dialog's flag and an option stored as 0 or 1. The option is written on
// each call, whichever way the question was answered.
bool ShowWarningDialog(const CTavString& a_sText, const CTavString& a_sCaption, int32_t& r_nOptionSwitch,
                       bool a_bYesNo)
{
    bool l_bWarnAgain = true;
    const bool l_bGoOn = ShowWarningDialogHidingPreview(a_sText, a_sCaption, l_bWarnAgain, a_bYesNo);
    r_nOptionSwitch = l_bWarnAgain ? 1 : 0;
    return l_bGoOn;
}

void CompileScriptToModule(const CResRef& a_cScript, QWidget* a_pOwner)
{
    // Without the log folder nothing is compiled; the user has been told by then.
    if (!EnsureCompilerLogFolder(a_pOwner)) {
        return;
    }
    // The compiler finds "qdscript" and the script through the resource manager and writes through
    // the alias, so the working folder stays what it is.
    CScriptCompiler l_compiler;
    l_compiler.SetIdentifierSpecification(CTavString("qdscript"));
    l_compiler.SetOutputAlias(CTavString(kWorkFolderAlias));
    l_compiler.SetGenerateDebuggerOutput(g_pQDTOptions != nullptr && g_pQDTOptions->GenerateDebugInfo != 0 ? 1 : 0);
    const CTavString l_sName = a_cScript.GetResRefStr();
    // The first run expects a main function. If the script has none, the second run compiles it as
    // a conditional script; other errors do not lead to a second try.
    if (l_compiler.CompileFile(l_sName) == SCRIPT_ERROR_NO_MAIN) {
        l_compiler.SetCompileConditionalFile(1);
        l_compiler.CompileFile(l_sName);
    }
    l_compiler.CleanUpAfterCompiles();
}

bool EnsureCompilerLogFolder(QWidget* a_pOwner)
{
    using namespace qdtutil_cpp;
    const std::string l_sFolder = qdv::path::ToNative(std::string((AliasPath("HD0") + "logs").CStr()));
    struct stat l_info;
    // stat alone would also accept a plain file named "logs", hence the folder test. The message
    // below appears only if creating the folder fails too.
    if ((::stat(l_sFolder.c_str(), &l_info) == 0 && S_ISDIR(l_info.st_mode)) || qdv::folders::CreateFolder(l_sFolder)) {
        return true;
    }
    MessageBoxHidingPreview(a_pOwner, TavToQString(GetTlkString(kStrRefLogFolder)),
                            TavToQString(GetTlkString(kStrRefLogFolderCaption)), qdv::forms::Icon::kWarning,
                            qdv::forms::Buttons::kOk);
    return false;
}

// Has to run before the user changes the text, so that ClampNumericEdit has something to fall back
// on. Text without a leading integer stores 0, while a sender that is not a plain line edit leaves
// the stored value untouched.
void RememberEditValue(RememberedEditValue& r_value, QObject* a_pSender)
{
    QLineEdit* l_pEdit = qdtutil_cpp::PlainLineEdit(a_pSender);
    if (l_pEdit == nullptr) {
        return;
    }
    int32_t l_nValue = 0;
    r_value.m_nInt = qdtutil_cpp::LeadingInteger(l_pEdit->text(), l_nValue) ? l_nValue : 0;
}

// The float half of the pair, read by ClampFloatEdit. The whole text must be a number here, so
// "1.5x" stores 0, whereas the integer version takes 12 from "12abc".
void RememberFloatEditValue(RememberedEditValue& r_value, QObject* a_pSender)
{
    QLineEdit* l_pEdit = qdtutil_cpp::PlainLineEdit(a_pSender);
    if (l_pEdit == nullptr) {
        return;
    }
    float l_fValue = 0.0f;
    r_value.m_fFloat = qdtutil_cpp::WholeFloat(l_pEdit->text(), l_fValue) ? l_fValue : 0.0f;
}

namespace qdtutil_cpp {

// Reads the edit, falls back to a_value if needed, clamps, and writes the result back. With 5
// remembered and a range of 0 to 100, "250" gives 100, an empty text gives 5 and "0" gives 0.
// a_value is only read, so a newly accepted number has to be remembered separately.
int32_t ClampNumeric(RememberedEditValue& a_value, QObject* a_pSender, int32_t a_nMinimum, int32_t a_nMaximum,
                     bool a_bMoveCaret)
{
    QLineEdit* l_pEdit = TextEdit(a_pSender);
    if (l_pEdit == nullptr) {
        return a_value.m_nInt;
    }
    int32_t l_nValue = 0;
    if (!LeadingInteger(l_pEdit->text(), l_nValue)) {
        l_nValue = 0;
    }
    // A zero counts only when written "0": "", "abc" and "00" fall back to the value before.
    if (l_nValue == 0 && l_pEdit->text() != QStringLiteral("0")) {
        l_nValue = a_value.m_nInt;
    }
    // Clamping comes after the fallback because the remembered value may lie outside this range as
    // well.
    l_nValue = ClampValue(l_nValue, a_nMinimum, a_nMaximum);
    const QString l_sText = QString::number(l_nValue);
    if (a_bMoveCaret) {
        SetTextCaretAtEnd(l_pEdit, l_sText);
    } else {
        // setText moves the caret to the end, so its place is read first and limited to the new
        // length: caret 4 in "0250" becomes 3 when the text turns into "100".
        const int l_nCaret = l_pEdit->cursorPosition();
        l_pEdit->setText(l_sText);
        l_pEdit->setCursorPosition(std::min(l_nCaret, static_cast<int>(l_sText.size())));
    }
    return l_nValue;
}

}  // namespace qdtutil_cpp

int32_t ClampNumericEdit(RememberedEditValue& a_value, QObject* a_pSender, int32_t a_nMinimum, int32_t a_nMaximum)
{
    return qdtutil_cpp::ClampNumeric(a_value, a_pSender, a_nMinimum, a_nMaximum, true);
}

// The edit shows the value with a_nDecimals, but the result is not rounded to them: "1.234" with 2
// decimals shows "1.23" and returns 1.234. A sender that is not a plain edit without a mask gives
// the remembered value, unclamped.
float ClampFloatEdit(RememberedEditValue& a_value, QObject* a_pSender, int a_nDecimals, float a_fMinimum,
                     float a_fMaximum)
{
    QLineEdit* l_pEdit = qdtutil_cpp::TextEdit(a_pSender);
    if (l_pEdit == nullptr) {
        return a_value.m_fFloat;
    }
    float l_fValue = 0.0f;
    if (!qdtutil_cpp::WholeFloat(l_pEdit->text(), l_fValue)) {
        l_fValue = 0.0f;
    }
    // Only a text of exactly "0" stands for zero; "0.00", "abc" and an empty text all give the
    // remembered value.
    if (l_fValue == 0.0f && l_pEdit->text() != QStringLiteral("0")) {
        l_fValue = a_value.m_fFloat;
    }
    l_fValue = ClampFloat(l_fValue, a_fMinimum, a_fMaximum);
    qdtutil_cpp::SetTextCaretAtEnd(l_pEdit, qdtutil_cpp::FixedText(l_fValue, a_nDecimals));
    return l_fValue;
}

void ClampPercentEdit(QObject* a_pSender)
{
    // The clamped number stays in the edit and is not returned. The last argument keeps the caret
    // in place, where ClampNumericEdit moves it to the end.
    qdtutil_cpp::ClampNumeric(g_RememberedEditValue, a_pSender, 0, 100, false);
}

int32_t ClampValue(int32_t a_nValue, int32_t a_nMinimum, int32_t a_nMaximum)
{
    return a_nValue < a_nMinimum ? a_nMinimum : (a_nValue > a_nMaximum ? a_nMaximum : a_nValue);
}

float ClampFloat(float a_fValue, float a_fMinimum, float a_fMaximum)
{
    // NaN fails both comparisons and would come through unchanged; for typed text WholeFloat has
    // already refused it.
    return a_fValue < a_fMinimum ? a_fMinimum : (a_fValue > a_fMaximum ? a_fMaximum : a_fValue);
}

void KeepDigitsEdit(QObject* a_pSender)
{
    auto* l_pEdit = qobject_cast<QLineEdit*>(a_pSender);
    if (l_pEdit == nullptr) {
        return;
    }
    QString l_sKept;
    for (const QChar l_c : l_pEdit->text()) {
        // A minus sign is kept wherever it stands, so the result need not be a number: "a1-2"
        // gives "1-2".
        if ((l_c >= QLatin1Char('0') && l_c <= QLatin1Char('9')) || l_c == QLatin1Char('-')) {
            l_sKept += l_c;
        }
    }
    if (l_sKept != l_pEdit->text()) {
        qdtutil_cpp::SetTextCaretAtEnd(l_pEdit, l_sKept);
    }
}

void EnterKeyRunsExit(QObject* a_pSender, int a_nKey)
{
    constexpr int kEnter = 13;
    QLineEdit* l_pEdit = qdtutil_cpp::PlainLineEdit(a_pSender);
    if ((a_nKey == kEnter || a_nKey == Qt::Key_Return || a_nKey == Qt::Key_Enter) && l_pEdit != nullptr) {
        // Emitting the signal runs the handlers that otherwise run when the edit loses focus, so
        // the value is processed while the user stays in the edit.
        Q_EMIT l_pEdit->editingFinished();
    }
}

CTavString FixedPointToText(int32_t a_nValue, int a_nDecimals)
{
    // The integer holds the value times ten to the power of a_nDecimals: 150 with 2 decimals is
    // 1.5 and comes out as "1.50". Going through float limits the result to about seven
    // significant digits.
    const float l_fValue = static_cast<float>(a_nValue) / std::pow(10.0f, static_cast<float>(a_nDecimals));
    return QStringToTav(qdtutil_cpp::FixedText(l_fValue, a_nDecimals));
}

int32_t RoundHalfUp(float a_fValue)
{
    // trunc cuts toward zero, and only a remainder of at least 0.5 adds one: 2.5 gives 3 and 2.4
    // gives 2. For a negative value the remainder is zero or below, so -2.7 gives -2.
    const float l_fTruncated = std::trunc(a_fValue);
    int32_t l_nValue = static_cast<int32_t>(l_fTruncated);
    if (a_fValue - l_fTruncated >= 0.5f) {
        ++l_nValue;
    }
    return l_nValue;
}

float ParseFloatOr(const CTavString& a_sText, float a_fDefault)
{
    // An empty text gives 0 and not the default, which is kept for text that does not start with a
    // number. Whatever follows a number is ignored, so "1.5x" gives 1.5.
    if (a_sText.IsEmpty()) {
        return 0.0f;
    }
    const char* l_pEnd = nullptr;
    const double l_dValue = qdv::num::ParseDouble(a_sText.CStr(), &l_pEnd);
    return l_pEnd == a_sText.CStr() ? a_fDefault : static_cast<float>(l_dValue);
}

// Matches are appended to r_files, so a caller that wants only these has to clear the list first.
void FindFilesInFolder(const QString& a_sFolder, const QString& a_sMask, QStringList& r_files, int a_nRecurse,
                       int a_nAttributes)
{
    const std::string l_sRoot = qdtutil_cpp::WithoutTrailingSlash(a_sFolder);
    // An empty folder name must stop here, because the paths built from it would start at "/".
    if (l_sRoot.empty()) {
        return;
    }
    qdtutil_cpp::FindBelow(l_sRoot, std::string(), a_sMask.toStdString(), r_files, a_nRecurse, a_nAttributes);
}

bool DeleteFolderTree(const QString& a_sFolder)
{
    const std::string l_sRoot = qdtutil_cpp::WithoutTrailingSlash(a_sFolder);
    // An empty name gives false before anything is deleted. True means that the folder itself is
    // gone along with its contents.
    return !l_sRoot.empty() && qdtutil_cpp::DeleteBelow(l_sRoot, std::string());
}

// True is returned only for an existing file that opens for reading but not for writing. False
// covers the other cases, which r_pFile tells apart: it holds a file open for reading and writing,
// whether found or newly created, or it is null because no open worked.
bool OpenFileStream(const QString& a_sPath, std::unique_ptr<QFile>& r_pFile)
{
    r_pFile = std::make_unique<QFile>(a_sPath);
    if (!r_pFile->exists()) {
        // Opening for reading and writing creates the missing file, so a call with a new path
        // leaves an empty file on disk.
        if (!r_pFile->open(QIODevice::ReadWrite)) {
            r_pFile.reset();
        }
        return false;
    }
    if (r_pFile->open(QIODevice::ReadWrite)) {
        return false;
    }
    if (!r_pFile->open(QIODevice::ReadOnly)) {
        r_pFile.reset();
        return false;
    }
    return true;
}

QString BrowseForFolder(QWidget* a_pOwner, const QString& a_sTitle)
{
    return qdv::forms::CPrompter::Current().ChooseFolder(
        a_pOwner, a_sTitle, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

CTavString GetFileVersionValue(const QString& a_sPath, const CTavString& a_sKey)
{
    std::string l_sValue;
    // A record that cannot be read gives an empty string, which callers cannot tell from an empty
    // value.
    if (!qdv::os::ReadVersionRecord(a_sPath.toStdString(), qdtutil_cpp::VersionKey(a_sKey), l_sValue)) {
        return CTavString();
    }
    return CTavString(l_sValue.c_str());
}

CTavString GetExeVersionValue(const CTavString& a_sKey)
{
    return CTavString(qdv::os::GetOwnVersionRecord(qdtutil_cpp::VersionKey(a_sKey)).c_str());
}

int32_t CountResourcesOfType(uint16_t a_nResType)
{
    if (g_pTavResMan == nullptr) {
        return 0;
    }
    // The resource manager hands over a raw pointer, and the unique_ptr frees the list once it is
    // counted. A null list counts as 0.
    std::unique_ptr<CTavStringList> l_pNames(g_pTavResMan->GetResourceNamesOfType(a_nResType, 0));
    return l_pNames != nullptr ? l_pNames->GetCount() : 0;
}

void ListModuleResourcesInto(uint16_t a_nResType, QStringList& r_names)
{
    r_names.clear();
    const CTavString l_sFolder = GetWorkFolderPath();
    if (l_sFolder.IsEmpty()) {
        return;
    }
    std::vector<qdv::folders::FolderEntry> l_entries;
    qdv::folders::ListBelow(qdv::path::ToNative(l_sFolder.CStr()), std::string(), l_entries);
    for (const qdv::folders::FolderEntry& l_entry : l_entries) {
        const CTavString l_sFile(l_entry.m_sName.c_str());
        // The type comes from the file name and not from the contents. Folders are skipped and not
        // searched.
        if (l_entry.m_kind != qdv::folders::EntryKind::kFile || CTavResMan::TypeFromFileName(l_sFile) != a_nResType) {
            continue;
        }
        CResRef l_cName;
        CTavResMan::ResRefFromFileName(l_cName, l_sFile);
        if (l_cName.IsValid()) {
            r_names.append(TavToQString(ResRefToString(l_cName)));
        }
    }
    r_names.sort();
    // The names are in lower case by now, so "Door.uti" and "door.uti" side by side in a
    // case-sensitive folder give the same name twice; one is kept.
    r_names.removeDuplicates();
}

void FillWithModuleResources(QComboBox* a_pCombo, uint16_t a_nResType)
{
    if (a_pCombo == nullptr) {
        return;
    }
    QStringList l_names;
    ListModuleResourcesInto(a_nResType, l_names);
    // Read before clear() empties it, so that the user's choice survives the refill.
    const QString l_sText = a_pCombo->currentText();
    a_pCombo->clear();
    a_pCombo->addItems(l_names);
    if (a_pCombo->isEditable()) {
        a_pCombo->setEditText(l_sText);
    } else {
        // indexOf gives -1 for a name that is no longer in the list, which leaves the combo box
        // without a selection.
        a_pCombo->setCurrentIndex(static_cast<int>(l_names.indexOf(l_sText)));
    }
}

// Defines the order on which the sorted lists and their binary search rest: names with case
// folded, then the shorter name, then the number. "Door" with 5 comes before "door" with 7 and
// also before "doors" with 1. The bytes are read as unsigned so that letters above 0x7F sort after
// the ASCII ones.
int CompareNameTypeEntries(const TNameTypeEntry& a_left, const TNameTypeEntry& a_right)
{
    const auto* l_pLeft = reinterpret_cast<const unsigned char*>(a_left.m_sName.CStr());
    const auto* l_pRight = reinterpret_cast<const unsigned char*>(a_right.m_sName.CStr());
    const int l_nLeft = a_left.m_sName.GetLength();
    const int l_nRight = a_right.m_sName.GetLength();
    for (int i = 0; i < l_nLeft && i < l_nRight; ++i) {
        const int l_nDifference = qdtutil_cpp::LowerWestern(l_pLeft[i]) - qdtutil_cpp::LowerWestern(l_pRight[i]);
        if (l_nDifference != 0) {
            return l_nDifference;
        }
    }
    if (l_nLeft != l_nRight) {
        return l_nLeft < l_nRight ? -1 : 1;
    }
    return a_left.m_nNumber < a_right.m_nNumber ? -1 : (a_left.m_nNumber > a_right.m_nNumber ? 1 : 0);
}

// A binary search, so a_list must be sorted by CompareNameTypeEntries. r_pInsertAt may be null;
// otherwise it receives the index of the match or, when the result is -1, the place where a new
// entry would keep the order.
int32_t FindNameTypeEntry(const TNameTypeList& a_list, const CTavString& a_sName, uint32_t a_nNumber,
                          int32_t* r_pInsertAt)
{
    const TNameTypeEntry l_key{a_sName, a_nNumber};
    size_t l_nLow = 0;
    size_t l_nHigh = a_list.size();
    // The place sought stays between l_nLow and l_nHigh. With three entries and a key that belongs
    // after the second, the middle is 1, then 2, and both ends meet at 2.
    while (l_nLow < l_nHigh) {
        const size_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const int l_nOrder = CompareNameTypeEntries(a_list[l_nMiddle], l_key);
        if (l_nOrder == 0) {
            if (r_pInsertAt != nullptr) {
                *r_pInsertAt = static_cast<int32_t>(l_nMiddle);
            }
            return static_cast<int32_t>(l_nMiddle);
        }
        if (l_nOrder < 0) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    if (r_pInsertAt != nullptr) {
        *r_pInsertAt = static_cast<int32_t>(l_nLow);
    }
    return -1;
}

// Holds each pair of name and number once. A name that differs only in case and has the same
// number counts as present, so the spelling inserted first stays and its index is returned.
int32_t InsertNameTypeEntry(TNameTypeList& r_list, const CTavString& a_sName, uint32_t a_nNumber)
{
    int32_t l_nAt = 0;
    const int32_t l_nFound = FindNameTypeEntry(r_list, a_sName, a_nNumber, &l_nAt);
    if (l_nFound >= 0) {
        return l_nFound;
    }
    r_list.insert(r_list.begin() + l_nAt, TNameTypeEntry{a_sName, a_nNumber});
    return l_nAt;
}

void MergeNameTypeEntries(TNameTypeList& r_list, const TNameTypeList& a_source)
{
    // A list has nothing to add to itself, and inserting into the vector being walked would
    // invalidate the loop below.
    if (&r_list == &a_source) {
        return;
    }
    // Each entry is looked up on its own, so a_source may be in any order, but r_list must already
    // be sorted.
    for (const TNameTypeEntry& l_entry : a_source) {
        InsertNameTypeEntry(r_list, l_entry.m_sName, l_entry.m_nNumber);
    }
}
