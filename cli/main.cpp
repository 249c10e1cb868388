#include <cstdio>

int main() {
    std::puts("quillmark-cli 2.0.5");
    return 0;
}
