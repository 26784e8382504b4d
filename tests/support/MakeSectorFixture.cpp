// Writes the generated sector file: make_sector_fixture <path> [megabytes] [seed].

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/SectorFixture.h"

// Exits with 2 for unusable arguments, 1 when the file cannot be written and 0 on success. Options
// not given keep their defaults.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <path.sct2> [megabytes, default 10] [seed]\n", argv[0]);
        return 2;
    }
    SectorFixtureOptions options;
    if (argc >= 3) {
        double megabytes = std::strtod(argv[2], nullptr);
        // Written as a negated range so that NaN is refused too; text that is no number parses as
        // 0 and fails as well.
        if (!(megabytes > 0.0 && megabytes <= 1024.0)) {
            std::fprintf(stderr, "megabytes must be above 0 and at most 1024\n");
            return 2;
        }
        // Fractions work: 0.5 gives 524288 bytes.
        options.targetBytes = static_cast<size_t>(megabytes * 1024.0 * 1024.0);
    }
    if (argc == 4)
        options.seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    if (!WriteSectorFixture(argv[1], options)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
