// Sound choices that must be mono: the editor's placed sounds play at a position in the area,
// which only a one-channel wave can. The checks read the wave's header through the resource
// manager; a wave that cannot be read, or whose header is short or malformed, has 0 channels and
// so counts as not mono.
#pragma once

#include <QStringList>

#include <cstdint>

#include "qdtoolset/dlgresopen.h"
#include "tavbase/resref.h"

class QWidget;

// The channel count of the wave resource; 0 when it is missing or unreadable.
int32_t GetWaveChannelCount(const CResRef& a_cWave);
// The names of the list whose waves are not mono, in list order.
QStringList FindNonMonoWaves(const QStringList& a_names);
// Lists the names whose waves are not mono in a multiple-selection window (caption 67084, text
// 68698, none ticked). OK removes from the list every such name left unticked and answers true;
// Cancel answers false and leaves the list alone. With no such names it asks nothing: true.
bool CheckMonoWaves(QStringList& r_names, QWidget* a_pOwner);
// The sound dialogs' name for the same check.
inline bool ConfirmMonoSounds(QStringList& r_names, QWidget* a_pOwner)
{
    return CheckMonoWaves(r_names, a_pOwner);
}

// TdlgResOpenSound: the resource dialog for waves, listing every source at first ("All
// Resources"). With the mono mark set, OK runs CheckMonoWaves on the chosen names and stays open
// when it answers false; the names it removed are not chosen.
class TdlgResOpenSound : public TdlgResOpen {
public:
    explicit TdlgResOpenSound(QWidget* a_pOwner);

    void SetRequireMono(bool a_bRequireMono) { m_bRequireMono = a_bRequireMono; }
    bool GetRequireMono() const { return m_bRequireMono; }

private:
    bool m_bRequireMono = false;
};
