#pragma once
// What every desktop host (the native program and the Java activity) does with the flags before
// the game starts.
#include <string>

#include "Options.h"
#include "engine/platform/sdl/SdlHost.h"

// Why the flags cannot run ("" when they can): a level without a formation.
std::string hostOptionsProblem(const Options& options);
// Log level, random seed, data directory and game server.
void applyHostOptions(const Options& options);
// The window the flags ask for.
eng::HostOptions windowOptions(const Options& options);
// The purchase --buy asks for, a second after the first scene is made; its end is logged.
void scheduleRequestedPurchase(const Options& options);
