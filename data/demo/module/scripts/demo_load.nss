// The module's load script: says in the server's log that the demo is up.
void main()
{
    PrintString("demo: the module is loaded");
}
