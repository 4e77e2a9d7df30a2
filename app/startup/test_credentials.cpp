/*
 * Keeps one process-wide set of credentials, created on first use; configured() returns a
 * reference, so a later configure() shows through it.
 */
#include "startup/test_credentials.h"

namespace {

TestCredentials& current() {
    static TestCredentials credentials;
    return credentials;
}

} // namespace

const TestCredentials& TestCredentials::configured() {
    return current();
}

void TestCredentials::configure(TestCredentials credentials) {
    current() = std::move(credentials);
}
