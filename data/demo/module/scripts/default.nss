// The script of every creature event nobody gave one (a new creature's events all name it, the
// player characters keep it): it does nothing.
void main()
{
}
