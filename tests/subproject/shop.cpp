/*
 * Prints the diameter that roller_diameter() asks for.
 */
#include <cstdio>

double roller_diameter();

// The prompt itself writes no newline.
int main() { std::printf("\nroller %g mm\n", roller_diameter()); }
