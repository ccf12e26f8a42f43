/*
 * Makes the text of a secret file and reads such a file back, accepting it only when its seal is
 * the hash of its secret. ReadSecretFile loads the bytes under a size limit and passes them to
 * ReadSecretFileText, which takes the version line first and then the tagged lines, in either
 * order but each just once. Errors name the file as the caller wants it shown, not by the path
 * opened.
 */
#include "secret_file.h"

#include <optional>

#include "input/input_error.h"
#include "rosterfile/files.h"
#include "rosterfile/roster.h"

namespace tarvela {

namespace {

constexpr std::string_view Warning =
    "# Секрет запечатанной битвы. Храните этот файл и не показывайте его никому до\n"
    "# раскрытия: кто знает секрет, тот заранее знает битву. Без него битву не раскрыть,\n"
    "# а другого такого секрета нет.\n";

constexpr std::string_view Expected = "; ожидается файл секрета, который записала эта программа";

// A file of another kind is quoted this far on its first line.
constexpr std::size_t QuotedChars = 40;

struct TFileRefusal {
  std::string Prefix;

  // Never returns, so code after a call may rely on the refused case being gone, as `*secret` at
  // the end of the reader does.
  [[noreturn]] void operator()(const std::string& what) const { throw TInputError(Prefix + what); }
};

}  // namespace

std::string SecretFileText(const TSecret& secret) {
  return std::string(SecretFileVersion) + "\n" + std::string(Warning) + "secret=" + secret.Text() +
         "\nseal=" + SealOf(secret).Text() + "\n";
}

TSecret ReadSecretFileText(std::string_view text, std::string_view fileName) {
  const TFileRefusal refuse{"файл " + QuoteWhole(fileName) + ": "};
  const std::string expected(Expected);
  // Drops a UTF-8 byte order mark, which would otherwise keep the first line from matching the
  // version.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::optional<TSecret> secret;
  std::optional<TSeal> seal;
  bool first = true;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // With no line feed left, `end` is npos: the line is all the rest and the text becomes empty,
    // so a last line without a line break is still read and the loop ends.
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Lets a file saved with CR LF line ends read the same.
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    if (first) {
      if (line != SecretFileVersion) {
        refuse("не файл секрета: первая строка " + Quote(line, QuotedChars) + ", а не " +
               QuoteWhole(SecretFileVersion) + expected);
      }
      first = false;
      continue;
    }
    if (line.empty() || line.starts_with('#')) continue;
    const std::string where = "строка " + std::to_string(number) + ": ";
    // Returns false only when the tag does not match, which lets the next tag be tried; a repeated
    // tag or a bad value is refused at once.
    const auto read = [&](std::string_view tag, auto& value, auto parse) {
      if (!line.starts_with(tag)) return false;
      if (value) refuse(where + "вторая строка " + QuoteWhole(tag) + expected);
      try {
        value = parse(line.substr(tag.size()));
      } catch (const TInputError& error) {
        refuse(where + error.what());
      }
      return true;
    };
    if (read("secret=", secret, ParseSecret) || read("seal=", seal, ParseSeal)) continue;
    refuse(where + Quote(line, QuotedChars) +
           " — такой строки в файле секрета нет; ожидаются строки secret=…, seal=… и "
           "комментарии с #");
  }
  // Still true only if the loop never ran: the text was empty, or nothing but the byte order mark.
  if (first) refuse("файл пуст" + expected);
  if (!secret) refuse("нет строки secret=…" + expected);
  if (!seal) refuse("нет строки seal=…" + expected);
  // Each value may be well formed and the pair still wrong: one digit changed in either line is
  // caught here.
  if (SealOf(*secret) != *seal) {
    refuse("печать в файле " + QuoteWhole(seal->Text()) + " не SHA-256 его секрета (" +
           QuoteWhole(SealOf(*secret).Text()) +
           "): файл повреждён или правлен; ожидается файл секрета в том виде, в каком его "
           "записала программа");
  }
  return *secret;
}

TSecret ReadSecretFile(const std::string& path, std::string_view shownName) {
  const TFileBytes file = ReadWholeFile(path, true, MaxSecretFileBytes);
  if (file.Fault != EReadFault::None) {
    throw TInputError("файл " + QuoteWhole(shownName) + ": " +
                      ReadFaultText(file.Fault, MaxSecretFileBytes) +
                      "; ожидается файл секрета (*" + std::string(SecretFileExtension) +
                      "), который записала эта программа");
  }
  return ReadSecretFileText(file.Bytes, shownName);
}

}  // namespace tarvela
