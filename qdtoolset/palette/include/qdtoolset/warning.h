// TdlgWarning: the editor's modal warning box with a "Never warn again" tick; its buttons and the
// tick take their captions from the talk table. The caller sets the window's caption and the
// message into lWarning and shows the buttons it needs (No and Yes, or OK alone); the window grows
// by the message's height beyond one line, and the caller reads xbNoDisplay afterwards to switch
// the warning off.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TdlgWarning : public QDialog {
public:
    // Modal results of the buttons, as the callers compare them.
    static constexpr int kResultOk = 1;
    static constexpr int kResultYes = 6;
    static constexpr int kResultNo = 7;
    // The label's height as laid out, one line; the window grows by what the message needs beyond.
    static constexpr int kLabelDesignHeight = 14;

    explicit TdlgWarning(QWidget* a_pOwner);

    QLabel* lWarning = nullptr;
    QCheckBox* xbNoDisplay = nullptr;
    QPushButton* bNo = nullptr;
    QPushButton* bYes = nullptr;
    QPushButton* bOk = nullptr;

protected:
    // Grows the window to the message, focuses No when it is shown (else OK) and beeps.
    void showEvent(QShowEvent* a_pEvent) override;

private:
    void LayOut();

    int m_nGrownBy = 0;
};
