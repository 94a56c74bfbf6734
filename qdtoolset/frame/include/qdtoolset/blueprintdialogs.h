// The blueprint property dialogs as the main window opens them from the palette: one window per
// kind, created with the owner, whether a copy is edited (the copy becomes a new blueprint) and
// no instance, given the kind's inputs, run modally, and read after OK.
//
// This is their least form: OK writes the blueprint, as the kind's current type, under its final
// name into the module's work folder (a copy under the first free name made from the original's)
// and offers that name, the palette category and the localised name; the kind's own pages come
// with the kinds' dialogs.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class Camera;
class QPushButton;
class TGITFile;

class TdlgBlueprintEdit : public QDialog {
public:
    // a_pName is the window's object name ("dlgCreatureEdit" ...).
    TdlgBlueprintEdit(QWidget* a_pOwner, bool a_bCopy, const char* a_pName);

    // Inputs (those of the kind; the others stay unset).
    int32_t ResType = -1;
    CResRef ResRef;
    CTavString BlueprintName;
    CTavString WorkFolder;
    CTavString AreaName;
    CTavString TilesetName;
    Camera* ViewCamera = nullptr;
    TGITFile* Instances = nullptr;
    bool InstanceMode = false;

    // Outputs after OK.
    CResRef FinalResRef;
    uint8_t PaletteID = 255;
    CTavLocString LocalizedName;
    bool UpdatedInstances = false;

    bool IsCopy() const { return m_bCopy; }
    QPushButton* bUpdateInstancesInArea = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void bOkClick();
    bool m_bCopy = false;
};

// Every kind has a sheet of its own: items (qdtoolset/itemdialog.h), creatures (qdtoolset/creatureedit.h),
// doors (qdtoolset/doordialog.h), placeables (qdtoolset/placeabledialog.h), stores (qdtoolset/storedialog.h),
// triggers (qdtoolset/triggerdialog.h), waypoints (qdtoolset/waypointdialog.h), sounds
// (qdtoolset/sounddialog.h), encounters (qdtoolset/encounterdialog.h) and item generators
// (qdtoolset/itemgeneratordialog.h).

// The blueprint object of a resource type (old or current number); null for another type.
class TQDTemplate;
TQDTemplate* CreateBlueprintOfType(int32_t a_nResType);
// The current type of a blueprint type (2026 -> 2027 ...); -1 for another type.
int32_t CurrentBlueprintType(int32_t a_nResType);
