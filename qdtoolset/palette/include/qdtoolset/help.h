// TfrmHelp: the editor's help window. A topic is a context number; its text is the talk table's
// text of that number, shown in the window itself: help never starts another program.
//
// frmHelp is the one help window, made on the first help request (the main window's help hook)
// and owned by its parent. RecreateHelpWindow builds it again on the same topic, for a dialog that
// just changed the language or fonts it is shown in.
#pragma once

#include <QWidget>

#include <cstdint>

class QTextBrowser;

class TfrmHelp : public QWidget {
public:
    explicit TfrmHelp(QWidget* a_pParent);
    ~TfrmHelp() override;

    // Shows the topic's text (or a line saying there is none) and remembers the topic.
    void ShowTopic(int32_t a_nContext);
    int32_t GetTopic() const { return m_nTopic; }

    QTextBrowser* reText = nullptr;

private:
    int32_t m_nTopic = 0;
};

// The help window while it exists; null otherwise.
extern TfrmHelp* frmHelp;

// When the help window exists: destroys it and creates it again with the same parent on the same
// topic, shown again when it was visible. Does nothing without one.
void RecreateHelpWindow();
