// TdlgConversationInput: the small box that asks for the text of a new conversation line. Enter
// presses OK rather than breaking the line; the pop-up menu inserts a token from the selector.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TdlgConversationInput : public QDialog {
public:
    explicit TdlgConversationInput(QWidget* a_pOwner);

    // 0 a reply under an entry, 1 an entry under a reply, 2 a starting entry.
    void SetMode(int a_nMode) { m_nMode = a_nMode; }
    int GetMode() const { return m_nMode; }
    void SetText(const QString& a_sText, bool a_bSelectAll);
    QString GetText() const;
    void actInsertTokenExecute();

    QLabel* InputLabel = nullptr;
    QPlainTextEdit* TextMemo = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QMenu* mPopupMenu = nullptr;
    QAction* actInsertToken = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override;

private:
    int m_nMode = 1;
};
