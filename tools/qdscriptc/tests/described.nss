// An identifier specification whose commands carry their descriptions in each form the command
// list reads.
#define ENGINE_NUM_STRUCTURES 1
#define ENGINE_STRUCTURE_0 effect

// Constants are no commands.
int    TRUE   = 1;
vector ORIGIN = [0.0, 0.0, 0.0];

void   PrintString(string sText);  // 0 writes the text to the log
string Quote(string sText = "a;b // c)",   int nMode = 0);  // 1: wraps the text
// Used by conversation scripts:
// the speaker of the current conversation.
object GetPCSpeaker();  // 2
object GetNearest(object o = OBJECT_SELF,
                  float fRange = 10.0);  // 3 // over two lines
void   Silent();  // 4
int    NoNumber();  // only a description
// Above, but the line's own comment wins.
effect EffectHeal(int nAmount = 1);  // 6: heals
// Parted from the declaration by a blank line.

void   Parted();  /* 7 */
