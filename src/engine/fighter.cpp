/*
 * Checks a new fighter's class, level and name in turn, throwing at the first that fails, then
 * sets its full health.
 */
#include "fighter.h"

#include <stdexcept>
#include <utility>

#include "text.h"

namespace tarvela {

TFighter::TFighter(std::string name, std::int32_t classIndex, std::int32_t level)
    : Name(std::move(name)), ClassIndex(classIndex), Level(level), Health(0), Active(1) {
  if (classIndex < 0 || classIndex >= ClassCount) {
    throw std::invalid_argument("class index out of range 0.." + std::to_string(ClassCount - 1) +
                                ": " + std::to_string(classIndex));
  }
  if (level < 0 || level >= LevelCount) {
    throw std::invalid_argument("level out of range 0..7: " + std::to_string(level));
  }
  // Reads the member, since `name` has been moved from; bytes would mislead, as 100 Cyrillic
  // letters take 200.
  const auto length = Utf8Length(Name);
  if (!length) throw std::invalid_argument("name is not valid UTF-8");
  if (*length > static_cast<std::size_t>(MaxNameLength)) {
    throw std::invalid_argument("name longer than 199 characters");
  }
  // Level is now known to be 0 to 7, so health starts between 20 and 6.
  Health = FullHealth(Level);
}

}  // namespace tarvela
