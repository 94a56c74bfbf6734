// Controller evaluation and application: the values a node's controllers hold at a time, and how
// an animation's node tree gives them to an object's part tree.
//
// A controller's rows lie in its node's controller data: the key times from its time index, then
// per row its values from its data index. The low four bits of the column byte count the values of
// a row: 1 a float, 3 a vector, 4 a quaternion stored x, y, z, w. 0x10 in the high four bits marks
// a Bezier controller, whose rows hold three groups of that many values: value, in-tangent,
// out-tangent; quaternions are interpolated spherically whatever the mark says.
//
// Before the first key a controller holds the first key's value, after the last key the last
// key's. Keys of equal times make a step: the earlier key's value up to their time, the later
// key's after it; no fraction ever divides by a span that is not a positive number. Controllers
// whose rows do not lie inside their node's data are never read.
//
// Application blends: each property becomes (1 - w) current + w value (quaternions spherically),
// so weight 1 replaces it and a run fading in mixes into what the runs before it left.
//
// Animation playback sets two process-wide values around each application: the position scale
// (lumarin/part.h) and, for runs that report keys, the report target. Engine thread only.
#pragma once

#include <cstdint>

#include "math3d/quaternion.h"
#include "math3d/vector.h"

struct AnimRun;
struct MdlNode;
struct NewController;
class Part;

// The first key whose time is not before the time (the row count when every key is before it),
// and how far the time lies from the key before it towards that key; 1 when there is no key on
// one side or no span to divide by. False, with key 0 and fraction 1, when the
// controller's rows do not lie in the node's data.
bool FindKey(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, int32_t& r_nKey,
             float& r_fFraction);

// The controller's value at the time: 1 when its column count is 1, 3 or 4 respectively, else 0
// and r_value is left alone. Vector values of position controllers come multiplied by the
// position scale.
int EvaluateFloat(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, float& r_fValue);
int EvaluateVector(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, Vector& r_value);
int EvaluateQuaternion(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode,
                       Quaternion& r_value);

// Gives the part its node's controller values (unless code holds the part), then walks both trees:
// each child part takes the animation child of its own node number, searched from the child's own
// index onwards and wrapping round, so trees listing their children in the same order match at
// once. Children without a match keep their values. A light that is not dynamic fires
// "AnimateStaticLight" on its object, with the light part as data, every time it is animated.
// Stops descending 1000 levels down.
void ApplyAnimation(Part* a_pPart, MdlNode* a_pNode, float a_fPreviousTime, float a_fTime, float a_fWeight);

// The apply-controllers routines of the emitter and animmesh kinds: the emitter recomputes its
// reach after its values are set; the animmesh shows its vertex frames at the time before its
// controllers are applied.
void ApplyEmitterControllers(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime,
                             float a_fWeight);
void ApplyAnimMeshControllers(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime,
                              float a_fWeight);

// The data of a "ReportKey" event: one key of a position or orientation controller that a run
// passed while it was applied, or (with neither value) the rest of the frame after the last key.
struct ReportKey {
    // Seconds from the previous report point to this key.
    float m_fSpan = 0.0f;
    // The values at the key's time; null when the node has none of that kind. Valid only while the
    // event is handled.
    Vector* m_pPosition = nullptr;
    Quaternion* m_pOrientation = nullptr;
    // 1 when a position controller reports, 0 an orientation controller.
    uint8_t m_nFromPosition = 0;
    float m_fKeyTime = 0.0f;
    int32_t m_nReserved = 0;
};

// While a target is set, every controller applied to a part of an object reports the keys between
// the previous time and the time as "ReportKey" events on that object. Runs played backwards
// report nothing.
void SetControllerReportTarget(AnimRun* a_pRun, bool a_bBackwards, float a_fLength);
void ClearControllerReportTarget();
AnimRun* GetControllerReportRun();

// The reports of one controller applied to the part: each position or orientation key from the
// previous time (at least 0) up to the time (at most the animation's length), wrapping round the
// end when the time went back, and last a report without values whose span is the rest of the
// frame time. A time that stood still passes no key. False when a handler deleted the object.
bool ReportControllerKeys(const NewController& a_controller, Part* a_pPart, const MdlNode* a_pNode,
                          float a_fPreviousTime, float a_fTime);
