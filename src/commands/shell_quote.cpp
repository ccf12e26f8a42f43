#include "shell_quote.h"

#include <algorithm>
#include <cstdio>

#include "engine/text.h"

namespace tarvela {

namespace {

// $'...' with every byte of a control character, and every byte that is
// not UTF-8, as \xNN: the printed command then holds none of them raw, to
// break its line or steer the terminal, and bash, zsh and ksh read the word
// back as it was.
std::string DollarQuote(std::string_view word) {
  std::string quoted = "$'";
  char hex[8];
  for (std::size_t i = 0; i < word.size();) {
    std::size_t next = i;
    const std::optional<std::uint32_t> cp = DecodeUtf8(word, next);
    if (!cp) next = i + 1;
    if (!cp || IsControlChar(*cp)) {
      for (; i < next; ++i) {
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(word[i]));
        quoted += hex;
      }
      continue;
    }
    for (; i < next; ++i) {
      if (word[i] == '\'' || word[i] == '\\') quoted += '\\';
      quoted += word[i];
    }
  }
  return quoted + "'";
}

}  // namespace

std::string ShellQuote(std::string_view word) {
  if (Utf8ValidPrefix(word) != word.size() || FirstControlChar(word)) return DollarQuote(word);
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Letters of other scripts are UTF-8 bytes from 0x80 on, which no shell
    // reads specially.
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') ||
           std::string_view("_-+=/.,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string CmdQuote(std::string_view word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') ||
           std::string_view("_-+=/.,:@\\").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  // Inside the quotes every character is taken as it is, by cmd.exe and by
  // the program reading its command line, except backslashes before a
  // quote, which are doubled.
  // '"' and '%' are written between quoted stretches: \^" is a literal
  // quote to the runtime once cmd.exe has taken the caret, and ^% a percent
  // sign that names no variable.
  std::string quoted;
  bool inQuotes = false;
  std::size_t backslashes = 0;
  const auto flush = [&](bool quoteFollows) {
    quoted.append(quoteFollows ? 2 * backslashes : backslashes, '\\');
    backslashes = 0;
  };
  const auto closeQuotes = [&] {
    if (!inQuotes) return;
    flush(true);
    quoted += '"';
    inQuotes = false;
  };
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"' || c == '%') {
      closeQuotes();
      flush(c == '"');
      quoted += c == '"' ? "\\^\"" : "^%";
    } else {
      if (!inQuotes) {
        quoted += '"';
        inQuotes = true;
      }
      flush(false);
      quoted += c;
    }
  }
  if (word.empty()) return "\"\"";
  if (inQuotes) {
    closeQuotes();
  } else {
    flush(false);
  }
  return quoted;
}

void AppendOption(std::string& command, std::string_view shortName, std::string_view longName,
                  std::string_view value) {
  command += ' ';
  if (value.starts_with('-')) {
    std::string word(longName);
    word += '=';
    word += value;
    command += QuoteForShell(word);
  } else {
    command += shortName;
    command += ' ';
    command += QuoteForShell(value);
  }
}

std::string FighterArgument(const TFighter& fighter) {
  return fighter.Name + ":" +
         std::string(ClassNames[static_cast<std::size_t>(fighter.ClassIndex)]) + ":" +
         std::string(LevelNames[static_cast<std::size_t>(fighter.Level)]);
}

}  // namespace tarvela
