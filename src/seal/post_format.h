#pragma once

// The forms a sealed battle's posts take: plain text, BBCode for forums
// and Markdown for chats (commands/posts.h writes them).

#include <string_view>

namespace tarvela {

enum class TPostFormat { Plain, BBCode, Markdown };

// "plain", "bbcode" or "markdown", as a user names a format (in either
// case); TInputError naming the text otherwise.
TPostFormat ParsePostFormat(std::string_view text);

}  // namespace tarvela
