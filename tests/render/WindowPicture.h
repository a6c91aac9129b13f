#pragma once
// What an X window shows, read back from the X server (XGetImage), for the window tests.
#include "support/Screenshot.h"

struct SDL_Window;

// The window's picture in the Frame's layout (rows top first, opaque); false when it is no X window
// or the test program was built without the X client library.
bool readWindowPicture(SDL_Window* window, testing_support::Frame& out);
