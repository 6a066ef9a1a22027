// Whether roller-radius keeps its console window open at its end, for the
// Windows part of calc/main.cpp, which asks the console; the rule itself
// asks nothing, so that a test holds it to a table on any platform.
//
// A program that is double-clicked in Explorer, or started from the Start
// menu, gets a console window of its own, which Windows closes as soon as
// the program ends: the result would be gone before it is read.  Such a
// program is the only process on its console, and its standard input and
// output are that console.  Started from a Command Prompt or PowerShell it
// shares the console with the shell, and the window stays; with its input
// or output redirected, a script or a file is at the other end.  Then the
// program ends as it always did.
#ifndef ROLLER_RADIUS_CONSOLE_WINDOW_H
#define ROLLER_RADIUS_CONSOLE_WINDOW_H

// What the console tells of the program as it starts.
struct ConsoleReport {
    unsigned long processes;  // attached to its console (GetConsoleProcessList); 0 without one
    bool input_is_console;    // standard input is a console handle
    bool output_is_console;   // standard output is a console handle
};

// Whether the program asks for Enter before it ends, so that its window
// stays until the result has been read.
constexpr bool keeps_window_open(const ConsoleReport& console)
{
    return console.processes == 1 && console.input_is_console && console.output_is_console;
}

#endif
