// Asking the terminal a question at start-up and reading its answer, with
// keys typed ahead meanwhile kept for the program.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace common::term {

// Writes question to out and reads from in, with in's echo and line
// editing off until done, till answered(bytes read) holds (then what has
// arrived already is taken too) or limit passes; writes after, if any,
// before the modes are put back. An Enter typed ahead in the shell's
// modes reads as "\r", as in the program's. nullopt when in is no terminal.
std::optional<std::string> AskTerminal(int in, int out, std::string_view question,
                                       std::chrono::milliseconds limit,
                                       const std::function<bool(const std::string&)>& answered,
                                       std::string_view after = {});

// Writes all of s to fd, going on after interruptions.
void WriteAll(int fd, std::string_view s);

}  // namespace common::term
