#pragma once

#include <string>
#include <string_view>

// The buffers the page's texts cross by (see web_api.cpp).
namespace npcgen::web {

// Input 0 takes texts of any size (the text area's), input 1 small ones
// (the count box's, an address value).
std::string_view input(int which);

// The text of the last call, for the page to read.
std::string& result();

}  // namespace npcgen::web
