/*
 * Carries out one step of a sealed battle: it either draws a secret, saves it and writes out the
 * post with its seal, or works out a battle from its secrets and plays it. The second path fills
 * one TSealedBattle from secret files or from posted values, derives the seed from it, and then
 * records and formats the battle. Refused input ends the run with a line on the error stream
 * before anything goes to the output.
 */
#include "seal_mode.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "commands/link.h"
#include "commands/posts.h"
#include "exit_codes.h"
#include "input/input_error.h"
#include "output.h"
#include "play.h"
#include "rosterfile/files.h"
#include "rosterfile/roster.h"
#include "seal/sealed_battle.h"
#include "seal/secret_file.h"

namespace tarvela::cli {

namespace {

// Needs seal.MakeSeal to be set. The secret is on disk before its seal is written out, so a failed
// save never leaves a posted seal that nobody can reveal.
int MakeSeal(const TSealOptions& seal, std::ostream& out, std::ostream& err) {
  const std::string& path = *seal.MakeSeal;
  TSecret secret;
  try {
    secret = DrawSecret();
  } catch (const std::runtime_error& error) {
    err << ProgramName << ": секрет не сделан: " << error.what() << '\n';
    return ExitFailed;
  }
  try {
    // False means the name is taken, which the user can mend, hence ExitBadInput; a save that
    // fails throws TSaveError and ends in ExitFailed.
    if (!WriteNewFile(path, SecretFileText(secret))) {
      err << ProgramName << ": файл " << QuoteWhole(path)
          << " уже есть; ожидается имя нового файла: файл секрета не перезаписывается, чтобы "
             "прежний секрет не пропал\n";
      return ExitBadInput;
    }
  } catch (const TSaveError& error) {
    err << ProgramName << ": " << error.what() << "; секрет не сделан\n";
    return ExitFailed;
  }
  err << ProgramName << ": секрет записан в файл " << QuoteWhole(path)
      << ": храните его до раскрытия и не показывайте никому; печать — в посте\n";
  const TSeal seals[] = {SealOf(secret)};
  // The number defaults to 1 here and in RunSealMode alike; with different defaults, a battle
  // sealed and revealed without a number would get another seed.
  return WriteOutput(
      out, err, SealPost(seals, seal.Number.value_or(1), seal.Post.value_or(TPostFormat::Plain)),
      "; секрет записан в файл " + QuoteWhole(path));
}

// The secret of a file given to --reveal; its refusals start with the option.
TSecret RevealedSecret(const std::string& path) {
  try {
    return ReadSecretFile(path, path);
  } catch (const TInputError& refused) {
    throw TInputError(std::string("--reveal: ") + refused.what());
  }
}

std::vector<std::string> Digits(const auto& values) {
  std::vector<std::string> digits;
  for (const auto& value : values) digits.push_back(value.Digits());
  return digits;
}

// The battle as --seed --json writes it, then what it was sealed with and,
// for a check, the verdict; the post last when asked.
std::string SealedJson(const TSealedBattle& battle, const TBattleRecord& record,
                       const std::vector<std::string>* verdict, const std::string* post) {
  // Parsing into ordered_json keeps FormatJson's key order and puts the new keys after it; the
  // plain json type would sort them.
  auto object = nlohmann::ordered_json::parse(FormatJson(record));
  object["sealed"] = {{"seals", Digits(battle.Seals)},
                      {"secrets", Digits(battle.Secrets)},
                      {"words", battle.Words},
                      {"number", battle.Number}};
  if (verdict != nullptr) object["verdict"] = *verdict;
  if (post != nullptr) object["post"] = *post;
  return object.dump(2) + "\n";
}

}  // namespace

int RunSealMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, std::string_view site) {
  const TSealOptions& seal = options.Sealed;
  if (seal.MakeSeal) return MakeSeal(seal, out, err);

  TSealedBattle battle;
  std::uint32_t seed = 0;
  try {
    for (const std::string& path : seal.RevealFiles) {
      battle.Secrets.push_back(RevealedSecret(path));
      battle.Seals.push_back(SealOf(battle.Secrets.back()));
    }
    // The posted seals are taken as they stand, not computed from the secrets, so that
    // RevealedSeed can refuse a secret that does not fit its seal.
    if (seal.Checks()) {
      battle.Seals = seal.Seals;
      battle.Secrets = seal.Secrets;
    }
    battle.Rosters = rosters;
    battle.Words = seal.Words.value_or("");
    battle.Number = seal.Number.value_or(1);
    seed = RevealedSeed(battle);
  } catch (const TInputError& error) {
    err << ProgramName << ": " << error.what() << '\n';
    return ExitBadInput;
  }
  // With 0 draws the record is that of a plain seed, so FormatJson adds no "key" to the object.
  const TBattleRecord record = RecordBattle(rosters, TBattleKey{seed, 0});
  std::vector<std::string> verdict;
  if (seal.Checks()) verdict = VerdictLines(battle, seed);
  std::string post;
  if (seal.Post) {
    // BattleLink would turn an empty site into an address starting with "#", so the post is given
    // an empty link instead.
    post = ResultPost(battle, record, site.empty() ? std::string() : BattleLink(site, battle),
                      *seal.Post);
  }
  if (options.Json) {
    return WriteOutput(out, err,
                       SealedJson(battle, record, seal.Checks() ? &verdict : nullptr,
                                  seal.Post ? &post : nullptr));
  }
  if (seal.Post) return WriteOutput(out, err, post);
  std::string text;
  for (const std::string& line : verdict) text += line + "\n";
  if (!verdict.empty()) text += "\n";
  return WriteOutput(out, err, text + FormatText(record));
}

}  // namespace tarvela::cli
