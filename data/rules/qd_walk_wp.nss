// The game's end-of-conversation script, which the module editor gives every new conversation for
// its normal and its aborted end: the speaker goes back to what it did before it was spoken to,
// which needs nothing done here. A module's own qd_walk_wp takes its place.
void main()
{
}
