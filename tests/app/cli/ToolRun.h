#pragma once
// Runs the built quavera-library with the given arguments (a shell word list) and keeps what
// it printed on stdout and its exit code.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace quavera::test {

struct ToolRun {
    int exitCode;
    std::string out;
};

inline ToolRun runLibraryTool(const std::string& args) {
    const std::string command = std::string(QUAVERA_LIBRARY_TOOL) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace quavera::test
