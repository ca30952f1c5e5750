// Starts and stops a private Xvfb. -displayfd lets the server choose a free display and tell
// us which; -noreset keeps it from resetting when its last client leaves (SDL opens and closes
// a probe connection before its real one, and a reset in between loses the real one).
#include "xserver.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool startXServer(XServer* server, const std::vector<std::string>& extraArgs, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // The server ends with the test that started it, even when the test dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd,  "-noreset",   "-nolisten",
                                         "tcp",  "-screen",    "0", "1024x768x24"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(&arg[0]);
        }
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);

    std::string number;
    for (;;) {
        pollfd p = {fds[0], POLLIN, 0};
        int ready = poll(&p, 1, 20000);
        if (ready <= 0) {
            break;
        }
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        *error = "Xvfb did not report a display (is the xvfb package installed?)";
        return false;
    }
    server->pid = pid;
    server->display = ":" + number;
    return true;
}

void stopXServer(XServer* server) {
    if (server->pid > 0) {
        kill(server->pid, SIGTERM);
        waitpid(server->pid, nullptr, 0);
        server->pid = -1;
    }
}
