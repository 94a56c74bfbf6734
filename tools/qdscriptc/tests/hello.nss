#include "greeting"

void main()
{
    PrintString(Greeting(2) + IntToString(TRUE));
}
