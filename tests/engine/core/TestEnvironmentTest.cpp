// Every test program sees the environment the tests rely on, not only the first variable ctest is
// given (the discovered tests' ENVIRONMENT list used to be cut after its first entry).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(TestEnvironment, DriversAndBuildDirectoryAreSet) {
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "BUBBLE_BINARY_DIR"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_STRNE(value, "") << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(std::getenv("BUBBLE_BINARY_DIR")));
}
