// CGuiCallback: the (target, member function) pair behind every callback of the GUI. A control
// that nobody connected still works: until Set is called the pair calls nothing and answers a
// value-initialised result. The target is kept beside the call so that owners can tell who will
// hear the callback.
#pragma once

#include <functional>
#include <utility>

template <class Signature>
class CGuiCallback;

template <class R, class... A>
class CGuiCallback<R(A...)> {
public:
    CGuiCallback() = default;

    // Calls a_pTarget->*a_pFunction with the arguments; a null target or function clears the pair.
    template <class T>
    void Set(T* a_pTarget, R (T::*a_pFunction)(A...))
    {
        if (a_pTarget == nullptr || a_pFunction == nullptr) {
            Clear();
            return;
        }
        m_pTarget = a_pTarget;
        m_call = [a_pTarget, a_pFunction](A... a_args) -> R { return (a_pTarget->*a_pFunction)(a_args...); };
    }
    void Clear()
    {
        m_pTarget = nullptr;
        m_call = nullptr;
    }

    bool IsSet() const { return static_cast<bool>(m_call); }
    const void* GetTarget() const { return m_pTarget; }

    R operator()(A... a_args) const
    {
        if (!m_call) {
            return R();
        }
        // A copy: the call may replace this pair (or delete its owner) while it runs.
        std::function<R(A...)> l_call = m_call;
        return l_call(std::forward<A>(a_args)...);
    }

protected:
    // For owners that adapt another form of callback onto the pair.
    void SetCall(const void* a_pTarget, std::function<R(A...)> a_call)
    {
        m_pTarget = a_pTarget;
        m_call = std::move(a_call);
    }

private:
    const void* m_pTarget = nullptr;
    std::function<R(A...)> m_call;
};
