// Text models: a model file is a list of model commands ("newmodel",
// "setsupermodel", "classification", "ignorefog", "setanimationscale",
// "beginmodelgeom", "newanim", "donemodel"), one per line. The geometry and
// animation commands pull the following lines of the same source themselves and
// hand them to the line readers of the tree and of each node kind.
//
// Model text is downloaded content, so it never goes through the engine
// console: the reader keeps a command table of its own holding only the
// commands above, with no bracket substitution, and a line that names anything
// else is ignored. Everything a line can size (counts, raw blocks, indices,
// names) is checked; a refused value is logged and the whole model fails to
// load.
//
// Engine thread only. The model under construction and the two scratch lists
// are process-wide.
#pragma once

#include <cstdint>

#include "lumarin/maxtree.h"
#include "math3d/list.h"
#include "math3d/vector.h"

struct OpenResource;

// One controller key line as read, and the element of a raw key block (44
// bytes).
struct LumGenericKey {
    float m_aValues[10] = {};
    int32_t m_nCount = 0;
};
static_assert(sizeof(LumGenericKey) == 44, "raw key blocks hold 44-byte keys");

// Limits of what one text model may ask for.
constexpr int32_t kAsciiModelMaxListCount = 1 << 20;
constexpr int32_t kAsciiModelMaxVertices = 65535;
// Box trees are read recursively: a deeper one is refused.
constexpr int kAsciiModelMaxBoxDepth = 1024;

// Runs the model text of an open source, which must be the innermost one,
// through the model commands. Answers the last model the text made, or null
// when it made none or anything in it was refused (the models the text made are
// then freed). The model under construction is cleared before and restored
// after. The source stays open.
Model* ReadTextModel(OpenResource* a_pSource);
// Opens "<name>.mdl" as a text source, reads it with ReadTextModel and closes
// it.
Model* LoadTextModel(const char* a_pName);

// The model the last "newmodel" made; SetCurrentModel answers the one it
// replaces.
Model* GetCurrentModel();
Model* SetCurrentModel(Model* a_pModel);

// Where "setsupermodel" gets its supermodel by name. The default only finds
// registered models; loading by name installs its own for the time of the read.
// Null puts the default back. Answers the loader it replaces.
using SuperModelLoader = Model* (*)(const char* a_pName);
SuperModelLoader SetSuperModelLoader(SuperModelLoader a_pLoader);

// The scratch lists shared by every mesh being read: "mirrorlist" fills the
// integer list, "texindices1" to "texindices3" the vector lists 0 to 2. The
// reader empties them when a mesh node begins; the mesh's finish-reading
// routine reads them.
List<int32_t>& AsciiModelMirrorList();
List<Vector>& AsciiModelTexIndices(int a_nSet);

// Node numbers of a tree taken from a reference tree by matching names (see the
// reader).
void BindNodeNumbers(MaxTree* a_pTree, MaxTree* a_pReference);

// The line readers of the node kinds and trees, as their routine tables hold
// them.
int AsciiReadNodeLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadLightLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadEmitterLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadReferenceLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadTriMeshLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadSkinLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadAnimMeshLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadDanglyMeshLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadAABBLine(MdlNode* a_pNode, char* a_pLine);
int AsciiReadModelLine(MaxTree* a_pTree, char* a_pLine);
int AsciiReadAnimationLine(MaxTree* a_pTree, char* a_pLine);
