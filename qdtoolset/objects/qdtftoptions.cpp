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
    return l_bOk;
}
