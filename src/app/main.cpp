// The program's entry point: everything it does is in RunMeanSneer.
#include "app/Program.h"

int main() { return sneer::RunMeanSneer(); }
