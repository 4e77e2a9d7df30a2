// Reads back data that the current user protected with DPAPI, as the program's tests under
// Wine need to see that a stored file is protected that way:
//   dpapi_unprotect ENTROPY FILE
// prints the clear bytes in hex, or why they cannot be read (exit code 1).
#include "dpapi_data_protection.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dpapi_unprotect ENTROPY FILE\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string content{std::istreambuf_iterator<char>(file), {}};
    const auto result = DpapiDataProtection(argv[1]).unprotect(content);
    if (!result.ok) {
        std::fprintf(stderr, "not protected for this user: %s\n", result.error.c_str());
        return 1;
    }
    for (const char byte : result.bytes)
        std::printf("%02x", static_cast<unsigned char>(byte));
    std::printf("\n");
    return 0;
}
