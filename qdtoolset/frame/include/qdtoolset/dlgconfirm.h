// Two small general dialogs. TdlgConfirmation asks a question of several lines with up to five
// answers and an optional "Remember this Response" box, for operations that repeat over many
// objects. TdlgChooser picks one row of a 2DA table by its talk-table name from a sorted list;
// it can be embedded in another window.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

class TdlgConfirmation : public QDialog {
public:
    // The answers, also the bits of the enabled-answers mask; bit 32 shows the remember box.
    static constexpr int kYes = 1;
    static constexpr int kYesAll = 2;
    static constexpr int kNo = 4;
    static constexpr int kNoAll = 8;
    static constexpr int kCancel = 16;
    static constexpr int kRemember = 32;
    // The modal result of Yes to All (Yes, No and Cancel close with QDialog's own results; No
    // and No to All with kResultNo).
    static constexpr int kResultYes = 6;
    static constexpr int kResultNo = 7;
    static constexpr int kResultCancel = 2;
    static constexpr int kResultAll = 8;

    TdlgConfirmation(QWidget* a_pOwner, const QString& a_sQuestion, const QString& a_sCaption,
                     const QString& a_sToAllCheck, int a_nMask, int a_nDefault);

    // Lays out the lines, sets the buttons, shows modally; returns the answer (0 when none).
    int Execute();
    // The layout and buttons of Execute without showing (Execute calls it; tests drive the
    // shown dialog with it).
    void Prepare();

    int Answer() const { return m_nAnswer; }
    bool Remember() const { return m_bRemember; }
    void SetRemember(bool a_bRemember) { m_bRemember = a_bRemember; }
    // The second question of the "to all" answers; replaceable so that a caller (or a test)
    // answers it without a message box. True: go on.
    std::function<bool(const QString& a_sText, const QString& a_sCaption)> m_askToAll;

    QWidget* pLabels = nullptr;
    QPushButton* bYes = nullptr;
    QPushButton* bYesAll = nullptr;
    QPushButton* bNo = nullptr;
    QPushButton* bNoAll = nullptr;
    QPushButton* bCancel = nullptr;
    QCheckBox* xbRememberResponse = nullptr;

    // The designed sizes: the dialog's and the label area's.
    static constexpr int kDesignedWidth = 420;
    static constexpr int kDesignedHeight = 170;
    static constexpr int kDesignedLabelsWidth = 396;
    static constexpr int kDesignedLabelsHeight = 80;

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
    void reject() override;

private:
    void Answered(int a_nAnswer, int a_nResult);
    void AnsweredToAll(int a_nAnswer, int a_nResult);
    bool MayClose() const;

    QStringList m_lines;
    std::vector<QLabel*> m_labels;
    int m_nMask;
    int m_nDefault;
    QString m_sToAllCheck;
    int m_nAnswer = 0;
    bool m_bRemember = false;
    bool m_bClosingWithAnswer = false;
};

class TdlgChooser : public QDialog {
public:
    explicit TdlgChooser(QWidget* a_pOwner);

    // Set: no OK and Cancel, the tree fills the window, no border (the window is a child).
    void EmbedMode(bool a_bEmbed);
    // One entry per row whose cell in the column holds a non-zero string reference, named by
    // its masculine talk-table text, sorted by name. Names and labels ignore case.
    void FillFromTwoDA(const QString& a_s2DA, const QString& a_sColumn);
    int32_t ChosenRow() const { return m_nChosenRow; }

    QTreeWidget* tvDisplay = nullptr;
    QPushButton* m_bOk = nullptr;
    QPushButton* m_bCancel = nullptr;

private:
    void Choose();

    int32_t m_nChosenRow = 0;
    bool m_bEmbedded = false;
};
