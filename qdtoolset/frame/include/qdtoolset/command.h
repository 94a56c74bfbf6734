// TCommand<TArea>: the editor's one undo stack, bound to the area open in the area view. It owns
// every action in its two lists; the undo list never holds more than the depth. Every change of
// the lists but a reset calls the bound area's notification.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "qdtoolset/useraction.h"

template <class TSubject>
class TCommand {
public:
    TCommand(TSubject* a_pSubject, int32_t a_nDepth) : m_pSubject(a_pSubject), m_nDepth(ClampDepth(a_nDepth)) {}
    ~TCommand() { DeleteAll(); }
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    // The preference "UndoStackSize" as a depth: below 1 is 1.
    static int32_t ClampDepth(int32_t a_nDepth) { return a_nDepth < 1 ? 1 : a_nDepth; }

    using TNotification = void (TSubject::*)();
    // The member called on the bound subject after a push, an undo and a redo; null: none.
    void SetNotification(TNotification a_pNotification) { m_pNotification = a_pNotification; }

    // Forgets every action and binds to another area.
    void Reset(TSubject* a_pSubject, int32_t a_nDepth)
    {
        DeleteAll();
        m_pSubject = a_pSubject;
        m_nDepth = ClampDepth(a_nDepth);
    }
    // Records a new action (owned from now on): the oldest one goes when the depth is passed, and
    // nothing undone can be redone any more.
    void Push(std::unique_ptr<TUserAction> a_pAction)
    {
        if (!a_pAction) {
            return;
        }
        m_undo.push_back(std::move(a_pAction));
        if (static_cast<int64_t>(m_undo.size()) > m_nDepth) {
            m_undo.erase(m_undo.begin());
        }
        m_undo.shrink_to_fit();
        Clear(m_redo);
        Notify();
    }
    // The newest action of the undo list, where the steps of the same gesture go; null when empty.
    TUserAction* Newest() { return m_undo.empty() ? nullptr : m_undo.back().get(); }
    // Undo replays the newest action backwards and keeps it for Redo; Redo replays the last undone
    // action forwards. Nothing to do: nothing happens.
    void Undo()
    {
        if (m_undo.empty()) {
            return;
        }
        m_redo.push_back(std::move(m_undo.back()));
        m_undo.pop_back();
        m_redo.back()->Run(false);
        m_undo.shrink_to_fit();
        Notify();
    }
    void Redo()
    {
        if (m_redo.empty()) {
            return;
        }
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
        m_undo.back()->Run(true);
        m_redo.shrink_to_fit();
        Notify();
    }
    void Clear() { DeleteAll(); }

    int UndoCount() const { return static_cast<int>(m_undo.size()); }
    int RedoCount() const { return static_cast<int>(m_redo.size()); }
    TSubject* Subject() const { return m_pSubject; }
    int32_t Depth() const { return m_nDepth; }

private:
    // Last to first, as the actions were recorded the other way round.
    static void Clear(std::vector<std::unique_ptr<TUserAction>>& r_list)
    {
        while (!r_list.empty()) {
            r_list.pop_back();
        }
    }
    void Notify()
    {
        if (m_pSubject != nullptr && m_pNotification != nullptr) {
            (m_pSubject->*m_pNotification)();
        }
    }
    void DeleteAll()
    {
        Clear(m_undo);
        Clear(m_redo);
    }

    TSubject* m_pSubject;
    int32_t m_nDepth;
    TNotification m_pNotification = nullptr;
    std::vector<std::unique_ptr<TUserAction>> m_undo;
    std::vector<std::unique_ptr<TUserAction>> m_redo;
};

class TArea;
// The application's one undo stack of area edits (the main window's); null when none was made.
extern TCommand<TArea>* g_pAreaUndo;
