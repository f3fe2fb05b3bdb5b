// The program's entry point: everything it does is in RunMeanSneer.
#include "frontend/Program.h"

int main() { return sneer::RunMeanSneer(); }
