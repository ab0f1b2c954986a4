#pragma once

#include "pack/TargetTree.h"
#include "platform/File.h"

#include <cstdint>
#include <string>

namespace norva::pack {

// A temporary name drawn at random and written out only when it is used:
// most files never need one (they are made without a name and the name
// they get is free), and formatting one for every file showed in profiles.
class SpareName {
public:
    explicit SpareName(uint64_t number) : number_(number) {}
    std::string Text() const;

private:
    uint64_t number_;
};

// The file an entry is decoded into before it has its own name: a file
// without any name where the file system makes such files, else one under a
// temporary name in the directory where it was made. No real name holds it
// before Install, and dropping it leaves nothing behind (a crash leaves no
// file at all, or the temporary name).
// Threads: made and written on one thread, then installed or dropped on the
// thread that owns the target tree (the hand-over is the caller's to
// synchronise); once installed it may go on any thread. The directory it was
// made in must outlive it until then.
class NewFile {
public:
    NewFile() = default;
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    ~NewFile() { Drop(); }

    // Not open when the directory takes no new file; temporaryName is used
    // only where files without a name cannot be made.
    static NewFile Create(const platform::Directory& where, uint32_t attributes, SpareName temporaryName);

    bool IsOpen() const { return file_.IsOpen(); }
    platform::File& File() { return file_; }

    // Gives the file its name in the folder, which may be another than the
    // directory it was made in. A free name is taken at once; a taken one (a
    // link or a hard link included) is replaced in one step through
    // spareName, a free name of the folder. A folder on another file system
    // gets a copy. False when the file could not be placed; it is then gone.
    // An installed file stays open until the object goes, which may be on
    // another thread: closing is a system call the caller may not want to wait for.
    bool Install(TargetFolder& folder, const std::string& name, SpareName spareName);
    // Removes the file (its temporary name, if it has one).
    void Drop();

private:
    platform::Placed Place(TargetFolder& folder, const std::string& name, SpareName spareName);

    const platform::Directory* where_ = nullptr;
    platform::File file_;
    std::string temporary_;  // empty while the file has no name
    uint32_t attributes_ = 0;
};

} // namespace norva::pack
