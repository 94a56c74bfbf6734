// A plot in a GFF file: a plot of the module (".ptm", "PTM ", type 2065) or a plot template
// (".ptt", "PTT ", type 2066), written into the work folder and read through the resource manager.
//
//   top    "Name" LocString, "ID" INT (0 in a template), "JournalName" LocString, "JournalTag",
//          "WizCreated" BYTE, "ResList" (struct id 1: "ResRef", "ResType" INT), "Cast_List"
//          (id 4), "Prop_List" (id 3), "Node_List" (id 4)
//   cast   "Type" INT (role), "ResType" INT (2027, 2042, 2044, 65535 without blueprint),
//          "IsToBeKilled" BYTE, "CastID" INT, "GreetPlotless", "GreetUndefined" LocString, and the
//          whole blueprint as "Creature", "Door" or "Placeable" (struct id 5, 6, 7); on reading a
//          "ResRef" in its place names a blueprint of the module
//   prop   "ResRef" of the item blueprint in a plot, the whole "Item" (struct id 8) in a template
//   node   see WriteToPath; references are by position: cast index, node number, prop index
//
// Everything read is checked against what was read before it: a cast index or unlocker outside
// the cast, a prerequisite not yet read and a prop index outside the props give none, and a node
// without a cast member is refused. A prop that fails to load keeps its place (without item), so
// that the prop indices of later nodes still name the right props.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class TPlotCastMember;
class TPlotNode;
class TPlotProp;
class TPlotSummary;

class TPlotFile {
public:
    bool ReadPlot(TPlotSummary* r_pPlot, const CTavString& a_sName);
    bool ReadTemplate(TPlotSummary* r_pPlot, const CTavString& a_sName);
    bool WritePlot(TPlotSummary* a_pPlot, const CTavString& a_sName);
    bool WriteTemplate(TPlotSummary* a_pPlot, const CTavString& a_sName);
    // The lowest plot number 0..999 no plot file of the module uses; -1 when none is free.
    int32_t GetFreeID();
    // The name in the editor's current language, or empty.
    CTavString ReadName(const CTavString& a_sName, bool a_bTemplate);

    bool Read(TPlotSummary* r_pPlot, const CTavString& a_sName, int32_t a_nType);
    // The plot from a GFF already parsed (what Read does after opening the resource).
    bool ReadGFF(TPlotSummary* r_pPlot, CResGFF& r_gff, bool a_bTemplate);
    bool Write(TPlotSummary* a_pPlot, const CTavString& a_sName, int32_t a_nType);
    bool WriteToPath(TPlotSummary* a_pPlot, const CTavString& a_sPath, int32_t a_nType);
    // The plot as a new GFF in r_gff.
    bool WriteGFF(TPlotSummary* a_pPlot, CResGFF& r_gff, bool a_bTemplate);

private:
    void ReadCastMember(CResGFF& r_gff, const CResGFFStructRef& a_struct, TPlotCastMember& r_member);
    bool ReadProp(CResGFF& r_gff, const CResGFFStructRef& a_struct, TPlotProp& r_prop, bool a_bTemplate);
    bool ReadNode(CResGFF& r_gff, const CResGFFStructRef& a_struct, TPlotSummary& r_plot, TPlotNode& r_node);
};
