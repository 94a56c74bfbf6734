// TdlgAddPopupText: asks for the conversation that selected placeables start when used, with the
// popup text it is to show. The conversation's file name is taken as a resource name.
#pragma once

#include <QDialog>

#include "tavbase/tavstring.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TdlgAddPopupText : public QDialog {
public:
    explicit TdlgAddPopupText(QWidget* a_pOwner);

    // The conversation file name as entered (a valid resource name; OK waits for one).
    CTavString GetFileName() const;
    CTavString GetPopupText() const;

    QLineEdit* eFileName = nullptr;
    QPlainTextEdit* mePopupText = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void UpdateOk();
};
