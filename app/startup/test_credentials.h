#pragma once

#include <QString>

// The optional test user of the configuration, which the sign-in screen can fill in.
struct TestCredentials {
    QString userName;
    QString password;

    static const TestCredentials& configured();
    static void configure(TestCredentials credentials);
};
