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

// The link to the tape at path on the page at site, from turn at ("G.T", empty: the start),
// in out with exit code 0; else out is the one line that says why and the exit code is 2 (the
// site is not a web address, the turn not G.T), 4 (the tape cannot be played here or lacks
// the turn, as --replay says it) or 1 (the link would be too long).
int share_link(const std::string& path, const std::string& site, const std::string& at, std::string& out);

}  // namespace rf
