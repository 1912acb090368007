// Windows that a test scripts for a host (Iot::SetWindowLook): the window
// that the client sees at each look follows what it has handed over on
// the connection, so that a window can be open at one moment of a send
// alone (before its first byte, while it is handed over, once all of it
// is) whichever look of the client comes then.
#pragma once

#include "Socket.h"

namespace ClientTest {

// What the client has handed over on a connected TCP socket so far: what
// its peer acknowledged and what the socket still holds.
long long HandedBytes(int socket);

// A host that advertises a window of `open` bytes while the client has
// handed over at least `from` and fewer than `to` bytes on the connection
// (the head of a request included), and of `shut` bytes otherwise and
// before the connection is made.
Iot::WindowLook WindowWhileHanded(long long from, long long to, long long open, long long shut = 0);

} // namespace ClientTest
