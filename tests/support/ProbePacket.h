#pragma once
// A blocking message of the tests' own whose handler only reports that it ran. Fixtures send it
// behind the messages under test to see when the next blocking message gets its turn; unlike a
// message of the protocol it never gains a real handler.
#include <functional>

namespace support {

// An id no message of the protocol uses (checked when installed).
constexpr unsigned short kProbeId = 399;

// Registers the probe's factory and marks it blocking, once per process (after the catalogue).
void installProbe();
// Runs each time a probe's handler runs; empty: nothing.
void setProbeObserver(std::function<void()> observer);

} // namespace support
