// TMessageQueue: the editor's message log. Messages posted by any window go to every registered
// sink; a lines sink (the main window's message-log memo, or a plain string list) gets each line of
// the message appended and is then cut back from the front to its line limit.
#pragma once

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class QPlainTextEdit;
class QWidget;

class TMessageQueue {
public:
    static constexpr int32_t kNoLimit = -1;

    TMessageQueue() = default;

    // A limit of -1 keeps every line; 0 keeps none. The list or memo must outlive the queue, or
    // (a memo) be destroyed as a Qt widget, which drops it from the queue.
    void AddLinesSink(QStringList* a_pLines, int32_t a_nLimit);
    void AddLinesSink(QPlainTextEdit* a_pMemo, int32_t a_nLimit);
    // The text's lines go to every sink; with a_bShowBox also into an information box owned by
    // a_pBoxOwner.
    void Post(const CTavString& a_sText, bool a_bShowBox = false, QWidget* a_pBoxOwner = nullptr);

private:
    struct ListSink {
        QStringList* m_pLines;
        int32_t m_nLimit;
    };
    struct MemoSink {
        QPointer<QPlainTextEdit> m_pMemo;
        int32_t m_nLimit;
    };
    std::vector<ListSink> m_lists;
    std::vector<MemoSink> m_memos;
};
