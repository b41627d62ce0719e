// share.h -- a tape in a link: the page's address with #tape=DATA (the tape deflated, in
// base64url) and &at=G.T for a turn to start at, as the page's Copy link makes them.
#pragma once
#include <string>

namespace rf {

// Longer links are cut by some of the places they are pasted into; the tape itself is shared
// then.
constexpr size_t LINK_MOST = 8192;

// The site's address the build was configured with (RF_SITE).
const char* default_site();

// The link to the tape at path on the page at site, from turn at ("G.T", empty: the start);
// empty with the one line that says why when the tape cannot be played here, lacks the
// turn, the site is not a web address, or the link would be too long.
std::string share_link(const std::string& path, const std::string& site, const std::string& at,
                       std::string& why);

// RFC 4648's URL-safe alphabet, without padding; and back (false for anything else).
std::string base64url(const std::string& bytes);
bool from_base64url(const std::string& text, std::string& bytes);
// Raw deflate (no zlib header), as the browser's CompressionStream('deflate-raw') makes it;
// and back, false past most bytes or for anything that is not deflate.
std::string deflate_raw(const std::string& bytes);
bool inflate_raw(const std::string& packed, size_t most, std::string& bytes);

}  // namespace rf
