// Model loading by name: every model is shared, so a name is loaded once and found in the model registry afterwards.
//
// IODispatcher opens a model resource "<name>.mdl" (through the host's resource hook, or a plain file of that name in
// the installation folder) and tells the two forms apart by the first byte: 0 starts a compiled model, anything else is
// model text. Model files are downloaded content, so names are plain resource names only, and a supermodel named inside
// a model is loaded through FindOrLoadModel as well: a chain of supermodels that returns to a model still being loaded,
// or that nests deeper than Model::kMaxSupermodelDepth, is refused: every model loaded by name along it fails to load,
// and a model read from an open file keeps no supermodel. A model still being read is never handed out.
//
// Engine thread only; the names being loaded are process-wide.
#pragma once

#include <cstdio>

struct Model;
struct OpenResource;

class IODispatcher {
public:
    // The one dispatcher, made on first use; it holds no state that matters.
    static IODispatcher& Get();

    // Opens "<name>.mdl" and reads it as a compiled or a text model; null when the source does not open, holds fewer
    // than 4 bytes, or does not read as a model (with a log line).
    Model* LoadModel(const char* a_pName);
    // The same for a file the caller opened; the file is closed in every case.
    Model* LoadModelFromFile(FILE* a_pFile);

private:
    IODispatcher() = default;
    // The rest of a compiled model after its marker word, read from the open source.
    Model* ReadCompiledRest(OpenResource* a_pSource);
};

// The registered model of the name, or the one loaded for it (registered under its own name). Null for a null name,
// "NULL" in any case, a name that is not a plain resource name, a name no resource provides, and a refused supermodel
// chain. A loaded model whose own name differs from the one asked for is kept, and "Names Differ: <own name> <name
// asked for>" replaces the contents of the engine's error log file.
Model* FindOrLoadModel(const char* a_pName);
// Reads a model from an open file (closed afterwards). When another model of the same name is registered already, the
// new one is freed and the registered one answered. Null for a null file and when nothing was read.
Model* LoadModelFromFile(FILE* a_pFile);
