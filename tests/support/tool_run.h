// Running the project's command-line tools from tests, and the file edits
// with which tests plant defects in a scratch copy of their input.
#ifndef QELTEST_TOOL_RUN_H
#define QELTEST_TOOL_RUN_H

#include <string>

namespace qeltest {

/** Runs command through the shell; returns its standard output and error, status its exit status (-1 if it did not exit). */
std::string run(const std::string &command, int &status);

/** The contents of a file; a file that cannot be read fails the current test and gives "". */
std::string read(const std::string &path);

/** Writes text to path, replacing a link there by a file (never writing through the link). */
void write(const std::string &path, const std::string &text);

/** Replaces the first from in text by to; fails the current test when from is missing. */
void replaceOnce(std::string &text, const std::string &from, const std::string &to);

}  // namespace qeltest

#endif
