#pragma once

// The texts a user posts in a thread at each step of a sealed battle, each
// one copy: the seal post, and the result post once the secret is shown.
// Three forms of each: plain text, BBCode for forums and Markdown for
// chats. A name or the words are another user's text: in BBCode and
// Markdown they stand only inside code blocks, where a forum or a chat
// reads no markup, so that no name can change the post's look or links;
// the check line quotes every value for a POSIX shell, the same from every
// platform.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/battle_record.h"
#include "seal/post_format.h"
#include "seal/sealed_battle.h"

namespace tarvela {

// The seal post: the seal(s), what the others must do now (post the
// words), the battle's number.
std::string SealPost(std::span<const TSeal> seals, std::uint32_t number, TPostFormat format);

// The result post: the battle's number, the winner and the results (each
// fighter with the class, level and state), the words, the seal(s), the
// secret(s) and the seed, the link (none when `link` is empty) and the
// check line, the command that checks it all. BBCode also has the full log
// behind a [spoiler].
std::string ResultPost(const TSealedBattle& battle, const TBattleRecord& record,
                       std::string_view link, TPostFormat format);

// The command that checks a revealed battle, for a POSIX shell:
// tarvela-battles-cli --seal … --secret … --words … --number N -a … -d …
std::string CheckCommand(const TSealedBattle& battle);

}  // namespace tarvela
