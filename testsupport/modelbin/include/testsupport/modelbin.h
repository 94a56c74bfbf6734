// Compiled model images and model trees built in code, for the tests and the fuzz seeds of the
// compiled model reader.
#pragma once

#include <string>

struct Model;

namespace qdv::test {

// The compiled image of a model: the model record at the start of the model block, then each
// animation and its nodes, then the model's nodes, parents before children; vertex and index
// arrays in the raw block in the order the nodes are written. Only the low seven bits of the type
// byte are written, so a compiled model and the tree it came from give the same image. Compiled
// meshes are prepared: a tree with a mesh still holding its reading data (a skin read from text
// before bone binding) has no image, and the answer is empty.
std::string WriteCompiledModel(Model* a_pModel);

// Models built in code, registered under the name with a count of 0; free them with
// MaxTree::Delete. Their vertex data lies in requests of the process-wide pool.
// A plain root holding one textured quad mesh with colours, index arrays and controllers.
Model* BuildQuadModel(const char* a_pName);
// Two bones and a skin mesh weighted to both.
Model* BuildSkinModel(const char* a_pName);
// An emitter with its texts and a keyed controller.
Model* BuildEmitterModel(const char* a_pName);
// A light with two flares.
Model* BuildLightModel(const char* a_pName);
// An animation with events over a model of every remaining kind: an animated mesh, a dangly mesh,
// a box-tree mesh, a reference, a camera and a trigger.
Model* BuildAnimatedModel(const char* a_pName);

}  // namespace qdv::test
