#pragma once
// The live view's page: HTML, CSS and JavaScript in one text, built into the program so
// that it needs no files and no network.

#include <string_view>

namespace simhost::detail {

std::string_view view_page();

}  // namespace simhost::detail
