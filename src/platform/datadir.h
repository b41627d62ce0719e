// datadir.h -- where the game finds its data files when it is started from anywhere: a
// desktop menu, a terminal in another folder, the build tree.
#pragma once
#include <string>

namespace rf {
// The folder that holds data.dat: the current directory when it is there (as it always has
// been; then the result is empty), else the executable's own folder (a build tree), else
// the data directory the game was installed to, else share/ridgefire beside the
// executable's bin/ (an install moved elsewhere). Empty when none has it.
std::string find_data_dir();
}  // namespace rf
