// The state script of a creature that cannot act (held, stunned, asleep, stone): it stands.
void main()
{
    ClearAllActions();
}
