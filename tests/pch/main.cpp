// The program that lends the test programs its precompiled headers: built with
// the same libraries and flags as they are, it runs nothing itself.
int main()
{
    return 0;
}
