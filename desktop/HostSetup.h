#pragma once
// What every desktop host (the native program and the Java activity) does with the flags before
// the game starts.
#include "Options.h"

// Log level, random seed, data directory and game server.
void applyHostOptions(const Options& options);
