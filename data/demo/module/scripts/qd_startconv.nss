// A placeable's use event: the placeable starts its own conversation with whoever used it, so a
// popup text set up in the editor plays.
void main()
{
    ActionStartConversation(GetLastUsedBy());
}
