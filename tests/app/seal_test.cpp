// The sealed battle in its window: a seal made and its secret saved at once
// (in a browser kept in its storage too), the file read back, the words and
// the number, the reveal playing the battle the command line plays from the
// seed, the posts copied, and each refusal said with nothing shown as sealed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/posts.h"
#include "engine/battle_record.h"
#include "hands.h"
#include "input/input_error.h"
#include "seal/sealed_battle.h"
#include "seal/sealed_seed.h"
#include "seal/secret_file.h"

namespace {

using TLines = std::vector<std::string>;

class WindowSealTest : public testing::Test {
 protected:
  void SetUp() override {
    THands& hands = Hands();
    hands.Reset();
    folder_ = hands.Path(std::string(TARVELA_PICTURE_DIR) + "/seal-files");
    std::filesystem::remove_all(FileSystemPath(folder_));
    std::filesystem::create_directories(FileSystemPath(folder_));
    AddAttacker("Альфа", "маг", "2");
    AddDefender("Бета", "боец", "3");
    AddDefender("Гамма", "вампир", "4");
    hands.Choose("SealItem");
    ASSERT_TRUE(hands.Visible("SealForm"));
    // The window is made once a run and keeps what it was given.
    for (const char* field :
         {"WordsEdit", "CheckSealEdit", "CheckSecretEdit", "CheckSeal2Edit", "CheckSecret2Edit"}) {
      hands.Fill(field, "");
    }
    hands.Fill("NumberEdit", "1");
  }
  void TearDown() override {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
    if (Hands().Visible("SealForm")) Hands().Close("SealForm");
    Hands().Reset();
  }

  std::string File(std::string_view name) const { return folder_ + "/" + std::string(name); }

  // Makes a seal by the keyboard, its secret saved to `file`; the secret
  // the file holds.
  tarvela::TSecret MakeSeal(const std::string& file) {
    THands& hands = Hands();
    hands.AnswerFileDialogs(file);
    hands.Focus("MakeButton");
    hands.Press("Enter");
    hands.AnswerFileDialogs(std::nullopt);
    return tarvela::ReadSecretFileText(ReadAll(file), file);
  }

  // The seal the window shows, on the one line it takes.
  static std::string ShownSeal() {
    const TLines lines = Lines("SealMemo");
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? std::string() : lines[0];
  }

  // The battle the window shows, as the command line prints it.
  static std::string Shown() { return Hands().Text("Memo3") + "\n" + Hands().Text("Memo4"); }

  // The command line's battle of the seed with the fixture's teams.
  static std::string CliBattle(std::uint32_t seed) {
    const TRun run = RunCli({"-a", "Альфа:маг:2", "-d", "Бета:боец:3", "-d", "Гамма:вампир:4",
                             "--seed", std::to_string(seed)});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  }

  // The link to the battle shown, as «Повторить битву…» shows it; none in
  // a build that makes no links.
  static std::string BattleLink() {
    Hands().Choose("ReplayItem");
    const std::string link = Hands().Text("LinkEdit");
    Hands().Close("ReplayForm");
    return link.find('#') == std::string::npos ? std::string() : link;
  }

  // The one warning the last act showed.
  static std::string Refusal() {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty()) return {};
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(boxes[0].Caption, "Запечатанная битва");
    return boxes[0].Text;
  }

  std::string folder_;
};

TEST_F(WindowSealTest, ASealIsSavedAtOnceRevealedAsTheCommandLinePlaysItAndPosted) {
  THands& hands = Hands();
  const std::string file = File("секрет-1.tarvela-secret");
  const tarvela::TSecret secret = MakeSeal(file);
  const std::vector<TFileDialog> dialogs = hands.TakeFileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(dialogs[0].DefaultExt, "tarvela-secret");
  const tarvela::TSeal seal = tarvela::SealOf(secret);
  // The seal in groups, and nothing of the secret shown before the reveal.
  EXPECT_EQ(ShownSeal(), seal.Text());
  EXPECT_EQ(hands.Text("CheckSecretEdit"), "");
  // Whole, on one line of the box, where the platform tells where its
  // characters stand.
  const int last = static_cast<int>(seal.Text().size()) - 1;
  if (const auto end = hands.CharacterLeft("SealMemo", 0, last)) {
    EXPECT_GT(*end, *hands.CharacterLeft("SealMemo", 0, 0));
    EXPECT_LT(*end + 8, hands.Place("SealMemo").Width);
  }

  // The seal post, in each form, one copy each.
  const tarvela::TPostFormat formats[] = {tarvela::TPostFormat::Plain, tarvela::TPostFormat::BBCode,
                                          tarvela::TPostFormat::Markdown};
  const tarvela::TSeal seals[] = {seal};
  for (int format = 0; format < 3; ++format) {
    hands.Pick("FormatBox", format);
    hands.SetClipboard("");
    hands.Click("CopySealPostButton");
    EXPECT_EQ(hands.Clipboard(), tarvela::SealPost(seals, 1, formats[format])) << format;
  }

  // The words and the number typed, the reveal by the keyboard.
  hands.Type("WordsEdit", "пост №17");
  hands.Erase("NumberEdit");
  hands.Type("NumberEdit", "2");
  hands.Focus("RevealButton");
  hands.Press("Enter");
  const tarvela::TSealedBattle battle{.Seals = {seal},
                                      .Secrets = {secret},
                                      .Rosters = hands.Teams(),
                                      .Words = "пост №17",
                                      .Number = 2};
  const std::uint32_t seed = tarvela::RevealedSeed(battle);
  EXPECT_EQ(Shown(), CliBattle(seed));
  EXPECT_EQ(hands.SheetInFront(), "TabSheet2");
  EXPECT_EQ(hands.Text("CheckSealEdit"), seal.Text());
  EXPECT_EQ(hands.Text("CheckSecretEdit"), secret.Text());
  TLines verdict;
  for (const std::string& line : tarvela::VerdictLines(battle, seed)) verdict.push_back(line);
  EXPECT_EQ(Lines("VerdictMemo"), verdict);

  // The result post, in each form: the teams, the winner, the battle, its
  // link where the window makes links, the secret and the check line.
  const tarvela::TBattleRecord record = tarvela::RecordBattle(battle.Rosters, {seed, 0});
  const std::string link = BattleLink();
  // The battle shown is the sealed battle: its link carries the seal.
  EXPECT_TRUE(link.empty() || link.find("&seal=" + seal.Digits() + "&") != std::string::npos)
      << link;
  for (int format = 0; format < 3; ++format) {
    hands.Pick("FormatBox", format);
    hands.SetClipboard("");
    hands.Click("CopyResultPostButton");
    const std::string post = hands.Clipboard();
    EXPECT_NE(post.find(secret.Text()), std::string::npos) << post;
    EXPECT_EQ(post, tarvela::ResultPost(battle, record, link, formats[format])) << format;
  }
  EXPECT_TRUE(hands.Picture("SealForm", "window-SealForm.png"));
  // The window keeps as much room right of and below its controls as
  // they leave left of and above them: no control or text meets its frame.
  const THands::TPlace window = hands.Place("SealForm");
  const THands::TPlace box = hands.Place("VerdictMemo");
  EXPECT_EQ(window.Width, box.Left + box.Width + box.Left);
  EXPECT_EQ(window.Height, box.Top + box.Height + hands.Place("SealStepLabel").Top);

  // Another battle shown is not the sealed one: its verdict goes.
  hands.Focus("PageControl1");
  hands.Press("F5");
  EXPECT_TRUE(hands.Text("VerdictMemo").empty());
  hands.Click("CopyResultPostButton");
  EXPECT_NE(Refusal().find("сначала раскройте или проверьте"), std::string::npos);
}

// The secret file opened again later reveals its own battle; in a browser
// the secret is kept in its storage too and taken from there.
TEST_F(WindowSealTest, TheSecretComesBackFromItsFileAndFromTheBrowsersStorage) {
  THands& hands = Hands();
  const std::string first = File("первый.tarvela-secret");
  const tarvela::TSecret secret = MakeSeal(first);
  const std::string firstSeal = ShownSeal();
  const tarvela::TSecret other = MakeSeal(File("второй.tarvela-secret"));
  EXPECT_NE(other, secret);
  ASSERT_NE(ShownSeal(), firstSeal);

  hands.AnswerFileDialogs(first);
  hands.Click("OpenSecretButton");
  EXPECT_EQ(ShownSeal(), firstSeal);
  hands.Fill("WordsEdit", "слово");
  hands.Click("RevealButton");
  const tarvela::TSecret secrets[] = {secret};
  EXPECT_EQ(Shown(), CliBattle(tarvela::SealedSeed(secrets, hands.Teams(), "слово", 1)));

  // A file that is no secret file is refused by its name.
  const std::string roster = File("состав.json");
  std::ofstream(FileSystemPath(roster)) << "{\"attackers\": [], \"defenders\": []}\n";
  hands.AnswerFileDialogs(roster);
  hands.Click("OpenSecretButton");
  EXPECT_NE(Refusal().find("состав.json"), std::string::npos);
  EXPECT_EQ(ShownSeal(), firstSeal);
  // What cannot be read as a file is refused by its name and why.
  if (hands.DialogsTakeAnyPath()) {
    const std::string large = File("большой.tarvela-secret");
    std::ofstream(FileSystemPath(large)) << std::string(64 * 1024 + 1, '#');
    const struct {
      std::string Path, Said;
    } unread[] = {
        {folder_,
         ": это папка; ожидается файл секрета (*.tarvela-secret), который записала эта "
         "программа"},
        {large, "большой.tarvela-secret»: больше 64 КиБ; ожидается файл секрета"},
    };
    for (const auto& file : unread) {
      hands.AnswerFileDialogs(file.Path);
      hands.Click("OpenSecretButton");
      const std::string said = Refusal();
      EXPECT_NE(said.find(file.Said), std::string::npos) << said;
      EXPECT_EQ(ShownSeal(), firstSeal);
    }
  }

  if (!hands.KeepsTexts()) return;
  // The list of the kept secrets says what it is in words.
  EXPECT_EQ(hands.Text("StoredLabel"), "В браузере:");
  EXPECT_TRUE(hands.ShowsWholeCaption("StoredLabel"));
  // Newest first: the second seal, then the first.
  const std::vector<std::string> kept = hands.Items("StoredBox");
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept[1], firstSeal);
  EXPECT_EQ(kept[0], tarvela::SealOf(other).Text());
  hands.Pick("StoredBox", 0);
  hands.Click("StoredSecretButton");
  EXPECT_EQ(ShownSeal(), tarvela::SealOf(other).Text());
}

// A secret is never lost: a seal whose secret was not saved is not made,
// and a file already there is never written over.
TEST_F(WindowSealTest, NoSealIsMadeWhoseSecretWasNotSaved) {
  THands& hands = Hands();
  if (!hands.DialogsTakeAnyPath()) GTEST_SKIP() << "a browser's save is always a new download";
  const std::string before = ShownSeal();
  hands.AnswerFileDialogs(std::nullopt);
  hands.Click("MakeButton");
  EXPECT_NE(Refusal().find("секрет не сохранён"), std::string::npos);
  EXPECT_EQ(ShownSeal(), before);

  const std::string file = File("занят.tarvela-secret");
  std::ofstream(FileSystemPath(file)) << "прежнее";
  hands.AnswerFileDialogs(file);
  hands.Click("MakeButton");
  EXPECT_NE(Refusal().find("уже есть"), std::string::npos);
  EXPECT_EQ(ReadAll(file), "прежнее");
  EXPECT_EQ(ShownSeal(), before);
}

// Two sealers, no game master: both seals in the order posted, both
// secrets, no words; the one who holds a secret reveals it into its place.
TEST_F(WindowSealTest, TwoSealersRevealTheBattleOfBothSecrets) {
  THands& hands = Hands();
  const tarvela::TSecret theirs = MakeSeal(File("их.tarvela-secret"));
  const tarvela::TSecret mine = MakeSeal(File("мой.tarvela-secret"));
  // Theirs was posted first.
  hands.Fill("CheckSealEdit", tarvela::SealOf(theirs).Text());
  hands.Fill("CheckSecretEdit", theirs.Text());
  hands.Click("RevealButton");
  EXPECT_EQ(hands.Text("CheckSeal2Edit"), tarvela::SealOf(mine).Text());
  EXPECT_EQ(hands.Text("CheckSecret2Edit"), mine.Text());
  const tarvela::TSecret secrets[] = {theirs, mine};
  EXPECT_EQ(Shown(), CliBattle(tarvela::SealedSeed(secrets, hands.Teams(), "", 1)));
}

// The README's sealed battle, pinned: its seal and secret as posted, its
// words and number, with the fixture's teams, check as the seed 4244421551,
// and the battle shown is that seed's. Every refusal of a check is then a
// warning naming what is wrong, and leaves the battle shown as it was,
// with no verdict.
TEST_F(WindowSealTest, ThePinnedBattleChecksAndAChangeToItShowsNothingAsSealed) {
  THands& hands = Hands();
  const tarvela::TSecret secret = tarvela::ParseSecret(
      "2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c");
  const std::string seal =
      "6f47ac6d 58827c9f 0b360b3c 6dd80d69 3141e255 f2b133dd 1e775de2 cac71489";
  hands.Fill("CheckSealEdit", seal);
  hands.Fill("CheckSecretEdit", secret.Text());
  hands.Fill("WordsEdit", "пост №17");
  hands.Click("CheckButton");
  EXPECT_NE(hands.Text("VerdictMemo").find("зерно 4244421551 следует"), std::string::npos)
      << hands.Text("VerdictMemo");
  EXPECT_EQ(Shown(), CliBattle(4244421551));

  std::string changed = secret.Text();
  changed[0] = changed[0] == '0' ? '1' : '0';
  struct TCase {
    std::string Field, Text, Said;
  };
  const TCase cases[] = {
      {"CheckSecretEdit", changed, "не подходит к печати"},
      {"CheckSecretEdit", secret.Text().substr(0, 60), "шестнадцатеричных цифр"},
      {"CheckSealEdit", "печать", "«печать»"},
      {"NumberEdit", "0", "«0»"},
      {"NumberEdit", "1000001", "«1000001»"},
      {"WordsEdit", "", "слов"},
      {"WordsEdit", "до\u200Fпосле", "управляющий символ"},
  };
  for (const TCase& refused : cases) {
    SCOPED_TRACE(refused.Field + " " + refused.Text);
    hands.Fill("CheckSealEdit", seal);
    hands.Fill("CheckSecretEdit", secret.Text());
    hands.Fill("WordsEdit", "пост №17");
    hands.Fill("NumberEdit", "1");
    hands.Click("CheckButton");
    ASSERT_FALSE(hands.Text("VerdictMemo").empty());
    const std::string battle = Shown();

    hands.Fill(refused.Field, refused.Text);
    hands.Click("CheckButton");
    EXPECT_NE(Refusal().find(refused.Said), std::string::npos);
    EXPECT_TRUE(hands.Text("VerdictMemo").empty());
    EXPECT_EQ(Shown(), battle);
  }
}

}  // namespace
