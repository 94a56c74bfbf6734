// The game's conversation script: starts the speaker's own conversation with whoever spoke to it.
void main()
{
    BeginConversation();
}
