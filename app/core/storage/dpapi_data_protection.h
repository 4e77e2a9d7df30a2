#pragma once

#include <string>
#include <string_view>

// The Windows data protection of the current user: what a user protects, only the same user
// on the same machine can read back. It guards the data key of the stored user record.
class DpapiDataProtection {
public:
    // The resulting bytes, or why there are none.
    struct Result {
        bool ok = false;
        std::string bytes;
        std::string error;
    };

    // |entropy| is bound into the protection; reading back needs the same.
    explicit DpapiDataProtection(std::string entropy = {});

    Result protect(std::string_view plain) const;
    // Refuses data that was altered, truncated or protected with other entropy.
    Result unprotect(std::string_view protectedBytes) const;

private:
    std::string m_entropy;
};
