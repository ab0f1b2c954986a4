#pragma once

#include <string>

namespace norva::setuppack {

// A package folder that is written under an unfinished name beside its own
// ("<output>.<8 hex digits>.part") and takes its name only when whole, so
// that no failure and no interrupt leaves half a package under the name a
// release would ship. Main thread only.
class OutputFolder {
public:
    // Makes the unfinished folder, and the output's missing parents; raises
    // norva::Exception when it cannot.
    explicit OutputFolder(std::string output);
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    // Removes the unfinished folder with all it holds unless it was committed.
    ~OutputFolder();

    // A path inside the unfinished folder.
    std::string PathOf(const std::string& name) const;

    // Gives the folder the output's name. Without replace the name must be
    // free; with it an existing output is replaced in one step (its names
    // swapped with the new folder's, then the old folder removed), so that
    // the name never holds half of either. Raises norva::Exception when the
    // name is taken (without replace) or cannot be given; the unfinished
    // folder then stays for the destructor.
    void Commit(bool replace);
    // Removes the unfinished folder now.
    void Discard();

private:
    std::string output_;
    std::string unfinished_;
    bool committed_ = false;
};

} // namespace norva::setuppack
