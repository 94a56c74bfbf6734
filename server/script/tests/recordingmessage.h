// A message object that writes nothing and notes each script-command send as one line of text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "servermessages/qdsmessage.h"

namespace qdv::test {

// The overrides here replace the real sends, never call the base class and report success. A test
// compares m_sent with the expected lines, so the wording and number formats below are part of
// what tests rely on. Player ids are written in decimal and object ids in hexadecimal without a
// prefix: sky box 3 for area 0x900 becomes "SkyBox 3 900".
class RecordingMessage : public CQDSMessage {
public:
    bool SendCameraStore(uint32_t a_nPlayerId) override { return Note("CameraStore %u", a_nPlayerId); }
    bool SendCameraRestore(uint32_t a_nPlayerId) override { return Note("CameraRestore %u", a_nPlayerId); }
    bool SendCameraHeight(uint32_t a_nPlayerId, float a_fHeight) override
    {
        // %g drops trailing zeros, so 1.0 is noted as "1" and 2.5 as "2.5".
        return Note("CameraHeight %u %g", a_nPlayerId, static_cast<double>(a_fHeight));
    }
    bool SendCameraLockPitch(uint32_t a_nPlayerId, int32_t a_bLock) override
    {
        return Note("LockPitch %u %d", a_nPlayerId, a_bLock);
    }
    bool SendCameraLockDistance(uint32_t a_nPlayerId, int32_t a_bLock) override
    {
        return Note("LockDistance %u %d", a_nPlayerId, a_bLock);
    }
    bool SendCameraLockFacing(uint32_t a_nPlayerId, int32_t a_bLock) override
    {
        return Note("LockFacing %u %d", a_nPlayerId, a_bLock);
    }
    bool SendAreaFade(uint32_t a_nPlayerId, int32_t a_bFlag, float a_fValue) override
    {
        return Note("Fade %u %d %g", a_nPlayerId, a_bFlag, static_cast<double>(a_fValue));
    }
    bool SendAreaSkyBox(int32_t a_nSkyBox, uint32_t a_oidArea) override
    {
        return Note("SkyBox %d %x", a_nSkyBox, a_oidArea);
    }
    bool SendAreaFogColour(uint32_t a_nSun, uint32_t a_nMoon, uint32_t a_oidArea) override
    {
        // Colours are padded to six digits: 0xff reads "0000ff".
        return Note("FogColour %06x %06x %x", a_nSun, a_nMoon, a_oidArea);
    }
    bool SendAreaFogAmount(uint8_t a_nSun, uint8_t a_nMoon, uint32_t a_oidArea) override
    {
        return Note("FogAmount %u %u %x", a_nSun, a_nMoon, a_oidArea);
    }
    bool SendPlaceableUsable(uint32_t a_oidPlaceable, int32_t a_bUseable) override
    {
        return Note("Usable %x %d", a_oidPlaceable, a_bUseable);
    }

    // In the order of sending. Nothing in this class empties it.
    std::vector<std::string> m_sent;

private:
    // The format reaches snprintf through a parameter, so each caller must keep its conversions in
    // step with its argument types.
    template <class... Args>
    bool Note(const char* a_pFormat, Args... a_args)
    {
        char l_aLine[128];
        // A longer line would be cut to 127 characters, not overrun the buffer.
        std::snprintf(l_aLine, sizeof(l_aLine), a_pFormat, a_args...);
        m_sent.emplace_back(l_aLine);
        return true;
    }
};

}  // namespace qdv::test
