// The form of every random choice the game makes.
#include "play/Random.h"

#include <cmath>

namespace sneer {

int RandomInt(Random& random, int n, int k) {
    return static_cast<int>(std::floor(random.RandomFraction() * n)) + k;
}

}  // namespace sneer
