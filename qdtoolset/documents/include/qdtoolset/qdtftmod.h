// TModule: the open module as the editor holds it. The module's files lie loose in a private work
// folder, which the resource manager sees under the directory alias "WORKTEMP:"; every editor
// window reads and writes module resources there. Unpacking and packing the archive come with the
// module archives; so far a module is a work folder that exists already.
#pragma once

#include <string>

#include "tavbase/tavstring.h"

// The alias of the open module's work folder, without and with its colon.
inline constexpr const char* kWorkFolderAlias = "WORKTEMP";
inline constexpr const char* kWorkFolderDirectory = "WORKTEMP:";

class TModule {
public:
    TModule();
    // Unregisters the work folder (its files stay where they are).
    ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    // Makes the folder (Windows form, as an alias holds it) the module's work folder and registers
    // it: the alias "WORKTEMP" names it and "WORKTEMP:" is a resource directory whose key table
    // knows the files already there. False when the folder does not exist or no resource
    // manager is set up.
    bool SetWorkFolder(const CTavString& a_sWorkFolder);
    // Alias and resource directory for WorkFolder.
    void RegisterWorkFolder();
    void UnregisterWorkFolder();

    // The archive last opened or saved; empty for a new module.
    CTavString ArchivePath;
    // The work folder, Windows form, without a trailing backslash; empty when none exists.
    CTavString WorkFolder;

private:
    bool m_bRegistered = false;
};

// The folder the alias "WORKTEMP" names (Windows form, ending in a backslash); empty when no
// module is open.
CTavString GetWorkFolderPath();
// The Linux path of a file of the work folder ("name.ext"); empty when no module is open or the
// name is no plain file name.
std::string GetWorkFolderFile(const CTavString& a_sFileName);
