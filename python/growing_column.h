// A column of results that grows as rows come, in memory of its own that a
// numpy array takes over at the end, so that the rows of a grid go straight
// into the arrays the caller receives: no second copy, and the peak memory of
// a call is that of its results. A large column lives in its own mapping,
// grown by remapping (never copied) and backed by huge pages where the system
// allows, so that a million rows do not cost a quarter of a million page
// faults; a small one in the heap.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace tamsor::python {

/// Memory a column hands over: freed by free_block.
struct ColumnBlock {
  void* data = nullptr;
  std::size_t mapped_bytes = 0;  ///< 0: from the heap
};

inline void free_block(const ColumnBlock& b) {
  if (b.mapped_bytes) munmap(b.data, b.mapped_bytes);
  else std::free(b.data);
}

template <class T>
class GrowingColumn {
 public:
  GrowingColumn() = default;
  GrowingColumn(const GrowingColumn&) = delete;
  GrowingColumn& operator=(const GrowingColumn&) = delete;
  GrowingColumn(GrowingColumn&& o) noexcept { take(o); }
  GrowingColumn& operator=(GrowingColumn&& o) noexcept {
    if (this != &o) {
      free_block({data_, mapped_});
      take(o);
    }
    return *this;
  }
  ~GrowingColumn() { free_block({data_, mapped_}); }

  /// Room for n values.
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    const std::size_t bytes = n * sizeof(T);
    if (bytes < map_from_bytes && !mapped_) {
      void* p = std::realloc(data_, bytes);
      if (!p) throw std::bad_alloc();
      data_ = static_cast<T*>(p);
      capacity_ = n;
      return;
    }
    const std::size_t want = round_up(bytes);
    void* p = nullptr;
    if (mapped_) {
      p = mremap(data_, mapped_, want, MREMAP_MAYMOVE);
    } else {
      p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p != MAP_FAILED && size_) std::copy(data_, data_ + size_, static_cast<T*>(p));
      if (p != MAP_FAILED) std::free(data_);
    }
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, want, MADV_HUGEPAGE);
    data_ = static_cast<T*>(p);
    mapped_ = want;
    capacity_ = want / sizeof(T);
  }
  void push(T x) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : capacity_ + capacity_ / 2);
    data_[size_++] = x;
  }
  /// A value where room has been reserved.
  void push_unchecked(T x) { data_[size_++] = x; }
  void append(const T* from, std::size_t n) {
    reserve(size_ + n);
    std::copy(from, from + n, data_ + size_);
    size_ += n;
  }
  /// Room for n values, which the caller writes, all of them, through data().
  void resize(std::size_t n) {
    reserve(n);
    size_ = n;
  }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const T* data() const { return data_; }
  T* data() { return data_; }

  /// The values, in memory the caller now owns and frees with free_block;
  /// cut to the values' size (at least one value's room, never null).
  ColumnBlock release() {
    if (!data_) reserve(1);
    ColumnBlock b{data_, mapped_};
    if (mapped_) {
      const std::size_t keep = round_up(size_ ? size_ * sizeof(T) : 1, page_bytes);
      if (keep < mapped_ && munmap(reinterpret_cast<char*>(data_) + keep, mapped_ - keep) == 0)
        b.mapped_bytes = keep;
    }
    data_ = nullptr;
    size_ = capacity_ = mapped_ = 0;
    return b;
  }

 private:
  static constexpr std::size_t map_from_bytes = std::size_t{1} << 20;
  static constexpr std::size_t page_bytes = 4096;
  static constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;
  static std::size_t round_up(std::size_t bytes, std::size_t unit = huge_page_bytes) {
    return (bytes + unit - 1) / unit * unit;
  }
  void take(GrowingColumn& o) {
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    capacity_ = std::exchange(o.capacity_, 0);
    mapped_ = std::exchange(o.mapped_, 0);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
  std::size_t mapped_ = 0;  ///< bytes of the mapping; 0 while in the heap
};

}  // namespace tamsor::python
