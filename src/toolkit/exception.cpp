// The toolkit's conversion of an integer to decimal text.

#include "toolkit/exception.h"

std::string IntToStr(int value) { return std::to_string(value); }
