// libqdvpatch.so: the updater's patch engine, loaded by the updater from the installation folder
// for each patch it applies and freed after. It exports one C function with the engine's contract:
// the command line "<folder>" "<patch file>" -u , the callback for every message (null answer:
// stop), and the result 0 (applied), 32768 (busy), 32769 (stopped) or the number of a failure.
#include <cstdint>
#include <string>

#include "platform/patch.h"

extern "C" __attribute__((visibility("default"))) uint32_t PatchEngineApply(const char* a_pCommandLine,
                                                                            qdv::patch::Callback a_callback,
                                                                            int32_t a_nFlag)
{
    (void)a_nFlag;  // the engine always reports through the callback
    std::string l_sFolder;
    std::string l_sPatchFile;
    if (a_pCommandLine == nullptr || !qdv::patch::ParseCommandLine(a_pCommandLine, l_sFolder, l_sPatchFile)) {
        std::string l_sText = "ept35: Only one file and one directory may be specified on command line";
        if (a_callback != nullptr) {
            a_callback(qdv::patch::kMessageError, l_sText.data());
        }
        return 35;
    }
    return qdv::patch::Apply(l_sFolder, l_sPatchFile, a_callback);
}
