// An identifier specification whose int constant is given a string.
#define ENGINE_NUM_STRUCTURES 0
void PrintString(string sText);
int LIMIT = "ten";
