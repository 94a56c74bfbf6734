// The flagstones' enter script: marks whoever stepped on them.
void main()
{
    Local55(ObjectQuery25(), "demo_stepped", 1);  // SetLocalInt on GetEnteringObject
    PrintString("demo: someone stepped on the flagstones");
}
