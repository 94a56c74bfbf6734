// CPanelCharacterType ("PRE_CHARTYPE"): the question before a game starts, whether to create a new
// character (69) or use an existing one (70); Cancel answers 2. The panel deletes itself when it
// answers. A module named on the command line is answered with an existing character on the first
// frame, without the player.
#pragma once

#include <cstdint>

#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"

class CPanelOptionsServer;

class CPanelCharacterType final : public CPanelCentered {
public:
    static constexpr uint32_t kResultCreateNew = 69;
    static constexpr uint32_t kResultUseExisting = 70;
    static constexpr uint32_t kResultCancel = 2;

    CPanelCharacterType();

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;
    // The cancel slot: as Cancel.
    int OnEscape() override;

    void OnCreateNew() { Answer(kResultCreateNew); }
    void OnUsePremade() { Answer(kResultUseExisting); }
    void OnCancel() { Answer(kResultCancel); }

    CGuiLayoutTextButton m_createNewButton;
    CGuiLayoutTextButton m_usePremadeButton;
    CGuiLayoutTextButton m_cancelButton;

private:
    // Closes on top with the answer and deletes the panel.
    void Answer(uint32_t a_nResult);
};

// The question or connect panel that a starting panel has up, with the starting panel as owner and
// completion. The completion forgets it first (the child deletes itself as it answers); a starting
// panel that goes while its child is up takes the child with it, whose completion would reach a
// panel that is gone.
class CPanelChildLink {
public:
    CPanelChildLink() = default;
    ~CPanelChildLink() { Drop(); }
    CPanelChildLink(const CPanelChildLink&) = delete;
    CPanelChildLink& operator=(const CPanelChildLink&) = delete;

    void Set(CPanelTop* a_pChild)
    {
        m_pChild = a_pChild;
        m_life = SafePointer<CGuiObjectLife>(a_pChild != nullptr ? &a_pChild->m_life : nullptr);
    }
    void Forget() { Set(nullptr); }
    CPanelTop* Get() const { return m_life.Get() != nullptr ? m_pChild : nullptr; }
    // The child, if still there, is closed without its completion and deleted.
    void Drop()
    {
        CPanelTop* l_pChild = Get();
        Forget();
        if (l_pChild == nullptr) {
            return;
        }
        l_pChild->SetDoneCallback(nullptr, nullptr);
        l_pChild->m_pOwner = nullptr;
        SafePointer<CGuiObjectLife> l_alive(&l_pChild->m_life);
        if (l_pChild->IsOpen()) {
            l_pChild->CloseOnTop(CPanel::kResultDestroyed);
        }
        if (l_alive.Get() != nullptr) {
            delete l_pChild;
        }
    }

private:
    CPanelTop* m_pChild = nullptr;
    SafePointer<CGuiObjectLife> m_life;
};

// Saves a starting panel's server-options companion (null: none, saved); false, with the error
// shown over the panel, when the companion refused its settings.
bool SaveStartingCompanion(CPanel& r_panel, CPanelOptionsServer* a_pCompanion);

// A starting panel and its server-options companion (null: none) hidden behind a question it put
// up, or shown again.
void ShowStartingPanel(CPanel& r_panel, CPanel* a_pCompanion, bool a_bShown);

// A starting panel puts the character question up: on top, the panel its owner and completion,
// linked as its child; the panel and its companion hide behind it.
template <class T>
void AskCharacterType(T* a_pPanel, void (T::*a_pDone)(uint32_t), CPanelChildLink& r_child, CPanel* a_pCompanion)
{
    auto* l_pQuestion = new CPanelCharacterType();
    l_pQuestion->m_pOwner = a_pPanel;
    l_pQuestion->SetDoneCallback(a_pPanel, a_pDone);
    l_pQuestion->OpenOnTop();
    r_child.Set(l_pQuestion);
    ShowStartingPanel(*a_pPanel, a_pCompanion, false);
}
