// Runs a program in a child process and captures its standard output and
// standard error apart, so that tests can hold native output to exact texts.
#ifndef TARVEK_TEST_CHILD_PROCESS_H
#define TARVEK_TEST_CHILD_PROCESS_H

#include <map>
#include <string>
#include <vector>

struct ChildResult {
    std::string out;
    std::string err;
    int status = -1;  // exit code, or -1 when the child did not exit normally
};

// env entries are set on top of this process's environment; an empty value unsets.
ChildResult runChild(const std::vector<std::string> &argv,
                     const std::map<std::string, std::string> &env = {});

#endif
