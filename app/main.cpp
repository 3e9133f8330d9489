#include <cstdio>

int main() {
    std::puts("ironwing");
    return 0;
}
