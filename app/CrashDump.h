#pragma once
// The crash dump: on a fatal signal the user is asked whether to save a
// diagnostic file "<app>.dmp" in the current directory, with or without the
// process's writable memory. A signal handler cannot run the window library,
// so the questions and the final note come from a small prompt: this program
// started again in prompt mode. The crashed process waits for the answers and
// writes the file itself with async-signal-safe calls only. The file holds
// the signal, a backtrace and the memory map as text, then, with full memory,
// each readable and writable region as raw bytes. It may hold secrets, so
// only its owner may read it. It is written into a temporary file beside it
// that then replaces an earlier dump of ours (a failed write leaves that one
// whole); a link, another user's file or one without a write bit is left
// alone. A start removes the temporary that a killed write left.
//
// PYM_CRASH_ANSWER=no|yes|full in the environment answers the questions
// without windows (the prompt then prints the final note on its output).

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
// promptProgram is the program run in prompt mode; null means this program.
void InstallCrashDump(const char* appName, const char* promptProgram = nullptr);

// The second question: whether the dump takes the full memory.
const char* CrashFullMemoryQuestion();

// When the arguments ask for the crash prompt, runs it and returns its exit
// code (1 for Yes, 0 otherwise); -1 for an ordinary start. Call first thing
// in main.
int RunCrashPromptIfRequested(int argc, char** argv);
