// The program as it is started (build/bin/VELNA, the desktop entry's command): blocks the stop signals
// and hands over to the program itself, VELNA-main beside it, in the same process. It is linked
// statically and does nothing else, so it reaches the block within moments of its start; the program
// proper loads some seventy libraries before its main() can run. A blocked signal stays pending across
// the exec, and the program then takes it as the stop it is (exit code 0) instead of being killed by it.
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

void say(const char* text)
{
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

int main(int /*argc*/, char** argv)
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);

    static const char kProgram[] = "VELNA-main";
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - sizeof kProgram - 1);
    if (n <= 0) {
        say("VELNA: the program's folder cannot be found (/proc/self/exe)\n");
        return 127;
    }
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash) {
        say("VELNA: the program's folder cannot be found\n");
        return 127;
    }
    std::strcpy(slash + 1, kProgram);
    // argv as given: the program's name for the window system (argv[0]) stays VELNA.
    ::execv(path, argv);
    say("VELNA: the program VELNA-main beside this launcher cannot be started\n");
    return 127;
}
