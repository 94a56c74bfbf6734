/*
 * Turns talk table entries into Qt text and builds the table by which a form's controls get their
 * captions. Entry bytes are converted to UTF-8 by the current charset language before they become
 * a QString. CaptionTable hands out callbacks that run later, while the form is walked.
 */
#include "qdvlauncher/captions.h"

#include <QObject>

#include <memory>
#include <set>

#include "platform/codepage.h"
#include "qdvlauncher/debug.h"
#include "qdvlauncher/tlktable.h"

namespace qdv::launcher {

namespace captions_cpp {

QString TextOfBytes(const std::string& a_sBytes)
{
    return QString::fromStdString(qdv::codepage::ToUtf8(a_sBytes, qdv::forms::GetCharsetLanguage()));
}

}  // namespace captions_cpp

qdv::forms::LocalizeRules CaptionRules(CaptionProgram a_program)
{
    qdv::forms::LocalizeRules l_rules;
    l_rules.bTagZeroIsOne = a_program == CaptionProgram::kConfiguration;
    l_rules.bSpacedGroupBoxes = a_program == CaptionProgram::kLauncher;
    return l_rules;
}

QString GetTlkString(CTlkTable* a_pTable, int32_t a_nStrRef)
{
    // No table or a negative reference gives a null string, not an error.
    if (a_pTable == nullptr || a_nStrRef < 0) {
        return QString();
    }
    return captions_cpp::TextOfBytes(a_pTable->GetString(a_nStrRef));
}

QString FormatTlkString(CTlkTable* a_pTable, int32_t a_nStrRef, const std::vector<qdv::forms::TlkArg>& a_args)
{
    // The text becomes UTF-8 first, so that it meets the arguments (UTF-8 file names) in one encoding.
    return QString::fromStdString(qdv::forms::FormatTalkText(GetTlkString(a_pTable, a_nStrRef).toStdString(), a_args));
}

qdv::forms::LocalizeTable CaptionTable(const qdv::forms::LocalizeRow* a_pRows, int a_nRows, CaptionProgram a_program,
                                       CTlkTable* a_pTable, CDebug* a_pDebug)
{
    qdv::forms::LocalizeTable l_table;
    l_table.pRows = a_pRows;
    l_table.nRows = a_nRows;
    l_table.rules = CaptionRules(a_program);
    // The callbacks keep plain pointers, so the talk table and the log must outlive the returned
    // table, as must the rows.
    l_table.text = [a_pTable](int32_t a_nStrRef) { return GetTlkString(a_pTable, a_nStrRef); };
    // The walk sets a control that holds others twice: one line per control is enough.
    auto l_pLogged = std::make_shared<std::set<const QObject*>>();
    // The set is shared, so copies of this callback still log a control only once between them.
    l_table.missingRow = [a_pDebug, a_nRows, l_pLogged](const QObject* a_pObject, int a_nTag) {
        // The log is tested first; without one nothing is recorded.
        if (a_pDebug != nullptr && l_pLogged->insert(a_pObject).second) {
            a_pDebug->Log("Captions: " + a_pObject->objectName().toStdString() + " has Tag " + std::to_string(a_nTag) +
                          ", beyond the " + std::to_string(a_nRows) + " rows of its table; left as it is.");
        }
    };
    return l_table;
}

}  // namespace qdv::launcher
