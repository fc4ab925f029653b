// Program entry of vyr1.
#include <cstdio>

#include "base/shared_state.h"

int main() {
  InitSharedState();
  std::puts("VYR1 - Zahnradberechnung");
  return 0;
}
