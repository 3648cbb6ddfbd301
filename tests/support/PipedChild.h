#pragma once
// A child process whose standard output the test reads: the kill tests let a child report what
// it has done, then kill it at a moment of their choosing.

#include <spawn.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace quavera::test {

// The child's pid (-1 when it did not start) and the read end of its standard output.
inline std::pair<pid_t, int> startPipedChild(const std::vector<std::string>& command) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    return {pid, fds[0]};
}

} // namespace quavera::test
