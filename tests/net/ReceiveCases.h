#pragma once
// Received lines and the callback calls each must give (as recorded by
// SessionRecorder): shared by the unit test, which feeds the lines to the
// session directly, and the peer test, which has the peer send them.

#include <vector>

namespace test {

struct ReceiveCase {
    const char* input;     // without CR LF
    const char* expected;  // the recorded calls, " / " between them
    const char* note;
};

const std::vector<ReceiveCase>& ReceiveCases();

}  // namespace test
