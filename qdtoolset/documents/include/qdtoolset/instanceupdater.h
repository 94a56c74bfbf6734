// TQDInstanceUpdater: carries a blueprint's object data into the instances placed from it. Every
// placed instance holds its own copy of its blueprint's data and the blueprint's resref; after the
// blueprint changed, the updater finds the instances whose blueprint resref equals it (in the
// area being edited, or in every area of the module), lets the user pick among them area by area
// when asked to, copies the data in (placement, facing and outlines stay), rebuilds their models
// and marks or writes what changed.
//
// A run starts from a property dialog (SetSource with a temporary instance of the dialog's values,
// then UpdateArea) or from the blueprint palette (UpdateFromBlueprint). One run per updater.
#pragma once

#include <QStringList>

#include <cstdint>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class QWidget;
class TdlgProgress;
class TGITFile;
class TQDCreatureInstance;
class TQDDoorInstance;
class TQDEncounterInstance;
class TQDItemInstance;
class TQDPlaceableInstance;
class TQDSoundInstance;
class TQDStoreInstance;
class TQDTriggerInstance;
class TQDWaypointInstance;

class TQDInstanceUpdater {
public:
    static constexpr uint32_t kNoResType = 0xFFFF;

    // A palette run (no owner).
    TQDInstanceUpdater();
    // A dialog run owned by the dialog.
    explicit TQDInstanceUpdater(QWidget* a_pOwner);

    // The source whose object data is carried over (not owned); the type becomes the kind's
    // blueprint type.
    void SetSource(TQDCreatureInstance* a_pSource);
    void SetSource(TQDDoorInstance* a_pSource);
    void SetSource(TQDEncounterInstance* a_pSource);
    void SetSource(TQDItemInstance* a_pSource);
    void SetSource(TQDPlaceableInstance* a_pSource);
    void SetSource(TQDSoundInstance* a_pSource);
    void SetSource(TQDStoreInstance* a_pSource);
    void SetSource(TQDTriggerInstance* a_pSource);
    void SetSource(TQDWaypointInstance* a_pSource);

    // One run starting from the open area's instance file.
    void UpdateArea(TGITFile* a_pFile);
    // A palette run for the blueprint of the type and resref.
    void UpdateFromBlueprint(QWidget* a_pOwner, TGITFile* a_pFile, uint32_t a_nResType, const CResRef& a_cResRef);
    // The step over one instance file: true when it changed; *r_pStop receives Cancelled.
    bool UpdateInstanceFile(TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop);
    // The per-kind update of one list (the data class is the kind's object data).
    template <class TInstance, class TData>
    int32_t UpdateMatchingInstances(QWidget* a_pOwner, const std::vector<TInstance*>& a_instances, const TData* a_pSource);

    TGITFile* InstanceFile = nullptr;
    CResRef BlueprintResRef;
    uint32_t ResType = kNoResType;
    bool IncludeInventories = true;
    bool ChooseInstances = false;
    bool FromDialog = false;
    bool Cancelled = false;
    QWidget* Owner = nullptr;
    TdlgProgress* Progress = nullptr;
    CTavString AreaName;
    TQDCreatureInstance* SourceCreature = nullptr;
    TQDDoorInstance* SourceDoor = nullptr;
    TQDEncounterInstance* SourceEncounter = nullptr;
    TQDItemInstance* SourceItem = nullptr;
    TQDPlaceableInstance* SourcePlaceable = nullptr;
    TQDSoundInstance* SourceSound = nullptr;
    TQDStoreInstance* SourceStore = nullptr;
    TQDTriggerInstance* SourceTrigger = nullptr;
    TQDWaypointInstance* SourceWaypoint = nullptr;

private:
    bool AskAllAreas(bool* r_pAllAreas);
    bool AskIncludeInventories(bool* r_pInclude);
    bool AskChooseInstances(bool* r_pChoose);
    void ClearSources();
    void DeleteSources();
    void SetInstanceFile(TGITFile* a_pFile) { InstanceFile = a_pFile; }
    int Ask(int32_t a_nStrRef);
    void Tell(const CTavString& a_sText, QWidget* a_pHidden);
};
