#include "seed.h"

namespace tarvela {

std::uint32_t TimeOfDaySeed(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch());
  // floor() keeps instants before 1970 on the right day as well.
  const auto midnight = floor<days>(sys_time<milliseconds>(sinceEpoch));
  const auto ofDay = sys_time<milliseconds>(sinceEpoch) - midnight;
  return static_cast<std::uint32_t>(ofDay.count());
}

}  // namespace tarvela
