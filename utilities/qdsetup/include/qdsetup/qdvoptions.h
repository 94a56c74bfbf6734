// The part of the game's settings file "qdv.ini" (installation folder) that the configuration
// program manages: the display mode, texture pack, video quality with its per-feature settings,
// hardware mouse, sound choice, first-run flag, connection kind and safe movie mode. Keys of the
// file that the object does not know stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::launcher {

class CQDVOptions {
public:
    // FileName is the program folder + "qdv.ini".
    CQDVOptions();
    void Load();
    void Save();

    std::string FileName;
    int32_t Width = 800;
    int32_t Height = 600;
    int32_t BitsPerPixels = 32;
    int32_t RefreshRate = 60;
    // 0 none, 1 the 16 MB pack, 2 the 32 MB pack, 3 the pack for 64 MB or more.
    int32_t TexturePack = 0;
    bool SafeMovie = true;
    bool DisableSound = false;
    std::string Provider3D;
    bool FirstRun = true;
    bool Connection = false;
    // 0 fast, 1 low, 2 good, 3 best.
    int32_t VideoQualitySetting = 0;
    bool EnableHardwareMouse = true;
    // Every key of "Video Options" as "key=value", the two members above included.
    std::vector<std::string> VideoOptions;
};

}  // namespace qdv::launcher
