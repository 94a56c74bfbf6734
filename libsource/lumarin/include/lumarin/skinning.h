// Skinning: meshes whose vertices follow the parts (bones) of their object's part tree, up to four
// influences a vertex.
//
// A skin node is prepared once, when the first object showing it links its part tree: the bind
// pose of every part is recorded in the node (inverse rotations and translations, one per part in
// pre-order), bone names are resolved to pre-order part indices, the mesh is welded and built, and
// the influences are packed into bone slots numbered in the order the bones are first met (vertex
// 0, 1, ... and influence 0 to 3). Later objects find the node prepared and share it.
//
// Each frame a skin is blended either on the GPU by one of the three skinned NV vertex programs
// (three constant rows per bone slot from c[18]) or on the CPU into process-wide scratch buffers.
// The GPU path is taken only while the bone rows stay below the registers the program's lighting
// code may use and there are at most 18 slots; any other skin is blended on the CPU.
//
// An influence without weight, or whose bone name names no part, keeps bone slot -1 and weight 0.
// Engine thread only: the scratch buffers are shared by every skin.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "math3d/list.h"
#include "math3d/matrix.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class Gob;
class Part;
class PartSkin;
class VertexProgram;

// Slots the constant rows of the skinned programs have room for.
constexpr int32_t kSkinMaxHardwareSlots = 18;

// 0 when the name is "root" in any case; else the pre-order index of the first part below and
// including a_pRoot whose name equals it without regard to case; -1 when none (or null input).
int32_t FindPartIndexByName(Part* a_pRoot, const char* a_pName);
// Appends the parts of the subtree in pre-order.
void FlattenPartTree(Part* a_pPart, List<Part*>& r_parts);
// Appends, in pre-order from the part, each part's position and rotation composed from the start:
// position = parent position + parent rotation applied to the local position, rotation = parent
// rotation times the local rotation (the start stands for the part's parent).
void ComputePartPoses(const Part* a_pPart, const Vector& a_startPosition, const Quaternion& a_startRotation,
                      List<Vector>& r_positions, List<Quaternion>& r_rotations);
// The transform from the object's model space (the frame above the root part) into the part's own.
void ComputeSkinFrame(const Part* a_pPart, Vector& r_position, Quaternion& r_rotation);

// Binds the skin's bones on the first link of its node (see above); nothing for a node that has
// vertices or bind translations already. False when the node's mesh was refused or an array could
// not be had.
bool PrepareSkin(PartSkin* a_pSkin);

// The current bone transforms of the skin, one per part below both the pose count and the bind
// count: translation t and rotation matrix M that carry a bind-pose vertex v into the skin's frame
// as t + M v. False without a skin node.
bool ComputeSkinBones(const PartSkin* a_pSkin, List<Vector>& r_translations, List<Matrix>& r_matrices);

// Whether the skin can be blended by the program: at most 18 slots, and its last bone row below
// the lowest register the program's lighting code may write.
bool CanSkinInHardware(const PartSkin* a_pSkin, const VertexProgram* a_pProgram);
// The program the skin is drawn with: the third with an environment cube map (the object's own
// or the material's), the second with another environment map, else the first.
VertexProgram* GetSkinProgramFor(const PartSkin* a_pSkin);

// The CPU blend of the node's vertices into the scratch positions and normals (grown to the
// node's vertex count when it is larger than any before), each vertex as often as the index
// buffers use it. Answers the vertex count blended, 0 when there is nothing to blend.
int32_t SkinBlend(const PartSkin* a_pSkin, const List<Vector>& a_translations, const List<Matrix>& a_matrices);
// Software skinning: vertex array range off, bones, blend, arrays pointed at the scratch, drawn.
// 1 when drawn.
int SkinSoftware(PartSkin* a_pSkin);
// Hardware skinning: the primitive bound, the program bound with lights, c[16], c[17] and the bone
// rows loaded, drawn, render mode 0 and the program off. 0, with nothing drawn, when the skin
// cannot be blended by the program.
int SkinHardware(PartSkin* a_pSkin);
// The skin's drawing: with a_bVertexProgramLighting set, NV vertex programs present and a skin
// the program can blend, hardware skinning with the weight and slot arrays on; otherwise
// software. Then the vertex memory is flushed.
int RenderSkin(PartSkin* a_pSkin, int a_bVertexProgramLighting);

// A run of program skins drawn one after another with nothing else drawn between them goes
// through vertex program mode once: while the run is open, a skin the program blends (without an
// environment) leaves program mode, the skinned render mode and the weight and slot arrays on for
// the next, and the end of the run leaves them, giving back the current colour as it was before
// the leave. Any other skin drawn in the run leaves them first and draws as it would outside one.
// Switching between the fixed pipeline and a program costs the driver a full revalidation each
// way, so the scene draws such objects together and opens a run around them.
void BeginProgramSkinRun();
void EndProgramSkinRun();
// Follows a draw order object by object: told before each object whether it may draw inside a run,
// it opens a run at the first such object, ends it at the next object of another kind, and ends an
// open run when it goes.
class ProgramSkinRun {
public:
    ProgramSkinRun() = default;
    ~ProgramSkinRun() { Follow(false); }
    ProgramSkinRun(const ProgramSkinRun&) = delete;
    ProgramSkinRun& operator=(const ProgramSkinRun&) = delete;

    void Follow(bool a_bSkins)
    {
        if (a_bSkins == m_bOpen) {
            return;
        }
        if (a_bSkins) {
            BeginProgramSkinRun();
        } else {
            EndProgramSkinRun();
        }
        m_bOpen = a_bSkins;
    }

private:
    bool m_bOpen = false;
};
// Whether program mode is on from a skin of the open run (tests).
bool IsProgramSkinModeOn();
// Whether everything the object draws is skins the program blends with the lighting switch as it
// is (no environment, no mesh of another kind, no box outline): such an object may draw inside a
// run. False for an object that draws nothing.
bool DrawsOnlyProgramSkins(Gob* a_pObject);

// The three skinned programs, each made on first use and kept.
VertexProgram* GetSkinProgram();
VertexProgram* GetSkinProgram2();
VertexProgram* GetSkinProgram3();

// The scratch of the CPU blend: positions and normals (12 bytes a vertex each) and the vertex
// count they hold room for.
RequestHandle GetSkinScratchPositions();
RequestHandle GetSkinScratchNormals();
int32_t GetSkinScratchCapacity();
// Frees the scratch and the programs (the engine's unit finaliser; tests).
void FreeSkinning();
