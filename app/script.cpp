/*
 * Turns script text into commands by matching each line's words against the grammar's forms.
 * parse_script cuts the source into lines, parse_line splits one into words, and parse_words finds
 * the form and fills in the arguments, handing the condition of `expect` and `wait until` to
 * parse_expectation. Malformed input is reported by throwing SyntaxError, which parse_script
 * catches line by line, so one bad line does not hide the errors after it.
 */
#include "app/script.h"

#include "app/stored_keys.h"

namespace gb {

namespace {

std::string not_available(std::span<const Word> words, std::size_t count) {
  std::string name;
  for (std::size_t i = 0; i < count; ++i) name += (i ? " " : "") + words[i].text;
  return excerpt(name) + " is not available in this build";
}

// The expectation of `expect ...` (`with_expect`: words[0] is "expect") or of `wait until`.
Expectation parse_expectation(std::span<const Word> words, bool with_expect) {
  // For `expect` the leading word is still in `words` and is skipped here; for `wait until` the
  // caller has already cut off its keywords and the "within D" tail.
  const std::size_t lead = with_expect ? 1 : 0;
  const std::span<const Word> rest = words.subspan(lead);
  if (rest.empty()) {
    throw SyntaxError(with_expect ? "usage: expect EXPECTATION"
                                  : "usage: wait until EXPECTATION within D");
  }
  const Form* form = find_form(expectation_forms(), rest);
  if (form == nullptr) throw SyntaxError("unknown expectation " + excerpt(rest.front().text));
  const std::size_t keys = keyword_count(*form);
  if (!form->available) throw SyntaxError(not_available(words, lead + keys));
  try {
    return {form, match_form(*form, rest.subspan(keys))};
  } catch (const SyntaxError& e) {
    const std::string message = e.what();
    // A usage text from match_form covers the bare expectation, so it is rebuilt with the command
    // around it. Other messages pass through unchanged.
    if (message.starts_with("usage: "))
      throw SyntaxError(with_expect ? usage(*form, "expect ")
                                    : usage(*form, "wait until ", " within D"));
    throw;
  }
}

// Every form that starts with this word, for the usage of a half-written command.
std::string usage_of_word(const Word& first) {
  std::string out;
  for (const Form& f : command_forms()) {
    const std::string_view k = f.keywords;
    // With a one-word form find gives npos, and substr then takes the whole keyword text.
    if (k.substr(0, k.find(' ')) != first.text || !f.available) continue;
    // Drops the seven characters of "usage: ", which is put back once in front of the joined list.
    const std::string u = usage(f).substr(7);
    out += (out.empty() ? "usage: " : "; ") + u;
  }
  return out;
}

// `words` must not be empty, since the error path reads its front; parse_line returns early for a
// blank line.
Command parse_words(std::span<const Word> words) {
  const Form* form = find_form(command_forms(), words);
  if (form == nullptr) {
    // A quoted first word gets no usage hint, even when its text equals a keyword.
    if (!words.front().quoted)
      if (std::string u = usage_of_word(words.front()); !u.empty()) throw SyntaxError(u);
    throw SyntaxError("unknown command " + excerpt(words.front().text));
  }
  const std::size_t keys = keyword_count(*form);
  if (!form->available) throw SyntaxError(not_available(words, keys));
  Command c;
  c.form = form;
  switch (form->shape) {
    case FormShape::Words:
      c.args = match_form(*form, words.subspan(keys));
      break;
    case FormShape::Expectation:
      c.expectation = parse_expectation(words, true);
      break;
    case FormShape::WaitUntil: {
      const std::span<const Word> rest = words.subspan(keys);
      const std::size_t n = rest.size();
      // At least three words must follow the keywords: one of expectation, "within" and the
      // duration. In "scene X within D", n is 4, rest[2] is "within", rest[3] the duration and the
      // first two words the expectation.
      if (n < 3 || rest[n - 2].quoted || rest[n - 2].text != "within")
        throw SyntaxError(usage(*form));
      // A form with a single pattern lets match_form check the duration like any other argument;
      // c.form still points at the real form.
      Form tail{.keywords = form->keywords, .patterns = {"D:duration"}};
      c.args = match_form(tail, rest.subspan(n - 1));
      c.expectation = parse_expectation(rest.first(n - 2), false);
      break;
    }
  }
  return c;
}

}  // namespace

std::optional<Command> parse_line(std::string_view line, int number) {
  SplitLine split = split_words(line);
  if (split.words.empty()) return std::nullopt;
  Command c = parse_words(split.words);
  c.line = number;
  c.text = std::move(split.code);
  return c;
}

std::optional<std::string> unknown_key_in(const Command& command,
                                          const std::vector<std::string>& known) {
  const std::string_view name = command.name();
  const Args* args = nullptr;
  if (name == "set stored" || name == "delete stored" || name == "print stored")
    args = &command.args;
  else if (command.expectation && command.expectation->name() == "stored")
    args = &command.expectation->args;
  if (args == nullptr) return std::nullopt;
  return unknown_stored_key(args->at("KEY").text, known);
}

std::string ParseError::str() const {
  return script + ":" + std::to_string(line) + ": " + message;
}

Script parse_script(std::string name, std::string_view source, std::vector<ParseError>& errors,
                    const std::vector<std::string>* stored_keys) {
  // `name` is moved from here, so the errors below take script.name.
  Script script{std::move(name), {}};
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (source.starts_with(kByteOrderMark)) source.remove_prefix(kByteOrderMark.size());
  std::size_t start = 0;
  for (int number = 1;; ++number) {
    const auto end = source.find('\n', start);
    const std::string_view line =
        source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    try {
      if (std::optional<Command> c = parse_line(line, number)) {
        // Thrown inside the try, so an unknown key is recorded with its line number just like a
        // grammar error, and the command is left out.
        if (stored_keys != nullptr)
          if (std::optional<std::string> e = unknown_key_in(*c, *stored_keys))
            throw SyntaxError(*e);
        script.commands.push_back(std::move(*c));
      }
    } catch (const SyntaxError& e) {
      errors.push_back({script.name, number, e.what()});
    }
    // Tested after parsing, so a last line without a newline still counts. Text that ends in a
    // newline gives one more, empty line, which yields no command.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return script;
}

}  // namespace gb
