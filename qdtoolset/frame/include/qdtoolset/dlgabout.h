// The module editor's About box: the application title, the installed game's and the editor's
// versions, the spelling checker and the installed expansions, all read when it is made.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

// One line per set bit of the mask: talk-table string 66723 formatted with the bit's number
// counting from 1.
void ListExpansionNames(uint16_t a_nMask, std::vector<CTavString>& r_lines);
// The description of the spelling library the program is linked with; empty while the checker
// could not start.
CTavString SpellLibraryDescription();

class TdlgAbout : public QDialog {
public:
    explicit TdlgAbout(QWidget* a_pOwner);

    QWidget* pAbout = nullptr;
    QLabel* lApplicationName = nullptr;
    QLabel* lVersionGame = nullptr;
    QLabel* lVersionToolset = nullptr;
    QLabel* lExpansionPacks = nullptr;
    QPlainTextEdit* mExpansionPacks = nullptr;
    QLabel* lNameSpellchecker = nullptr;
    QLabel* imgLogo = nullptr;
    QPushButton* bOK = nullptr;
};
