// The page's program: everything it does is in RunMeanSneerOnPage.
#include "app/RunOnPage.h"

int main() {
    sneer::RunMeanSneerOnPage();
    return 0;
}
