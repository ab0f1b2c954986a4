/* The smallest Windows program: a stand-in for setup.exe and for a Windows
   product's main program. */
int main(void)
{
    return 0;
}
