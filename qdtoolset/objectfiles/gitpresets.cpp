// The positional sounds an area's ambience brings with it: each row of "AmbientSound" names up to
// eight sound blueprints, placed as presets (generated type 1 for the day row, 2 for the night
// row) when the area's audio settings are set.
#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/useraction.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace gitpresets_cpp {

constexpr int kPresetColumns = 8;

// Whether the preset still equals a fresh copy of its blueprint (its place aside, and the fields
// placing it set).
bool IsUnedited(const TQDSoundInstance& a_preset)
{
    TQDSoundTemplate l_template;
    l_template.Load(a_preset.TemplateResRef.GetResRefStr(), kNoResType);
    l_template.m_nResType = a_preset.m_nResType;
    l_template.Comment = a_preset.Comment;
    l_template.GeneratedType = a_preset.GeneratedType;
    return l_template.IsEqual(a_preset);
}

}  // namespace gitpresets_cpp

bool ConfirmAmbientPresetChange(TGITFile* a_pFile)
{
    QWidget* l_pOwner = (a_pFile != nullptr && a_pFile->View != nullptr) ? a_pFile->View->Window : nullptr;
    return TdlgAreaProperties::AskAreaWarningQuestion(l_pOwner);
}

bool TGITFile::UpdateAmbientSoundPresets()
{
    bool l_bResult = false;
    std::vector<TQDBase*> l_unedited;
    std::vector<TQDBase*> l_edited;
    for (const auto& r_pSound : Sounds) {
        if (r_pSound->GeneratedType == 0) {
            continue;
        }
        (gitpresets_cpp::IsUnedited(*r_pSound) ? l_unedited : l_edited).push_back(r_pSound.get());
    }
    const bool l_bView = View != nullptr && View->Area != nullptr;
    if (View != nullptr) {
        View->Selection.clear();
    }
    // With a view each deletion is an undoable action of its own; without one nothing can bring
    // the presets back, so they go at once.
    const auto l_delete = [this, l_bView](const std::vector<TQDBase*>& a_presets) {
        if (l_bView) {
            DeleteInstances(&a_presets, 1);
            return;
        }
        for (TQDBase* l_pPreset : a_presets) {
            std::erase_if(Sounds, [l_pPreset](const std::unique_ptr<TQDSoundInstance>& r_pSound) {
                return r_pSound.get() == l_pPreset;
            });
        }
    };
    if (!l_edited.empty() && ConfirmAmbientPresetChange(this)) {
        l_delete(l_edited);
        l_bResult = true;
    }
    if (!l_unedited.empty()) {
        l_delete(l_unedited);
        l_bResult = true;
    }

    auto l_pAction = l_bView ? std::make_unique<TUserAction>() : nullptr;
    bool l_bAdded = false;
    C2DA l_table(CResRef("AmbientSound"));
    l_table.Load2DArray();
    std::vector<std::string> l_used;
    const struct {
        int32_t m_nRow;
        uint8_t m_nType;
    } kAmbiences[] = {{AmbientSndDay, 1}, {AmbientSndNight, 2}};
    for (const auto& r_ambience : kAmbiences) {
        for (int l_nColumn = 0; l_nColumn < gitpresets_cpp::kPresetColumns; ++l_nColumn) {
            char l_aColumn[32];
            std::snprintf(l_aColumn, sizeof(l_aColumn), "%s%d", "PresetInstance", l_nColumn);
            CTavString l_sName;
            if (l_table.GetCTavStringEntry(r_ambience.m_nRow, CTavString(l_aColumn), l_sName) == 0 ||
                l_sName.GetLength() == 0) {
                continue;
            }
            const CResRef l_cName(l_sName);
            const std::string l_sKey = l_cName.GetResRefStr().CStr();
            bool l_bUsed = false;
            for (const std::string& r_sUsed : l_used) {
                l_bUsed = l_bUsed || r_sUsed == l_sKey;
            }
            if (l_bUsed || g_pTavResMan == nullptr ||
                g_pTavResMan->Exists(l_cName, static_cast<uint16_t>(kSoundResType), nullptr) == 0) {
                continue;
            }
            TQDSoundTemplate l_template;
            l_template.Load(l_cName.GetResRefStr(), kSoundResType);
            auto* l_pPreset = new TQDSoundInstance(ScenePtr, &l_template, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            l_pPreset->GeneratedType = r_ambience.m_nType;
            l_used.push_back(l_sKey);
            if (l_pAction != nullptr) {
                AddSoundInstance(l_pPreset, 0, l_pAction.get());
                l_bAdded = true;
            } else {
                Sounds.emplace_back(l_pPreset);
            }
            l_bResult = true;
        }
    }
    if (l_pAction != nullptr && l_bAdded) {
        CommitUserAction(l_pAction.release());
        l_bResult = true;
    }
    return l_bResult;
}
