// When roller-radius keeps its console window open at its end: only in a
// window of its own, as a double-click or the Start menu gives it.
#include <gtest/gtest.h>

#include "case_name.h"
#include "console_window.h"

namespace {

struct Start {
    const char* name;
    ConsoleReport console;
    bool keeps_open;
};

class ConsoleWindow : public testing::TestWithParam<Start> {};

TEST_P(ConsoleWindow, StaysOpenOnlyWhereTheProgramIsAloneOnItsConsole)
{
    EXPECT_EQ(keeps_window_open(GetParam().console), GetParam().keeps_open);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ConsoleWindow,
    testing::Values(
        // Explorer or a Start-menu shortcut: a new console, the program's alone
        Start{"OwnConsole", {1, true, true}, true},
        // a Command Prompt or PowerShell, and the program on its console
        Start{"SharedConsole", {2, true, true}, false},
        // PowerShell that runs a Command Prompt that runs the program
        Start{"ConsoleOfThree", {3, true, true}, false},
        Start{"RedirectedInput", {1, false, true}, false},
        Start{"RedirectedOutput", {1, true, false}, false},
        Start{"RedirectedInputAndOutput", {1, false, false}, false},
        Start{"SharedConsoleRedirectedInput", {2, false, true}, false},
        Start{"SharedConsoleRedirectedOutput", {2, true, false}, false},
        // a service, or a script that starts it on pipes with no console
        Start{"NoConsole", {0, false, false}, false},
        // GetConsoleProcessList failed: no count is no window of its own
        Start{"NoProcessCount", {0, true, true}, false}),
    CaseName());

}  // namespace
