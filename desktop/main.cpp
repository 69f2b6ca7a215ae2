// Placeholder until the director lands: accepts the runner's options and exits cleanly.
#include <cstdio>
int main() { return 0; }
