// Child processes for the tests: fork, environment, captured output, time limit.
#include "program_run.h"

#include "temp_folder.h"
#include "text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

const char* sdl12CompatDir() {
    const char* dir = getenv("TARN_SDL12COMPAT");
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

const char* s390xDir() {
    const char* dir = getenv("TARN_S390X_DIR");
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

// The folder of the s390x build's own test programs and frame probe (tests/s390x/programs).
static std::string s390xTestProgramsDir(const std::string& dir) {
    return dir + "/cmake/tests/s390x/programs";
}

std::string programPath(const std::string& name) {
    if (const char* dir = s390xDir()) {
        return std::string(dir) + "/cmake/programs/" + name + "/" + name;
    }
    return std::string(TARN_PROGRAMS_DIR) + "/" + name + "/" + name;
}

std::string testProgramPath(const std::string& name) {
    if (const char* dir = s390xDir()) {
        return s390xTestProgramsDir(dir) + "/" + name;
    }
    return std::string(TARN_TEST_PROGRAMS_DIR) + "/" + name;
}

ProgramOptions programOptions(const std::string& name) {
    ProgramOptions options;
    options.path = programPath(name);
    if (const char* dir = s390xDir()) {
        options.s390x = dir;
    }
    return options;
}

ProgramOptions testProgramOptions(const std::string& name) {
    ProgramOptions options = programOptions(name);
    options.path = testProgramPath(name);
    options.probe = false;
    return options;
}

ProgramOptions s390xProgramOptions(const std::string& name, const std::string& dir) {
    ProgramOptions options;
    options.path = dir + "/cmake/programs/" + name + "/" + name;
    options.s390x = dir;
    return options;
}

ProgramOptions shellOptions(const std::string& command, const std::string& folder) {
    ProgramOptions options;
    options.path = "/bin/sh";
    options.args = {"-c", command};
    options.workdir = folder;
    options.probe = false;
    options.unsetEnv = {"TARN_BUILD_DIR"};
    return options;
}

bool startProgram(const ProgramOptions& options, const std::string& display, ProgramRun* run) {
    run->dir = makeTempFolder("tarn-run");
    if (run->dir.empty()) {
        return false;
    }
    std::string workdir = options.workdir;
    if (workdir.empty()) {
        workdir = options.path.substr(0, options.path.rfind('/'));
    }
    std::string outPath = run->dir + "/stdout.txt", errPath = run->dir + "/stderr.txt";

    pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        // The child: its own process group, so a kill reaches anything it starts.
        setpgid(0, 0);
        // It ends with the test that started it, even when the test dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Every signal at its default action and unblocked, however the tests were started: a
        // shell without job control starts a background job with SIGINT and SIGQUIT ignored,
        // and a program keeps an ignored signal ignored.
        for (int number = 1; number < NSIG; number++) {
            signal(number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(workdir.c_str()) != 0) {
            _exit(126);
        }
        if (display.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", display.c_str(), 1);
        }
        if (const char* compat = sdl12CompatDir()) {
            setenv("LD_LIBRARY_PATH", compat, 1);
        }
        for (const std::string& name : options.unsetEnv) {
            unsetenv(name.c_str());
        }
        // An s390x program runs under qemu-user, which finds its libraries in the build's
        // system and hands it the environment but for what it is told with -E and -U: the
        // s390x frame probe is preloaded into the program, not into qemu.
        std::vector<std::string> command;
        if (!options.s390x.empty()) {
            command = {"qemu-s390x", "-L", options.s390x + "/sysroot"};
            if (options.probe) {
                command.push_back("-E");
                command.push_back("LD_PRELOAD=" + s390xTestProgramsDir(options.s390x) +
                                  "/libtarn_frame_probe.so");
            } else {
                command.push_back("-U");
                command.push_back("LD_PRELOAD");
            }
        } else if (options.probe) {
            // Ahead of anything preloaded already (the sanitizer run's keep_driver).
            const char* preloaded = getenv("LD_PRELOAD");
            std::string preload = TARN_PROBE_LIBRARY;
            if (preloaded != nullptr && *preloaded != '\0') {
                preload += std::string(":") + preloaded;
            }
            setenv("LD_PRELOAD", preload.c_str(), 1);
        }
        if (options.probe) {
            setenv("TARN_PROBE_DIR", run->dir.c_str(), 1);
        }
        for (const auto& entry : options.env) {
            setenv(entry.first.c_str(), entry.second.c_str(), 1);
        }
        command.push_back(options.path);
        command.insert(command.end(), options.args.begin(), options.args.end());
        std::vector<char*> argv;
        for (const std::string& arg : command) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // qemu-s390x is looked up on the PATH; a program of the build is named by its path.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    run->pid = pid;
    return true;
}

static void collect(ProgramRun* run, int status, const rusage& usage) {
    run->finished = true;
    run->peakKilobytes = usage.ru_maxrss;
    run->cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (WIFEXITED(status)) {
        run->exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run->signal = WTERMSIG(status);
    }
}

bool programRunning(ProgramRun* run) {
    if (run->finished || run->pid <= 0) {
        return false;
    }
    int status = 0;
    rusage usage = {};
    if (wait4(run->pid, &status, WNOHANG, &usage) == run->pid) {
        collect(run, status, usage);
        return false;
    }
    return true;
}

double programCpuSeconds(const ProgramRun& run) {
    std::string stat = readText("/proc/" + std::to_string(run.pid) + "/stat");
    // The command name, in parentheses, may hold spaces: fields are counted after its end.
    size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 13 && fields >> field; i++) {
    }
    if (!(fields >> user >> system)) {
        return -1;
    }
    return (double)(user + system) / (double)sysconf(_SC_CLK_TCK);
}

// Kills the program's process group and the program, and waits for its end.
static void killAndReap(ProgramRun* run) {
    kill(-run->pid, SIGKILL);
    kill(run->pid, SIGKILL);
    int status = 0;
    rusage usage = {};
    wait4(run->pid, &status, 0, &usage);
    collect(run, status, usage);
}

void waitProgram(ProgramRun* run, double timeoutSeconds) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (programRunning(run)) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        double elapsed = (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9;
        if (elapsed > timeoutSeconds) {
            // SIGKILL: a program that outlived its limit may not reach its next frame, where
            // SIGTERM would end it.
            run->timedOut = true;
            killAndReap(run);
            break;
        }
        usleep(2000);
    }
    run->out = readText(run->dir + "/stdout.txt");
    run->err = readText(run->dir + "/stderr.txt");
}

void stopProgram(ProgramRun* run) {
    if (run->pid <= 0) {
        return;
    }
    if (programRunning(run)) {
        killAndReap(run);
    }
    run->out = readText(run->dir + "/stdout.txt");
    run->err = readText(run->dir + "/stderr.txt");
}

ProgramRun runProgram(const ProgramOptions& options, const std::string& display,
                      double timeoutSeconds) {
    ProgramRun run;
    if (startProgram(options, display, &run)) {
        waitProgram(&run, timeoutSeconds);
    }
    return run;
}

long probeSwaps(const ProgramRun& run) {
    std::ifstream in(run.dir + "/probe.txt");
    std::string word;
    long swaps = -1;
    if (in >> word >> swaps && word == "swaps") {
        return swaps;
    }
    return -1;
}

bool probeSawQuit(const ProgramRun& run) {
    std::ifstream in(run.dir + "/probe.txt");
    std::string word;
    long long value = 0;
    while (in >> word >> value) {
        if (word == "quit") {
            return value == 1;
        }
    }
    return false;
}

std::vector<long long> probeTimes(const ProgramRun& run) {
    std::ifstream in(run.dir + "/probe.txt");
    std::vector<long long> times;
    std::string word;
    long long value = 0;
    while (in >> word >> value) {
        if (word == "t") {
            times.push_back(value);
        }
    }
    return times;
}

ProgramRun runShell(const std::string& command, const std::string& folder, double timeoutSeconds) {
    return runProgram(shellOptions(command, folder), "", timeoutSeconds);
}
