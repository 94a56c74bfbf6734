// Uses a variable it never declares.
void main()
{
    int nTotal = 1;
    nVotes = nTotal;
}
