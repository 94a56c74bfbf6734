// The editor of the conversation and play cases: the program's own main window on a copy of the
// demo installation with its own talk table and texts, the demo module opened through File > Open
// and saved under a name of its own, its yard open in the area view, a creature placed from the
// palette by a click.
#pragma once

#include <memory>
#include <string>

#include "math3d/vector.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

class TfrmFrame;

namespace qdv::test::byhand {

class TalkEditor {
public:
    TalkEditor();
    ~TalkEditor();
    TalkEditor(const TalkEditor&) = delete;
    TalkEditor& operator=(const TalkEditor&) = delete;

    // The editor started on the installation copy; false (with a test failure) when it did not.
    bool Start();
    // The demo module through File > Open, saved as modules/<name>.mod through File > Save As.
    void OpenDemoAs(const std::string& a_sName);
    // The area opened in the area view, the camera high above the point looking down.
    void OpenArea(const char* a_pArea, const Vector& a_vLookAt, float a_fHeight);
    // The blueprint's node clicked on the creature palette, then the ground at the point.
    void PlaceCreature(const char* a_pBlueprint, const Vector& a_vAt);
    // File > Save.
    void Save();
    // The module closed and opened again from its archive through File > Open.
    void Reopen();

    TfrmFrame& Frame() { return *m_pFrame; }
    ScriptedPrompter& Prompter() { return m_prompter; }
    std::string Game() const { return m_install.Path("game"); }
    std::string ModuleArchive() const;

private:
    TempInstall m_install;
    ScriptedPrompter m_prompter;
    std::unique_ptr<TfrmFrame> m_pFrame;
    std::string m_sCwd;
    std::string m_sModule;
};

}  // namespace qdv::test::byhand
