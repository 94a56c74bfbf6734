/*
 * Splits each posted message into lines and copies them to every registered string list and text
 * memo, then can show the whole text in a box. A sink is registered once through AddLinesSink and
 * from then on gets each Post, in the order of registration, lists before memos. A limit of zero
 * or more keeps only that many of the newest lines, while a negative limit lets the sink grow.
 */
#include "qdtoolset/messagequeue.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "platform/prompter.h"
#include "qdtoolset/qtext.h"

namespace {

// The order of the two replacements matters: "a\r\nb" gives two lines, but replacing the lone '\r'
// first would turn the pair into two breaks and give three. Empty text still yields one empty
// line.
QStringList MessageLines(const QString& a_sText)
{
    QString l_sText = a_sText;
    l_sText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    l_sText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return l_sText.split(QLatin1Char('\n'));
}

void TrimMemo(QPlainTextEdit& a_memo, int32_t a_nLimit)
{
    QTextDocument* l_pDocument = a_memo.document();
    // An empty memo still holds one empty block, which is not a line of the log.
    if (a_nLimit == 0) {
        a_memo.clear();
        return;
    }
    // In the first block BlockUnderCursor takes the text without the break after it, so the extra
    // character step takes the break too. Without it the block count would not fall and the loop
    // would not end.
    while (l_pDocument->blockCount() > a_nLimit) {
        QTextCursor l_cursor(l_pDocument->firstBlock());
        l_cursor.select(QTextCursor::BlockUnderCursor);
        l_cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        l_cursor.removeSelectedText();
    }
}

}  // namespace

// Only the pointer is kept, so the list must outlive every later Post.
void TMessageQueue::AddLinesSink(QStringList* a_pLines, int32_t a_nLimit)
{
    if (a_pLines != nullptr) {
        m_lists.push_back({a_pLines, a_nLimit});
    }
}

void TMessageQueue::AddLinesSink(QPlainTextEdit* a_pMemo, int32_t a_nLimit)
{
    if (a_pMemo != nullptr) {
        m_memos.push_back({QPointer<QPlainTextEdit>(a_pMemo), a_nLimit});
    }
}

void TMessageQueue::Post(const CTavString& a_sText, bool a_bShowBox, QWidget* a_pBoxOwner)
{
    const QString l_sText = TavToQString(a_sText);
    const QStringList l_lines = MessageLines(l_sText);
    for (ListSink& l_sink : m_lists) {
        l_sink.m_pLines->append(l_lines);
        // With a limit of 3 and 5 lines in the list, the first 2 are erased.
        if (l_sink.m_nLimit >= 0 && l_sink.m_pLines->size() > l_sink.m_nLimit) {
            l_sink.m_pLines->erase(l_sink.m_pLines->begin(),
                                   l_sink.m_pLines->begin() + (l_sink.m_pLines->size() - l_sink.m_nLimit));
        }
    }
    // Memos destroyed since the last Post have turned their QPointer null; they are dropped here
    // because the loop below dereferences each one.
    m_memos.erase(
        std::remove_if(m_memos.begin(), m_memos.end(), [](const MemoSink& a_sink) { return a_sink.m_pMemo.isNull(); }),
        m_memos.end());
    for (MemoSink& l_sink : m_memos) {
        for (const QString& l_sLine : l_lines) {
            l_sink.m_pMemo->appendPlainText(l_sLine);
        }
        if (l_sink.m_nLimit >= 0) {
            TrimMemo(*l_sink.m_pMemo, l_sink.m_nLimit);
        }
    }
    if (a_bShowBox) {
        qdv::forms::CPrompter::Current().Information(a_pBoxOwner, l_sText, QString());
    }
}
