#include "base/ShellQuoting.h"

#include "sys/ProcessRunner.h"

#include <gtest/gtest.h>

using namespace dustmere;

TEST(ShellQuoting, QuotesWhatAShellWouldReadOtherwise) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "com.apple.CoreSimulator.SimRuntime.iOS-17-2"},
        {"/home/ann/src/app+x:y@z_w", "/home/ann/src/app+x:y@z_w"},
        {"", "''"},
        {"with space", "'with space'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'"},
        {"a;b", "'a;b'"},
        {"line\nbreak", "'line\nbreak'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'"},
        {"~", "'~'"},
        {"*", "'*'"},
        {"-n", "-n"},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(shellQuoted(argument), quoted) << argument;
    }
}

TEST(ShellQuoting, AShellReadsTheQuotedArgumentBackExactly) {
    for (const std::string argument : {"it's a 'test'", "$HOME `id` \"x\" \\ ; & | < > * ?", "", "\t\n", "caf\xc3\xa9"}) {
        const auto output = ProcessRunner::run("/bin/sh", {"-c", "printf %s " + shellQuoted(argument)},
                                               ProcessRunner::Seconds(10));
        ASSERT_TRUE(output);
        EXPECT_EQ(output->standardOutput, argument);
    }
}
