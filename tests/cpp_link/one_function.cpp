// A program that calls one function of nubo.hpp: it imports that one
// C function and no other.
#include <nubo.hpp>

int main() { return nubo::gcd(12, 18) == 6 ? 0 : 1; }
