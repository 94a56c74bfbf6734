// A small identifier specification for the tool's own tests.
#define ENGINE_NUM_STRUCTURES 1
#define ENGINE_STRUCTURE_0 effect

int TRUE  = 1;
int FALSE = 0;

void   PrintString(string sText);
string IntToString(int nValue);
