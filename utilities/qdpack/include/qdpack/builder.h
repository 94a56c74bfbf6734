// The content-package builder qdpackmaker: one window holding the list of content files, the
// package's name, a status line and two progress bars. It writes "manifest.txt", packs it with the
// installer and the content files into a ZIP archive and writes the stub qdsfx followed by that
// archive as "<name>.run", the package a player runs. Its settings ("qdpackmaker.ini": window
// placement and four recent resource lists) lie in the installation's "utils" folder beside the
// installer and the stub.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "qdpack/manifest.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdv::pack {

// The commands of the window: menu items and keys.
enum Command : int {
    kCmdNew = 57600,
    kCmdBuild = 32774,
    kCmdManifest = 32780,
    kCmdOpen = 32782,
    kCmdSave = 32783,
    kCmdSaveAs = 32784,
    kCmdRecent1 = 32800,
    kCmdRecent2 = 1003,
    kCmdRecent3 = 1004,
    kCmdRecent4 = 1005,
    kCmdExit = 32775,
    kCmdAdd = 32776,
    kCmdRemove = 32777,
    kCmdAbout = 32778,
    kKeyNew = 32802,
    kKeyBuild = 32779,
    kKeyManifest = 32781,
    kKeyOpen = 32786,
    kKeySave = 32785,
    kKeySaveAs = 32803,
    kKeyAdd = 32773,
    kKeyRemove = 32772,
    kKeySelectAll = 32771,
    kKeyHelp = 32804,
    kKeyExit = 32790,
    kCtxOpenEntry = 96,
    kCtxRemove = 97,
    kCtxAdd = 98,
    kCtxSelectAll = 99,
};

inline constexpr const char* kBuilderVersion = "qdpackmaker Version 1.006";
inline constexpr const char* kProgramName = "qdpackmaker";
inline constexpr const char* kPrivateDragFormat = "MultiFiler_3BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA82";

// The program's start: its one window, run modally.
class CBuilderApp {
public:
    int Run();
};

// The command line (without the program's name): nothing opens the window; "--manifest M --out P"
// builds the package P (a path ending in ".run") from the resource list M without a window.
struct BuilderCommandLine {
    bool bBatch = false;
    std::string sList;
    std::string sPackage;
    // Set when the line is not understood: what is wrong, in one line.
    std::string sError;
};
BuilderCommandLine ReadBuilderCommandLine(const std::vector<std::string>& a_arguments);
inline constexpr const char* kBuilderUsage = "usage: qdpackmaker [--manifest LIST --out PACKAGE.run]";
// The batch build: every message on standard error, one a line; 0 when the package was written.
int BuildPackage(const BuilderCommandLine& a_line);

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* a_pParent = nullptr);
};

class CBuilderDlg : public QDialog {
public:
    explicit CBuilderDlg(QWidget* a_pParent = nullptr);
    ~CBuilderDlg() override;

    // --- texts and messages
    QString Text(int a_nNumber) const;
    int LanguageOffset() const { return m_nLanguageOffset; }
    // An OK box with the texts of both numbers; caption 0 is 2079.
    void ShowBuilderMessage(int a_nText, int a_nCaption);
    forms::Answer Message(const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon = forms::Icon::kNone,
                          forms::Buttons a_buttons = forms::Buttons::kOk);

    // --- the installation and the settings file
    // The installation folder with a '/' at its end; false (and message 2005) when "Location"
    // cannot be read.
    bool InstallFolder(std::string& r_sFolder, bool a_bReport = true);
    const std::string& SettingsFile() const { return m_sSettingsFile; }
    bool ReadWindowPlacement(const std::string& a_sFile, int& r_nLeft, int& r_nTop, int& r_nRight, int& r_nBottom);
    void SaveWindowPlacement(const std::string& a_sFile);
    void ReadRecentFiles(const std::string& a_sFile);
    void AddRecentFile(const QString& a_sPath);
    void UpdateRecentMenu();
    const QStringList& RecentFiles() const { return m_recent; }
    void CheckSupportFiles();
    void UpdateTitle();

    // --- shared list state
    bool ListModified() const { return m_bListModified; }
    const QString& CurrentListPath() const { return m_sCurrentListPath; }
    // The entries' full paths, top to bottom.
    QStringList Entries() const;

    // --- commands
    void RunCommand(int a_nCommand);
    void New();
    void Exit();
    void About();
    void Add();
    void Remove();
    void SelectAll();
    void OpenList();
    void SaveList();
    void SaveListAs();
    void OpenResourceListFile(const QString& a_sPath);
    void OpenEntry();
    void SortByColumn(int a_nColumn);
    // The drop of files onto the window, by their paths.
    void DropPaths(const QStringList& a_paths);
    bool WriteManifest(std::string& r_sOutPath, bool a_bShowSuccess);
    void BuildInstaller();
    // Where the next build writes its package instead of the list's or the installation's folder.
    void SetOutputFolder(const std::string& a_sFolder) { m_sOutputFolder = a_sFolder; }
    // The last build wrote its package.
    bool Built() const { return m_bBuilt; }
    int ZipFiles(const std::vector<std::string>& a_arguments);

    // --- the window's parts
    QTreeWidget* List() const { return m_pList; }
    QLineEdit* NameBox() const { return m_pName; }
    QLabel* Status() const { return m_pStatus; }
    QProgressBar* UpperBar() const { return m_pUpper; }
    QProgressBar* LowerBar() const { return m_pLower; }
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    QMenu* FileMenu() const { return m_pFileMenu; }
    QMenu* ResourceMenu() const { return m_pResourceMenu; }
    QMenu* HelpMenu() const { return m_pHelpMenu; }
    // The menu item or key of a command; null when there is none (a recent entry not shown).
    QAction* Action(int a_nCommand) const;
    // The context menu as it would open now.
    QMenu* BuildContextMenu();
    // The waits between attempts; tests replace it.
    void SetSleeper(Sleeper a_sleep) { m_sleep = std::move(a_sleep); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* a_pEvent) override;
    void keyPressEvent(QKeyEvent* a_pEvent) override;
    void dragEnterEvent(QDragEnterEvent* a_pEvent) override;
    void dragMoveEvent(QDragMoveEvent* a_pEvent) override;
    void dropEvent(QDropEvent* a_pEvent) override;
    void contextMenuEvent(QContextMenuEvent* a_pEvent) override;

private:
    void CreateMenus();
    void UpdateCommandStates();
    void CloseWindow();
    void ResetBars();
    // The list's rows.
    bool IsListed(const QString& a_sPath) const;
    QTreeWidgetItem* InsertEntry(const QString& a_sPath, bool a_bAtTop);
    void DeleteEntry(QTreeWidgetItem* a_pItem);
    void DeleteAllEntries();
    void SizeColumns();
    bool HasReadme(const QString& a_sBase) const;
    // Reads a resource list into the list. Drop-loading keeps the list and reports missing and
    // empty files with the drop.
    bool ReadListFile(const QString& a_sPath, bool a_bDropLoad);
    bool WriteListFile(const QString& a_sPath);
    void ReportBuildFailure(int a_nCode, bool a_bEntryStep, const QString& a_sEntry, const QString& a_sArchive);

    int m_nLanguageOffset = 0;
    bool m_bListModified = false;
    QString m_sCurrentListPath;
    QString m_sLastOpenedListPath;
    QString m_sLastAddedPath;
    QStringList m_recent;
    std::string m_sSettingsFile;
    bool m_bLocationKnown = false;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    bool m_bClosing = false;
    bool m_bBuilding = false;
    bool m_bBuilt = false;
    std::string m_sOutputFolder;
    Sleeper m_sleep = RealSleep;
    // The working lists of one drop.
    QStringList m_emptyFiles;
    QStringList m_missingFiles;

    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pResourceMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<QAction*> m_recentItems;
    QLabel* m_pLabel = nullptr;
    QLineEdit* m_pName = nullptr;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pUpper = nullptr;
    QProgressBar* m_pLower = nullptr;
};

}  // namespace qdv::pack
