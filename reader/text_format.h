// Messages with placeholders: "%1" to "%9" in a text stand for the values
// given, in order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// One pass over text: a value that itself holds "%2" stays as it is. A
// placeholder without a value, and any other "%", stay as they are.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);
