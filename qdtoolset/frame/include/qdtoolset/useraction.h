// TUserAction: one undoable gesture of the user in an area (a click, a paint stroke, a paste, a
// resize): an ordered list of steps, each a pair of bound calls, one taking the step back and one
// doing it again. Undoing runs the undo calls last step first; redoing runs the redo calls first
// step first.
//
// The calls are functors over a member function of the object that made the edit, bound with the
// argument values. The edits are written so that the same member serves the edit and its replay:
// given a record it acts and appends its pair; given none, as every functor passes, it only acts.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

// The base of every functor: each kind makes its own call.
class TFuncP {
public:
    TFuncP() = default;
    virtual ~TFuncP() = default;
    TFuncP(const TFuncP&) = delete;
    TFuncP& operator=(const TFuncP&) = delete;
    virtual void operator()() = 0;
};

// The base of the parameter records.
class TFParams {
public:
    virtual ~TFParams() = default;
};

// A parameter record of the object and k argument values, held by value; Count is k + 1.
template <class TObject, class... TArgs>
class TFParamsOf : public TFParams {
public:
    TFParamsOf(TObject a_pObject, TArgs... a_args)
        : Count(static_cast<int>(sizeof...(TArgs)) + 1), Object(a_pObject), Args(std::move(a_args)...)
    {
    }
    int Count;
    TObject Object;
    std::tuple<TArgs...> Args;
};

template <class P, class A1>
class TFParams2 : public TFParamsOf<P, A1> {
    using TFParamsOf<P, A1>::TFParamsOf;
};
template <class P, class A1, class A2>
class TFParams3 : public TFParamsOf<P, A1, A2> {
    using TFParamsOf<P, A1, A2>::TFParamsOf;
};
template <class P, class A1, class A2, class A3>
class TFParams4 : public TFParamsOf<P, A1, A2, A3> {
    using TFParamsOf<P, A1, A2, A3>::TFParamsOf;
};
template <class P, class A1, class A2, class A3, class A4>
class TFParams5 : public TFParamsOf<P, A1, A2, A3, A4> {
    using TFParamsOf<P, A1, A2, A3, A4>::TFParamsOf;
};
template <class P, class A1, class A2, class A3, class A4, class A5>
class TFParams6 : public TFParamsOf<P, A1, A2, A3, A4, A5> {
    using TFParamsOf<P, A1, A2, A3, A4, A5>::TFParamsOf;
};

// A member function of C taking the arguments, bound with its object and argument values; the
// result is dropped. The member is assigned right after construction.
template <class C, class R, class... TArgs>
class TBMemFuncOf : public TFuncP {
public:
    using TMember = R (C::*)(TArgs...);
    TBMemFuncOf(C* a_pObject, TArgs... a_args) { SetParams(a_pObject, std::move(a_args)...); }
    ~TBMemFuncOf() override { delete Params; }

    void SetParams(C* a_pObject, TArgs... a_args)
    {
        delete Params;
        Params = new TFParamsOf<C*, TArgs...>(a_pObject, std::move(a_args)...);
    }
    void operator()() override
    {
        if (Func == nullptr || Params == nullptr || Params->Object == nullptr) {
            return;
        }
        Call(std::index_sequence_for<TArgs...>{});
    }

    TMember Func = nullptr;
    TFParamsOf<C*, TArgs...>* Params = nullptr;

private:
    // The arguments go straight from the record, without a lambda around the member call: GCC 12
    // with AddressSanitizer and the vptr check builds such a lambda so that it reads the wrong
    // object as the parameter record.
    template <size_t... I>
    void Call(std::index_sequence<I...>)
    {
        (Params->Object->*Func)(std::get<I>(Params->Args)...);
    }
};

template <class C, class R, class A1>
class TBMemFuncP3 : public TBMemFuncOf<C, R, A1> {
public:
    using TBMemFuncOf<C, R, A1>::TBMemFuncOf;
};
template <class C, class R, class A1, class A2>
class TBMemFuncP4 : public TBMemFuncOf<C, R, A1, A2> {
public:
    using TBMemFuncOf<C, R, A1, A2>::TBMemFuncOf;
};
template <class C, class R, class A1, class A2, class A3>
class TBMemFuncP5 : public TBMemFuncOf<C, R, A1, A2, A3> {
public:
    using TBMemFuncOf<C, R, A1, A2, A3>::TBMemFuncOf;
};
template <class C, class R, class A1, class A2, class A3, class A4>
class TBMemFuncP6 : public TBMemFuncOf<C, R, A1, A2, A3, A4> {
public:
    using TBMemFuncOf<C, R, A1, A2, A3, A4>::TBMemFuncOf;
};
template <class C, class R, class A1, class A2, class A3, class A4, class A5>
class TBMemFuncP7 : public TBMemFuncOf<C, R, A1, A2, A3, A4, A5> {
public:
    using TBMemFuncOf<C, R, A1, A2, A3, A4, A5>::TBMemFuncOf;
};

// A functor of kind F bound to the member with the argument values.
template <class F, class C, class... TArgs>
F* BindMember(C* a_pObject, typename F::TMember a_pMember, TArgs&&... a_args)
{
    auto* l_pFunctor = new F(a_pObject, std::forward<TArgs>(a_args)...);
    l_pFunctor->Func = a_pMember;
    return l_pFunctor;
}

// One step: its undo and redo functors (either may be null), owned.
class TActionPair {
public:
    TActionPair(TFuncP* a_pUndo, TFuncP* a_pRedo) : Undo(a_pUndo), Redo(a_pRedo) {}
    ~TActionPair()
    {
        delete Undo;
        delete Redo;
    }
    TActionPair(const TActionPair&) = delete;
    TActionPair& operator=(const TActionPair&) = delete;

    TFuncP* Undo = nullptr;
    TFuncP* Redo = nullptr;
};

class TUserAction {
public:
    TUserAction() = default;
    // The pairs go last first, as they were recorded the other way round.
    ~TUserAction()
    {
        while (!Steps.empty()) {
            delete Steps.back();
            Steps.pop_back();
        }
    }
    TUserAction(const TUserAction&) = delete;
    TUserAction& operator=(const TUserAction&) = delete;

    // Appends a step; the pair takes both functors.
    void Add(TFuncP* a_pUndo, TFuncP* a_pRedo) { Steps.push_back(new TActionPair(a_pUndo, a_pRedo)); }

    // Undo: the undo functors last pair first; redo: the redo functors first pair first.
    void Run(bool a_bRedo)
    {
        if (a_bRedo) {
            for (size_t i = 0; i < Steps.size(); ++i) {
                if (Steps[i]->Redo != nullptr) {
                    (*Steps[i]->Redo)();
                }
            }
        } else {
            for (size_t i = Steps.size(); i-- > 0;) {
                if (Steps[i]->Undo != nullptr) {
                    (*Steps[i]->Undo)();
                }
            }
        }
    }
    // One side of the pair at the index; nothing past the count.
    void RunEntry(bool a_bRedo, int a_nIndex)
    {
        if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= Steps.size()) {
            return;
        }
        TFuncP* l_pFunctor = a_bRedo ? Steps[static_cast<size_t>(a_nIndex)]->Redo : Steps[static_cast<size_t>(a_nIndex)]->Undo;
        if (l_pFunctor != nullptr) {
            (*l_pFunctor)();
        }
    }
    void RemoveEntry(int a_nIndex)
    {
        if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= Steps.size()) {
            return;
        }
        delete Steps[static_cast<size_t>(a_nIndex)];
        Steps.erase(Steps.begin() + a_nIndex);
        Steps.shrink_to_fit();
    }
    size_t StepCount() const { return Steps.size(); }

    std::vector<TActionPair*> Steps;
};
