// TUserAction: one undoable gesture of the user in an area (a click, a paint stroke, a paste, a
// resize): an ordered list of steps, each an undo and a redo call. Undoing runs the undo calls last
// step first; redoing runs the redo calls first step first.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class TUserAction {
public:
    using TStep = std::function<void()>;

    void AddStep(TStep a_undo, TStep a_redo) { m_steps.push_back({std::move(a_undo), std::move(a_redo)}); }
    size_t StepCount() const { return m_steps.size(); }

    void RunUndo()
    {
        for (auto l_it = m_steps.rbegin(); l_it != m_steps.rend(); ++l_it) {
            if (l_it->undo) {
                l_it->undo();
            }
        }
    }
    void RunRedo()
    {
        for (auto& r_step : m_steps) {
            if (r_step.redo) {
                r_step.redo();
            }
        }
    }

private:
    struct Step {
        TStep undo;
        TStep redo;
    };
    std::vector<Step> m_steps;
};
