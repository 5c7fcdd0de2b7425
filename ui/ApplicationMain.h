#pragma once
// The desktop application's main: creates the application, the delegate and the main
// window, and runs until the main window is closed. A file path given as the first
// argument is opened in the cutter once the window is up, as if it had been dropped.

int applicationMain(int argc, char** argv);
