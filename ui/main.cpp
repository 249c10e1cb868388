#include <cstdio>

int main() {
    std::puts("Quillmark: the windows are not built yet.");
    return 0;
}
