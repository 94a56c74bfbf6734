// The cellar trap's disarm script: the board is made safe.
void main()
{
    PrintString("demo: the cellar trap was disarmed by " + GetTag(GetLastDisarmedBy()));
}
