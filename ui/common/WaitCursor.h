// The wait cursor while a request runs on the main thread.
//
// InstallRequestWaitCursor() (called once by main and by the GUI test
// environment) hooks the client's exchange observer: every request that a
// window sends on the main thread shows the wait cursor until its answer
// or time-out, so no handler needs code of its own for it. Requests of a
// busy window's worker thread leave the cursor alone.
//
// CWaitCursor shows the wait cursor for a scope, for other slow work on
// the main thread.
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool active = false;
};

void InstallRequestWaitCursor();

// How many wait cursors stand now (for tests).
int WaitCursorDepth();
