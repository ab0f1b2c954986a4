/*
 * Makes a file without a name where it can, else under a temporary one, and later puts it under
 * its real name. An empty temporary_ stands for a nameless file and steers the rest: Place links
 * such a file but renames a named one, and Drop has a name to remove or not. Create comes first,
 * then the writing, then Install or Drop.
 */
#include "pack/NewFile.h"

#include "platform/Format.h"

#include <utility>

namespace norva::pack {

std::string SpareName::Text() const
{
    return Format("~%016llx.~~~", static_cast<unsigned long long>(number_));
}

NewFile::NewFile(NewFile&& other) noexcept
    : where_(std::exchange(other.where_, nullptr)), file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)), attributes_(other.attributes_)
{
    // A moved-from string has no set value, and an empty one is what says that there is no name.
    other.temporary_.clear();
}

NewFile& NewFile::operator=(NewFile&& other) noexcept
{
    if (this != &other) {
        Drop();
        where_ = std::exchange(other.where_, nullptr);
        file_ = std::move(other.file_);
        temporary_ = std::move(other.temporary_);
        other.temporary_.clear();
        attributes_ = other.attributes_;
    }
    return *this;
}

NewFile NewFile::Create(const platform::Directory& where, uint32_t attributes, SpareName temporaryName)
{
    NewFile made;
    made.where_ = &where;
    made.attributes_ = attributes;
    made.file_ = where.CreateUnnamedFile(attributes);
    if (!made.file_.IsOpen()) {
        const std::string name = temporaryName.Text();
        made.file_ = where.CreateFile(name, attributes);
        // Recorded only when the file was made, so that Drop does not remove another's file of
        // this name.
        if (made.file_.IsOpen())
            made.temporary_ = name;
    }
    return made;
}

platform::Placed NewFile::Place(TargetFolder& folder, const std::string& name, SpareName spareName)
{
    if (temporary_.empty()) {
        const platform::Placed linked = folder.Link(file_, name);
        if (linked != platform::Placed::NameTaken)
            return linked;
        // Only a rename replaces a taken name in one step, and it needs a name to start from.
        std::string spare = spareName.Text();
        const platform::Placed placed = folder.Handle().Link(file_, spare);
        if (placed != platform::Placed::Done)
            return placed;
        // From here the file has a name in the folder, so if MoveIn fails, Drop must look there.
        where_ = &folder.Handle();
        temporary_ = std::move(spare);
    }
    return folder.MoveIn(*where_, temporary_, name, true);
}

bool NewFile::Install(TargetFolder& folder, const std::string& name, SpareName spareName)
{
    if (!file_.IsOpen())
        return false;
    const platform::Placed placed = Place(folder, name, spareName);
    if (placed == platform::Placed::OtherFileSystem) {
        // A mount point below the target: the file is made again where it goes.
        NewFile copy = Create(folder.Handle(), attributes_, spareName);
        const bool copied = copy.IsOpen() && file_.CopyTo(copy.file_);
        Drop();
        // If Create used spareName, Place goes straight to the rename; if not, the name is still
        // free for the link.
        return copied && copy.Install(folder, name, spareName);
    }
    if (placed != platform::Placed::Done) {
        Drop();
        return false;
    }
    // Left set, it would make Drop remove whatever has taken the temporary name since.
    temporary_.clear();
    return true;
}

void NewFile::Drop()
{
    file_.Close();
    if (!temporary_.empty() && where_ != nullptr)
        where_->Remove(temporary_);
    temporary_.clear();
}

} // namespace norva::pack
