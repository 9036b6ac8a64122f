/*
 * Sends stream text to a file descriptor through one fixed buffer and keeps the errno of the first
 * write that failed. In block mode the buffer is the stream's put area; in line mode there is no
 * put area, so single characters reach overflow() and wait in the buffer, counted by held_, for a
 * line end. Both modes drain through send() and write_all(), which does nothing once error_ is
 * set.
 */
#include "app/checked_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace gb {

void flush_checked(std::ostream& out) {
  // An errno left by an earlier call would otherwise be reported as the reason for this failure.
  errno = 0;
  out.flush();
  if (out) return;
  // The flush is the last call made: its errno, when it set one, is the write's.
  throw OutputLost(errno != 0 ? std::strerror(errno) : "the write failed");
}

std::string CheckedOutput::problem(const std::string& what) const {
  if (error_ == 0) return {};
  return "cannot write " + what + ": " + std::strerror(error_);
}

bool CheckedOutput::wait_writable() const {
  pollfd ready{fd_, POLLOUT, 0};
  int n = 0;
  while ((n = ::poll(&ready, 1, -1)) < 0 && errno == EINTR) {
  }
  return n > 0 && (ready.revents & (POLLERR | POLLNVAL)) == 0;
}

void CheckedOutput::write_all(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    // An output another program set not to block is full for now, not lost.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable()) continue;
    if (n < 0) {
      error_ = errno;
    } else if (n == 0) {
      error_ = EIO;  // no progress and no reason: never spin on it
    } else {
      // A write may take only part of the data: if 4 of 10 bytes go out, the next pass offers the
      // remaining 6.
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
}

void CheckedOutput::reset() {
  if (line_buffered_)
    setp(nullptr, nullptr);
  else
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool CheckedOutput::send() {
  if (line_buffered_)
    write_all(buffer_.data(), held_);
  else
    write_all(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is emptied even after a failure, since the lost bytes are not tried again.
  held_ = 0;
  reset();
  return error_ == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
  // An eof carries no character and only asks for a flush; 0 is returned because it differs from
  // eof, which means failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return send() ? 0 : traits_type::eof();
  const char ch = traits_type::to_char_type(c);
  if (!line_buffered_) {
    if (!send()) return traits_type::eof();
    *pptr() = ch;
    pbump(1);
    return c;
  }
  // A line longer than the buffer goes out in pieces instead of waiting for its end.
  if (held_ == buffer_.size() && !send()) return traits_type::eof();
  buffer_[held_++] = ch;
  if (ch == '\n' && !send()) return traits_type::eof();
  return c;
}

std::streamsize CheckedOutput::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  const auto size = static_cast<std::size_t>(n);
  if (line_buffered_) {
    // Whatever is held goes first, then the new text up to its last line end.
    const std::string_view text(s, size);
    const std::size_t end = text.rfind('\n');
    if (end != std::string_view::npos) {
      send();
      write_all(s, end + 1);
    }
    // Only the tail is held: for "a\nbc", end is 1, "a\n" is already written, and b and c go
    // through overflow().
    for (std::size_t i = end == std::string_view::npos ? 0 : end + 1; i < size; ++i)
      if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])), traits_type::eof()))
        return 0;
    return error_ == 0 ? n : 0;
  }
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  if (size <= room) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(size));
  } else if (send()) {
    write_all(s, size);
  }
  return error_ == 0 ? n : 0;
}

int CheckedOutput::sync() {
  return send() ? 0 : -1;
}

}  // namespace gb
