// The engine's frame clock: one process-wide frame time, the seconds between the last two frames,
// that everything moving or fading by time reads. The host advances it once before it draws an
// engine view. Engine thread only.
#pragma once

// Reads the process's millisecond tick count (qdv::os::GetClock): the first call takes a start
// reading first. The frame time becomes the milliseconds since the previous reading × 0.001, or
// 0.002 when no millisecond has passed, so a frame never takes no time. Long pauses are not capped:
// consumers that need a bound apply their own.
void UpdateEngineClock();

// Seconds between the last two readings; 0.1 before the first UpdateEngineClock.
float GetFrameTime();

// Back to the start-up state (frame time 0.1, no reading yet), for a host that starts its engine
// anew and for tests.
void ResetEngineClock();
