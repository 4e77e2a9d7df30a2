#pragma once

#include <QByteArrayView>

// What the answer to an OPTIONS request shows of the address asked, where the program sends
// POST. Only an answer that shows POST is taken there confirms the address: a 2xx, or a 405
// whose Allow names POST. A server that knows no OPTIONS (501), refuses it without saying what
// it takes (405 without Allow) or asks for credentials is reachable but shows nothing of the
// address. A redirect (never followed), nothing there (404), a 405 whose Allow leaves POST out
// and a failure on the server's side say the address is not served.
class OptionsVerdict {
public:
    enum class Kind { served, unconfirmed, notServed };

    // |allow| is the value of the Allow header, empty when there is none.
    static Kind of(int status, QByteArrayView allow);
};
