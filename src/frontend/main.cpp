// The program's entry point: everything it does is in RunMeanSneer. No coordinates.
#include "frontend/Program.h"

int main() { return sneer::RunMeanSneer(); }
