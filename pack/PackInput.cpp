/*
 * Serves reads from a window of the file, buffered_ bytes from bufferStart_ on, and refills it
 * when position_ lies outside. Seek leaves the window alone, so going back within it costs no
 * system call. Large requests bypass it.
 */
#include "pack/PackInput.h"

#include <algorithm>
#include <cstring>

namespace norva::pack {

int64_t PackInput::Read(void* buffer, size_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const bool inside = position_ >= bufferStart_ && position_ < bufferStart_ + buffered_;
        if (!inside) {
            // The size is tested on what is left: with 1000 bytes buffered, a request of 70000
            // copies those and reads 69000 directly, while one of 66000 has 65000 left and refills
            // the buffer.
            if (count - done >= kDirectReadSize) {
                const int64_t n = file_.ReadAt(out + done, count - done, static_cast<int64_t>(position_));
                if (n < 0)
                    return -1;
                position_ += static_cast<uint64_t>(n);
                return static_cast<int64_t>(done) + n;
            }
            buffer_.resize(kBufferSize);
            const int64_t n = file_.ReadAt(buffer_.data(), buffer_.size(), static_cast<int64_t>(position_));
            if (n < 0)
                return -1;
            bufferStart_ = position_;
            buffered_ = static_cast<size_t>(n);
            if (n == 0)
                break;
        }
        const size_t offset = static_cast<size_t>(position_ - bufferStart_);
        const size_t n = std::min(count - done, buffered_ - offset);
        std::memcpy(out + done, buffer_.data() + offset, n);
        done += n;
        position_ += n;
    }
    return static_cast<int64_t>(done);
}

} // namespace norva::pack
