#include "app/view_page.h"

// Written at build time from app/view/page.html.
extern const char gearbots_view_page[];
extern const unsigned long gearbots_view_page_size;

namespace gb {

std::string_view view_page() {
  return {gearbots_view_page, gearbots_view_page_size};
}

}  // namespace gb
