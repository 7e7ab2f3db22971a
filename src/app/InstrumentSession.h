#pragma once

// The instrument session lives in the session library, beneath the window,
// the command line and the wizards; this name stays for includes not moved yet.
#include "session/InstrumentSession.h"
