// A column of results that grows as rows come, in memory of its own that a
// numpy array takes over at the end (freed with std::free), so that the rows of
// a grid go straight into the arrays the caller receives: no second copy, and
// the peak memory of a call is that of its results.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace tamsor::python {

template <class T>
class GrowingColumn {
 public:
  GrowingColumn() = default;
  GrowingColumn(const GrowingColumn&) = delete;
  GrowingColumn& operator=(const GrowingColumn&) = delete;
  GrowingColumn(GrowingColumn&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)),
        capacity_(std::exchange(o.capacity_, 0)) {}
  GrowingColumn& operator=(GrowingColumn&& o) noexcept {
    if (this != &o) {
      std::free(data_);
      data_ = std::exchange(o.data_, nullptr);
      size_ = std::exchange(o.size_, 0);
      capacity_ = std::exchange(o.capacity_, 0);
    }
    return *this;
  }
  ~GrowingColumn() { std::free(data_); }

  /// Room for n values; realloc moves large blocks by remapping, not copying.
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    void* p = std::realloc(data_, n * sizeof(T));
    if (!p) throw std::bad_alloc();
    data_ = static_cast<T*>(p);
    capacity_ = n;
  }
  void push(T x) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : capacity_ + capacity_ / 2);
    data_[size_++] = x;
  }
  std::size_t size() const { return size_; }
  const T* data() const { return data_; }

  /// The values, in memory the caller now owns and frees with std::free; the
  /// block cut to the values' size (at least one value's room, never null).
  T* release() {
    void* p = std::realloc(data_, (size_ ? size_ : 1) * sizeof(T));
    if (!p) throw std::bad_alloc();
    data_ = nullptr;
    size_ = capacity_ = 0;
    return static_cast<T*>(p);
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace tamsor::python
