// The system helper of the launcher and the configuration program: it owns the program's debug
// log, writes its start and shutdown lines ("%s started by %s.", "%s shutting down." with the
// application title then in force), and knows the user and the program's folder.
#pragma once

#include <QString>

#include <memory>
#include <string>

#include "qdvlauncher/allocguard.h"
#include "qdvlauncher/debug.h"

class QWidget;

namespace qdv::launcher {

// The settings records of the configuration program ("qdv.ini" and "qdsetup.ini"); the launcher
// keeps none.
class CQDVOptions;
class CHardwareOptions;

class CSystem : public CLauncherObject {
public:
    // a_pForm is the program's main form (not owned); a_sProgramPath the program's file, beside which
    // the log is written.
    CSystem(QWidget* a_pForm, const std::string& a_sProgramPath);
    // Logs the shutdown line, then lets go of the settings and last of the log, which writes it.
    ~CSystem();
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    CDebug& GetDebug() { return *m_pDebug; }
    QWidget* GetForm() const { return m_pForm; }

    // Filled by the configuration program only; shared so that this helper can let go of records
    // whose classes it does not know.
    std::shared_ptr<CQDVOptions> m_pQDVOptions;
    std::shared_ptr<CHardwareOptions> m_pHardwareOptions;

private:
    std::unique_ptr<CDebug> m_pDebug;
    QWidget* m_pForm;
};

// The name of the user who runs the program, in upper case; "UNKNOWN" when the system cannot say.
// A lookup that succeeds with an empty name is reported through the debug log's assertion.
std::string GetSystemUserName(CDebug* a_pDebug);
// Tests put a lookup of their own in place of the password database's (null: the real one). It
// answers false when the lookup fails.
using UserNameLookup = bool (*)(std::string& r_sName);
void SetUserNameLookup(UserNameLookup a_pLookup);

// The running program's own file (from /proc/self/exe); empty when it cannot be read.
std::string GetProgramPath();
// The folder of a program file with one trailing "/" ("/qdv" gives "/").
std::string GetProgramFolder(const std::string& a_sProgramPath);
// The yes/no value of a text: "TRUE", "YES", "T", "Y" and "1" (trimmed, any case) are true.
bool StrToBoolean(const std::string& a_sText);

// The application title of the program, which its log lines and plain boxes show.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& a_sTitle);

}  // namespace qdv::launcher
