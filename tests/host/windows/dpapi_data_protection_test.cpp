// The user's data protection under Wine: data comes back as it went in, and anything that was
// altered or protected differently is refused with a reason.
#include "check.h"
#include "dpapi_data_protection.h"

#include <string>
#include <vector>

namespace {

std::string allByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

void roundTrips() {
    struct Case {
        const char* name;
        std::string plain;
        std::string entropy;
    };
    const std::vector<Case> cases{
        {"empty", "", ""},
        {"text", "a data key", ""},
        {"every byte value", allByteValues(), ""},
        {"large", std::string(64 * 1024, 'k'), ""},
        {"with entropy", "a data key", "tavrel/userObj"},
        {"binary entropy", allByteValues(), std::string("\0\1\2", 3)},
    };
    for (const Case& c : cases) {
        check::currentCase = c.name;
        const DpapiDataProtection protection(c.entropy);
        const DpapiDataProtection::Result sealed = protection.protect(c.plain);
        CHECK(sealed.ok);
        CHECK(sealed.error.empty());
        CHECK(!sealed.bytes.empty());
        CHECK(c.plain.size() < 4 || sealed.bytes.find(c.plain) == std::string::npos);
        const DpapiDataProtection::Result opened = protection.unprotect(sealed.bytes);
        CHECK(opened.ok);
        CHECK(opened.bytes == c.plain);
    }
}

void refusals() {
    const DpapiDataProtection protection("entropy");
    const std::string sealed = protection.protect("a data key").bytes;
    CHECK(!sealed.empty());

    std::vector<std::pair<std::string, std::string>> altered{
        {"empty", ""},
        {"truncated", sealed.substr(0, sealed.size() / 2)},
        {"one byte short", sealed.substr(0, sealed.size() - 1)},
        {"not protected data", "plainly not protected data"},
    };
    // Alterations where every implementation must notice: the format version at the start, and
    // the encrypted data and its signature at the end. (Wine ignores some header fields, such
    // as the master key's id, that Windows would fail to find.)
    for (std::size_t at : {std::size_t{0}, sealed.size() - 30, sealed.size() - 1}) {
        std::string flipped = sealed;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        altered.emplace_back("bit flipped at " + std::to_string(at), flipped);
    }
    for (const auto& [name, bytes] : altered) {
        check::currentCase = name;
        const DpapiDataProtection::Result opened = protection.unprotect(bytes);
        CHECK(!opened.ok);
        CHECK(opened.bytes.empty());
        CHECK(opened.error.rfind("unprotect: ", 0) == 0);
    }

    for (const char* entropy : {"", "other entropy"}) {
        check::currentCase = std::string("entropy \"") + entropy + "\"";
        const DpapiDataProtection::Result opened = DpapiDataProtection(entropy).unprotect(sealed);
        CHECK(!opened.ok);
        CHECK(!opened.error.empty());
    }
}

} // namespace

int main() {
    roundTrips();
    refusals();
    return check::failures == 0 ? 0 : 1;
}
