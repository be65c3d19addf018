#include <cstdio>

int main() {
    std::puts("mirotaba-cli: not ready yet");
    return 0;
}
