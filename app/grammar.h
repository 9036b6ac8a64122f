#pragma once
// The grammar of scenario scripts: one table of command forms and one of expectation forms,
// each with the word patterns it accepts.
//
// A pattern is a list of tokens separated by blanks:
//   `by`            a literal word that must appear as written (unquoted);
//   `OBJECT`        a placeholder: any one word, kept under that name;
//   `N:count`       a placeholder whose word must be of a kind (see kinds in grammar.cpp);
//   `SWITCH:on|off` a placeholder that takes one of the listed words;
//   `[by TAG]`      an optional group.
// A form with several patterns accepts any of them; the first that fits wins.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/words.h"

namespace gb {

// The words of a command by placeholder name.
class Args {
 public:
  void add(std::string name, Word word) { items_.emplace_back(std::move(name), std::move(word)); }
  const Word* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // The word of a placeholder the matched pattern has; std::logic_error when it has none.
  const Word& at(std::string_view name) const;
  // Whether a word stands for an inspectable value (`$NAME`), read from the running game.
  bool reads_values() const;
  bool operator==(const Args&) const = default;

 private:
  std::vector<std::pair<std::string, Word>> items_;
};

enum class FormShape {
  Words,        // the words after the keywords follow the patterns
  Expectation,  // `expect EXPECTATION`
  WaitUntil,    // `wait until EXPECTATION within D`
};

struct Form {
  std::string_view keywords;  // "set stored"
  std::vector<std::string_view> patterns;
  // Changes only the world the process starts in: when it comes before every other command
  // it takes effect before the process starts.
  bool prepare = false;
  // False for commands of parts that are not in this build: naming one is a parse error.
  bool available = true;
  FormShape shape = FormShape::Words;
  // A check of the matched words as a whole; returns an error message.
  std::optional<std::string> (*check)(const Args&) = nullptr;
};

const std::vector<Form>& command_forms();
const std::vector<Form>& expectation_forms();

// The form whose keywords begin `words` (the longest such), or nullptr.
const Form* find_form(const std::vector<Form>& forms, std::span<const Word> words);
std::size_t keyword_count(const Form& form);

// Matches the words after the keywords against the form's patterns; throws SyntaxError with
// the first word that does not fit, or the usage of the form.
Args match_form(const Form& form, std::span<const Word> words);

// "usage: ..." of a form, every pattern written out between `prefix` and `suffix`.
std::string usage(const Form& form, std::string_view prefix = {}, std::string_view suffix = {});

// Named inputs of the hero controller that `hold`, `release` and `push` take.
const std::vector<std::string_view>& named_inputs();

}  // namespace gb
