#pragma once
// Scenario scripts as parsed: one command per line, checked against the grammar before
// anything runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/grammar.h"

namespace gb {

struct Expectation {
  const Form* form = nullptr;
  Args args;
  std::string_view name() const { return form->keywords; }
};

struct Command {
  const Form* form = nullptr;
  Args args;
  std::optional<Expectation> expectation;  // of `expect` and `wait until`
  int line = 0;
  std::string text;  // the line as written, without its comment

  std::string_view name() const { return form->keywords; }
  // Takes effect before the process starts when it leads the script; a `$NAME` needs the
  // running game, so a command that reads one starts it.
  bool prepare() const { return form->prepare && !args.reads_values(); }
};

// Parses one line; nullopt for a blank or comment-only line. Throws SyntaxError.
std::optional<Command> parse_line(std::string_view line, int number = 0);

// A stored key that the command (or its expectation) names and the game never reads or
// writes, as the error to report; `known` is progress_keys of the content.
std::optional<std::string> unknown_key_in(const Command& command,
                                          const std::vector<std::string>& known);

struct ParseError {
  std::string script;
  int line = 0;
  std::string message;
  // "SCRIPT:LINE: message"
  std::string str() const;
};

struct Script {
  std::string name;
  std::vector<Command> commands;
};

// Parses every line; each malformed one adds an error and is left out. With `stored_keys`, a
// line naming another stored key is malformed too.
Script parse_script(std::string name, std::string_view source, std::vector<ParseError>& errors,
                    const std::vector<std::string>* stored_keys = nullptr);

}  // namespace gb
