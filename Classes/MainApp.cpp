// Entry point of Velmark_1. The application's screens are not built yet;
// until they are, the program says so and exits.
#include <cstdio>

int main()
{
    std::puts("Velmark: the foundation is built; the application screens come next.");
    return 0;
}
