// The Base64 decoder that reads the client's Basic credentials: it accepts only canonical text,
// so what it decodes encodes back to the same text, and it decodes whatever the encoder wrote.
#include "base64.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = Base64::decode(bytes); decoded && Base64::encode(*decoded) != bytes)
        std::abort();
    if (Base64::decode(Base64::encode(bytes)) != std::string(bytes))
        std::abort();
    return 0;
}
