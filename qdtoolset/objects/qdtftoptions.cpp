#include "qdtoolset/qdtftoptions.h"

#include <cstdlib>
#include <string>

#include "platform/ini.h"

TQDTOptions* g_pQDTOptions = nullptr;
const char* const TQDTOptions::kToolbarNames[TQDTOptions::kToolbarCount] = {"File", "Display", "SelectionMode",
                                                                         "Filters", "Preview"};

TQDTOptions::TQDTOptions() = default;

namespace qdtftoptions_cpp {

bool ReadText(const std::string& a_sFile, const char* a_pSection, const char* a_pKey, std::string& r_sValue)
{
    return qdv::ini::ReadValue(a_sFile, a_pSection, a_pKey, r_sValue) && !r_sValue.empty();
}

void ReadInt(const std::string& a_sFile, const char* a_pSection, const char* a_pKey, int32_t& r_nValue)
{
    std::string l_sValue;
    if (ReadText(a_sFile, a_pSection, a_pKey, l_sValue)) {
        r_nValue = static_cast<int32_t>(std::strtol(l_sValue.c_str(), nullptr, 10));
    }
}

void ReadFlag(const std::string& a_sFile, const char* a_pSection, const char* a_pKey, uint8_t& r_nValue)
{
    int32_t l_nValue = r_nValue;
    ReadInt(a_sFile, a_pSection, a_pKey, l_nValue);
    r_nValue = l_nValue != 0 ? 1 : 0;
}

void ReadFloat(const std::string& a_sFile, const char* a_pSection, const char* a_pKey, float& r_fValue)
{
    std::string l_sValue;
    if (ReadText(a_sFile, a_pSection, a_pKey, l_sValue)) {
        r_fValue = std::strtof(l_sValue.c_str(), nullptr);
    }
}

}  // namespace qdtftoptions_cpp

void TQDTOptions::Load(const std::string& a_sOwnIni, const std::string& a_sGameIni)
{
    using namespace qdtftoptions_cpp;
    ReadInt(a_sOwnIni, "Undo", "UndoStackSize", UndoStackSize);
    if (UndoStackSize < 1) {
        UndoStackSize = 1;
    }
    ReadFlag(a_sOwnIni, "Start Up", "Show Welcome", ShowWelcome);
    ReadFlag(a_sOwnIni, "Warning", "ColorDepth", WarnColorDepth);
    ReadFlag(a_sOwnIni, "Warning", "Character Set", WarnCharacterSet);
    ReadFlag(a_sOwnIni, "Spelling", "EnableSpellCheck", EnableSpellCheck);
    ReadFlag(a_sOwnIni, "Language", "UseDefault", UseDefault);
    ReadInt(a_sOwnIni, "Language", "LanguageID", LanguageID);
    ReadFloat(a_sOwnIni, "Sound", "2D3D Bias", Bias2D3D);

    // The main window's layout, its recent files and the sound preview switches.
    ReadInt(a_sOwnIni, "Application", "State", State);
    ReadInt(a_sOwnIni, "Application", "Top", Top);
    ReadInt(a_sOwnIni, "Application", "Left", Left);
    ReadInt(a_sOwnIni, "Application", "Height", Height);
    ReadInt(a_sOwnIni, "Application", "Width", Width);
    ReadInt(a_sOwnIni, "Application", "ContentsWidth", ContentsWidth);
    ReadInt(a_sOwnIni, "Application", "PaletteWidth", PaletteWidth);
    ReadInt(a_sOwnIni, "Application", "MessagesHeight", MessagesHeight);
    ReadFlag(a_sOwnIni, "Application", "ContentsVisible", ContentsVisible);
    ReadFlag(a_sOwnIni, "Application", "PaletteVisible", PaletteVisible);
    ReadFlag(a_sOwnIni, "Application", "MessagesVisible", MessagesVisible);
    ReadFlag(a_sOwnIni, "Application", "ToolbarVisible", ToolbarVisible);
    for (int l_n = 0; l_n < kToolbarCount; ++l_n) {
        const std::string l_sName = kToolbarNames[l_n];
        ReadFlag(a_sOwnIni, "Toolbars", (l_sName + "Docked").c_str(), Toolbars[l_n].Docked);
        ReadFlag(a_sOwnIni, "Toolbars", (l_sName + "Visible").c_str(), Toolbars[l_n].Visible);
        ReadInt(a_sOwnIni, "Toolbars", (l_sName + "Top").c_str(), Toolbars[l_n].Top);
        ReadInt(a_sOwnIni, "Toolbars", (l_sName + "Left").c_str(), Toolbars[l_n].Left);
        ReadInt(a_sOwnIni, "Toolbars", (l_sName + "Height").c_str(), Toolbars[l_n].Height);
        ReadInt(a_sOwnIni, "Toolbars", (l_sName + "Width").c_str(), Toolbars[l_n].Width);
    }
    ReadInt(a_sOwnIni, "Area", "Camera Controls", CameraControls);
    ReadFlag(a_sOwnIni, "Sound", "Enable Area Sounds", EnableAreaSounds);
    ReadFlag(a_sOwnIni, "Sound", "Enable Area Ambient Sound", EnableAreaAmbientSound);
    ReadFlag(a_sOwnIni, "Sound", "Enable Area Music", EnableAreaMusic);
    for (const char* l_pKey : {"MRU0", "MRU1", "MRU2", "MRU3"}) {
        std::string l_sPath;
        if (ReadText(a_sOwnIni, "Recent Files", l_pKey, l_sPath)) {
            slMRUList.emplace_back(l_sPath.c_str());
        }
    }

    std::string l_sProvider;
    if (ReadText(a_sGameIni, "Sound Options", "3D Provider", l_sProvider)) {
        Provider3D = l_sProvider.c_str();
    }
    ReadInt(a_sGameIni, "Sound Options", "Number 2D Voices", Number2DVoices);
    ReadInt(a_sGameIni, "Sound Options", "Number 3D Voices", Number3DVoices);
    Number2DVoices = Number2DVoices < 8 ? 8 : Number2DVoices;
    Number3DVoices = Number3DVoices < 8 ? 8 : Number3DVoices;
    ReadInt(a_sGameIni, "Sound Options", "Speaker Type", SpeakerType);
    ReadInt(a_sGameIni, "Sound Options", "Environment Effects", EnvironmentEffects);
    ReadFloat(a_sGameIni, "Sound Options", "Environment Effects Level", EnvironmentEffectsLevel);
}

bool TQDTOptions::Save(const std::string& a_sOwnIni) const
{
    bool l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Undo", "UndoStackSize", std::to_string(UndoStackSize));
    l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Start Up", "Show Welcome", std::to_string(ShowWelcome)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Warning", "ColorDepth", std::to_string(WarnColorDepth)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Warning", "Character Set", std::to_string(WarnCharacterSet)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Spelling", "EnableSpellCheck", std::to_string(EnableSpellCheck)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Language", "UseDefault", std::to_string(UseDefault)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Language", "LanguageID", std::to_string(LanguageID)) && l_bOk;
    const auto l_write = [&a_sOwnIni, &l_bOk](const char* a_pSection, const std::string& a_sKey, int32_t a_nValue) {
        l_bOk = qdv::ini::WriteValue(a_sOwnIni, a_pSection, a_sKey, std::to_string(a_nValue)) && l_bOk;
    };
    l_write("Application", "State", State);
    l_write("Application", "Top", Top);
    l_write("Application", "Left", Left);
    l_write("Application", "Height", Height);
    l_write("Application", "Width", Width);
    l_write("Application", "ContentsWidth", ContentsWidth);
    l_write("Application", "PaletteWidth", PaletteWidth);
    l_write("Application", "MessagesHeight", MessagesHeight);
    l_write("Application", "ContentsVisible", ContentsVisible);
    l_write("Application", "PaletteVisible", PaletteVisible);
    l_write("Application", "MessagesVisible", MessagesVisible);
    l_write("Application", "ToolbarVisible", ToolbarVisible);
    // Docked, Height and Width of the tool bars are read but never written.
    for (int l_n = 0; l_n < kToolbarCount; ++l_n) {
        const std::string l_sName = kToolbarNames[l_n];
        l_write("Toolbars", l_sName + "Visible", Toolbars[l_n].Visible);
        l_write("Toolbars", l_sName + "Top", Toolbars[l_n].Top);
        l_write("Toolbars", l_sName + "Left", Toolbars[l_n].Left);
    }
    l_write("Area", "Camera Controls", CameraControls);
    l_write("Sound", "Enable Area Sounds", EnableAreaSounds);
    l_write("Sound", "Enable Area Ambient Sound", EnableAreaAmbientSound);
    l_write("Sound", "Enable Area Music", EnableAreaMusic);
    l_bOk = qdv::ini::DeleteSection(a_sOwnIni, "Recent Files") && l_bOk;
    for (size_t l_n = 0; l_n < slMRUList.size(); ++l_n) {
        l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Recent Files", "MRU" + std::to_string(l_n), slMRUList[l_n].CStr()) &&
                l_bOk;
    }
    return l_bOk;
}
