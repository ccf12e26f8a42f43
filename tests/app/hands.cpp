/*
 * Translates between the short strings the tests write and the calls THands takes, without
 * touching a platform's controls itself. A fighter's string goes through Enter to AddAttacker or
 * AddDefender and on to Add, which fills in that side's fields by way of Hands(). Lines brings
 * text back from the window, while Units, ReadChord and the file helpers need no window at all.
 */
#include "hands.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

// "a\n\nb\n" gives "a", "" and "b"; an empty text gives no lines.
std::vector<std::string> Lines(std::string_view control) {
  std::string text = Hands().Text(control);
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // Without this the loop would not end: npos + 1 wraps to 0, and the erase below would remove
    // nothing.
    if (end == std::string::npos) break;
    text.erase(0, end + 1);
  }
  return lines;
}

namespace {

// Each field is erased before typing so that nothing left from the previous fighter mixes into
// this one. Class and level are typed into their selectors, not picked from the lists.
void Add(std::string_view nameField, std::string_view classBox, std::string_view levelBox,
         std::string_view button, std::string_view name, std::string_view className,
         std::string_view level) {
  THands& hands = Hands();
  hands.Erase(nameField);
  hands.Type(nameField, name);
  hands.Erase(classBox);
  hands.Type(classBox, className);
  hands.Erase(levelBox);
  hands.Type(levelBox, level);
  hands.Click(button);
}

}  // namespace

void AddAttacker(std::string_view name, std::string_view className, std::string_view level) {
  Add("Edit1", "ComboBox1", "ComboBox2", "Button1", name, className, level);
}

void AddDefender(std::string_view name, std::string_view className, std::string_view level) {
  Add("Edit2", "ComboBox3", "ComboBox4", "Button5", name, className, level);
}

// Searching from the end leaves earlier colons to the name: "Сэр: Ланс:боец:1" gives "Сэр: Ланс",
// "боец" and "1". The string must hold two colons; neither position is checked.
void Enter(std::string_view fighter, bool attacker) {
  const std::size_t levelColon = fighter.rfind(':');
  const std::size_t classColon = fighter.rfind(':', levelColon - 1);
  const std::string_view name = fighter.substr(0, classColon);
  const std::string_view className = fighter.substr(classColon + 1, levelColon - classColon - 1);
  const std::string_view level = fighter.substr(levelColon + 1);
  (attacker ? AddAttacker : AddDefender)(name, className, level);
}

std::u16string Units(std::string_view text) {
  // The tests write only well-formed sequences, and a surrogate as the
  // three bytes of its own code.
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) {
    // The mask undoes sign extension where char is signed; otherwise every byte from 0x80 up would
    // pass the 0xF0 test below.
    const auto byte = [&](std::size_t at) { return static_cast<char32_t>(text[at] & 0xFF); };
    char32_t code = byte(i);
    std::size_t length = 1;
    // Tested from the highest lead byte down, as each test has only a lower bound.
    if (code >= 0xF0) {
      code = ((code & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) |
             (byte(i + 3) & 0x3F);
      length = 4;
    } else if (code >= 0xE0) {
      code = ((code & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      length = 3;
    } else if (code >= 0xC0) {
      code = ((code & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      length = 2;
    }
    // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten 0x200 give
    // 0xDE00. A lone surrogate such as 0xED 0xA0 0x80 decodes to 0xD800 and goes out below as one
    // unit.
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

std::filesystem::path FileSystemPath(const std::string& path) {
  // char8_t marks the bytes as UTF-8; a plain std::string would be read in the code page on
  // Windows.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string ReadAll(const std::string& path) {
  // Binary, so that "\r\n" is not turned into "\n" on Windows.
  std::ifstream file(FileSystemPath(path), std::ios::binary);
  if (!file) return "(no file)";
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TChord ReadChord(std::string_view keys) {
  TChord chord;
  for (;;) {
    const std::size_t plus = keys.find('+');
    // A plus at the very end belongs to the key, so "Ctrl++" is refused as the unknown key "+",
    // not as an empty one.
    if (plus == std::string_view::npos || plus + 1 == keys.size()) break;
    const std::string_view held = keys.substr(0, plus);
    if (held == "Shift") {
      chord.Shift = true;
    } else if (held == "Ctrl") {
      chord.Ctrl = true;
    } else if (held == "Alt") {
      chord.Alt = true;
    } else {
      throw std::invalid_argument("no such modifier: " + std::string(held));
    }
    keys.remove_prefix(plus + 1);
  }
  static constexpr std::pair<std::string_view, TKey> names[] = {
      {"Enter", TKey::Enter},
      {"Keypad Enter", TKey::KeypadEnter},
      {"Space", TKey::Space},
      {"Tab", TKey::Tab},
      {"Backspace", TKey::Backspace},
      {"Delete", TKey::Delete},
      {"Insert", TKey::Insert},
      {"Escape", TKey::Escape},
      {"Left", TKey::Left},
      {"Right", TKey::Right},
      {"Up", TKey::Up},
      {"Down", TKey::Down},
      {"Home", TKey::Home},
      {"End", TKey::End},
      {"PageUp", TKey::PageUp},
      {"PageDown", TKey::PageDown},
      {"F1", TKey::F1},
      {"F4", TKey::F4},
      {"F5", TKey::F5},
      {"F6", TKey::F6},
  };
  for (const auto& [name, key] : names) {
    if (name == keys) {
      chord.Key = key;
      return chord;
    }
  }
  // Capitals only: "c" throws, and Shift has to be spelled out.
  if (keys.size() == 1 && keys[0] >= 'A' && keys[0] <= 'Z') {
    chord.Key = TKey::Letter;
    chord.Letter = keys[0];
    return chord;
  }
  throw std::invalid_argument("no such key: " + std::string(keys));
}
