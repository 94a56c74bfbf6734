#include "qdtoolset/qdtftoptions.h"

#include <cstdlib>
#include <string>

#include "platform/ini.h"

TQDTOptions* g_pQDTOptions = nullptr;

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
    ReadFlag(a_sOwnIni, "Toolbars", "FileDocked", FileDocked);
    ReadFlag(a_sOwnIni, "Toolbars", "FileVisible", FileVisible);
    ReadInt(a_sOwnIni, "Toolbars", "FileTop", FileTop);
    ReadInt(a_sOwnIni, "Toolbars", "FileLeft", FileLeft);
    ReadInt(a_sOwnIni, "Toolbars", "FileHeight", FileHeight);
    ReadInt(a_sOwnIni, "Toolbars", "FileWidth", FileWidth);
    ReadFlag(a_sOwnIni, "Toolbars", "DisplayDocked", DisplayDocked);
    ReadFlag(a_sOwnIni, "Toolbars", "DisplayVisible", DisplayVisible);
    ReadInt(a_sOwnIni, "Toolbars", "DisplayTop", DisplayTop);
    ReadInt(a_sOwnIni, "Toolbars", "DisplayLeft", DisplayLeft);
    ReadInt(a_sOwnIni, "Toolbars", "DisplayHeight", DisplayHeight);
    ReadInt(a_sOwnIni, "Toolbars", "DisplayWidth", DisplayWidth);
    ReadFlag(a_sOwnIni, "Toolbars", "SelectionModeDocked", SelectionModeDocked);
    ReadFlag(a_sOwnIni, "Toolbars", "SelectionModeVisible", SelectionModeVisible);
    ReadInt(a_sOwnIni, "Toolbars", "SelectionModeTop", SelectionModeTop);
    ReadInt(a_sOwnIni, "Toolbars", "SelectionModeLeft", SelectionModeLeft);
    ReadInt(a_sOwnIni, "Toolbars", "SelectionModeHeight", SelectionModeHeight);
    ReadInt(a_sOwnIni, "Toolbars", "SelectionModeWidth", SelectionModeWidth);
    ReadFlag(a_sOwnIni, "Toolbars", "FiltersDocked", FiltersDocked);
    ReadFlag(a_sOwnIni, "Toolbars", "FiltersVisible", FiltersVisible);
    ReadInt(a_sOwnIni, "Toolbars", "FiltersTop", FiltersTop);
    ReadInt(a_sOwnIni, "Toolbars", "FiltersLeft", FiltersLeft);
    ReadInt(a_sOwnIni, "Toolbars", "FiltersHeight", FiltersHeight);
    ReadInt(a_sOwnIni, "Toolbars", "FiltersWidth", FiltersWidth);
    ReadFlag(a_sOwnIni, "Toolbars", "PreviewDocked", PreviewDocked);
    ReadFlag(a_sOwnIni, "Toolbars", "PreviewVisible", PreviewVisible);
    ReadInt(a_sOwnIni, "Toolbars", "PreviewTop", PreviewTop);
    ReadInt(a_sOwnIni, "Toolbars", "PreviewLeft", PreviewLeft);
    ReadInt(a_sOwnIni, "Toolbars", "PreviewHeight", PreviewHeight);
    ReadInt(a_sOwnIni, "Toolbars", "PreviewWidth", PreviewWidth);
    ReadInt(a_sOwnIni, "Area", "Camera Controls", CameraControls);
    ReadFlag(a_sOwnIni, "Area", "UseGameTexturePack", UseGameTexturePack);
    if (UseGameTexturePack == 0) {
        ReadInt(a_sOwnIni, "Area", "TexturePack", TexturePack);
    } else if (TexturePack == kTexturePackUnset) {
        TexturePack = 0;
    }
    ReadFlag(a_sOwnIni, "Sound", "Enable Area Sounds", EnableAreaSounds);
    ReadFlag(a_sOwnIni, "Sound", "Enable Area Ambient Sound", EnableAreaAmbientSound);
    ReadFlag(a_sOwnIni, "Sound", "Enable Area Music", EnableAreaMusic);
    // The list is not emptied first: the main window does that before it loads again.
    for (const char* l_pKey : {"MRU0", "MRU1", "MRU2", "MRU3"}) {
        std::string l_sPath;
        if (ReadText(a_sOwnIni, "Recent Files", l_pKey, l_sPath)) {
            slMRUList.append(QString::fromStdString(l_sPath));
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
    const auto l_write = [&a_sOwnIni, &l_bOk](const char* a_pSection, const char* a_pKey, int32_t a_nValue) {
        l_bOk = qdv::ini::WriteValue(a_sOwnIni, a_pSection, a_pKey, std::to_string(a_nValue)) && l_bOk;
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
    l_write("Toolbars", "FileVisible", FileVisible);
    l_write("Toolbars", "FileTop", FileTop);
    l_write("Toolbars", "FileLeft", FileLeft);
    l_write("Toolbars", "DisplayVisible", DisplayVisible);
    l_write("Toolbars", "DisplayTop", DisplayTop);
    l_write("Toolbars", "DisplayLeft", DisplayLeft);
    l_write("Toolbars", "SelectionModeVisible", SelectionModeVisible);
    l_write("Toolbars", "SelectionModeTop", SelectionModeTop);
    l_write("Toolbars", "SelectionModeLeft", SelectionModeLeft);
    l_write("Toolbars", "FiltersVisible", FiltersVisible);
    l_write("Toolbars", "FiltersTop", FiltersTop);
    l_write("Toolbars", "FiltersLeft", FiltersLeft);
    l_write("Toolbars", "PreviewVisible", PreviewVisible);
    l_write("Toolbars", "PreviewTop", PreviewTop);
    l_write("Toolbars", "PreviewLeft", PreviewLeft);
    l_write("Area", "Camera Controls", CameraControls);
    l_write("Area", "UseGameTexturePack", UseGameTexturePack);
    l_write("Area", "TexturePack", TexturePack);
    l_write("Sound", "Enable Area Sounds", EnableAreaSounds);
    l_write("Sound", "Enable Area Ambient Sound", EnableAreaAmbientSound);
    l_write("Sound", "Enable Area Music", EnableAreaMusic);
    l_bOk = qdv::ini::DeleteSection(a_sOwnIni, "Recent Files") && l_bOk;
    for (qsizetype l_n = 0; l_n < slMRUList.size(); ++l_n) {
        l_bOk = qdv::ini::WriteValue(a_sOwnIni, "Recent Files", "MRU" + std::to_string(l_n),
                                     slMRUList[l_n].toStdString()) &&
                l_bOk;
    }
    return l_bOk;
}

void TQDTOptions::SetTop(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Top = a_nValue;
    }
}

void TQDTOptions::SetLeft(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Left = a_nValue;
    }
}

void TQDTOptions::SetWidth(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Width = a_nValue;
    }
}

void TQDTOptions::SetHeight(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Height = a_nValue;
    }
}
