#pragma once

#include "common/MessagePump.h"

/** How long a test waits for the state it checks before it fails: long enough for the thread sanitiser's
    build on a loaded machine. A test waits that long only when the state never comes. */
constexpr int patientMs = 60 * 1000;

/** How long a test waits for every frame of a window's pictures to be made after its first paint. */
constexpr int framesMadeMs = drainTimeoutMilliseconds;
