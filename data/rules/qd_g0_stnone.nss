// The event script of a possessed or dominated creature: whoever controls it acts for it, so its
// own reactions are switched off.
void main()
{
}
