// Included by hello.nss from the include folder.
string Greeting(int nTimes)
{
    string s = "";
    int i;
    for (i = 0; i < nTimes; i++) {
        s += "hello ";
    }
    return s;
}
