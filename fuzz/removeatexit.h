// The fuzz targets keep their scratch installation in an object that lives until the process
// ends and is never destroyed (libFuzzer leaves through exit), so its folder is removed by an
// exit handler instead.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace qdv::fuzz {

inline void RemoveAtExit(const std::string& a_sFolder)
{
    static std::vector<std::string> s_folders;
    if (s_folders.empty()) {
        std::atexit([] {
            for (const std::string& l_sFolder : s_folders) {
                std::error_code l_error;
                std::filesystem::remove_all(l_sFolder, l_error);
            }
        });
    }
    s_folders.push_back(a_sFolder);
}

}  // namespace qdv::fuzz
