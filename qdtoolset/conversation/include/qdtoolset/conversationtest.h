// TdlgConversationTest: clicks through a conversation inside the editor without running the game.
// It shows one line with its speaker and portrait, lists the lines that can follow as clickable
// labels, and moves on when one is clicked; Back goes one step back. No condition is evaluated
// and no script runs. Texts from the conversation are shown as plain text.
#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TConversationNode;
struct TConversationSpeaker;

class TdlgConversationTest : public QDialog {
public:
    explicit TdlgConversationTest(QWidget* a_pOwner);

    // The tree's speakers (not owned); set before ShowNode.
    void SetSpeakers(const std::vector<TConversationSpeaker>* a_pSpeakers) { m_pSpeakers = a_pSpeakers; }
    // Makes the node (a link: its target) the current line.
    void ShowNode(TConversationNode* a_pNode);
    void bBackClick();

    const std::vector<TConversationNode*>& History() const { return m_history; }
    // The option labels of the current line, in order.
    std::vector<QLabel*> OptionLabels() const;

    QLabel* imgPortrait = nullptr;
    QLabel* lPortrait = nullptr;
    QLabel* lCurrentText = nullptr;
    QScrollArea* sbText = nullptr;
    QScrollArea* sbOptions = nullptr;
    QPushButton* bBack = nullptr;
    QPushButton* bDone = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;

private:
    void BuildOptions(TConversationNode* a_pNode);

    const std::vector<TConversationSpeaker>* m_pSpeakers = nullptr;
    std::vector<TConversationNode*> m_history;
    QWidget* m_pOptions = nullptr;
    QVBoxLayout* m_pOptionsLayout = nullptr;
    // The option panels; those of the step before stay alive (hidden) until the next step, since
    // the click that moved on came from one of them.
    std::vector<QWidget*> m_panels;
    std::vector<QWidget*> m_oldPanels;
};
