// datadir.h -- where the game finds its data files when it is started from anywhere: a
// desktop menu, a terminal in another folder, the build tree.
#pragma once
#include <string>
#include <vector>

namespace rf {
// The places data.dat is looked for, in order: the current directory (as it always has
// been; given as an empty string), the executable's own folder (a build tree), the data
// directory the game was installed to, and share/ridgefire beside the executable's bin/ (an
// install moved elsewhere). A place that is one named before it is left out.
std::vector<std::string> data_dir_search();
// The first of those places that holds data.dat; empty (the current directory) when none has.
std::string find_data_dir();

// For messages, the data directory: "the current folder (/home/ann)" or the folder's path.
std::string data_dir_text();
// For messages, where data.dat was looked for, as in "not found in A, B or C": the data
// directory when one was named or found; every place of the search when the data directory
// is the current one, which is where the search leaves it when no place has the file.
std::string data_dir_places_text();

// Why dir cannot be a data directory ("not a folder"), or empty when it can be: a folder
// that is not there is left to the data files' own messages.
std::string data_dir_fault(const std::string& dir);
}  // namespace rf
