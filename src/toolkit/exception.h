#pragma once

// Exception, the toolkit's exception class, and IntToStr, its conversion
// of an integer to decimal text.
//
// An Exception carries the message that the standard error box shows. Any
// exception that escapes an event handler ends up in that box: an Exception
// or a std::exception with its message, anything else with an empty text.

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A signed integer in decimal: IntToStr(-3) is "-3".
std::string IntToStr(int value);
