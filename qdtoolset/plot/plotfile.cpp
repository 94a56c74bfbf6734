/*
 * Converts a plot between its in-memory form and a GFF resource. Reading goes from the named
 * resource through ReadGFF, which fills the top fields, then cast, props and nodes; that order
 * matters, because a node finds its cast members, props and prerequisite by position in what has
 * already been inserted. Writing mirrors it: the name becomes a path in the work folder, WriteGFF
 * builds the tree in memory, and the resource manager is refreshed after the file is saved. The
 * labels and position numbers used by both directions must be changed together. Two lookups open
 * plot files for a single top field without building a plot.
 */
#include "qdtoolset/plotfile.h"

#include <array>
#include <memory>

#include "qdtoolset/plotmodel.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

namespace plotfile_cpp {

// The creature, door and placeable numbers serve both as the resource type passed to Load and as
// the value stored in a cast element's "ResType", so changing one also changes which existing
// files can be read.
constexpr int32_t kCreatureType = 2027;
constexpr int32_t kDoorType = 2042;
constexpr int32_t kPlaceableType = 2044;
constexpr int32_t kItemType = 2025;
// Stored for a member without blueprint. ReadCastMember has no case for it, so it takes the
// default branch and neither an embedded struct nor a "ResRef" is looked for.
constexpr int32_t kNoBlueprintType = 65535;
// Size of the table in GetFreeID; the numbers it hands out run from 0 to one below this.
constexpr int32_t kMaxPlots = 1000;

// The type is used both to open or create a GFF and to verify one in ReadGFF, so a plot parsed as
// a template, or the reverse, is refused there.
const char* FileType(bool a_bTemplate)
{
    return a_bTemplate ? "PTT " : "PTM ";
}

// Short access to the fields of one struct. It holds references only, so the GFF and the struct
// must outlive it.
struct Reader {
    CResGFF& m_gff;
    const CResGFFStructRef& m_struct;
    // Overwritten by each read through this object. Whoever needs to know whether a field existed
    // must test it before reading the next field, as ReadNode does for "UnlockerID".
    int32_t m_bFound = 0;

    int32_t Int(const char* a_pLabel, int32_t a_nDefault = 0)
    {
        return m_gff.ReadFieldINT(&m_struct, a_pLabel, &m_bFound, a_nDefault);
    }
    bool Flag(const char* a_pLabel) { return m_gff.ReadFieldBYTE(&m_struct, a_pLabel, &m_bFound, 0) != 0; }
    uint8_t Byte(const char* a_pLabel) { return m_gff.ReadFieldBYTE(&m_struct, a_pLabel, &m_bFound, 0); }
    CTavString Text(const char* a_pLabel) { return m_gff.ReadFieldCTavString(&m_struct, a_pLabel, &m_bFound); }
    CTavLocString Loc(const char* a_pLabel) { return m_gff.ReadFieldCTavLocString(&m_struct, a_pLabel, &m_bFound); }
    CResRef Name(const char* a_pLabel) { return m_gff.ReadFieldCResRef(&m_struct, a_pLabel, &m_bFound); }
};

// Each element of a list of the struct, in order.
template <class Read>
void EachElement(CResGFF& r_gff, const CResGFFStructRef& a_struct, const char* a_pList, Read a_read)
{
    CResGFFListRef l_list;
    // A missing list is treated like an empty one: the callback is not called and nothing is
    // reported.
    if (!r_gff.GetList(&l_list, &a_struct, a_pList)) {
        return;
    }
    const uint32_t l_nCount = r_gff.GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        // The first element that cannot be fetched ends the walk; the elements before it have
        // already been handed to the callback.
        if (!r_gff.GetListElement(&l_element, &l_list, i)) {
            break;
        }
        // The index passed on is the position in the file's list, which the prop reader uses as
        // the place to insert. A return inside the callback only goes on to the next element.
        a_read(l_element, i);
    }
}

// Builds a blueprint of the given class from a struct nested in a cast element. The presence flag
// is separate from the result so that ReadCastMember knows when to fall back to the blueprint's
// name.
template <class Blueprint>
std::unique_ptr<TQDTemplate> ReadEmbedded(CResGFF& r_gff, const CResGFFStructRef& a_struct, const char* a_pLabel,
                                          int32_t a_nType, bool& r_bPresent)
{
    CResGFFStructRef l_embedded;
    r_bPresent = r_gff.GetStructFromStruct(&l_embedded, &a_struct, a_pLabel) != 0;
    if (!r_bPresent) {
        return nullptr;
    }
    auto l_pBlueprint = std::make_unique<Blueprint>();
    l_pBlueprint->ReadFields(&r_gff, &l_embedded);
    l_pBlueprint->SetResType(a_nType);
    return l_pBlueprint;
}

// An existing blueprint of the module by name; none when it does not load.
std::unique_ptr<TQDTemplate> LoadBlueprint(int32_t a_nType, const CResRef& a_cName)
{
    std::unique_ptr<TQDTemplate> l_pBlueprint;
    switch (a_nType) {
    case kCreatureType:
        l_pBlueprint = std::make_unique<TQDCreatureTemplate>();
        break;
    case kDoorType:
        l_pBlueprint = std::make_unique<TQDDoorTemplate>();
        break;
    case kPlaceableType:
        l_pBlueprint = std::make_unique<TQDPlaceableTemplate>();
        break;
    default:
        // No object is created for other types, so a cast member with such a type ends up without
        // blueprint.
        return nullptr;
    }
    // Load is tried only with a valid name and a resource manager. On failure the half-prepared
    // object is freed on return, so the caller gets either a loaded blueprint or null.
    if (!a_cName.IsValid() || g_pTavResMan == nullptr || l_pBlueprint->Load(a_cName.GetResRefStr(), a_nType) == 0) {
        return nullptr;
    }
    return l_pBlueprint;
}

// Position of a member as the nodes store it, with -1 for a null pointer; unlockers and cast
// members both go through here.
int32_t CastIndex(const TPlotSummary& a_plot, const TPlotCastMember* a_pMember)
{
    return a_pMember != nullptr ? a_plot.IndexOfCast(a_pMember) : -1;
}

}  // namespace plotfile_cpp

bool TPlotFile::ReadPlot(TPlotSummary* r_pPlot, const CTavString& a_sName)
{
    return Read(r_pPlot, a_sName, kPlotResType);
}

bool TPlotFile::ReadTemplate(TPlotSummary* r_pPlot, const CTavString& a_sName)
{
    return Read(r_pPlot, a_sName, kPlotTemplateResType);
}

bool TPlotFile::WritePlot(TPlotSummary* a_pPlot, const CTavString& a_sName)
{
    return Write(a_pPlot, a_sName, kPlotResType);
}

bool TPlotFile::WriteTemplate(TPlotSummary* a_pPlot, const CTavString& a_sName)
{
    return Write(a_pPlot, a_sName, kPlotTemplateResType);
}

// Opens the resource and hands it to ReadGFF. Any type other than the template type is read as a
// plot.
bool TPlotFile::Read(TPlotSummary* r_pPlot, const CTavString& a_sName, int32_t a_nType)
{
    using namespace plotfile_cpp;
    if (r_pPlot == nullptr) {
        return false;
    }
    // Set before the remaining checks, so the plot carries the requested name even when reading
    // fails. ReadGFF does not set it but uses it in its log messages.
    r_pPlot->ResRef = CResRef(a_sName);
    if (a_sName.IsEmpty() || g_pTavResMan == nullptr) {
        return false;
    }
    const bool l_bTemplate = a_nType == kPlotTemplateResType;
    CResGFF l_gff(a_nType, FileType(l_bTemplate), CResRef(a_sName));
    return l_gff.m_bLoaded && ReadGFF(r_pPlot, l_gff, l_bTemplate);
}

// Fills a plot from a parsed GFF. Only the resource list is emptied first; cast, props and nodes
// are inserted into what the plot already holds, so the caller must pass a plot without any for
// the file's position numbers to fit.
bool TPlotFile::ReadGFF(TPlotSummary* r_pPlot, CResGFF& r_gff, bool a_bTemplate)
{
    using namespace plotfile_cpp;
    CResGFFStructRef l_top;
    CTavString l_sFileType;
    CTavString l_sVersion;
    r_gff.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    // Nothing in the plot is changed until the file type matches and the top struct is available.
    if (r_pPlot == nullptr || l_sFileType != FileType(a_bTemplate) || !r_gff.GetTopLevelStruct(&l_top)) {
        return false;
    }
    TPlotSummary& r_plot = *r_pPlot;
    Reader l_top_fields{r_gff, l_top};
    r_plot.Name = l_top_fields.Loc("Name");
    r_plot.SetID(a_bTemplate ? 0 : l_top_fields.Int("ID", 0));
    r_plot.JournalName = l_top_fields.Loc("JournalName");
    r_plot.JournalTag = l_top_fields.Text("JournalTag");
    r_plot.WizCreated = l_top_fields.Flag("WizCreated");
    // The list is replaced by the file's entries, not added to.
    r_plot.Resources.clear();
    EachElement(r_gff, l_top, "ResList", [&](const CResGFFStructRef& a_element, uint32_t) {
        Reader l_fields{r_gff, a_element};
        r_plot.Resources.push_back(TPlotResource{l_fields.Name("ResRef").GetResRefStr(), l_fields.Int("ResType", 0)});
    });
    EachElement(r_gff, l_top, "Cast_List", [&](const CResGFFStructRef& a_element, uint32_t) {
        auto l_pMember = std::make_unique<TPlotCastMember>();
        ReadCastMember(r_gff, a_element, *l_pMember);
        TPlotCastMember* l_pRead = l_pMember.get();
        // The insert position replaces the "CastID" that ReadCastMember took from the file. The
        // raw pointer is taken beforehand because ownership moves to the plot in this call.
        l_pRead->CastID = r_plot.InsertCast(std::move(l_pMember), -1);
        l_pRead->Summary = &r_plot;
    });
    EachElement(r_gff, l_top, "Prop_List", [&](const CResGFFStructRef& a_element, uint32_t a_nIndex) {
        auto l_pProp = std::make_unique<TPlotProp>();
        if (!ReadProp(r_gff, a_element, *l_pProp, a_bTemplate)) {
            // The place stays, without item, so that later nodes' prop indices still fit.
            TavResLog("Plot %s: prop %u could not be read\n", r_plot.ResRef.GetResRefStr().CStr(), a_nIndex);
            l_pProp->Item.reset();
        }
        // Inserted at its position in the file whether or not it loaded. For example, when prop 1
        // of three fails, prop 2 still sits at index 2, where a node's "ItemGiveID" of 2 looks for
        // it.
        r_plot.InsertProp(std::move(l_pProp), static_cast<int32_t>(a_nIndex));
    });
    EachElement(r_gff, l_top, "Node_List", [&](const CResGFFStructRef& a_element, uint32_t a_nIndex) {
        auto l_pNode = std::make_unique<TPlotNode>();
        l_pNode->Summary = &r_plot;
        // The node is not yet in the plot while it is being read, so it cannot resolve itself as
        // its own prerequisite. A refused node is freed here and gets no number.
        if (!ReadNode(r_gff, a_element, r_plot, *l_pNode)) {
            TavResLog("Plot %s: node %u names no cast member and is left out\n", r_plot.ResRef.GetResRefStr().CStr(),
                      a_nIndex);
            return;
        }
        TPlotNode* l_pRead = l_pNode.get();
        const int32_t l_nIndex = r_plot.InsertNode(std::move(l_pNode), -1);
        // Numbers count from 1 while list positions count from 0: the node at index 2 gets number
        // 3.
        l_pRead->SetNumber(l_nIndex + 1);
    });
    return true;
}

// Reads one cast element. The blueprint comes from the embedded struct if there is one, otherwise
// from the module by name; the member may end up without blueprint, which does not make the
// reading of the plot fail.
void TPlotFile::ReadCastMember(CResGFF& r_gff, const CResGFFStructRef& a_struct, TPlotCastMember& r_member)
{
    using namespace plotfile_cpp;
    Reader l_fields{r_gff, a_struct};
    const int32_t l_nRole = l_fields.Int("Type", 0);
    // Roles outside 0 to 2 become 2, an extra: a stored 7 or -1 both give 2. The check is done on
    // the full integer, before narrowing to a byte could turn 256 into 0.
    r_member.Role = static_cast<uint8_t>(l_nRole >= 0 && l_nRole <= 2 ? l_nRole : 2);
    const int32_t l_nType = l_fields.Int("ResType", 0);
    r_member.IsToBeKilled = l_fields.Byte("IsToBeKilled");
    r_member.CastID = l_fields.Int("CastID", -1);
    r_member.GreetPlotless = l_fields.Loc("GreetPlotless");
    r_member.GreetUndefined = l_fields.Loc("GreetUndefined");
    r_member.NewBlueprint = true;
    bool l_bPresent = false;
    std::unique_ptr<TQDTemplate> l_pBlueprint;
    switch (l_nType) {
    case kCreatureType:
        l_pBlueprint = ReadEmbedded<TQDCreatureTemplate>(r_gff, a_struct, "Creature", l_nType, l_bPresent);
        break;
    case kDoorType:
        l_pBlueprint = ReadEmbedded<TQDDoorTemplate>(r_gff, a_struct, "Door", l_nType, l_bPresent);
        break;
    case kPlaceableType:
        l_pBlueprint = ReadEmbedded<TQDPlaceableTemplate>(r_gff, a_struct, "Placeable", l_nType, l_bPresent);
        break;
    default:
        // No blueprint is expected for this type, so the flag is set to skip the lookup by name
        // below; NewBlueprint then stays true.
        l_bPresent = true;
        break;
    }
    // Only a known type without its embedded struct gets here. NewBlueprint becomes false even
    // when the named blueprint then fails to load.
    if (!l_bPresent) {
        r_member.NewBlueprint = false;
        l_pBlueprint = LoadBlueprint(l_nType, l_fields.Name("ResRef"));
    }
    r_member.SetBlueprint(std::move(l_pBlueprint));
}

// Reads one prop, embedded in a template and by name in a plot. The item is handed to the prop
// only after it was read, so a false result leaves the prop's Item as it was.
bool TPlotFile::ReadProp(CResGFF& r_gff, const CResGFFStructRef& a_struct, TPlotProp& r_prop, bool a_bTemplate)
{
    using namespace plotfile_cpp;
    auto l_pItem = std::make_unique<TQDItemTemplate>();
    if (a_bTemplate) {
        r_prop.NewItem = true;
        CResGFFStructRef l_embedded;
        if (!r_gff.GetStructFromStruct(&l_embedded, &a_struct, "Item")) {
            return false;
        }
        l_pItem->ReadFields(&r_gff, &l_embedded);
        l_pItem->SetResType(kItemType);
    } else {
        // The item already exists as a blueprint of the module, unlike the one a template carries
        // with it, so it is not marked as new.
        r_prop.NewItem = false;
        Reader l_fields{r_gff, a_struct};
        const CResRef l_cName = l_fields.Name("ResRef");
        if (!l_cName.IsValid() || g_pTavResMan == nullptr || l_pItem->Load(l_cName.GetResRefStr(), kItemType) == 0) {
            return false;
        }
    }
    r_prop.Item = std::move(l_pItem);
    return true;
}

// Reads one node and ties it to the plot's cast, props and earlier nodes. Besides the node it
// changes the members involved, through StartsPlot and ConversationNodeCount, so it must run just
// once for each node.
bool TPlotFile::ReadNode(CResGFF& r_gff, const CResGFFStructRef& a_struct, TPlotSummary& r_plot, TPlotNode& r_node)
{
    using namespace plotfile_cpp;
    Reader l_fields{r_gff, a_struct};
    r_node.Name = l_fields.Loc("Name");
    r_node.Comments = l_fields.Text("Comments");
    TPlotCastMember* l_pMember = r_plot.GetCast(l_fields.Int("CastID", -1));
    // Tested before any cast member is touched, so a refused node leaves no conversation count or
    // start flag behind.
    if (l_pMember == nullptr) {
        return false;
    }
    r_node.SetCastMember(l_pMember);
    r_node.Killable = l_fields.Flag("Killable");
    r_node.Enemy = l_fields.Flag("Enemy");
    const int32_t l_nUnlocker = l_fields.Int("UnlockerID", -1);
    // Refers to the "UnlockerID" read just above; the field is written only for nodes that have an
    // unlocker. The conversation flag counts only when that index also leads to a member.
    if (l_fields.m_bFound != 0) {
        r_node.Unlocker = r_plot.GetCast(l_nUnlocker);
        r_node.UnlockerConv = r_node.Unlocker != nullptr && l_fields.Flag("UnlockerConv");
    }
    // Only a node read before this one can be its prerequisite.
    r_node.PreReq = r_plot.GetNode(l_fields.Int("PreReqID", -1) - 1);
    r_node.PreReqIsConv = l_fields.Flag("PreReqIsConv");
    // A node without a usable prerequisite opens the plot, whether the file names none or the
    // number could not be resolved. Its cast member is marked so.
    if (r_node.PreReq == nullptr) {
        l_pMember->StartsPlot = true;
    }
    // The three items are positions in the prop list. A missing field reads as -1, which is
    // outside the list and gives no prop.
    r_node.SetItemGive(r_plot.GetProp(l_fields.Int("ItemGiveID", -1)));
    r_node.ItemGivePickable = l_fields.Flag("ItemGivePickable");
    r_node.SetItemTake(r_plot.GetProp(l_fields.Int("ItemTakeID", -1)));
    r_node.SetItemLoot(r_plot.GetProp(l_fields.Int("ItemLootID", -1)));
    r_node.ItemLootPickable = l_fields.Flag("ItemLootPickable");
    r_node.GoldGive = l_fields.Int("GoldGive");
    r_node.GoldTake = l_fields.Int("GoldTake");
    r_node.JournalEntry = l_fields.Loc("JournalEntry");
    r_node.JournalEnd = l_fields.Flag("JournalEnd");
    r_node.XP = l_fields.Int("XP");
    r_node.HasConv = l_fields.Flag("HasConv");
    TPlotNodeConversation& r_conv = r_node.Conversation;
    r_conv.Greet = l_fields.Loc("ConvGreet");
    r_conv.Accept = l_fields.Loc("ConvAccept");
    r_conv.Action = l_fields.Loc("ConvAction");
    r_conv.Reject = l_fields.Loc("ConvReject");
    r_conv.CondGreet = l_fields.Text("ScriptCondGreet");
    r_conv.CondAccept = l_fields.Text("ScriptCondAccept");
    r_conv.ActAction = l_fields.Text("ScriptActAction");
    r_conv.ActReject = l_fields.Text("ScriptActReject");
    r_conv.HeaderGreet = l_fields.Text("ScriptCHGreet");
    r_conv.HeaderAccept = l_fields.Text("ScriptCHAccept");
    r_conv.HeaderAction = l_fields.Text("ScriptAHAction");
    r_conv.HeaderReject = l_fields.Text("ScriptAHReject");
    r_conv.IsSingle = l_fields.Flag("ConvIsSingle");
    r_conv.IsFreeForm = l_fields.Flag("ConvIsFreeForm");
    // The count is not stored in the file; it is rebuilt here, one for each node whose
    // conversation the member holds.
    if (r_node.HasConv) {
        ++l_pMember->ConversationNodeCount;
    }
    if (r_node.UnlockerConv) {
        // The unlocker carries the node's conversation: without the count its conversation would
        // not be written at the next generation.
        ++r_node.Unlocker->ConversationNodeCount;
    }
    return true;
}

// Turns a name into a path in the work folder. The name is cut to 16 characters before it is
// checked and then lowercased, so "MyPlot" becomes "myplot.ptm", and names that agree in their
// first 16 characters apart from case lead to the same file.
bool TPlotFile::Write(TPlotSummary* a_pPlot, const CTavString& a_sName, int32_t a_nType)
{
    const CTavString l_sName = a_sName.Left(16);
    if (a_pPlot == nullptr || !IsValidResRef(l_sName)) {
        return false;
    }
    const std::string l_sPath =
        GetWorkFolderFile(l_sName.LowerCase() + (a_nType == kPlotTemplateResType ? ".ptt" : ".ptm"));
    // An empty path means there is no place to write to, and the call fails without creating a
    // file.
    return !l_sPath.empty() && WriteToPath(a_pPlot, CTavString(l_sPath.c_str()), a_nType);
}

// Builds the whole GFF in memory before writing, so a failure in WriteGFF leaves the file at the
// path untouched.
bool TPlotFile::WriteToPath(TPlotSummary* a_pPlot, const CTavString& a_sPath, int32_t a_nType)
{
    if (a_pPlot == nullptr) {
        return false;
    }
    try {
        CResGFF l_gff;
        if (!WriteGFF(a_pPlot, l_gff, a_nType == kPlotTemplateResType) || l_gff.WriteGFFToPath(a_sPath) == 0) {
            return false;
        }
        // Lets the resource manager notice the new file, which reading the plot back by name
        // depends on. Without a manager the write still counts as successful.
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Fills a GFF from the plot without changing the plot. Elements are written in list order, since
// the reader resolves references by position.
bool TPlotFile::WriteGFF(TPlotSummary* a_pPlot, CResGFF& r_gff, bool a_bTemplate)
{
    using namespace plotfile_cpp;
    if (a_pPlot == nullptr) {
        return false;
    }
    TPlotSummary& r_plot = *a_pPlot;
    CResGFFStructRef l_top;
    if (r_gff.CreateGFFFile(&l_top, CTavString(FileType(a_bTemplate)), CTavString("V3.2")) == 0) {
        return false;
    }
    r_gff.WriteFieldCTavLocString(&l_top, r_plot.Name, "Name");
    // A template belongs to no module's numbering, so it carries 0 whatever number the plot has;
    // ReadGFF likewise ignores the field for templates.
    r_gff.WriteFieldINT(&l_top, a_bTemplate ? 0 : r_plot.ID, "ID");
    r_gff.WriteFieldCTavLocString(&l_top, r_plot.JournalName, "JournalName");
    r_gff.WriteFieldCTavString(&l_top, r_plot.JournalTag, "JournalTag");
    r_gff.WriteFieldBYTE(&l_top, r_plot.WizCreated ? 1 : 0, "WizCreated");
    // Reused for all four lists. Each must be filled completely before the next AddList call
    // points the variable at another one.
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, &l_top, "ResList");
    for (const TPlotResource& r_entry : r_plot.Resources) {
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 1);
        r_gff.WriteFieldCResRef(&l_element, CResRef(r_entry.Name), "ResRef");
        r_gff.WriteFieldINT(&l_element, r_entry.Type, "ResType");
    }
    r_gff.AddList(&l_list, &l_top, "Cast_List");
    for (const auto& r_pMember : r_plot.Cast) {
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 4);
        // The type is derived from the blueprint actually held, not from a stored kind, so it
        // agrees with the struct embedded further down.
        int32_t l_nType = kNoBlueprintType;
        if (r_pMember->GetCreature() != nullptr) {
            l_nType = kCreatureType;
        } else if (r_pMember->GetDoor() != nullptr) {
            l_nType = kDoorType;
        } else if (r_pMember->GetPlaceable() != nullptr) {
            l_nType = kPlaceableType;
        }
        r_gff.WriteFieldINT(&l_element, r_pMember->Role, "Type");
        r_gff.WriteFieldINT(&l_element, l_nType, "ResType");
        r_gff.WriteFieldBYTE(&l_element, r_pMember->IsToBeKilled, "IsToBeKilled");
        // Informative only for this reader: nodes refer to members by position, and ReadGFF
        // replaces this value with the insert position.
        r_gff.WriteFieldINT(&l_element, r_pMember->CastID, "CastID");
        r_gff.WriteFieldCTavLocString(&l_element, r_pMember->GreetPlotless, "GreetPlotless");
        r_gff.WriteFieldCTavLocString(&l_element, r_pMember->GreetUndefined, "GreetUndefined");
        CResGFFStructRef l_blueprint;
        // The blueprint is embedded even if it was loaded by name, and no "ResRef" is written for
        // a cast member. Such a member therefore comes back with NewBlueprint true the next time
        // the file is read.
        if (TQDCreatureTemplate* l_pCreature = r_pMember->GetCreature()) {
            r_gff.AddStruct(&l_blueprint, &l_element, "Creature", 5);
            l_pCreature->WriteFields(&r_gff, &l_blueprint);
        } else if (TQDDoorTemplate* l_pDoor = r_pMember->GetDoor()) {
            r_gff.AddStruct(&l_blueprint, &l_element, "Door", 6);
            l_pDoor->WriteFields(&r_gff, &l_blueprint);
        } else if (TQDPlaceableTemplate* l_pPlaceable = r_pMember->GetPlaceable()) {
            r_gff.AddStruct(&l_blueprint, &l_element, "Placeable", 7);
            l_pPlaceable->WriteFields(&r_gff, &l_blueprint);
        }
    }
    r_gff.AddList(&l_list, &l_top, "Prop_List");
    for (const auto& r_pProp : r_plot.Props) {
        CResGFFStructRef l_element;
        // Added also for a prop without item, with an empty name in a plot or no "Item" struct in
        // a template. Dropping the element would shift the indices of the props behind it.
        r_gff.AddListElement(&l_element, &l_list, 3);
        if (!a_bTemplate) {
            r_gff.WriteFieldCResRef(&l_element, r_pProp->Item != nullptr ? r_pProp->Item->TemplateResRef : CResRef(),
                                    "ResRef");
        } else if (r_pProp->Item != nullptr) {
            CResGFFStructRef l_item;
            r_gff.AddStruct(&l_item, &l_element, "Item", 8);
            r_pProp->Item->WriteFields(&r_gff, &l_item);
        }
    }
    r_gff.AddList(&l_list, &l_top, "Node_List");
    for (const auto& r_pNode : r_plot.Nodes) {
        const TPlotNode& r_node = *r_pNode;
        const TPlotNodeConversation& r_conv = r_node.Conversation;
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 4);
        const auto l_byte = [&](bool a_bValue, const char* a_pLabel) {
            r_gff.WriteFieldBYTE(&l_element, a_bValue ? 1 : 0, a_pLabel);
        };
        // Leaves out the field for an empty text, so only nodes with custom code carry script
        // fields.
        const auto l_script = [&](const CTavString& a_sText, const char* a_pLabel) {
            if (!a_sText.IsEmpty()) {
                r_gff.WriteFieldCTavString(&l_element, a_sText, a_pLabel);
            }
        };
        r_gff.WriteFieldCTavLocString(&l_element, r_node.Name, "Name");
        r_gff.WriteFieldCTavString(&l_element, r_node.Comments, "Comments");
        // A node without cast member gets -1 and would be refused on reading.
        r_gff.WriteFieldINT(&l_element, CastIndex(r_plot, r_node.CastMember), "CastID");
        l_byte(r_node.Killable, "Killable");
        l_byte(r_node.Enemy, "Enemy");
        // Both fields are left out without an unlocker; ReadNode takes the absence of "UnlockerID"
        // to mean there is none.
        if (r_node.Unlocker != nullptr) {
            r_gff.WriteFieldINT(&l_element, CastIndex(r_plot, r_node.Unlocker), "UnlockerID");
            l_byte(r_node.UnlockerConv, "UnlockerConv");
        }
        // Stored as a number counted from 1, with -1 for none or for a prerequisite outside the
        // node list. The node at index 2 is stored as 3, and ReadNode subtracts 1 again to find
        // it.
        const int32_t l_nPreReq = r_node.PreReq != nullptr ? r_plot.IndexOfNode(r_node.PreReq) : -1;
        r_gff.WriteFieldINT(&l_element, l_nPreReq >= 0 ? l_nPreReq + 1 : -1, "PreReqID");
        l_byte(r_node.PreReqIsConv, "PreReqIsConv");
        r_gff.WriteFieldINT(&l_element, r_plot.IndexOfProp(r_node.ItemGive), "ItemGiveID");
        l_byte(r_node.ItemGivePickable, "ItemGivePickable");
        r_gff.WriteFieldINT(&l_element, r_plot.IndexOfProp(r_node.ItemTake), "ItemTakeID");
        r_gff.WriteFieldINT(&l_element, r_plot.IndexOfProp(r_node.ItemLoot), "ItemLootID");
        l_byte(r_node.ItemLootPickable, "ItemLootPickable");
        r_gff.WriteFieldINT(&l_element, r_node.GoldGive, "GoldGive");
        r_gff.WriteFieldINT(&l_element, r_node.GoldTake, "GoldTake");
        r_gff.WriteFieldCTavLocString(&l_element, r_node.JournalEntry, "JournalEntry");
        l_byte(r_node.JournalEnd, "JournalEnd");
        r_gff.WriteFieldINT(&l_element, r_node.XP, "XP");
        l_byte(r_node.HasConv, "HasConv");
        r_gff.WriteFieldCTavLocString(&l_element, r_conv.Greet, "ConvGreet");
        r_gff.WriteFieldCTavLocString(&l_element, r_conv.Accept, "ConvAccept");
        r_gff.WriteFieldCTavLocString(&l_element, r_conv.Action, "ConvAction");
        r_gff.WriteFieldCTavLocString(&l_element, r_conv.Reject, "ConvReject");
        l_script(r_conv.CondGreet, "ScriptCondGreet");
        l_script(r_conv.CondAccept, "ScriptCondAccept");
        l_script(r_conv.ActAction, "ScriptActAction");
        l_script(r_conv.ActReject, "ScriptActReject");
        l_script(r_conv.HeaderGreet, "ScriptCHGreet");
        l_script(r_conv.HeaderAccept, "ScriptCHAccept");
        l_script(r_conv.HeaderAction, "ScriptAHAction");
        l_script(r_conv.HeaderReject, "ScriptAHReject");
        l_byte(r_conv.IsSingle, "ConvIsSingle");
        l_byte(r_conv.IsFreeForm, "ConvIsFreeForm");
    }
    return true;
}

// Marks the number of each plot file it can open and returns the first gap: with 0, 1 and 3 in use
// the answer is 2. Nothing is reserved, so a second call gives the same number until a plot with
// it has been written.
int32_t TPlotFile::GetFreeID()
{
    using namespace plotfile_cpp;
    if (g_pTavResMan == nullptr) {
        return -1;
    }
    // A module without plots has every number free.
    std::unique_ptr<CTavStringList> l_pNames(g_pTavResMan->GetResourceNamesOfType(kPlotResType, 0));
    std::array<bool, kMaxPlots> l_used{};
    for (int32_t i = 0; l_pNames != nullptr && i < l_pNames->GetCount(); ++i) {
        const CTavString* l_pName = l_pNames->GetString(i);
        if (l_pName == nullptr) {
            continue;
        }
        CResGFF l_gff(kPlotResType, "PTM ", CResRef(*l_pName));
        CResGFFStructRef l_top;
        // A plot that cannot be opened is passed over and does not block any number.
        if (!l_gff.m_bLoaded || !l_gff.GetTopLevelStruct(&l_top)) {
            continue;
        }
        int32_t l_bFound = 0;
        const int32_t l_nID = l_gff.ReadFieldINT(&l_top, "ID", &l_bFound, -1);
        // A missing "ID" or one outside 0 to 999 marks nothing; the range test also keeps the
        // index inside the table.
        if (l_bFound != 0 && l_nID >= 0 && l_nID < kMaxPlots) {
            l_used[static_cast<size_t>(l_nID)] = true;
        }
    }
    for (int32_t i = 0; i < kMaxPlots; ++i) {
        if (!l_used[static_cast<size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

// Reads the top struct's "Name" alone, without loading cast or blueprints, so it is much cheaper
// than reading the plot. An empty result may mean an unreadable file as well as a plot without a
// name in the current language.
CTavString TPlotFile::ReadName(const CTavString& a_sName, bool a_bTemplate)
{
    using namespace plotfile_cpp;
    if (a_sName.IsEmpty() || g_pTavResMan == nullptr) {
        return CTavString();
    }
    CResGFF l_gff(a_bTemplate ? kPlotTemplateResType : kPlotResType, FileType(a_bTemplate), CResRef(a_sName));
    CResGFFStructRef l_top;
    if (!l_gff.m_bLoaded || !l_gff.GetTopLevelStruct(&l_top)) {
        return CTavString();
    }
    int32_t l_bFound = 0;
    return PlotLocText(l_gff.ReadFieldCTavLocString(&l_top, "Name", &l_bFound));
}
