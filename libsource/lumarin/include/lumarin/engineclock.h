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
// The game client's frame writes the world's step as the engine's frame time, so that the engine's
// timed effects run on the world's clock (and stop while it stops) instead of the system timer.
void SetFrameTime(float a_fSeconds);

// Back to the start-up state (frame time 0.1, no reading yet), for a host that starts its engine
// anew and for tests.
void ResetEngineClock();
