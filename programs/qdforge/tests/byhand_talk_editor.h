// The set-up of the conversation and play cases on the by-hand harness's editor: the demo module
// opened through File > Open and saved under a name of its own through File > Save As, its yard
// seen from above, a creature placed from the palette by a click, File > Save and a reopening.
#pragma once

#include <string>

#include "math3d/vector.h"

class TfrmFrame;

namespace qdv::test::byhand {

// The demo module through File > Open, saved as modules/<name>.mod through File > Save As.
void OpenDemoAs(TfrmFrame& r_frame, const std::string& a_sName);
// The open area view's camera high above the point, looking straight down.
void LookDownAt(TfrmFrame& r_frame, const Vector& a_vAt, float a_fHeight);
// The blueprint's node clicked on the creature palette, then the ground at the point.
void PlaceCreature(TfrmFrame& r_frame, const char* a_pBlueprint, const Vector& a_vAt);
// File > Save, the module then unmodified.
void SaveByMenu(TfrmFrame& r_frame);
// File > Close, then File > Open of modules/<name>.mod.
void Reopen(TfrmFrame& r_frame, const std::string& a_sName);

}  // namespace qdv::test::byhand
