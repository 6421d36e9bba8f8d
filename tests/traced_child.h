// A child process with a debugger attached: this process traces it.
#pragma once

#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

// Whether a debugger can attach here at all: not under qemu-user, which has no ptrace, nor
// where the system refuses it. There the tests of what the program writes for a debugger do
// not apply.
inline bool debuggerCanAttach() {
    pid_t child = fork();
    if (child == 0) {
        _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Runs `body` in a child process that this process traces, so that the child has a debugger
// attached, and returns what the child wrote to standard error.
template <typename Body> std::string debuggerOutputOf(Body body) {
    int ends[2];
    if (pipe(ends) != 0) {
        return "<no pipe>";
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        body();
        _exit(0);
    }
    close(ends[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(got));
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}
