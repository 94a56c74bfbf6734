/*
 * Finds the chosen sounds that are not mono and lets the user decide which of them to keep.
 * FindNonMonoWaves asks GetWaveChannelCount about each name, and CheckMonoWaves lists the failures
 * in a tick dialog and edits the caller's list by the answer. The sound open dialog hooks this
 * check into its confirm step.
 */
#include "qdtoolset/monowaves.h"

#include <QRadioButton>

#include "qdtoolset/multiselect.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/res.h"
#include "tavbase/reswave.h"
#include "tavbase/tavresman.h"

namespace {

constexpr int32_t kStrRefMonoCaption = 67084;
constexpr int32_t kStrRefMonoText = 68698;

class CWaveHeaderHolder : public CResHelper<CResWave, TAV_RESTYPE_WAV> {};

}  // namespace

// Zero stands for every failure: no resource manager, no resource, refused data or no wave info.
int32_t GetWaveChannelCount(const CResRef& a_cWave)
{
    if (g_pTavResMan == nullptr) {
        return 0;
    }
    CWaveHeaderHolder l_holder;
    l_holder.SetResRef(a_cWave);
    CResWave* l_pWave = l_holder.m_pRes;
    // The parse step checks the header against the data it read; a refused wave gives no data.
    if (l_pWave == nullptr || l_pWave->Demand() == nullptr) {
        return 0;
    }
    CTavWaveInfo l_info;
    const int32_t l_nChannels = l_pWave->GetWaveInfo(l_info) ? l_info.m_nChannels : 0;
    // The info is read between Demand and Release, while the data is held.
    l_pWave->Release();
    return l_nChannels;
}

QStringList FindNonMonoWaves(const QStringList& a_names)
{
    QStringList l_nonMono;
    for (const QString& l_sName : a_names) {
        // The test is "not 1" rather than "above 1", so waves that could not be read, with a count
        // of 0, are listed as well.
        if (GetWaveChannelCount(CResRef(QStringToTav(l_sName))) != 1) {
            l_nonMono << l_sName;
        }
    }
    return l_nonMono;
}

// Returns false only on cancel, with r_names untouched. For a (mono), b (stereo) and c
// (unreadable) the dialog lists b and c; ticking b alone and pressing OK leaves a and b.
bool CheckMonoWaves(QStringList& r_names, QWidget* a_pOwner)
{
    const QStringList l_nonMono = FindNonMonoWaves(r_names);
    if (l_nonMono.isEmpty()) {
        return true;
    }
    TdlgMultiSelect l_dialog(a_pOwner);
    l_dialog.SetCaption(GetTlkString(kStrRefMonoCaption));
    l_dialog.SetInstructions(GetTlkString(kStrRefMonoText));
    l_dialog.SetColumnCount(1);
    // The row count has to be set before the items, since SetColumnItems ignores a list whose
    // length differs from it.
    l_dialog.SetRowCount(static_cast<int32_t>(l_nonMono.size()));
    l_dialog.SetColumnItems(0, l_nonMono);
    if (l_dialog.ShowModal() != TdlgMultiSelect::kResultOk) {
        return false;
    }
    for (int32_t l_nRow = 0; l_nRow < static_cast<int32_t>(l_nonMono.size()); ++l_nRow) {
        if (!l_dialog.IsSelected(l_nRow)) {
            // removeAll works by name, so a name chosen twice loses both entries if either of its
            // rows is left unticked.
            r_names.removeAll(l_nonMono[l_nRow]);
        }
    }
    return true;
}

TdlgResOpenSound::TdlgResOpenSound(QWidget* a_pOwner) : TdlgResOpen(a_pOwner)
{
    setObjectName("dlgResOpenSound");
    AddResType(TAV_RESTYPE_WAV);
    SelectResType(TAV_RESTYPE_WAV);
    EnableResTypeSelection(false);
    rbAllResources->setChecked(true);
    // m_bRequireMono is read at each confirmation, not captured here, so it can be set after
    // construction.
    m_confirmChosen = [this](QStringList& r_chosen) { return !m_bRequireMono || CheckMonoWaves(r_chosen, this); };
}
