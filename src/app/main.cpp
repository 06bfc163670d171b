#include <cstdio>

int main(int, char**) {
    std::puts("Pellet Arena");
    return 0;
}
