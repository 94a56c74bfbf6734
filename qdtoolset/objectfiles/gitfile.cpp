#include "qdtoolset/gitfile.h"

#include <cmath>
#include <string>

#include "math3d/quaternion.h"
#include "qdtoolset/area.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"

namespace gitfile_cpp {

constexpr int32_t kStrRefRotateObjects = 53176;
// The lists of the instance file, in the order the game writes them, with their struct ids.
struct ListName {
    const char* m_pLabel;
    uint32_t m_nStructId;
};
constexpr ListName kLists[] = {{"Creature List", 4}, {"List", 0},          {"Door List", 8},
                               {"TriggerList", 1},   {"Encounter List", 7}, {"WaypointList", 5},
                               {"SoundList", 6},     {"Placeable List", 9}, {"StoreList", 11}};

// The path with its extension (after the last dot of the file name) replaced.
CTavString WithExtension(const CTavString& a_sPath, const char* a_pExtension)
{
    std::string l_sPath = a_sPath.CStr();
    const size_t l_nSlash = l_sPath.find_last_of("/\\");
    const size_t l_nDot = l_sPath.find_last_of('.');
    if (l_nDot != std::string::npos && (l_nSlash == std::string::npos || l_nDot > l_nSlash)) {
        l_sPath.erase(l_nDot);
    }
    l_sPath += a_pExtension;
    return CTavString(l_sPath.c_str());
}

}  // namespace gitfile_cpp

TGITFile::TGITFile() = default;
TGITFile::~TGITFile() = default;

void TGITFile::SetAreaProperties(const TAreaProperties& a_properties)
{
    AmbientSndDay = a_properties.AmbientSndDay;
    AmbientSndNight = a_properties.AmbientSndNight;
    AmbientSndDayVol = a_properties.AmbientSndDayVol;
    AmbientSndNitVol = a_properties.AmbientSndNitVol;
    EnvAudio = a_properties.EnvAudio;
    MusicBattle = a_properties.MusicBattle;
    MusicDay = a_properties.MusicDay;
    MusicNight = a_properties.MusicNight;
    MusicDelay = a_properties.MusicDelay;
}

bool TGITFile::Save(const CTavString& a_sAreaPath)
{
    CResGFF l_git;
    CResGFF l_gic;
    CResGFFStructRef l_gitTop;
    CResGFFStructRef l_gicTop;
    if (!l_git.CreateGFFFile(&l_gitTop, CTavString("GIT "), CTavString("V3.2")) ||
        !l_gic.CreateGFFFile(&l_gicTop, CTavString("GIC "), CTavString("V3.2"))) {
        return false;
    }
    CResGFFStructRef l_properties;
    l_git.AddStruct(&l_properties, &l_gitTop, "AreaProperties", 100);
    l_git.WriteFieldINT(&l_properties, AmbientSndDay, "AmbientSndDay");
    l_git.WriteFieldINT(&l_properties, AmbientSndNight, "AmbientSndNight");
    l_git.WriteFieldINT(&l_properties, AmbientSndDayVol, "AmbientSndDayVol");
    l_git.WriteFieldINT(&l_properties, AmbientSndNitVol, "AmbientSndNitVol");
    l_git.WriteFieldINT(&l_properties, EnvAudio, "EnvAudio");
    l_git.WriteFieldINT(&l_properties, MusicBattle, "MusicBattle");
    l_git.WriteFieldINT(&l_properties, MusicDay, "MusicDay");
    l_git.WriteFieldINT(&l_properties, MusicNight, "MusicNight");
    l_git.WriteFieldINT(&l_properties, MusicDelay, "MusicDelay");
    for (const gitfile_cpp::ListName& r_list : gitfile_cpp::kLists) {
        CResGFFListRef l_gitList;
        CResGFFListRef l_gicList;
        l_git.AddList(&l_gitList, &l_gitTop, r_list.m_pLabel);
        l_gic.AddList(&l_gicList, &l_gicTop, r_list.m_pLabel);
        if (r_list.m_nStructId != 0) {
            continue;
        }
        for (const auto& l_pItem : Items) {
            CResGFFStructRef l_element;
            CResGFFStructRef l_comment;
            l_git.AddListElement(&l_element, &l_gitList, 0);
            l_gic.AddListElement(&l_comment, &l_gicList, 0);
            l_pItem->WriteGITFields(&l_git, &l_element, &l_comment, &l_gic);
        }
    }
    const CTavString l_sGit = gitfile_cpp::WithExtension(a_sAreaPath, ".git");
    const CTavString l_sGic = gitfile_cpp::WithExtension(a_sAreaPath, ".gic");
    if (!l_git.WriteGFFToPath(l_sGit) || !l_gic.WriteGFFToPath(l_sGic)) {
        TavResLog("Instance file %s: not written", l_sGit.CStr());
        return false;
    }
    return true;
}

void TGITFile::RotateInstances(int a_nTurns, float a_fOldWidth, TdlgProgress* a_pProgress, float a_fNewHeight,
                               float a_fNewWidth, float a_fOldHeight)
{
    const int l_nTurns = ((a_nTurns % 4) + 4) % 4;
    if (a_pProgress != nullptr) {
        a_pProgress->SetTaskText(GetTlkString(gitfile_cpp::kStrRefRotateObjects));
        a_pProgress->SetTaskRange(0, static_cast<int32_t>(Items.size()));
    }
    static const float kAngles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
    const float l_fHalf = kAngles[l_nTurns] * 0.5f;
    const Quaternion l_qTurn{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
    for (const auto& l_pItem : Items) {
        const float l_fDx = l_pItem->m_vPosition.x - a_fOldWidth * 0.5f;
        const float l_fDy = l_pItem->m_vPosition.y - a_fOldHeight * 0.5f;
        float l_fNx = l_fDx;
        float l_fNy = l_fDy;
        for (int i = 0; i < l_nTurns; ++i) {
            const float l_fX = l_fNx;
            l_fNx = -l_fNy;
            l_fNy = l_fX;
        }
        l_pItem->SetPosition(a_fNewWidth * 0.5f + l_fNx, a_fNewHeight * 0.5f + l_fNy, l_pItem->m_vPosition.z);
        const Quaternion l_qNew = l_qTurn * l_pItem->m_qOrientation;
        l_pItem->SetOrientation(l_qNew.w, l_qNew.x, l_qNew.y, l_qNew.z);
        if (a_pProgress != nullptr) {
            a_pProgress->StepTask();
        }
    }
}
