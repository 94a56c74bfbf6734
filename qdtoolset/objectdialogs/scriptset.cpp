/*
 * Reads and writes a dialog's scripts as entries of a property set, and asks the user which file
 * such a set comes from or goes to. Reading and writing walk the same kind of key list and pass
 * only the index to the caller's callbacks, so the caller alone decides which control belongs to
 * which key. Both file requests start in the script templates folder, and an empty path means that
 * nothing is to be loaded or saved.
 */
#include "qdtoolset/scriptset.h"

#include <QDir>

#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace scriptset_cpp {

constexpr int32_t kStrRefWarningCaption = 63838;

// The filter "(*.ini)|*.ini" as the prompter's name filters take it.
QStringList Filters()
{
    return {QStringLiteral("(*.ini)")};
}

}  // namespace scriptset_cpp

QString ScriptTemplatesFolder()
{
    std::string l_sRoot;
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        const CTavString l_sInstall = g_pTavBase->m_pAliases->GetAliasPath(CTavString("HD0"));
        if (!l_sInstall.IsEmpty()) {
            l_sRoot = qdv::path::ToNative(l_sInstall.CStr());
        }
    }
    // Reached with an empty root when there is no alias table yet or when it gives nothing for
    // HD0.
    if (l_sRoot.empty()) {
        l_sRoot = qdv::path::GetInstallFolder();
    }
    return QDir(QString::fromStdString(l_sRoot)).filePath(QStringLiteral("scripttemplates"));
}

void ReadScriptSet(const TPropertySet& a_set, const std::vector<ScriptSetKey>& a_keys,
                   const std::function<void(size_t, const CTavString&)>& a_found)
{
    for (size_t l_n = 0; l_n < a_keys.size(); ++l_n) {
        CTavString l_sValue;
        // When ReadEntry reports no entry, a_found is not called for that index, so whatever the
        // caller held for the key stays as it was.
        if (a_set.ReadEntry(l_sValue, CTavString(a_keys[l_n].pKey), a_keys[l_n].nFallbackStrRef)) {
            a_found(l_n, l_sValue);
        }
    }
}

void WriteScriptSet(TPropertySet& r_set, const std::vector<ScriptSetKey>& a_keys,
                    const std::function<CTavString(size_t)>& a_value, const std::function<bool(size_t)>& a_skip)
{
    for (size_t l_n = 0; l_n < a_keys.size(); ++l_n) {
        // An empty a_skip means that no key is skipped. It is tested first because calling an
        // empty std::function throws.
        if (a_skip && a_skip(l_n)) {
            continue;
        }
        r_set.WriteEntry(a_value(l_n), CTavString(a_keys[l_n].pKey), a_keys[l_n].nFallbackStrRef);
    }
}

QString AskScriptSetToLoad(QWidget* a_pOwner)
{
    qdv::forms::FileRequest l_request;
    l_request.sFolder = ScriptTemplatesFolder();
    l_request.filters = scriptset_cpp::Filters();
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().OpenFiles(a_pOwner, l_request);
    // A chosen path that does not exist is treated like a cancelled request.
    if (l_answer.paths.isEmpty() || !QFileInfo::exists(l_answer.paths.front())) {
        return QString();
    }
    return l_answer.paths.front();
}

QString AskScriptSetToSave(QWidget* a_pOwner)
{
    qdv::forms::FileRequest l_request;
    l_request.sFolder = ScriptTemplatesFolder();
    l_request.filters = scriptset_cpp::Filters();
    l_request.sDefaultSuffix = QString::fromLatin1(kScriptSetExtension);
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().SaveFile(a_pOwner, l_request);
    return l_answer.paths.isEmpty() ? QString() : l_answer.paths.front();
}

bool SaveScriptSetReporting(QWidget* a_pOwner, TPropertySet& r_set)
{
    if (r_set.Save()) {
        return true;
    }
    qdv::forms::CPrompter::Current().Warning(a_pOwner, TavToQString(FormatTlkString(8129, r_set.FileName)),
                                             TavToQString(GetTlkString(scriptset_cpp::kStrRefWarningCaption)));
    return false;
}
