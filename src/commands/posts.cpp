#include "posts.h"

#include <algorithm>

#include "commands/shell_quote.h"
#include "input/input_error.h"

namespace tarvela {

namespace {

// The program a reader runs the check line with.
constexpr std::string_view CheckProgram = "tarvela-battles-cli";

// " -s VALUE", or " --long=VALUE" for a value that begins with '-', which
// no parser takes for an option of its own then.
void AppendPosix(std::string& command, std::string_view shortName, std::string_view longName,
                 std::string_view value) {
  command += ' ';
  if (value.starts_with('-')) {
    command += std::string(longName) + "=";
  } else {
    command += std::string(shortName) + " ";
  }
  command += ShellQuote(value);
}

// Latin capitals made small, whatever the locale; other bytes kept.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string NumberWord(std::uint32_t number) { return std::to_string(number); }

// A code block's lines for BBCode: inside [code] a forum reads no tag but
// the one that ends it, so a "[/code" in a name or the words gets a word
// joiner (U+2060, invisible) after its '[' and the block ends where the
// post ends it.
std::string BBCodeBlock(std::string_view text) {
  std::string block = "[code]";
  for (std::size_t i = 0; i < text.size(); ++i) {
    block += text[i];
    if (text[i] == '[') {
      if (AsciiLower(text.substr(i + 1, 5)) == "/code") block += "\u2060";
    }
  }
  return block + "[/code]";
}

// A fenced block for Markdown: its fence one backtick longer than the
// longest run of backticks in the text, so nothing in it ends the block.
std::string MarkdownBlock(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  std::string block = fence + "\n" + std::string(text);
  if (!block.ends_with('\n')) block += '\n';
  return block + fence;
}

std::string Block(std::string_view text, TPostFormat format) {
  switch (format) {
    case TPostFormat::BBCode:
      return BBCodeBlock(text);
    case TPostFormat::Markdown:
      return MarkdownBlock(text);
    case TPostFormat::Plain:
      break;
  }
  std::string block(text);
  if (block.ends_with('\n')) block.pop_back();
  return block;
}

// open + text + close, built in one string.
std::string Wrapped(std::string_view open, std::string_view text, std::string_view close) {
  std::string wrapped(open);
  wrapped += text;
  wrapped += close;
  return wrapped;
}

// A heading of the program's own words, which hold no markup.
std::string Bold(std::string_view text, TPostFormat format) {
  switch (format) {
    case TPostFormat::BBCode:
      return Wrapped("[b]", text, "[/b]");
    case TPostFormat::Markdown:
      return Wrapped("**", text, "**");
    case TPostFormat::Plain:
      break;
  }
  return std::string(text);
}

// The seal, a secret: hex digits and blanks, no markup in any form.
std::string Code(std::string_view text, TPostFormat format) {
  switch (format) {
    case TPostFormat::BBCode:
      return Wrapped("[code]", text, "[/code]");
    case TPostFormat::Markdown:
      return Wrapped("`", text, "`");
    case TPostFormat::Plain:
      break;
  }
  return std::string(text);
}

// Lines with the blanks at their ends taken off, and no blank lines: the
// results as the window shows them, made compact for a post.
std::string CompactLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const auto end = line.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    text += line.substr(0, end + 1) + "\n";
  }
  return text;
}

std::string Numbered(std::string_view noun, std::size_t index, std::size_t count) {
  if (count == 1) return std::string(noun);
  return std::string(noun) + " " + std::to_string(index + 1);
}

}  // namespace

std::string SealPost(std::span<const TSeal> seals, std::uint32_t number, TPostFormat format) {
  std::string post;
  if (seals.size() == 1) {
    post += Bold("Запечатанная битва, номер " + NumberWord(number) + ".", format) +
            " Печать (SHA-256 секрета):\n" + Code(seals[0].Text(), format) + "\n";
    post +=
        "Секрет выбран и спрятан; я покажу его, когда битва будет сыграна. Теперь тот, кто не "
        "знает секрета, пусть ответит словами: любая строка текста, например номер его ответа. "
        "Битву дадут секрет, обе команды, эти слова и номер " +
        NumberWord(number) + "; проверить её сможет каждый.\n";
    return post;
  }
  post += Bold("Запечатанная битва двух сторон, номер " + NumberWord(number) + ".", format) +
          " Печати (SHA-256 секретов) в порядке публикации:\n";
  for (std::size_t i = 0; i < seals.size(); ++i) {
    post += std::to_string(i + 1) + ". " + Code(seals[i].Text(), format) + "\n";
  }
  post +=
      "Обе печати опубликованы. Слова не обязательны: если они нужны, их пишут сейчас. Затем "
      "каждая сторона показывает свой секрет; кто не покажет, тот проиграл по правилам темы. "
      "Битву дадут оба секрета, обе команды, слова и номер " +
      NumberWord(number) + "; проверить её сможет каждый.\n";
  return post;
}

std::string CheckCommand(const TSealedBattle& battle) {
  std::string command(CheckProgram);
  for (const TSeal& seal : battle.Seals) command += " --seal " + seal.Digits();
  for (const TSecret& secret : battle.Secrets) {
    command += " --secret " + secret.Digits();
  }
  if (!battle.Words.empty()) AppendPosix(command, "--words", "--words", battle.Words);
  command += " --number " + std::to_string(battle.Number);
  for (const TFighter& fighter : battle.Rosters.Attackers) {
    AppendPosix(command, "-a", "--attacker", FighterArgument(fighter));
  }
  for (const TFighter& fighter : battle.Rosters.Defenders) {
    AppendPosix(command, "-d", "--defender", FighterArgument(fighter));
  }
  return command;
}

std::string ResultPost(const TSealedBattle& battle, const TBattleRecord& record,
                       std::string_view link, TPostFormat format) {
  const std::size_t seals = battle.Seals.size();
  std::string post = Bold("Запечатанная битва, номер " + NumberWord(battle.Number) +
                              ", раскрыта; ходов: " + std::to_string(record.Turns) + ".",
                          format) +
                     "\n";
  // Everything a user typed (names, words) stands in the block.
  std::string facts = CompactLines(record.Results);
  facts +=
      "Слова: " + (battle.Words.empty() ? std::string("нет") : "«" + battle.Words + "»") + "\n";
  for (std::size_t i = 0; i < seals; ++i) {
    facts += Numbered("Печать", i, seals) + ": " + battle.Seals[i].Text() + "\n";
  }
  for (std::size_t i = 0; i < battle.Secrets.size(); ++i) {
    facts += Numbered("Секрет", i, seals) + ": " + battle.Secrets[i].Text() + "\n";
  }
  facts += "Зерно: " + std::to_string(record.Seed) + "\n";
  post += Block(facts, format) + "\n";
  if (format == TPostFormat::BBCode) {
    std::string log;
    for (const std::string& line : record.Log) log += line + "\n";
    post += "[spoiler]" + BBCodeBlock(log) + "[/spoiler]\n";
  }
  if (!link.empty()) {
    post += "Битва и её проверка: " +
            (format == TPostFormat::BBCode ? Wrapped("[url]", link, "[/url]") : std::string(link)) +
            "\n";
  }
  post += "Проверка в командной строке:\n" + Block(CheckCommand(battle), format) + "\n";
  return post;
}

}  // namespace tarvela
