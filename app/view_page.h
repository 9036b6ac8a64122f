#pragma once
// The browser view's page: one HTML file with its script and styles, built into the binary
// (app/view/page.html).
#include <string_view>

namespace gb {

std::string_view view_page();

}  // namespace gb
