/*
 * Test program entry point that keeps one temporary home alive per running test, published through
 * a global pointer.
 */
#include "TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

dustmere::test::TestHome* activeHome = nullptr;

// Gives every test its own temporary home folder, set up before the fixture.
class TestHomeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        home_ = std::make_unique<dustmere::test::TestHome>();
        activeHome = home_.get();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Cleared before the home is destroyed, so the pointer does not outlive it.
        activeHome = nullptr;
        home_.reset();
    }

private:
    std::unique_ptr<dustmere::test::TestHome> home_;
};

} // namespace

// Valid only while a test runs; outside that the pointer is null.
const dustmere::test::TestHome& dustmere::test::currentTestHome() { return *activeHome; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestHomeListener);
    return RUN_ALL_TESTS();
}
