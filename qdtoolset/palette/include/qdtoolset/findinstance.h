// TdlgFindInstance: the Find Instance window. One exists for the program's lifetime; the main
// window shows and hides it from its menu item, which carries a check mark while it is shown. Its
// Done button hides it and tells the main window through OnDone, so the mark goes too.
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

class TdlgFindInstance : public QDialog {
public:
    explicit TdlgFindInstance(QWidget* a_pOwner);

    QPushButton* bDone = nullptr;
    // Run after Done hid the window (the main window removes its check mark).
    std::function<void()> OnDone;

private:
    void bDoneClick();
};
