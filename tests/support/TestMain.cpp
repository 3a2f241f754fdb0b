#include <gtest/gtest.h>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Expected error lines of tests stay out of the output; tests capture what they check.
    int quiet = Engine::Log::AddSink([](const Engine::LogEntry&) {});
    int result = RUN_ALL_TESTS();
    Engine::Log::RemoveSink(quiet);
    return result;
}
