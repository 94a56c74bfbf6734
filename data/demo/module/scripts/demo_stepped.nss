// The flagstones' enter script: marks whoever stepped on them.
void main()
{
    SetLocalInt(GetEnteringObject(), "demo_stepped", 1);
    PrintString("demo: someone stepped on the flagstones");
}
