#include <iostream>

int main() {
  std::cerr << "gearbots: the command line is not built yet\n";
  return 2;
}
