#pragma once

// The window program's command line:
//   tarvela-battles [--seed N] [-a NAME:CLASS:LEVEL]... [-d ...]... [ROSTER.json]
//   tarvela-battles (--reveal FILE | --seal SEAL --secret SECRET)...
//                   [--words WORDS] [--number N] [-a ...]... [-d ...]... [ROSTER.json]
// --seed starts the run's sequence at N (or at a battle key SEED+DRAWS)
// instead of the time of day, for a session that plays the same battles
// again; a roster file opens as «Открыть состав…» opens it, and -a and -d
// add fighters after its own, as the command line's do. A battle's link
// holds the teams and the seed, and is read as a link.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/start_options.h"
#include "seal/seal_options.h"

class TForm1;

inline constexpr const char* WindowProgram = "tarvela-battles";
// The program's name as its boxes are captioned before its window exists.
inline constexpr const char* WindowTitle = "Генератор Битв Тарвелы";

// The options the command line takes too: the window program reads them
// with the same reader, and takes the roster file as its one word that is
// no option; and a sealed battle's, to reveal or check it at the start
// (--reveal, or --seal and --secret, with --words and --number).
struct TStartOptions : tarvela::TStartOptions {
  tarvela::TSealOptions Sealed;
};

// The arguments after the program's own name. Throws TInputError, one
// line naming the argument and what is expected.
TStartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// Seeds the window's run, opens its roster file and adds the fighters of
// -a and -d, as the options ask; a side that would hold too many is said
// in a warning box and gets none of them. With a seed and fighters of -a
// or -d, the first battle is played and shown, as a battle's link asks.
// A sealed battle's options, with its teams in place, play the battle of
// the seed the secret(s) reveal and show the verdict in a box, as its link
// does; one that does not check is said in a warning box, and nothing is
// played.
void ApplyStartOptions(TForm1& form, const TStartOptions& options);

// The link the program was opened by (a page's address), read as what
// someone was sent rather than a command line (commands/link.h): the window
// opens with whatever of it could be read, and when something could not,
// one warning box says so in the link's own terms and no battle is played.
// A link read whole opens as the same options would, its battle played; a
// sealed battle's link checked whole plays the battle of the seed it
// reveals and shows the verdict in a box.
void OpenStartLink(TForm1& form, std::string_view link);
