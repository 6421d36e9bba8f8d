/* Runs a command as the reaper of every process orphaned below it (a Linux child subreaper),
 * and writes one line "PID STATUS" to the report file for each process it reaps, the
 * command's own included; STATUS is the exit status, or 128 + the signal that ended it.
 * A screen saver's module outlives the screen saver's process that started it, and its status
 * is read here. Ends when the command and every orphan have ended.
 * Usage: reap_orphans REPORT COMMAND [ARGUMENT]... */
#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s REPORT COMMAND [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    FILE* report = fopen(argv[1], "w");
    if (!report || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        perror("reap_orphans");
        return 1;
    }
    pid_t command = fork();
    if (command == 0) {
        execvp(argv[2], argv + 2);
        perror("reap_orphans: exec");
        _exit(127);
    }
    int status;
    pid_t pid;
    while ((pid = wait(&status)) > 0) {
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        fprintf(report, "%d %d\n", (int)pid, code);
        fflush(report);
    }
    return 0;
}
