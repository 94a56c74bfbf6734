// TfrmFrame: the one window of the archive editor. It owns the open archive, the locked stream
// that binds it to its file and the settings; its commands on archives (New, Open, Close, Save,
// Save As, Exit) and on resources (Add, dropped files, Export, Export All, Remove, Merge) change
// the archive in memory, and nothing reaches the file before Save.
//
//   +------------------------------------------+
//   | Title: [eTitle            ]              |
//   | URL:   [eURL              ]              |   Panel1: the description of a hak pak
//   | Description: [mDescription         ]     |
//   +------------------------------------------+
//   | Resource          | Type | Size (bytes)  |   lvResources, sorted by one column
//   +------------------------------------------+
//   | File Count: 3   File Size: 1,234 bytes   |   sbFrame
#pragma once

#include "pakwright/commonfiles.h"
#include "pakwright/options.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TERFFile;
class TERFResource;

namespace qdv::pakwright {

inline constexpr const char* kProgramTitle = "Ambervale Vir Eri Dirudo";
inline constexpr const char* kDefaultDescription = "Hak Pak file description goes here.";
inline constexpr const char* kArchiveFilter = "Quarrydeep Vigil Hakfile (*.hak)";
inline constexpr int kMaxNameLength = 16;
// The game reaches a resource through the low 14 bits of its id.
inline constexpr int kGameResourceLimit = 16384;

// What the frame is started with: the ini file of its settings and the command-line arguments
// (without the program itself).
struct TFrameSetup {
    std::string sIniPath = TOptions::DefaultIniPath();
    QStringList arguments;
    // The program's file name without folder, for the usage text.
    QString sProgramName = QStringLiteral("pakwright");
};

// The Yes / Yes to All / No / No to All question of Export.
class TdlgYesNoAll {
public:
    enum Answer { kNo = 0, kYes = 1, kYesToAll = 2, kNoToAll = 3, kClosed = 4 };
};
// Asks the question; answers 0 to 4 as TdlgYesNoAll::Answer.
int AskYesNoAll(QWidget* a_pOwner, const QString& a_sMessage, const QString& a_sCaption);

// "#,###,###,###0": digits grouped in thousands with ",", whatever the locale.
QString FormatByteCount(uint64_t a_nCount);
// The resource a row of the list shows.
TERFResource* ResourceOfRow(QTreeWidgetItem* a_pRow);
bool IsArchiveExtension(const std::string& a_sExtension);
bool IsAddableExtension(const std::string& a_sExtension);

class TfrmFrame : public QMainWindow {
public:
    explicit TfrmFrame(const TFrameSetup& a_setup = TFrameSetup());
    ~TfrmFrame() override;

    // File commands.
    void actNewExecute();
    void actOpenExecute();
    void actCloseExecute();
    void actSaveExecute();
    void actSaveAsExecute();
    void actExitExecute();
    bool OpenArchive(const std::string& a_sPath);
    void SaveArchive();

    // Resource commands.
    void actResourceAddExecute();
    void actResourceExportExecute();
    void actResourceExportAllExecute();
    void actResourceRemoveExecute();
    void actMergeExecute();
    void HandleDroppedFiles(const QStringList& a_paths);
    bool MergeArchive(const std::string& a_sPath, bool a_bOverwrite);

    // The list, the description and the status bar.
    void RefreshResourceList();
    void ShowDescription();
    void StoreDescription();
    void lvResourcesColumnClick(int a_nColumn);
    // Negative, zero or positive as row A sorts before, with or after row B.
    int lvResourcesCompare(QTreeWidgetItem* a_pA, QTreeWidgetItem* a_pB) const;
    void mDescriptionChange();
    void About1Click();

    // Settings and recent files.
    void ApplyOptions();
    void StoreWindowPlacement();
    void AddRecentFile(const std::string& a_sPath);
    void slMRUListChange();
    void miMRUFileClick(QAction* a_pItem);

    // Command line.
    void ProcessCommandLine(const QStringList& a_arguments);
    // True when the archive was written with every file of the folder.
    bool BuildFromFolder(const std::string& a_sArchive, const std::string& a_sFolder);
    // A batch run (an archive and a folder, or too many arguments) ends the program: the window
    // is not shown and the program exits with this status.
    bool IsBatchRun() const { return m_bBatchRun; }
    int BatchExitCode() const { return m_nBatchExitCode; }

    // State, for the program and its tests.
    TERFFile* Archive() const { return m_pArchive.get(); }
    const std::string& CurrentFileName() const { return m_sFileName; }
    bool IsModified() const { return m_bModified; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool CloseAnswer() const { return m_bCloseAnswer; }
    QString StatusText() const;
    TOptions& Options() { return m_options; }
    QTreeWidget* ResourceList() const { return m_pResources; }
    QLineEdit* TitleField() const { return m_pTitle; }
    QLineEdit* UrlField() const { return m_pUrl; }
    QPlainTextEdit* DescriptionField() const { return m_pDescription; }
    QMenu* FileMenu() const { return m_pFileMenu; }
    QAction* Action(const char* a_pName) const;
    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bSortAscending; }

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
    void dragEnterEvent(QDragEnterEvent* a_pEvent) override;
    void dropEvent(QDropEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    enum class AddOutcome { kAdded, kReplaced, kDeclined, kFailed };

    void BuildControls();
    void BuildActions();
    void BuildMenus();
    void SetStatus(const QString& a_sText);
    void SetCaption(const QString& a_sCaption);
    void SetFileActions(bool a_bEnabled);
    void SetResourceActions(bool a_bEnabled);
    void SetDescriptionWritable(bool a_bWritable);
    void SetDescriptionFields(const QString& a_sTitle, const QString& a_sUrl, const QString& a_sDescription);
    void SortResourceList();
    // Replaces or adds one file of an addable extension.
    AddOutcome ReplaceOrAdd(const std::string& a_sPath);
    // Writes each resource into the folder, asking before it overwrites.
    void ExportResources(const std::vector<TERFResource*>& a_resources);
    std::string SaveAsStartFolder() const;
    bool BindStream(const std::string& a_sPath);
    // Messages of the commands.
    void Inform(const QString& a_sText, const QString& a_sCaption = QString());
    void Warn(const QString& a_sText, const QString& a_sCaption = QString());
    void Fail(const QString& a_sText, const QString& a_sCaption = QString());

    std::string m_sFileName;
    std::unique_ptr<TERFFile> m_pArchive;
    TArchiveStream m_stream;
    bool m_bModified = false;
    bool m_bReadOnly = false;
    bool m_bCloseAnswer = true;
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;
    uint64_t m_nTotalSize = 0;
    TOptions m_options;
    QString m_sProgramName;
    bool m_bBatchRun = false;
    int m_nBatchExitCode = 0;
    // Set while a command walks its items: no other command may change or close the archive.
    int m_nBusy = 0;
    bool m_bDescriptionHandlersDetached = false;

    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pUrl = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QTreeWidget* m_pResources = nullptr;
    QLabel* m_pStatus = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pResourceMenu = nullptr;
    QMenu* m_pResourcePopup = nullptr;
    QAction* m_pExitSeparator = nullptr;
};

}  // namespace qdv::pakwright
