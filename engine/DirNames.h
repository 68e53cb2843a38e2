#pragma once
// The names in one directory, read in one go and sorted in byte order. They
// are kept in large blocks of text with one pointer per name, so that a
// directory of half a million entries costs little more than its names (no
// string object or map node per entry). "." and ".." are left out.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class DirNames {
public:
    // Reads the open directory through a duplicate of the descriptor (the one
    // given stays open; a directory is read once). False with errno set when it cannot be read at all;
    // when reading breaks off, readError() holds the errno and the names read
    // so far stay.
    bool read(int dirFd);
    int readError() const { return readError_; }

    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    const char* operator[](std::size_t i) const { return names_[i]; }
    // Gives up the list of pointers; the names themselves stay valid as long
    // as this object lives.
    void releaseIndex();

private:
    const char* keep(const char* name, std::size_t length);

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockSize_ = 0, used_ = 0;  // of the last block
    std::vector<const char*> names_;
    int readError_ = 0;
};

// Calls visit for each name of the open directory as it is read (in the
// system's order, nothing kept); errors as DirNames::read, the errno of a
// reading broken off is returned in readError.
bool forEachName(int dirFd, const std::function<void(const char*)>& visit, int& readError);

// Byte order of two names, as std::string compares them.
bool nameBefore(const char* a, const char* b);

}  // namespace engine
