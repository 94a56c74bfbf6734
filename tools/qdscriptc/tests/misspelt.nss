// Calls a command by a name one letter short.
void main()
{
    PrintStrng("hello");
}
