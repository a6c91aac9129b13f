// Built into every test program (not into test_support, whose unreferenced objects the linker would
// drop): the environment each test may rely on, set before any test runs. A variable the caller
// already set wins, so a developer can still point a run at a real display or sound device.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("BUBBLE_BINARY_DIR", BUBBLE_TEST_BINARY_DIR, 0);
    }
};

const TestEnvironment kTestEnvironment;

}  // namespace
