// The console commands that widen the camera's range of movement ("unlockcamera") and push the
// visible distance out ("setfogdistance"), and the camera limits the camera control applies
// whenever it resets the camera's follow behaviour.
#pragma once

class ConsoleFunc;

struct CQDCCameraLimits {
    float m_fMinPitch = 1.0f;
    float m_fMaxPitch = 50.0f;
    float m_fMinDistance = 5.0f;
    float m_fMaxDistance = 20.0f;
};

// The one set of limits of the client's camera.
CQDCCameraLimits& GetCameraLimits();

// "1" unlocks the camera, "0" locks it to the ranges of the camera mode; "Success", or "Failure"
// for any other argument or without a module camera.
char* UnlockCameraCommand(char* a_pArgument);
// The far clipping distance becomes the number and the fog's end moves by as much; "Success", or
// "Failure." for a value that is not a positive number or without a module camera.
char* SetFogDistanceCommand(char* a_pArgument);

// While the program runs both commands stand registered.
void RegisterCameraCommands();
void UnregisterCameraCommands();
