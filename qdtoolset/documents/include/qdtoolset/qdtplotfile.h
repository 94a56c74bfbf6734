// What the module's tools read of a plot: a plot of the module (".ptm", GFF "PTM ") or a plot
// template (".ptt", "PTT "). Both list the resources the plot generated ("ResList": "ResRef",
// "ResType"), embed the blueprint of every cast member ("Cast_List": "ResType" 2027, 2042 or 2044
// with the struct "Creature", "Door" or "Placeable", or a "ResRef" naming a blueprint of the module
// instead), name their props ("Prop_List": "ResRef" of an item blueprint in a plot, the embedded
// "Item" in a template) and hold the plot nodes ("Node_List") with the authors' custom script
// headers. The plot editor's model takes this reader over.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class TQDTemplate;
class TQDItemTemplate;

inline constexpr int32_t kPlotResType = 2065;
inline constexpr int32_t kPlotTemplateResType = 2066;

struct TPlotResource {
    CTavString Name;
    int32_t Type = 0;
};

class TPlotCastMember {
public:
    static constexpr int32_t kCreature = 1;
    static constexpr int32_t kDoor = 8;
    static constexpr int32_t kPlaceable = 9;

    TPlotCastMember();
    ~TPlotCastMember();

    // kCreature, kDoor or kPlaceable with a blueprint; -1 without.
    int32_t Kind = -1;
    std::unique_ptr<TQDTemplate> Blueprint;
};

struct TPlotNode {
    // The custom headers of the node's four generated scripts: where an author's includes stand.
    CTavString HeaderGreet;
    CTavString HeaderAccept;
    CTavString HeaderAction;
    CTavString HeaderReject;
};

class TPlotSummary {
public:
    TPlotSummary();
    ~TPlotSummary();

    std::vector<TPlotResource> Resources;
    std::vector<std::unique_ptr<TPlotCastMember>> Cast;
    std::vector<std::unique_ptr<TQDItemTemplate>> Props;
    std::vector<TPlotNode> Nodes;
};

class TPlotFile {
public:
    // True when the file was found and read.
    bool ReadPlot(TPlotSummary& r_plot, const CTavString& a_sName) { return Read(r_plot, a_sName, kPlotResType); }
    bool ReadTemplate(TPlotSummary& r_plot, const CTavString& a_sName)
    {
        return Read(r_plot, a_sName, kPlotTemplateResType);
    }

private:
    bool Read(TPlotSummary& r_plot, const CTavString& a_sName, int32_t a_nType);
};
