#include "vyxhost/validate/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace vyxhost::validate {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// In the forked child, before exec: only async-signal-safe calls.
[[noreturn]] void becomeChild(const std::vector<char*>& argv, int writeEnd, pid_t parent) {
  // A process group of its own, so a kill at the time limit also ends
  // whatever the check started; and an end with the parent, so an
  // interrupted run leaves no check (or hung plug-in) behind.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  dup2(writeEnd, STDOUT_FILENO);
  const int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) dup2(devNull, STDIN_FILENO);
  execv(argv[0], argv.data());
  _exit(127);
}

void killGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& arguments, double timeLimitSeconds) {
  ChildResult result;
  if (arguments.empty()) return result;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  const Clock::time_point start = Clock::now();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return result;
  }
  if (pid == 0) becomeChild(argv, ends[1], parent);
  close(ends[1]);

  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const double left = timeLimitSeconds - secondsSince(start);
    if (left <= 0.0) {
      timedOut = true;
      break;
    }
    pollfd readable{ends[0], POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left * 1000.0) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t got = read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of output: the child closed it or ended
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);

  int status = 0;
  if (!timedOut) {
    // The output is closed; give the child the rest of its time to exit.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (secondsSince(start) >= timeLimitSeconds) {
        timedOut = true;
        break;
      }
      usleep(2000);
    }
  }
  if (timedOut) {
    killGroup(pid);
    waitpid(pid, &status, 0);
    result.end = ChildResult::End::TimedOut;
  } else if (WIFSIGNALED(status)) {
    result.end = ChildResult::End::Signalled;
    result.signal = WTERMSIG(status);
  } else {
    result.end = ChildResult::End::Exited;
    result.exitStatus = WEXITSTATUS(status);
  }
  // Leftovers of the group (a grandchild still running) go with it.
  kill(-pid, SIGKILL);
  result.seconds = secondsSince(start);
  return result;
}

std::string signalName(int signal) {
  if (const char* name = sigabbrev_np(signal)) return std::string("SIG") + name;
  return "signal " + std::to_string(signal);
}

std::string ownExecutable() {
  // The link itself, not the path it names: it still starts this very
  // executable when the file has been rebuilt (replaced) meanwhile.
  return "/proc/self/exe";
}

}  // namespace vyxhost::validate
