// Harmovo: an ear trainer. Placeholder until the main window exists.
#include <cstdio>

int main() {
    std::puts("Harmovo");
    return 0;
}
