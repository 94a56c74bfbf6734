// ConsoleFunc: an integer console variable of the scene graph's console, registered under a name
// (at most 80 characters) for as long as the object lives. The console reads and sets the integer
// through it. Main thread only.
#pragma once

class ConsoleFunc {
public:
    static constexpr int kMaxNameLength = 80;

    // Registers the variable; a longer name is cut to 80 characters, and a name already taken is
    // left to its first owner.
    ConsoleFunc(const char* a_pName, int* a_pValue);
    // Unregisters the variable when this object registered it.
    ~ConsoleFunc();
    ConsoleFunc(const ConsoleFunc&) = delete;
    ConsoleFunc& operator=(const ConsoleFunc&) = delete;

    // The integer registered under a name (exact case), or null.
    static int* Find(const char* a_pName);

private:
    char m_aName[kMaxNameLength + 1];
    int* m_pValue;
    bool m_bRegistered;
};
