// Model fixtures: text models written from trees, a dump that shows two trees
// are equal, and generated models made in code. Every fixture is built here;
// nothing comes from outside.
#pragma once

#include <string>

#include "lumarin/maxtree.h"

namespace testsupport {

// The three ways a list can be written: a count and its lines, lines up to
// "endlist", or a count and a character followed by the raw bytes (lists that
// hold owned records stay counted).
enum class ModelListForm { kCounted, kOpen, kRaw };

// The text of a model: "newmodel", the model-wide commands, the geometry block,
// one block per animation and "donemodel". Nodes are written parent first,
// controllers as key lists. A mesh still holding its reading data is written
// from it; a prepared mesh (read from text or compiled) from its arrays, every
// welded vertex once with all faces in smoothing group 1, so that reading and
// preparing the text gives the same mesh again wherever the faces meeting at a
// vertex lie in one plane.
std::string WriteTextModel(Model* a_pModel, ModelListForm a_form);

// Everything the readers fill, one line per value, in tree order: equal dumps,
// equal trees. Prepared meshes show the contents of their arrays.
std::string DumpModel(Model* a_pModel);

// Runs every node's end of reading, as the text reader does after "endnode", on a tree made in
// code: meshes are prepared for drawing and drop their reading data. Write its text first.
void FinishModelReading(Model* a_pModel);

// Runs the mesh step of bone binding on every skin that kept its reading data, as the first object
// showing the model does: a skin read from text is prepared only then.
void PrepareSkinMeshes(Model* a_pModel);

// Generated models, each registered under its name and not yet held by anyone.
Model* MakeQuadModel(const char* a_pName);
Model* MakeCubeModel(const char* a_pName);
Model* MakeSkinModel(const char* a_pName);
Model* MakeEmitterModel(const char* a_pName);
Model* MakeLightModel(const char* a_pName);
Model* MakeTileModel(const char* a_pName);
Model* MakeAnimatedMeshModel(const char* a_pName);

}  // namespace testsupport
