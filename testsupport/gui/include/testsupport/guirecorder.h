// A GUI object that writes down what the GUI manager sends it: characters, keys, focus and capture
// losses, button releases and the steps of its updates. Tests give it the focus or the capture, or
// start its updates, and read the record.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guiobject.h"

namespace qdv::test {

class RecordingGuiObject : public CGuiObject {
public:
    int OnChar(int32_t a_nCharacter) override
    {
        m_aCharacters.push_back(static_cast<uint32_t>(a_nCharacter));
        return 1;
    }
    int OnKeyDown(int32_t a_nKey, int32_t /*a_nModifiers*/) override
    {
        m_aKeys.push_back(a_nKey);
        return m_nKeyAnswer;
    }
    void OnFocusLost() override { ++m_nFocusLost; }
    void OnCaptureLost() override { ++m_nCaptureLost; }
    void OnLeftButtonDown() override { ++m_nLeftDowns; }
    void OnLeftButtonUp() override { ++m_nLeftUps; }
    void OnRightButtonDown() override { ++m_nRightDowns; }
    void OnRightButtonUp() override { ++m_nRightUps; }
    int32_t Update(float a_fSeconds) override
    {
        m_aSteps.push_back(a_fSeconds);
        return m_nUpdateAnswer;
    }

    std::vector<uint32_t> m_aCharacters;
    std::vector<int32_t> m_aKeys;
    std::vector<float> m_aSteps;
    int32_t m_nKeyAnswer = 1;
    int32_t m_nUpdateAnswer = 0;
    int32_t m_nFocusLost = 0;
    int32_t m_nCaptureLost = 0;
    int32_t m_nLeftDowns = 0;
    int32_t m_nLeftUps = 0;
    int32_t m_nRightDowns = 0;
    int32_t m_nRightUps = 0;
};

}  // namespace qdv::test
