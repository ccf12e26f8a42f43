/*
 * Checks a revealed battle, derives its seed and words the verdict on it. RevealedSeed tests the
 * counts, then each secret against its seal, then the sides and the words, and only then hands
 * over to SealedSeed. VerdictLines tests nothing itself: its sentences hold only for a battle
 * RevealedSeed has accepted, with the seed it returned, so it must be called after it.
 */
#include "sealed_battle.h"

#include "input/input_error.h"
#include "seal/sealed_seed.h"

namespace tarvela {

namespace {

// "печать", "первая печать", "вторая печать", as the verdict and the
// refusals name one of one or two.
std::string Nth(std::size_t index, std::size_t count, std::string_view first,
                std::string_view second, std::string_view noun) {
  // With a count of 1 the index is ignored; otherwise every index but 0 reads as the second, so
  // the wording serves two at most.
  if (count == 1) return std::string(noun);
  return std::string(index == 0 ? first : second) + " " + std::string(noun);
}

void CheckSide(const std::vector<TFighter>& side, std::string_view whom) {
  if (side.empty()) {
    throw TInputError("в запечатанной битве нет " + std::string(whom) +
                      "; ожидается хотя бы один боец на каждой стороне");
  }
}

}  // namespace

std::uint32_t RevealedSeed(const TSealedBattle& battle) {
  const std::size_t seals = battle.Seals.size();
  // The counts come before the loop because it reads Secrets at a seal's index, and because Nth
  // has words for no more than two.
  if (seals == 0 || seals > MaxSealers) {
    throw TInputError("печатей " + std::to_string(seals) +
                      "; ожидается одна печать или две (два запечатавших)");
  }
  if (battle.Secrets.size() != seals) {
    throw TInputError("секретов " + std::to_string(battle.Secrets.size()) + ", а печатей " +
                      std::to_string(seals) +
                      "; ожидается по секрету на каждую печать, в том же порядке");
  }
  // Pairs are matched by position: two genuine secrets given in swapped order are refused at the
  // first one.
  for (std::size_t i = 0; i < seals; ++i) {
    try {
      CheckSecret(battle.Seals[i], battle.Secrets[i]);
    } catch (const TInputError& error) {
      // A lone secret needs no ordinal, so its error passes unchanged; with two, a fault in the
      // second starts with "второй секрет: ".
      if (seals == 1) throw;
      throw TInputError(Nth(i, seals, "первый", "второй", "секрет") + ": " + error.what());
    }
  }
  CheckSide(battle.Rosters.Attackers, "атакующих");
  CheckSide(battle.Rosters.Defenders, "защищающихся");
  // CheckWords lets empty words pass, so the rule that one seal needs words is kept here.
  if (battle.Words.empty() && seals == 1) {
    throw TInputError(
        "слов нет, а печать одна; ожидаются слова, которые после печати дал тот, кто не знает "
        "секрета: без них битву выбрал бы один запечатавший");
  }
  // The words' text and the number's range are not tested above; SealedMessage refuses bad ones
  // during this call.
  return SealedSeed(battle.Secrets, battle.Rosters, battle.Words, battle.Number);
}

std::vector<std::string> VerdictLines(const TSealedBattle& battle, std::uint32_t seed) {
  const std::size_t seals = battle.Seals.size();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < seals; ++i) {
    lines.push_back("Проверено: SHA-256 " + Nth(i, seals, "первого", "второго", "секрета") +
                    " — это " + Nth(i, seals, "первая", "вторая", "печать") + " " +
                    battle.Seals[i].Text() + ".");
  }
  lines.push_back(
      std::string("Проверено: зерно ") + std::to_string(seed) + " следует из " +
      (seals == 1 ? "секрета" : "обоих секретов") + ", обеих команд, " +
      (battle.Words.empty() ? std::string("пустых слов") : "слов " + QuoteWhole(battle.Words)) +
      " и номера битвы " + std::to_string(battle.Number) + ".");
  // No battle is run here: the line is true only if the caller shows the battle of this very seed.
  lines.push_back("Проверено: показанная битва — битва с зерном " + std::to_string(seed) + ".");
  lines.push_back(seals == 1
                      ? "Проверить может только читатель темы: что печать была опубликована "
                        "раньше слов и что слова дал тот, кто не знал секрета."
                      : "Проверить может только читатель темы: что обе печати были опубликованы "
                        "раньше слов и раньше, чем был показан любой из секретов.");
  return lines;
}

}  // namespace tarvela
