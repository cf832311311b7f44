/*
 * Accepts a link by its characters and its scheme, which is matched case-sensitively and must be
 * followed by at least one more character.
 */
#include "platform/core/platform.h"

namespace ds {

bool IsOpenableUrl(std::string_view url) {
  for (char ch : url)
    if (static_cast<unsigned char>(ch) < 0x21 || ch == 0x7f) return false;  // no spaces or control characters
  for (std::string_view scheme : {"https://", "http://", "market://", "itms-apps://"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

}  // namespace ds
